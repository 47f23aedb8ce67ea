// Reading a list file from disk, with its messages in the active language; kept apart from
// the list format itself, which needs no language.
#include "editor/imagebrowser/BrowserLists.h"

#include "editor/language/LanguageDispatcher.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace {
// A message of the image browser's table in the active language, each "%s" filled in order.
QString BrowserText(const char *id, const char *english, const QStringList &values)
{
    return FillPlaceholders(TLanguageDispatcher::Instance().Text(QStringLiteral("frmImageBrowser"), QLatin1String(id),
                                                                 QLatin1String(english)),
                            values);
}
} // namespace

QStringList LoadListFile(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.exists())
        return {};
    const auto refuse = [&](const QString &cause) {
        if (error)
            *error = BrowserText("IDS_4", "Cannot read \"%s\": %s", {QDir::toNativeSeparators(fileName), cause});
        return QStringList();
    };
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
    // The size first: a huge file is never read into memory.
    if (file.size() > kMaxListFileBytes)
        return refuse(BrowserText("IDS_5", "the file is larger than %s MB and cannot be a list.",
                                  {QString::number(kMaxListFileBytes / (1024 * 1024))}));
    const QByteArray bytes = file.read(kMaxListFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return refuse(file.errorString());
    if (bytes.size() > kMaxListFileBytes)
        return refuse(BrowserText("IDS_5", "the file is larger than %s MB and cannot be a list.",
                                  {QString::number(kMaxListFileBytes / (1024 * 1024))}));
    return ListFromBytes(bytes);
}

