// The image effects dialog: one of eleven groups of effects previewed on a thumbnail and
// applied to a working copy of the picture; the picture itself changes only on OK.
#pragma once

#include "editor/picturedialogs/ImageEffects.h"

#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSlider;
class QStackedWidget;
class TWindowTranslator;

class TfrmImgTransform : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmImgTransform(const QImage &picture, QWidget *parent = nullptr);

    // The thumbnail: the picture resized (not interpolated) so that its longer side is
    // 150 pixels.
    static QImage MakeThumbnail(const QImage &picture);
    // One step of an effect on a picture, reporting its progress in percent.
    using TEffect = std::function<void(QImage &, const TEffectProgress &)>;
    enum TMode { Preview, Apply };
    void ApplyEffect(TMode mode);
    // True when no previewed effect waits; else asks whether to apply it.
    bool ConfirmPendingEffect();
    bool EffectApplied() const { return m_effectApplied; }
    const QImage &WorkPicture() const { return m_work; }
    const QImage &Thumbnail() const { return m_thumbnail; }
    const QImage &PreviewPicture() const { return m_preview; }

    QComboBox *ComboBox1;
    QStackedWidget *PageControl1;
    QLabel *ImageScrollBox1;
    QLabel *ImageScrollBox2;
    QProgressBar *ProgressBar1;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    // Page controls.
    QSlider *slBrightness, *slContrast, *slGamma, *slSmooth, *slAngle, *slSkewH, *slSkewV;
    QButtonGroup *rgColors, *rgEmboss, *rgBlur, *rgEdge, *rgSharpen;
    QCheckBox *cbDithering;
    QPushButton *btnNegative;
    QListWidget *lbMisc;

    void done(int result) override;

private:
    // The transforms of the current page, each run on the image.
    std::vector<TEffect> PageTransforms(bool &geometric, bool &shear) const;
    void EffectChanged(int index);
    void ShowViews();

    TWindowTranslator *m_translator = nullptr;
    // Each slider's value label and how it shows the value.
    struct TValueLabel
    {
        QSlider *Slider;
        QLabel *Label;
        std::function<QString(int)> Text;
    };
    std::vector<TValueLabel> m_valueLabels;
    QImage m_work;
    QImage m_thumbnail;
    QImage m_preview;
    bool m_effectApplied = true;
    int m_page = 0;
};

// Opens the dialog on picture; on OK the picture takes the edited copy. True on OK.
bool RunImageEffects(QImage &picture);
