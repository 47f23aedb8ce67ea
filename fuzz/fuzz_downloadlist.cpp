// Feeds arbitrary bytes, as a server's answer, to the reader of the background download
// list. Sizes stay within their bound, and every path it accepts stays inside the target
// folder and names a picture.
#include "editor/imagebrowser/DownloadList.h"
#include "editor/imagebrowser/PicturePatterns.h"
#include "platform/Cp1252.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString base = ListBase(QStringLiteral("http://h.com/photos/?ver=1&a=velm&s=photos"));
    const QString target = QStringLiteral("/target/");
    qint64 total = 0;
    for (const TDownloadEntry &entry : ParseFileList(Cp1252ToString(bytes))) {
        if (entry.Size < 0 || entry.Size > kMaxDownloadBytes || (entry.TooLarge && entry.Size != 0))
            abort();
        total += entry.Size; // bounded by the list's own size: never overflows
        const QString relative = SafeRelativePath(base, entry.Url);
        if (relative.isEmpty())
            continue;
        const QString local = QDir::cleanPath(target + relative);
        if (!local.startsWith(target) || local.size() <= target.size() || !IsBrowserPicture(local))
            abort();
    }
    if (total < 0)
        abort();
    return 0;
}
