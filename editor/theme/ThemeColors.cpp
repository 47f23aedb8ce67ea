#include "editor/theme/ThemeColors.h"

#include <algorithm>
#include <cmath>

namespace {

// Weights of the red, green and blue differences in the contrast distance.
constexpr double WR = 0.764706;
constexpr double WG = 1.52941;
constexpr double WB = 0.254902;
// The distance from black that separates dark backgrounds from light ones.
constexpr double DarkIntensity = 220.0;

double Distance(const double a[3], const double b[3])
{
    const double dr = WR * (a[0] - b[0]);
    const double dg = WG * (a[1] - b[1]);
    const double db = WB * (a[2] - b[2]);
    return std::sqrt(dr * dr + dg * dg + db * db);
}

int Clamp255(double v)
{
    return int(std::clamp(std::nearbyint(v), 0.0, 255.0));
}

} // namespace

TColor Blend(TColor c1, TColor c2, int weight)
{
    const TColor a = ColorToRGB(c1);
    const TColor b = ColorToRGB(c2);
    const int d = weight < 100 ? 100 : 1000;
    auto part = [&](int x, int y) { return (x * weight + y * (d - weight) + d / 2) / d; };
    return RGBColor(part(GetRValue(a), GetRValue(b)), part(GetGValue(a), GetGValue(b)),
                    part(GetBValue(a), GetBValue(b)));
}

TColor Mix(TColor a, TColor b, int weight)
{
    const TColor x = ColorToRGB(a);
    const TColor y = ColorToRGB(b);
    auto part = [&](int p, int q) { return (p * weight + q * (255 - weight)) >> 8; };
    return RGBColor(part(GetRValue(x), GetRValue(y)), part(GetGValue(x), GetGValue(y)),
                    part(GetBValue(x), GetBValue(y)));
}

TColor Contrast(TColor color, TColor background, int threshold)
{
    const TColor c = ColorToRGB(color);
    const TColor b = ColorToRGB(background);
    const double cc[3] = {double(GetRValue(c)), double(GetGValue(c)), double(GetBValue(c))};
    const double bb[3] = {double(GetRValue(b)), double(GetGValue(b)), double(GetBValue(b))};
    const double black[3] = {0, 0, 0};
    const double intensity = Distance(bb, black);
    double t = threshold;
    if (intensity < DarkIntensity)
        t *= 2.0 - intensity / DarkIntensity;
    if (Distance(cc, bb) > t)
        return c;

    // Points base + s * (color - base), s = 1 at the colour, s = 0 at the end point.
    const double end = intensity < DarkIntensity ? 255.0 : 0.0;
    const double w[3] = {WR * WR, WG * WG, WB * WB};
    double qa = 0, qb = 0, qc = -t * t;
    for (int i = 0; i < 3; ++i) {
        const double d = cc[i] - end;
        const double e = end - bb[i];
        qa += w[i] * d * d;
        qb += 2 * w[i] * d * e;
        qc += w[i] * e * e;
    }
    double s = 0; // the end point when no point of the line is far enough
    const double disc = qb * qb - 4 * qa * qc;
    if (qa > 0 && disc >= 0) {
        const double r1 = (-qb + std::sqrt(disc)) / (2 * qa);
        const double r2 = (-qb - std::sqrt(disc)) / (2 * qa);
        // The root nearest the colour on the way to the end point.
        if (r1 <= 1.0)
            s = r1;
        else if (r2 <= 1.0)
            s = r2;
        s = std::max(s, 0.0);
    }
    return RGBColor(Clamp255(end + s * (cc[0] - end)), Clamp255(end + s * (cc[1] - end)),
                    Clamp255(end + s * (cc[2] - end)));
}
