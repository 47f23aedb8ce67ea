#include "editor/startup/CommandLine.h"

#include <QtCore/QFileInfo>

namespace {
bool IsFile(const QString &name)
{
    return QFileInfo(name).isFile();
}
} // namespace

QStringList FilesToOpen(const QStringList &arguments)
{
    QStringList names;
    for (const QString &argument : arguments)
        if (!argument.trimmed().isEmpty() && !argument.startsWith(QLatin1Char('-')))
            names << argument;
    if (names.isEmpty())
        return {};
    const QString joined = names.join(QLatin1Char(' ')).trimmed();
    if (names.size() == 1 || IsFile(joined))
        return {joined};
    // Each argument by itself only when at least one of them names a file; otherwise
    // the whole line was meant as one name, and that is the name reported missing.
    for (const QString &name : std::as_const(names))
        if (IsFile(name))
            return names;
    return {joined};
}
