// PCX: 1, 2, 4 and 8 bits per pixel in one or more planes, RLE-coded or plain; written
// as 24-bit (three 8-bit planes), RLE-coded, with the resolution in the header.
#include "platform/picture/PictureCodecs.h"

#include "platform/BinaryStream.h"

#include <cmath>

namespace PictureCodecs {

namespace {

// The 16-colour palette standard EGA pictures use when their header palette is empty.
constexpr QRgb egaPalette[16] = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

} // namespace

// Reads the header field by field, unpacks all pixel data into one buffer, then turns each scan
// line into 32-bit colours. The size check up front keeps the fixed header reads, and the pixel
// data starting at byte 128, inside the file.
DecodedPicture ReadPcx(const QByteArray &bytes)
{
    if (bytes.size() < 128)
        throw PictureError(QStringLiteral("The PCX picture is cut short."));
    StreamReader r(bytes);
    const uint8_t manufacturer = r.ReadU8();
    r.ReadU8(); // version
    const uint8_t encoding = r.ReadU8();
    const uint8_t bits = r.ReadU8();
    const uint16_t xMin = r.ReadU16(), yMin = r.ReadU16(), xMax = r.ReadU16(), yMax = r.ReadU16();
    const uint16_t hDpi = r.ReadU16(), vDpi = r.ReadU16();
    QRgb headerPalette[16];
    // Stays true only if all 16 entries are black; the EGA colours then stand in for the header
    // palette.
    bool headerPaletteEmpty = true;
    for (QRgb &c : headerPalette) {
        const int red = r.ReadU8(), green = r.ReadU8(), blue = r.ReadU8();
        c = qRgb(red, green, blue);
        if (red || green || blue)
            headerPaletteEmpty = false;
    }
    r.ReadU8(); // reserved
    const uint8_t planes = r.ReadU8();
    const uint16_t bytesPerLine = r.ReadU16();

    if (manufacturer != 0x0A || encoding > 1)
        throw PictureError(QStringLiteral("The file is not a PCX picture."));
    if (xMax < xMin || yMax < yMin)
        throw PictureError(QStringLiteral("The PCX picture has no pixels."));
    // The corners are inclusive, so 0 to 639 is 640 pixels. The sum is held in an int because 0 to
    // 65535 gives 65536, one more than 16 bits can hold.
    const int width = xMax - xMin + 1;
    const int height = yMax - yMin + 1;
    CheckDimensions(width, height, "PCX");
    const bool supported = (bits == 8 && (planes == 1 || planes == 3 || planes == 4))
        || (bits == 1 && planes >= 1 && planes <= 4) || ((bits == 2 || bits == 4) && planes == 1);
    if (!supported) {
        throw PictureError(QStringLiteral("PCX pictures with %1 bits in %2 planes are not supported.")
                               .arg(bits).arg(planes));
    }
    // One plane's line must have room for all its pixels, or the row loops below would read past
    // it. At 1 bit, 100 pixels need 13 bytes: 13 * 8 = 104 covers 100, while 12 * 8 = 96 does not.
    if (qint64(bytesPerLine) * 8 < qint64(width) * bits)
        throw PictureError(QStringLiteral("The PCX picture's header is damaged."));

    // Unpack every scan line (all planes of a line in turn); runs may cross lines.
    const qsizetype lineBytes = qsizetype(bytesPerLine) * planes;
    const qsizetype total = lineBytes * height;
    // A run of two bytes gives at most 63: a file too short for its header's size is
    // refused before anything that large is allocated.
    const qsizetype available = bytes.size() - 128;
    // Two bytes giving 63 is 31.5 for each byte, rounded up to 32 so that no complete file is
    // refused. A total of 921600 bytes (640 by 480 in three 8-bit planes) thus needs at least
    // 28800 coded bytes.
    if ((encoding == 0 && available < total) || (encoding == 1 && available * 32 < total))
        throw PictureError(QStringLiteral("The PCX picture is cut short."));
    QByteArray data(total, '\0');
    auto *dst = reinterpret_cast<unsigned char *>(data.data());
    const auto *src = reinterpret_cast<const unsigned char *>(bytes.constData());
    qsizetype in = 128, out = 0;
    const qsizetype end = bytes.size();
    if (encoding == 0) {
        if (end - in < total)
            throw PictureError(QStringLiteral("The PCX picture is cut short."));
        // The read position then moves past the pixels, because the palette search below must know
        // where they end.
        memcpy(dst, src + in, size_t(total));
        in += total;
    } else {
        while (out < total) {
            if (in >= end)
                throw PictureError(QStringLiteral("The PCX picture is cut short."));
            unsigned char b = src[in++];
            qsizetype count = 1;
            // Two high bits set mark a run: the low six bits are the count and the next byte is
            // the value. 0xC5 0x20 gives five bytes of 0x20; a byte below 0xC0 stands for itself.
            if ((b & 0xC0) == 0xC0) {
                count = b & 0x3F;
                if (in >= end)
                    throw PictureError(QStringLiteral("The PCX picture is cut short."));
                b = src[in++];
            }
            // A last run that is longer than the space left is cut, so the write never leaves the
            // buffer.
            count = std::min(count, total - out);
            memset(dst + out, b, size_t(count));
            out += count;
        }
    }

    DecodedPicture d;
    d.dpiX = hDpi > 0 ? hDpi : 96.0;
    d.dpiY = vDpi > 0 ? vDpi : 96.0;
    const bool alpha = bits == 8 && planes == 4;
    d.image = QImage(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    CheckAllocated(d.image, width, height);

    QRgb palette[256];
    if (bits == 8 && planes == 1) {
        // The 256-colour palette follows the pixels: a 12 byte, then 768 bytes. Without it
        // the picture is grey.
        const qsizetype at = end - 769;
        // The palette must start after the last pixel byte used. That test comes first and also
        // stops a negative offset in a short file from being read.
        const bool present = at >= in && src[at] == 0x0C;
        for (int i = 0; i < 256; ++i)
            palette[i] = present ? qRgb(src[at + 1 + 3 * i], src[at + 2 + 3 * i], src[at + 3 + 3 * i]) : qRgb(i, i, i);
    } else if (bits == 1 && planes == 1) {
        // The header palette is not consulted for plain 1-bit pictures: 0 is black and 1 is white.
        palette[0] = qRgb(0, 0, 0);
        palette[1] = qRgb(255, 255, 255);
    } else {
        // Sixteen entries are enough here, as a 4-bit pixel or four 1-bit planes give an index of
        // at most 15.
        for (int i = 0; i < 16; ++i)
            palette[i] = headerPaletteEmpty ? egaPalette[i] : headerPalette[i];
    }

    for (int y = 0; y < height; ++y) {
        const unsigned char *line = dst + lineBytes * y;
        auto *row = reinterpret_cast<QRgb *>(d.image.scanLine(y));
        if (bits == 8 && planes >= 3) {
            // The planes of a line lie one after another, each bytesPerLine long, so the same x in
            // each plane makes up one pixel.
            const unsigned char *red = line, *green = line + bytesPerLine, *blue = line + 2 * bytesPerLine;
            for (int x = 0; x < width; ++x) {
                const int a = alpha ? line[3 * bytesPerLine + x] : 255;
                row[x] = qRgba(red[x], green[x], blue[x], a);
            }
        } else if (bits == 8) {
            for (int x = 0; x < width; ++x)
                row[x] = palette[line[x]];
        } else if (planes == 1) {
            const int perByte = 8 / bits, mask = (1 << bits) - 1;
            for (int x = 0; x < width; ++x) {
                // The leftmost pixel is in the highest bits. With 2 bits and x = 5, the pixel is
                // the second in byte 1 and the shift is 8 - 2 * 2 = 4.
                const int shift = 8 - bits * (x % perByte + 1);
                row[x] = palette[(line[x / perByte] >> shift) & mask];
            }
        } else {
            // 1 bit in several planes: plane p gives bit p of the colour index.
            for (int x = 0; x < width; ++x) {
                // With four planes holding 1, 0, 1, 0 at this pixel, the index becomes 1 + 4 = 5.
                int index = 0;
                for (int p = 0; p < planes; ++p)
                    index |= ((line[p * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p;
                row[x] = palette[index];
            }
        }
    }
    return d;
}

// Writes the 128-byte header, then for each line its red, green and blue planes, each packed on
// its own. Alpha is dropped by the conversion to RGB32.
QByteArray WritePcx(const QImage &source, double dpiX, double dpiY)
{
    const int width = source.width(), height = source.height();
    CheckDimensions(width, height, "PCX");
    if (width > 65535 || height > 65535)
        throw PictureError(QStringLiteral("The picture is too large for a PCX file."));
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    CheckAllocated(image, width, height);
    const int bytesPerLine = (width + 1) & ~1; // even, as the format asks

    StreamWriter out;
    out.WriteU8(0x0A);
    out.WriteU8(5); // version 3.0 with 24-bit support
    out.WriteU8(1); // RLE
    out.WriteU8(8);
    out.WriteU16(0); out.WriteU16(0);
    // The far corner is inclusive, hence the minus one that ReadPcx adds back.
    out.WriteU16(uint16_t(width - 1)); out.WriteU16(uint16_t(height - 1));
    // The lower bound of 1 matters: ReadPcx takes a 0 as "no resolution" and puts 96 in its place.
    out.WriteU16(uint16_t(std::clamp<long>(std::lround(dpiX), 1, 65535)));
    out.WriteU16(uint16_t(std::clamp<long>(std::lround(dpiY), 1, 65535)));
    out.WriteZeros(48);
    out.WriteU8(0);
    out.WriteU8(3);
    out.WriteU16(uint16_t(bytesPerLine));
    out.WriteU16(1); // colour palette
    // 70 bytes are written by now, so 58 zeros bring the header to the 128 bytes after which the
    // pixels start.
    out.WriteZeros(128 - out.Pos());

    // The buffer is reused for every plane. When the width is odd, its last byte is never set and
    // stays 0 as padding.
    QByteArray plane(bytesPerLine, '\0');
    QByteArray packed;
    // The worst case is two bytes for each one, when every byte is 0xC0 or more and differs from
    // the next.
    packed.reserve(2 * bytesPerLine);
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int p = 0; p < 3; ++p) {
            for (int x = 0; x < width; ++x)
                plane[x] = char(p == 0 ? qRed(row[x]) : p == 1 ? qGreen(row[x]) : qBlue(row[x]));
            // Runs stay within one plane of one line; a single byte of 0xC0 or more needs
            // a run of one.
            packed.clear();
            int x = 0;
            while (x < bytesPerLine) {
                const char b = plane[x];
                int run = 1;
                // The count has six bits, so a run stops at 63. A hundred bytes of 0x10 become
                // 0xFF 0x10 (63) and 0xE5 0x10 (37).
                while (x + run < bytesPerLine && run < 63 && plane[x + run] == b)
                    ++run;
                if (run > 1 || (uchar(b) & 0xC0) == 0xC0)
                    packed.append(char(0xC0 | run));
                packed.append(b);
                x += run;
            }
            out.WriteBytes(packed);
        }
    }
    return out.TakeData();
}

} // namespace PictureCodecs
