#include "model/objects/CDImage.h"

#include "model/sides/SideOwner.h"
#include "model/globals/PictureType.h"
#include "model/globals/WaitCursor.h"
#include "model/image/PNGObjectFunctions.h"
#include "model/services/MainTexts.h"
#include "model/services/ModelServices.h"
#include "model/sides/CDSide.h"
#include "model/sides/RenderContext.h"
#include "platform/DelphiMath.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>

TCDImage::TCDImage(TCDSide *side) : TCDObject(side) {}

bool TCDImage::LoadFromFile(const QString &fileName, bool keepRect)
{
    TWaitCursor wait;
    const QString suffix = QFileInfo(fileName).suffix();
    const int code = PictureTypeOfExtension(suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    // Read into temporaries: a file that cannot be read leaves the object as it was.
    Picture picture;
    Picture alpha(PictureClass::Png);
    QString cause;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        cause = file.errorString();
    } else {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            cause = file.errorString();
        try {
            if (cause.isEmpty())
                picture.LoadFromBytes(bytes, code);
            // A PNG file is kept as read beside the picture: its alpha channel, when it has
            // one, draws the picture.
            if (code == ptPNG)
                alpha = picture;
        } catch (const PictureError &error) {
            cause = error.Message();
        } catch (const std::bad_alloc &) {
            cause = QStringLiteral("Not enough memory to read the picture.");
        }
    }
    if (!cause.isEmpty() || picture.IsEmpty()) {
        // The message names the file, and below it why it cannot be read.
        QString text = Services().MainText(QStringLiteral("IDS_13"));
        text.replace(QLatin1String("%s"), fileName);
        if (!cause.isEmpty())
            text += QLatin1Char('\n') + TranslatedCause(cause);
        const TWaitCursor::TPause asking(wait);
        Services().ShowError(text);
        return false;
    }
    SetPicture(picture, alpha);
    if (picture.Class() == PictureClass::Png && picture.Transparent())
        m_transparentColor = picture.TransparentColor();
    SetPictureChanged(true);
    if (!keepRect)
        SetRect(TRect(0, 0, picture.Width(), picture.Height()));
    return true;
}

void TCDImage::SetPicture(const Picture &picture, const QImage &alpha)
{
    SetPicture(picture, alpha.isNull() ? Picture(PictureClass::Png) : Picture(PictureClass::Png, alpha));
}

void TCDImage::SetPicture(const Picture &picture, const Picture &alphaCopy)
{
    m_picture = picture;
    m_alpha = alphaCopy;
    DropCaches();
    ReportChange(chRendering);
}

bool TCDImage::HasAlpha() const
{
    // Every alpha channel counts, whatever the PNG colour type that carries it (grey with
    // alpha and palettes with partly transparent entries too): a file gives the same
    // picture whichever command reads it.
    return !m_alpha.IsEmpty() && m_alpha.HasAlphaChannel();
}

void TCDImage::DropCaches()
{
    m_scaledCache = QImage();
    Rendering = QImage();
    ShadowRendering = QImage();
}

void TCDImage::SetTransparentColor(TColor color)
{
    if (color == m_transparentColor)
        return;
    m_transparentColor = color;
    DropCaches();
    ReportChange(chRendering);
}

void TCDImage::SetTiled(bool value)
{
    if (value == m_tiled)
        return;
    m_tiled = value;
    m_scaledCache = QImage();
    InvalidateCache();
    ReportChange(chRendering);
}

void TCDImage::SetTileScale(double value)
{
    if (!std::isfinite(value))
        value = 1.0;
    if (value == m_tileScale)
        return;
    m_tileScale = value;
    m_scaledCache = QImage();
    InvalidateCache();
    ReportChange(chRendering);
}

void TCDImage::SetPictureChanged(bool value)
{
    m_pictureChanged = value;
    // Taking a copy into the undo pool changes nothing that is drawn.
    if (value) {
        InvalidateCache();
        ReportChange(chRendering);
    }
}

void TCDImage::Rotate(int kind)
{
    if (kind < 0 || kind > 2 || m_picture.IsEmpty())
        return;
    const int degrees = kind == 0 ? 90 : kind == 1 ? 180 : 270;
    const QTransform turn = QTransform().rotate(degrees);
    // Turn copies first, so that a failed allocation leaves picture and alpha copy as they were.
    Picture turned = m_picture;
    const QImage image = m_picture.Image().transformed(turn);
    if (image.isNull())
        throw std::bad_alloc();
    QImage alpha;
    if (!m_alpha.IsEmpty()) {
        alpha = m_alpha.Image().transformed(turn);
        if (alpha.isNull())
            throw std::bad_alloc();
    }
    turned.SetImage(image);
    SetPicture(turned, alpha);
    if (kind != 1)
        SetRect(TRect(Rect.Left, Rect.Top, Rect.Left + Rect.Height(), Rect.Top + Rect.Width()));
    SetPictureChanged(true);
}

void TCDImage::ResetSize(int mode)
{
    const int pw = m_picture.Width();
    const int ph = m_picture.Height();
    if (pw <= 0 || ph <= 0)
        return;
    TRect r = Rect;
    const double ratio = static_cast<double>(pw) / ph;
    switch (mode) {
    case 0:
        r.Right = r.Left + pw;
        r.Bottom = r.Top + ph;
        break;
    case 1: r.Bottom = DelphiRoundInt((r.Right - r.Left) / ratio + r.Top); break;
    case 2: r.Right = DelphiRoundInt(ratio * (r.Bottom - r.Top) + r.Left); break;
    default: return;
    }
    SetRect(r); // a new size drops the renderings
}

bool TCDImage::SetAsBackground(bool excludeSpines)
{
    if (!Side)
        return false;
    TCDSide *side = Side;
    if (side->GetBackground() != this) {
        std::unique_ptr<TCDObject> self = side->Objects ? side->Objects->Extract(this) : nullptr;
        if (!self)
            return false;
        Selected = false;
        side->SetBackground(std::move(self)); // the old background is freed here
    }
    side->BackgroundExcludesSpines = excludeSpines;
    SetPictureChanged(true);
    return true;
}

void TCDImage::Assign(const TCDObject &source)
{
    const auto *s = dynamic_cast<const TCDImage *>(&source);
    if (!s)
        return;
    TCDObject::Assign(source);
    SetPicture(s->m_picture, s->m_alpha);
    SetTransparentColor(s->m_transparentColor);
    SetTiled(s->m_tiled);
    SetTileScale(s->m_tileScale);
    SetPictureChanged(true);
}

void TCDImage::InvalidateCache()
{
    const TRect z = GetZoomedRect();
    const bool printing = Side && Side->PrintMode();
    if (m_pictureChanged || printing || z.Width() != CachedRect.Width() || z.Height() != CachedRect.Height())
        m_scaledCache = QImage();
    TCDObject::InvalidateCache();
}

void TCDImage::Draw(QPainter &canvas, int zoom)
{
    if (DrawInBands(canvas))
        return;
    // A rendering within a pixel of the wanted size is kept; a larger change (the
    // rectangle set without an invalidation, as for backgrounds and group members)
    // makes a new one.
    if (!Rendering.isNull()) {
        const TRect z = GetZoomedRect();
        if (std::abs(z.Width() - CachedRect.Width()) > 1 || std::abs(z.Height() - CachedRect.Height()) > 1) {
            Rendering = QImage();
            ShadowRendering = QImage();
        }
    }
    TCDObject::Draw(canvas, zoom);
}

bool TCDImage::DrawInBands(QPainter &canvas)
{
    // A print, export or preview draws its rendering once: a large plain picture is
    // resampled and drawn a band of rows at a time instead, so that no rendering as large
    // as the label exists beside the side's picture. Every row comes out as the whole
    // rendering would have it.
    const TRenderContext *drawing = Side ? Side->Drawing() : nullptr;
    if (!drawing || drawing->ForScreen() || m_tiled || !Rendering.isNull() || Shadow.Active
        || Transparency > 0 || m_picture.IsEmpty() || m_picture.IsVector())
        return false;
    const int w = ZoomedWidth();
    const int h = ZoomedHeight();
    constexpr int64_t kBandedPixels = 2000000;
    if (w < 1 || h < 1 || int64_t(w) * h < kBandedPixels)
        return false;
    const QImage source = HasAlpha() ? m_alpha.Image() : GraphicToPNG(m_picture.Image());
    if (source.isNull())
        return false;
    const QImage readable = source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                            : QImage::Format_RGB32);
    const bool sameSize = readable.size() == QSize(w, h);
    const QImage &mask = Side->DrawMask();
    const TRect r = GetCanvasRect();
    // Only the rows that land on the picture being drawn (a band of a large label) are made.
    const TRowSpan shown = PainterRows(canvas);
    const int first = std::clamp(shown.First - r.Top, 0, h);
    const int end = std::clamp(shown.End - r.Top, first, h);
    constexpr int kBandRows = 256;
    try {
        for (int top = first; top < end; top += kBandRows) {
            const int rows = std::min(kBandRows, end - top);
            QImage band = sameSize ? readable.copy(0, top, w, rows) : ResizedRows(readable, w, h, top, rows);
            if (band.isNull())
                throw std::bad_alloc();
            if (m_transparentColor != clNone)
                MakeColorTransparent(band, m_transparentColor, kImageTransparentTolerance);
            DrawPNGMasked(canvas, band, mask, TRect::FromSize(r.Left, r.Top + top, w, rows), nullptr,
                          Side->DrawMaskOrigin());
        }
    } catch (const std::bad_alloc &) {
        // What did not fit draws nothing more, as a rendering that could not be made.
    }
    return true;
}

bool TCDImage::IsSeeThrough() const
{
    return TCDObject::IsSeeThrough() || m_transparentColor != clNone || HasAlpha();
}

void TCDImage::ResetImagePool()
{
    SetPictureChanged(true);
    m_poolIndex = 0;
}

QSize TCDImage::TileSize(int zoom) const
{
    const double s = std::max(std::isfinite(m_tileScale) ? m_tileScale : 1.0, kMinTileScale);
    // A tile never shrinks below one pixel, or the tiling would not advance; one far larger
    // than any object is cut to a size whose coordinates still add up.
    constexpr int kMaxTileSide = 1 << 26;
    const int tw = std::clamp(DelphiRoundInt(m_picture.Width() * zoom / 100.0 * s), 1, kMaxTileSide);
    const int th = std::clamp(DelphiRoundInt(m_picture.Height() * zoom / 100.0 * s), 1, kMaxTileSide);
    return QSize(tw, th);
}

QImage TCDImage::Scaled(const QSize &size) const
{
    QImage scaled;
    if (HasAlpha()) {
        scaled = m_alpha.Image();
    } else if (m_picture.IsVector()) {
        scaled = m_picture.RenderedImage(size);
        EnsureRGBA(scaled);
    } else {
        scaled = GraphicToPNG(m_picture.Image());
    }
    // At its own size a picture is taken as it is (resampling would blur it).
    if (scaled.size() != size)
        ResizePNG(scaled, size.width(), size.height());
    if (m_transparentColor != clNone)
        MakeColorTransparent(scaled, m_transparentColor, kImageTransparentTolerance);
    return scaled;
}

QImage TCDImage::ScaledPart(const QSize &size, const QRect &part) const
{
    QImage scaled;
    if (m_picture.IsVector() && !HasAlpha()) {
        scaled = m_picture.RenderedPart(size, part);
        EnsureRGBA(scaled);
    } else {
        const QImage source = HasAlpha() ? m_alpha.Image() : GraphicToPNG(m_picture.Image());
        scaled = source.size() == size ? source.copy(part) : ResizedPart(source, size.width(), size.height(), part);
    }
    if (scaled.isNull())
        throw std::bad_alloc();
    if (m_transparentColor != clNone)
        MakeColorTransparent(scaled, m_transparentColor, kImageTransparentTolerance);
    return scaled;
}

QImage TCDImage::RenderPart(int, const TRect &wanted)
{
    const int w = ZoomedWidth();
    const int h = ZoomedHeight();
    const QRect part = QRect(wanted.Left, wanted.Top, wanted.Width(), wanted.Height()).intersected(QRect(0, 0, w, h));
    if (part.isEmpty() || m_picture.IsEmpty())
        return QImage();
    try {
        if (!m_tiled)
            return ScaledPart(QSize(w, h), part);
        const QSize tile = TileSize(Zoom());
        QImage out(part.size(), QImage::Format_ARGB32);
        if (out.isNull())
            return QImage();
        if (int64_t(tile.width()) * tile.height() <= kWholeRenderingPixels) {
            if (m_scaledCache.size() != tile)
                m_scaledCache = Scaled(tile);
            const QImage source = m_scaledCache.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < out.height(); ++y) {
                const auto *src = reinterpret_cast<const QRgb *>(source.constScanLine((part.top() + y) % tile.height()));
                auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
                for (int x = 0; x < out.width(); ++x)
                    dst[x] = src[(part.left() + x) % tile.width()];
            }
            return out;
        }
        // Tiles larger than what is seen: the seen piece of each tile is made alone.
        for (int ty = part.top() / tile.height() * tile.height(); ty <= part.bottom(); ty += tile.height()) {
            for (int tx = part.left() / tile.width() * tile.width(); tx <= part.right(); tx += tile.width()) {
                const QRect cell = QRect(QPoint(tx, ty), tile).intersected(part);
                const QImage piece =
                    ScaledPart(tile, cell.translated(-tx, -ty)).convertToFormat(QImage::Format_ARGB32);
                if (piece.isNull())
                    return QImage();
                for (int y = 0; y < piece.height(); ++y)
                    std::copy_n(reinterpret_cast<const QRgb *>(piece.constScanLine(y)), piece.width(),
                                reinterpret_cast<QRgb *>(out.scanLine(cell.top() - part.top() + y))
                                    + (cell.left() - part.left()));
            }
        }
        return out;
    } catch (const std::bad_alloc &) {
        return QImage();
    } catch (const PictureError &) {
        return QImage();
    }
}

QImage TCDImage::Render(int zoom)
{
    const int w = ZoomedWidth();
    const int h = ZoomedHeight();
    if (w < 1 || h < 1 || m_picture.IsEmpty())
        return QImage();
    try {
        if (!m_tiled) {
            // A print, export or preview rendering is made once and kept by the drawing
            // itself; the cache stays the screen's.
            const TRenderContext *drawing = Side ? Side->Drawing() : nullptr;
            if (drawing && !drawing->ForScreen() && m_scaledCache.size() != QSize(w, h))
                return Scaled(QSize(w, h));
            // The cache is rebuilt whenever its size is not the size drawn.
            if (m_scaledCache.size() != QSize(w, h))
                m_scaledCache = Scaled(QSize(w, h));
            return m_scaledCache;
        }
        const QSize tile = TileSize(Zoom());
        // A tile of more pixels than a rendering is kept whole is made only where it shows.
        if (int64_t(tile.width()) * tile.height() > kWholeRenderingPixels)
            return RenderPart(zoom, TRect(0, 0, w, h));
        if (m_scaledCache.size() != tile)
            m_scaledCache = Scaled(tile);
        const QImage source = m_scaledCache.convertToFormat(QImage::Format_ARGB32);
        QImage out(w, h, QImage::Format_ARGB32);
        if (out.isNull())
            return QImage();
        // Tiles do not overlap, so each pixel is a copy of the tile's pixel.
        for (int y = 0; y < h; ++y) {
            const auto *src = reinterpret_cast<const QRgb *>(source.constScanLine(y % tile.height()));
            auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < w; ++x)
                dst[x] = src[x % tile.width()];
        }
        return out;
    } catch (const std::bad_alloc &) {
        m_scaledCache = QImage();
        return QImage();
    }
}
