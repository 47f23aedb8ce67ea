#include "model/layouts/LayoutFileName.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTextBoundaryFinder>
#include <unistd.h>

namespace {

// The longest file name the folder's file system takes, in bytes (255 on the usual ones).
qsizetype NameMaxBytes(const QString &folder)
{
    constexpr qsizetype kDefault = 255;
    if (folder.isEmpty())
        return kDefault;
    const long max = pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return max > 0 && max < kDefault ? qsizetype(max) : kDefault;
}

// name cut at a character boundary so that it takes at most bytes bytes in UTF-8.
QString FitBytes(const QString &name, qsizetype bytes)
{
    if (name.toUtf8().size() <= bytes)
        return name;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    qsizetype fits = 0;
    qsizetype used = 0;
    for (qsizetype start = 0, end = finder.toNextBoundary(); end > 0; start = end, end = finder.toNextBoundary()) {
        used += QStringView(name).mid(start, end - start).toUtf8().size();
        if (used > bytes)
            break;
        fits = end;
    }
    return name.left(fits);
}

} // namespace

QString MakeLayoutFileName(const QString &folder, const QString &name, bool unique)
{
    static const QString forbidden = QStringLiteral("\"*/:<>?\\|");
    QString filtered;
    filtered.reserve(name.size());
    for (QChar c : name) {
        if (!forbidden.contains(c))
            filtered += c;
    }
    const QString extension = QStringLiteral(".xml");
    const qsizetype maxBytes = NameMaxBytes(folder);
    // A long name is cut so that the whole file name, its number and ".xml" included,
    // stays within what the file system takes.
    auto fileName = [&](const QString &suffix) {
        return FitBytes(filtered, maxBytes - (suffix + extension).toUtf8().size()) + suffix + extension;
    };
    if (!unique)
        return fileName(QString());

    QString candidate = fileName(QString());
    for (int n = 1; candidate == extension || QFileInfo::exists(folder + candidate);) {
        ++n;
        candidate = fileName(QStringLiteral(" (") + QString::number(n) + QLatin1Char(')'));
    }
    return candidate;
}
