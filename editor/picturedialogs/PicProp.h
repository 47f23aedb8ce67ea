// The picture properties dialog: a picture object (or a side's background) edited in a
// zoomable view with crop, flips, quarter turns, effects, resampling, a transparent
// colour, tiling and a new picture from a file. Most edits work on a working copy and
// reach the object on Apply or OK; transparency, tiling and quarter turns change the
// object at once (and mark the document modified).
#pragma once

#include "platform/GdiRect.h"
#include "platform/TColor.h"
#include "platform/picture/PictureClass.h"

#include <QtGui/QImage>
#include <QtWidgets/QDialog>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolBar;
class TCDImage;
class TColorButton;
class TfrmDoc;
class TImageView;
class TWindowTranslator;

// The rectangle an applied picture gets: r shifted by the crop offsets (fractions of its
// size), sized to the picture times the scales, then moved back onto the side when it
// would lie wholly left of or above it, or right of or below the side's edges.
TRect AppliedPictureRect(const TRect &r, const QSize &picture, double widthScale, double heightScale,
                         double cropOffsetX, double cropOffsetY, const TRect &side);

class TfrmPicProp : public QDialog
{
    Q_OBJECT
public:
    TfrmPicProp(TfrmDoc *doc, TCDImage &image, QWidget *parent = nullptr);
    ~TfrmPicProp() override;

    void ApplyPicture();
    // The zoom box's text accepted: "Whole", "Width" (by position) or a percentage.
    void ApplyZoomText(const QString &text);
    void Crop();
    void Flip(int tag);
    void QuarterTurn(int tag);
    void PickColorAt(const QPoint &viewPoint);
    void ResizePicture();
    void RunEffects();
    void OpenFile(const QString &fileName);
    // A scanned image becomes the working picture; a failure says it could not acquire.
    void Scan();

    TImageView *ImageScrollBox1;
    QComboBox *SpTBXComboBoxItem1;
    TColorButton *TransColorPalette;
    QSpinBox *TBXSpinEditItem1;
    QLabel *lblScaling;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QAction *AModeDrag, *AModeSelect, *AOpenFile, *AScan, *AResize, *ACrop, *ATransparent, *ATile, *AFlipHor,
        *AFlipVert, *ARotateLeft, *ARotateRight, *AEffects, *APickColor;

    // The working state, readable by tests.
    PictureClass PictureType;
    double WidthScale = 1.0;
    double HeightScale = 1.0;
    double CropOffsetX = 0.0;
    double CropOffsetY = 0.0;
    QImage AlphaCopy;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ImmediateChange();
    void ShowTransparency();
    void SetMode(int tag);
    void SetPicking(bool on);
    void TransparentToggled(bool on);
    void PaletteChanged(TColor color);
    void UpdateScales();

    TfrmDoc *m_doc;
    TCDImage &m_image;
    TWindowTranslator *m_translator = nullptr;
    double m_dpiX = 0; // the working picture's resolution when it came from a file or a scan
    double m_dpiY = 0;
    bool m_edited = false; // the working picture differs from the object's
    bool m_filling = false;
};

bool RunPictureProperties(TfrmDoc &doc, TCDImage &image);
