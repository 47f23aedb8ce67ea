/*
 * Runs a modal dialog that tries image effects on a small thumbnail and, on request, on a working
 * copy of the picture. Three pictures carry the state: m_thumbnail holds the effects applied so
 * far, m_preview is remade from it for a new preview, and m_work takes the same applied steps. The
 * page controls call ApplyEffect, which gets its steps from PageTransforms, runs them in order and
 * redraws through ShowViews. While a preview waits, m_effectApplied is false, and changing the
 * page or pressing OK must first pass ConfirmPendingEffect. RunImageEffects hands m_work back on
 * OK.
 */
#include "editor/picturedialogs/ImgTransform.h"

#include "editor/dialogs/DialogRoutines.h"
#include "editor/language/WindowTranslator.h"
#include "editor/picturedialogs/ImageEffects.h"
#include "editor/services/DialogServices.h"
#include "model/filters/NamedFilters.h"
#include "model/pictures/PictureFiles.h"
#include "platform/DelphiMath.h"
#include "platform/picture/Picture.h"

#include <QtGui/QGuiApplication>
#include <QtCore/QLocale>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>
#include <memory>

namespace {

// Longest side of the thumbnail in pixels. The two views take their size from it, and ShowViews
// scales larger previews down to it.
constexpr int kThumbSide = 150;

// Wraps a filter class as a page step. T needs an OnProgress member, set before the work starts,
// and ApplyInPlace. A new T is made for each run, so the returned step holds no state and can be
// run on the thumbnail and then on the working copy.
template <class T> TfrmImgTransform::TEffect Filter()
{
    return [](QImage &img, const TEffectProgress &progress) {
        T t;
        t.OnProgress = progress;
        t.ApplyInPlace(img);
    };
}

// Crops a turned or sheared picture back to its content.
void AutoCrop(QImage &image, TColor background)
{
    // AutoCropGraphic works on a Picture, so the image is wrapped in one and the cropped result is
    // copied back.
    Picture p(PictureClass::Bitmap, image);
    AutoCropGraphic(p, true, true, true, true, background);
    image = p.Image();
}

} // namespace

// A 600 x 400 picture gives 150 x 100, and a 30 x 20 one is enlarged to that same size. The
// shorter side is kept at 1 or more: 1000 x 2 gives 0.3, which would round to 0 and make an empty
// image. A picture without pixels is returned unchanged, before its sides are used as divisors.
QImage TfrmImgTransform::MakeThumbnail(const QImage &picture)
{
    const int w = picture.width();
    const int h = picture.height();
    if (w < 1 || h < 1)
        return picture;
    const QSize size = w < h ? QSize(std::max(1, DelphiRoundInt(w * double(kThumbSide) / h)), kThumbSide)
                             : QSize(kThumbSide, std::max(1, DelphiRoundInt(h * double(kThumbSide) / w)));
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Controls get their start values before their signals are connected. Otherwise building a page
// would run ApplyEffect, which uses ProgressBar1 and the views, and these are created only after
// the pages.
TfrmImgTransform::TfrmImgTransform(const QImage &picture, QWidget *parent) : QDialog(parent), m_work(picture)
{
    setObjectName(QStringLiteral("frmImgTransform"));
    setWindowTitle(tr("Image effects"));
    m_thumbnail = MakeThumbnail(m_work);
    m_preview = m_thumbnail;

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({tr("Brightness / Contrast"), tr("Reduce colors"), tr("Smooth"), tr("Negative"), tr("Rotate"),
                         tr("Skew"), tr("Emboss"), tr("Blur"), tr("Edge"), tr("Sharpen"), tr("Miscellaneous")});
    ComboBox1->setProperty("TranslatedItems", true);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // Builds one grid row of caption, slider and value label. The text function turns the raw
    // slider value into what the user reads; it is kept in m_valueLabels too, so that the labels
    // can be written again once the translator exists.
    auto slider = [this](QWidget *page, QGridLayout *grid, int row, const char *name, const QString &caption, int min,
                         int max, int step, int start, std::function<QString(int)> text) {
        auto *l = new QLabel(caption, page);
        l->setObjectName(QLatin1String(name) + QStringLiteral("Label"));
        auto *s = new QSlider(Qt::Horizontal, page);
        s->setObjectName(QLatin1String(name));
        s->setRange(min, max);
        s->setSingleStep(step);
        s->setPageStep(step);
        s->setValue(start);
        auto *v = new QLabel(text(start), page);
        v->setMinimumWidth(40);
        m_valueLabels.push_back({s, v, text});
        // The label changes before the effect runs, so the new number is set even if the preview
        // takes a while. Slider tracking is on by default, so dragging starts a preview at each
        // new value.
        connect(s, &QSlider::valueChanged, this, [this, v, text](int value) {
            v->setText(text(value));
            ApplyEffect(Preview);
        });
        grid->addWidget(l, row, 0);
        grid->addWidget(s, row, 1);
        grid->addWidget(v, row, 2);
        return s;
    };
    // The button ids are the positions in captions, and PageTransforms switches on them, so the
    // two orders must change together. Without firstChecked the group starts with no choice and
    // checkedId() is -1.
    auto radios = [this](QWidget *page, QVBoxLayout *layout, const QStringList &captions, bool firstChecked) {
        auto *group = new QButtonGroup(page);
        for (int i = 0; i < captions.size(); ++i) {
            auto *r = new QRadioButton(captions[i], page);
            r->setObjectName(page->objectName() + QStringLiteral("Radio%1").arg(i));
            group->addButton(r, i);
            layout->addWidget(r);
        }
        if (firstChecked)
            group->button(0)->setChecked(true);
        // idClicked comes from user clicks and not from setChecked, so the first choice made above
        // starts no preview. Clicking the radio that is already chosen previews it again.
        connect(group, &QButtonGroup::idClicked, this, [this] { ApplyEffect(Preview); });
        return group;
    };
    // Pages are stacked in the order of these calls. That order has to match the entries of
    // ComboBox1 and the case numbers in PageTransforms, because a single index, m_page, serves all
    // three.
    auto page = [this](const char *name) {
        auto *w = new QWidget(PageControl1);
        w->setObjectName(QLatin1String(name));
        PageControl1->addWidget(w);
        return w;
    };
    // The fallback unit. The unit function below looks at m_translator when it is called, not when
    // it is made, so labels built before the translator exists show this sign and later ones show
    // the translated text.
    const QString degree = QStringLiteral("\u00B0");
    // The unit of the angles, "IDS_1" in the active language.
    auto unit = [this, degree] { return m_translator ? m_translator->Text(QStringLiteral("IDS_1")) : degree; };
    auto percent = [](int v) { return QString::number(v) + QLatin1Char('%'); };

    QWidget *p0 = page("TabSheet1");
    auto *g0 = new QGridLayout(p0);
    slBrightness = slider(p0, g0, 0, "slBrightness", tr("Brightness"), -100, 100, 10, 0, percent);
    slContrast = slider(p0, g0, 1, "slContrast", tr("Contrast"), -100, 100, 10, 0, percent);
    // The slider counts tenths: 1 to 70 stands for 0.1 to 7.0, and the start value 10 is a gamma
    // of 1.0. PageTransforms divides by 10 in the same way.
    slGamma = slider(p0, g0, 2, "slGamma", tr("Gamma"), 1, 70, 10, 10,
                     [](int v) { return QLocale().toString(v / 10.0, 'f', 1); });
    QWidget *p1 = page("TabSheet2");
    auto *l1 = new QVBoxLayout(p1);
    rgColors = radios(p1, l1, {tr("&True color"), tr("&256 colors"), tr("&16 colors"), tr("2&56 shades of gray"),
                               tr("1&6 shades of gray"), tr("&Black and White")},
                      true);
    cbDithering = new QCheckBox(tr("&Dithering"), p1);
    cbDithering->setObjectName(QStringLiteral("cbDithering"));
    cbDithering->setChecked(true);
    connect(cbDithering, &QCheckBox::toggled, this, [this] { ApplyEffect(Preview); });
    l1->addWidget(cbDithering);
    QWidget *p2 = page("TabSheet3");
    auto *g2 = new QGridLayout(p2);
    slSmooth = slider(p2, g2, 0, "slSmooth", tr("Smoothness"), 0, 100, 10, 0, [](int v) { return QString::number(v); });
    QWidget *p3 = page("TabSheet4");
    auto *l3 = new QVBoxLayout(p3);
    btnNegative = new QPushButton(tr("&Preview"), p3);
    btnNegative->setObjectName(QStringLiteral("btnNegative"));
    // This page has no setting whose change could start a preview, so the button does it.
    connect(btnNegative, &QPushButton::clicked, this, [this] { ApplyEffect(Preview); });
    l3->addWidget(btnNegative);
    QWidget *p4 = page("TabSheet5");
    auto *g4 = new QGridLayout(p4);
    slAngle = slider(p4, g4, 0, "slAngle", tr("Angle"), -180, 180, 15, 0,
                     [unit](int v) { return QString::number(v) + unit(); });
    QWidget *p5 = page("TabSheet6");
    auto *g5 = new QGridLayout(p5);
    // The label shows half the slider value, so the range -90 to 90 reads as -45 to 45. The
    // division is on integers: one step of 15 reads as 7. ShearEffect receives the raw value, not
    // the halved one.
    slSkewH = slider(p5, g5, 0, "slSkewH", tr("Skew horizontally"), -90, 90, 15, 0,
                     [unit](int v) { return QString::number(v / 2) + unit(); });
    slSkewV = slider(p5, g5, 1, "slSkewV", tr("Skew vertically"), -90, 90, 15, 0,
                     [unit](int v) { return QString::number(v / 2) + unit(); });
    for (int c = 0; c < 3; ++c) // the vertical skew stays hidden, as designed
        g5->itemAtPosition(1, c)->widget()->setVisible(false);
    QWidget *p6 = page("TabSheet7");
    auto *l6 = new QVBoxLayout(p6);
    rgEmboss = radios(p6, l6, {tr("&Emboss Color"), tr("Emboss &Light"), tr("Emboss &Medium"), tr("Emboss &Dark")}, false);
    QWidget *p7 = page("TabSheet8");
    auto *l7 = new QVBoxLayout(p7);
    rgBlur = radios(p7, l7, {tr("&Blur"), tr("Blur &More"), tr("Blur &Softly"), tr("Blur &Average"), tr("Bar&tlett Blur"),
                             tr("&Gaussian Blur"), tr("M&otion Blur")},
                    false);
    QWidget *p8 = page("TabSheet9");
    auto *l8 = new QVBoxLayout(p8);
    rgEdge = radios(p8, l8, {tr("Edge &Enhance"), tr("Edge Detect &Strong"), tr("Edge Detect &Weak")}, false);
    QWidget *p9 = page("TabSheet10");
    auto *l9 = new QVBoxLayout(p9);
    rgSharpen = radios(p9, l9, {tr("&Sharpen Normal"), tr("Sharpen &More"), tr("Sharpen &Less"), tr("Sharpen &Even Less"),
                                tr("&Unsharp Mask"), tr("&Directional Sharpen")},
                       false);
    QWidget *p10 = page("TabSheet11");
    auto *l10 = new QVBoxLayout(p10);
    lbMisc = new QListWidget(p10);
    lbMisc->setObjectName(QStringLiteral("lbMisc"));
    // The row number picks the filter in PageTransforms, so these entries must keep the order of
    // the misc table there.
    lbMisc->addItems({tr("Glow"), tr("Glowing Edge"), tr("Average"), tr("Prewitt"), tr("Trace Contour"), tr("Etch"),
                      tr("Laplacian HV"), tr("Laplacian Omni"), tr("Sobel Pass"), tr("Waggle"), tr("Pattern"),
                      tr("Jittery"), tr("Sandy"), tr("Man Hildreth 5x5"), tr("Directional Medium"),
                      tr("Directional More")});
    lbMisc->setProperty("TranslatedItems", true);
    connect(lbMisc, &QListWidget::itemClicked, this, [this] {
        if (lbMisc->currentRow() >= 0)
            ApplyEffect(Preview);
    });
    l10->addWidget(lbMisc);

    auto view = [this](const char *name) {
        auto *v = new QLabel(this);
        v->setObjectName(QLatin1String(name));
        v->setFixedSize(kThumbSide + 10, kThumbSide + 10);
        v->setAlignment(Qt::AlignCenter);
        v->setFrameShape(QFrame::StyledPanel);
        return v;
    };
    ImageScrollBox1 = view("ImageScrollBox1");
    ImageScrollBox2 = view("ImageScrollBox2");
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    Button1 = new QPushButton(tr("&Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(tr("&Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(tr("&Apply to original"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    // Without this the button would become the default one when it has the focus, and Enter would
    // apply the effect instead of pressing Ok.
    Button3->setAutoDefault(false);

    auto *views = new QGridLayout;
    auto *origCaption = new QLabel(tr("Original image"), this);
    origCaption->setObjectName(QStringLiteral("Label1"));
    auto *prevCaption = new QLabel(tr("Preview image"), this);
    prevCaption->setObjectName(QStringLiteral("Label2"));
    views->addWidget(origCaption, 0, 0);
    views->addWidget(prevCaption, 0, 1);
    views->addWidget(ImageScrollBox1, 1, 0);
    views->addWidget(ImageScrollBox2, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *effectLabel = new QLabel(tr("Effect"), this);
    effectLabel->setObjectName(QStringLiteral("Label3"));
    auto *top = new QHBoxLayout;
    top->addWidget(effectLabel);
    top->addWidget(ComboBox1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(views);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TfrmImgTransform::EffectChanged);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, [this] { ApplyEffect(Apply); });

    // Created after the pages, so until here the unit function uses its fallback. The two texts
    // given are the pending-effect question and the angle unit. The loop below then rewrites the
    // value labels, which were filled while the translator was still null.
    m_translator = new TWindowTranslator(
        this, {{QStringLiteral("IDS_0"),
                QStringLiteral("Current effect is not applied to the original. Do you want to apply it now?")},
               {QStringLiteral("IDS_1"), degree}});
    m_translator->CaptureDesign();
    m_translator->Apply();
    // The value labels in the active language (the angles' unit).
    for (const TValueLabel &l : m_valueLabels)
        l.Label->setText(l.Text(l.Slider->value()));
    // A fixed dialog of its designed size, or larger where its texts need more.
    setFixedSize(QDialog::layout()->totalSizeHint().expandedTo(QSize(437, 400)));
    ShowViews();
}

// Scaling is for display only: m_preview keeps its own size. A preview that fits is shown as it is
// and not enlarged.
void TfrmImgTransform::ShowViews()
{
    ImageScrollBox1->setPixmap(QPixmap::fromImage(m_thumbnail));
    // A turned or sheared preview larger than the view is shown scaled down to fit.
    const QSize fit(kThumbSide, kThumbSide);
    const QImage shown = m_preview.width() > fit.width() || m_preview.height() > fit.height()
                             ? m_preview.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             : m_preview;
    ImageScrollBox2->setPixmap(QPixmap::fromImage(shown));
}

// Moves to another page once a waiting preview has been settled. When the user cancels, the combo
// box has already changed, so it is put back to m_page with its signals blocked, and the page
// stays.
void TfrmImgTransform::EffectChanged(int index)
{
    if (index == m_page)
        return;
    if (!ConfirmPendingEffect()) {
        const QSignalBlocker quiet(ComboBox1);
        ComboBox1->setCurrentIndex(m_page);
        return;
    }
    // Must come after ConfirmPendingEffect: a Yes there applies the effect of m_page, which still
    // has to be the page being left.
    m_page = index;
    PageControl1->setCurrentIndex(index);
}

// False means that the user cancelled and the caller must stop what it was about to do. Both Yes
// and No leave nothing waiting, but only Yes touches the working copy.
bool TfrmImgTransform::ConfirmPendingEffect()
{
    if (m_effectApplied)
        return true;
    switch (Dialogs().AskYesNoCancel(this, m_translator->Text(QStringLiteral("IDS_0")))) {
    case DialogServices::Yes:
        // click() runs the connected slot at once, so the effect has been applied to m_work before
        // this returns.
        Button3->click();
        return true;
    case DialogServices::No:
        // No drops the preview by going back to the last applied state. The page's controls keep
        // their settings.
        m_effectApplied = true;
        m_preview = m_thumbnail;
        ShowViews();
        return true;
    default: return false;
    }
}

// Ok and Cancel both arrive here through accept and reject. Only acceptance asks about a waiting
// preview, since Cancel throws the working copy away in any case. Returning without the base call
// keeps the dialog open.
void TfrmImgTransform::done(int result)
{
    if (result == QDialog::Accepted && !ConfirmPendingEffect())
        return;
    QDialog::done(result);
}

// Reads the controls once and captures their values by copy, so the steps do not depend on the
// widgets while they run. The list is in running order, each step working on the result of the one
// before. geometric tells the caller to crop after each step.
std::vector<TfrmImgTransform::TEffect> TfrmImgTransform::PageTransforms(bool &geometric, bool &shear) const
{
    geometric = false;
    shear = false;
    std::vector<TEffect> list;
    switch (m_page) {
    case 0: {
        const int b = slBrightness->value(), c = slContrast->value(), g = slGamma->value();
        list.push_back([b](QImage &i, const TEffectProgress &p) { BrightnessEffect(i, b, p); });
        // The signed slider value is split into a direction and an amount: -30 becomes false and
        // 30.
        list.push_back([c](QImage &i, const TEffectProgress &p) { ContrastEffect(i, c >= 0, std::abs(c), p); });
        list.push_back([g](QImage &i, const TEffectProgress &p) { GammaEffect(i, g / 10.0, p); });
        break;
    }
    case 1: {
        // Maps the radio position to the format number of ColorFormatEffect, which runs the other
        // way: the third radio, id 2, gives format 3. An id of -1 is raised to 0 so that it cannot
        // index outside the table.
        static const int formats[] = {5, 4, 3, 2, 1, 0};
        const int id = std::max(0, rgColors->checkedId());
        const int format = formats[id];
        const bool dither = cbDithering->isChecked();
        list.push_back([format, dither](QImage &i, const TEffectProgress &p) { ColorFormatEffect(i, format, dither, p); });
        break;
    }
    case 2: {
        const int f = slSmooth->value();
        list.push_back([f](QImage &i, const TEffectProgress &p) { SmoothEffect(i, f, p); });
        break;
    }
    case 3: list.push_back([](QImage &i, const TEffectProgress &p) { NegativeEffect(i, p); }); break;
    case 4: {
        const int a = slAngle->value();
        geometric = true;
        list.push_back([a](QImage &i, const TEffectProgress &p) { RotateEffect(i, a, clWhite, p); });
        break;
    }
    case 5: {
        const int h = slSkewH->value(), v = slSkewV->value();
        geometric = true;
        shear = true;
        // A skew of 0 adds no step, so this list can be empty. The hidden vertical slider starts
        // at 0 and adds a second step only if code sets it.
        if (h != 0)
            list.push_back([h](QImage &i, const TEffectProgress &p) { ShearEffect(i, h, false, clWhite, p); });
        if (v != 0)
            list.push_back([v](QImage &i, const TEffectProgress &p) { ShearEffect(i, v, true, clWhite, p); });
        break;
    }
    case 6:
        // With no radio chosen checkedId() is -1, so pressing Apply takes the default branch. The
        // blur and edge pages below work the same way.
        switch (rgEmboss->checkedId()) {
        case 0: list.push_back([](QImage &i, const TEffectProgress &p) { EmbossColorEffect(i, p); }); break;
        case 1: list.push_back(Filter<TEmbossLightTransform>()); break;
        case 2: list.push_back(Filter<TEmbossMediumTransform>()); break;
        default: list.push_back(Filter<TEmbossDarkTransform>()); break;
        }
        break;
    case 7:
        switch (rgBlur->checkedId()) {
        case 0: list.push_back(Filter<TBlurTransform>()); break;
        case 1: list.push_back(Filter<TBlurMoreTransform>()); break;
        case 2: list.push_back(Filter<TBlurSoftlyTransform>()); break;
        case 3: list.push_back(Filter<TBlurAverageTransform>()); break;
        case 4: list.push_back(Filter<TBlurBartlettTransform>()); break;
        case 5: list.push_back(Filter<TBlurGaussianTransform>()); break;
        default: list.push_back([](QImage &i, const TEffectProgress &p) { MotionBlurEffect(i, p); }); break;
        }
        break;
    case 8:
        switch (rgEdge->checkedId()) {
        case 0: list.push_back(Filter<TEdgeEnhanceTransform>()); break;
        case 1: list.push_back(Filter<TEdgesStrongTransform>()); break;
        default: list.push_back(Filter<TEdgesWeakTransform>()); break;
        }
        break;
    case 9:
        switch (rgSharpen->checkedId()) {
        case 0: list.push_back(Filter<TNormalSharpenTransform>()); break;
        case 1: list.push_back(Filter<TSharpenMoreTransform>()); break;
        case 2: list.push_back(Filter<TSharpenLessTransform>()); break;
        case 3: list.push_back(Filter<TSharpenEvenLessTransform>()); break;
        case 4: list.push_back(Filter<TSharpenDirectionalTransform>()); break;
        default: list.push_back(Filter<TUnSharpMaskTransform>()); break;
        }
        break;
    default: {
        // Built on first use and then shared; this is possible because the steps made by Filter
        // hold no state.
        static const std::vector<TEffect> misc = {
            Filter<TGlowTransform>(),        Filter<TGlowingEdgeTransform>(),      Filter<TAverageTransform>(),
            Filter<TPrewittTransform>(),     Filter<TTraceContourTransform>(),     Filter<TEtchTransform>(),
            Filter<TLaplacianHVTransform>(), Filter<TLaplacianOmniTransform>(),    Filter<TSobelPassTransform>(),
            Filter<TWaggleTransform>(),      Filter<TPatternTransform>(),          Filter<TJitteryTransform>(),
            Filter<TSandyTransform>(),       Filter<TManHildreth5x5Transform>(),   Filter<TDirectionalMediumTransform>(),
            Filter<TDirectionalMoreTransform>()};
        const int row = lbMisc->currentRow();
        // No selected row, -1, gives the last filter. The last row itself also takes that branch
        // and gets the same entry, so the index stays within the table.
        list.push_back(row >= 0 && row < int(misc.size()) - 1 ? misc[size_t(row)] : misc.back());
        break;
    }
    }
    return list;
}

// Preview changes only m_preview; Apply changes m_thumbnail and m_work together, so that later
// previews start from what has really been applied.
void TfrmImgTransform::ApplyEffect(TMode mode)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Keeps the user from starting a second effect while this one runs. The Finally object undoes
    // this and the wait cursor on every way out, exceptions included; Qt stacks override cursors,
    // so each set needs its restore.
    setEnabled(false);
    ProgressBar1->setValue(0);
    struct Finally
    {
        TfrmImgTransform *d;
        ~Finally()
        {
            QGuiApplication::restoreOverrideCursor();
            d->ProgressBar1->setValue(0);
            d->setEnabled(true);
        }
    } finally{this};
    // Starting again from the applied state keeps previews from adding up: moving brightness to 10
    // and then to 20 shows 20, not 30.
    if (mode == Preview)
        m_preview = m_thumbnail;
    bool geometric = false, shear = false;
    const auto transforms = PageTransforms(geometric, shear);
    // Turned and sheared pictures are filled with white and cropped back to their content.
    const int count = int(transforms.size());
    for (int n = 0; n < count; ++n) {
        const TEffect &t = transforms[size_t(n)];
        if (mode == Preview) {
            // An empty progress function is passed for the small pictures, so only the work on
            // m_work moves the bar.
            t(m_preview, {});
            if (geometric)
                AutoCrop(m_preview, clWhite);
            // Marks the preview as waiting. This is set inside the loop, so a page that yields no
            // step leaves the flag as it was.
            m_effectApplied = false;
        } else {
            // The thumbnail takes the same step as m_work instead of being made again from it. For
            // the bar, each step counts as an equal share: halfway through the second of three
            // steps gives (1 * 100 + 50) / 3 = 50.
            t(m_thumbnail, {});
            m_effectApplied = true;
            // The bar follows the work on the picture itself, over all of the page's steps.
            t(m_work, [this, n, count](int percent) { ProgressBar1->setValue((n * 100 + percent) / count); });
            if (geometric) {
                AutoCrop(m_thumbnail, clWhite);
                AutoCrop(m_work, clWhite);
            }
            // After applying, both views show the same picture.
            m_preview = m_thumbnail;
        }
    }
    Q_UNUSED(shear);
    ShowViews();
}

// The dialog edits its own copy, so after Cancel the caller's picture is unchanged, even if
// effects were applied inside the dialog.
bool RunImageEffects(QImage &picture)
{
    TfrmImgTransform dialog(picture, QApplication::activeWindow());
    if (Dialogs().RunModal(dialog) != QDialog::Accepted)
        return false;
    // WorkPicture returns a reference into the dialog, so the copy is taken while the dialog still
    // exists.
    picture = dialog.WorkPicture();
    return true;
}
