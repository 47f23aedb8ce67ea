/*
 * Draws one text on narrow strips turned by a quarter, using TCDText's drawing for each. DrawStrip
 * swaps a strip's cached picture into the object, sets Rect and Angle, draws and swaps back, so
 * two strips don't discard each other's rendering. The Draw methods then put Rect back and add
 * fold lines, on screen only.
 */
#include "model/text/CDSpine.h"

#include "model/sides/SideOwner.h"
#include "model/sides/CDSide.h"
#include "model/sides/SpineKind.h"
#include "platform/DelphiMath.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>

namespace {

// A vertical fold line from y0 to y1, the end point left out as line drawing does.
void FoldLine(QPainter &canvas, const QPen &pen, int x, int y0, int y1)
{
    if (y1 <= y0)
        return;
    canvas.setPen(pen);
    canvas.drawLine(x, y0, x, y1 - 1);
}

} // namespace

std::unique_ptr<TCDObject> CreateTextSpine(TCDSide *side, TSpineKind kind)
{
    if (kind == TSpineKind::DVDBox)
        return std::make_unique<TDVDSpine>(side);
    return std::make_unique<TCDSpine>(side);
}

TCDSpine::TCDSpine(TCDSide *side) : TCDText(side, NoDefaultText{})
{
    // With 1 the text is centred across the strip, between its long edges.
    VAlign = 1;
    Transparent = true;
}

TCDSpine::~TCDSpine() = default;

void TCDSpine::InvalidateCache()
{
    TCDText::InvalidateCache();
    // The strips' pictures follow the same rule as the base class's text caches and survive a drag
    // or a move.
    if (!Dragging && !(Side && Side->Moving)) {
        m_left = StripCache();
        m_right = StripCache();
    }
}

// Part 0 holds the left strip and part 1 the right. Everything is exchanged, so a second call with
// the same slot brings the first state back.
void TCDSpine::SwapRenderSlot(TRenderSlot &slot)
{
    TCDText::SwapRenderSlot(slot);
    slot.Parts.resize(2);
    for (size_t i = 0; i < 2; ++i) {
        StripCache &strip = i == 0 ? m_left : m_right;
        TRenderSlot &part = slot.Parts[i];
        std::swap(strip.Rendering, part.Rendering);
        std::swap(strip.ShadowRendering, part.ShadowRendering);
        std::swap(strip.CachedRect, part.CachedRect);
        std::swap(strip.Angle, part.Angle);
    }
}

void TCDSpine::DrawStrip(QPainter &canvas, int zoom, const TRect &strip, int angle, StripCache &cache)
{
    std::swap(Rendering, cache.Rendering);
    std::swap(ShadowRendering, cache.ShadowRendering);
    std::swap(CachedRect, cache.CachedRect);
    struct Restore
    {
        // Swaps back when the method is left by any path, so the new picture ends up in the
        // strip's cache and the object's own one returns.
        TCDSpine &s;
        StripCache &c;
        ~Restore()
        {
            std::swap(s.Rendering, c.Rendering);
            std::swap(s.ShadowRendering, c.ShadowRendering);
            std::swap(s.CachedRect, c.CachedRect);
        }
    } restore{*this, cache};
    // A strip turned the other way since its rendering was made needs a new one.
    if (angle != cache.Angle) {
        Rendering = QImage();
        ShadowRendering = QImage();
    }
    Rect = strip;
    Angle = angle;
    cache.Angle = angle;
    DrawText(canvas, zoom);
}

void TCDSpine::Draw(QPainter &canvas, int zoom)
{
    Selected = false;
    const TRect saved = Rect;
    struct RestoreRect
    {
        TCDSpine &s;
        TRect r;
        ~RestoreRect() { s.Rect = r; }
    } restore{*this, saved};

    // One unit is taken off each edge of the strip.
    const TRect left = saved.Inflate(-1, -1);
    DrawStrip(canvas, zoom, left, LeftSpineUp ? 90 : -90, m_left);
    if (Side) {
        TRect right = left;
        // The right strip mirrors the left at the side's other edge: with a side ending at 1500
        // and a spine 65 wide, it runs from 1435 to 1499.
        right.Right = Side->Rect.Right - 1;
        right.Left = Side->Rect.Right - saved.Width();
        DrawStrip(canvas, zoom, right, RightSpineUp ? 90 : -90, m_right);
    }
    Rect = saved;

    if (!Side || Side->PrintMode() || !Side->Owner)
        return;
    const QPoint o = Side->GetZoomedCanvasOffset();
    const TRect z = Side->GetZoomedRect();
    const int s = SidePx(Side->Owner->Dim.BackSpine);
    const int zs = DelphiRoundInt(s * zoom / 100.0);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    const QPen pen = LineStylePen(Side->Owner->FoldLineStyle);
    // The fold lines reach one pixel beyond the side at the top and bottom.
    const int y0 = z.Top + o.y() - 1;
    const int y1 = z.Bottom + o.y() + 1;
    FoldLine(canvas, pen, o.x() + z.Left + zs - 1, y0, y1);
    FoldLine(canvas, pen, o.x() + z.Right - zs + 1, y0, y1);
    canvas.restore();
}

TDVDSpine::TDVDSpine(TCDSide *side) : TCDSpine(side) {}

// A single strip, so only m_left and LeftSpineUp are used.
void TDVDSpine::Draw(QPainter &canvas, int zoom)
{
    Selected = false;
    const TRect saved = Rect;
    struct RestoreRect
    {
        TCDSpine &s;
        TRect r;
        ~RestoreRect() { s.Rect = r; }
    } restore{*this, saved};
    DrawStrip(canvas, zoom, saved.Inflate(-1, -1), LeftSpineUp ? 90 : -90, m_left);
    // Needed before the fold lines: GetZoomedRect below has to see the spine's full rectangle, not
    // the inset strip, and the guard object acts only on leaving.
    Rect = saved;

    if (!Side || Side->PrintMode())
        return;
    const QPoint o = Side->GetZoomedCanvasOffset();
    const TRect z = GetZoomedRect();
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    const QPen pen = LineStylePen(Side->Owner ? Side->Owner->FoldLineStyle : 1);
    FoldLine(canvas, pen, z.Left + o.x() + 1, z.Top + o.y(), z.Bottom + o.y());
    FoldLine(canvas, pen, z.Right + o.x() - 1, z.Top + o.y(), z.Bottom + o.y());
    canvas.restore();
}
