// Feeds arbitrary bytes as a disc image's cue sheet to the table-of-contents reader (the
// sheet is written to a file beside a short image, as libcdio reads files). A table read
// is one a disc can have, and the query sent for it carries no negative offset.
#include "platform/cddb/CDDB.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {
QString Folder()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        QFile bin(dir.filePath(QStringLiteral("disc.bin")));
        return bin.open(QIODevice::WriteOnly) && bin.resize(qint64(45000) * 2352);
    }();
    if (!made)
        abort();
    return dir.path();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = QDir(Folder()).filePath(QStringLiteral("sheet.cue"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    QString error;
    const TTOC toc = ReadTOC(path, &error);
    if (toc.Entries.empty() == error.isEmpty())
        abort();
    std::vector<int32_t> offsets;
    for (const TTOCEntry &e : toc.Entries)
        offsets.push_back(e.FrameOffset);
    if (!toc.Entries.empty() && !TOCInRange(offsets, toc.LeadOut))
        abort();
    if (QueryURL(QStringLiteral("host"), toc).contains(QLatin1String("+-")))
        abort();
    return 0;
}
