/*
 * Stores the properties of a vector shape and renders them to an ARGB32 image. Setters go through
 * Store, which drops cached renderings and reports only real changes. Rendering reads most
 * properties through the Effective routines, so odd stored values survive while something drawable
 * is used. RenderPart does all the drawing: it builds an outline for the kind, fills it, then
 * strokes an inset outline or a line for the frame, whole or in bands.
 */
#include "model/objects/CDShape.h"

#include "model/objects/ObjectChange.h"
#include "model/objects/ShapeGeometry.h"
#include "model/sides/CDSide.h"
#include "platform/DelphiMath.h"
#include "platform/gradient/DrawGradient.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPainterPathStroker>
#include <QtGui/QPolygonF>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The largest frame drawn, in pixels; a stored width beyond it is drawn at it.
constexpr double kMaxFrameWidth = 10000.0;

QColor Q(TColor c)
{
    return TColorToQColor(ColorToRGB(c));
}

// A box with no width or height gives an empty path. A 12-pixel frame on a 10-pixel box leaves 10
// - 12 = -2, so no frame is drawn while the fill still is.
QPainterPath RectPath(const QRectF &r)
{
    QPainterPath path;
    if (r.width() > 0 && r.height() > 0)
        path.addRect(r);
    return path;
}

QPainterPath PolygonPath(const QVector<QPoint> &points)
{
    QPainterPath path;
    QPolygonF polygon;
    for (const QPoint &p : points)
        polygon << QPointF(p);
    path.addPolygon(polygon);
    path.closeSubpath();
    // With winding fill, an area the outline goes round twice is filled, where the default
    // odd-even rule would leave a hole.
    path.setFillRule(Qt::WindingFill);
    return path;
}

bool FitsPoints(const TRect &r)
{
    // The fitting divides by the spread of the points: under 2 pixels there is none.
    return r.Width() >= 2 && r.Height() >= 2;
}

} // namespace

TCDShape::TCDShape(TCDSide *side) : TCDObject(side)
{
    const int inch = SidePx(1.0);
    Rect = TRect(0, 0, inch, inch);
}

void TCDShape::Assign(const TCDObject &source)
{
    // A source of another type leaves this shape wholly untouched, base part included.
    const auto *s = dynamic_cast<const TCDShape *>(&source);
    if (!s)
        return;
    TCDObject::Assign(source);
    Kind = s->Kind;
    PenStyle = s->PenStyle;
    FrameColor = s->FrameColor;
    FrameWidth = s->FrameWidth;
    FillStyle = s->FillStyle;
    FillColor = s->FillColor;
    Rounding = s->Rounding;
    GradientKind = s->GradientKind;
    GradientColor = s->GradientColor;
    Points = s->Points;
    StarAdjust = s->StarAdjust;
    Rotation = s->Rotation;
    // The fields were copied directly rather than through the setters, so the cache is dropped and
    // the change reported once here, even when nothing differs.
    InvalidateCache();
    ReportChange(chRendering);
}

template <class T, class V> void TCDShape::Store(T &field, V value)
{
    // Converted before comparing, so the test sees what the field would hold: for the 8-bit Kind,
    // 256 becomes 0 and counts as no change on a rectangle.
    const T stored = static_cast<T>(value);
    if (stored == field)
        return;
    field = stored;
    InvalidateCache();
    ReportChange(chRendering);
}

void TCDShape::SetKind(int kind) { Store(Kind, kind); }
void TCDShape::SetPoints(int points) { Store(Points, points); }
void TCDShape::SetPenStyle(int style) { Store(PenStyle, style); }
void TCDShape::SetFrameColor(TColor color) { Store(FrameColor, color); }
void TCDShape::SetFrameWidth(int width) { Store(FrameWidth, width); }
void TCDShape::SetFillStyle(int style) { Store(FillStyle, style); }
void TCDShape::SetFillColor(TColor color) { Store(FillColor, color); }
void TCDShape::SetRounding(int rounding) { Store(Rounding, rounding); }
void TCDShape::SetGradientKind(int kind) { Store(GradientKind, kind); }
void TCDShape::SetGradientColor(TColor color) { Store(GradientColor, color); }
void TCDShape::SetStarAdjust(int adjust) { Store(StarAdjust, adjust); }
void TCDShape::SetRotation(int rotation) { Store(Rotation, rotation); }

int TCDShape::EffectiveKind() const
{
    // Kind is unsigned, so only the upper end needs a check: 15 is drawn as a rectangle.
    return Kind <= kShapeKindLast ? int(Kind) : int(skRectangle);
}

int TCDShape::EffectivePenStyle() const
{
    return PenStyle <= spsInsideFrame ? int(PenStyle) : int(spsInsideFrame);
}

int TCDShape::EffectiveFillStyle() const
{
    return FillStyle <= sfsGradient ? int(FillStyle) : int(sfsSolid);
}

int TCDShape::EffectiveGradientKind() const
{
    return GradientKind >= GradientStyleFirst && GradientKind <= GradientStyleLast ? GradientKind : GradientStyleFirst;
}

int TCDShape::EffectivePoints() const
{
    return std::clamp(Points, kShapeMinPoints, kShapeMaxPoints);
}

int TCDShape::EffectiveStarAdjust() const
{
    return std::clamp(StarAdjust, -100, 100);
}

int TCDShape::EffectiveRotation() const
{
    // The remainder keeps the sign of the stored value: 450 gives 90 and -450 gives -90.
    return Rotation % 360;
}

bool TCDShape::IsSeeThrough() const
{
    // Only a solidly filled rectangle covers its whole area. The frame does not matter, because
    // the fill lies under it, even in the gaps of a dashed pen.
    return TCDObject::IsSeeThrough() || EffectiveFillStyle() != sfsSolid || EffectiveKind() != skRectangle;
}

QImage TCDShape::Render(int zoom)
{
    return RenderPart(zoom, TRect(0, 0, ZoomedWidth(), ZoomedHeight()));
}

QImage TCDShape::RenderPart(int zoom, const TRect &window)
{
    // The size comes from ZoomedWidth and ZoomedHeight, which do not take zoom; the argument
    // scales only the frame width, so it has to match the zoom behind those two.
    const int width = ZoomedWidth();
    const int height = ZoomedHeight();
    if (width < 1 || height < 1)
        return QImage();
    // The shape is drawn at its whole size through a window of the part's size.
    const TRect part = window.Intersect(TRect(0, 0, width, height));
    if (part.IsEmpty())
        return QImage();

    const int kind = EffectiveKind();
    const int penStyle = EffectivePenStyle();
    const int fillStyle = EffectiveFillStyle();
    const TRect r(0, 0, width, height);
    // A width of 3 at zoom 200 gives 6 pixels. Negative widths count as 0, and the cap is applied
    // before rounding so that a huge stored width stays within int.
    const double wanted = std::max(0, FrameWidth) * static_cast<double>(zoom) / 100.0;
    // A pen narrower than a pixel still draws one pixel.
    const int w = std::max(1, DelphiRoundInt(std::min(wanted, kMaxFrameWidth)));
    // Solid and inside-frame pens are both stroked without dashes.
    const bool dashed = penStyle != spsInsideFrame && penStyle != spsClear && penStyle != spsSolid;
    const int half = DelphiRoundInt(w / 2.0);

    // The outline of a closed kind; in the frame pass (frame true) it is inset so that
    // the pen, centred on it, stays inside the shape. Lines and point-based kinds too
    // small to fit points have none.
    auto outline = [&](bool frame) -> std::optional<QPainterPath> {
        const TRect inset = frame ? r.Inflate(-half, -half) : r;
        // The exact half width insets the box kinds, while the rounded half places lines and
        // insets the point-based kinds, whose rectangles are in whole pixels.
        const double fw = frame ? w / 2.0 : 0.0;
        const QRectF box = QRectF(r.Left, r.Top, r.Width(), r.Height()).adjusted(fw, fw, -fw, -fw);
        switch (kind) {
        case skRectangle: return RectPath(box);
        case skRoundRect: {
            // Rounding is a percentage of the shorter side and c is the corner's diameter: 30 on a
            // 200 x 100 shape gives c = 30, a radius of 15.
            const int c = DelphiRoundInt(std::clamp(Rounding, 0, 100) * std::min(r.Width(), r.Height()) / 100.0);
            QPainterPath path;
            if (box.width() > 0 && box.height() > 0) {
                // The inset corner keeps the same centre as the fill's: with a 6-pixel frame the
                // radius drops from 15 to 12, and a frame wider than the corner makes it square.
                const double radius = std::max(0.0, c / 2.0 - fw);
                path.addRoundedRect(box, radius, radius);
            }
            return path;
        }
        case skCircle: {
            const int side = std::min(r.Width(), r.Height());
            // The circle is centred along the longer side: in 200 x 100 it is 100 wide and starts
            // at x = 50.
            const QRectF square(r.Left + (r.Width() - side) / 2, r.Top + (r.Height() - side) / 2, side, side);
            QPainterPath path;
            const QRectF c = square.adjusted(fw, fw, -fw, -fw);
            if (c.width() > 0 && c.height() > 0)
                path.addEllipse(c);
            return path;
        }
        case skEllipse: {
            QPainterPath path;
            if (box.width() > 0 && box.height() > 0)
                path.addEllipse(box);
            return path;
        }
        case skDiamond:
        case skStar:
        case skPolygon: {
            if (!FitsPoints(r))
                return std::nullopt;
            QVector<QPoint> points;
            // Both passes compute the points on the full rectangle and differ only in the
            // rectangle they are then fitted to.
            TRect fit = r;
            if (kind == skDiamond) {
                points = PolygonPoints(4, r, false, EffectiveRotation());
                if (frame) {
                    fit = inset;
                    // A dashed diamond is inset further: a pen of 8 takes 4, then 2 more, from
                    // each edge.
                    if (dashed)
                        fit = fit.Inflate(-DelphiRoundInt(w / 4.0), -DelphiRoundInt(w / 4.0));
                }
            } else if (kind == skStar) {
                points = StarPoints(EffectivePoints(), r, EffectiveRotation(), EffectiveStarAdjust());
                if (frame) {
                    fit = inset;
                    // A dashed star is inset by half the pen twice, so a pen of 8 takes 8 from
                    // each edge.
                    if (dashed)
                        fit = fit.Inflate(-half, -half);
                }
            } else {
                points = PolygonPoints(EffectivePoints(), r, false, EffectiveRotation());
                if (frame)
                    fit = inset;
            }
            // Checked again because the inset can use up a rectangle that was large enough. The
            // frame is then left out, but the fill pass is unaffected.
            if (!FitsPoints(fit))
                return std::nullopt;
            FitPointsToRect(points, fit);
            return PolygonPath(points);
        }
        default: return std::nullopt; // lines have no outline
        }
    };

    // Draws the shape with p's origin at the rectangle's top-left.
    auto paint = [&](QPainter &p) {
        // Fill pass; a gradient is painted into the shape's region before the frame.
        if (fillStyle != sfsClear) {
            // Line kinds return no outline, so they skip the fill whatever their fill style is.
            if (const auto path = outline(false); path && !path->isEmpty()) {
                if (fillStyle == sfsGradient) {
                    // The outline is passed along to bound the gradient, which is laid out over
                    // the whole rectangle r rather than over the part being rendered.
                    DrawGradient(p, r, EffectiveGradientKind(), FillColor, GradientColor, &*path);
                } else {
                    // Indexed by fill style 0 to 7, so the order must follow TShapeFillStyle.
                    // Gradient, 8, has branched off above, and clear never gets here.
                    static const Qt::BrushStyle hatches[] = {Qt::SolidPattern,   Qt::NoBrush,       Qt::HorPattern,
                                                             Qt::VerPattern,     Qt::FDiagPattern,  Qt::BDiagPattern,
                                                             Qt::CrossPattern,   Qt::DiagCrossPattern};
                    p.fillPath(*path, QBrush(Q(FillColor), hatches[fillStyle]));
                }
            }
        }

        // Frame pass.
        if (penStyle != spsClear) {
            QPainterPathStroker stroker;
            stroker.setWidth(w);
            if (dashed) {
                stroker.setCapStyle(Qt::FlatCap);
                // Qt measures dash lengths in pen widths, so the pattern grows with the frame and
                // needs no scaling for zoom.
                stroker.setDashPattern(ShapeDashPattern(penStyle));
            } else {
                stroker.setCapStyle(Qt::RoundCap);
            }
            // Rectangular kinds keep square corners; polygons join roundly as wide pens do.
            const bool boxy = kind == skRectangle;
            stroker.setJoinStyle(boxy ? Qt::MiterJoin : Qt::RoundJoin);
            QPainterPath line;
            // Lines run through pixel centres.
            auto segment = [&line](double x1, double y1, double x2, double y2) {
                line.moveTo(x1 + 0.5, y1 + 0.5);
                line.lineTo(x2 + 0.5, y2 + 0.5);
            };
            switch (kind) {
            // Edge lines are moved in by half the pen so that their thickness stays inside the
            // shape: a 6-pixel top line is centred on row 3.
            case skLineTop: segment(r.Left, r.Top + half, r.Right, r.Top + half); break;
            case skLineBottom: segment(r.Left, r.Bottom - half, r.Right, r.Bottom - half); break;
            case skLineCenterHoriz: {
                const int y = r.Top + DelphiRoundInt((r.Height() - w / 2.0) / 2.0);
                segment(r.Left, y, r.Right, y);
                break;
            }
            case skLineLeft: segment(r.Left + half, r.Top, r.Left + half, r.Bottom); break;
            case skLineRight: segment(r.Right - half, r.Top, r.Right - half, r.Bottom); break;
            case skLineCenterVert: {
                const int x = r.Left + DelphiRoundInt((r.Width() - w / 2.0) / 2.0);
                segment(x, r.Top, x, r.Bottom);
                break;
            }
            case skLineForwardDiagonal: segment(r.Right, r.Top, r.Left, r.Bottom); break;
            case skLineBackwardDiagonal: segment(r.Left, r.Top, r.Right, r.Bottom); break;
            default:
                // Closed kinds end up here. With no outline, line stays empty and nothing is
                // stroked.
                if (const auto path = outline(true))
                    line = *path;
                break;
            }
            // The stroke is turned into an area and filled, so the frame uses the painter's fill
            // rules rather than its pen.
            if (!line.isEmpty())
                p.fillPath(stroker.createStroke(line), Q(FrameColor));
        }
    };

    // A huge part (of a shape larger still) is drawn a band of rows at a time, so that no
    // premultiplied copy as large as the part exists beside it.
    const bool banded = part != TRect(0, 0, width, height)
                        && int64_t(part.Width()) * part.Height() > kWholeRenderingPixels;
    const int bandRows = banded ? 256 : part.Height();
    QImage out;
    // Unbanded, the loop runs once and returns from inside. Banded, a part from row 100 to 700
    // gives bands at 100, 356 and 612 with 256, 256 and 88 rows.
    for (int top = part.Top; top < part.Bottom; top += bandRows) {
        const int rows = std::min(bandRows, part.Bottom - top);
        QImage m(part.Width(), rows, QImage::Format_ARGB32_Premultiplied);
        if (m.isNull())
            return QImage();
        m.fill(Qt::transparent);
        {
            // The painter has its own scope so that it finishes with m before the image is
            // converted.
            QPainter p(&m);
            p.setRenderHint(QPainter::Antialiasing, false);
            if (part.Left != 0 || top != 0)
                p.translate(-part.Left, -top);
            paint(p);
        }
        if (!banded)
            return m.convertToFormat(QImage::Format_ARGB32);
        if (out.isNull()) {
            // Allocated only once the first band has been drawn. Like a failed band, a failure
            // here gives a null image rather than a partial one.
            out = QImage(part.Width(), part.Height(), QImage::Format_ARGB32);
            if (out.isNull())
                return QImage();
        }
        const QImage band = m.convertToFormat(QImage::Format_ARGB32);
        // Target rows count from the top of the part: the band at 612 of a part starting at 100
        // goes to row 512 onwards. Both images share width and format, so whole scan lines can be
        // copied.
        for (int y = 0; y < rows; ++y)
            std::copy_n(band.constScanLine(y), band.bytesPerLine(), out.scanLine(top - part.Top + y));
    }
    return out;
}
