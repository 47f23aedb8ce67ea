// Sizes claimed by picture headers, checked against the bytes that follow before any
// decoder allocates for them. Qt's readers allocate the whole image a header names and
// then accept a file that stops short, so a few bytes could cost a gigabyte. Each bound
// here is what the format's compression can reach at best: a real file never exceeds it.
#include "platform/picture/PictureCodecs.h"

#include <QtCore/QByteArray>
#include <algorithm>
#include <cstring>

namespace PictureCodecs {

namespace {

uint32_t Le16(const unsigned char *p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
uint32_t Le32(const unsigned char *p) { return Le16(p) | (Le16(p + 2) << 16); }
uint32_t Be32(const unsigned char *p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

PictureError CutShort(const char *format, qint64 width, qint64 height, qint64 have)
{
    return PictureError(QStringLiteral("The %1 picture claims %2 x %3 pixels but holds only %4 bytes of them.")
                            .arg(QLatin1String(format)).arg(width).arg(height).arg(have));
}

// A device-independent bitmap: its header at info, its pixel bytes from bits to end.
// Uncompressed rows must all be there (the last row's padding may be missing); run-length
// data encodes at most 255 pixels in two bytes, and a jump over blank rows is counted
// generously.
void CheckDibBytes(const unsigned char *p, qint64 end, qint64 info, qint64 bits, const char *format, int heightDivisor)
{
    if (info + 16 > end)
        throw PictureError(QStringLiteral("The %1 picture's header is cut short.").arg(QLatin1String(format)));
    const uint32_t headerSize = Le32(p + info);
    qint64 width = 0, height = 0;
    int bitCount = 0;
    uint32_t compression = 0;
    if (headerSize == 12) {
        width = Le16(p + info + 4);
        height = Le16(p + info + 6);
        bitCount = int(Le16(p + info + 10));
    } else if (headerSize >= 40 && info + 20 <= end) {
        width = qint32(Le32(p + info + 4));
        height = qint32(Le32(p + info + 8));
        height = height < 0 ? -height : height;
        bitCount = int(Le16(p + info + 14));
        compression = Le32(p + info + 16);
    } else {
        throw PictureError(QStringLiteral("The %1 picture's header is damaged.").arg(QLatin1String(format)));
    }
    height /= heightDivisor;
    CheckDimensions(width, height, format);
    const qint64 have = std::max<qint64>(0, end - bits);
    if (compression == 0 || compression == 3 || compression == 6) {
        const qint64 stride = ((width * std::max(bitCount, 1) + 31) / 32) * 4;
        if (stride * (height - 1) + (width * std::max(bitCount, 1) + 7) / 8 > have)
            throw CutShort(format, width, height, have);
    } else if (compression == 1 || compression == 2) {
        if (width * height > (have + 1) * 8192)
            throw CutShort(format, width, height, have);
    }
}

void CheckBmp(const unsigned char *p, qint64 n)
{
    if (n < 18)
        throw PictureError(QStringLiteral("The BMP picture is cut short."));
    const qint64 headerSize = Le32(p + 14);
    qint64 bits = Le32(p + 10);
    if (bits < 14 + headerSize || bits > n)
        bits = std::min<qint64>(n, 14 + headerSize);
    CheckDibBytes(p, n, 14, bits, "BMP", 1);
}

// LZW codes are at least 3 bits wide and none stands for more than 4096 pixels.
void CheckGif(const unsigned char *p, qint64 n)
{
    if (n < 13)
        throw PictureError(QStringLiteral("The GIF picture is cut short."));
    qint64 width = Le16(p + 6), height = Le16(p + 8);
    // The first image's own size, where it lies beyond the screen.
    qint64 pos = 13;
    if (p[10] & 0x80)
        pos += 3 * (2 << (p[10] & 7));
    while (pos < n) {
        if (p[pos] == 0x21 && pos + 1 < n) {
            pos += 2;
            while (pos < n && p[pos] != 0)
                pos += p[pos] + 1;
            ++pos;
        } else if (p[pos] == 0x2C && pos + 9 < n) {
            width = std::max<qint64>(width, Le16(p + pos + 1) + qint64(Le16(p + pos + 5)));
            height = std::max<qint64>(height, Le16(p + pos + 3) + qint64(Le16(p + pos + 7)));
            break;
        } else {
            break;
        }
    }
    CheckDimensions(width, height, "GIF");
    if (width * height > n * 8 / 3 * 4096 + 4096)
        throw CutShort("GIF", width, height, n);
}

// Deflate gives at most 1032 bytes for one.
void CheckPng(const unsigned char *p, qint64 n, const char *format)
{
    if (n < 29 || memcmp(p + 12, "IHDR", 4) != 0)
        return; // the reader refuses it
    const qint64 width = Be32(p + 16), height = Be32(p + 20);
    CheckDimensions(width, height, format);
    const int depth = p[24], type = p[25];
    const int channels = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
    const qint64 raw = height * (1 + (width * channels * std::clamp(depth, 1, 16) + 7) / 8);
    if (raw > n * 1032 + 65536)
        throw CutShort(format, width, height, n);
    // Every part (chunk) up to the end mark lies within the file: the decoder allocates
    // and clears what a part states before it reads it, so a few bytes stating gigabytes
    // would hold the program for seconds.
    for (qint64 pos = 8; pos + 8 <= n && memcmp(p + pos + 4, "IEND", 4) != 0;) {
        const qint64 length = Be32(p + pos);
        if (length > n - pos - 12)
            throw PictureError(QStringLiteral("The %1 picture is cut short: a part of it states %2 bytes, %3 are left.")
                                   .arg(QLatin1String(format))
                                   .arg(length)
                                   .arg(std::max<qint64>(0, n - pos - 12)));
        pos += 12 + length;
    }
}

// Each icon entry's bitmap (or PNG) lies within the file.
void CheckIco(const unsigned char *p, qint64 n)
{
    if (n < 6)
        throw PictureError(QStringLiteral("The ICO picture is cut short."));
    const int count = int(Le16(p + 4));
    for (int i = 0; i < count && 6 + 16 * qint64(i + 1) <= n; ++i) {
        const unsigned char *entry = p + 6 + 16 * i;
        const qint64 size = Le32(entry + 8), offset = Le32(entry + 12);
        if (offset >= n)
            continue; // the reader finds no image there
        const qint64 end = std::min<qint64>(n, offset + size);
        if (end - offset >= 8 && memcmp(p + offset, "\x89PNG", 4) == 0) {
            CheckPng(p + offset, end - offset, "ICO");
        } else if (end - offset >= 4) {
            const qint64 header = Le32(p + offset);
            CheckDibBytes(p, end, offset, std::min(end, offset + header), "ICO", 2);
        }
    }
}

} // namespace

qint64 VectorPixelBudget(qint64 fileSize)
{
    return std::min(MaxPicturePixels, (qint64(1) << 24) + fileSize * 4);
}

void CheckClaimedSize(const QByteArray &bytes, const QByteArray &format)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qint64 n = bytes.size();
    if (format == "bmp" || format == "dib")
        CheckBmp(p, n);
    else if (format == "gif")
        CheckGif(p, n);
    else if (format == "png")
        CheckPng(p, n, "PNG");
    else if (format == "ico" || format == "cur")
        CheckIco(p, n);
}

} // namespace PictureCodecs
