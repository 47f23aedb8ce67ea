/*
 * Paints two-colour ramps by turning each pixel's place in the rectangle into a position from 0 to
 * 1 and mixing the colours by it. Drawing first works out which part of the ramp can reach the
 * device, has only that part made as an image, and then places it at the matching offset.
 * Positions are always computed against the full size, so a part has the same pixels as the same
 * area of the whole ramp.
 */
#include "platform/gradient/DrawGradient.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const char *const styleNames[] = {
    "Horizontal", "Vertical", "Forward Diagonal", "Backward Diagonal", "Horizontal Center",
    "Vertical Center", "Forward Diagonal Center", "Backward Diagonal Center", "Radial", "Elliptic",
    "Radial Top Left", "Radial Top Right", "Radial Bottom Left", "Radial Bottom Right", "Rectangular",
    "Diamond", "Conical", "Conical Symmetric", "Cross", "Horizontal Bands", "Vertical Bands", "Rings",
    "Horizontal Steps",
};
// Names are looked up by style minus one, so the table must have one entry per style number.
static_assert(std::size(styleNames) == GradientStyleLast);

// There and back `count` times: 0..1..0..1...
double Bands(double t, int count)
{
    // Each band covers 1/count of the range, and odd bands run backwards. With count 4, t = 0.3
    // gives u = 1.2, which is band 1 with fraction 0.2, hence 0.8. At t = 1 an even count ends on
    // 0 and an odd one on 1.
    const double u = std::clamp(t, 0.0, 1.0) * count;
    const double f = u - std::floor(u);
    const int band = int(std::floor(u));
    const double value = (band % 2 == 0) ? f : 1.0 - f;
    return t >= 1.0 ? double(count % 2 == 1) : value;
}

// Position value of the pixel centre (u, v) in a w x h rectangle, u and v in 0..1.
double Position(GradientStyle style, double u, double v, double w, double h)
{
    // Offsets from the centre run from -0.5 to 0.5, so doubling them gives 1 at the edges. Some
    // styles exceed 1 towards the corners (Diamond reaches 2 there); the caller clamps the result.
    const double dx = u - 0.5, dy = v - 0.5;
    switch (style) {
    case GradientStyle::Horizontal: return u;
    case GradientStyle::Vertical: return v;
    case GradientStyle::ForwardDiagonal: return (u + v) / 2;
    case GradientStyle::BackwardDiagonal: return ((1 - u) + v) / 2;
    case GradientStyle::HorizontalCenter: return 1 - std::abs(2 * dx);
    case GradientStyle::VerticalCenter: return 1 - std::abs(2 * dy);
    case GradientStyle::ForwardDiagonalCenter: return 1 - std::abs(u + v - 1);
    case GradientStyle::BackwardDiagonalCenter: return 1 - std::abs(u - v);
    case GradientStyle::Radial: {
        // Circles in pixels, reaching the corners.
        const double px = dx * w, py = dy * h;
        return std::hypot(px, py) / std::hypot(w / 2, h / 2);
    }
    case GradientStyle::Elliptic: return std::hypot(2 * dx, 2 * dy);
    case GradientStyle::RadialTopLeft:
    case GradientStyle::RadialTopRight:
    case GradientStyle::RadialBottomLeft:
    case GradientStyle::RadialBottomRight: {
        const bool right = style == GradientStyle::RadialTopRight || style == GradientStyle::RadialBottomRight;
        const bool bottom = style == GradientStyle::RadialBottomLeft || style == GradientStyle::RadialBottomRight;
        // Mirroring u or v moves the chosen corner to the origin, so one formula serves four
        // styles. Dividing by the full diagonal makes the opposite corner exactly 1.
        const double px = (right ? 1 - u : u) * w, py = (bottom ? 1 - v : v) * h;
        return std::hypot(px, py) / std::hypot(w, h);
    }
    case GradientStyle::Rectangular: return std::max(std::abs(2 * dx), std::abs(2 * dy));
    case GradientStyle::Diamond: return std::abs(2 * dx) + std::abs(2 * dy);
    case GradientStyle::Conical: {
        // atan2 gives -pi to pi, so the lower half is shifted up by a full turn. The sweep runs
        // anticlockwise: straight above the centre is 0.25, straight below 0.75.
        double a = std::atan2(-dy * h, dx * w); // screen y points down
        if (a < 0)
            a += 2 * std::numbers::pi;
        return a / (2 * std::numbers::pi);
    }
    // Dropping the sign folds the lower half onto the upper, so straight above and straight below
    // both give 0.5.
    case GradientStyle::ConicalSymmetric: return std::abs(std::atan2(-dy * h, dx * w)) / std::numbers::pi;
    case GradientStyle::Cross: return std::min(std::abs(2 * dx), std::abs(2 * dy));
    case GradientStyle::HorizontalBands: return Bands(u, 4);
    case GradientStyle::VerticalBands: return Bands(v, 4);
    case GradientStyle::Rings: {
        const double px = dx * w, py = dy * h;
        return Bands(std::hypot(px, py) / std::hypot(w / 2, h / 2), 6);
    }
    // At u = 1 the floor is 8, which the minimum brings back to the last step, 7. For example u =
    // 0.5 gives 4/7.
    case GradientStyle::HorizontalSteps: return std::min(7.0, std::floor(u * 8)) / 7.0;
    }
    return u;
}

} // namespace

QString GradientStyleName(int style)
{
    if (style < GradientStyleFirst || style > GradientStyleLast)
        return QString();
    return QString::fromLatin1(styleNames[style - 1]);
}

QImage GradientImage(const QSize &size, int style, const QColor &begin, const QColor &end)
{
    return GradientImagePart(size, QRect(QPoint(0, 0), size), style, begin, end);
}

QImage GradientImagePart(const QSize &size, const QRect &wanted, int style, const QColor &begin, const QColor &end)
{
    const QRect part = wanted.intersected(QRect(QPoint(0, 0), size));
    if (size.isEmpty() || part.isEmpty())
        return QImage();
    QImage image(part.size(), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    // The style is brought into range before the cast, since Position handles only the named
    // values.
    const GradientStyle s = static_cast<GradientStyle>(
        style < GradientStyleFirst || style > GradientStyleLast ? GradientStyleFirst : style);
    const int r0 = begin.red(), g0 = begin.green(), b0 = begin.blue();
    const int r1 = end.red(), g1 = end.green(), b1 = end.blue();
    const int w = size.width(), h = size.height();
    for (int y = part.top(); y <= part.bottom(); ++y) {
        // The pointer is moved back by part.left() so that x can stay a coordinate of the full
        // ramp: with part.left() 100, row[100] is the first pixel of the scan line.
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y - part.top())) - part.left();
        // Pixel centres: the first and last pixels sit half a pixel inside the ends, and a
        // one-pixel-wide ramp takes the middle.
        const double v = h > 1 ? double(y) / (h - 1) : 0.5;
        for (int x = part.left(); x <= part.right(); ++x) {
            // Column 0 gives u = 0 and column w - 1 gives 1; a width of 5 steps by 0.25. A width
            // of 1 would divide by zero and takes 0.5 instead.
            const double u = w > 1 ? double(x) / (w - 1) : 0.5;
            const double t = std::clamp(Position(s, u, v, w, h), 0.0, 1.0);
            // Channels are mixed separately and rounded: 0 to 255 at t = 0.5 gives 128. Alpha is
            // not used.
            row[x] = qRgb(int(std::lround(r0 + (r1 - r0) * t)), int(std::lround(g0 + (g1 - g0) * t)),
                          int(std::lround(b0 + (b1 - b0) * t)));
        }
    }
    return image;
}

void DrawGradient(QPainter &painter, const TRect &rect, int style, TColor begin, TColor end,
                  const QPainterPath *clip)
{
    if (rect.IsEmpty())
        return;
    // Only the part of the ramp that lands on the device is made (a huge shape is drawn
    // through a small window).
    QRect part(0, 0, rect.Width(), rect.Height());
    const QTransform t = painter.deviceTransform();
    // Under scaling or rotation the device's bounds don't map to ramp pixels by a simple shift, so
    // the whole ramp is made then.
    if (const QPaintDevice *device = painter.device(); device && t.type() <= QTransform::TxTranslate) {
        // The device's area is moved into ramp coordinates. With no translation, rect.Left -5000
        // and a device 800 wide, columns 5000 to 5799 are seen, and the extra pixel on each side
        // covers the rounding of fractional translations.
        const QRect seen = QRect(0, 0, device->width(), device->height())
                               .translated(-int(std::floor(t.dx())) - rect.Left, -int(std::floor(t.dy())) - rect.Top)
                               .adjusted(-1, -1, 1, 1);
        part = part.intersected(seen);
        if (part.isEmpty())
            return;
    }
    const QImage ramp = GradientImagePart(QSize(rect.Width(), rect.Height()), part, style, TColorToQColor(begin),
                                          TColorToQColor(end));
    if (ramp.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A clip already set on the painter is narrowed, not replaced, so drawing stays inside what
    // the caller allowed.
    if (clip)
        painter.setClipPath(*clip, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    painter.drawImage(rect.Left + part.left(), rect.Top + part.top(), ramp);
    painter.restore();
}
