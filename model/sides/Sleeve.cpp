/*
 * Handles a sleeve as two panels side by side and converts a picture of them into the folded
 * sheet. The page, snap lines and fold marks use the flat form, two panels wide. The print
 * measurements describe the folded form instead: one panel wide, two high, plus the flap.
 * LayoutFolded turns a flat picture into that form, so those measurements fit its result and not
 * its input.
 */
#include "model/sides/Sleeve.h"

#include "model/sides/SideOwner.h"
#include "model/objects/CDObject.h"
#include "platform/DelphiMath.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <algorithm>
#include <cstdint>

TSleeve::TSleeve(TSideOwner *owner) : TCDSide(owner)
{
    if (Owner)
        Rect = TRect(0, 0, SidePx(2 * Owner->Dim.SleeveWidth), SidePx(Owner->Dim.SleeveHeight));
}

// Doubling the rounded panel width keeps the total even below that limit, so the fold splits the
// page into equal halves.
void TSleeve::UpdateRect()
{
    // Two panels; a huge width is limited to the integer range instead of overflowing.
    if (Owner)
        Rect = TRect(0, 0, int(std::min<int64_t>(2 * int64_t(SidePx(Owner->Dim.SleeveWidth)), INT32_MAX)),
                     SidePx(Owner->Dim.SleeveHeight));
}

void TSleeve::DrawObjects(QPainter &canvas, int zoom)
{
    TCDSide::DrawObjects(canvas, zoom);
    if (PrintMode() || !Owner)
        return;
    const QPoint o = GetZoomedCanvasOffset();
    const TRect z = GetZoomedRect();
    const int x = o.x() + z.Left + (z.Right - z.Left) / 2;
    const int top = o.y() + z.Top - 1;
    const int bottom = o.y() + z.Bottom + 1;
    const int right = o.x() + z.Right;
    const int flap = SidePx(kSleeveFlapInches);
    // Dividing by 200 halves the flap's depth: a 40-pixel flap at 100% slants inward by 20 on each
    // side while going down 40.
    const int fx = DelphiRoundInt(flap * zoom / 200.0);
    const int fy = top + DelphiRoundInt(flap * zoom / 100.0);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setPen(LineStylePen(Owner->FoldLineStyle));
    canvas.drawLine(x, top, x, bottom - 1);
    // An open trapezoid hanging from the right panel's top edge, matching the strip
    // SleeveLayoutFolded copies to the flap.
    const QPoint glue[] = {QPoint(x, top), QPoint(x + fx, fy), QPoint(right - fx, fy), QPoint(right, top)};
    canvas.drawPolyline(glue, 4);
    canvas.restore();
}

TSnapLines TSleeve::GetSnapLines() const
{
    TSnapLines lines = TCDSide::GetSnapLines();
    const TRect z = GetZoomedRect();
    const int fold = (z.Right - z.Left) / 2;
    // Replaces the base's vertical lines. The fold is in both lists because it is the right edge
    // of one panel and the left edge of the other.
    lines.Lefts = {z.Left, fold};
    lines.Rights = {z.Right, fold};
    return lines;
}

TRect TSleeve::GetPrintableRect() const
{
    TRect r = Rect;
    r.Right = r.Left + (r.Right - r.Left) / 2;
    return r;
}

double TSleeve::PrintWidth() const
{
    return Owner ? Owner->Dim.SleeveWidth : TCDSide::PrintWidth() / 2;
}

double TSleeve::PrintHeight() const
{
    return (Owner ? 2 * Owner->Dim.SleeveHeight : 2 * TCDSide::PrintHeight()) + kSleeveFlapInches;
}

void TSleeve::LayoutFolded(QImage &picture) const
{
    // The height only sets the flap's share of the picture; the fallback serves a side without
    // owner.
    picture = SleeveLayoutFolded(picture, Owner ? Owner->Dim.SleeveHeight : 4.92);
}

QImage SleeveLayoutFolded(const QImage &picture, double sleeveHeight)
{
    // The row copies below read pixels as 32-bit QRgb values, so the format must be fixed first.
    const QImage src = picture.convertToFormat(QImage::Format_RGB32);
    // An odd last column is dropped: 801 pixels give two panels of 400.
    const int w = src.width() / 2;
    const int h = src.height();
    if (w < 1 || h < 1 || sleeveHeight <= 0)
        return src;
    // Gives the flap the picture's own vertical scale: 1000 rows for 5 inches make 200 rows per
    // inch of flap.
    const int f = std::max(0, DelphiRoundInt(h * kSleeveFlapInches / sleeveHeight));
    QImage out(w, 2 * h + f, QImage::Format_RGB32);
    if (out.isNull())
        throw std::bad_alloc();
    // White remains where the flap's slanted sides leave pixels uncopied.
    out.fill(0xFFFFFFFF);
    out.setDotsPerMeterX(src.dotsPerMeterX());
    out.setDotsPerMeterY(src.dotsPerMeterY());
    auto right = [&](int x, int y) { return reinterpret_cast<const QRgb *>(src.constScanLine(y))[w + x]; };
    // The left panel, upright.
    for (int y = 0; y < h; ++y)
        std::copy_n(reinterpret_cast<const QRgb *>(src.constScanLine(y)), w,
                    reinterpret_cast<QRgb *>(out.scanLine(f + y)));
    // The right panel, turned by 180 degrees.
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(f + h + y));
        // Row 0 takes the source's bottom row, so the two panels meet at their bottom edges.
        for (int x = 0; x < w; ++x)
            row[x] = right(w - 1 - x, h - 1 - y);
    }
    // The flap: the right panel's top f rows turned, narrowing by f div 2 on each side
    // towards its outer edge.
    const int half = f / 2;
    for (int y = 0; y < f && y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        // With f = 40, half is 20: row 0 loses 20 pixels per side, row 20 loses 10 and row 39
        // none, where the flap joins the left panel's top. The 64-bit product can't overflow.
        const int cut = f > 0 ? static_cast<int>(static_cast<int64_t>(half) * (f - y) / f) : 0;
        for (int x = cut; x < w - cut; ++x)
            row[x] = right(w - 1 - x, f - 1 - y);
    }
    return out;
}
