// The large-picture question: a newly placed picture larger than its side is fitted to
// the side by a remembered or chosen action (cover keeping the ratio, stretch, crop or
// leave). The window closes only through OK.
#pragma once

#include "platform/GdiRect.h"

#include <QtWidgets/QDialog>

class QButtonGroup;
class QCheckBox;
class QPushButton;
class TCDImage;
class TCDSide;

class TfrmLargePictureAsk : public QDialog
{
    Q_OBJECT
public:
    TfrmLargePictureAsk(TCDImage &image, TCDSide &side, QWidget *parent = nullptr);

    // The chosen action 1..4, 0 when none was chosen.
    int ChosenAction() const;
    bool AlwaysDoTheSame() const;

    // The area the picture is fitted to: the side, less the disc's bleed ring when disc
    // labels are printed, or widened by the bleed elsewhere.
    TRect TargetArea() const;
    void CoverArea();
    void StretchToArea();
    void CropToArea();

    QButtonGroup *RadioGroup1;
    QCheckBox *CheckBox1;
    QPushButton *Button1;

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TCDImage &m_image;
    TCDSide &m_side;
    bool m_canClose = false;
};

// R (at the origin) enlarged or shrunk keeping its ratio to cover target, overflowing
// it equally on both sides in one direction; R itself when it has no area.
TRect CoverRect(const TRect &r, const TRect &target);

// Fits a picture larger than its side (see the class); true when it was larger.
bool HandleLargePicture(TCDImage &image, TCDSide &side);
