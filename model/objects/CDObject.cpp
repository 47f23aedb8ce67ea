/*
 * Keeps an object's place and look on a side, lets the mouse move and resize it, and draws it from
 * cached images. The setters for size and look clamp the new value, store it, drop stale
 * renderings through InvalidateCache and report the change. Drawing enters at Paint, which swaps
 * in a separate set of renderings when the drawing is not for the screen; Draw then builds a
 * missing rendering, fades it, derives the shadow from it and draws both through the side's mask.
 * Rect is in pixels at 100%, while HitTest and MoveOrResize take zoomed canvas points.
 * SetDragging(true) must precede the first MoveOrResize of a drag, because distances are measured
 * from DragStartRect.
 */
#include "model/objects/CDObject.h"

#include "model/format/FormatContext.h"
#include "model/image/PNGObjectFunctions.h"
#include "model/objects/CanvasBlend.h"
#include "model/sides/SideOwner.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "model/sides/CDSide.h"
#include "platform/DelphiMath.h"
#include "platform/ScreenMetrics.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <algorithm>

// Draw counts a rendering here when Render or RenderPart gave an image; the renderings
// EnsureThumbnail makes are not counted.
int TCDObject::RenderingsBuilt = 0;

int GripSize()
{
    // At 96 pixels per inch this is 6.72, rounded to 7.
    return DelphiRoundInt(ScreenPPI() * 0.07);
}

int ScreenGripSize(double ratio)
{
    return ratio == 1.0 ? GripSize() : DelphiRoundInt(GripSize() * ratio);
}

// Widths are taken in 64 bits because the difference of two int edges can exceed an int. At 96
// pixels per inch the limit is 4800: 9600 x 2400 becomes 4800 x 1200 with keepAspect (factor 0.5)
// and 4800 x 2400 without it.
TRect BoundedObjectSize(const TRect &r, bool keepAspect)
{
    const int64_t most = DelphiRound(kMaxTypedObjectLength * ScreenPPI());
    const int64_t w = int64_t(r.Right) - r.Left;
    const int64_t h = int64_t(r.Bottom) - r.Top;
    if (w <= most && h <= most)
        return r;
    int64_t nw = std::min(w, most);
    int64_t nh = std::min(h, most);
    if (keepAspect && w > 0 && h > 0) {
        const double s = std::min(double(most) / w, double(most) / h);
        // The lower bound of 1 keeps a very thin object visible: 96000 x 4 scaled by 0.05 would
        // otherwise round to a height of 0.
        nw = std::clamp<int64_t>(DelphiRound(w * s), 1, most);
        nh = std::clamp<int64_t>(DelphiRound(h * s), 1, most);
    }
    return TRect(r.Left, r.Top, static_cast<int>(r.Left + nw), static_cast<int>(r.Top + nh));
}

namespace {

// Leaving the side is permitted unless the setting is stored and turns it off; a missing settings
// store counts as permission too.
bool AllowMoveOutside()
{
    TRegistryCenter *store = Services().SettingsStore();
    if (!store || !store->ValueExists(QStringLiteral("AllowMoveOutside")))
        return true;
    return GetSetting(QStringLiteral("AllowMoveOutside")).toBool();
}

// A frame of square dots of side d, one dot on and one off, inside r (GDI edges).
void DrawDottedFrame(QPainter &canvas, const TRect &r, const QColor &color, int d)
{
    // With no room for two separate dots along a side, the frame becomes one solid block.
    if (r.Width() <= 2 * d || r.Height() <= 2 * d) {
        GdiFillRect(canvas, r, color);
        return;
    }
    // Dots sit on the even steps, and the last one is cut at the right edge. With d = 2 and a
    // width of 9 they start at 0, 4 and 8, the last being one pixel wide.
    for (int x = r.Left, i = 0; x < r.Right; x += d, ++i) {
        if (i % 2 != 0)
            continue;
        const int w = std::min(d, r.Right - x);
        GdiFillRect(canvas, TRect(x, r.Top, x + w, r.Top + d), color);
        GdiFillRect(canvas, TRect(x, r.Bottom - d, x + w, r.Bottom), color);
    }
    // The top row already covers the first d pixels of both columns, so the columns begin after
    // that dot and one gap, and they stop short of the bottom row.
    for (int y = r.Top + 2 * d; y < r.Bottom - d; y += 2 * d) {
        const int h = std::min(d, r.Bottom - d - y);
        GdiFillRect(canvas, TRect(r.Left, y, r.Left + d, y + h), color);
        GdiFillRect(canvas, TRect(r.Right - d, y, r.Right, y + h), color);
    }
}

} // namespace

// A new object starts unattached, so its setters report nothing until SetAttached(true).
TCDObject::TCDObject(TCDSide *side) : Side(side) {}

TCDObject::~TCDObject() = default;

// DragStartRect is in canvas pixels, unlike Rect. MoveOrResize uses it to find where the object
// was grabbed and which aspect Ctrl keeps.
void TCDObject::SetDragging(bool value)
{
    if (value == Dragging)
        return;
    Dragging = value;
    DragStartRect = GetCanvasRect();
}

// The test for a drawing under way matters because rendering may resize a text, and that passes
// through SetRect.
void TCDObject::ReportChange(uint8_t what) const
{
    if (!m_attached || !Side || !Side->Owner || Side->Drawing())
        return;
    Side->Owner->Changed(what);
}

void TCDObject::SetRect(const TRect &r)
{
    // Comparing after the clamp means that a request which clamps back to the present rectangle
    // neither drops renderings nor reports.
    const TRect clamped = ClampStoredRect(r);
    if (clamped == Rect)
        return;
    const bool resized = clamped.Width() != Rect.Width() || clamped.Height() != Rect.Height();
    // Rect has to be stored before InvalidateCache, which reads the new zoomed size from it.
    Rect = clamped;
    // During a drag InvalidateCache keeps renderings whose zoomed size still fits.
    if (resized)
        InvalidateCache();
    ReportChange(chBounds | chRendering);
}

void TCDObject::SetTransparency(int32_t value)
{
    value = std::clamp(value, 0, 100);
    if (value == Transparency)
        return;
    Transparency = value;
    InvalidateCache();
    ReportChange(chRendering);
}

void TCDObject::SetShadow(const TShadowRec &s)
{
    TShadowRec kept = s;
    kept.OffsetX = std::clamp(s.OffsetX, -kShadowMaxOffsetX, kShadowMaxOffsetX);
    kept.OffsetY = std::clamp(s.OffsetY, -kShadowMaxOffsetY, kShadowMaxOffsetY);
    kept.Transparency = std::clamp(s.Transparency, 0, 100);
    if (kept.Active == Shadow.Active && kept.OffsetX == Shadow.OffsetX && kept.OffsetY == Shadow.OffsetY &&
        kept.Transparency == Shadow.Transparency)
        return;
    Shadow = kept;
    InvalidateCache();
    // The shadow reaches beyond the rectangle: the canvas may need another size.
    ReportChange(chRendering | chBounds);
}

void TCDObject::SetSelected(bool value)
{
    if (value == Selected)
        return;
    Selected = value;
    ReportChange(chSelection);
}

void TCDObject::SetLocked(bool value)
{
    if (value == Locked)
        return;
    Locked = value;
    ReportChange(chRendering);
}

void TCDObject::Assign(const TCDObject &source)
{
    // Side goes first, since SetRect takes the zoom from it and reports to its owner.
    Side = source.Side;
    SetRect(source.Rect);
}

int TCDObject::Zoom() const
{
    if (Side)
        return Side->ZoomPercent();
    return Services().ActiveDocumentZoom();
}

// Each edge is rounded on its own, so the zoomed width can vary by a pixel with the position. At
// 33%, edges 0 and 10 give 0 and 3, while 1 and 11 give 0 and 4. Draw therefore places images by
// their own size and not by this rectangle's.
TRect TCDObject::GetZoomedRect() const
{
    const int64_t zoom = Zoom();
    auto z = [zoom](int e) { return DelphiRoundInt(static_cast<double>(zoom * e) / 100.0); };
    return TRect(z(Rect.Left), z(Rect.Top), z(Rect.Right), z(Rect.Bottom));
}

// The side's offset is already zoomed and must be added after the scaling, not before it.
TRect TCDObject::GetCanvasRect() const
{
    const QPoint off = Side ? Side->GetZoomedCanvasOffset() : QPoint();
    return GetZoomedRect().Offset(off.x(), off.y());
}

QImage TCDObject::Render(int)
{
    return QImage();
}

QImage TCDObject::RenderPart(int zoom, const TRect &part)
{
    const QImage whole = Render(zoom);
    if (whole.isNull())
        return whole;
    // The part is cut to the image because QImage::copy would pad what lies outside it, and the
    // image need not match the zoomed rectangle exactly.
    const QRect kept = QRect(part.Left, part.Top, part.Width(), part.Height()).intersected(whole.rect());
    return kept.isEmpty() ? QImage() : whole.copy(kept);
}

TRect TCDObject::ScreenPart(const QPainter &canvas, const TRect &canvasRect, int zoom) const
{
    const int w = canvasRect.Width();
    const int h = canvasRect.Height();
    const TRect whole(0, 0, std::max(0, w), std::max(0, h));
    const QPaintDevice *device = canvas.device();
    const QTransform t = canvas.deviceTransform();
    // Under scaling or rotation the device's size no longer maps to the object by a plain shift,
    // so the whole rectangle is returned, as it is for small objects.
    if (int64_t(whole.Width()) * whole.Height() <= kWholeRenderingPixels || !device
        || t.type() > QTransform::TxTranslate)
        return whole;
    // The device's pixels in the painter's coordinates, then in the object's.
    const int dx = static_cast<int>(std::floor(t.dx()));
    const int dy = static_cast<int>(std::floor(t.dy()));
    TRect seen(-dx, -dy, device->width() - dx, device->height() - dy);
    if (canvas.hasClipping()) {
        const QRect c = canvas.clipBoundingRect().toAlignedRect();
        seen = seen.Intersect(TRect(c.left(), c.top(), c.left() + c.width(), c.top() + c.height()));
    }
    // From here on positions count from the object's top-left corner, as RenderPart expects.
    seen = seen.Offset(-canvasRect.Left, -canvasRect.Top);
    // The shadow drawn at its offset shows the rendering's pixels that far back.
    TRect reach = seen;
    // With a shadow offset of 10 at 100%, the shadow seen at x shows the rendering's pixel x - 10.
    // The part has to span both the seen area and that area shifted back.
    if (Shadow.Active) {
        const TRect back = seen.Offset(-(zoom * Shadow.OffsetX / 100), -(zoom * Shadow.OffsetY / 100));
        reach = TRect(std::min(seen.Left, back.Left), std::min(seen.Top, back.Top),
                      std::max(seen.Right, back.Right), std::max(seen.Bottom, back.Bottom));
    }
    // A margin and a grid keep small moves and scrolls from rendering anew, and keep
    // patterns that repeat from the rendering's corner in step with the whole rendering.
    constexpr int kPartGrid = 64;
    constexpr int kPartMargin = 128;
    // Rounds down to a multiple of 64, for negative values too, where plain division would round
    // towards zero: 100 gives 64 and -1 gives -64. Its mirror image, up, turns 100 into 128. A
    // reach from 500 to 1500 thus becomes 320 to 1664, before it is cut to the whole rectangle.
    auto down = [](int v) { return v >= 0 ? v / kPartGrid * kPartGrid : -((-v + kPartGrid - 1) / kPartGrid) * kPartGrid; };
    auto up = [&down](int v) { return -down(-v); };
    const TRect part = TRect(down(reach.Left - kPartMargin), down(reach.Top - kPartMargin),
                             up(reach.Right + kPartMargin), up(reach.Bottom + kPartMargin))
                           .Intersect(whole);
    return part.IsEmpty() ? TRect() : part;
}

// A kept rendering is reused without a check of its zoom, so a change of the screen's zoom needs
// InvalidateCache first. The zoom passed in should equal Zoom(): it scales the rendering and the
// shadow offset, while the position comes from GetCanvasRect.
void TCDObject::Draw(QPainter &canvas, int zoom)
{
    // Prints, exports and the preview draw each rendering about once and at sizes up to a
    // whole printed label: they keep no thumbnail and no premultiplied copy.
    const TRenderContext *drawing = Side ? Side->Drawing() : nullptr;
    const bool screen = !drawing || drawing->ForScreen();
    TRect r = GetCanvasRect();
    // The screen renders a huge object only where the canvas shows it.
    const TRect whole(0, 0, std::max(0, r.Width()), std::max(0, r.Height()));
    const TRect part = screen ? ScreenPart(canvas, r, zoom) : whole;
    const bool partOnly = part != whole;
    // A whole rendering serves any part and is kept. A partial one is dropped when the whole is
    // wanted or when the wanted part reaches outside what was rendered, for example after a long
    // scroll.
    if (!Rendering.isNull() && PartOnly
        && (!partOnly || part.Intersect(RenderedPart) != part)) {
        Rendering = QImage();
        ShadowRendering = QImage();
    }
    // Nothing of the huge object would show, so no rendering is built for it.
    if (partOnly && part.IsEmpty())
        return;
    if (Rendering.isNull()) {
        QImage built = partOnly ? RenderPart(zoom, part) : Render(zoom);
        if (!built.isNull()) {
            ++RenderingsBuilt;
            Rendering = std::move(built);
            PartOnly = partOnly;
            RenderedPart = partOnly ? part : TRect(0, 0, Rendering.width(), Rendering.height());
            // An opaque rendering drawn once is drawn as it is rather than copied to RGBA.
            if (screen || Rendering.format() != QImage::Format_RGB32)
                EnsureRGBA(Rendering);
            // Read again after Render, which may have changed the object's size. InvalidateCache
            // compares later sizes with this one during a move.
            CachedRect = GetZoomedRect();
            ApplyTransparencyAndShadow();
        }
    }
    static const QImage noMask;
    const QImage &mask = Side ? Side->DrawMask() : noMask;
    const QPoint maskOrigin = Side ? Side->DrawMaskOrigin() : QPoint();
    r = GetCanvasRect(); // rendering may size a text to its content
    // The image of a part begins inside the object, so it is shifted by the part's own corner.
    if (PartOnly)
        r = r.Offset(RenderedPart.Left, RenderedPart.Top);
    if (!ShadowRendering.isNull()) {
        // The offset is stored at 100% and truncated after scaling: 5 at 150% gives 7. ScreenPart
        // uses the same expression, so that the part it picks holds the pixels the shadow needs.
        const TRect s = r.Offset(zoom * Shadow.OffsetX / 100, zoom * Shadow.OffsetY / 100);
        const TRect at = TRect::FromSize(s.Left, s.Top, ShadowRendering.width(), ShadowRendering.height());
        // A part of a huge object is drawn through the mask a band at a time: no second
        // copy of it is kept.
        if (screen && !PartOnly)
            DrawCached(canvas, ShadowRendering, mask, maskOrigin, at, m_blitShadow);
        else
            DrawPNGMasked(canvas, ShadowRendering, mask, at, nullptr, maskOrigin);
    }
    if (!Rendering.isNull()) {
        const TRect at = TRect::FromSize(r.Left, r.Top, Rendering.width(), Rendering.height());
        if (screen && !PartOnly)
            DrawCached(canvas, Rendering, mask, maskOrigin, at, m_blitRendering);
        else
            DrawPNGMasked(canvas, Rendering, mask, at, nullptr, maskOrigin);
    }
}

// For a drawing not meant for the screen, the fitting slot is swapped into the object's fields,
// Draw runs on those fields as usual, and the screen's renderings wait in the slot until the swap
// back.
void TCDObject::Paint(QPainter &canvas, int zoom)
{
    const TRenderContext *drawing = Side ? Side->Drawing() : nullptr;
    if (!drawing || drawing->ForScreen()) {
        Draw(canvas, zoom);
        return;
    }
    const int purpose = static_cast<int>(drawing->Purpose);
    TRenderSlot slot;
    auto found = std::find_if(m_otherSlots.begin(), m_otherSlots.end(),
                              [&](const TRenderSlot &s) { return s.Purpose == purpose && s.Zoom == zoom; });
    if (found != m_otherSlots.end()) {
        // The slot is moved out of the list because InvalidateCache clears m_otherSlots, and it
        // can run while Draw is rendering. The screen's images held in the local slot survive
        // that.
        slot = std::move(*found);
        m_otherSlots.erase(found);
    }
    slot.Purpose = purpose;
    slot.Zoom = zoom;
    SwapRenderSlot(slot);
    // Doing the swap back in a destructor restores the screen's renderings even when Draw leaves
    // by an exception.
    struct SwapBack
    {
        TCDObject &o;
        TRenderSlot &slot;
        ~SwapBack()
        {
            o.SwapRenderSlot(slot);
            // One purpose and zoom apart from the screen's at a time.
            o.m_otherSlots.clear();
            o.m_otherSlots.push_back(std::move(slot));
        }
    } swapBack{*this, slot};
    Draw(canvas, zoom);
}

// Swapping is its own inverse, so Paint calls this once before and once after drawing. A field
// that Draw caches for a rendering has to be exchanged here as well, or print and screen would
// share it.
void TCDObject::SwapRenderSlot(TRenderSlot &slot)
{
    std::swap(Rendering, slot.Rendering);
    std::swap(ShadowRendering, slot.ShadowRendering);
    std::swap(Thumbnail, slot.Thumbnail);
    std::swap(CachedRect, slot.CachedRect);
    std::swap(m_blitRendering, slot.BlitRendering);
    std::swap(m_blitShadow, slot.BlitShadow);
    std::swap(RenderedPart, slot.Part);
    std::swap(PartOnly, slot.PartOnly);
}

void TCDObject::DrawCached(QPainter &canvas, const QImage &image, const QImage &mask, QPoint maskOrigin,
                           const TRect &rect, BlitCache &cache)
{
    const QPoint at(rect.Left, rect.Top);
    // QImage changes its cache key when its pixels are altered, so equal keys and an equal
    // position mean the earlier answer still holds. The position counts because a moved object
    // lies under another area of the mask.
    if (!cache.checked || cache.renderingKey != image.cacheKey() || cache.maskKey != mask.cacheKey() ||
        cache.at != at) {
        const TRect onMask = rect.Offset(-maskOrigin.x(), -maskOrigin.y());
        cache.hides = MaskHidesUnder(mask, onMask, image.width(), image.height());
        // A masked copy is made only when the mask hides something; otherwise the image is drawn
        // directly and no second copy takes memory.
        cache.masked = cache.hides ? MaskedPremultiplied(image, mask, onMask) : QImage();
        cache.renderingKey = image.cacheKey();
        cache.maskKey = mask.cacheKey();
        cache.at = at;
        cache.checked = true;
    }
    DrawImageAt(canvas, at.x(), at.y(), cache.hides ? cache.masked : image);
}

// Works in place on Rendering, so it must run once per fresh rendering: a second call would fade
// the image again.
void TCDObject::ApplyTransparencyAndShadow()
{
    if (Rendering.isNull())
        return;
    const int transparency = std::clamp(Transparency, 0, 100);
    if (transparency > 0)
        ScalePNGAlpha(Rendering, 100 - transparency);
    if (Shadow.Active) {
        // Copied after the fading, so the shadow inherits the object's own transparency. A shadow
        // transparency of 60 passes 102 to PNGToShadow, which is 0.4 x 255.
        ShadowRendering = Rendering.copy();
        const int shadowTransparency = std::clamp(Shadow.Transparency, 0, 100);
        PNGToShadow(ShadowRendering, DelphiRoundInt((100 - shadowTransparency) / 100.0 * 255.0));
    }
}

// During a move, renderings survive while the zoomed size equals CachedRect's, which saves a
// rebuild at each mouse step. That also holds for changes of look made in that time. The thumbnail
// is left alone and serves until a new rendering replaces it.
void TCDObject::InvalidateCache()
{
    const TRect z = GetZoomedRect();
    const bool moving = Dragging || (Side && Side->Moving);
    if (moving && z.Width() == CachedRect.Width() && z.Height() == CachedRect.Height())
        return;
    CachedRect = z;
    Rendering = QImage();
    ShadowRendering = QImage();
    m_blitRendering = BlitCache();
    m_blitShadow = BlitCache();
    m_otherSlots.clear();
}

// The thumbnail: the rendering over the key colour, which DrawThumbnail makes transparent.
void TCDObject::UpdateThumbnail() const
{
    // Remembering the key lets DrawThumbnail rebuild the thumbnail once per rendering rather than
    // at each call.
    m_thumbnailOf = Rendering.cacheKey();
    MakeThumbnail(Rendering);
}

// The rendering made here is used for the thumbnail and then discarded, so Draw still builds its
// own. As m_thumbnailOf stays unchanged, the first real rendering replaces this thumbnail.
void TCDObject::EnsureThumbnail()
{
    if (!Rendering.isNull() || !Thumbnail.isNull())
        return;
    // Rendered as the canvas would, unless that look would be huge.
    const TRect z = GetZoomedRect();
    constexpr qint64 kMaxPixels = 16LL * 1024 * 1024;
    // The product is taken in 64 bits, since two large int sides could overflow. Exactly 4096 x
    // 4096 still passes.
    if (z.Width() <= 0 || z.Height() <= 0 || qint64(z.Width()) * z.Height() > kMaxPixels)
        return;
    MakeThumbnail(Render(Zoom()));
}

void TCDObject::MakeThumbnail(const QImage &rendering) const
{
    Thumbnail = QImage();
    if (rendering.isNull())
        return;
    // A large rendering gives a thumbnail of at most kThumbnailMaxSide pixels a side,
    // never a copy of its own size.
    QSize size = rendering.size();
    const bool large = size.width() > kThumbnailMaxSide || size.height() > kThumbnailMaxSide;
    // 1024 x 512 becomes 256 x 128. A strip of 5000 x 3 would scale to a height of 0, which
    // expandedTo raises to 1.
    if (large)
        size = size.scaled(kThumbnailMaxSide, kThumbnailMaxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    Thumbnail = QImage(size, QImage::Format_RGB32);
    if (Thumbnail.isNull())
        return;
    Thumbnail.fill(0xFF000000 | kThumbnailKeyColor);
    QPainter p(&Thumbnail);
    if (large)
        p.drawImage(QRect(QPoint(0, 0), size), rendering);
    else
        p.drawImage(0, 0, rendering);
}

void TCDObject::DrawThumbnail(QPainter &canvas, const TRect &r) const
{
    if (!Rendering.isNull() && Rendering.cacheKey() != m_thumbnailOf)
        UpdateThumbnail();
    if (Thumbnail.isNull() || Thumbnail.width() == 0 || Thumbnail.height() == 0)
        return;
    // The smaller factor makes the thumbnail fit both ways, and the spare room is split evenly:
    // 256 x 128 in a 64 x 64 box is drawn 64 x 32, 16 pixels down.
    const double s = std::min(static_cast<double>(r.Width()) / Thumbnail.width(),
                              static_cast<double>(r.Height()) / Thumbnail.height());
    const int w = TruncInt(Thumbnail.width() * s);
    const int h = TruncInt(s * Thumbnail.height());
    // The thumbnail's RGB32 format has no alpha, so it is converted before the background is made
    // transparent. The colour below must stay equal to kThumbnailKeyColor, with which
    // MakeThumbnail fills the background.
    QImage keyed = Thumbnail.convertToFormat(QImage::Format_ARGB32);
    MakeColorTransparent(keyed, static_cast<TColor>(RGBColor(0xFE, 0xFE, 0xFE)), 0);
    canvas.drawImage(QRect(r.Left + (r.Width() - w) / 2, r.Top + (r.Height() - h) / 2, w, h), keyed);
}

// Read handle only when the result is true: outside the rectangle it is not written, and between
// the grips of the top or bottom band it is hBody although the result is false. In the left and
// right bands, a point between the grips counts as the body.
bool TCDObject::HitTest(const QPoint &p, uint8_t &handle)
{
    const int g = ScreenGripSize(Side ? Side->ScreenPixelRatio() : 1.0);
    TRect r = GetCanvasRect();
    int b = 0;
    if (Selected) {
        // With a grip of 7, a selected object spanning 100 to 200 is tested from 98 to 202; its
        // left band ends at 105, its right band begins at 195, and the middle grip takes 147 to
        // 153.
        r = r.Inflate(g / 2 - 1, g / 2 - 1);
        b = g;
    }
    const int x = p.x();
    const int y = p.y();
    if (!(r.Left <= x && x <= r.Right && r.Top <= y && y <= r.Bottom))
        return false;
    handle = hBody;
    const bool top = y <= r.Top + b;
    const bool bottom = y >= r.Bottom - b;
    const bool left = x <= r.Left + b;
    const bool right = x >= r.Right - b;
    const int mx = r.Left + (r.Right - r.Left) / 2;
    const int my = r.Top + (r.Bottom - r.Top) / 2;
    const bool hmiddle = std::abs(x - mx) <= b / 2;
    const bool vmiddle = std::abs(y - my) <= b / 2;
    bool result = true;
    if (top) {
        if (left)
            handle = hTopLeft;
        else if (right)
            handle = hTopRight;
        else if (hmiddle)
            handle = hTop;
        else
            result = false;
    } else if (bottom) {
        if (left)
            handle = hBottomLeft;
        else if (right)
            handle = hBottomRight;
        else if (hmiddle)
            handle = hBottom;
        else
            result = false;
    }
    // Tested last, so that on a low object, where the bands overlap, the side grips win over the
    // corners. With tested edges at 0 and 12 and a grip of 7, a point at y = 5 on the left is
    // first hTopLeft and then hLeft.
    if (vmiddle && left)
        handle = hLeft;
    if (right && vmiddle)
        handle = hRight;
    return result;
}

// Converts the pointer to side coordinates, moves the edges that the handle controls and passes
// the result to SetRect. Each step works from the absolute pointer position, so rounding errors do
// not add up over a drag.
void TCDObject::MoveOrResize(uint8_t handle, int x, int y, const QPoint &downPoint, Qt::KeyboardModifiers shift,
                             bool updateView)
{
    if (Locked || !Side)
        return;
    // Set before SetRect, because InvalidateCache reads it to decide whether the renderings may be
    // kept.
    Side->Moving = true;
    const QPoint grab(downPoint.x() - DragStartRect.Left, downPoint.y() - DragStartRect.Top);
    const int zoom = std::max(1, Zoom());
    const int ox = Side->CanvasOffset.x();
    const int oy = Side->CanvasOffset.y();
    TRect n = Rect;

    // Ctrl keeps the drag-start aspect on the corner grips; a drag start without width
    // has no aspect to keep.
    if ((shift & Qt::ControlModifier) && DragStartRect.Width() != 0 &&
        (handle == hTopLeft || handle == hBottomRight || handle == hTopRight || handle == hBottomLeft)) {
        // For a start size of 200 x 100, moving 40 to the right moves y by 20: down for the
        // bottom-right grip, up for the top-right one, so that both grow the object.
        const double ratio = static_cast<double>(DragStartRect.Height()) / DragStartRect.Width();
        const int dy = TruncInt((x - downPoint.x()) * ratio);
        y = (handle == hTopLeft || handle == hBottomRight) ? downPoint.y() + dy : downPoint.y() - dy;
    }

    int x100 = static_cast<int>(static_cast<int64_t>(x) * 100 / zoom) - ox;
    int y100 = static_cast<int>(static_cast<int64_t>(y) * 100 / zoom) - oy;
    // The body follows the point where it was grabbed. With zoom 200, an offset of 10, a start
    // left of 120, a press at 130 and the pointer now at 150, the new left is (150 - 10) x 100 /
    // 200 - 10 = 60.
    if (handle == hBody) {
        x100 = static_cast<int>(static_cast<int64_t>(x - grab.x()) * 100 / zoom) - ox;
        y100 = static_cast<int>(static_cast<int64_t>(y - grab.y()) * 100 / zoom) - oy;
    }
    const bool clamp = !AllowMoveOutside();
    const TRect s = Side->Rect;
    const bool setsLeft = handle == hTopLeft || handle == hBottomLeft || handle == hLeft;
    const bool setsRight = handle == hTopRight || handle == hBottomRight || handle == hRight;
    const bool setsTop = handle == hTopLeft || handle == hTopRight || handle == hTop;
    const bool setsBottom = handle == hBottomLeft || handle == hBottomRight || handle == hBottom;

    if (handle == hBody) {
        const int w = Rect.Width();
        const int h = Rect.Height();
        n.Left = x100;
        n.Top = y100;
        if (clamp) {
            // The right-hand bound is applied last, so an object wider than the side lines up with
            // the side's right edge: a width of 130 on a side from 0 to 100 gives a left of -30.
            n.Left = std::min(std::max(n.Left, s.Left), s.Right - w);
            n.Top = std::min(std::max(n.Top, s.Top), s.Bottom - h);
        }
        n.Right = n.Left + w;
        n.Bottom = n.Top + h;
    } else {
        if (setsLeft) {
            n.Left = clamp ? std::max(x100, s.Left) : x100;
            // The opposite edge comes from the present Rect, and at least two pixels remain, so
            // dragging a grip past it cannot turn the rectangle over.
            n.Left = std::min(n.Left, Rect.Right - 2);
        }
        if (setsRight) {
            n.Right = clamp ? std::min(x100, s.Right) : x100;
            n.Right = std::max(n.Right, Rect.Left + 2);
        }
        if (setsTop) {
            n.Top = clamp ? std::max(y100, s.Top) : y100;
            n.Top = std::min(n.Top, Rect.Bottom - 2);
        }
        if (setsBottom) {
            n.Bottom = clamp ? std::min(y100, s.Bottom) : y100;
            n.Bottom = std::max(n.Bottom, Rect.Top + 2);
        }
        if ((shift & Qt::ShiftModifier) || AlwaysSymmetric()) {
            // The opposite edge moves by the same distance the other way. With edges 100 and 200,
            // dragging the left one to 110 puts the right one at 190, and the centre stays at 150.
            if (setsLeft)
                n.Right = n.Right - (n.Left - Rect.Left);
            if (setsRight)
                n.Left = n.Left - (n.Right - Rect.Right);
            if (setsTop)
                n.Bottom = n.Bottom - (n.Top - Rect.Top);
            if (setsBottom)
                n.Top = n.Top - (n.Bottom - Rect.Bottom);
            // Collapsed past the centre (or onto it): one pixel at the centre.
            if (n.Right <= n.Left) {
                // Dragging the left edge of 100..200 to 170 mirrors the right one to 130, and the
                // result is 150..151.
                n.Left = n.Right + (n.Left - n.Right) / 2;
                n.Right = n.Left + 1;
            }
            if (n.Bottom <= n.Top) {
                n.Top = n.Bottom + (n.Top - n.Bottom) / 2;
                n.Bottom = n.Top + 1;
            }
        }
    }
    SetRect(n); // a new size drops the renderings
    if (updateView) {
        const QPoint extent = Side->GetExtent();
        Services().ActiveCanvasResized(extent.x(), extent.y());
    }
    // Outside a mouse drag the move is complete: later changes of look must rebuild.
    if (!Dragging)
        Side->Moving = false;
}

void TCDObject::DrawGrips(QPainter &canvas) const
{
    if (!Selected || !Side || Side->PrintMode())
        return;
    const double ratio = Side->ScreenPixelRatio();
    const int g = ScreenGripSize(ratio);
    const TRect r = GetCanvasRect();
    canvas.save();
    // Without antialiasing the one-pixel dots and the grips keep sharp edges. The painter's
    // earlier state returns with restore below.
    canvas.setRenderHint(QPainter::Antialiasing, false);
    if (ratio == 1.0) {
        QPen dotted(QColor(0x80, 0x80, 0x80), 1);
        dotted.setDashPattern({1, 1});
        canvas.setPen(dotted);
        canvas.setBrush(Qt::NoBrush);
        GdiRectangle(canvas, r);
    } else {
        // On a screen with more device pixels the dots grow with them.
        DrawDottedFrame(canvas, r, QColor(0x80, 0x80, 0x80), std::max(1, DelphiRoundInt(ratio)));
    }
    const QColor c = Locked ? QColor(0xC0, 0xC0, 0xC0) : QColor(0, 0, 0);
    const int h = g / 2;
    // Shrinking by half a grip makes the squares straddle the outline. With a grip of 7 and a left
    // edge at 100, the left grips run from 96 to 103.
    const TRect q = r.Inflate(-h, -h);
    const int mx = q.Left + (q.Right - q.Left) / 2;
    const int my = q.Top + (q.Bottom - q.Top) / 2;
    const TRect grips[8] = {
        TRect(q.Left - g, q.Top - g, q.Left, q.Top),
        TRect(q.Right, q.Top - g, q.Right + g, q.Top),
        TRect(q.Left - g, q.Bottom, q.Left, q.Bottom + g),
        TRect(q.Right, q.Bottom, q.Right + g, q.Bottom + g),
        TRect(mx - h, q.Top - g, mx - h + g, q.Top),
        TRect(mx - h, q.Bottom, mx - h + g, q.Bottom + g),
        TRect(q.Left - g, my - h, q.Left, my - h + g),
        TRect(q.Right, my - h, q.Right + g, my - h + g),
    };
    for (const TRect &grip : grips)
        GdiFillRect(canvas, grip, c);
    canvas.restore();
}

// Centres the object across the printable area and sets it a little below its top: a width of 100
// in an area from 20 to 420 gives a left of 170. A wider object overhangs equally on both sides.
void TCDObject::PlaceDefault()
{
    if (!Side)
        return;
    const TRect p = Side->GetPrintableRect();
    const int w = Rect.Width();
    const int h = Rect.Height();
    const int left = p.Left + ((p.Right - p.Left) - w) / 2;
    const int top = p.Top + SidePx(0.3);
    SetRect(TRect(left, top, left + w, top + h));
}

// Shifts the object back by as much as it sticks out. When both edges of a direction stick out,
// the right or bottom shift wins, the opposite edge still lies outside, and the object is cut to
// the side: -10..120 on 0..100 moves to -30..100 and ends as 0..100.
void TCDObject::KeepInsideSide()
{
    if (!Side)
        return;
    const TRect s = Side->Rect;
    int dx = 0;
    int dy = 0;
    if (s.Left > Rect.Left)
        dx = s.Left - Rect.Left;
    if (s.Right < Rect.Right)
        dx = s.Right - Rect.Right;
    if (s.Top > Rect.Top)
        dy = s.Top - Rect.Top;
    if (s.Bottom < Rect.Bottom)
        dy = s.Bottom - Rect.Bottom;
    TRect r = Rect.Offset(dx, dy);
    if (r.Left < s.Left) {
        r.Left = s.Left;
        r.Right = s.Right;
    }
    if (r.Top < s.Top) {
        r.Top = s.Top;
        r.Bottom = s.Bottom;
    }
    SetRect(r);
}

// The front of the list is the bottom of the stack, as IsCovered looks for covering objects at
// higher indices. The lowest object gets a target of -1 on a single step and stays where it is.
void TCDObject::MoveDown(bool oneStep)
{
    if (!Side || !Side->Objects)
        return;
    TCDObjectList &list = *Side->Objects;
    const int index = list.IndexOf(this);
    if (index < 0)
        return;
    const int target = oneStep ? index - 1 : 0;
    if (target >= 0) {
        auto self = list.Extract(this);
        list.Insert(target, std::move(self));
    }
}

void TCDObject::MoveUp(bool oneStep)
{
    if (!Side || !Side->Objects)
        return;
    TCDObjectList &list = *Side->Objects;
    const int index = list.IndexOf(this);
    if (index < 0)
        return;
    // The target is used after the object has left the list. In a list of four, a step from index
    // 1 inserts at 2 among the remaining three, one place higher; the top object gets 4 and is
    // appended where it was.
    const int target = oneStep ? index + 1 : list.Count() - 1;
    if (target <= list.Count()) {
        auto self = list.Extract(this);
        list.Insert(target, std::move(self)); // Insert appends at or beyond the count
    }
}

bool TCDObject::IsSeeThrough() const
{
    return Transparency > 0;
}

// One object higher in the list must cover this one alone; several that do so together are not
// recognised. Equal rectangles count as covered, and a see-through object does not cover.
bool TCDObject::IsCovered() const
{
    if (!Side || !Side->Objects)
        return false;
    const TCDObjectList &list = *Side->Objects;
    const int index = list.IndexOf(this);
    if (index < 0)
        return false;
    const TRect me = GetZoomedRect();
    for (int i = index + 1; i < list.Count(); ++i) {
        const TCDObject *o = list.GetItem(i);
        if (o->IgnoredForCovering())
            continue;
        const TRect z = o->GetZoomedRect();
        if (z.Left <= me.Left && z.Right >= me.Right && z.Top <= me.Top && z.Bottom >= me.Bottom &&
            !o->IsSeeThrough())
            return true;
    }
    return false;
}
