// The vector shape object: rectangles, rounded rectangles, circles, ellipses, diamonds,
// stars, regular polygons and seven kinds of line, with a frame pen, a fill (colour,
// hatch or gradient) and a rotation for the point-based kinds. The editors and the
// document reader write the fields directly; values out of their ranges are drawn as the
// defaults (or clamped) and kept as they are.
#pragma once

#include "model/objects/CDObject.h"
#include "platform/TColor.h"

#include <cstdint>

// Shape kinds, in the editors' order.
enum TShapeKind : uint8_t {
    skRectangle = 0,
    skRoundRect = 1,
    skCircle = 2,
    skEllipse = 3,
    skDiamond = 4,
    skStar = 5,
    skPolygon = 6,
    skLineTop = 7,
    skLineCenterHoriz = 8,
    skLineBottom = 9,
    skLineLeft = 10,
    skLineCenterVert = 11,
    skLineRight = 12,
    skLineForwardDiagonal = 13, // top-right to bottom-left
    skLineBackwardDiagonal = 14, // top-left to bottom-right
};
constexpr int kShapeKindLast = 14;

// Frame pen styles: 0 solid (centred), 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 no
// frame, 6 solid inside the shape.
enum TShapePenStyle : uint8_t { spsSolid = 0, spsDash = 1, spsDot = 2, spsDashDot = 3, spsDashDotDot = 4,
                                spsClear = 5, spsInsideFrame = 6 };

// Fill styles: 0 solid, 1 none, 2..7 hatches, 8 gradient.
enum TShapeFillStyle : uint8_t { sfsSolid = 0, sfsClear = 1, sfsHorizontal = 2, sfsVertical = 3,
                                 sfsFDiagonal = 4, sfsBDiagonal = 5, sfsCross = 6, sfsDiagCross = 7,
                                 sfsGradient = 8 };

constexpr int kShapeMinPoints = 3;
constexpr int kShapeMaxPoints = 100;

class TCDShape : public TCDObject
{
public:
    // A 1-inch white square with a black 3-pixel frame.
    explicit TCDShape(TCDSide *side);

    int TypeTag() const override { return otShape; }
    // Only from another shape: the base part and every shape field.
    void Assign(const TCDObject &source) override;
    bool IsSeeThrough() const override;

    // Each setter drops the renderings and reports the change; the value is stored as
    // given (the Effective... routines below say what is drawn).
    void SetKind(int kind);
    void SetPoints(int points);
    void SetPenStyle(int style);
    void SetFrameColor(TColor color);
    void SetFrameWidth(int width);
    void SetFillStyle(int style);
    void SetFillColor(TColor color);
    void SetRounding(int rounding);
    void SetGradientKind(int kind);
    void SetGradientColor(TColor color);
    void SetStarAdjust(int adjust);
    void SetRotation(int rotation);

    // The values drawn: out-of-range kind, pen, fill and gradient give the defaults,
    // Points is kept within 3..100, StarAdjust within -100..100, Rotation taken mod 360.
    int EffectiveKind() const;
    int EffectivePenStyle() const;
    int EffectiveFillStyle() const;
    int EffectiveGradientKind() const;
    int EffectivePoints() const;
    int EffectiveStarAdjust() const;
    int EffectiveRotation() const;

    uint8_t Kind = skRectangle;
    uint8_t PenStyle = spsInsideFrame;
    TColor FrameColor = clBlack;
    int32_t FrameWidth = 3;
    uint8_t FillStyle = sfsSolid;
    TColor FillColor = clWhite;
    int32_t Rounding = 30;
    uint8_t GradientKind = 1;
    TColor GradientColor = clBlack;
    int32_t Points = 5;
    int32_t StarAdjust = 0;
    int32_t Rotation = 0;

protected:
    QImage Render(int zoom) override;
    QImage RenderPart(int zoom, const TRect &part) override;

private:
    // Stores value into field; when it differs, the renderings go and the change is told.
    template <class T, class V> void Store(T &field, V value);
};
