// The shape controls the toolbox's shape bar and the shape dialog share: which of them a
// shape kind uses (the rounding or points slider with its range, hint and caption, the
// star adjustment, the rotation, the fill) and when the gradient controls apply.
#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

class QLabel;
class QSlider;
class TBrushStyleList;
class TColorButton;
class TGradientList;
class TWindowTranslator;

// Stars and polygons use the rounding slider for their number of points.
bool IsPointKind(int kind);

struct TShapeControls
{
    QSlider *slRounded = nullptr;
    QLabel *lblRounded = nullptr;
    QSlider *slStarAdjust = nullptr;
    QLabel *lblStarAdjust = nullptr;
    QSlider *slRotate = nullptr;
    QLabel *lblRotate = nullptr;
    TBrushStyleList *cmbBrushStyle = nullptr;
    TColorButton *btnBrushColor = nullptr;
    QLabel *lblFill = nullptr;
    TGradientList *cmbGradType = nullptr;
    TColorButton *btnSecondColor = nullptr;
    QLabel *lblGradient = nullptr;
    // The window's translator (built with Messages()); while null the slider's hint and
    // caption are empty.
    TWindowTranslator *translator = nullptr;
    // The owner's flag that its handlers ignore changes; set while the range changes, so a
    // clamped value is not written back.
    bool *updating = nullptr;
    // The gradient list is also given the two fill colours (where no preview does it).
    bool gradientColors = false;

    // The messages Update reads, for the window's translator.
    static QHash<QString, QString> Messages();

    // The slider's range and steps for kind: 3..20 points, or 0..100 percent rounded.
    void SetRoundRange(int kind) const;
    // Every control's state for kind, then the gradient controls'.
    void Update(int kind) const;
    // The gradient controls apply while the fill is enabled and its last style is chosen.
    void UpdateGradient() const;
};
