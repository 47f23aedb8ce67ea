/*
 * Draws and masks labels whose page rectangle carries a bleed ring around the label proper.
 * UpdateRect sets the ring and the page; drawing, snapping and masking then inset the page by
 * Ring() to find the label, so a drawing's own ring takes effect in all of them. The disc and the
 * card differ through the virtual Outline and HoleInches, which lets them share the painting code.
 * PrepareMask has to follow the geometry of DrawPage, or objects would show beyond the label's
 * edge.
 */
#include "model/sides/RoundSide.h"

#include "model/sides/SideOwner.h"
#include "model/objects/CDObject.h"
#include "platform/DelphiMath.h"
#include "platform/LargeImage.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>

namespace {

// GDI draws an ellipse inside its bounding rectangle, right and bottom excluded.
QRectF Box(const TRect &r)
{
    return QRectF(r.Left, r.Top, std::max(0, r.Width() - 1), std::max(0, r.Height() - 1));
}

QPainterPath EllipsePath(const TRect &r)
{
    QPainterPath path;
    path.addEllipse(Box(r));
    return path;
}

// While editing, two zero pixels per tile let objects show faintly through the hole; otherwise the
// solid 255 hides them there.
QImage MaskPatternTile(bool editing)
{
    QImage tile(4, 4, QImage::Format_Grayscale8);
    tile.fill(255);
    if (editing) {
        tile.scanLine(0)[0] = 0;
        tile.scanLine(2)[2] = 0;
    }
    return tile;
}

} // namespace

QPainterPath LabelOutlinePath(const TRect &r, bool rounded, int radius)
{
    QPainterPath path;
    if (rounded) {
        // The radius argument is the full width of the corner ellipse, while addRoundedRect takes
        // half axes: 20 gives corners of 10.
        path.addRoundedRect(Box(r), radius / 2.0, radius / 2.0);
        return path;
    }
    const int w = r.Width();
    // Centres a circle of the full width on the rectangle's height: for 300 x 200 at the origin,
    // top is -50, so 50 pixels are cut off above and below.
    const int top = r.Top + (r.Height() - w) / 2;
    QPainterPath circle;
    circle.addEllipse(Box(TRect(r.Left, top, r.Right, top + w)));
    QPainterPath rect;
    rect.addRect(Box(r));
    return circle.intersected(rect);
}

TRoundSide::TRoundSide(TSideOwner *owner) : TCDSide(owner)
{
    TRoundSide::UpdateRect();
}

void TRoundSide::UpdateRect()
{
    // The ring is set even without an owner, when Rect keeps its earlier value.
    BleedRing = SidePx(kBleedInches);
    if (Owner) {
        const int size = SidePx(Owner->Dim.DiscOuterDiameter + 2 * kBleedInches);
        Rect = TRect(0, 0, size, size);
    }
}

double TRoundSide::HoleInches() const
{
    return Owner ? Owner->Dim.DiscInnerDiameter : 0;
}

QPainterPath TRoundSide::Outline(const TRect &r, int) const
{
    return EllipsePath(r);
}

TRect TRoundSide::HoleRect(int zoom) const
{
    const QPoint o = GetZoomedCanvasOffset();
    const TRect z = GetZoomedRect();
    // The diameter is scaled before it is rounded, so rounding errors don't grow with the zoom.
    // Centring takes z.Right and z.Bottom as the page's size, which relies on the page starting at
    // (0, 0).
    const int d = SidePx(zoom * HoleInches() / 100.0);
    const int left = o.x() + (z.Right - d) / 2;
    const int top = o.y() + (z.Bottom - d) / 2;
    return TRect(left, top, left + d, top + d);
}

void TRoundSide::DrawPage(QPainter &canvas, int zoom)
{
    const QPoint o = GetZoomedCanvasOffset();
    const TRect q = GetZoomedRect().Offset(o.x(), o.y());
    // Integer division truncates: a ring of 12 at 80% gives 9, where rounding would give 10.
    // PrepareMask repeats this form for printed cards so that both land on the same pixels.
    const int r = zoom * Ring() / 100;
    const TRect label = q.Inflate(-r, -r);
    const TRect hole = HoleRect(zoom);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    if (PrintMode()) {
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(TColorToQColor(Color));
        if (Bleed()) {
            canvas.drawPath(Outline(q, zoom));
            // The white hole is smaller by the ring; a hole smaller than the ring has none.
            const TRect inner = hole.Inflate(-r, -r);
            canvas.setBrush(QColor(255, 255, 255));
            if (!inner.IsEmpty())
                canvas.drawPath(EllipsePath(inner));
        } else {
            // Without bleed the colour stops at the label's edge. The white hole must come second,
            // since it is painted over the fill.
            canvas.drawPath(Outline(label, zoom));
            canvas.setBrush(QColor(255, 255, 255));
            canvas.drawPath(EllipsePath(hole));
        }
    } else {
        const TColor back = CanvasColor();
        const QColor shadow = TColorToQColor(ScaleColor(back, 0.6));
        const int s = PageShadowOffset(zoom);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(shadow);
        canvas.drawPath(Outline(label.Offset(s, s), zoom));
        canvas.setBrush(TColorToQColor(back));
        // Repaints the shadow's hole in the canvas colour; the page drawn next covers the part of
        // it that lies under the label.
        canvas.drawPath(EllipsePath(hole.Offset(s, s)));
        // The page colour between the outline and the hole, then both outlines.
        QPainterPath ring = Outline(label, zoom);
        ring.addPath(EllipsePath(hole));
        // Points inside both outlines are enclosed twice, so the odd-even rule leaves the hole
        // unpainted and the shadow beneath stays visible.
        ring.setFillRule(Qt::OddEvenFill);
        canvas.setBrush(TColorToQColor(Color));
        canvas.drawPath(ring);
        canvas.setPen(QPen(QColor(0, 0, 0), 1));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawPath(Outline(label, zoom));
        canvas.drawPath(EllipsePath(hole));
    }
    canvas.restore();
    if (!PrintMode() && Bleed())
        DrawBleedFrame(canvas, zoom);
    DrawCaption(canvas, zoom);
}

void TRoundSide::DrawBackground(QPainter &canvas, int zoom)
{
    if (!Background)
        return;
    // With bleed the background fills the ring too. A rectangle given to it elsewhere lasts only
    // until the next draw.
    const TRect r = Bleed() ? Rect : Rect.Inflate(-Ring(), -Ring());
    Background->SetSide(this);
    Background->Rect = r; // placing it is part of drawing it, not an edit
    Background->Paint(canvas, zoom);
}

void TRoundSide::DrawBleedFrame(QPainter &canvas, int zoom)
{
    const QPoint o = GetZoomedCanvasOffset();
    const int g = DelphiRoundInt(zoom * Ring() / 100.0);
    const int b = BleedPixels(zoom);
    // Goes in to the label's edge first and then out by the bleed width, so the frame keeps its
    // distance from the label whatever the ring measures.
    const TRect r = GetZoomedRect().Offset(o.x(), o.y()).Inflate(-g, -g).Inflate(b, b);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor(0x80, 0x80, 0x80), 1);
    pen.setDashPattern({1, 1});
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawPath(Outline(r, zoom));
    canvas.restore();
}

TSnapLines TRoundSide::GetSnapLines() const
{
    TSnapLines lines = TCDSide::GetSnapLines();
    // Moves the base's lines inward by the zoomed ring: at 200% with a ring of 12, a left line at
    // 0 becomes 24 and a right line at 1000 becomes 976.
    const int g = DelphiRoundInt(ZoomPercent() * Ring() / 100.0);
    for (int &v : lines.Lefts)
        v += g;
    for (int &v : lines.Tops)
        v += g;
    for (int &v : lines.Rights)
        v -= g;
    for (int &v : lines.Bottoms)
        v -= g;
    return lines;
}

void TRoundSide::PrepareMask(bool sizeOnly)
{
    // This local name hides the member on purpose of the code below: a print or export fills its
    // own mask and leaves the screen's untouched.
    QImage &Mask = MaskTarget();
    const QSize size = MaskSize(false);
    if (Mask.size() != size || Mask.format() != QImage::Format_Grayscale8)
        Mask = NewLargeImage(size, QImage::Format_Grayscale8);
    if (Mask.isNull())
        throw std::bad_alloc();
    // Zero shows everything, so a size-only mask has the right extent but clips nothing.
    if (sizeOnly) {
        Mask.fill(0);
        return;
    }
    FillMaskPattern();
    const int zoom = ZoomPercent();
    const QPoint origin = DrawMaskOrigin();
    // Converts canvas to mask coordinates: with the mask's origin at 300, canvas column 500 is
    // mask column 200.
    const QPoint o = GetZoomedCanvasOffset() - origin;
    // A printed card shows its objects on exactly the pixels its page fills (the ring as
    // DrawPage sizes it, no pen): a pen on its clipped outline lands a row above its cut
    // edges and a column right of its rounded ones, outside the card.
    const bool filled = PrintMode() && Kind() == TSideKind::Business;
    const int g = filled ? zoom * Ring() / 100 : DelphiRoundInt(zoom * Ring() / 100.0);
    TRect label = GetZoomedRect().Offset(o.x(), o.y()).Inflate(-g, -g);
    const bool printBleed = PrintMode() && Bleed();
    if (printBleed) {
        const int grow = zoom * Ring() / 100;
        label = label.Inflate(grow, grow);
    }
    QPainter p(&Mask);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (filled)
        p.setPen(Qt::NoPen);
    else
        p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(QColor(0, 0, 0));
    p.drawPath(Outline(label, zoom));
    // With print bleed the mask also opens over the ring, and no hole is cut into it.
    if (!printBleed) {
        const int d = SidePx(zoom * HoleInches() / 100.0);
        const int left = label.Left + (label.Width() - d) / 2;
        const int top = label.Top + (label.Height() - d) / 2;
        // The white pen gives the hole a fully hidden rim, even while editing.
        p.setPen(QPen(QColor(255, 255, 255), 1));
        p.setBrush(QBrush(MaskPatternTile(!PrintMode())));
        // The pattern keeps its place on the canvas, as outside the page.
        p.setBrushOrigin(-origin);
        p.drawPath(EllipsePath(TRect(left, top, left + d, top + d)));
    }
}

TRect TRoundSide::GetPrintableRect() const
{
    // Takes the stored ring, not Ring(), so the area for new objects doesn't depend on the drawing
    // under way.
    return Rect.Inflate(-BleedRing, -BleedRing);
}

double TRoundSide::PrintWidth() const
{
    return Owner ? Owner->Dim.DiscOuterDiameter + 2 * kBleedInches : TCDSide::PrintWidth();
}

double TRoundSide::PrintHeight() const
{
    // The page is square; a subclass that isn't must override both measurements, as TBusiness
    // does.
    return PrintWidth();
}

TBusiness::TBusiness(TSideOwner *owner) : TRoundSide(owner)
{
    // The base constructor has already run the disc's UpdateRect, since virtual calls there don't
    // reach this class; this call replaces that size with the card's.
    TBusiness::UpdateRect();
}

void TBusiness::UpdateRect()
{
    BleedRing = SidePx(kBleedInches);
    // Card and ring are rounded separately, so taking the ring off again leaves exactly SidePx of
    // the card's size.
    if (Owner)
        Rect = TRect(0, 0, SidePx(Owner->Dim.BusinessWidth) + 2 * BleedRing,
                     SidePx(Owner->Dim.BusinessHeight) + 2 * BleedRing);
}

double TBusiness::HoleInches() const
{
    return Owner ? Owner->Dim.BusinessHoleDiameter : 0;
}

std::array<double, 4> TBusiness::MaskShapeDetail() const
{
    // Holds what shapes this mask beyond page, offset and zoom. A new setting that alters the
    // outline belongs here too, or the screen would keep a mask of the old shape.
    return {HoleInches(), double(Ring()), double(Rectangular), Owner ? Owner->Dim.BusinessCornerRadius : 0.0};
}

QPainterPath TBusiness::Outline(const TRect &r, int zoom) const
{
    // Scaled to the zoom like the outline itself; the cut disc ignores it.
    const int radius = SidePx(zoom * (Owner ? Owner->Dim.BusinessCornerRadius : 0) / 100.0);
    return LabelOutlinePath(r, Rectangular != 0, radius);
}

double TBusiness::PrintWidth() const
{
    return Owner ? Owner->Dim.BusinessWidth + 2 * kBleedInches : TCDSide::PrintWidth();
}

double TBusiness::PrintHeight() const
{
    return Owner ? Owner->Dim.BusinessHeight + 2 * kBleedInches : TCDSide::PrintHeight();
}
