// A picture as the program holds it: the picture class (its type code), the file bytes it
// was read from, the decoded image, its resolution and its transparency.
//
// The file bytes are kept and written back unchanged until the pixels change (a JPEG is
// not recompressed, a metafile or PDF stays vector); PixelsChanged() or SetImage() drop
// them, and the next save encodes the image in the picture's class.
//
// Copies are cheap (the image and the bytes are shared until one copy changes).
#pragma once

#include "platform/TColor.h"
#include "platform/picture/PictureClass.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <stdexcept>

class QPainter;

// Any failure to read or write a picture; what() is a message for the user.
class PictureError : public std::runtime_error
{
public:
    explicit PictureError(const QString &message);
    QString Message() const;
};

// File type codes that have no picture class of their own: icons are read into a
// bitmap and GIF pictures into a PNG picture.
constexpr int PictureTypeIcon = 3;
constexpr int PictureTypeGif = 9;

class Picture
{
public:
    Picture() = default;
    explicit Picture(PictureClass cls) : m_class(cls) {}
    // A picture of class cls holding image (converted to RGB32 or non-premultiplied
    // ARGB32), with no file bytes.
    Picture(PictureClass cls, const QImage &image, double dpiX = 96.0, double dpiY = 96.0);

    PictureClass Class() const { return m_class; }
    // The type code stored in documents for this picture's class.
    int TypeCode() const { return static_cast<int>(m_class); }
    // The class for a type code (taken modulo 128); codes without a class of their own
    // (0, 3, 9 and unknown ones) give the bitmap class.
    static PictureClass ClassOfTypeCode(int code);
    // The type code of a file extension with or without its dot, any case; 0 when unknown.
    static int TypeCodeOfExtension(const QString &extension);

    // Reads a picture file of the given type code (0..9, see TypeCodeOfExtension); the
    // picture takes the class of that code. Throws PictureError and leaves the picture
    // unchanged when the bytes cannot be read.
    void LoadFromBytes(const QByteArray &bytes, int typeCode);
    void LoadFromFile(const QString &fileName, int typeCode);
    // The same, the type code taken from the file name's extension.
    void LoadFromFile(const QString &fileName);

    // The file bytes of this picture in its class's format: the kept bytes when the
    // pixels did not change, else the image encoded. Throws PictureError when empty or
    // when encoding fails.
    QByteArray SaveToBytes() const;
    // The bytes for a file of that name: SaveToBytes, except that a bitmap saved as ".ico"
    // becomes an icon (at most 256 x 256 pixels) and a metafile becomes the kind its
    // extension names (".emf" or ".wmf"), so that every file is what its name says.
    QByteArray SaveToBytesForFile(const QString &fileName) const;
    // Writes SaveToBytesForFile through a temporary file: a failure leaves an old file whole.
    void SaveToFile(const QString &fileName) const;

    // Takes source's content into this picture's class: everything is copied when the
    // classes agree; otherwise the image, resolution and transparency are taken and
    // the bytes dropped (they are encoded in this class when saved).
    void Assign(const Picture &source);
    // Makes this picture one of class cls, keeping image, resolution and transparency.
    void ConvertTo(PictureClass cls);

    bool IsEmpty() const { return m_image.isNull(); }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }

    // The decoded image: Format_RGB32 when opaque, Format_ARGB32 (not premultiplied) when
    // it has an alpha channel. Metafiles and PDF pages are rendered at 96 pixels per inch
    // (their own size), on white.
    const QImage &Image() const { return m_image; }
    // Replaces the pixels (converted as above); the kept bytes are dropped.
    void SetImage(const QImage &image);
    // Call after changing pixels through other means; drops the kept bytes.
    void PixelsChanged();
    // True while the picture still holds the bytes it was read from.
    bool HasKeptBytes() const { return !m_bytes.isEmpty(); }
    const QByteArray &KeptBytes() const { return m_bytes; }

    // Resolution in dots per inch (96 when the file gives none).
    double DpiX() const { return m_dpiX; }
    double DpiY() const { return m_dpiY; }
    // Sets the resolution written with the image; does not drop the kept bytes unless
    // they say otherwise (a different resolution is a change of the file).
    void SetDpi(double dpiX, double dpiY);

    // Transparency of a single colour (GIF, palette PNG with one transparent entry,
    // set by the user of a bitmap).
    bool Transparent() const { return m_transparent; }
    TColor TransparentColor() const { return m_transparentColor; }
    void SetTransparentColor(bool transparent, TColor color = clNone);

    // True when the decoded image carries an alpha channel of its own (PNG colour types 4
    // and 6, 32-bit TGA, TIFF with extra alpha, ICO).
    bool HasAlphaChannel() const { return m_image.hasAlphaChannel(); }
    // The PNG colour type the file declared (0, 2, 3, 4, 6), or -1 for other formats.
    int PngColorType() const { return m_pngColorType; }

    // Metafiles: whether saving writes an enhanced metafile (EMF, the default) or a
    // Windows metafile (WMF). Reading sets it from the file.
    bool Enhanced() const { return m_enhanced; }
    void SetEnhanced(bool enhanced);

    // Vector pictures (metafile, PDF) are drawn from their vector form, others from the
    // image, smoothly scaled into target.
    bool IsVector() const { return m_class == PictureClass::Metafile || m_class == PictureClass::Pdf; }
    void Draw(QPainter &painter, const QRectF &target) const;
    // The picture rendered (vector) or scaled (raster) to exactly size.
    QImage RenderedImage(const QSize &size) const;
    // The part (clipped to size) of the picture rendered at size, made without the whole;
    // the whole size gives RenderedImage.
    QImage RenderedPart(const QSize &size, const QRect &part) const;

    // Multi-page formats: the kept bytes of TIFF and PDF pictures may hold more than one
    // page; only the first is decoded. PageCount is 1 for everything else.
    int PageCount() const { return m_pageCount; }

private:
    PictureClass m_class = PictureClass::Bitmap;
    QImage m_image;
    QByteArray m_bytes;
    QByteArray m_svg; // metafiles: the SVG rendering of the kept bytes
    double m_dpiX = 96.0;
    double m_dpiY = 96.0;
    bool m_transparent = false;
    TColor m_transparentColor = clNone;
    int m_pngColorType = -1;
    bool m_enhanced = true;
    int m_pageCount = 1;

};

// Raises Qt's image allocation limit once (large scans and photos are normal here).
void EnsurePictureAllocationLimit();
// The largest image, in pixels, the program decodes or allocates (1 GB as 32-bit pixels;
// a 600 dpi scan of a tabloid page is a quarter of it), and the longest side.
constexpr qint64 MaxPicturePixels = qint64(1) << 28;
constexpr qint64 MaxPictureSide = 65535;
