/*
 * Fits a picture that is larger than its side by covering, stretching or cropping, or leaves its
 * size alone. HandleLargePicture compares the sizes, moves the picture to the origin and reads the
 * remembered action; the question is shown only when that is 0. The dialog object is built in
 * either case, because its methods do the fitting, and they share TargetArea as the goal. The move
 * to the origin has to come before CoverArea, whose arithmetic in CoverRect relies on it.
 */
#include "editor/picturedialogs/LargePictureAsk.h"

#include "editor/language/WindowTranslator.h"
#include "editor/services/DialogServices.h"
#include "model/globals/WaitCursor.h"
#include "model/image/PNGObjectFunctions.h"
#include "model/objects/CDImage.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "model/sides/CDSide.h"
#include "model/sides/RoundSide.h"
#include "platform/DelphiMath.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace {

QVariant Setting(const char *name)
{
    return Services().SettingsStore()->Values()->GetValue(QLatin1String(name));
}

} // namespace

// The larger of the two scale factors wins, so the other direction overflows. A 400 x 200 picture
// on a 100 x 100 target has factors 0.25 and 0.5: the height becomes 100, the width 100 / 0.5 =
// 200, and the result is moved 50 to the left.
TRect CoverRect(const TRect &r0, const TRect &target)
{
    TRect r = r0;
    const int w = r.Width();
    const int h = r.Height();
    // Guards the divisions below. The product is taken in 64 bits because two large sides could
    // overflow an int.
    if (qint64(w) * h == 0)
        return r;
    const double aspect = double(h) / w;
    const double fx = double(target.Width()) / w;
    const double fy = double(target.Height()) / h;
    if (fx >= fy) {
        r.Right = r.Left + target.Width();
        r.Bottom = r.Top + std::max(1, DelphiRoundInt(target.Width() * aspect));
    } else {
        r.Bottom = r.Top + target.Height();
        r.Right = r.Left + std::max(1, DelphiRoundInt(target.Height() / aspect));
    }
    // Adds the target's position to that of r, which is right only for an r at the origin. The
    // overflow is then halved with truncation: 5 extra pixels move it by 2, leaving 2 on the left
    // and 3 on the right.
    r = r.Offset(target.Left, target.Top);
    if (r.Right > target.Right)
        r = r.Offset(-(r.Right - target.Right) / 2, 0);
    if (r.Bottom > target.Bottom)
        r = r.Offset(0, -(r.Bottom - target.Bottom) / 2);
    return r;
}

TfrmLargePictureAsk::TfrmLargePictureAsk(TCDImage &image, TCDSide &side, QWidget *parent)
    : QDialog(parent), m_image(image), m_side(side)
{
    setObjectName(QStringLiteral("frmLargePictureAsk"));
    setWindowTitle(tr("Large Picture"));
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    auto *text = new QLabel(tr("Picture is larger then the label. Please, choose action to be performed."), this);
    text->setObjectName(QStringLiteral("Label1"));
    text->setWordWrap(true);
    auto *box = new QGroupBox(tr("Action"), this);
    box->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1 = new QButtonGroup(this);
    auto *boxLayout = new QVBoxLayout(box);
    // Compact, so that the designed size holds every row.
    boxLayout->setContentsMargins(8, 2, 8, 2);
    boxLayout->setSpacing(0);
    const QStringList captions = {tr("Resize (keep aspect ratio)"), tr("Resize"), tr("Crop"), tr("Leave as is")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions[i], box);
        radio->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        RadioGroup1->addButton(radio, i);
        boxLayout->addWidget(radio);
    }
    CheckBox1 = new QCheckBox(tr("Always do the same"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setStatusTip(tr("Do not ask again - just do the same action next time"));
    CheckBox1->setToolTip(CheckBox1->statusTip());
    Button1 = new QPushButton(tr("&Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    // The flag must be set before accept(), which ends in done(), where an unset flag keeps the
    // window open.
    connect(Button1, &QPushButton::clicked, this, [this] {
        m_canClose = true;
        accept();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(3);
    layout->addWidget(text);
    layout->addWidget(box);
    layout->addWidget(CheckBox1);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    auto *translator = new TWindowTranslator(this);
    translator->CaptureDesign();
    translator->Apply();
    // The designed size, or more where the texts of the active language need it.
    setFixedSize(QLayout::closestAcceptableSize(this, QSize(std::max(285, layout->totalMinimumSize().width()), 211)));
}

// Button ids 0 to 3 become actions 1 to 4, matching the cases in HandleLargePicture. The number is
// also saved as a setting, so changing the order of the captions would change what a saved choice
// means.
int TfrmLargePictureAsk::ChosenAction() const
{
    return RadioGroup1->checkedId() + 1; // -1 (none) gives 0
}

bool TfrmLargePictureAsk::AlwaysDoTheSame() const
{
    return CheckBox1->isChecked();
}

void TfrmLargePictureAsk::done(int result)
{
    if (m_canClose) // Escape and the window manager cannot close the question
        QDialog::done(result);
}

void TfrmLargePictureAsk::closeEvent(QCloseEvent *event)
{
    if (!m_canClose)
        event->ignore();
}

// A round side is shrunk by its ring when PrintDiskLabel is 1: with a ring of 10, an edge from 0
// to 500 becomes 10 to 490. Without that setting the other kinds grow by their bleed. The two
// remaining combinations use the side's own rectangle.
TRect TfrmLargePictureAsk::TargetArea() const
{
    TRect t = m_side.Rect;
    const bool round = m_side.Kind() == TSideKind::Round || m_side.Kind() == TSideKind::Business;
    if (Setting("PrintDiskLabel").toInt() == 1) {
        if (round) {
            // The cast is unchecked, so a side of either kind accepted as round must really be a
            // TRoundSide.
            const int ring = static_cast<const TRoundSide &>(m_side).BleedRing;
            t = t.Inflate(-ring, -ring);
        }
    } else if (!round) {
        const int bleed = m_side.BleedPixels(100);
        t = t.Inflate(bleed, bleed);
    }
    return t;
}

void TfrmLargePictureAsk::StretchToArea()
{
    m_image.SetRect(TargetArea());
}

// Keeps the top-left part: 800 x 600 pixels on a 500 x 500 area leaves the first 500 x 500. If
// nothing has to be cut, the picture and its changed flag stay untouched and only the rectangle is
// set.
void TfrmLargePictureAsk::CropToArea()
{
    const TRect t = TargetArea();
    // This refers into m_image, so what is needed from the old picture is read before SetPicture
    // replaces it.
    const Picture &old = m_image.GetPicture();
    QImage bitmap = old.Image();
    QImage alpha = m_image.AlphaPNG();
    const int w = std::min(bitmap.width(), t.Width());
    const int h = std::min(bitmap.height(), t.Height());
    if (w != bitmap.width() || h != bitmap.height()) {
        bitmap = bitmap.copy(0, 0, w, h);
        // The alpha copy is cut the same way, so that the two stay in register.
        if (!alpha.isNull())
            CropPNG(alpha, TRect(0, 0, w, h));
        // A cut vector picture is a raster from now on.
        Picture cut(old.IsVector() ? PictureClass::Png : old.Class(), bitmap, old.DpiX(), old.DpiY());
        cut.SetTransparentColor(old.Transparent(), old.TransparentColor());
        m_image.SetPicture(cut, alpha);
        m_image.SetPictureChanged(true);
    }
    m_image.SetRect(t);
}

void TfrmLargePictureAsk::CoverArea()
{
    m_image.SetRect(CoverRect(m_image.Rect, TargetArea()));
}

bool HandleLargePicture(TCDImage &image, TCDSide &side)
{
    const TRect s = side.Rect;
    const TRect r = image.Rect;
    // Being larger in one direction is enough: on a 500 x 500 side a 600 x 100 picture counts as
    // large.
    if (s.Width() >= r.Width() && s.Height() >= r.Height())
        return false;
    TfrmLargePictureAsk dialog(image, side, QApplication::activeWindow()); // centred on the window asking
    image.SetRect(TRect(0, 0, r.Width(), r.Height()));
    int action = Setting("DefaultLargePictureAction").toInt();
    if (action == 0) {
        const TWaitCursor::TPause asking; // the question is answered with the ordinary pointer
        Dialogs().RunModal(dialog);
        action = dialog.ChosenAction();
        // If the box is ticked but no action was chosen, 0 is saved, and the question comes again
        // next time.
        if (dialog.AlwaysDoTheSame())
            Services().SettingsStore()->Values()->SetValue(QStringLiteral("DefaultLargePictureAction"), action);
    }
    // Action 4 and 0 change nothing further, so the picture keeps its size at the origin.
    switch (action) {
    case 1: dialog.CoverArea(); break;
    case 2: dialog.StretchToArea(); break;
    case 3: dialog.CropToArea(); break;
    default: break;
    }
    return true;
}
