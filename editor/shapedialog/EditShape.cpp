/*
 * Edits one shape in a modal dialog without touching it until the user applies. RunShapeDialog
 * builds the dialog, FillControls copies the working shape's values into the controls, and from
 * then on the control handlers write changes into that working copy and redraw the preview.
 * ApplyClick copies the working shape back into the edited one. The flag m_filling separates the
 * two directions: while it is set, values go from the shape to the controls and the handlers
 * ignore the resulting signals. The preview is drawn from a further copy on the document's scratch
 * side, with the view settings it borrows put back afterwards.
 */
#include "editor/shapedialog/EditShape.h"

#include "editor/dialogs/DialogRoutines.h"
#include "editor/document/Doc.h"
#include "editor/document/EditScope.h"
#include "editor/language/WindowTranslator.h"
#include "editor/services/DialogServices.h"
#include "editor/widgets/BrushStyleList.h"
#include "editor/widgets/ColorButton.h"
#include "editor/widgets/GradientList.h"
#include "editor/widgets/PenStyleList.h"
#include "editor/widgets/ShapeControls.h"
#include "editor/widgets/StepSlider.h"
#include "model/document/CDLabel.h"
#include "model/objects/CDShape.h"
#include "model/sides/FrontSide.h"
#include "platform/DelphiMath.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QPainter>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <utility>

QImage RenderShapePreview(const TCDShape &shape, const QSize &area)
{
    QImage out(area, QImage::Format_RGB32);
    // An empty area or a failed allocation gives a null image, which is returned as it is.
    if (out.isNull())
        return out;
    out.fill(Qt::white);

    // A private copy drawn on the document's scratch side at 100%: no side of the
    // document is borrowed, and only the zoom number is lent and given back.
    TCDShape copy(nullptr);
    copy.Assign(shape);
    // A shape without a side, or whose side belongs to something other than a TCDLabel, leaves
    // both pointers null. The drawing then goes on without a scratch side, and the steps that lend
    // and give back are skipped.
    TCDLabel *label = shape.Side ? dynamic_cast<TCDLabel *>(shape.Side->Owner) : nullptr;
    TCDSide *scratch = label ? label->ScratchSide.get() : nullptr;
    copy.SetSide(scratch);
    const int oldZoom = label ? label->View().Zoom : 100;
    QImage savedMask;
    QPoint savedOffset;
    if (scratch) {
        // Swapping with an empty image leaves the scratch side without a mask during the drawing
        // and keeps the old one for the swap back.
        std::swap(savedMask, scratch->Mask);
        savedOffset = scratch->CanvasOffset;
        scratch->CanvasOffset = QPoint(0, 0);
    }
    // Gives the borrowed state back on every way out, the early returns below included. It holds
    // savedMask by reference, so savedMask must be declared before it: locals are destroyed in
    // reverse order.
    struct Restore
    {
        TCDLabel *label;
        TCDSide *scratch;
        int zoom;
        QImage &mask;
        QPoint offset;
        ~Restore()
        {
            if (label)
                label->View().Zoom = zoom;
            if (scratch) {
                std::swap(mask, scratch->Mask);
                scratch->CanvasOffset = offset;
            }
        }
    } restore{label, scratch, oldZoom, savedMask, savedOffset};
    if (label)
        label->View().Zoom = 100;
    // Drawn at 100% of its own pixels, whatever screen the document window is on.
    const double oldRatio = label ? label->View().PixelRatio : 1.0;
    if (label)
        label->View().PixelRatio = 1.0;
    // The canvas's window origin lent too: the copy lies at the picture's corner.
    const QPoint oldOrigin = label ? label->View().Origin : QPoint();
    if (label)
        label->View().Origin = QPoint();
    // Declared after restore, so it runs first; the two put back different fields, so neither
    // depends on the other.
    const auto ratioBack = qScopeGuard([label, oldRatio, oldOrigin] {
        if (label) {
            label->View().PixelRatio = oldRatio;
            label->View().Origin = oldOrigin;
        }
    });

    // Moves the copy to the origin and keeps its size: a rectangle from (40, 30) to (140, 80)
    // becomes (0, 0) to (100, 50). The cache is dropped afterwards, before the copy is measured
    // and drawn in its new place.
    const TRect r = copy.Rect;
    copy.Rect = TRect(0, 0, r.Width(), r.Height());
    copy.InvalidateCache();
    const TRect z = copy.GetZoomedRect();
    // A shape with no width or height yields the plain white picture, not a null one.
    if (z.Right < 1 || z.Bottom < 1)
        return out;
    QImage b(z.Right, z.Bottom, QImage::Format_ARGB32_Premultiplied);
    if (b.isNull())
        return out;
    b.fill(Qt::white);
    {
        // The inner block ends this painter before b is read as the source of the next drawing.
        QPainter p(&b);
        copy.Draw(p, label ? label->View().Zoom : 100);
    }
    // The smaller ratio makes both sides fit. With an area of 265 x 120, a drawing of 510 x 110
    // gives 255/510 = 0.5 and 110/110 = 1.0, so it is drawn at 255 x 55, with its corner at (5,
    // 32). The limit of 1.0 keeps small shapes at their own size.
    double scale = std::min(double(area.width() - 10) / b.width(), double(area.height() - 10) / b.height());
    scale = std::min(scale, 1.0);
    const int w = DelphiRoundInt(b.width() * scale);
    const int h = DelphiRoundInt(b.height() * scale);
    QPainter p(&out);
    p.drawImage(QRect((area.width() - w) / 2, (area.height() - h) / 2, w, h), b);
    return out;
}

// Builds the controls and connects them but puts no shape values into them; FillControls must be
// called before the dialog is shown. The shape is held by reference, so it must outlive the
// dialog.
TfrmEditShape::TfrmEditShape(TfrmDoc *doc, TCDShape &shape, QWidget *parent)
    : QDialog(parent), m_doc(doc), m_edited(shape), m_work(std::make_unique<TCDShape>(nullptr))
{
    setObjectName(QStringLiteral("frmEditShape"));
    setWindowTitle(tr("Edit Shape"));
    m_work->Assign(shape);

    cmbShapeType = new TOwnerDrawnList(this, 18);
    cmbShapeType->setObjectName(QStringLiteral("cmbShapeType"));
    // The position in this list is the shape's kind: FillControls selects the entry by Kind, and
    // ShapeTypeChanged passes the index to SetKind. Entries must not be reordered or inserted
    // without changing the kinds too.
    cmbShapeType->addItems({tr("Rectangle"), tr("Rounded Rectangle"), tr("Circle"), tr("Ellipse"), tr("Diamond"),
                            tr("Star"), tr("Polygon"), tr("Line Top"), tr("Line Center Horiz."), tr("Line Bottom"),
                            tr("Line Left"), tr("Line Center Vert."), tr("Line Right"), tr("Line Forward Diagonal"),
                            tr("Line Backward Diagonal")});
    cmbShapeType->setProperty("TranslatedItems", true);
    cmbShapeType->setToolTip(tr("Shape type"));
    sePenWidth = new QSpinBox(this);
    sePenWidth->setObjectName(QStringLiteral("sePenWidth"));
    sePenWidth->setRange(1, 100);
    sePenWidth->setToolTip(tr("Frame width"));
    btnPenColor = new TColorButton(this);
    btnPenColor->setObjectName(QStringLiteral("btnPenColor"));
    btnPenColor->setToolTip(tr("Frame color"));
    cmbPenStyle = new TPenStyleList(this);
    cmbPenStyle->setObjectName(QStringLiteral("cmbPenStyle"));
    cmbBrushStyle = new TBrushStyleList(this);
    cmbBrushStyle->setObjectName(QStringLiteral("cmbBrushStyle"));
    cmbBrushStyle->setToolTip(tr("Fill style"));
    btnBrushColor = new TColorButton(this);
    btnBrushColor->setObjectName(QStringLiteral("btnBrushColor"));
    btnBrushColor->setToolTip(tr("Fill color"));
    cmbGradType = new TGradientList(this);
    cmbGradType->setObjectName(QStringLiteral("cmbGradType"));
    cmbGradType->setToolTip(tr("Gradient style"));
    btnSecondColor = new TColorButton(this);
    btnSecondColor->setObjectName(QStringLiteral("btnSecondColor"));
    btnSecondColor->setToolTip(tr("Second color"));
    // This range is just the starting one; SetRoundRange adapts it to the kind, because the slider
    // serves both the rounding and the number of points.
    slRounded = MakeStepSlider(this, "slRounded", 0, 100, 10);
    slStarAdjust = MakeStepSlider(this, "slStarAdjust", -100, 100, 10);
    slRotate = MakeStepSlider(this, "slRotate", -180, 180, 5);
    slRotate->setTickInterval(45);

    // The object names differ from the member names, for example lblFill is "Label2" and lblRotate
    // is "Label6". A search by object name needs the former.
    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto *lblFrame = label("Label1", tr("Frame"));
    lblFill = label("Label2", tr("Fill"));
    lblGradient = label("Label4", tr("Gradient"));
    Label3 = label("Label3", tr("Round"));
    lblAdjust = label("Label5", tr("Adjust"));
    lblRotate = label("Label6", tr("Rotate"));

    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    Image1 = new QLabel(panel);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The fixed size also makes Image1's size valid before the dialog is shown, when FillControls
    // already draws the first preview.
    Image1->setFixedSize(265, 120);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    panelLayout->addWidget(Image1);

    Button1 = new QPushButton(tr("&Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(tr("&Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(tr("&Apply"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    // Without this, Apply would become the default button while it has the focus, and Enter would
    // no longer mean Ok.
    Button3->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(cmbShapeType, 0, 0, 1, 3);
    grid->addWidget(lblFrame, 1, 0);
    grid->addWidget(sePenWidth, 1, 1);
    grid->addWidget(btnPenColor, 1, 2);
    grid->addWidget(cmbPenStyle, 2, 1, 1, 2);
    grid->addWidget(lblFill, 3, 0);
    grid->addWidget(cmbBrushStyle, 3, 1);
    grid->addWidget(btnBrushColor, 3, 2);
    grid->addWidget(lblGradient, 4, 0);
    grid->addWidget(cmbGradType, 4, 1);
    grid->addWidget(btnSecondColor, 4, 2);
    grid->addWidget(Label3, 5, 0);
    grid->addWidget(slRounded, 5, 1, 1, 2);
    grid->addWidget(lblAdjust, 6, 0);
    grid->addWidget(slStarAdjust, 6, 1, 1, 2);
    grid->addWidget(lblRotate, 7, 0);
    grid->addWidget(slRotate, 7, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    setFixedSize(295, 397);

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, &TfrmEditShape::ApplyClick);
    connect(cmbShapeType, &QComboBox::currentIndexChanged, this, &TfrmEditShape::ShapeTypeChanged);
    connect(sePenWidth, &QSpinBox::valueChanged, this, [this](int v) {
        if (m_filling)
            return;
        m_work->FrameWidth = v;
        UpdatePreview();
    });
    connect(btnPenColor, &TColorButton::ColorChanged, this, [this](TColor c) {
        if (m_filling)
            return;
        m_work->FrameColor = c;
        UpdatePreview();
    });
    connect(cmbPenStyle, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_filling || i < 0)
            return;
        // The first entry stands for spsInsideFrame; the others are stored by their index, so
        // entry 3 is stored as 3. FillControls does the reverse.
        m_work->PenStyle = static_cast<uint8_t>(i == 0 ? spsInsideFrame : i);
        UpdatePreview();
    });
    connect(cmbBrushStyle, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_filling || i < 0)
            return;
        m_work->FillStyle = static_cast<uint8_t>(i);
        // The gradient controls depend on the fill style, so they are brought up to date before
        // the preview.
        m_controls.UpdateGradient();
        UpdatePreview();
    });
    connect(btnBrushColor, &TColorButton::ColorChanged, this, [this](TColor c) {
        if (m_filling)
            return;
        m_work->FillColor = c;
        UpdatePreview();
    });
    connect(cmbGradType, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_filling || i < 0)
            return;
        // Gradient kinds count from 1 and list entries from 0: the first entry is stored as 1.
        // FillControls subtracts the 1 again.
        m_work->GradientKind = static_cast<uint8_t>(i + 1);
        UpdatePreview();
    });
    connect(btnSecondColor, &TColorButton::ColorChanged, this, [this](TColor c) {
        if (m_filling)
            return;
        m_work->GradientColor = c;
        UpdatePreview();
    });
    // One handler serves the three sliders; the pointer is captured by value so that SliderChanged
    // can tell which one moved.
    for (QSlider *s : {slRounded, slStarAdjust, slRotate})
        connect(s, &QSlider::valueChanged, this, [this, s](int v) { SliderChanged(s, v); });

    m_translator = new TWindowTranslator(this, TShapeControls::Messages());
    // The group works on the dialog's own widgets and gets the address of m_filling, so both share
    // one flag. It must be filled in before a handler or FillControls uses it.
    m_controls = {.slRounded = slRounded, .lblRounded = Label3,
                  .slStarAdjust = slStarAdjust, .lblStarAdjust = lblAdjust,
                  .slRotate = slRotate, .lblRotate = lblRotate,
                  .cmbBrushStyle = cmbBrushStyle, .btnBrushColor = btnBrushColor, .lblFill = lblFill,
                  .cmbGradType = cmbGradType, .btnSecondColor = btnSecondColor, .lblGradient = lblGradient,
                  .translator = m_translator, .updating = &m_filling};
    m_translator->CaptureDesign();
    m_translator->Apply();
}

// Defined here, where TCDShape is a complete type, because the unique_ptr has to delete it; the
// header only declares the class.
TfrmEditShape::~TfrmEditShape() = default;

void TfrmEditShape::FillControls()
{
    // Setting a control emits its change signal. Without the flag the handlers would write into
    // m_work while its values are still being read below, and would redraw the preview at each
    // step.
    m_filling = true;
    // Its destructor clears the flag first and then refreshes the states and the preview once,
    // after the controls have their values.
    struct Done
    {
        TfrmEditShape *d;
        ~Done()
        {
            d->m_filling = false;
            d->UpdateControlStates();
            d->UpdatePreview();
        }
    } done{this};
    const TCDShape &s = *m_work;
    cmbShapeType->setCurrentIndex(s.Kind);
    // The slider takes its value within the kind's range.
    m_controls.SetRoundRange(cmbShapeType->currentIndex());
    sePenWidth->setValue(s.FrameWidth);
    btnPenColor->SetColor(s.FrameColor);
    cmbPenStyle->setCurrentIndex(s.PenStyle == spsInsideFrame ? 0 : s.PenStyle);
    cmbBrushStyle->setCurrentIndex(s.FillStyle);
    // A kind of 0 gives index -1, which selects nothing.
    cmbGradType->setCurrentIndex(s.GradientKind - 1);
    btnBrushColor->SetColor(s.FillColor);
    btnSecondColor->SetColor(s.GradientColor);
    slRounded->setValue(IsPointKind(s.Kind) ? s.Points : s.Rounding);
    // Other kinds show 0 here, but the StarAdjust stored in the copy is left alone because the
    // handlers are held off.
    slStarAdjust->setValue(s.Kind == skStar ? s.StarAdjust : 0);
    slRotate->setValue(s.Rotation);
}

void TfrmEditShape::UpdateControlStates()
{
    m_controls.Update(cmbShapeType->currentIndex());
}

// Switches the working copy to the new kind and reads the slider values back from it afterwards,
// so the sliders show whatever SetKind left there.
void TfrmEditShape::ShapeTypeChanged(int index)
{
    if (m_filling || index < 0)
        return;
    m_work->SetKind(index);
    // The range of the new kind is set before its value, so that a rounding above 20
    // after a star is not clamped by the star's range.
    m_controls.SetRoundRange(cmbShapeType->currentIndex());
    // Held off here so that the values just read are not written back through SliderChanged, with
    // one preview at the end instead of one for each slider.
    m_filling = true;
    slRounded->setValue(IsPointKind(index) ? m_work->Points : m_work->Rounding);
    slStarAdjust->setValue(index == skStar ? m_work->StarAdjust : 0);
    slRotate->setValue(m_work->Rotation);
    m_filling = false;
    UpdateControlStates();
    UpdatePreview();
}

void TfrmEditShape::SliderChanged(QSlider *slider, int value)
{
    if (m_filling)
        return;
    const int k = m_work->Kind;
    if (slider == slRounded) {
        // The same slider sets the number of points for point kinds and the rounding for the
        // others, matching the choice FillControls makes when it sets the slider.
        if (IsPointKind(k))
            m_work->SetPoints(value);
        else
            m_work->Rounding = value;
    } else if (slider == slStarAdjust) {
        if (k == skStar)
            m_work->StarAdjust = value;
    } else {
        m_work->Rotation = value;
    }
    UpdatePreview();
}

void TfrmEditShape::UpdatePreview()
{
    cmbBrushStyle->update();
    cmbGradType->SetColors(btnBrushColor->Color(), btnSecondColor->Color());
    // The image is kept as well as shown, since PreviewImage hands it out.
    m_preview = RenderShapePreview(*m_work, Image1->size());
    Image1->setPixmap(QPixmap::fromImage(m_preview));
}

// Copies the working shape into the edited one within an edit scope that lasts until the end of
// the function. The working copy stays, so the user can go on editing after Apply; a later Cancel
// does not take back what was applied.
void TfrmEditShape::ApplyClick()
{
    TEditScope edit(m_doc);
    m_edited.Assign(*m_work);
}

// Ok only closes the dialog with Accepted, and the final copy is made here. A result of false
// therefore does not prove the shape unchanged: Apply may have been used before Cancel.
bool RunShapeDialog(TfrmDoc &doc, TCDShape &shape)
{
    TfrmEditShape dialog(&doc, shape, doc.window());
    dialog.FillControls();
    const bool ok = Dialogs().RunModal(dialog) == QDialog::Accepted;
    if (ok)
        dialog.ApplyClick();
    return ok;
}

void RegisterShapeDialog()
{
    DialogRoutines().RunShapeDialog = RunShapeDialog;
}
