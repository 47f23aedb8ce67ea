// The round labels: the two disc labels and the business-card disc. The side rectangle
// includes a bleed ring of 0.125 inch around the label, which lies inside it.
#pragma once

#include "model/sides/CDSide.h"

#include <QtGui/QPainterPath>

class TRoundSide : public TCDSide
{
public:
    explicit TRoundSide(TSideOwner *owner);

    TSideKind Kind() const override { return TSideKind::Round; }
    void UpdateRect() override;
    void DrawPage(QPainter &canvas, int zoom) override;
    void DrawBackground(QPainter &canvas, int zoom) override;
    void DrawBleedFrame(QPainter &canvas, int zoom) override;
    TSnapLines GetSnapLines() const override;
    void PrepareMask(bool sizeOnly) override;
    TRect GetPrintableRect() const override;
    double PrintWidth() const override;
    double PrintHeight() const override;

    int32_t BleedRing = 0; // pixels at 100%
    // The ring of the drawing under way (a print sizes it to the placed label), else BleedRing.
    int Ring() const { return Drawing() && Drawing()->Ring >= 0 ? Drawing()->Ring : BleedRing; }

protected:
    // The label's outline over a canvas rectangle (a circle for discs).
    virtual QPainterPath Outline(const TRect &r, int zoom) const;
    // The hole's diameter in inches.
    virtual double HoleInches() const;
    // The hole square of side d centred in the zoomed page on the canvas.
    TRect HoleRect(int zoom) const;
    std::array<double, 4> MaskShapeDetail() const override { return {HoleInches(), double(Ring()), 0.0, 0.0}; }
};

class TBusiness : public TRoundSide
{
public:
    explicit TBusiness(TSideOwner *owner);

    TSideKind Kind() const override { return TSideKind::Business; }
    void UpdateRect() override;
    double PrintWidth() const override;
    double PrintHeight() const override;

    // Non-zero: a rounded rectangle; zero: a disc cut at the card's height.
    int32_t Rectangular = 0;

protected:
    QPainterPath Outline(const TRect &r, int zoom) const override;
    double HoleInches() const override;
    std::array<double, 4> MaskShapeDetail() const override;
};

// The outline of a label preview: a rounded rectangle with corner ellipses of radius x
// radius, or a circle as wide as the rectangle cut by its top and bottom edges.
QPainterPath LabelOutlinePath(const TRect &r, bool rounded, int radius);
