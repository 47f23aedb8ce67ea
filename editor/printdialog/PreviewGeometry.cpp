#include "editor/printdialog/PreviewGeometry.h"

#include "model/document/SideKinds.h"
#include "model/layouts/LayoutSizeCheck.h"
#include "model/layouts/PrintLayout.h"
#include "platform/DelphiMath.h"

#include <algorithm>
#include <cmath>

QSizeF PreviewPaperInches(const TPrintLayout *layout, const QSizeF &printerPageInches)
{
    // A custom length below zero cannot be printed (printing refuses it): the printer's
    // page stands in for it here, as for a length of 0.
    if (!layout || !UsesCustomPage(*layout) || layout->CustomPageWidth < 0 || layout->CustomPageHeight < 0)
        return printerPageInches;
    double w = layout->CustomPageWidth;
    double h = layout->CustomPageHeight;
    if (layout->Orientation != 1)
        std::swap(w, h);
    return QSizeF(layout->UnitsToInches(w), layout->UnitsToInches(h));
}

namespace {

// Pixels far outside any paint box: coordinates are held here so that lengths read from
// a file (1E+300, or a sum that overflows) never wrap around into the box.
constexpr double kFarPixels = 1 << 22;

int Pixels(double value)
{
    if (std::isnan(value))
        return 0;
    return int(std::clamp(value, -kFarPixels, kFarPixels));
}

} // namespace

int TPreviewMapping::FitZoom(int ppi, const QSize &box, const QSizeF &paper)
{
    if (ppi <= 0 || !(paper.width() > 0) || !(paper.height() > 0))
        return 1;
    const double zx = (box.width() - 20) * 100.0 / ppi / paper.width();
    const double zy = (box.height() - 20) * 100.0 / ppi / paper.height();
    const double fit = std::min(zx, zy);
    if (!(fit < kMaxPreviewZoom))
        return kMaxPreviewZoom;
    return int(std::max<int64_t>(1, DelphiRound(fit)));
}

TPreviewMapping::TPreviewMapping(int ppi, const QSize &box, const QSizeF &paper)
    : PPI(ppi), Box(box), Paper(paper), Zoom(FitZoom(ppi, box, paper))
{
}

int TPreviewMapping::Length(double inches) const
{
    return Pixels(PPI * inches * Zoom / 100.0);
}

QPoint TPreviewMapping::Map(double xInches, double yInches) const
{
    const double z = Zoom / 100.0;
    const int x = Pixels(double(Pixels(PPI * xInches * z)) + Pixels((double(Box.width()) / PPI - z * Paper.width()) * PPI / 2));
    const int y = Pixels(double(Pixels(PPI * yInches * z)) + Pixels((double(Box.height()) / PPI - z * Paper.height()) * PPI / 2));
    return QPoint(x, y);
}

QRect TPreviewMapping::PaperRect() const
{
    const QPoint a = Map(0, 0);
    const QPoint b = Map(Paper.width(), Paper.height());
    return QRect(a, QSize(b.x() - a.x(), b.y() - a.y()));
}

QRect TPreviewMapping::LabelRect(const TPlacedPrintItem &item) const
{
    return LabelRect(item, QPointF(PlacedLeft(item), PlacedTop(item)));
}

QRect TPreviewMapping::LabelRect(const TPlacedPrintItem &item, const QPointF &placed) const
{
    const TPrintLayout *layout = item.Layout;
    if (!layout)
        return QRect();
    double w = 0, h = 0;
    if (item.Width != 0.0 && item.Height != 0.0) {
        w = layout->UnitsToInches(item.Width);
        h = item.IsDisc() ? w : layout->UnitsToInches(item.Height);
        if (item.ItemType && item.ItemType->ID == ItemIdOf(siBooklet))
            w *= 2; // the booklet prints two pages side by side
    } else if (item.ItemType) {
        w = item.ItemType->UnitsToInches(item.ItemType->Width);
        h = item.ItemType->UnitsToInches(item.ItemType->Height);
    }
    const QPoint topLeft = Map(layout->UnitsToInches(placed.x()), layout->UnitsToInches(placed.y()));
    // A size below zero (or no number) covers nothing: it is neither drawn nor hit.
    if (!(w > 0) || !(h > 0))
        return QRect(topLeft, QSize(0, 0));
    return QRect(topLeft, QSize(Length(w), Length(h)));
}

int TPreviewMapping::LabelAtPoint(const TPrintLayout &layout, const QPoint &point) const
{
    int found = -1;
    // Every label placed at once: placing each by itself walks its chain of references
    // again, which for a sheet of labels aligned one to the next takes quadratic time.
    const std::vector<QPointF> placed = PlacedPositions(layout);
    for (size_t i = 0; i < layout.Items.size(); ++i) {
        const QRect r = LabelRect(*layout.Items[i], placed[i]);
        // Strictly inside: the frame's own pixels belong to no label.
        if (point.x() > r.left() && point.x() < r.left() + r.width() && point.y() > r.top()
            && point.y() < r.top() + r.height())
            found = int(i);
    }
    return found;
}
