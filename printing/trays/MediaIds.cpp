/*
 * Turns CUPS keywords into integer ids, from a short fixed table or by hashing the text into a
 * range, and steps an id onward within its range.
 */
#include "printing/trays/MediaIds.h"

#include <QtCore/QByteArray>
#include <cstdint>

namespace {

// The remainder is at most the span less one, so bins end at 256 + 32510 = 32766 and media types
// at 0x7FFFFFFE.
constexpr int64_t MediaTypeSpan = 0x7FFFFFFF - FirstDerivedMediaId;
constexpr int64_t BinSpan = 0x7FFF - FirstDerivedMediaId;

// FNV-1a over the UTF-8 bytes: fixed by the text, independent of Qt's seeded hashes.
uint32_t Fnv1a(const QString &text)
{
    uint32_t hash = 2166136261u;
    for (const char c : text.toUtf8()) {
        // Where char is signed, a byte from 0x80 up would otherwise be sign-extended and change
        // the hash.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

int MediaTypeIdForKeyword(const QString &keyword)
{
    if (keyword == QLatin1String("stationery"))
        return 1;
    if (keyword == QLatin1String("transparency"))
        return 2;
    if (keyword == QLatin1String("photographic-glossy"))
        return 3;
    return FirstDerivedMediaId + static_cast<int>(Fnv1a(keyword) % MediaTypeSpan);
}

QString StandardMediaTypeKeyword(int id)
{
    switch (id) {
    case 1:
        return QStringLiteral("stationery");
    case 2:
        return QStringLiteral("transparency");
    case 3:
        return QStringLiteral("photographic-glossy");
    default:
        return QString();
    }
}

int BinIdForKeyword(const QString &keyword)
{
    return FirstDerivedMediaId + static_cast<int>(Fnv1a(keyword) % BinSpan);
}

int NextMediaTypeId(int id)
{
    // The last id wraps to 256, as does any id below it, so a step never lands on 1, 2 or 3.
    return id >= FirstDerivedMediaId && id < 0x7FFFFFFE ? id + 1 : FirstDerivedMediaId;
}

int NextBinId(int id)
{
    return id >= FirstDerivedMediaId && id < 0x7FFE ? id + 1 : FirstDerivedMediaId;
}
