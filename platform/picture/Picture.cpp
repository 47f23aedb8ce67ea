/*
 * Holds a decoded image and, where possible, the file bytes it came from, so that an unchanged
 * picture is saved back byte for byte. Loading picks a codec by type code and fills the fields
 * once decoding has succeeded. Changes to pixels or class, and to the resolution of a raster
 * picture, drop the bytes, and the next save encodes the image anew. Drawing prefers the SVG text
 * or the PDF bytes and falls back to the decoded image. Whoever changes the image must therefore
 * also drop these sources, or saving and drawing will show the old picture.
 */
#include "platform/picture/Picture.h"

#include "platform/BinaryStream.h"
#include "platform/picture/PictureCodecs.h"
#include "platform/SaveFile.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>
#include <cmath>
#include <mutex>

PictureError::PictureError(const QString &message) : std::runtime_error(message.toStdString()) {}

// The constructor stored the text as UTF-8 and this reads it back as UTF-8, so file names with any
// letters survive.
QString PictureError::Message() const
{
    return QString::fromStdString(what());
}

// The limit holds for the whole process, so it is set once, on the first load and before any
// decoding. The factor 4 is the bytes of a 32-bit pixel.
void EnsurePictureAllocationLimit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Qt refuses images above 256 MB by default; large photos and 600 dpi scans are
        // normal here. The limit is in megabytes of decoded image; it stays finite so that
        // a corrupt header cannot ask for everything.
        QImageReader::setAllocationLimit(int(MaxPicturePixels * 4 / (1024 * 1024)));
    });
}

// No file bytes are kept here, so the first save encodes the image.
Picture::Picture(PictureClass cls, const QImage &image, double dpiX, double dpiY)
    : m_class(cls), m_image(PictureCodecs::Normalised(image)), m_dpiX(dpiX), m_dpiY(dpiY)
{
}

// The double remainder brings any code, negative ones too, into 0 to 127: 133 and -123 both become
// 5, a PDF. Icon, GIF and unknown codes fall to Bitmap, which is why LoadFromBytes handles GIF
// before asking here.
PictureClass Picture::ClassOfTypeCode(int code)
{
    switch (((code % 128) + 128) % 128) {
    case 1: return PictureClass::Jpeg;
    case 2: return PictureClass::Metafile;
    case 4: return PictureClass::Pcx;
    case 5: return PictureClass::Pdf;
    case 6: return PictureClass::Png;
    case 7: return PictureClass::Tga;
    case 8: return PictureClass::Tiff;
    default: return PictureClass::Bitmap;
    }
}

// Takes the extension in any case, with or without its dot: "TIF" becomes ".tif" and gives 8. An
// unknown or empty one gives 0, the same code as ".bmp".
int Picture::TypeCodeOfExtension(const QString &extension)
{
    QString ext = extension.toLower();
    if (!ext.startsWith(QLatin1Char('.')))
        ext.prepend(QLatin1Char('.'));
    struct Entry { const char *ext; int code; };
    static const Entry table[] = {
        {".bmp", 0}, {".jpg", 1}, {".jpeg", 1}, {".jpe", 1}, {".emf", 2}, {".wmf", 2},
        {".ico", 3}, {".pcx", 4}, {".pcc", 4}, {".pdf", 5}, {".png", 6}, {".tga", 7},
        {".vst", 7}, {".afi", 7}, {".tif", 8}, {".tiff", 8}, {".gif", 9},
    };
    for (const Entry &e : table) {
        if (ext == QLatin1String(e.ext))
            return e.code;
    }
    return 0;
}

static bool StartsWith(const QByteArray &bytes, const char *magic, int size)
{
    // The size is tested first so that memcmp never reads past the end of short data.
    return bytes.size() >= size && memcmp(bytes.constData(), magic, size_t(size)) == 0;
}

// Decodes into a local result first; if decoding throws, the picture keeps what it held before.
void Picture::LoadFromBytes(const QByteArray &bytes, int typeCode)
{
    EnsurePictureAllocationLimit();
    if (bytes.isEmpty())
        throw PictureError(QStringLiteral("The picture file is empty."));
    const int code = ((typeCode % 128) + 128) % 128;
    // GIF pictures are held as PNG.
    const PictureClass cls = code == PictureTypeGif ? PictureClass::Png : ClassOfTypeCode(code);
    DecodedPicture d;
    // Becomes false when the file's format is not the one the picture is held in. Saving then
    // encodes the image instead of returning bytes of another format.
    bool keepBytes = true;
    try {
    switch (code) {
    case 1: d = PictureCodecs::ReadWithQt(bytes, "jpeg"); break;
    case 2:
        // Both metafile kinds share the class; the file tells which one it is.
        if (bytes.size() >= 44 && StartsWith(bytes.mid(40, 4), " EMF", 4))
            d = PictureCodecs::ReadEmf(bytes);
        else
            d = PictureCodecs::ReadWmf(bytes);
        break;
    case 4: d = PictureCodecs::ReadPcx(bytes); break;
    case 5: d = PictureCodecs::ReadPdf(bytes); break;
    case 6: d = PictureCodecs::ReadWithQt(bytes, "png"); break;
    case 7: d = PictureCodecs::ReadTga(bytes); break;
    case 8: d = PictureCodecs::ReadTiff(bytes); break;
    case PictureTypeIcon:
        d = PictureCodecs::ReadWithQt(bytes, "ico");
        keepBytes = false; // held as a bitmap
        break;
    case PictureTypeGif:
        d = PictureCodecs::ReadWithQt(bytes, "gif");
        keepBytes = false; // held as PNG
        break;
    default:
        if (StartsWith(bytes, "BM", 2)) {
            d = PictureCodecs::ReadWithQt(bytes, "bmp");
        } else {
            // The bitmap class also serves every unknown extension: read what Qt can
            // and hold it as a bitmap from then on.
            d = PictureCodecs::ReadWithQt(bytes, nullptr);
            keepBytes = false;
        }
        break;
    }
    } catch (const FormatError &) {
        // Callers need to handle only PictureError for bad data or lack of memory; a PictureError
        // from a codec passes through with its own message.
        throw PictureError(QStringLiteral("The picture file is damaged or cut short."));
    } catch (const std::bad_alloc &) {
        throw PictureError(QStringLiteral("Not enough memory to read the picture."));
    }
    if (d.image.isNull())
        throw PictureError(QStringLiteral("The picture could not be decoded."));

    m_class = cls;
    m_image = PictureCodecs::Normalised(d.image);
    m_bytes = keepBytes ? bytes : QByteArray();
    m_svg = d.svg;
    // A codec that found no resolution leaves a value that is not positive, and 96 takes its
    // place.
    m_dpiX = d.dpiX > 0 ? d.dpiX : 96.0;
    m_dpiY = d.dpiY > 0 ? d.dpiY : 96.0;
    m_transparent = d.transparent;
    m_transparentColor = d.transparent ? d.transparentColor : clNone;
    m_pngColorType = d.pngColorType;
    m_enhanced = d.enhanced;
    // Without the file only the decoded image remains, so the other pages no longer count.
    m_pageCount = keepBytes ? d.pageCount : 1;
}

static QByteArray ReadWholeFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw PictureError(QStringLiteral("Cannot open \"%1\": %2").arg(fileName, file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll returns what it could read even after an error, so only this check tells a partial
    // file from a whole one.
    if (file.error() != QFileDevice::NoError)
        throw PictureError(QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
    return bytes;
}

// Puts the file name in front of decoding errors. Reading stays outside the try block because its
// messages already name the file.
void Picture::LoadFromFile(const QString &fileName, int typeCode)
{
    const QByteArray bytes = ReadWholeFile(fileName);
    try {
        LoadFromBytes(bytes, typeCode);
    } catch (const PictureError &error) {
        throw PictureError(QStringLiteral("\"%1\": %2").arg(fileName, error.Message()));
    }
}

// The last suffix alone chooses the type: "scan.v2.TIF" is read as TIFF whatever it contains.
void Picture::LoadFromFile(const QString &fileName)
{
    LoadFromFile(fileName, TypeCodeOfExtension(QFileInfo(fileName).suffix()));
}

// Returns the kept file bytes if there are any, with all their pages. Otherwise it encodes the one
// decoded image in the format of the picture's class.
QByteArray Picture::SaveToBytes() const
{
    if (!m_bytes.isEmpty())
        return m_bytes;
    if (m_image.isNull())
        throw PictureError(QStringLiteral("There is no picture to write."));
    QByteArray out;
    switch (m_class) {
    case PictureClass::Bitmap: out = PictureCodecs::WriteWithQt(m_image, "bmp", m_dpiX, m_dpiY); break;
    case PictureClass::Jpeg: out = PictureCodecs::WriteWithQt(m_image, "jpeg", m_dpiX, m_dpiY); break;
    case PictureClass::Png: out = PictureCodecs::WriteWithQt(m_image, "png", m_dpiX, m_dpiY); break;
    case PictureClass::Metafile:
        out = m_enhanced ? PictureCodecs::WriteEmf(m_image, m_dpiX, m_dpiY)
                         : PictureCodecs::WriteWmf(m_image, m_dpiX, m_dpiY);
        break;
    case PictureClass::Pcx: out = PictureCodecs::WritePcx(m_image, m_dpiX, m_dpiY); break;
    case PictureClass::Pdf: out = PictureCodecs::WritePdfPages({m_image}, {QPointF(m_dpiX, m_dpiY)}); break;
    case PictureClass::Tga: out = PictureCodecs::WriteTga(m_image); break;
    case PictureClass::Tiff: out = PictureCodecs::WriteTiff(m_image, m_dpiX, m_dpiY); break;
    }
    // An empty result counts as a failure, so that an empty file is never written over a good one.
    if (out.isEmpty())
        throw PictureError(QStringLiteral("The picture could not be encoded."));
    return out;
}

// The class decides the format, not the file name, with two exceptions: a bitmap saved as .ico,
// and a metafile whose suffix asks for the other metafile kind.
QByteArray Picture::SaveToBytesForFile(const QString &fileName) const
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (m_class == PictureClass::Bitmap && suffix == QLatin1String("ico")) {
        if (m_image.isNull())
            throw PictureError(QStringLiteral("There is no picture to write."));
        return PictureCodecs::WriteIco(m_image);
    }
    if (m_class == PictureClass::Metafile && (suffix == QLatin1String("emf") || suffix == QLatin1String("wmf"))) {
        const bool enhanced = suffix == QLatin1String("emf");
        if (enhanced != m_enhanced) {
            // This method is const, so the kind is switched on a copy. SetEnhanced drops the
            // copy's bytes, which makes SaveToBytes encode it as the new kind.
            Picture other = *this;
            other.SetEnhanced(enhanced);
            return other.SaveToBytes();
        }
    }
    return SaveToBytes();
}

void Picture::SaveToFile(const QString &fileName) const
{
    // Encoding comes first, so a picture that cannot be encoded throws before the file is touched.
    const QByteArray bytes = SaveToBytesForFile(fileName);
    QString cause;
    if (!SaveWholeFile(fileName, bytes, &cause))
        throw PictureError(QStringLiteral("Cannot write \"%1\": %2").arg(fileName, cause));
}

// Takes over the source's content but keeps this picture's own class. A JPEG picture given a PNG
// source stays JPEG and is encoded on the next save; with equal classes the file bytes and page
// count are kept.
void Picture::Assign(const Picture &source)
{
    if (&source == this)
        return;
    const PictureClass cls = m_class;
    *this = source;
    if (cls != source.m_class)
        ConvertTo(cls);
}

// Changes only the class and drops the old format's data; the pixels stay and are encoded when
// saved. The page count falls to 1 because only the decoded image is left.
void Picture::ConvertTo(PictureClass cls)
{
    if (cls == m_class)
        return;
    m_class = cls;
    m_bytes.clear();
    m_svg.clear();
    m_pageCount = 1;
    if (cls != PictureClass::Png)
        m_pngColorType = -1;
}

void Picture::SetImage(const QImage &image)
{
    m_image = PictureCodecs::Normalised(image);
    PixelsChanged();
}

// Has to run after every change to the pixels. Otherwise SaveToBytes would return the old file and
// Draw would render the old SVG.
void Picture::PixelsChanged()
{
    m_bytes.clear();
    m_svg.clear();
    m_pageCount = 1;
    // These are the PNG colour types: 6 is RGB with alpha, 2 is RGB without.
    if (m_class == PictureClass::Png)
        m_pngColorType = m_image.hasAlphaChannel() ? 6 : 2;
}

void Picture::SetDpi(double dpiX, double dpiY)
{
    if (dpiX <= 0 || dpiY <= 0)
        return;
    // Setting the resolution it already has must not cost the original bytes, or a JPEG would be
    // compressed again on the next save.
    if (std::abs(dpiX - m_dpiX) < 1e-9 && std::abs(dpiY - m_dpiY) < 1e-9)
        return;
    m_dpiX = dpiX;
    m_dpiY = dpiY;
    // A vector picture has no resolution of its own; every other file carries it.
    if (!IsVector()) {
        m_bytes.clear();
        m_pageCount = 1;
    }
}

void Picture::SetTransparentColor(bool transparent, TColor color)
{
    m_transparent = transparent;
    // The colour counts only with the flag set; otherwise it is reset to clNone.
    m_transparentColor = transparent ? color : clNone;
}

void Picture::SetEnhanced(bool enhanced)
{
    if (m_enhanced == enhanced)
        return;
    m_enhanced = enhanced;
    // The flag selects the encoder for metafiles only, so the bytes of other classes stay valid.
    if (m_class == PictureClass::Metafile)
        m_bytes.clear();
}

// Tries the sources from best to worst: the SVG, then the PDF page, then the decoded image.
void Picture::Draw(QPainter &painter, const QRectF &target) const
{
    if (m_image.isNull() || target.isEmpty())
        return;
    if (!m_svg.isEmpty()) {
        QSvgRenderer renderer(m_svg);
        if (renderer.isValid()) {
            renderer.render(&painter, target);
            return;
        }
    }
    if (m_class == PictureClass::Pdf && !m_bytes.isEmpty()) {
        // Render the page at the size it takes on the device, not from the 96 dpi image.
        const QRect device = painter.worldTransform().mapRect(target).toAlignedRect();
        // Rendering a PDF page is costly, so it happens only if the device area is larger than the
        // image in width or height. A 200 by 300 target under a scale of 2 counts as 400 by 600.
        if (device.width() > m_image.width() || device.height() > m_image.height()) {
            try {
                painter.drawImage(target, PictureCodecs::RenderPdfPage(m_bytes, device.size()));
                return;
            } catch (const PictureError &) {
                // fall back to the image
            }
        }
    }
    // The caller's hint is put back afterwards, so drawing leaves the painter's settings as they
    // were.
    const bool smooth = painter.renderHints().testFlag(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, m_image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

// Gives the part as cut from the whole picture drawn at size, so that neighbouring parts fit
// together. The part is clipped to that size; if nothing is left, the result is a null image.
QImage Picture::RenderedPart(const QSize &size, const QRect &part) const
{
    const QRect kept = part.intersected(QRect(QPoint(0, 0), size));
    if (m_image.isNull() || kept.isEmpty())
        return QImage();
    if (kept.size() == size)
        return RenderedImage(size);
    // A PDF page is rendered at the size drawn, as a whole one is.
    if (m_class == PictureClass::Pdf && !m_bytes.isEmpty())
        return PictureCodecs::RenderPdfPagePart(m_bytes, size, kept);
    PictureCodecs::CheckDimensions(kept.width(), kept.height(), "picture");
    QImage out(kept.size(), QImage::Format_RGB32);
    PictureCodecs::CheckAllocated(out, kept.width(), kept.height());
    out.fill(Qt::white);
    QPainter painter(&out);
    // Moves the part's corner to the origin while the target stays the whole picture. With a part
    // at (150, 50), that point lands on pixel (0, 0) and the rest falls outside the image.
    painter.translate(-kept.topLeft());
    const QRectF target(0, 0, size.width(), size.height());
    if (!m_svg.isEmpty()) {
        QSvgRenderer renderer(m_svg);
        if (renderer.isValid()) {
            renderer.render(&painter, target);
            return out;
        }
    }
    // Raster pictures (and a PDF page without its file): the decoded image scaled, only
    // the part drawn.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
    painter.end();
    return PictureCodecs::Normalised(out);
}

// The picture is stretched to the exact size, ignoring its proportions. Unlike Draw, a PDF page
// that fails to render throws here instead of falling back to the decoded image.
QImage Picture::RenderedImage(const QSize &size) const
{
    if (m_image.isNull() || size.isEmpty())
        return QImage();
    if (m_class == PictureClass::Pdf && !m_bytes.isEmpty())
        return PictureCodecs::RenderPdfPage(m_bytes, size);
    if (m_svg.isEmpty()) {
        return PictureCodecs::Normalised(
            m_image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    PictureCodecs::CheckDimensions(size.width(), size.height(), "picture");
    QImage out(size, QImage::Format_RGB32);
    PictureCodecs::CheckAllocated(out, size.width(), size.height());
    out.fill(Qt::white);
    QPainter painter(&out);
    // Only pictures with an SVG get this far. Draw renders it on the white ground, or the decoded
    // image if the SVG is not valid.
    Draw(painter, QRectF(0, 0, size.width(), size.height()));
    painter.end();
    return out;
}
