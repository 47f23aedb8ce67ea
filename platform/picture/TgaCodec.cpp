// TGA: colour-mapped (1, 9), true-colour (2, 10) and grey (3, 11) pictures, plain or
// RLE-coded, 8, 15, 16, 24 or 32 bits per pixel, either origin. Written as uncompressed
// true-colour (24-bit, or 32-bit when the picture has an alpha channel).
#include "platform/picture/PictureCodecs.h"

#include "platform/BinaryStream.h"

#include <vector>

namespace PictureCodecs {

namespace {

// Spreads five bits over eight by repeating the top bits at the bottom, so 31 becomes 255 rather
// than 248, and 16 becomes 132. Bit 15 is ignored and the colour is opaque.
QRgb Colour16(uint16_t v)
{
    const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    return qRgb((r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
}

} // namespace

// Reads header and colour map inside the try block, where a FormatError from the stream becomes a
// PictureError. It then checks the size against the bytes left, and finally decodes from raw
// pointers with bounds checks of its own.
DecodedPicture ReadTga(const QByteArray &bytes)
{
    StreamReader r(bytes);
    std::vector<QRgb> palette;
    int paletteSize = 0;
    int width = 0, height = 0, type = 0, depth = 0, descriptor = 0, mapFirst = 0;
    try {
        const uint8_t idLength = r.ReadU8();
        const uint8_t mapType = r.ReadU8();
        type = r.ReadU8();
        mapFirst = r.ReadU16();
        const uint16_t mapLength = r.ReadU16();
        const uint8_t mapEntryBits = r.ReadU8();
        r.ReadU16(); // x origin
        r.ReadU16(); // y origin
        width = r.ReadU16();
        height = r.ReadU16();
        depth = r.ReadU8();
        descriptor = r.ReadU8();
        if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11)
            throw PictureError(QStringLiteral("TGA pictures of type %1 are not supported.").arg(type));
        if (mapType > 1)
            throw PictureError(QStringLiteral("The file is not a TGA picture."));
        CheckDimensions(width, height, "TGA");
        const bool mapped = type == 1 || type == 9;
        const bool grey = type == 3 || type == 11;
        // Colour-mapped pictures need one-byte indices and a map, grey ones a single byte; the
        // other types take the depths that pixel() can unpack.
        if ((mapped && (depth != 8 || mapType != 1)) || (grey && depth != 8)
            || (!mapped && !grey && depth != 15 && depth != 16 && depth != 24 && depth != 32)) {
            throw PictureError(QStringLiteral("The TGA picture's header is damaged."));
        }
        // The optional identification text lies between header and colour map and has to be
        // stepped over to reach either the map or the pixels.
        r.Skip(idLength);
        // A true-colour or grey file may carry a map too. Its entries are read to move the stream
        // to the first pixel, but not kept.
        if (mapType == 1) {
            // Rounds up to whole bytes: 15 and 16 bits take 2, 24 bits take 3, 32 bits take 4.
            const int entryBytes = (mapEntryBits + 7) / 8;
            if (entryBytes < 2 || entryBytes > 4)
                throw PictureError(QStringLiteral("The TGA picture's colour map is damaged."));
            r.Require(qsizetype(mapLength) * entryBytes);
            for (int i = 0; i < mapLength; ++i) {
                QRgb c;
                if (entryBytes == 2) {
                    c = Colour16(r.ReadU16());
                } else {
                    const int b = r.ReadU8(), g = r.ReadU8(), rd = r.ReadU8();
                    c = qRgb(rd, g, b);
                    if (entryBytes == 4)
                        r.ReadU8();
                }
                if (mapped)
                    palette.push_back(c);
            }
            paletteSize = int(palette.size());
        }
    } catch (const FormatError &) {
        throw PictureError(QStringLiteral("The TGA picture is cut short."));
    }

    const bool rle = type >= 9;
    const int pixelBytes = (depth + 7) / 8;
    const int alphaBits = descriptor & 15;
    // The alpha byte counts only if the descriptor declares all 8 bits; otherwise pixel() sets
    // 255.
    const bool hasAlpha = depth == 32 && alphaBits == 8;
    // A packet of 1 + pixelBytes bytes gives at most 128 pixels: a file too short for its
    // header's size is refused before anything that large is allocated.
    const qint64 available = bytes.size() - r.Pos();
    const qint64 needed = qint64(width) * height;
    // For 100 x 100 pixels of 24 bits, plain data needs 30000 bytes. RLE data needs at least 10000
    // * 4 / 128, so 312 bytes are refused and 313 go on. This is only a lower bound for RLE, so
    // the loop still checks each packet.
    if ((!rle && available < needed * pixelBytes) || (rle && available * 128 < needed * (1 + pixelBytes)))
        throw PictureError(QStringLiteral("The TGA picture is cut short."));
    DecodedPicture d;
    d.image = QImage(width, height, QImage::Format_ARGB32);
    CheckAllocated(d.image, width, height);

    const auto *src = reinterpret_cast<const unsigned char *>(bytes.constData());
    qsizetype in = r.Pos();
    const qsizetype end = bytes.size();
    auto pixel = [&](const unsigned char *p) -> QRgb {
        switch (type) {
        case 1: case 9: {
            // The map may start above zero: with mapFirst 16, a stored 20 means palette[4].
            // Indices outside the map give black.
            const int index = p[0] - mapFirst;
            return index >= 0 && index < paletteSize ? palette[index] : qRgb(0, 0, 0);
        }
        case 3: case 11: return qRgb(p[0], p[0], p[0]);
        default:
            if (pixelBytes == 2)
                return Colour16(uint16_t(p[0] | (p[1] << 8)));
            // The file stores blue, green, red, then alpha.
            return qRgba(p[2], p[1], p[0], hasAlpha ? p[3] : 255);
        }
    };

    // Rows are stored from the bottom up unless bit 5 says otherwise; bit 4 mirrors them.
    const bool topDown = descriptor & 0x20;
    const bool rightToLeft = descriptor & 0x10;
    const qint64 count = qint64(width) * height;
    qint64 done = 0;
    bool anyVisible = false;
    // Turns the running count into a position, so both the plain and the RLE path only have to
    // deliver colours in file order. In a 4 x 4 picture pixel 5 is y 1, x 1: row 2 when stored
    // bottom-up, column 2 when mirrored.
    auto put = [&](QRgb c) {
        const int y = int(done / width), x = int(done % width);
        auto *row = reinterpret_cast<QRgb *>(d.image.scanLine(topDown ? y : height - 1 - y));
        row[rightToLeft ? width - 1 - x : x] = c;
        anyVisible = anyVisible || qAlpha(c) != 0;
        ++done;
    };
    auto cutShort = [] { return PictureError(QStringLiteral("The TGA picture is cut short.")); };
    while (done < count) {
        if (!rle) {
            if (end - in < pixelBytes)
                throw cutShort();
            put(pixel(src + in));
            in += pixelBytes;
            continue;
        }
        if (in >= end)
            throw cutShort();
        const int head = src[in++];
        // The low seven bits hold the count minus one: 0x83 repeats one pixel four times, 0x03 is
        // followed by four separate pixels.
        const int packet = (head & 0x7F) + 1;
        // Packets may run across row ends, since done counts through the whole picture, but one
        // reaching past the last pixel is cut to what is left; without this, put() would write
        // outside the image.
        const qint64 n = std::min<qint64>(packet, count - done);
        if (head & 0x80) {
            if (end - in < pixelBytes)
                throw cutShort();
            const QRgb c = pixel(src + in);
            in += pixelBytes;
            for (qint64 i = 0; i < n; ++i)
                put(c);
        } else {
            // The whole packet must be present, even when only n of its pixels are used.
            if (end - in < qint64(pixelBytes) * packet)
                throw cutShort();
            for (qint64 i = 0; i < n; ++i) {
                put(pixel(src + in));
                in += pixelBytes;
            }
            in += qint64(pixelBytes) * (packet - n);
        }
    }

    // Many writers put 32-bit pictures with an all-zero alpha byte: they are opaque.
    if (!hasAlpha || !anyVisible) {
        // The conversion keeps the colours and makes HasAlphaChannel() false.
        d.image = d.image.convertToFormat(QImage::Format_RGB32);
        CheckAllocated(d.image, width, height);
    }
    return d;
}

QByteArray WriteTga(const QImage &source)
{
    const int width = source.width(), height = source.height();
    // Also refuses a null image, whose sides are 0.
    CheckDimensions(width, height, "TGA");
    if (width > 65535 || height > 65535)
        throw PictureError(QStringLiteral("The picture is too large for a TGA file."));
    const bool alpha = source.hasAlphaChannel();
    const QImage image = source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    CheckAllocated(image, width, height);
    StreamWriter out;
    // Start of the 18-byte header: no identification text, no colour map, type 2 (uncompressed
    // true-colour). The five zeros after it are the unused colour map fields.
    out.WriteU8(0);
    out.WriteU8(0);
    out.WriteU8(2);
    out.WriteZeros(5);
    out.WriteU16(0); out.WriteU16(0);
    out.WriteU16(uint16_t(width)); out.WriteU16(uint16_t(height));
    out.WriteU8(alpha ? 32 : 24);
    // The 8 declares the alpha bits that ReadTga asks for before it uses the fourth byte. Bit 5
    // stays clear, so the rows must be written last one first, as the loop below does.
    out.WriteU8(alpha ? 8 : 0); // bottom-up rows
    const int pixelBytes = alpha ? 4 : 3;
    // Rows are packed without padding: 5 pixels of 24 bits take 15 bytes. One buffer is refilled
    // for each row.
    QByteArray line(qsizetype(width) * pixelBytes, '\0');
    for (int y = height - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        auto *p = reinterpret_cast<unsigned char *>(line.data());
        for (int x = 0; x < width; ++x, p += pixelBytes) {
            p[0] = uchar(qBlue(row[x]));
            p[1] = uchar(qGreen(row[x]));
            p[2] = uchar(qRed(row[x]));
            if (alpha)
                p[3] = uchar(qAlpha(row[x]));
        }
        out.WriteBytes(line);
    }
    // The version 2 footer, without extension area or developer directory.
    out.WriteU32(0);
    out.WriteU32(0);
    // 18 bytes are the 17 characters and the closing zero byte, which belongs to the signature.
    out.WriteBytes("TRUEVISION-XFILE.", 18);
    return out.TakeData();
}

} // namespace PictureCodecs
