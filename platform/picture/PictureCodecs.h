// The readers and writers behind Picture, one per file format. Each reader fills a
// DecodedPicture or throws PictureError; each writer returns the file bytes or throws.
#pragma once

#include "platform/TColor.h"
#include "platform/picture/Picture.h"

#include <QtCore/QByteArray>
#include <QtCore/QPointF>
#include <QtGui/QImage>

struct DecodedPicture
{
    QImage image;
    double dpiX = 96.0;
    double dpiY = 96.0;
    bool transparent = false;
    TColor transparentColor = clNone;
    int pngColorType = -1;
    bool enhanced = true; // metafiles: EMF (true) or WMF
    QByteArray svg; // metafiles: their SVG rendering
    int pageCount = 1;
};

namespace PictureCodecs {

// Normalises a decoded image to Format_RGB32 or non-premultiplied Format_ARGB32.
QImage Normalised(const QImage &image);
// Throws when a width x height image is beyond what the program allocates.
void CheckDimensions(qint64 width, qint64 height, const char *format);
// Throws when the size a BMP, GIF, PNG or ICO header claims (format as Qt names it) is
// beyond the bytes that follow it or beyond what the program allocates.
void CheckClaimedSize(const QByteArray &bytes, const QByteArray &format);
// The most pixels a vector picture (metafile, PDF page) of fileSize bytes is rendered to
// at 96 pixels per inch: a poster's worth, or more where the file holds pixels of its own
// (a raster wrapped in a metafile). A few bytes may claim any size; drawing it costs time
// and memory by its pixels.
qint64 VectorPixelBudget(qint64 fileSize);
// Throws when image is null after an allocation of width x height.
void CheckAllocated(const QImage &image, qint64 width, qint64 height);

// Formats Qt reads and writes (BMP, JPEG, PNG, GIF, ICO).
DecodedPicture ReadWithQt(const QByteArray &bytes, const char *format);
QByteArray WriteWithQt(const QImage &image, const char *format, double dpiX, double dpiY);
// Exact resolutions from the file headers (QImage keeps only whole dots per metre).
bool ReadJpegDpi(const QByteArray &bytes, double &dpiX, double &dpiY);
bool ReadBmpDpi(const QByteArray &bytes, double &dpiX, double &dpiY);
bool ReadPngInfo(const QByteArray &bytes, int &colorType, double &dpiX, double &dpiY);
// The one transparent colour of a PNG (tRNS of a palette with a single fully transparent
// entry, or the key of a grey or RGB picture).
struct PngKey
{
    bool present = false;
    QRgb colour = 0;
};
bool ReadPngInfo(const QByteArray &bytes, int &colorType, double &dpiX, double &dpiY, PngKey &key);

// An icon of one 32-bit image, scaled down to fit 256 x 256 when larger.
QByteArray WriteIco(const QImage &image);

DecodedPicture ReadPcx(const QByteArray &bytes);
QByteArray WritePcx(const QImage &image, double dpiX, double dpiY);

DecodedPicture ReadTga(const QByteArray &bytes);
QByteArray WriteTga(const QImage &image);

DecodedPicture ReadTiff(const QByteArray &bytes);
QByteArray WriteTiff(const QImage &image, double dpiX, double dpiY);
// Adds image as a further page to the TIFF file bytes in tiff.
QByteArray AppendTiff(const QByteArray &tiff, const QImage &image, double dpiX, double dpiY);
// Writes every page into one TIFF file.
QByteArray WriteTiffPages(const QList<QImage> &pages, const QList<QPointF> &dpis);
int TiffPageCount(const QByteArray &bytes);

DecodedPicture ReadEmf(const QByteArray &bytes);
DecodedPicture ReadWmf(const QByteArray &bytes);
// A raster wrapped in a minimal metafile of each kind.
QByteArray WriteEmf(const QImage &image, double dpiX, double dpiY);
QByteArray WriteWmf(const QImage &image, double dpiX, double dpiY);

DecodedPicture ReadPdf(const QByteArray &bytes);
// Each page the size of its image at its resolution, written once.
QByteArray WritePdfPages(const QList<QImage> &pages, const QList<QPointF> &dpis);
// The first page of a PDF file rendered to exactly size.
QImage RenderPdfPage(const QByteArray &bytes, const QSize &size);
// The part (in pixels of size, clipped to it) of the first page rendered at size, made
// without the whole.
QImage RenderPdfPagePart(const QByteArray &bytes, const QSize &size, const QRect &part);
// The pages of a PDF file rendered at dpi (for adding a page to an existing file).
QList<QImage> RenderPdfPages(const QByteArray &bytes, double dpi);

} // namespace PictureCodecs
