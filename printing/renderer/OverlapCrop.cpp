/*
 * Where two label pictures would collide, the later one is cut. CropToPlacedLabels takes a picture
 * past each rectangle already placed, gets the cut in inches from OverlapCrop and converts it to
 * pixels. The list carries over between calls, so the drawing order decides which label gives way.
 */
#include "printing/renderer/OverlapCrop.h"

#include "model/sides/CDSide.h"
#include "platform/DelphiMath.h"

namespace {

constexpr double t = kBleedInches;

bool Between(int v, int a, int b)
{
    return v > a && v < b;
}

} // namespace

bool ExtentsOverlap(double a1, double a2, double b1, double b2)
{
    const int x1 = DelphiRoundInt((a1 + t) * 100);
    const int x2 = DelphiRoundInt((a2 - t) * 100);
    const int y1 = DelphiRoundInt((b1 + t) * 100);
    const int y2 = DelphiRoundInt((b2 - t) * 100);
    // Between is strict, so two equal extents, say 10 to 110, match only through their midpoint
    // 60.
    const int xm = (x1 + x2) / 2;
    const int ym = (y1 + y2) / 2;
    return Between(x1, y1, y2) || Between(x2, y1, y2) || Between(xm, y1, y2) || Between(y1, x1, x2)
        || Between(y2, x1, x2) || Between(ym, x1, x2);
}

TCropInches OverlapCrop(const TPlacedRect &r, const TPlacedRect &p)
{
    TCropInches c;
    const bool vertical = ExtentsOverlap(r.Top, r.Bottom, p.Top, p.Bottom);
    const bool horizontal = ExtentsOverlap(r.Left, r.Right, p.Left, p.Right);
    // With a bleed of 0.1, r.Left at 3 and p from 0 to 4, the cut is 0.9 and r then starts at 3.9.
    if (r.Left > p.Left && r.Left < p.Right - t && vertical)
        c.Left = p.Right - t - r.Left;
    if (r.Top > p.Top && r.Top < p.Bottom - t && horizontal)
        c.Top = p.Bottom - t - r.Top;
    if (r.Right - t > p.Left && r.Right < p.Right && vertical)
        c.Right = r.Right - t - p.Left;
    if (r.Bottom - t > p.Top && r.Bottom < p.Bottom && horizontal)
        c.Bottom = r.Bottom - t - p.Top;
    return c;
}

void CropToPlacedLabels(QImage &picture, double &left, double &top, double resolution, double scale,
                        std::vector<TPlacedRect> &placed)
{
    if (resolution <= 0 || scale <= 0)
        return;
    TPlacedRect r{left, top, left + picture.width() / resolution * scale, top + picture.height() / resolution * scale};
    for (const TPlacedRect &p : placed) {
        const TCropInches c = OverlapCrop(r, p);
        if (!c.Any())
            continue;
        // A picture pixel spans scale device pixels: 0.5 inches at resolution 300 and scale 2 is
        // 75 pixels.
        const int cl = DelphiRoundInt(resolution * c.Left / scale);
        const int ct = DelphiRoundInt(resolution * c.Top / scale);
        const int cr = DelphiRoundInt(resolution * c.Right / scale);
        const int cb = DelphiRoundInt(resolution * c.Bottom / scale);
        const int w = picture.width() - cl - cr;
        const int h = picture.height() - ct - cb;
        // Nothing remains to draw: the picture becomes null and its place is not recorded.
        if (w <= 0 || h <= 0) {
            picture = QImage();
            return;
        }
        picture = picture.copy(cl, ct, w, h);
        r.Left += c.Left;
        r.Top += c.Top;
        // Taken from the whole pixels kept, so the next rectangle meets the picture's real size.
        r.Right = r.Left + picture.width() / resolution * scale;
        r.Bottom = r.Top + picture.height() / resolution * scale;
    }
    placed.push_back(r);
    left = r.Left;
    top = r.Top;
}
