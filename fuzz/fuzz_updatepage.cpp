// Feeds arbitrary bytes as the update page: its META tags are read, the version compared
// and the download's name made safe. A name that comes out is a plain file name.
#include "editor/about/UpdatePage.h"

#include <QtCore/QByteArray>
#include <QtCore/QUrl>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray html = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<TUpdateInfo> info = ParseUpdatePage(html);
    if (!info)
        return 0;
    if (info->Version.isEmpty())
        abort();
    const int a = CompareVersions(info->Version, QStringLiteral("8.0.1"));
    const int b = CompareVersions(QStringLiteral("8.0.1"), info->Version);
    if ((a < 0) != (b > 0) || (a == 0) != (b == 0))
        abort();
    const QUrl download(info->Download);
    const QString name = SafeDownloadName(info->ClientSideName, download);
    if (!name.isEmpty() && (name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.'))))
        abort();
    DownloadAllowed(download, QUrl(QStringLiteral("http://example.org/updates/velm.html")));
    return 0;
}
