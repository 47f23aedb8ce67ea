// Metafiles. EMF is turned into SVG by libemf2svg and WMF (placeable or plain) by libwmf;
// QtSvg renders both. Written metafiles are a raster picture wrapped in the smallest
// metafile of each kind: header, one stretched device-independent bitmap, end record.
#include "platform/picture/PictureCodecs.h"

#include "platform/BinaryStream.h"

#include <QtCore/QByteArray>
#include <QtCore/QRectF>
#include <QtCore/QtEndian>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <mutex>

// libwmf's headers define U8, U16 ... as macros, which break Qt's headers: they come last.
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/ipa.h>
#include <libwmf/svg.h>

namespace PictureCodecs {

namespace {

constexpr uint32_t EmrHeader = 1;
constexpr uint32_t EmrEof = 14;
constexpr uint32_t EmrStretchDiBits = 81;
constexpr uint32_t EmfSignature = 0x464D4520; // " EMF"
constexpr uint32_t SrcCopy = 0x00CC0020;
constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
// The largest side of a WMF picture: its sizes are signed 16-bit numbers.
constexpr int WmfMaxSide = 32767;
// The largest bitmap side the EMF converter reads.
constexpr int EmfTileSide = 4096;

QImage RenderSvg(const QByteArray &svg, int width, int height, const char *format)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        throw PictureError(QStringLiteral("The %1 picture cannot be drawn.").arg(QLatin1String(format)));
    CheckDimensions(width, height, format);
    QImage image(width, height, QImage::Format_RGB32);
    CheckAllocated(image, width, height);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, width, height));
    painter.end();
    return image;
}

void CheckVectorSize(qint64 width, qint64 height, qint64 fileSize, const char *format)
{
    if (width * height > VectorPixelBudget(fileSize)) {
        throw PictureError(QStringLiteral("The %1 picture claims %2 x %3 pixels but holds only %4 bytes.")
                               .arg(QLatin1String(format)).arg(width).arg(height).arg(fileSize));
    }
}

// Checks a device-independent bitmap inside a metafile record: a header that fits, a
// size the program would allocate, and (uncompressed) enough pixel bytes for it. The
// converters trust these headers, so a damaged one is refused here.
void CheckDib(const QByteArray &bytes, qsizetype header, qsizetype headerSize, qsizetype bitsSize)
{
    auto damaged = [] { return PictureError(QStringLiteral("A bitmap in the metafile is damaged.")); };
    if (header < 0 || headerSize < 12 || header + headerSize > bytes.size() || bitsSize < 0)
        throw damaged();
    StreamReader r(bytes);
    r.Seek(header);
    const uint32_t size = r.ReadU32();
    qint64 width = 0, height = 0;
    int bitCount = 0;
    uint32_t compression = 0;
    if (size == 12) {
        width = r.ReadU16();
        height = r.ReadU16();
        r.ReadU16();
        bitCount = r.ReadU16();
    } else if (size >= 40 && qsizetype(size) <= headerSize) {
        width = r.ReadI32();
        height = std::abs(qint64(r.ReadI32()));
        r.ReadU16();
        bitCount = r.ReadU16();
        compression = r.ReadU32();
        r.Skip(12); // image size and resolution
        // The converters allocate a colour table of as many entries as these counts say:
        // each must fit in what the record holds after the header.
        const qint64 used = r.ReadU32();
        const qint64 important = r.ReadU32();
        const qint64 room = qint64(headerSize - size) + bitsSize;
        if (used * 4 > room || important * 4 > room)
            throw damaged();
    } else {
        throw damaged();
    }
    if (width <= 0 || height <= 0 || width * height > MaxPicturePixels || bitCount > 64)
        throw damaged();
    if (compression == 0 || compression == 3 || compression == 6) {
        const qint64 stride = ((width * bitCount + 31) / 32) * 4;
        if (stride * height > bitsSize)
            throw damaged();
    } else if (compression == 1 || compression == 2) {
        // Run-length data: two bytes give at most 255 pixels; jumps over blank rows are
        // counted generously. The converters allocate the whole bitmap it names.
        if (width * height > (bitsSize + 1) * 8192)
            throw damaged();
    } else {
        throw damaged(); // JPEG or PNG inside a bitmap record: the converters read neither
    }
}

// The bitmap fields (offBmi, cbBmi, offBits, cbBits) of the EMF records that carry one,
// at their offsets from the record start.
int EmfBitmapFields(uint32_t type)
{
    switch (type) {
    case 80: case 81: return 48; // SETDIBITSTODEVICE, STRETCHDIBITS
    case 76: case 77: case 78: case 114: case 116: return 84; // BITBLT, STRETCHBLT, MASKBLT, ALPHABLEND, TRANSPARENTBLT
    case 79: return 96; // PLGBLT
    case 93: case 94: return 16; // CREATEMONOBRUSH, CREATEDIBPATTERNBRUSHPT
    default: return 0;
    }
}

// Records whose counts say how much follows them: what they count must lie within the
// record (the converter reads as far as the counts say).
void CheckEmfCounts(const QByteArray &bytes, qsizetype start, uint32_t type, uint32_t size)
{
    auto damaged = [] { return PictureError(QStringLiteral("A record in the EMF picture is damaged.")); };
    auto need = [&](qint64 length) {
        if (length > qint64(size))
            throw damaged();
    };
    auto u32 = [&](qsizetype at) -> qint64 {
        need(at + 4);
        return qFromLittleEndian<quint32>(bytes.constData() + start + at);
    };
    switch (type) {
    case 2: case 3: case 4: case 5: case 6: // POLYBEZIER, POLYGON, POLYLINE, POLYBEZIERTO, POLYLINETO
        need(28 + 8 * u32(24));
        break;
    case 85: case 86: case 87: case 88: case 89: // the same with 16-bit points
        need(28 + 4 * u32(24));
        break;
    case 7: case 8: // POLYPOLYLINE, POLYPOLYGON
        need(32 + 4 * u32(24) + 8 * u32(28));
        break;
    case 90: case 91: // the same with 16-bit points
        need(32 + 4 * u32(24) + 4 * u32(28));
        break;
    case 56: // POLYDRAW: points and a type byte each
        need(28 + 9 * u32(24));
        break;
    case 92: // POLYDRAW16
        need(28 + 5 * u32(24));
        break;
    case 83: case 84: { // EXTTEXTOUTA, EXTTEXTOUTW: the text and its spacing
        const qint64 chars = u32(44), text = u32(48), spacing = u32(72);
        if (chars > 0) {
            need(text + chars * (type == 84 ? 2 : 1));
            if (spacing > 0)
                need(spacing + 4 * chars);
        }
        break;
    }
    case 82: // EXTCREATEFONTINDIRECTW: a whole LOGFONTW after the handle
        need(12 + 92);
        break;
    default:
        break;
    }
}

// Walks the EMF records so that nothing handed to the converter reads past the data.
void ValidateEmf(const QByteArray &bytes, QRect &frame)
{
    StreamReader r(bytes);
    if (r.ReadU32() != EmrHeader)
        throw PictureError(QStringLiteral("The EMF picture has no header."));
    const uint32_t headerSize = r.ReadU32();
    const int32_t bl = r.ReadI32(), bt = r.ReadI32(), br = r.ReadI32(), bb = r.ReadI32();
    Q_UNUSED(bl); Q_UNUSED(bt); Q_UNUSED(br); Q_UNUSED(bb);
    const int32_t fl = r.ReadI32(), ft = r.ReadI32(), fr = r.ReadI32(), fb = r.ReadI32();
    if (r.ReadU32() != EmfSignature || headerSize < 88 || headerSize > uint32_t(bytes.size()))
        throw PictureError(QStringLiteral("The EMF picture's header is damaged."));
    frame = QRect(QPoint(fl, ft), QPoint(fr, fb));
    // The header's own parts (description text, pixel format) lie within the header.
    r.Seek(60);
    const uint32_t descriptionChars = r.ReadU32(), descriptionAt = r.ReadU32();
    if (descriptionChars > 0
        && (descriptionAt < 88 || qint64(descriptionAt) + 2 * qint64(descriptionChars) > headerSize))
        throw PictureError(QStringLiteral("The EMF picture's header is damaged."));
    if (headerSize >= 100) {
        r.Seek(88);
        const uint32_t formatSize = r.ReadU32(), formatAt = r.ReadU32();
        if (formatSize > 0 && (formatAt < 88 || qint64(formatAt) + formatSize > headerSize))
            throw PictureError(QStringLiteral("The EMF picture's header is damaged."));
    }
    r.Seek(0);
    bool sawEof = false;
    while (!r.AtEnd() && !sawEof) {
        const qsizetype start = r.Pos();
        const uint32_t type = r.ReadU32();
        const uint32_t size = r.ReadU32();
        if (size < 8 || size % 4 != 0 || size > uint32_t(r.Size() - start))
            throw PictureError(QStringLiteral("The EMF picture is damaged or cut short."));
        sawEof = type == EmrEof;
        CheckEmfCounts(bytes, start, type, size);
        if (const int at = EmfBitmapFields(type); at > 0) {
            if (size < uint32_t(at) + 16)
                throw PictureError(QStringLiteral("A bitmap record in the EMF picture is cut short."));
            r.Seek(start + at);
            const uint32_t offBmi = r.ReadU32(), cbBmi = r.ReadU32(), offBits = r.ReadU32(), cbBits = r.ReadU32();
            if (cbBmi > 0) {
                if (qint64(offBmi) + cbBmi > size || qint64(offBits) + cbBits > size)
                    throw PictureError(QStringLiteral("A bitmap in the EMF picture is damaged."));
                CheckDib(bytes, start + offBmi, cbBmi, cbBits);
            }
        }
        r.Seek(start + size);
    }
    if (!sawEof)
        throw PictureError(QStringLiteral("The EMF picture is cut short."));
}

// What libwmf allocates for the bitmap of a WMF record, in bytes. It takes the bitmap's
// size from the record where the record gives one (SETDIBTODEV), else from the bitmap's
// header cut to 16 bits, and doubles the bits per pixel of 4-bit run-length data.
qint64 WmfBitmapBytes(const QByteArray &bytes, qsizetype header, uint16_t recordWidth, uint16_t recordHeight,
                      uint32_t &compression)
{
    StreamReader r(bytes);
    r.Seek(header);
    const uint32_t size = r.ReadU32();
    qint64 width = 0, height = 0;
    uint32_t bitCount = 0;
    compression = 0;
    if (size == 12) {
        width = r.ReadU16();
        height = r.ReadU16();
        r.ReadU16();
        bitCount = r.ReadU16();
    } else {
        width = uint16_t(r.ReadI32());
        height = uint16_t(std::abs(qint64(r.ReadI32())));
        r.ReadU16();
        bitCount = r.ReadU16();
        compression = r.ReadU32();
    }
    if (recordWidth != 0)
        width = recordWidth;
    if (recordHeight != 0)
        height = recordHeight;
    if (compression == 2)
        bitCount *= 2;
    return 4 * ((width * bitCount + 31) / 32) * height;
}

// The same for WMF: placeable header (when present), meta header, records up to the end
// record.
// size: the picture's size at 96 pixels per inch when the file gives it (the placeable
// header's box, or else the first window extent, in pixels as a plain metafile is played).
// frame: the same area in libwmf's device units (points from the placeable box's corner,
// or the logical units of a plain metafile), empty when the file gives none.
// maxWords: the largest record, in words (the header's own figure is not trusted: the
// converter allocates what it says).
void ValidateWmf(const QByteArray &bytes, bool &placeable, QSize &size, QRectF &frame, uint32_t &maxWords)
{
    maxWords = 3;
    StreamReader r(bytes);
    placeable = r.ReadU32() == PlaceableKey;
    if (placeable) {
        r.ReadU16();
        const int16_t left = r.ReadI16(), top = r.ReadI16(), right = r.ReadI16(), bottom = r.ReadI16();
        const uint16_t inch = r.ReadU16();
        if (inch > 0) {
            const int w = std::abs(int(right) - left), h = std::abs(int(bottom) - top);
            size = QSize(int(std::lround(w * 96.0 / inch)), int(std::lround(h * 96.0 / inch)));
            frame = QRectF(0, 0, w * 72.0 / inch, h * 72.0 / inch);
        }
        r.Seek(22);
    } else {
        r.Seek(0);
    }
    const uint16_t type = r.ReadU16();
    const uint16_t headerWords = r.ReadU16();
    if ((type != 1 && type != 2) || headerWords != 9)
        throw PictureError(QStringLiteral("The file is not a Windows metafile."));
    r.Skip(14);
    bool sawEof = false;
    QPointF origin;
    while (!r.AtEnd() && !sawEof) {
        const qsizetype start = r.Pos();
        const uint32_t words = r.ReadU32();
        const uint16_t function = r.ReadU16();
        if (words < 3 || qint64(words) * 2 > r.Size() - start)
            throw PictureError(QStringLiteral("The WMF picture is damaged or cut short."));
        sawEof = function == 0;
        maxWords = std::max(maxWords, words);
        // Records with a bitmap after their fixed words: the bitmap's offset in bytes.
        int dib = 0;
        switch (function) {
        case 0x0F43: dib = 28; break; // STRETCHDIB
        case 0x0B41: dib = 26; break; // DIBSTRETCHBLT
        case 0x0940: dib = 22; break; // DIBBITBLT
        case 0x0D33: dib = 24; break; // SETDIBTODEV
        case 0x0142: dib = 10; break; // DIBCREATEPATTERNBRUSH
        default: break;
        }
        const qsizetype recordBytes = qsizetype(words) * 2;
        if (dib > 0 && recordBytes > dib + 4) {
            r.Seek(start + dib);
            const uint32_t headerSize = r.ReadU32();
            const qsizetype rest = recordBytes - dib;
            // The colour table is counted with the pixel bytes: an upper bound is enough.
            const qsizetype bitsSize = rest - std::min<qsizetype>(headerSize, rest);
            CheckDib(bytes, start + dib, std::min<qsizetype>(headerSize, rest), bitsSize);
            // libwmf allocates by its own reading of the sizes (a SETDIBTODEV record may
            // name any size for its bitmap): that allocation must be backed by the
            // record's bytes too, plain bits one for one, run-length data as above.
            r.Seek(start + 8);
            const uint16_t recordHeight = function == 0x0D33 ? r.ReadU16() : 0;
            const uint16_t recordWidth = function == 0x0D33 ? r.ReadU16() : 0;
            uint32_t compression = 0;
            const qint64 allocated = WmfBitmapBytes(bytes, start + dib, recordWidth, recordHeight, compression);
            const bool runLength = compression == 1 || compression == 2;
            const qint64 backed = runLength ? (qint64(bitsSize) + 1) * 8192 : qint64(bitsSize);
            if (allocated > backed || allocated > MaxPicturePixels * 4)
                throw PictureError(QStringLiteral("A bitmap in the WMF picture is damaged."));
        }
        r.Seek(start + 6);
        if (function == 0x020B && words >= 5 && !placeable && size.isEmpty()) {
            const int16_t y = r.ReadI16(), x = r.ReadI16();
            origin = QPointF(x, y);
        } else if (function == 0x020C && words >= 5 && !placeable && size.isEmpty()) {
            const int16_t cy = r.ReadI16(), cx = r.ReadI16();
            size = QSize(std::abs(int(cx)), std::abs(int(cy)));
            frame = QRectF(origin, QSizeF(cx, cy)).normalized();
        }
        r.Seek(start + qsizetype(words) * 2);
    }
    if (!sawEof)
        throw PictureError(QStringLiteral("The WMF picture is cut short."));
}

// libwmf keeps global state (fonts, allocations); one conversion at a time.
std::mutex wmfMutex;

// Writes a bitmap record's image into libwmf's SVG. libwmf's own writer gives the image
// its destination size and then scales it again by the same factor, so a bitmap that is
// not drawn one output pixel per bitmap pixel (any picture not at 96 dpi) came out
// misplaced and cut off. Here the image is placed once, in output units.
void DrawWmfBitmap(wmfAPI *api, wmfBMP_Draw_t *draw)
{
    wmf_svg_t *device = WMF_SVG_GetData(api);
    const double boxW = double(device->bbox.BR.x) - device->bbox.TL.x;
    const double boxH = double(device->bbox.BR.y) - device->bbox.TL.y;
    if (!draw->bmp.data || !device->out || boxW == 0 || boxH == 0 || draw->crop.w == 0 || draw->crop.h == 0)
        return;
    const double sx = device->width / boxW, sy = device->height / boxH;
    const QRectF rect = QRectF(QPointF((draw->pt.x - device->bbox.TL.x) * sx, (draw->pt.y - device->bbox.TL.y) * sy),
                               QSizeF(draw->crop.w * draw->pixel_width * sx, draw->crop.h * draw->pixel_height * sy))
                            .normalized();
    // Numbers are formatted here, with a decimal point whatever the C locale says.
    QByteArray head = QStringLiteral("<image x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" preserveAspectRatio=\"none\"\n"
                                     "\txlink:href=\"data:image/png;base64,\n")
                          .arg(rect.x(), 0, 'f', 6).arg(rect.y(), 0, 'f', 6)
                          .arg(rect.width(), 0, 'f', 6).arg(rect.height(), 0, 'f', 6)
                          .toLatin1();
    device->out->sputs(head.data(), device->out->context);
    wmf_ipa_bmp_b64(api, draw, device->out);
    char tail[] = "\"/>\n";
    device->out->sputs(tail, device->out->context);
}

// An EMF of a single 24-bit bitmap larger than the converter reads, as this program
// wrote them before it wrote tiles, wrapped again in tiles; empty for any other file.
// The records were checked by ValidateEmf.
QByteArray RetiledRaster(const QByteArray &bytes)
{
    StreamReader r(bytes);
    r.Seek(4);
    const qsizetype start = r.ReadU32();
    if (start + 80 + 40 + 20 > bytes.size())
        return {};
    r.Seek(start);
    const uint32_t type = r.ReadU32(), size = r.ReadU32();
    if (type != EmrStretchDiBits || start + qsizetype(size) + 20 != bytes.size())
        return {};
    r.Seek(start + 48);
    const uint32_t offBmi = r.ReadU32(), cbBmi = r.ReadU32(), offBits = r.ReadU32(), cbBits = r.ReadU32();
    if (cbBmi < 40)
        return {};
    r.Seek(start + offBmi + 4);
    const int32_t w = r.ReadI32(), h = r.ReadI32();
    r.ReadU16();
    const uint16_t bitCount = r.ReadU16();
    const uint32_t compression = r.ReadU32();
    r.ReadU32();
    const int32_t ppmX = r.ReadI32(), ppmY = r.ReadI32();
    const qint64 height = std::abs(qint64(h));
    if (bitCount != 24 || compression != 0 || w <= 0 || height <= 0 || (w <= EmfTileSide && height <= EmfTileSide))
        return {};
    const qint64 stride = (qint64(w) * 3 + 3) & ~qint64(3);
    if (stride * height > cbBits)
        return {};
    QImage image(w, int(height), QImage::Format_RGB32);
    CheckAllocated(image, w, height);
    const auto *bits = reinterpret_cast<const uchar *>(bytes.constData()) + start + offBits;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *src = bits + stride * (h > 0 ? height - 1 - y : y);
        auto *dst = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
    }
    return WriteEmf(image, ppmX > 0 ? ppmX * 0.0254 : 96.0, ppmY > 0 ? ppmY * 0.0254 : 96.0);
}

} // namespace

DecodedPicture ReadEmf(const QByteArray &bytes)
{
    QRect frame;
    ValidateEmf(bytes, frame);
    // The picture's size: its frame (hundredths of a millimetre) at 96 pixels per inch.
    const qint64 width = std::llround(double(qint64(frame.right()) - frame.left()) * 96.0 / 2540.0);
    const qint64 height = std::llround(double(qint64(frame.bottom()) - frame.top()) * 96.0 / 2540.0);
    CheckDimensions(width, height, "EMF");
    CheckVectorSize(width, height, bytes.size(), "EMF");

    generatorOptions options{};
    char nameSpace[] = "";
    options.nameSpace = nameSpace;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    options.imgWidth = double(width);
    options.imgHeight = double(height);
    // The converter takes a non-const buffer; a large bitmap goes to it in tiles.
    QByteArray copy = RetiledRaster(bytes);
    if (copy.isEmpty())
        copy = bytes;
    // A header with no description text may still give its offset: the converter then
    // reads text up to a terminator that may lie past the data.
    if (qFromLittleEndian<quint32>(copy.constData() + 60) == 0)
        qToLittleEndian<quint32>(0, copy.data() + 64);
    char *out = nullptr;
    size_t outLength = 0;
    const int ok = emf2svg(copy.data(), size_t(copy.size()), &out, &outLength, &options);
    QByteArray svg;
    if (out) {
        svg = QByteArray(out, qsizetype(outLength));
        free(out);
    }
    if (!ok || svg.isEmpty())
        throw PictureError(QStringLiteral("The EMF picture cannot be converted."));

    // The converter fits what the records draw (the header's bounds) into the frame's size
    // keeping its proportions. Where a frame of other proportions claims more, the picture
    // is what the records draw: stretched into the frame, the drawing would be distorted,
    // and strokes drawn at a stretch cost time by far beyond their pixels.
    const QSizeF drawn = QSvgRenderer(svg).viewBoxF().size();
    qint64 pictureWidth = width, pictureHeight = height;
    if (drawn.width() >= 1 && drawn.height() >= 1 && std::isfinite(drawn.width()) && std::isfinite(drawn.height())
        && (std::abs(drawn.width() - double(width)) > 1 || std::abs(drawn.height() - double(height)) > 1)) {
        pictureWidth = std::clamp<qint64>(std::llround(drawn.width()), 1, width);
        pictureHeight = std::clamp<qint64>(std::llround(drawn.height()), 1, height);
    }

    DecodedPicture d;
    d.svg = svg;
    d.image = RenderSvg(svg, int(pictureWidth), int(pictureHeight), "EMF");
    d.enhanced = true;
    return d;
}

DecodedPicture ReadWmf(const QByteArray &bytes)
{
    bool placeable = false;
    QSize size;
    QRectF frame;
    uint32_t maxWords = 0;
    ValidateWmf(bytes, placeable, size, frame, maxWords);
    if (!size.isEmpty()) { // known before the converter runs
        CheckDimensions(size.width(), size.height(), "WMF");
        CheckVectorSize(size.width(), size.height(), bytes.size(), "WMF");
    }

    std::lock_guard<std::mutex> lock(wmfMutex);
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    wmfAPI *api = nullptr;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None || !api) {
        if (api)
            wmf_api_destroy(api);
        throw PictureError(QStringLiteral("The WMF reader cannot start."));
    }
    static_cast<wmfFunctionReference *>(api->function_reference)->bmp_draw = DrawWmfBitmap;
    struct Destroy {
        wmfAPI *api;
        ~Destroy() { wmf_api_destroy(api); }
    } destroy{api};

    // The converter reserves the header's largest record size and reads the objects it
    // counts: both are set from the records themselves.
    QByteArray copy(bytes);
    const qsizetype header = placeable ? 22 : 0;
    qToLittleEndian<quint32>(maxWords, copy.data() + header + 12);
    wmfD_Rect bbox{};
    unsigned int width = 0, height = 0;
    if (wmf_mem_open(api, reinterpret_cast<unsigned char *>(copy.data()), long(copy.size())) != wmf_E_None
        || wmf_scan(api, 0, &bbox) != wmf_E_None
        || wmf_display_size(api, &width, &height, 96.0, 96.0) != wmf_E_None) {
        throw PictureError(QStringLiteral("The WMF picture is damaged."));
    }
    if (!size.isEmpty()) {
        width = unsigned(size.width());
        height = unsigned(size.height());
    }
    // libwmf fits the drawn content's box to the output; the whole picture area is wanted,
    // so that a drawing in the middle of a metafile stays in the middle.
    if (!frame.isEmpty()) {
        bbox.TL.x = float(frame.left());
        bbox.TL.y = float(frame.top());
        bbox.BR.x = float(frame.right());
        bbox.BR.y = float(frame.bottom());
    }
    CheckDimensions(width, height, "WMF");
    CheckVectorSize(width, height, bytes.size(), "WMF");
    // A WMF gives its size in 16-bit numbers, so the writer takes no side beyond
    // WmfMaxSide: a larger picture is drawn smaller, keeping its shape, so that whatever
    // is read can be saved again.
    if (width > unsigned(WmfMaxSide) || height > unsigned(WmfMaxSide)) {
        const double scale = double(WmfMaxSide) / double(std::max(width, height));
        width = unsigned(std::clamp<long>(std::lround(width * scale), 1, WmfMaxSide));
        height = unsigned(std::clamp<long>(std::lround(height * scale), 1, WmfMaxSide));
    }

    wmf_svg_t *device = WMF_SVG_GetData(api);
    device->out = wmf_stream_create(api, nullptr);
    static char description[] = "picture";
    device->Description = description;
    device->bbox = bbox;
    device->width = width;
    device->height = height;
    device->flags |= WMF_SVG_INLINE_IMAGES;
    const wmf_error_t played = wmf_play(api, 0, &bbox);
    char *buffer = nullptr;
    unsigned long length = 0;
    // The buffer belongs to libwmf and goes with the API; copy it, never free it.
    wmf_stream_destroy(api, device->out, &buffer, &length);
    QByteArray svg = buffer ? QByteArray(buffer, qsizetype(length)) : QByteArray();
    wmf_mem_close(api);
    if (played != wmf_E_None || svg.isEmpty())
        throw PictureError(QStringLiteral("The WMF picture cannot be converted."));

    DecodedPicture d;
    d.svg = svg;
    d.image = RenderSvg(svg, int(width), int(height), "WMF");
    d.enhanced = false;
    return d;
}

namespace {

// A BITMAPINFOHEADER and bottom-up 24-bit rows padded to 4 bytes.
QByteArray Dib24(const QImage &source, double dpiX, double dpiY, QByteArray &bits)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    CheckAllocated(image, source.width(), source.height());
    const int w = image.width(), h = image.height();
    const qsizetype stride = (qsizetype(w) * 3 + 3) & ~qsizetype(3);
    bits = QByteArray(stride * h, '\0');
    for (int y = 0; y < h; ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        auto *dst = reinterpret_cast<unsigned char *>(bits.data()) + stride * (h - 1 - y);
        for (int x = 0; x < w; ++x) {
            dst[3 * x] = uchar(qBlue(src[x]));
            dst[3 * x + 1] = uchar(qGreen(src[x]));
            dst[3 * x + 2] = uchar(qRed(src[x]));
        }
    }
    StreamWriter info;
    info.WriteU32(40);
    info.WriteI32(w);
    info.WriteI32(h);
    info.WriteU16(1);
    info.WriteU16(24);
    info.WriteU32(0); // BI_RGB
    info.WriteU32(uint32_t(bits.size()));
    info.WriteI32(int32_t(std::lround(dpiX / 0.0254)));
    info.WriteI32(int32_t(std::lround(dpiY / 0.0254)));
    info.WriteU32(0);
    info.WriteU32(0);
    return info.TakeData();
}

} // namespace

QByteArray WriteEmf(const QImage &image, double dpiX, double dpiY)
{
    const int w = image.width(), h = image.height();
    CheckDimensions(w, h, "EMF");
    if (dpiX <= 0 || dpiY <= 0)
        dpiX = dpiY = 96.0;
    // The frame gives the picture's physical size at its resolution.
    const int32_t frameRight = int32_t(std::lround(w * 2540.0 / dpiX));
    const int32_t frameBottom = int32_t(std::lround(h * 2540.0 / dpiY));
    // A reference device of A4 at the picture's resolution.
    const int32_t deviceW = int32_t(std::lround(210.0 / 25.4 * dpiX));
    const int32_t deviceH = int32_t(std::lround(297.0 / 25.4 * dpiY));

    // One bitmap record per tile of at most EmfTileSide pixels a side: the EMF converter
    // reads no larger bitmap, and whatever is written here must read back.
    constexpr uint32_t headerSize = 108;
    constexpr uint32_t stretchFixed = 80;
    StreamWriter records;
    uint32_t recordCount = 2;
    for (int ty = 0; ty < h; ty += EmfTileSide) {
        for (int tx = 0; tx < w; tx += EmfTileSide) {
            const int tw = std::min(EmfTileSide, w - tx), th = std::min(EmfTileSide, h - ty);
            const QImage tile = tx == 0 && ty == 0 && tw == w && th == h ? image : image.copy(tx, ty, tw, th);
            CheckAllocated(tile, tw, th);
            QByteArray bits;
            const QByteArray info = Dib24(tile, dpiX, dpiY, bits);
            const qint64 stretchSize = stretchFixed + info.size() + bits.size();
            if (headerSize + records.Data().size() + stretchSize + 20 > 0x7FFFFFFF)
                throw PictureError(QStringLiteral("The picture is too large for an EMF file."));
            records.WriteU32(EmrStretchDiBits);
            records.WriteU32(uint32_t(stretchSize));
            records.WriteI32(tx); records.WriteI32(ty); records.WriteI32(tx + tw - 1); records.WriteI32(ty + th - 1);
            records.WriteI32(tx); records.WriteI32(ty); // destination
            records.WriteI32(0); records.WriteI32(0); records.WriteI32(tw); records.WriteI32(th); // source
            records.WriteU32(stretchFixed);
            records.WriteU32(uint32_t(info.size()));
            records.WriteU32(uint32_t(stretchFixed + info.size()));
            records.WriteU32(uint32_t(bits.size()));
            records.WriteU32(0); // DIB_RGB_COLORS
            records.WriteU32(SrcCopy);
            records.WriteI32(tw); records.WriteI32(th);
            records.WriteBytes(info);
            records.WriteBytes(bits);
            ++recordCount;
        }
    }
    const qint64 total = headerSize + records.Data().size() + 20;

    StreamWriter out;
    out.WriteU32(EmrHeader);
    out.WriteU32(headerSize);
    out.WriteI32(0); out.WriteI32(0); out.WriteI32(w - 1); out.WriteI32(h - 1); // bounds
    out.WriteI32(0); out.WriteI32(0); out.WriteI32(frameRight); out.WriteI32(frameBottom);
    out.WriteU32(EmfSignature);
    out.WriteU32(0x10000); // version
    out.WriteU32(uint32_t(total));
    out.WriteU32(recordCount);
    out.WriteU16(1); // handles (the reserved one)
    out.WriteU16(0);
    out.WriteU32(0); out.WriteU32(0); // no description
    out.WriteU32(0); // palette entries
    out.WriteI32(deviceW); out.WriteI32(deviceH);
    out.WriteI32(210); out.WriteI32(297);
    out.WriteU32(0); out.WriteU32(0); out.WriteU32(0); // no pixel format, no OpenGL
    out.WriteI32(210000); out.WriteI32(297000);
    out.WriteBytes(records.Data());

    out.WriteU32(EmrEof);
    out.WriteU32(20);
    out.WriteU32(0);
    out.WriteU32(16);
    out.WriteU32(20);
    return out.TakeData();
}

QByteArray WriteWmf(const QImage &image, double dpiX, double dpiY)
{
    const int w = image.width(), h = image.height();
    CheckDimensions(w, h, "WMF");
    if (w > WmfMaxSide || h > WmfMaxSide)
        throw PictureError(QStringLiteral("The picture is too large for a WMF file."));
    if (dpiX <= 0)
        dpiX = 96.0;
    QByteArray bits;
    const QByteArray info = Dib24(image, dpiX, dpiY > 0 ? dpiY : dpiX, bits);
    const qint64 dibWords = (info.size() + bits.size() + 1) / 2;
    const qint64 stretchWords = 14 + dibWords;
    const qint64 totalWords = 9 + 5 + 5 + stretchWords + 3;
    if (totalWords > 0x7FFFFFFF)
        throw PictureError(QStringLiteral("The picture is too large for a WMF file."));

    StreamWriter out;
    // Placeable header: the picture's logical units are its pixels, so many per inch.
    const uint16_t inch = uint16_t(std::clamp<long>(std::lround(dpiX), 1, 65535));
    out.WriteU32(PlaceableKey);
    out.WriteU16(0);
    out.WriteI16(0); out.WriteI16(0); out.WriteI16(int16_t(w)); out.WriteI16(int16_t(h));
    out.WriteU16(inch);
    out.WriteU32(0);
    uint16_t checksum = 0;
    for (int i = 0; i < 10; ++i) {
        const auto *p = reinterpret_cast<const unsigned char *>(out.Data().constData()) + 2 * i;
        checksum ^= uint16_t(p[0] | (p[1] << 8));
    }
    out.WriteU16(checksum);

    out.WriteU16(1); // memory metafile
    out.WriteU16(9);
    out.WriteU16(0x0300);
    out.WriteU32(uint32_t(totalWords));
    out.WriteU16(0); // objects
    out.WriteU32(uint32_t(stretchWords));
    out.WriteU16(0);

    out.WriteU32(5); out.WriteU16(0x020B); out.WriteI16(0); out.WriteI16(0); // SETWINDOWORG y, x
    out.WriteU32(5); out.WriteU16(0x020C); out.WriteI16(int16_t(h)); out.WriteI16(int16_t(w)); // SETWINDOWEXT

    out.WriteU32(uint32_t(stretchWords));
    out.WriteU16(0x0F43); // STRETCHDIB
    out.WriteU32(SrcCopy);
    out.WriteU16(0); // DIB_RGB_COLORS
    out.WriteI16(int16_t(h)); out.WriteI16(int16_t(w)); // source height, width
    out.WriteI16(0); out.WriteI16(0); // source y, x
    out.WriteI16(int16_t(h)); out.WriteI16(int16_t(w)); // destination height, width
    out.WriteI16(0); out.WriteI16(0); // destination y, x
    out.WriteBytes(info);
    out.WriteBytes(bits);
    if ((info.size() + bits.size()) % 2)
        out.WriteU8(0);

    out.WriteU32(3); out.WriteU16(0); // end
    return out.TakeData();
}

} // namespace PictureCodecs
