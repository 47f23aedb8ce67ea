/*
 * Places the corners of polygons and stars on an ellipse, stretches points onto a rectangle and
 * lists dash lengths. Angles are worked out with y pointing up and turned into screen coordinates
 * only as a point is stored. A star weaves together two polygon rings of equal count, the inner
 * one half a step further round in a shrunken rectangle.
 */
#include "model/objects/ShapeGeometry.h"

#include "platform/DelphiMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kPi = 3.14159265358979323846;
}

QVector<QPoint> PolygonPoints(int n, const TRect &r, bool halfStep, int rotation)
{
    n = std::max(1, n);
    const double step = 2 * kPi / n;
    double e = (90 - (rotation % 360)) * kPi / 180.0;
    // The sign test for x below needs e from 0 up to 2 pi: a rotation of 350 starts at 90 - 350 =
    // -260 degrees, which becomes 100.
    while (e < 0)
        e += 2 * kPi;
    if (halfStep)
        e += step / 2;
    while (e >= 2 * kPi)
        e -= 2 * kPi;
    const double a = r.Width() / 2.0;
    const double b = r.Height() / 2.0;
    QVector<QPoint> points;
    points.reserve(n);
    for (int i = 0; i < n; ++i) {
        double x = 0;
        double y = 0;
        const double c = std::cos(e);
        if (std::abs(c) > 1e-12) {
            // The ray at angle e meets the ellipse at x = ab / sqrt(bb + aatt), y = xt. The root
            // is never negative, so the left half has its sign turned.
            const double t = std::tan(e);
            const double denominator = b * b + a * a * t * t;
            x = denominator > 0 ? std::sqrt(a * a * b * b / denominator) : 0.0;
            if (e > kPi / 2 && e < 3 * kPi / 2)
                x = -x;
            y = x * t;
        } else {
            y = e < kPi ? b : -b;
        }
        points.append(QPoint(DelphiRoundInt(r.Left + a + x), DelphiRoundInt(r.Top + b - y)));
        e += step;
        if (e >= 2 * kPi)
            e -= 2 * kPi;
    }
    return points;
}

QVector<QPoint> StarPoints(int n, const TRect &r, int rotation, int adjust)
{
    const QVector<QPoint> outer = PolygonPoints(n, r, false, rotation);
    const double w = r.Width();
    // With n = 5 and a width of 100, q is 25: adjust -100 gives d = 0, 0 gives 25 and 100 gives 48
    // (100 / 2.1 rounded). The 2.3 keeps q below that deepest value when n is small.
    const double q = w / std::max(n - 1.0, 2.3);
    const int d = adjust < 1 ? DelphiRoundInt(q + q * adjust / 100.0)
                             : DelphiRoundInt(q + (w / 2.1 - q) * adjust / 100.0);
    const QVector<QPoint> inner = PolygonPoints(n, r.Inflate(-d, -d), true, rotation);
    QVector<QPoint> points;
    points.reserve(outer.size() * 2);
    for (int i = 0; i < outer.size(); ++i) {
        points.append(outer[i]);
        points.append(inner[i]);
    }
    return points;
}

void FitPointsToRect(QVector<QPoint> &points, const TRect &r)
{
    if (points.isEmpty())
        return;
    const double w = r.Width();
    const double h = r.Height();
    int maxX = std::numeric_limits<int>::min();
    int maxY = std::numeric_limits<int>::min();
    for (const QPoint &p : points) {
        maxX = std::max(maxX, p.x());
        maxY = std::max(maxY, p.y());
    }
    // A divisor of 0 would stretch by infinity: leave that direction alone.
    const bool fitX = maxX != r.Left;
    const bool fitY = maxY != r.Top;
    // This pass holds the left and top edges, the second one the right and bottom. For a width of
    // 160 from 0, x values 40, 60, 80 become 80, 120, 160 here and 0, 80, 160 after the second.
    for (QPoint &p : points) {
        if (fitX)
            p.setX(r.Left + TruncInt(w / (maxX - r.Left) * (p.x() - r.Left)));
        if (fitY)
            p.setY(r.Top + TruncInt(h / (maxY - r.Top) * (p.y() - r.Top)));
    }
    int minX = std::numeric_limits<int>::max();
    int minY = std::numeric_limits<int>::max();
    for (const QPoint &p : points) {
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
    }
    const double right = r.Left + w;
    const double bottom = r.Top + h;
    const bool fitMinX = w + r.Left - minX != 0;
    const bool fitMinY = h + r.Top - minY != 0;
    for (QPoint &p : points) {
        if (fitMinX)
            p.setX(TruncInt(right - w / (w + r.Left - minX) * (right - p.x())));
        if (fitMinY)
            p.setY(TruncInt(bottom - h / (h + r.Top - minY) * (bottom - p.y())));
    }
}

QList<qreal> ShapeDashPattern(int penStyle)
{
    switch (penStyle) {
    case 1: return {4, 2};
    case 2: return {1, 2};
    case 3: return {4, 2, 1, 2};
    case 4: return {4, 2, 1, 2, 1, 2};
    default: return {};
    }
}
