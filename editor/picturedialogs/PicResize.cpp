/*
 * Resamples a picture to a new pixel size and can suggest one from the output resolution and the
 * object's size on the label. The dialog only collects numbers; RunPictureResize shows it,
 * resamples the caller's picture and optional alpha image, and replaces them only when both have
 * succeeded. RunObjectPictureResize wraps that for an object edited directly, working on copies
 * and putting the result back. The chosen resolution is kept in the DefaultDPI setting between
 * uses.
 */
#include "editor/picturedialogs/PicResize.h"

#include "editor/dialogs/DialogRoutines.h"
#include "editor/language/WindowTranslator.h"
#include "editor/services/DialogServices.h"
#include "model/services/MainTexts.h"
#include "model/globals/WaitCursor.h"
#include "model/image/PNGObjectFunctions.h"
#include "model/objects/CDImage.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "platform/DelphiMath.h"
#include "platform/ScreenMetrics.h"
#include "platform/picture/Lanczos3Resize.h"

#include <QtGui/QGuiApplication>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace {

// Indexed by the position in the resolution list, so the order must match the items added in the
// constructor. Entry 0 is a placeholder for "Screen", whose value comes from ScreenPPI().
constexpr int kResolutions[] = {0, 120, 200, 300, 600, 1200, 2400};

QVariant Setting(const char *name)
{
    return Services().SettingsStore()->Values()->GetValue(QLatin1String(name));
}

// A hint is the status tip and the tool tip, as the language files give it.
void SetHint(QWidget *widget, const QString &hint)
{
    widget->setStatusTip(hint);
    widget->setToolTip(hint);
}

} // namespace

// Index 0, an empty selection (-1) and anything past the end give the screen's resolution.
int OutputDPIOfIndex(int index)
{
    if (index <= 0 || index > 6)
        return ScreenPPI();
    return kResolutions[index];
}

// Takes the first listed resolution that is not below the one asked for, so that quality is not
// lost: 150 gives index 2 (200 DPI) and 300 gives index 3. Anything above 1200 gets the last
// entry, and 0 means "Screen".
int OutputDPIIndex(int dpi)
{
    if (dpi == 0)
        return 0;
    for (int i = 1; i < 6; ++i)
        if (dpi <= kResolutions[i])
            return i;
    return 6;
}

// Finds how many pixels the output can use for the object and never suggests more than the picture
// has. On a 96 PPI screen at 300 DPI the factor is 3.125, so an object of 192 x 96 needs 600 x
// 300. A picture of 2400 x 1000 is cut to that, while one of 500 x 400 becomes 500 x 300: each
// direction is judged by itself, so the proportions may change.
QSize SuggestedPictureSize(const QSize &pictureSize, const TRect &rect, int dpi)
{
    const double f = double(dpi) / ScreenPPI();
    const int pw = pictureSize.width();
    const int ph = pictureSize.height();
    // An empty picture is returned as it is, before its sides are used as divisors.
    if (pw < 1 || ph < 1)
        return pictureSize;
    const int rw = DelphiRoundInt(f * rect.Width());
    const int rh = DelphiRoundInt(f * rect.Height());
    const double wr = double(rw) / pw;
    const double hr = double(rh) / ph;
    return QSize(wr >= 1.0 ? pw : DelphiRoundInt(wr * pw), hr >= 1.0 ? ph : DelphiRoundInt(hr * ph));
}

// The picture's size is passed apart from the object because the caller may be resizing a working
// copy that the object does not hold yet. Suggestions and the aspect ratio are measured from that
// size.
TfrmPicResize::TfrmPicResize(const TCDImage &image, const QSize &pictureSize, QWidget *parent)
    : QDialog(parent), m_image(image), m_pictureSize(pictureSize)
{
    setObjectName(QStringLiteral("frmPicResize"));
    setWindowTitle(tr("Picture resize"));
    auto *explain = new QLabel(tr("Depending on printer resolution, images that are too large don't affect quality, "
                                  "but can take considerable amount of memory and slow down performance.\n\n"
                                  "Use this tool to reduce memory usage while keeping the quality. Note: calculation "
                                  "uses current object size on the label as a base."),
                               this);
    explain->setObjectName(QStringLiteral("Label1"));
    explain->setWordWrap(true);

    auto *suggest = new QGroupBox(tr("Suggest size"), this);
    suggest->setObjectName(QStringLiteral("GroupBox1"));
    mbTBXComboBox1 = new QComboBox(suggest);
    mbTBXComboBox1->setObjectName(QStringLiteral("mbTBXComboBox1"));
    mbTBXComboBox1->addItems({tr("Screen"), tr("120 DPI"), tr("200 DPI"), tr("300 DPI"), tr("600 DPI"), tr("1200 DPI"),
                              tr("2400 DPI")});
    mbTBXComboBox1->setProperty("TranslatedItems", true);
    btnPrinter = new QPushButton(tr("Get from printer"), suggest);
    btnPrinter->setObjectName(QStringLiteral("btnPrinter"));
    SetHint(btnPrinter, tr("Printer setup"));
    lblOriginal = new QLabel(suggest);
    lblOriginal->setObjectName(QStringLiteral("lblOriginal"));
    lblSuggested = new QLabel(suggest);
    lblSuggested->setObjectName(QStringLiteral("lblSuggested"));
    btnAccept = new QPushButton(tr("Accept"), suggest);
    btnAccept->setObjectName(QStringLiteral("btnAccept"));
    auto *sg = new QGridLayout(suggest);
    auto *outLabel = new QLabel(tr("Output resolution"), suggest);
    outLabel->setObjectName(QStringLiteral("Label2"));
    sg->addWidget(outLabel, 0, 0);
    sg->addWidget(mbTBXComboBox1, 0, 1);
    sg->addWidget(btnPrinter, 0, 2);
    auto *origLabel = new QLabel(tr("Original size"), suggest);
    origLabel->setObjectName(QStringLiteral("Label3"));
    sg->addWidget(origLabel, 1, 0);
    sg->addWidget(lblOriginal, 1, 1, 1, 2);
    auto *sugLabel = new QLabel(tr("Suggested size"), suggest);
    sugLabel->setObjectName(QStringLiteral("Label4"));
    sg->addWidget(sugLabel, 2, 0);
    sg->addWidget(lblSuggested, 2, 1);
    sg->addWidget(btnAccept, 2, 2);

    auto *newSize = new QGroupBox(tr("New size"), this);
    newSize->setObjectName(QStringLiteral("GroupBox2"));
    seWidth = new QSpinBox(newSize);
    seWidth->setObjectName(QStringLiteral("seWidth"));
    seHeight = new QSpinBox(newSize);
    seHeight->setObjectName(QStringLiteral("seHeight"));
    for (QSpinBox *s : {seWidth, seHeight}) {
        // The lower bound keeps the new size from being zero. Values set from code are held to the
        // same range, so doubling 60000 gives 99999.
        s->setRange(1, 99999);
        s->setSingleStep(10);
    }
    SetHint(seWidth, tr("New image width"));
    SetHint(seHeight, tr("New image height"));
    btnKeepRatio = new QPushButton(tr("Keep aspect ratio"), newSize);
    btnKeepRatio->setObjectName(QStringLiteral("btnKeepRatio"));
    btnKeepRatio->setCheckable(true);
    // Checked before the signals are connected, so SizeChanged does not run on boxes that are
    // still unfilled.
    btnKeepRatio->setChecked(true);
    btnHalf = new QPushButton(tr("Half"), newSize);
    btnHalf->setObjectName(QStringLiteral("btnHalf"));
    SetHint(btnHalf, tr("Resize to half"));
    btnDouble = new QPushButton(tr("Double"), newSize);
    btnDouble->setObjectName(QStringLiteral("btnDouble"));
    SetHint(btnDouble, tr("Resize to double"));
    cbResizeObject = new QCheckBox(tr("Change size on label accordingly"), newSize);
    cbResizeObject->setObjectName(QStringLiteral("cbResizeObject"));
    SetHint(cbResizeObject, tr("Resize object on label to match new picture size"));
    auto *ng = new QGridLayout(newSize);
    auto *wl = new QLabel(tr("Width"), newSize);
    wl->setObjectName(QStringLiteral("Label5"));
    auto *hl = new QLabel(tr("Height"), newSize);
    hl->setObjectName(QStringLiteral("Label6"));
    ng->addWidget(wl, 0, 0);
    ng->addWidget(seWidth, 0, 1);
    ng->addWidget(btnKeepRatio, 0, 2, 2, 1);
    ng->addWidget(hl, 1, 0);
    ng->addWidget(seHeight, 1, 1);
    ng->addWidget(btnHalf, 2, 1);
    ng->addWidget(btnDouble, 2, 2);
    ng->addWidget(cbResizeObject, 3, 0, 1, 3);

    Button1 = new QPushButton(tr("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(tr("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(explain);
    layout->addWidget(suggest);
    layout->addWidget(newSize);
    layout->addLayout(buttons);
    // Fixed, sized to its content (at least the designed 331 x 331).
    explain->setFixedWidth(400);
    setMinimumSize(331, 331);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(mbTBXComboBox1, &QComboBox::currentIndexChanged, this, &TfrmPicResize::ResolutionChanged);
    connect(btnPrinter, &QPushButton::clicked, this, [this] {
        // Without a usable default printer a 0 is passed on, which UsePrinterResolution replaces
        // by its fallback.
        QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        UsePrinterResolution(printer.isValid() ? printer.resolution() : 0);
    });
    connect(btnAccept, &QPushButton::clicked, this, [this] {
        SetSize(m_suggested.width(), m_suggested.height());
        // The suggestion was worked out for the object's present size, so the object must keep
        // that size for it to hold.
        cbResizeObject->setChecked(false);
    });
    connect(seWidth, &QSpinBox::valueChanged, this, [this] { SizeChanged(true); });
    connect(seHeight, &QSpinBox::valueChanged, this, [this] { SizeChanged(false); });
    // Switching the ratio on again takes the width as given and derives the height from it.
    connect(btnKeepRatio, &QPushButton::toggled, this, [this] { SizeChanged(true); });
    // Half and Double set both boxes through SetSize, so they scale what the boxes show, even when
    // that no longer has the picture's proportions.
    connect(btnHalf, &QPushButton::clicked, this,
            [this] { SetSize(DelphiRoundInt(seWidth->value() * 0.5), DelphiRoundInt(seHeight->value() * 0.5)); });
    connect(btnDouble, &QPushButton::clicked, this,
            [this] { SetSize(seWidth->value() * 2, seHeight->value() * 2); });

    // Must exist before the lines below and before ResolutionChanged, which take their label texts
    // from it.
    m_translator = new TWindowTranslator(this, {{QStringLiteral("IDS_0"), QStringLiteral("%d x %d pixels")},
                                                {QStringLiteral("IDS_2"), QStringLiteral("(no change)")}});
    m_translator->CaptureDesign();
    m_translator->Apply();
    SetSize(pictureSize.width(), pictureSize.height());
    m_suggested = pictureSize;
    lblOriginal->setText(PixelsText(pictureSize));
}

// For 800 x 600 the English pattern gives "800 x 600 pixels".
QString TfrmPicResize::PixelsText(const QSize &size) const
{
    // "IDS_0" in the active language, its two "%d" the width and the height.
    QString text = m_translator->Text(QStringLiteral("IDS_0"));
    int at = 0;
    for (const int value : {size.width(), size.height()}) {
        at = text.indexOf(QLatin1String("%d"), at);
        // A translation with fewer placeholders is shown as far as it goes.
        if (at < 0)
            break;
        const QString number = QString::number(value);
        text.replace(at, 2, number);
        // The search goes on behind the inserted number, so the second value lands in the second
        // placeholder.
        at += int(number.size());
    }
    return text;
}

// Both values are set with the ratio handler quiet. Otherwise, for a picture of 2400 x 1000 and a
// suggestion of 600 x 300, the width would first force the height to 250, and the height of 300
// would then force the width to 720.
void TfrmPicResize::SetSize(int width, int height)
{
    m_filling = true;
    seWidth->setValue(width);
    seHeight->setValue(height);
    m_filling = false;
}

QSize TfrmPicResize::NewSize() const
{
    return QSize(seWidth->value(), seHeight->value());
}

void TfrmPicResize::SetOutputDPI(int dpi)
{
    const int index = OutputDPIIndex(dpi);
    // The combo box emits nothing when its index stays the same. At first opening "Screen" is
    // already current, so the suggestion has to be worked out by a direct call or its label would
    // stay empty.
    if (mbTBXComboBox1->currentIndex() == index)
        ResolutionChanged();
    else
        mbTBXComboBox1->setCurrentIndex(index);
}

int TfrmPicResize::GetOutputDPI() const
{
    return OutputDPIOfIndex(mbTBXComboBox1->currentIndex());
}

// A resolution that is unknown (0 or less) counts as 300 DPI. Others are raised to the next listed
// step, so a printer with 1440 selects 2400.
void TfrmPicResize::UsePrinterResolution(int printerDpi)
{
    SetOutputDPI(printerDpi > 0 ? printerDpi : 300);
}

// The suggestion equals the picture's size when the picture has no pixels to spare in either
// direction; there is then nothing to accept.
void TfrmPicResize::ResolutionChanged()
{
    m_suggested = SuggestedPictureSize(m_pictureSize, m_image.Rect, GetOutputDPI());
    if (m_suggested == m_pictureSize) {
        lblSuggested->setText(m_translator->Text(QStringLiteral("IDS_2")));
        btnAccept->setEnabled(false);
    } else {
        lblSuggested->setText(PixelsText(m_suggested));
        btnAccept->setEnabled(true);
    }
}

// The other side is derived from the picture's own size and not from the boxes' last values, so
// rounding does not build up over several changes. For a picture of 800 x 600 a width of 400 gives
// a height of 300. m_filling keeps the box set here from answering with a change of its own, and
// an empty picture is left out because its sides are divisors.
void TfrmPicResize::SizeChanged(bool widthChanged)
{
    if (m_filling || !btnKeepRatio->isChecked() || m_pictureSize.isEmpty())
        return;
    m_filling = true;
    if (widthChanged)
        seHeight->setValue(DelphiRoundInt(double(m_pictureSize.height()) * seWidth->value() / m_pictureSize.width()));
    else
        seWidth->setValue(DelphiRoundInt(double(m_pictureSize.width()) * seHeight->value() / m_pictureSize.height()));
    m_filling = false;
}

// Returns false on Cancel or failure, with the caller's images and the object untouched. On
// success the object's picture is not replaced here: the caller has to hand over the result. Only
// its rectangle may change, along with the picture-changed mark.
bool RunPictureResize(TCDImage &object, QImage &picture, QImage *alpha)
{
    TfrmPicResize dialog(object, picture.size(), QApplication::activeWindow());
    dialog.SetOutputDPI(Setting("DefaultDPI").toInt());
    if (Dialogs().RunModal(dialog) != QDialog::Accepted)
        return false;
    // Stored as soon as the dialog is accepted, so the choice is remembered even if the resampling
    // then fails.
    Services().SettingsStore()->Values()->SetValue(QStringLiteral("DefaultDPI"), dialog.GetOutputDPI());
    // Taken now because the picture is overwritten before the object's rectangle is scaled by the
    // ratio of new to old.
    const QSize oldSize = picture.size();
    const QSize size = dialog.NewSize();
    TWaitCursor wait;
    QImage newAlpha;
    QImage newPicture;
    try {
        CheckPictureSize(size);
        // The alpha copy first: its resize may refuse the format, and then nothing changed.
        if (alpha && !alpha->isNull()) {
            newAlpha = *alpha;
            ResizePNG(newAlpha, size.width(), size.height());
        }
        newPicture = Lanczos3Resize(picture, size);
    } catch (const std::exception &error) {
        const TWaitCursor::TPause telling(wait);
        Dialogs().ShowError(&dialog, TranslatedCause(QString::fromUtf8(error.what())));
        return false;
    }
    // From here on nothing is refused: both results exist, so picture and alpha change together
    // and keep the same size.
    picture = newPicture;
    if (alpha && !alpha->isNull())
        *alpha = newAlpha;
    if (dialog.cbResizeObject->isChecked() && oldSize.width() > 0 && oldSize.height() > 0) {
        TRect &r = object.Rect;
        // A strong reduction keeps the object at least one pixel in each direction.
        const int w = std::max(1, DelphiRoundInt(double(size.width()) * r.Width() / oldSize.width()));
        const int h = std::max(1, DelphiRoundInt(double(size.height()) * r.Height() / oldSize.height()));
        r.Right = r.Left + w;
        r.Bottom = r.Top + h;
    }
    object.SetPictureChanged(true);
    return true;
}

// picture and alpha are copies, so a false result leaves the object's own images alone. No edit
// scope is opened here; grouping this into an undo step is left to the caller.
bool RunObjectPictureResize(TCDImage &object)
{
    const Picture &old = object.GetPicture();
    QImage picture = old.Image();
    QImage alpha = object.AlphaPNG();
    if (!RunPictureResize(object, picture, alpha.isNull() ? nullptr : &alpha))
        return false;
    // Resampled pixels cannot stay a vector picture, so such a picture becomes a PNG. The
    // resolution and the transparency are read from the old picture before SetPicture replaces it,
    // as old is only a reference into the object.
    Picture resized(old.IsVector() ? PictureClass::Png : old.Class(), picture, old.DpiX(), old.DpiY());
    resized.SetTransparentColor(old.Transparent(), old.TransparentColor());
    object.SetPicture(resized, alpha);
    object.SetPictureChanged(true);
    return true;
}
