/*
 * Runs the editing session for one picture object. The constructor copies the object's picture
 * into the view and its alpha image into AlphaCopy. Crop, flips, effects, scans and opened files
 * change those copies and set m_edited, and ApplyPicture later builds a new picture from them and
 * works out the object's rectangle from the stored scales and crop offsets. Transparency, tiling
 * and quarter turns are written to the object first and then pass through ImmediateChange.
 * m_filling silences the control handlers while code, not the user, sets the controls.
 */
#include "editor/picturedialogs/PicProp.h"

#include "editor/dialogs/DialogRoutines.h"
#include "editor/dialogs/FileDialogs.h"
#include "editor/document/ScanDialog.h"
#include "editor/document/Doc.h"
#include "editor/document/EditScope.h"
#include "editor/language/WindowTranslator.h"
#include "editor/picturedialogs/ImageView.h"
#include "editor/picturedialogs/PicResize.h"
#include "editor/services/DialogServices.h"
#include "editor/widgets/ColorButton.h"
#include "model/services/MainTexts.h"
#include "model/globals/WaitCursor.h"
#include "model/image/PNGObjectFunctions.h"
#include "model/objects/CDImage.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "model/sides/CDSide.h"
#include "platform/DelphiMath.h"
#include "editor/widgets/ScreenFit.h"

#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolBar>
#include <algorithm>
#include <QtWidgets/QVBoxLayout>
#include <climits>

namespace {


// Keys are plain Latin-1 literals. A value that is absent or not a number reads as 0 through
// toInt, which the constructor takes as "not stored".
QVariant Setting(const char *name)
{
    return Services().SettingsStore()->Values()->GetValue(QLatin1String(name));
}

void SetSetting(const char *name, const QVariant &value)
{
    Services().SettingsStore()->Values()->SetValue(QLatin1String(name), value);
}


} // namespace

// Example for one axis: an object from 100 to 300 shows 800 picture pixels, so its scale is 0.25.
// Cropping away the left quarter leaves 600 pixels and an offset of 0.25. The left edge moves by
// 200 * 0.25 = 50 to 150, and the new width is 600 * 0.25 = 150, giving 150 to 300. The kept part
// stays where it was on the label.
TRect AppliedPictureRect(const TRect &r0, const QSize &picture, double widthScale, double heightScale,
                         double cropOffsetX, double cropOffsetY, const TRect &side)
{
    TRect r = r0.Offset(DelphiRoundInt(r0.Width() * cropOffsetX), DelphiRoundInt(r0.Height() * cropOffsetY));
    // However small the scales, the object keeps at least one pixel each way.
    r.Right = r.Left + std::max(1, DelphiRoundInt(picture.width() * widthScale));
    r.Bottom = r.Top + std::max(1, DelphiRoundInt(picture.height() * heightScale));
    // Only a rectangle wholly outside is moved; one that still overlaps the side keeps its place.
    // From -150 to -20 it becomes 0 to 130.
    if (r.Right < 0)
        r = r.Offset(-r.Left, 0);
    if (r.Bottom < 0)
        r = r.Offset(0, -r.Top);
    // Here the far edge is laid on the side's edge: with the side ending at 400, an object from
    // 450 to 550 moves by 400 - 550 = -150 and becomes 300 to 400.
    if (side.Right < r.Left)
        r = r.Offset(side.Right - r.Right, 0);
    if (side.Bottom < r.Top)
        r = r.Offset(0, side.Bottom - r.Bottom);
    return r;
}

// The order matters: widgets first, then connections, then the fill from the object under
// m_filling, then translation, and the window size last because it depends on the translated
// captions. The image is held by reference and must outlive the dialog.
TfrmPicProp::TfrmPicProp(TfrmDoc *doc, TCDImage &image, QWidget *parent)
    : QDialog(parent), m_doc(doc), m_image(image)
{
    setObjectName(QStringLiteral("frmPicProp"));
    setWindowTitle(tr("Image Properties"));
    setSizeGripEnabled(true);
    setMinimumSize(420, 220);
    resize(700, 500);

    auto act = [this](const char *name, const QString &text, const QString &hint) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setStatusTip(hint); // the hint as the language files give it
        a->setToolTip(hint);
        return a;
    };
    AModeDrag = act("AModeDrag", tr("&Pan mode"), tr("Pan mode"));
    AModeSelect = act("AModeSelect", tr("&Select mode"), tr("Select mode"));
    AOpenFile = act("AOpenFile", tr("&Open file"), tr("Load image"));
    AScan = act("AScan", tr("Sca&n"), tr("Scan / TWAIN acquire"));
    AResize = act("AResize", tr("&Resize picture"), tr("Resize picture"));
    ACrop = act("ACrop", tr("&Crop"), tr("Crop selection"));
    ATransparent = act("ATransparent", tr("&Transparent"), tr("Transparency"));
    ATile = act("ATile", tr("&Tile image"), tr("Image tiled in the placeholder"));
    AFlipHor = act("AFlipHor", tr("Flip &Horizontally"), tr("Flip horizontally"));
    AFlipVert = act("AFlipVert", tr("Flip &Vertically"), tr("Flip vertically"));
    ARotateLeft = act("ARotateLeft", tr("Rotate &Left"), tr("Rotate left"));
    ARotateRight = act("ARotateRight", tr("Rotate &Right"), tr("Rotate right"));
    AEffects = act("AEffects", tr("&Effects"), tr("Image effects"));
    APickColor = act("btnTransColor", tr("Transparent Color"), tr("Transparent Color"));
    for (QAction *a : {AModeDrag, AModeSelect, ATransparent, ATile, APickColor})
        a->setCheckable(true);
    // An action group is exclusive by default, so checking Pan unchecks Select and the reverse.
    // The colour picking action stays outside the group, so the checked mode survives picking and
    // SetPicking can go back to it.
    auto *modes = new QActionGroup(this);
    modes->addAction(AModeDrag);
    modes->addAction(AModeSelect);
    AModeDrag->setChecked(true);
    // There is no selection yet; the SelectionChanged handler below enables cropping.
    ACrop->setEnabled(false);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpTBXComboBoxItem1 = new QComboBox(bar);
    SpTBXComboBoxItem1->setObjectName(QStringLiteral("SpTBXComboBoxItem1"));
    SpTBXComboBoxItem1->setEditable(true);
    SpTBXComboBoxItem1->setStatusTip(tr("Zoom level"));
    SpTBXComboBoxItem1->setToolTip(tr("Zoom level"));
    // The two fitting entries must stay last, "Whole" before "Width". They are found by position,
    // not by text, so that they still work once the items are translated.
    SpTBXComboBoxItem1->addItems({QStringLiteral("33%"), QStringLiteral("50%"), QStringLiteral("67%"),
                                  QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%"), tr("Whole"),
                                  tr("Width")});
    // Typed percentages must not become list items, as that would shift the two fitting entries
    // from the end of the list.
    SpTBXComboBoxItem1->setInsertPolicy(QComboBox::NoInsert);
    SpTBXComboBoxItem1->setEditText(QStringLiteral("100%"));
    TransColorPalette = new TColorButton(bar, true);
    TransColorPalette->setObjectName(QStringLiteral("TransColorPalette"));
    if (auto *more = TransColorPalette->findChild<QAction *>(QStringLiteral("OtherColors"))) {
        more->setObjectName(QStringLiteral("TransMoreColor"));
        more->setText(tr("More Colors..."));
    }
    TBXSpinEditItem1 = new QSpinBox(bar);
    TBXSpinEditItem1->setObjectName(QStringLiteral("TBXSpinEditItem1"));
    TBXSpinEditItem1->setRange(10, 500);
    TBXSpinEditItem1->setValue(100);
    TBXSpinEditItem1->setSuffix(QStringLiteral("%"));
    TBXSpinEditItem1->setStatusTip(tr("Tile scaling"));
    TBXSpinEditItem1->setToolTip(tr("Tile scaling"));
    lblScaling = new QLabel(tr("Scaling"), bar);
    lblScaling->setObjectName(QStringLiteral("lblScaling"));
    bar->addAction(AModeDrag);
    bar->addAction(AModeSelect);
    bar->addWidget(SpTBXComboBoxItem1);
    bar->addAction(ACrop);
    bar->addSeparator();
    bar->addAction(AFlipHor);
    bar->addAction(AFlipVert);
    // Three rows, so that at the designed width every tool shows on its bar and none
    // goes behind a bar's overflow button.
    auto *bar3 = new QToolBar(this);
    bar3->setObjectName(QStringLiteral("ToolBar3"));
    bar3->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar3->addAction(ARotateLeft);
    bar3->addAction(ARotateRight);
    bar3->addSeparator();
    bar3->addAction(AOpenFile);
    bar3->addAction(AScan);
    bar3->addAction(AResize);
    bar3->addAction(AEffects);
    auto *bar2 = new QToolBar(this);
    bar2->setObjectName(QStringLiteral("ToolBar2"));
    bar2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar2->addAction(ATransparent);
    bar2->addAction(APickColor);
    bar2->addWidget(TransColorPalette);
    bar2->addAction(ATile);
    // The tile scaling stays hidden, as designed.
    bar2->addWidget(lblScaling)->setVisible(false);
    bar2->addWidget(TBXSpinEditItem1)->setVisible(false);

    ImageScrollBox1 = new TImageView(this);
    ImageScrollBox1->setObjectName(QStringLiteral("ImageScrollBox1"));
    // With this policy the actions added to the view form its context menu.
    ImageScrollBox1->setContextMenuPolicy(Qt::ActionsContextMenu);
    ImageScrollBox1->addActions({AModeDrag, AModeSelect, AOpenFile, AScan, AResize, ACrop, ATransparent, ATile,
                                 AFlipHor, AFlipVert, ARotateLeft, ARotateRight, AEffects});

    Button1 = new QPushButton(tr("&Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Push buttons in a dialog are auto-default and would take Enter when focused. Turning this
    // off here and on Cancel leaves Enter to Apply.
    Button1->setAutoDefault(false);
    Button2 = new QPushButton(tr("&Apply"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true); // Enter applies
    Button3 = new QPushButton(tr("&Cancel"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(bar3);
    layout->addWidget(bar2);
    layout->addWidget(ImageScrollBox1, 1);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &TfrmPicProp::ApplyPicture);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    connect(AModeDrag, &QAction::triggered, this, [this] { SetMode(1); });
    connect(AModeSelect, &QAction::triggered, this, [this] { SetMode(2); });
    connect(ACrop, &QAction::triggered, this, &TfrmPicProp::Crop);
    connect(AFlipHor, &QAction::triggered, this, [this] { Flip(1); });
    connect(AFlipVert, &QAction::triggered, this, [this] { Flip(2); });
    connect(ARotateRight, &QAction::triggered, this, [this] { QuarterTurn(1); });
    connect(ARotateLeft, &QAction::triggered, this, [this] { QuarterTurn(2); });
    connect(AResize, &QAction::triggered, this, &TfrmPicProp::ResizePicture);
    connect(AEffects, &QAction::triggered, this, &TfrmPicProp::RunEffects);
    connect(AScan, &QAction::triggered, this, &TfrmPicProp::Scan);
    // The setup is taken by reference, so the accepted name is written back to it before the file
    // is opened. When the dialog is cancelled, neither the name nor the working picture is changed
    // here.
    connect(AOpenFile, &QAction::triggered, this, [this] {
        TFileDialogSetup &setup = OpenPictureSetup();
        QString name = setup.FileName;
        if (!ExecuteOpenPictureDialog(name, setup))
            return;
        setup.FileName = name;
        OpenFile(name);
    });
    // toggled, unlike triggered, also fires when code calls setChecked. That is why the handlers
    // for transparency, tiling and scaling test m_filling.
    connect(ATransparent, &QAction::toggled, this, &TfrmPicProp::TransparentToggled);
    // Every choice from the palette, the colour already shown included, ticks Transparent.
    connect(TransColorPalette, &TColorButton::ColorPicked, this, &TfrmPicProp::PaletteChanged);
    connect(APickColor, &QAction::toggled, this, &TfrmPicProp::SetPicking);
    connect(ATile, &QAction::toggled, this, [this](bool on) {
        if (m_filling)
            return;
        m_image.SetTiled(on);
        ImmediateChange();
    });
    connect(TBXSpinEditItem1, &QSpinBox::valueChanged, this, [this](int v) {
        if (m_filling)
            return;
        m_image.SetTileScale(v / 100.0);
        ImmediateChange();
    });
    connect(SpTBXComboBoxItem1, &QComboBox::activated, this,
            [this](int index) { ApplyZoomText(SpTBXComboBoxItem1->itemText(index)); });
    connect(SpTBXComboBoxItem1->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { ApplyZoomText(SpTBXComboBoxItem1->currentText()); });
    // The selection's size alone is not enough: cropping is offered only while Select is the
    // checked mode.
    connect(ImageScrollBox1, &TImageView::SelectionChanged, this, [this](const QRect &r) {
        ACrop->setEnabled(AModeSelect->isChecked() && r.width() > 0 && r.height() > 0);
    });
    connect(ImageScrollBox1, &TImageView::ImagePressed, this, &TfrmPicProp::PickColorAt);
    connect(ImageScrollBox1, &TImageView::ImageDoubleClicked, this, [this] {
        if (AEffects->isEnabled())
            RunEffects();
        // setChecked does not emit triggered, so the view's mode has to be set by the explicit
        // call that follows.
        AModeDrag->setChecked(true);
        SetMode(1);
    });

    // Fill from the object, with the change handlers quiet, so that opening changes
    // nothing (the tile scale is not rounded through the spin box and written back).
    m_filling = true;
    const Picture &pic = image.GetPicture();
    PictureType = pic.Class();
    // A null AlphaCopy means that there is no separate alpha image; crop, flip and resize test for
    // that before touching it.
    if (!image.AlphaPNG().isNull())
        AlphaCopy = image.AlphaPNG();
    // clNone stands for "no transparent colour", so the tick is derived from the colour and not
    // stored apart.
    ATransparent->setChecked(image.TransparentColor() != clNone);
    TransColorPalette->SetColor(image.TransparentColor());
    ATile->setChecked(image.Tiled());
    TBXSpinEditItem1->setValue(DelphiRoundInt(image.TileScale() * 100));
    ImageScrollBox1->SetImage(pic.Image());
    ShowTransparency();
    // Must follow SetImage, because the scales are measured against the picture held by the view.
    UpdateScales();
    // Effects need the routine to be registered and are withheld from an object that has an alpha
    // image, since RunEffects passes on only the colour picture.
    AEffects->setEnabled(image.AlphaPNG().isNull() && bool(DialogRoutines().RunImageEffects));
    m_filling = false;

    m_translator = new TWindowTranslator(this, {{QStringLiteral("IDS_0"), QStringLiteral("Unable to acquire an image")}});
    // Done after the widgets are built and before the bars are measured, as the translated
    // captions decide how wide the bars want to be.
    m_translator->CaptureDesign();
    m_translator->Apply();
    // A language with longer captions widens the designed size, so that no tool goes
    // behind a bar's overflow button.
    int widest = 0;
    for (QToolBar *b : {bar, bar3, bar2})
        widest = std::max(widest, b->sizeHint().width());
    // This only widens. With 9 pixels of margin on each side, a bar wanting 760 makes the window
    // 778 wide, while one wanting 600 leaves the designed 700.
    resize(std::max(width(), widest + layout->contentsMargins().left() + layout->contentsMargins().right()),
           height());

    // The stored size, then the stored place, else the middle of the screen.
    if (Setting("PicDlgWidth").toInt() != 0 && Setting("PicDlgHeight").toInt() != 0)
        resize(Setting("PicDlgWidth").toInt(), Setting("PicDlgHeight").toInt());
    // A left position of 0 counts as not stored, and the window is then centred.
    if (Setting("PicDlgLeft").toInt() != 0) {
        move(Setting("PicDlgLeft").toInt(), Setting("PicDlgTop").toInt());
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move((s.width() - width()) / 2, (s.height() - height()) / 2);
    }
    // A stored size or place from another screen (or a damaged value) is brought onto this one.
    PlaceOnScreen(this);
    KeepOnScreenWhenShown(this);
}

// Position and size are kept however the dialog ends, Cancel included. x() and y() count the
// window frame, as move() does, while width() and height() leave it out, as resize() does, so the
// constructor gets back the same geometry.
TfrmPicProp::~TfrmPicProp()
{
    SetSetting("PicDlgLeft", x());
    SetSetting("PicDlgTop", y());
    SetSetting("PicDlgWidth", width());
    SetSetting("PicDlgHeight", height());
}

// The scales are object units per picture pixel: an object 200 wide showing 800 pixels has a
// WidthScale of 0.25. Crop, Scan and OpenFile do not call this on purpose of size: the old scale
// turns the new pixel count into the new object size when applied. An empty picture leaves the
// scales as they were, which also avoids a division by zero.
void TfrmPicProp::UpdateScales()
{
    const QImage &w = ImageScrollBox1->Image();
    if (w.width() > 0 && w.height() > 0) {
        WidthScale = double(m_image.Rect.Width()) / w.width();
        HeightScale = double(m_image.Rect.Height()) / w.height();
    }
}

// Picks the "Whole" entry, second from the end. It waits for the show event because the fit needs
// the view's real size, which the layout settles only when the window is shown.
void TfrmPicProp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ApplyZoomText(SpTBXComboBoxItem1->itemText(SpTBXComboBoxItem1->count() - 2));
}

// Callers change m_image before calling this. The inner braces close the edit scope before the
// view is brought into line with the object.
void TfrmPicProp::ImmediateChange()
{
    // The change a control just made is one edit: one undo step and one redraw.
    {
        TEditScope edit(m_doc);
    }
    ShowTransparency();
}

void TfrmPicProp::ShowTransparency()
{
    // The view shows the working picture as the object will draw it.
    ImageScrollBox1->SetTransparentColor(m_image.TransparentColor());
}

void TfrmPicProp::ApplyZoomText(const QString &text)
{
    const int n = SpTBXComboBoxItem1->count();
    const QImage &img = ImageScrollBox1->Image();
    const QSize view = ImageScrollBox1->size();
    double zoom = 100.0;
    // With a view of 600 x 300 and a picture of 1200 x 1000 the ratios are 0.5 and 0.3: "Width"
    // gives 50%, and "Whole" takes the smaller and gives 30%. For an empty picture the fitting
    // entries fall through to the other branch, fail to parse as a number and end at 100%.
    if ((text == SpTBXComboBoxItem1->itemText(n - 2) || text == SpTBXComboBoxItem1->itemText(n - 1)) &&
        img.width() > 0 && img.height() > 0) {
        const double byWidth = double(view.width()) / img.width();
        zoom = text == SpTBXComboBoxItem1->itemText(n - 1)
                   ? byWidth * 100.0
                   : std::min(byWidth, double(view.height()) / img.height()) * 100.0;
        // The box shows the zoom cut to a whole number, while the view gets the exact value: a fit
        // of 33.7 is shown as "33%".
        SpTBXComboBoxItem1->setEditText(QString::number(int(zoom)) + QLatin1Char('%'));
    } else {
        // "67%" and " 67 " both give 67. Text that is no whole number, such as "12.5", and values
        // of zero or less give 100, so the zoom used as a divisor elsewhere stays positive here.
        QString digits = text;
        digits.remove(QLatin1Char('%'));
        bool ok = false;
        const int value = digits.trimmed().toInt(&ok);
        zoom = ok && value > 0 ? value : 100;
        SpTBXComboBoxItem1->setEditText(QString::number(int(zoom)) + QLatin1Char('%'));
    }
    ImageScrollBox1->SetZoom(zoom);
}

// Tag 1 is panning and any other value is selecting. A selection does not outlive a call to this,
// even when the same mode is chosen again.
void TfrmPicProp::SetMode(int tag)
{
    ImageScrollBox1->SetMode(tag == 1 ? TImageView::Pan : TImageView::Select);
    ImageScrollBox1->SetSelection(QRect());
}

void TfrmPicProp::Crop()
{
    const QImage &img = ImageScrollBox1->Image();
    const double z = ImageScrollBox1->Zoom();
    const QRect sel = ImageScrollBox1->Selection();
    if (sel.isEmpty() || img.isNull())
        return;
    // The selection is in view pixels, so it is first divided by the zoom and then by the
    // picture's width. At 50% a left edge of 100 is picture pixel 200, and in a picture 800 wide
    // that is an offset of 0.25. This has to be worked out before CropToSelection, since img
    // refers to the view's picture and would then have the cropped size.
    CropOffsetX = (sel.left() * 100.0 / z) / img.width();
    CropOffsetY = (sel.top() * 100.0 / z) / img.height();
    // Picture and alpha copy are cut to the same picture rectangle.
    const QRect p = ImageScrollBox1->SelectionInPicture().intersected(img.rect());
    if (!AlphaCopy.isNull())
        CropPNG(AlphaCopy, TRect(p.left(), p.top(), p.left() + p.width(), p.top() + p.height()));
    ImageScrollBox1->CropToSelection();
    m_edited = true;
}

// Tag 1 mirrors left to right and 2 top to bottom. img refers to the view's own picture, so
// assigning to it bypasses SetImage and the view has to be told to repaint. The alpha copy is
// turned over the same axis, or its pixels would no longer match the colours.
void TfrmPicProp::Flip(int tag)
{
    const TWaitCursor wait;
    QImage &img = ImageScrollBox1->Image();
    img = img.mirrored(tag == 1, tag == 2);
    if (!AlphaCopy.isNull()) {
        if (tag == 1)
            FlipPNGHorizontal(AlphaCopy);
        else
            FlipPNGVertical(AlphaCopy);
    }
    m_edited = true;
    ImageScrollBox1->update();
}

// Tag 1 is the right turn and 2 the left. Unlike Flip, this acts on the object itself, and the
// working state is then read back from it.
void TfrmPicProp::QuarterTurn(int tag)
{
    m_image.Rotate(tag == 1 ? 0 : 2);
    // The object turned its own picture and alpha copy: the working copies start again
    // from them (edits not yet applied are replaced), and an old crop no longer applies.
    ImageScrollBox1->SetImage(m_image.GetPicture().Image());
    AlphaCopy = m_image.AlphaPNG();
    CropOffsetX = 0;
    CropOffsetY = 0;
    m_edited = false;
    PictureType = m_image.GetPicture().Class();
    // Needs both the turned object's rectangle and the new working picture, so it comes after the
    // turn and after SetImage.
    UpdateScales();
    ImmediateChange();
}

// Switching on takes the colour the palette shows at that moment; switching off writes clNone and
// leaves the palette's colour alone, ready for the next tick.
void TfrmPicProp::TransparentToggled(bool on)
{
    if (m_filling)
        return;
    m_image.SetTransparentColor(on ? TransColorPalette->Color() : clNone);
    ImmediateChange();
}

void TfrmPicProp::PaletteChanged(TColor color)
{
    // Without the flag, ticking the box would run TransparentToggled and make an edit of its own
    // before the one below.
    m_filling = true;
    ATransparent->setChecked(true);
    m_filling = false;
    m_image.SetTransparentColor(color);
    ImmediateChange();
}

// This changes the view's mode directly and not through SetMode, so it does not clear the
// selection.
void TfrmPicProp::SetPicking(bool on)
{
    if (on) {
        ImageScrollBox1->SetMode(TImageView::None);
    } else {
        ImageScrollBox1->SetMode(AModeDrag->isChecked() ? TImageView::Pan : TImageView::Select);
    }
}

void TfrmPicProp::PickColorAt(const QPoint &viewPoint)
{
    const QImage &img = ImageScrollBox1->Image();
    const double z = ImageScrollBox1->Zoom();
    // View pixels become picture pixels: at 200% a press at x = 30 is picture pixel 15.
    const QPoint p(DelphiRoundInt(viewPoint.x() * 100.0 / z), DelphiRoundInt(viewPoint.y() * 100.0 / z));
    // A press beside the picture is ignored and picking stays on, so the user can try again.
    if (!img.rect().contains(p))
        return;
    // A QColor made from a pixel value ignores its alpha, so the colour taken is plain RGB.
    const TColor color = QColorToTColor(QColor(img.pixel(p)));
    TransColorPalette->SetColor(color);
    m_filling = true;
    ATransparent->setChecked(true);
    m_filling = false;
    m_image.SetTransparentColor(color);
    ImmediateChange();
    // Unchecking fires toggled, and through it SetPicking(false) brings back the pan or select
    // mode.
    APickColor->setChecked(false);
}

void TfrmPicProp::ResizePicture()
{
    QImage &img = ImageScrollBox1->Image();
    // The size dialog reckons with the object's rectangle, which must therefore belong to the
    // working picture. After a crop or a new file of another size the two differ, so the work is
    // applied first. That step stands even if the resize is then cancelled.
    if (img.size() != m_image.GetPicture().Image().size())
        ApplyPicture();
    if (!RunPictureResize(m_image, img, AlphaCopy.isNull() ? nullptr : &AlphaCopy))
        return;
    m_edited = true;
    // Without this the next apply would change the object's size. Halving 800 pixels to 400 on an
    // object 200 wide raises the scale from 0.25 to 0.5, and 400 * 0.5 is again 200.
    UpdateScales();
    ImmediateChange(); // the object's rectangle may have followed
    ImageScrollBox1->update();
}

// The routine is optional and works directly on the view's picture. Only a true result marks the
// picture as edited and repaints it.
void TfrmPicProp::RunEffects()
{
    const auto &run = DialogRoutines().RunImageEffects;
    if (!run)
        return;
    if (run(ImageScrollBox1->Image())) {
        m_edited = true;
        ImageScrollBox1->update();
    }
}

// Cancelling is silent and changes nothing. A missing image is reported, with the scanner's own
// message on a second line in brackets when there is one.
void TfrmPicProp::Scan()
{
    const TScanResult result = RunScan(this);
    if (result.Cancelled)
        return;
    if (result.Image.isNull()) {
        const QString text = m_translator->Text(QStringLiteral("IDS_0"));
        Dialogs().ShowError(this, result.Error.isEmpty() ? text : text + QStringLiteral("\n(") + result.Error + QLatin1Char(')'));
        return;
    }
    // The working picture becomes the scan, with the scanner's resolution.
    PictureType = PictureClass::Pcx;
    ImageScrollBox1->SetImage(result.Image);
    // A resolution of 0 or less is not used: ApplyPicture then keeps that of the object's old
    // picture.
    m_dpiX = result.DpiX;
    m_dpiY = result.DpiY;
    AlphaCopy = QImage();
    CropOffsetX = 0;
    CropOffsetY = 0;
    m_edited = true;
}

void TfrmPicProp::OpenFile(const QString &fileName)
{
    TWaitCursor wait;
    // Loaded into a local picture first, so that a file which cannot be read leaves the working
    // picture, its alpha and the crop offsets as they were.
    Picture loaded;
    try {
        loaded.LoadFromFile(fileName);
    } catch (const PictureError &error) {
        const TWaitCursor::TPause telling(wait);
        Dialogs().ShowError(this, TranslatedCause(error.Message()));
        return;
    }
    PictureType = loaded.Class();
    // The scales are kept, so the object's size follows the new pixel count on Apply: at 0.25, a
    // file 1600 wide makes the object 400 wide where 800 pixels made it 200.
    ImageScrollBox1->SetImage(loaded.Image());
    m_dpiX = loaded.DpiX();
    m_dpiY = loaded.DpiY();
    // The alpha copy belonged to the old picture; a new picture brings its own alpha.
    AlphaCopy = loaded.Image().hasAlphaChannel() ? loaded.Image() : QImage();
    CropOffsetX = 0;
    CropOffsetY = 0;
    m_edited = true;
}

// Works in two steps inside one edit scope: the picture is replaced only if it was edited, while
// the rectangle is set each time. With nothing cropped or replaced the rectangle comes out as
// before, for example 800 * 0.25 = 200. An empty working picture returns before the scope opens.
void TfrmPicProp::ApplyPicture()
{
    const QImage &work = ImageScrollBox1->Image();
    if (work.isNull())
        return;
    TEditScope edit(m_doc);
    if (m_edited) {
        // Built before the object's picture is replaced; an edited vector picture is a
        // raster from now on.
        const Picture &old = m_image.GetPicture();
        const bool vector = PictureType == PictureClass::Metafile || PictureType == PictureClass::Pdf;
        Picture picture(vector ? PictureClass::Png : PictureType, work, m_dpiX > 0 ? m_dpiX : old.DpiX(),
                        m_dpiY > 0 ? m_dpiY : old.DpiY());
        // Transparency is changed on the object at once and not in the working copy, so it has to
        // be carried over to the new picture.
        picture.SetTransparentColor(old.Transparent(), old.TransparentColor());
        m_image.SetPicture(picture, AlphaCopy);
        // OK after Apply then finds nothing new and does not build the picture again.
        m_edited = false;
    }
    // An object without a side gets bounds so large that the right and bottom checks do not move
    // it at ordinary coordinates.
    const TRect side = m_image.Side ? m_image.Side->Rect : TRect(0, 0, INT_MAX / 2, INT_MAX / 2);
    m_image.SetRect(AppliedPictureRect(m_image.Rect, work.size(), WidthScale, HeightScale, CropOffsetX, CropOffsetY,
                                       side));
    // The crop's shift is applied once.
    CropOffsetX = 0;
    CropOffsetY = 0;
    m_image.SetPictureChanged(true);
}

// OK applies the work while the dialog still exists, as the working copy lives in its view. False
// does not mean that the object is unchanged: earlier uses of Apply and the immediate edits remain
// after Cancel.
bool RunPictureProperties(TfrmDoc &doc, TCDImage &image)
{
    TfrmPicProp dialog(&doc, image, doc.window());
    const bool ok = Dialogs().RunModal(dialog) == QDialog::Accepted;
    if (ok)
        dialog.ApplyPicture();
    return ok;
}
