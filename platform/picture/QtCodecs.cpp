// BMP, JPEG, PNG, GIF and ICO through Qt's image readers and writers, with the exact
// resolution taken from the file headers.
#include "platform/picture/PictureCodecs.h"

#include "platform/BinaryStream.h"
#include "platform/LargeImage.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>
#include <cmath>

namespace PictureCodecs {

// Picks ARGB32 when the image can carry transparency and RGB32 when it cannot. A null image passes
// through without an error, but a conversion that runs out of memory throws through
// CheckAllocated. When the format already fits, the result shares its pixels with the argument.
// ReadWithQt does not call this, so its image may still be in the format Qt's reader chose.
QImage Normalised(const QImage &image)
{
    if (image.isNull())
        return image;
    const QImage::Format want = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (image.format() == want)
        return image;
    QImage out = image.convertToFormat(want);
    CheckAllocated(out, image.width(), image.height());
    return out;
}

// Both limits apply: 20000 x 20000 has legal sides but 400,000,000 pixels, above 2^28
// (268,435,456), and is refused, while 16384 x 16384 is exactly the limit and passes.
void CheckDimensions(qint64 width, qint64 height, const char *format)
{
    if (width <= 0 || height <= 0)
        throw PictureError(QStringLiteral("The %1 picture has no pixels.").arg(QLatin1String(format)));
    // The sides are compared first, so the product is formed only from values up to 65535; it can
    // still exceed a signed 32-bit integer, which is why the arguments are qint64.
    if (width > MaxPictureSide || height > MaxPictureSide || width * height > MaxPicturePixels) {
        throw PictureError(QStringLiteral("The %1 picture is too large (%2 x %3 pixels).")
                               .arg(QLatin1String(format)).arg(width).arg(height));
    }
}

// Qt signals a failed allocation or conversion with a null image, not an exception; this turns it
// into the PictureError callers expect. The sizes serve only the message.
void CheckAllocated(const QImage &image, qint64 width, qint64 height)
{
    if (image.isNull()) {
        throw PictureError(QStringLiteral("Not enough memory for a picture of %1 x %2 pixels.")
                               .arg(width).arg(height));
    }
}

// Dots per metre as the formats store them, to dots per inch. Whole dpi values come
// back exactly (11811 px/m is 300 dpi, not 299.9994): storing whole dots per metre moves
// a resolution by at most 0.0127 dpi.
static double DpiFromDotsPerMetre(double dpm)
{
    const double dpi = dpm * 0.0254;
    const double whole = std::round(dpi);
    // 3780 dots per metre give 96.012, within 0.013 of 96, so the result is 96; 2854 give 72.4916
    // and stay fractional.
    return std::abs(dpi - whole) < 0.013 ? whole : dpi;
}

// Walks the marker segments from the start of the file until it meets a JFIF header. The outputs
// are written only on success, so after false the caller must supply its own default, as
// ReadWithQt does with 96.
bool ReadJpegDpi(const QByteArray &bytes, double &dpiX, double &dpiY)
{
    // JFIF APP0: "JFIF\0", version, units (1 dpi, 2 dots per cm), Xdensity, Ydensity (big endian).
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return false;
    qsizetype pos = 2;
    while (pos + 4 <= n && p[pos] == 0xFF) {
        const int marker = p[pos + 1];
        // The stored length counts its own two bytes but not the two marker bytes, hence the step
        // of 2 + len below.
        const int len = (p[pos + 2] << 8) | p[pos + 3];
        // After the start-of-scan marker comes compressed data, which has no segments to walk; a
        // length below 2 cannot be valid.
        if (marker == 0xDA || len < 2)
            break;
        // A length of at least 14 that fits in the file keeps the reads up to p[pos + 15] inside
        // the segment.
        if (marker == 0xE0 && len >= 14 && pos + 2 + len <= n && memcmp(p + pos + 4, "JFIF\0", 5) == 0) {
            const int units = p[pos + 11];
            const int x = (p[pos + 12] << 8) | p[pos + 13];
            const int y = (p[pos + 14] << 8) | p[pos + 15];
            if (x <= 0 || y <= 0 || (units != 1 && units != 2))
                return false;
            // Dots per centimetre are not rounded to whole dpi: 118 becomes 299.72.
            dpiX = units == 1 ? x : x * 2.54;
            dpiY = units == 1 ? y : y * 2.54;
            return true;
        }
        pos += 2 + len;
    }
    return false;
}

bool ReadBmpDpi(const QByteArray &bytes, double &dpiX, double &dpiY)
{
    try {
        StreamReader r(bytes);
        r.Seek(14);
        const uint32_t headerSize = r.ReadU32();
        // The resolution fields exist only from the 40-byte info header on; in an older, shorter
        // header, offset 38 would hold something else.
        if (headerSize < 40)
            return false;
        r.Seek(38);
        const int32_t x = r.ReadI32();
        const int32_t y = r.ReadI32();
        if (x <= 0 || y <= 0)
            return false;
        dpiX = DpiFromDotsPerMetre(x);
        dpiY = DpiFromDotsPerMetre(y);
        return true;
    } catch (const FormatError &) {
        // A file that ends before the fields counts as one without a resolution, not as an error.
        return false;
    }
}

static uint32_t BigEndian32(const unsigned char *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool ReadPngInfo(const QByteArray &bytes, int &colorType, double &dpiX, double &dpiY)
{
    PngKey key;
    return ReadPngInfo(bytes, colorType, dpiX, dpiY, key);
}

bool ReadPngInfo(const QByteArray &bytes, int &colorType, double &dpiX, double &dpiY, PngKey &key)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    // 33 bytes are the 8-byte signature plus the whole IHDR chunk (length, name, 13 data bytes,
    // checksum), so depth and colour type at 24 and 25 can be read directly.
    if (n < 33 || memcmp(p, "\x89PNG\r\n\x1a\n", 8) != 0 || memcmp(p + 12, "IHDR", 4) != 0)
        return false;
    const int depth = p[24];
    colorType = p[25];
    QByteArray palette, trns;
    qsizetype pos = 8;
    while (pos + 12 <= n) {
        const uint32_t len = BigEndian32(p + pos);
        // The 12 bytes are length, name and checksum. Comparing against what is left, rather than
        // adding to pos, keeps a huge length from wrapping round; the walk then stops with what it
        // has gathered.
        if (len > uint32_t(n - pos - 12))
            break;
        const unsigned char *data = p + pos + 8;
        // Only unit 1, dots per metre, gives a resolution. Otherwise dpiX and dpiY keep the values
        // the caller put in, and the function still returns true.
        if (memcmp(p + pos + 4, "pHYs", 4) == 0 && len == 9 && data[8] == 1) {
            const uint32_t x = BigEndian32(data);
            const uint32_t y = BigEndian32(data + 4);
            if (x > 0 && y > 0) {
                dpiX = DpiFromDotsPerMetre(x);
                dpiY = DpiFromDotsPerMetre(y);
            }
        } else if (memcmp(p + pos + 4, "PLTE", 4) == 0) {
            palette = QByteArray(reinterpret_cast<const char *>(data), qsizetype(len));
        } else if (memcmp(p + pos + 4, "tRNS", 4) == 0) {
            trns = QByteArray(reinterpret_cast<const char *>(data), qsizetype(len));
        }
        // PLTE, tRNS and pHYs must come before the image data, so nothing of interest is left
        // after the first IDAT.
        if (memcmp(p + pos + 4, "IDAT", 4) == 0 || memcmp(p + pos + 4, "IEND", 4) == 0)
            break;
        pos += 12 + len;
    }
    // Samples of 1, 2, 4 or 16 bits, scaled to 8.
    auto sample = [depth](int v) {
        if (depth == 16)
            return v >> 8;
        const int max = (1 << depth) - 1;
        // A 4-bit sample of 7 becomes 7 * 255 / 15 = 119, and the largest sample of each small
        // depth becomes 255; 16-bit samples keep their high byte.
        return depth >= 8 ? v : v * 255 / max;
    };
    auto u16 = [&trns](int i) { return (uchar(trns[2 * i]) << 8) | uchar(trns[2 * i + 1]); };
    key = PngKey();
    if (colorType == 3 && !trns.isEmpty()) {
        int index = -1, zeros = 0;
        bool partial = false;
        for (int i = 0; i < trns.size(); ++i) {
            const int a = uchar(trns[i]);
            if (a == 0) {
                index = i;
                ++zeros;
            } else if (a != 255) {
                partial = true;
            }
        }
        // Only a palette with exactly one fully transparent entry and no half-transparent one
        // reduces to a key. Entry 5 takes palette bytes 15 to 17, and the size test covers a tRNS
        // longer than the palette.
        if (zeros == 1 && !partial && 3 * index + 2 < palette.size()) {
            key.present = true;
            key.colour = qRgb(uchar(palette[3 * index]), uchar(palette[3 * index + 1]), uchar(palette[3 * index + 2]));
        }
    } else if (colorType == 0 && trns.size() >= 2) {
        const int g = sample(u16(0));
        key.present = true;
        key.colour = qRgb(g, g, g);
    } else if (colorType == 2 && trns.size() >= 6) {
        key.present = true;
        key.colour = qRgb(sample(u16(0)), sample(u16(1)), sample(u16(2)));
    }
    return true;
}

// A picture whose transparency is one colour becomes opaque with that colour as its
// transparent colour: the fully transparent pixels take it.
static void ApplyColourKey(DecodedPicture &d, QRgb key)
{
    d.transparent = true;
    d.transparentColor = RGBColor(qRed(key), qGreen(key), qBlue(key));
    // Non-premultiplied pixels are needed here: their colour can be kept as it is while the alpha
    // byte is forced to 255.
    QImage opaque = d.image.convertToFormat(QImage::Format_ARGB32);
    CheckAllocated(opaque, d.image.width(), d.image.height());
    for (int y = 0; y < opaque.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(opaque.scanLine(y));
        for (int x = 0; x < opaque.width(); ++x)
            row[x] = qAlpha(row[x]) == 0 ? (key | 0xFF000000u) : (row[x] | 0xFF000000u);
    }
    // RGB32 makes HasAlphaChannel() false, so the transparency is carried by transparentColor
    // alone.
    d.image = opaque.convertToFormat(QImage::Format_RGB32);
    CheckAllocated(d.image, opaque.width(), opaque.height());
}

// The colour of the first image's transparent index (graphic control extension before
// it), from the local or global colour table.
static bool GifTransparentColour(const QByteArray &bytes, QRgb &colour)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n < 13 || memcmp(p, "GIF8", 4) != 0)
        return false;
    // The signature and screen descriptor take 13 bytes; the global colour table, if flagged,
    // follows directly.
    qsizetype pos = 13;
    const unsigned char *globalTable = nullptr;
    int globalSize = 0;
    if (p[10] & 0x80) {
        // The low three bits hold the size exponent: 7 gives 2 << 7 = 256 entries, or 768 bytes.
        globalSize = 2 << (p[10] & 7);
        globalTable = p + pos;
        pos += 3 * globalSize;
    }
    int transparentIndex = -1;
    while (pos < n) {
        const int block = p[pos];
        if (block == 0x21 && pos + 1 < n) {
            const int label = p[pos + 1];
            pos += 2;
            if (label == 0xF9 && pos + 5 < n && p[pos] >= 4 && (p[pos + 1] & 1))
                transparentIndex = p[pos + 4];
            // Each sub-block starts with its length and a zero length ends the chain, so
            // extensions of any kind can be stepped over without knowing their content.
            while (pos < n && p[pos] != 0) // sub-blocks
                pos += p[pos] + 1;
            ++pos;
        } else if (block == 0x2C && pos + 10 <= n) {
            // No transparent index was announced before the first image, so the picture has no
            // key; later frames are not looked at.
            if (transparentIndex < 0)
                return false;
            const int flags = p[pos + 9];
            const unsigned char *table = globalTable;
            int size = globalSize;
            if (flags & 0x80) {
                table = p + pos + 10;
                size = 2 << (flags & 7);
            }
            // The table pointers were set without a bounds check, so this test must come before
            // the entry is read.
            if (!table || transparentIndex >= size || table + 3 * size > p + n)
                return false;
            const unsigned char *c = table + 3 * transparentIndex;
            colour = qRgb(c[0], c[1], c[2]);
            return true;
        } else {
            return false;
        }
    }
    return false;
}

DecodedPicture ReadWithQt(const QByteArray &bytes, const char *format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format ? QByteArray(format) : QByteArray());
    reader.setAutoTransform(false);
    // The claimed size is checked against the actual bytes before the reader decodes, so a tiny
    // file with a huge header is refused early.
    CheckClaimedSize(bytes, format ? QByteArray(format) : reader.format());
    const QSize size = reader.size();
    const char *name = format ? format : "picture";
    if (size.isValid())
        CheckDimensions(size.width(), size.height(), QByteArray(name).toUpper().constData());
    DecodedPicture d;
    // A reader fills an image of the right size and format as it is: a large photo goes
    // straight into memory that is quick to touch.
    // (Only within the readers' allocation limit, which the reader checks when it allocates.)
    const QImage::Format decoded = reader.imageFormat();
    const int limitMB = QImageReader::allocationLimit();
    // A limit of 0 means no limit. With 256 MB, a 32-bit 10000 x 5000 image needs 200,000,000
    // bytes and is allocated here; 10000 x 8000 needs 320,000,000 and is left to the reader, which
    // applies its limit.
    if (size.isValid() && decoded != QImage::Format_Invalid
        && (limitMB == 0
            || qint64(size.width()) * size.height() * QImage::toPixelFormat(decoded).bitsPerPixel() / 8
                   <= qint64(limitMB) << 20))
        d.image = NewLargeImage(size, decoded);
    if (!reader.read(&d.image) || d.image.isNull()) {
        throw PictureError(QStringLiteral("The %1 picture cannot be read: %2")
                               .arg(QString::fromLatin1(name).toUpper(), reader.errorString()));
    }
    if (d.image.dotsPerMeterX() > 0 && d.image.dotsPerMeterY() > 0) {
        d.dpiX = DpiFromDotsPerMetre(d.image.dotsPerMeterX());
        d.dpiY = DpiFromDotsPerMetre(d.image.dotsPerMeterY());
    }
    // The comparisons are case-sensitive and know only these names: with "jpg", or with no format
    // given, the resolution from QImage stays and no colour key is looked for.
    const QByteArray fmt(name);
    if (fmt == "jpeg") {
        if (!ReadJpegDpi(bytes, d.dpiX, d.dpiY))
            d.dpiX = d.dpiY = 96.0;
    } else if (fmt == "bmp") {
        if (!ReadBmpDpi(bytes, d.dpiX, d.dpiY))
            d.dpiX = d.dpiY = 96.0;
    } else if (fmt == "png") {
        // Starting from 96 replaces QImage's value even when the file has no pHYs chunk.
        double x = 96.0, y = 96.0;
        PngKey key;
        ReadPngInfo(bytes, d.pngColorType, x, y, key);
        d.dpiX = x;
        d.dpiY = y;
        // Palette, grey or RGB pictures whose transparency (tRNS) is one colour are
        // pictures with a transparent colour; any other alpha stays an alpha channel.
        if (key.present)
            ApplyColourKey(d, key.colour);
    } else if (fmt == "ico") {
        d.dpiX = d.dpiY = 96.0;
    } else if (fmt == "gif") {
        // The first frame's transparent entry is the picture's transparent colour; its
        // pixels take that colour, opaque, so that keying the colour out finds them again.
        QRgb key = 0;
        if (GifTransparentColour(bytes, key))
            ApplyColourKey(d, key);
        d.dpiX = d.dpiY = 96.0;
    }
    return d;
}

QByteArray WriteWithQt(const QImage &image, const char *format, double dpiX, double dpiY)
{
    // The copy shares its pixels with the argument, but setting the resolution below detaches it,
    // so the caller's image is untouched.
    QImage out = image;
    const QByteArray fmt(format);
    if ((fmt == "bmp" || fmt == "jpeg") && out.hasAlphaChannel())
        out = out.convertToFormat(QImage::Format_RGB32);
    // 300 dpi is stored as 11811 dots per metre, which DpiFromDotsPerMetre turns back into 300 on
    // reading.
    out.setDotsPerMeterX(int(std::lround(dpiX / 0.0254)));
    out.setDotsPerMeterY(int(std::lround(dpiY / 0.0254)));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, fmt);
    if (fmt == "jpeg")
        writer.setQuality(90);
    if (!writer.write(out))
        throw PictureError(QStringLiteral("The picture cannot be written: %1").arg(writer.errorString()));
    buffer.close();
    return bytes;
}

QByteArray WriteIco(const QImage &image)
{
    QImage icon = image.convertToFormat(QImage::Format_ARGB32);
    CheckAllocated(icon, image.width(), image.height());
    // The aspect ratio is kept, so 1024 x 512 becomes 256 x 128; smaller images are not enlarged.
    if (icon.width() > 256 || icon.height() > 256)
        icon = icon.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    if (!writer.write(icon))
        throw PictureError(QStringLiteral("The icon cannot be written: %1").arg(writer.errorString()));
    return bytes;
}

} // namespace PictureCodecs
