// TIFF through libtiff, in memory: the first page is read (any photometric kind libtiff's
// RGBA interface knows), pictures are written as 8-bit RGB or RGBA with LZW, and further
// pages are appended as new directories.
#include "platform/picture/PictureCodecs.h"

#include <QtCore/QByteArray>
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <tiffio.h>

namespace PictureCodecs {

namespace {

// A growable memory file for libtiff's client procedures.
struct MemoryFile
{
    QByteArray data;
    qint64 pos = 0;
};

tmsize_t MemRead(thandle_t h, void *buf, tmsize_t size)
{
    auto *f = static_cast<MemoryFile *>(h);
    const qint64 n = std::max<qint64>(0, std::min<qint64>(size, f->data.size() - f->pos));
    if (n > 0)
        memcpy(buf, f->data.constData() + f->pos, size_t(n));
    f->pos += n;
    return tmsize_t(n);
}

tmsize_t MemWrite(thandle_t h, void *buf, tmsize_t size)
{
    auto *f = static_cast<MemoryFile *>(h);
    const qint64 end = f->pos + size;
    if (end > f->data.size())
        f->data.resize(qsizetype(end), '\0');
    memcpy(f->data.data() + f->pos, buf, size_t(size));
    f->pos = end;
    return size;
}

toff_t MemSeek(thandle_t h, toff_t offset, int whence)
{
    auto *f = static_cast<MemoryFile *>(h);
    qint64 base = 0;
    if (whence == SEEK_CUR)
        base = f->pos;
    else if (whence == SEEK_END)
        base = f->data.size();
    const qint64 pos = base + qint64(offset);
    if (pos < 0)
        return toff_t(-1);
    f->pos = pos;
    return toff_t(pos);
}

int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return toff_t(static_cast<MemoryFile *>(h)->data.size()); }
int MemMap(thandle_t, void **, toff_t *) { return 0; }
void MemUnmap(thandle_t, void *, toff_t) {}

// libtiff reports through global handlers; keep the last error of this thread for the
// message and say nothing on the console.
thread_local QString lastError;

void ErrorHandler(const char *module, const char *fmt, va_list ap)
{
    char text[512];
    vsnprintf(text, sizeof text, fmt, ap);
    lastError = QString::fromLocal8Bit(text);
}

void WarningHandler(const char *, const char *, va_list) {}

TIFF *Open(MemoryFile &file, const char *mode)
{
    static bool installed = [] {
        TIFFSetErrorHandler(ErrorHandler);
        TIFFSetWarningHandler(WarningHandler);
        return true;
    }();
    Q_UNUSED(installed);
    lastError.clear();
    return TIFFClientOpen("picture", mode, &file, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap, MemUnmap);
}

PictureError TiffError(const QString &what)
{
    return PictureError(lastError.isEmpty() ? what : what + QStringLiteral(" (") + lastError + QLatin1Char(')'));
}

struct Closer
{
    TIFF *tif;
    ~Closer()
    {
        if (tif)
            TIFFClose(tif);
    }
};

void WriteDirectory(TIFF *tif, const QImage &source, double dpiX, double dpiY, int page, int pages)
{
    const int width = source.width(), height = source.height();
    CheckDimensions(width, height, "TIFF");
    const bool alpha = source.hasAlphaChannel();
    const QImage image = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    CheckAllocated(image, width, height);
    const uint16_t samples = alpha ? 4 : 3;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_ORIENTATION, uint16_t(ORIENTATION_TOPLEFT));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_LZW));
    TIFFSetField(tif, TIFFTAG_PREDICTOR, uint16_t(PREDICTOR_HORIZONTAL));
    if (alpha) {
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
    }
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(dpiX > 0 ? dpiX : 96.0));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(dpiY > 0 ? dpiY : 96.0));
    if (pages > 1) {
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, uint32_t(FILETYPE_PAGE));
        TIFFSetField(tif, TIFFTAG_PAGENUMBER, uint16_t(page), uint16_t(pages));
    }
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    for (int y = 0; y < height; ++y) {
        if (TIFFWriteScanline(tif, const_cast<uchar *>(image.constScanLine(y)), uint32_t(y), 0) < 0)
            throw TiffError(QStringLiteral("The TIFF picture cannot be written."));
    }
    if (!TIFFWriteDirectory(tif))
        throw TiffError(QStringLiteral("The TIFF picture cannot be written."));
}

// The most bytes of pixels one byte of a strip or tile can give in a compression: what
// the compression reaches at best, so that a real file never exceeds it.
qint64 MostBytesPerByte(uint16_t compression, uint32_t width)
{
    switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64; // 128 bytes from a run of 2
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE: return 1032;
    case COMPRESSION_LZW: return 4096; // a 12-bit code for a string of up to 4096 bytes
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4: return std::max<qint64>(1032, width); // a row in a bit
    default: return qint64(1) << 16;
    }
}

// Refuses a picture whose strips or tiles cannot hold the pixels its size claims: libtiff
// takes the size as it stands and reads missing strips as blank rows, so a few bytes could
// ask for gigabytes. The bytes counted are those of the strips that lie within the file.
void CheckStripBytes(TIFF *tif, qint64 fileSize, uint32_t width, uint32_t height)
{
    uint16_t compression = COMPRESSION_NONE, planar = PLANARCONFIG_CONTIG, samples = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    const bool tiled = TIFFIsTiled(tif);
    const uint32_t pieces = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    // The decoded bytes the picture needs: every tile whole, or every row once per plane.
    const qint64 planes = planar == PLANARCONFIG_SEPARATE ? std::max<qint64>(1, samples) : 1;
    const qint64 needed = tiled ? qint64(TIFFTileSize64(tif)) * pieces
                                : qint64(TIFFVStripSize64(tif, height)) * planes;
    if (needed <= 0)
        return; // libtiff refuses such a picture when it reads it
    qint64 held = 0;
    for (uint32_t i = 0; i < pieces && held < needed; ++i) {
        const qint64 offset = qint64(TIFFGetStrileOffset(tif, i));
        const qint64 count = qint64(TIFFGetStrileByteCount(tif, i));
        if (offset > 0 && offset < fileSize && count > 0)
            held += std::min(count, fileSize - offset);
    }
    const qint64 ratio = MostBytesPerByte(compression, width);
    if (held >= (needed + ratio - 1) / ratio)
        return;
    throw PictureError(QStringLiteral("The TIFF picture claims %1 x %2 pixels but holds only %3 bytes of them.")
                           .arg(width).arg(height).arg(held));
}

} // namespace

DecodedPicture ReadTiff(const QByteArray &bytes)
{
    MemoryFile file{bytes, 0};
    TIFF *tif = Open(file, "rm");
    if (!tif)
        throw TiffError(QStringLiteral("The TIFF picture cannot be read."));
    Closer closer{tif};
    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    CheckDimensions(width, height, "TIFF");
    CheckStripBytes(tif, bytes.size(), width, height);
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tif, message))
        throw PictureError(QStringLiteral("The TIFF picture cannot be read: %1").arg(QString::fromLocal8Bit(message)));

    uint16_t extraCount = 0;
    uint16_t *extra = nullptr;
    bool alpha = false;
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0)
        alpha = extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA;

    DecodedPicture d;
    uint16_t bits = 0, samples = 0, photometric = 0, planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    const bool unassociated = alpha && extra[0] == EXTRASAMPLE_UNASSALPHA;
    if (bits == 8 && photometric == PHOTOMETRIC_RGB && planar == PLANARCONFIG_CONTIG && !TIFFIsTiled(tif)
        && orientation == ORIENTATION_TOPLEFT && (samples == 3 || (samples == 4 && unassociated))) {
        // Plain 8-bit RGB(A) rows, the common case and what we write: read as they are,
        // so that unassociated alpha keeps its exact colours.
        QImage rows(int(width), int(height), samples == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
        CheckAllocated(rows, width, height);
        if (TIFFScanlineSize(tif) > rows.bytesPerLine())
            throw PictureError(QStringLiteral("The TIFF picture is damaged."));
        for (uint32_t y = 0; y < height; ++y) {
            if (TIFFReadScanline(tif, rows.scanLine(int(y)), y, 0) < 0)
                throw TiffError(QStringLiteral("The TIFF picture is damaged or cut short."));
        }
        d.image = rows.convertToFormat(samples == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    } else {
        // Everything else through libtiff's RGBA interface: premultiplied R, G, B, A bytes.
        QImage raster(int(width), int(height), QImage::Format_RGBA8888_Premultiplied);
        CheckAllocated(raster, width, height);
        if (raster.bytesPerLine() != qsizetype(width) * 4)
            throw PictureError(QStringLiteral("The TIFF picture cannot be read."));
        if (!TIFFReadRGBAImageOriented(tif, width, height, reinterpret_cast<uint32_t *>(raster.bits()),
                                       ORIENTATION_TOPLEFT, 0)) {
            throw TiffError(QStringLiteral("The TIFF picture is damaged or cut short."));
        }
        d.image = raster.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
    CheckAllocated(d.image, width, height);

    float xres = 0, yres = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres) && TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres)
        && xres > 0 && yres > 0 && std::isfinite(xres) && std::isfinite(yres) && unit != RESUNIT_NONE) {
        const double factor = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
        d.dpiX = double(xres) * factor;
        d.dpiY = double(yres) * factor;
    }
    d.pageCount = std::max(1, int(TIFFNumberOfDirectories(tif)));
    return d;
}

QByteArray WriteTiff(const QImage &image, double dpiX, double dpiY)
{
    return WriteTiffPages({image}, {QPointF(dpiX, dpiY)});
}

QByteArray WriteTiffPages(const QList<QImage> &pages, const QList<QPointF> &dpis)
{
    MemoryFile file;
    TIFF *tif = Open(file, "w");
    if (!tif)
        throw TiffError(QStringLiteral("The TIFF picture cannot be written."));
    {
        Closer closer{tif};
        for (int i = 0; i < pages.size(); ++i) {
            const QPointF dpi = i < dpis.size() ? dpis[i] : QPointF(96, 96);
            WriteDirectory(tif, pages[i], dpi.x(), dpi.y(), i, int(pages.size()));
        }
    }
    return file.data;
}

QByteArray AppendTiff(const QByteArray &tiff, const QImage &image, double dpiX, double dpiY)
{
    if (TiffPageCount(tiff) < 1)
        throw PictureError(QStringLiteral("The file to add a page to is not a TIFF picture."));
    MemoryFile file{tiff, 0};
    TIFF *tif = Open(file, "a");
    if (!tif)
        throw TiffError(QStringLiteral("The TIFF file cannot be opened to add a page."));
    {
        Closer closer{tif};
        WriteDirectory(tif, image, dpiX, dpiY, 0, 1);
    }
    return file.data;
}

int TiffPageCount(const QByteArray &bytes)
{
    MemoryFile file{bytes, 0};
    TIFF *tif = Open(file, "rm");
    if (!tif)
        return 0;
    Closer closer{tif};
    return int(TIFFNumberOfDirectories(tif));
}

} // namespace PictureCodecs
