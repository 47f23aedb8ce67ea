// The shape dialog: every property of one shape edited on a working copy with a live
// preview; the shape itself changes only on Apply or OK.
#pragma once

#include "editor/widgets/ShapeControls.h"

#include <QtWidgets/QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class TBrushStyleList;
class TCDShape;
class TColorButton;
class TfrmDoc;
class TGradientList;
class TOwnerDrawnList;
class TPenStyleList;
class TWindowTranslator;

class TfrmEditShape : public QDialog
{
    Q_OBJECT
public:
    // doc may be null (no window to mark modified).
    TfrmEditShape(TfrmDoc *doc, TCDShape &shape, QWidget *parent = nullptr);
    ~TfrmEditShape() override;

    TCDShape &WorkShape() { return *m_work; }
    void FillControls();
    void UpdateControlStates();
    void UpdatePreview();
    void ApplyClick();
    // The picture the preview shows.
    const QImage &PreviewImage() const { return m_preview; }

    TOwnerDrawnList *cmbShapeType;
    QSpinBox *sePenWidth;
    TColorButton *btnPenColor;
    TPenStyleList *cmbPenStyle;
    TBrushStyleList *cmbBrushStyle;
    TColorButton *btnBrushColor;
    TGradientList *cmbGradType;
    TColorButton *btnSecondColor;
    QSlider *slRounded;
    QLabel *Label3;
    QSlider *slStarAdjust;
    QLabel *lblAdjust;
    QSlider *slRotate;
    QLabel *lblRotate;
    QLabel *lblFill;
    QLabel *lblGradient;
    QLabel *Image1;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;

private:
    void ShapeTypeChanged(int index);
    void SliderChanged(QSlider *slider, int value);

    TfrmDoc *m_doc;
    TCDShape &m_edited;
    std::unique_ptr<TCDShape> m_work;
    TWindowTranslator *m_translator = nullptr;
    TShapeControls m_controls;
    QImage m_preview;
    bool m_filling = false;
};

// The shape as the preview shows it: drawn at 100% on a white picture, scaled down (never
// up) to fit area less 10 pixels and centred. The document is left as it was.
QImage RenderShapePreview(const TCDShape &shape, const QSize &area);

// Opens the dialog on shape; true on OK.
bool RunShapeDialog(TfrmDoc &doc, TCDShape &shape);
// Sets the shape dialog's entry routine.
void RegisterShapeDialog();
