/*
 * Turns the server's text list into download entries and decides which of their addresses may
 * become local files. ParseFileList only reads and normalises lines; it does not judge addresses.
 * That is left to SafeRelativePath, which compares an address with the base that ListBase cuts
 * from the list's own address.
 */
#include "editor/imagebrowser/DownloadList.h"

#include "editor/about/EXEVersionData.h"
#include "editor/imagebrowser/PicturePatterns.h"

#include <QtCore/QDir>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <algorithm>

namespace {
const char *const kPhotosAddress = "https://www.quillark.com/photos/";
} // namespace

QString BackgroundListAddress()
{
    return QLatin1String(kPhotosAddress) + QStringLiteral("?ver=") + ExeVersion().FileVersion +
           QStringLiteral("&a=velm&s=photos");
}

QList<TDownloadEntry> ParseFileList(const QString &text)
{
    QList<TDownloadEntry> entries;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        TDownloadEntry entry;
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        if (bar >= 0) {
            const QString text = line.mid(bar + 1).trimmed();
            bool ok = false;
            const qint64 size = text.toLongLong(&ok);
            // With "address|1048576" Size is 1048576. Text that is no number, zero or a negative
            // value gives 0, which means unknown, as does a size over the bound, which TooLarge
            // sets apart.
            entry.Size = ok && size > 0 && size <= kMaxDownloadBytes ? size : 0;
            // Digits beyond 64 bits are a size too, and too large.
            entry.TooLarge = ok ? size > kMaxDownloadBytes
                                : !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
            line.truncate(bar);
        }
        // Also removes the CR that splitting at LF leaves on lines ended by CR LF.
        line = line.trimmed();
        const qsizetype doubled = line.indexOf(QLatin1String(".com//"));
        // The second slash is five characters after the dot of ".com//".
        if (doubled >= 0)
            line.remove(doubled + 5, 1);
        entry.Url = line;
        entries << entry;
    }
    return entries;
}

QString ListBase(const QString &listUrl)
{
    const qsizetype query = listUrl.indexOf(QLatin1Char('?'));
    return query < 0 ? listUrl : listUrl.left(query);
}

QString SafeRelativePath(const QString &base, const QString &url)
{
    // The comparison is case-sensitive. The base has to end with "/", or the remainder would start
    // with one and be refused for its empty first part.
    if (base.isEmpty() || !url.startsWith(base))
        return {};
    const QString rest = url.mid(base.size());
    if (rest.isEmpty() || rest.contains(QLatin1Char('\\')) || rest.contains(QLatin1Char('?')) ||
        rest.contains(QLatin1Char('#')))
        return {};
    const QStringList parts = rest.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        // The empty part covers a leading, trailing or doubled slash. With a base ending in
        // "photos/", "winter/snow.jpg" below it keeps both parts, while "../snow.jpg" is refused.
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return {};
        for (const QChar c : part)
            if (c.unicode() < 0x20 || c == QLatin1Char(':'))
                return {};
    }
    if (!IsBrowserPicture(parts.last()))
        return {};
    return rest;
}

QString DownloadAmount(qint64 bytes)
{
    QLocale locale;
    // Without the group separator 1200 MB reads "1200.0" in an English locale.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(double(bytes) / 1048576.0, 'f', 1);
}
