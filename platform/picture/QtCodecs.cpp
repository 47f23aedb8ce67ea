// BMP, JPEG, PNG, GIF and ICO through Qt's image readers and writers, with the exact
// resolution taken from the file headers.
#include "platform/picture/PictureCodecs.h"

#include "platform/BinaryStream.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>
#include <cmath>

namespace PictureCodecs {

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

void CheckDimensions(qint64 width, qint64 height, const char *format)
{
    if (width <= 0 || height <= 0)
        throw PictureError(QStringLiteral("The %1 picture has no pixels.").arg(QLatin1String(format)));
    if (width > MaxPicturePixels || height > MaxPicturePixels || width * height > MaxPicturePixels) {
        throw PictureError(QStringLiteral("The %1 picture is too large (%2 x %3 pixels).")
                               .arg(QLatin1String(format)).arg(width).arg(height));
    }
}

void CheckAllocated(const QImage &image, qint64 width, qint64 height)
{
    if (image.isNull()) {
        throw PictureError(QStringLiteral("Not enough memory for a picture of %1 x %2 pixels.")
                               .arg(width).arg(height));
    }
}

// Dots per metre as the formats store them, to dots per inch. Whole dpi values come
// back exactly (11811 px/m is 300 dpi, not 299.9994).
static double DpiFromDotsPerMetre(double dpm)
{
    const double dpi = dpm * 0.0254;
    const double whole = std::round(dpi);
    return std::abs(dpi - whole) < 0.01 ? whole : dpi;
}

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
        const int len = (p[pos + 2] << 8) | p[pos + 3];
        if (marker == 0xDA || len < 2)
            break;
        if (marker == 0xE0 && len >= 14 && pos + 2 + len <= n && memcmp(p + pos + 4, "JFIF\0", 5) == 0) {
            const int units = p[pos + 11];
            const int x = (p[pos + 12] << 8) | p[pos + 13];
            const int y = (p[pos + 14] << 8) | p[pos + 15];
            if (x <= 0 || y <= 0 || (units != 1 && units != 2))
                return false;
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
        return false;
    }
}

static uint32_t BigEndian32(const unsigned char *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool ReadPngInfo(const QByteArray &bytes, int &colorType, double &dpiX, double &dpiY)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n < 33 || memcmp(p, "\x89PNG\r\n\x1a\n", 8) != 0 || memcmp(p + 12, "IHDR", 4) != 0)
        return false;
    colorType = p[25];
    qsizetype pos = 8;
    while (pos + 12 <= n) {
        const uint32_t len = BigEndian32(p + pos);
        if (len > uint32_t(n - pos - 12))
            break;
        if (memcmp(p + pos + 4, "pHYs", 4) == 0 && len == 9 && p[pos + 16] == 1) {
            const uint32_t x = BigEndian32(p + pos + 8);
            const uint32_t y = BigEndian32(p + pos + 12);
            if (x > 0 && y > 0) {
                dpiX = DpiFromDotsPerMetre(x);
                dpiY = DpiFromDotsPerMetre(y);
            }
        }
        if (memcmp(p + pos + 4, "IDAT", 4) == 0 || memcmp(p + pos + 4, "IEND", 4) == 0)
            break;
        pos += 12 + len;
    }
    return true;
}

DecodedPicture ReadWithQt(const QByteArray &bytes, const char *format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format ? QByteArray(format) : QByteArray());
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    const char *name = format ? format : "picture";
    if (size.isValid())
        CheckDimensions(size.width(), size.height(), name);
    DecodedPicture d;
    if (!reader.read(&d.image) || d.image.isNull()) {
        throw PictureError(QStringLiteral("The %1 picture cannot be read: %2")
                               .arg(QString::fromLatin1(name).toUpper(), reader.errorString()));
    }
    if (d.image.dotsPerMeterX() > 0 && d.image.dotsPerMeterY() > 0) {
        d.dpiX = DpiFromDotsPerMetre(d.image.dotsPerMeterX());
        d.dpiY = DpiFromDotsPerMetre(d.image.dotsPerMeterY());
    }
    const QByteArray fmt(name);
    if (fmt == "jpeg") {
        if (!ReadJpegDpi(bytes, d.dpiX, d.dpiY))
            d.dpiX = d.dpiY = 96.0;
    } else if (fmt == "bmp") {
        if (!ReadBmpDpi(bytes, d.dpiX, d.dpiY))
            d.dpiX = d.dpiY = 96.0;
    } else if (fmt == "png") {
        double x = 96.0, y = 96.0;
        ReadPngInfo(bytes, d.pngColorType, x, y);
        d.dpiX = x;
        d.dpiY = y;
        // A palette or grey picture whose transparency is one colour (tRNS) is a picture
        // with a transparent colour; any other alpha is kept as an alpha channel.
        if (d.image.format() == QImage::Format_Indexed8 && d.image.hasAlphaChannel()) {
            int transparentIndex = -1, count = 0;
            const QList<QRgb> table = d.image.colorTable();
            for (int i = 0; i < table.size(); ++i) {
                if (qAlpha(table[i]) == 0) {
                    transparentIndex = i;
                    ++count;
                } else if (qAlpha(table[i]) != 255) {
                    count = 2;
                }
            }
            if (count == 1) {
                const QRgb c = table[transparentIndex];
                d.transparent = true;
                d.transparentColor = RGBColor(qRed(c), qGreen(c), qBlue(c));
            }
        }
    } else if (fmt == "gif") {
        if (d.image.format() == QImage::Format_Indexed8 && d.image.hasAlphaChannel()) {
            // The transparent entry is the picture's transparent colour; its pixels keep
            // the entry's colour so that keying them out finds them again.
            const QList<QRgb> table = d.image.colorTable();
            for (const QRgb c : table) {
                if (qAlpha(c) == 0) {
                    d.transparent = true;
                    d.transparentColor = RGBColor(qRed(c), qGreen(c), qBlue(c));
                    break;
                }
            }
            QList<QRgb> opaque = table;
            for (QRgb &c : opaque)
                c |= 0xFF000000u;
            d.image.setColorTable(opaque);
        }
        d.dpiX = d.dpiY = 96.0;
    }
    return d;
}

QByteArray WriteWithQt(const QImage &image, const char *format, double dpiX, double dpiY)
{
    QImage out = image;
    const QByteArray fmt(format);
    if ((fmt == "bmp" || fmt == "jpeg") && out.hasAlphaChannel())
        out = out.convertToFormat(QImage::Format_RGB32);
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

} // namespace PictureCodecs
