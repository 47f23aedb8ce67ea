// The print dialog's paper preview: the paper's size in inches, the zoom that fits it
// into the paint box, where paper points and labels land in the box, and which label
// lies under a point.
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QSizeF>

class TPrintLayout;
class TPlacedPrintItem;

// The layout's custom page (orientation applied, in inches), or the printer's page when
// there is no layout, it uses the printer's page size or a custom length is 0.
QSizeF PreviewPaperInches(const TPrintLayout *layout, const QSizeF &printerPageInches);

// The preview shows the paper on screen: a sheet a fraction of an inch across is drawn
// at most ten times its size, so labels beside it stay pictures a screen can hold.
inline constexpr int kMaxPreviewZoom = 1000;

struct TPreviewMapping
{
    int PPI = 96;     // the form's pixels per inch
    QSize Box;        // the paint box's client size
    QSizeF Paper;     // inches
    int Zoom = 100;   // percent, at least 1

    // Zoom that fits the paper into the box with 10 pixels around it, 1 to kMaxPreviewZoom.
    static int FitZoom(int ppi, const QSize &box, const QSizeF &paper);
    TPreviewMapping(int ppi, const QSize &box, const QSizeF &paper);

    int Length(double inches) const;
    QPoint Map(double xInches, double yInches) const;
    // The paper's rectangle (from mapped 0,0 to mapped width,height).
    QRect PaperRect() const;
    // The label's rectangle: its placed position, its own size when both lengths are set
    // (a disc its width both ways, a booklet two pages wide), else its type's size.
    QRect LabelRect(const TPlacedPrintItem &item) const;
    // The same at a placed position already known (layout units, as PlacedPositions gives
    // them for every label at once).
    QRect LabelRect(const TPlacedPrintItem &item, const QPointF &placed) const;
    // The last label, in layout order, whose rectangle strictly contains point; -1 none.
    int LabelAtPoint(const TPrintLayout &layout, const QPoint &point) const;
};
