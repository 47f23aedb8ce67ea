// Feeds arbitrary bytes to the readers of CDDB server replies: the reply code, the match
// lines of a query reply and the titles of a read reply. The titles never outnumber the
// disc's tracks.
#include "platform/cddb/CDDB.h"

#include <QtCore/QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString reply = DecodeReply(bytes);
    ReplyCode(reply);
    for (const QString &line : MatchLines(reply)) {
        TCDDBMatch match;
        if (ParseMatchLine(line, match) && (match.Id.size() != 8 || match.Category.isEmpty()))
            abort();
    }
    QString artist, album;
    QStringList tracks;
    for (const int count : {0, 3}) {
        if (ParseReadReply(reply, artist, album, tracks, count) && tracks.size() > (count ? count : 99))
            abort();
    }
    return 0;
}
