// The picture resize dialog: resamples a picture (and its alpha copy) to a pixel size
// suggested from the object's size on the label and an output resolution, optionally
// resizing the object with it.
#pragma once

#include "platform/GdiRect.h"

#include <QtCore/QSize>
#include <QtWidgets/QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TCDImage;
class TWindowTranslator;

// The output resolutions of the list, by index (0 is the screen's).
int OutputDPIOfIndex(int index);
// The list index for a resolution: 0 for 0, else the first entry at or above it.
int OutputDPIIndex(int dpi);
// The size a picture of pictureSize should have for an object of rect (100% pixels)
// printed at dpi; never larger than the picture.
QSize SuggestedPictureSize(const QSize &pictureSize, const TRect &rect, int dpi);

class TfrmPicResize : public QDialog
{
    Q_OBJECT
public:
    TfrmPicResize(const TCDImage &image, const QSize &pictureSize, QWidget *parent = nullptr);

    void SetOutputDPI(int dpi);
    int GetOutputDPI() const;
    // Selects the printer's horizontal resolution (300 when it gives none).
    void UsePrinterResolution(int printerDpi);
    QSize SuggestedSize() const { return m_suggested; }
    QSize NewSize() const;

    QComboBox *mbTBXComboBox1;
    QPushButton *btnPrinter;
    QLabel *lblOriginal;
    QLabel *lblSuggested;
    QPushButton *btnAccept;
    QSpinBox *seWidth;
    QSpinBox *seHeight;
    QPushButton *btnKeepRatio;
    QPushButton *btnHalf;
    QPushButton *btnDouble;
    QCheckBox *cbResizeObject;
    QPushButton *Button1;
    QPushButton *Button2;

private:
    void ResolutionChanged();
    void SizeChanged(bool widthChanged);
    void SetSize(int width, int height);
    // "IDS_0" with the size's width and height.
    QString PixelsText(const QSize &size) const;

    const TCDImage &m_image;
    TWindowTranslator *m_translator = nullptr;
    QSize m_pictureSize;
    QSize m_suggested;
    bool m_filling = false;
};

// Resamples picture (and alpha when not null, first, so that a failure changes neither)
// after the dialog's OK; the object's rectangle follows when asked. A size that cannot
// be made is reported and changes nothing. True on OK with the pictures resampled.
bool RunPictureResize(TCDImage &object, QImage &picture, QImage *alpha);
// The same on the object's own picture and alpha copy.
bool RunObjectPictureResize(TCDImage &object);
