// The sleeve: two panels side by side with the fold in the middle; printed folded,
// both panels one above the other with a 0.8-inch glue flap. It never has bleed.
#pragma once

#include "model/sides/CDSide.h"

constexpr double kSleeveFlapInches = 0.8;

class TSleeve : public TCDSide
{
public:
    explicit TSleeve(TSideOwner *owner);

    TSideKind Kind() const override { return TSideKind::Sleeve; }
    void UpdateRect() override;
    void DrawObjects(QPainter &canvas, int zoom) override;
    void DrawBleedFrame(QPainter &canvas, int zoom) override {}
    TSnapLines GetSnapLines() const override;
    // The left panel.
    TRect GetPrintableRect() const override;
    // One panel wide; both panels and the flap high.
    double PrintWidth() const override;
    double PrintHeight() const override;

    // The rendered sleeve (both panels side by side) in its folded print form.
    void LayoutFolded(QImage &picture) const;
    void LayoutForExport(QImage &picture) const { LayoutFolded(picture); }
    void LayoutForPrint(QImage &picture) const { LayoutFolded(picture); }
};

// The folded form of a sleeve picture whose height stands for sleeveHeight inches: a
// flap (the right panel's top rows turned, its outer corners cut), the left panel, and
// the right panel turned by 180 degrees; white where nothing is copied.
QImage SleeveLayoutFolded(const QImage &picture, double sleeveHeight);
