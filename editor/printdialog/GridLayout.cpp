/*
 * Lets the user describe a regular grid of equal labels and has PlaceGrid lay it out in the print
 * layout. The constructor fills the sizes from the design; ShowStoredValues, called after it,
 * overwrites them with the grid kept in the layout, if there is one. accept refuses OK as long as
 * GridProblem finds something, and RunGridLayoutDialog calls ApplyGrid only after an accepted run.
 * Lengths in the boxes are in the layout's units, and the type list holds side indexes, one below
 * the type IDs the layout uses.
 */
#include "editor/printdialog/GridLayout.h"

#include "editor/dialogs/TitleFit.h"
#include "editor/language/LanguageDispatcher.h"
#include "editor/language/WindowTranslator.h"
#include "editor/printdialog/LayoutLabels.h"
#include "editor/printdialog/LengthEdit.h"
#include "editor/services/DialogServices.h"
#include "editor/widgets/LengthText.h"
#include "model/document/CDLabel.h"
#include "model/layouts/LayoutDesignSize.h"
#include "model/layouts/LayoutSizeCheck.h"
#include "model/layouts/PrintLayout.h"
#include "model/services/ModelServices.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace {
struct TypeEntry
{
    const char *name;
    // Kept as the item's data, so the list can be reordered without touching the code that reads
    // the selection.
    int sideIndex;
};
// The type box's entries. A stored grid of a type not listed (a sleeve, a second disc)
// shows "Business Card".
const TypeEntry kEntries[] = {
    {"Front", siFront},       {"Inside", siInside},  {"Back", siBack},
    {"DVD/BD box", siDVDBox}, {"Booklet", siBooklet}, {"Disc", siDisc},
    {"Business Card", siBusinessCard}, {"Any Size", siAnySize},
};

// The dialog's messages: "IDS_0" Width, "IDS_1" Diameter.
const char *const kWindow = "frmGridLayout";
const QHash<QString, QString> kMessages{
    {QStringLiteral("IDS_0"), QStringLiteral("Width")},
    {QStringLiteral("IDS_1"), QStringLiteral("Diameter")},
    {QStringLiteral("IDS_2"), QStringLiteral("The label size must be from %1 to %2.")},
    {QStringLiteral("IDS_3"), QStringLiteral("The distances between labels cannot be below zero.")},
    {QStringLiteral("IDS_4"), QStringLiteral("The inner diameter must be smaller than the diameter.")},
    // Names of the layout's units in the messages.
    {QStringLiteral("IDS_5"), QStringLiteral("inches")},
    {QStringLiteral("IDS_6"), QStringLiteral("cm")},
    {QStringLiteral("IDS_7"), QStringLiteral("mm")},
};

// Looks up a message of this dialog by its id, passing along the English text of kMessages. For an
// id not in that table the English text is empty.
QString Text(const char *id)
{
    const QString key = QLatin1String(id);
    return TLanguageDispatcher::Instance().Text(QLatin1String(kWindow), key, kMessages.value(key));
}

QLabel *Caption(const char *text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(QLatin1String(text), parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

bool IsDiscSide(int sideIndex)
{
    return sideIndex == siDisc || sideIndex == siDisc2;
}
} // namespace

TfrmGridLayout::TfrmGridLayout(TPrintLayout &layout, const TCDLabel *design, QWidget *parent)
    : QDialog(parent), m_layout(layout), m_design(design)
{
    setObjectName(QLatin1String(kWindow));
    setWindowTitle(QStringLiteral("Create grid layout"));
    auto *top = new QVBoxLayout(this);
    // The dialog follows its contents, so its size is worked out again when a disc hides the
    // height row.
    top->setSizeConstraint(QLayout::SetFixedSize);

    auto *form = new QFormLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (const TypeEntry &e : kEntries)
        ComboBox1->addItem(QString::fromUtf8(e.name), e.sideIndex);
    ComboBox1->setProperty("TranslatedItems", true);
    form->addRow(Caption("Label type", "Label1", this), ComboBox1);
    auto spin = [this](const char *name) {
        auto *box = new QSpinBox(this);
        box->setObjectName(QLatin1String(name));
        // At least one row and one column. QSpinBox also pulls a stored count into this range, so
        // 0 shows as 1 and 120 as 99.
        box->setRange(1, 99);
        box->setValue(1);
        return box;
    };
    SpinRows = spin("SpinRows");
    SpinColumns = spin("SpinColumns");
    form->addRow(Caption("Rows", "Label2", this), SpinRows);
    form->addRow(Caption("Columns", "Label3", this), SpinColumns);
    top->addLayout(form);

    // Makes a titled box with two length edits and hands the edits and their captions back through
    // the reference parameters. Object names are built from n1 and n2: EdgeLeft gives
    // EdgeLeftGroup for the box and EdgeLeftLabel for the caption.
    auto group = [this, top](const char *title, const char *n1, const char *c1, const char *h1, TLengthEdit *&e1,
                             QLabel *&l1, const char *n2, const char *c2, const char *h2, TLengthEdit *&e2,
                             QLabel *&l2) {
        auto *box = new QGroupBox(QLatin1String(title), this);
        box->setObjectName(QLatin1String(n1) + QStringLiteral("Group"));
        auto *grid = new QFormLayout(box);
        e1 = new TLengthEdit(box);
        e1->setObjectName(QLatin1String(n1));
        e1->setToolTip(QLatin1String(h1));
        l1 = new QLabel(QLatin1String(c1), box);
        l1->setObjectName(QLatin1String(n1) + QStringLiteral("Label"));
        grid->addRow(l1, e1);
        e2 = new TLengthEdit(box);
        e2->setObjectName(QLatin1String(n2));
        e2->setToolTip(QLatin1String(h2));
        l2 = new QLabel(QLatin1String(c2), box);
        l2->setObjectName(QLatin1String(n2) + QStringLiteral("Label"));
        grid->addRow(l2, e2);
        top->addWidget(box);
    };
    QLabel *unused1, *unused2, *unused3, *unused4;
    group("Distance from the page edge", "EdgeLeft", "Left", "Distance from left edge", EdgeLeft, unused1, "EdgeTop",
          "Top", "Distance from top edge", EdgeTop, unused2);
    group("Label size", "LabWidth", "Width", "Width", LabWidth, LabelWidth, "LabHeight", "Height", "Height", LabHeight,
          LabelHeight);
    group("Distance from each other", "DistHor", "Horizontal", "Horizontal distance", DistHor, unused3, "DistVer",
          "Vertical", "Vertical distance", DistVer, unused4);
    // Sizes and gaps are never below zero; the distance from the page edge may be.
    for (TLengthEdit *edit : {LabWidth, LabHeight, DistHor, DistVer})
        edit->SetAllowNegative(false);
    // The width's caption follows the label type ("IDS_0", "IDS_1").
    LabelWidth->setObjectName(QString());
    auto *text = new QLabel(QStringLiteral("This tool calculates label positions based on number, size and distances."),
                            this);
    text->setObjectName(QStringLiteral("Label4"));
    text->setWordWrap(true);
    top->addWidget(text);

    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKB"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("CancelB"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    top->addWidget(buttons);
    setMinimumWidth(303);

    // activated fires on a choice by the user and not on setCurrentIndex, so selecting a stored
    // type in code does not bring in the design's sizes.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    auto *translator = new TWindowTranslator(this, kMessages);
    translator->CaptureDesign();
    translator->Apply();
    // The title bar shows the whole title, in the language shown, however narrow the boxes
    // below it are.
    FitTitle(*this);
    // Sets caption and sizes for the first entry, since no signal does it at the start. It follows
    // the translator because it sets the width's caption itself, through Text.
    ComboBox1Change();
}

int TfrmGridLayout::SelectedSideIndex() const
{
    return ComboBox1->currentData().toInt();
}

void TfrmGridLayout::ComboBox1Change()
{
    const int side = SelectedSideIndex();
    const bool disc = IsDiscSide(side);
    LabelWidth->setText(Text(disc ? "IDS_1" : "IDS_0"));
    // Hidden, not cleared: for a disc this box still carries the inner diameter, which GridProblem
    // checks and ApplyGrid passes on.
    LabelHeight->setVisible(!disc);
    LabHeight->setVisible(!disc);
    // Whatever was typed as the size is replaced by the design's size for the new type. Without a
    // design the values of a default TDesignSize are shown.
    TDesignSize size;
    if (m_design)
        size = DesignSizeOf(*m_design, side + 1);
    // Design sizes are in inches: a width of 2 shows as 50.8 in a layout in mm and as 5.08 in one
    // in cm.
    LabWidth->SetValue(m_layout.InchesToUnits(size.Width));
    LabHeight->SetValue(m_layout.InchesToUnits(size.Height));
}

void TfrmGridLayout::SelectSideIndex(int sideIndex)
{
    // findData gives -1 for a type not in the list. The cast in the second lookup matches the int
    // stored as item data.
    int row = ComboBox1->findData(sideIndex);
    if (row < 0)
        row = ComboBox1->findData(int(siBusinessCard));
    ComboBox1->setCurrentIndex(row);
}

void TfrmGridLayout::ShowStoredValues()
{
    // Without a stored grid the constructor's values stay: one row, one column and the size for
    // the first type.
    if (!m_layout.GridInfoPresent)
        return;
    SelectSideIndex(m_layout.GridID - 1);
    SpinRows->setValue(m_layout.GridRows);
    SpinColumns->setValue(m_layout.GridColumns);
    // Stored lengths are taken as they are, already in the layout's units, while the design's
    // sizes need converting.
    EdgeLeft->SetValue(m_layout.GridLeft);
    EdgeTop->SetValue(m_layout.GridTop);
    LabWidth->SetValue(m_layout.GridWidth);
    LabHeight->SetValue(m_layout.GridHeight);
    DistHor->SetValue(m_layout.GridDistH);
    DistVer->SetValue(m_layout.GridDistV);
    // The captions follow the stored type, so a disc grid shows its diameter.
    const bool disc = IsDiscSide(SelectedSideIndex());
    LabelWidth->setText(Text(disc ? "IDS_1" : "IDS_0"));
    LabelHeight->setVisible(!disc);
    LabHeight->setVisible(!disc);
}

void TfrmGridLayout::ApplyGrid()
{
    // Values come from what the boxes show; a text that is no number counts as 0.
    auto value = [](TLengthEdit *edit) {
        double v = 0.0;
        return edit->TypedValue(v) ? v : 0.0;
    };
    // The lengths are read the same way as in GridProblem, so the values that passed the check are
    // the ones placed.
    PlaceGrid(m_layout, SelectedSideIndex() + 1, SpinRows->value(), SpinColumns->value(), value(EdgeLeft),
              value(EdgeTop), value(LabWidth), value(LabHeight), value(DistHor), value(DistVer));
}

// Returns the first problem found as text for the user, or an empty string when there is none. The
// order matters: both sizes are known to be above zero before LabelSizeCause sees them.
QString TfrmGridLayout::GridProblem() const
{
    auto value = [](TLengthEdit *edit) {
        double v = 0.0;
        return edit->TypedValue(v) ? v : 0.0;
    };
    const int id = SelectedSideIndex() + 1;
    const bool disc = IsDiscSide(SelectedSideIndex());
    const double width = value(LabWidth);
    const double height = value(LabHeight);
    const QString unit = Text(m_layout.Units() == LayoutUnitCm   ? "IDS_6"
                              : m_layout.Units() == LayoutUnitMm ? "IDS_7"
                                                                 : "IDS_5");
    const QString range = Text("IDS_2").arg(TLengthEdit::Format(m_layout.InchesToUnits(MinDesignLength)) + QLatin1Char(' ') + unit,
                                            TLengthEdit::Format(m_layout.InchesToUnits(MaxDesignLength)) + QLatin1Char(' ') + unit);
    // A size of 0 would stack every label on the first one; for a disc the (hidden) height
    // is the inner diameter, which must be there too.
    if (!(width > 0))
        return range;
    // The height box is hidden for a disc, so the message speaks of the inner diameter instead of
    // the size range. Negating the comparison makes the test catch a NaN as well.
    if (!(height > 0))
        return disc ? Text("IDS_4") : range;
    // The same rule as printing applies to the labels the grid places.
    for (const auto &type : m_layout.ItemTypes) {
        if (!type || type->ID != id)
            continue;
        // A local item carries the typed size into the check, so the size can be judged before
        // ApplyGrid places anything.
        TPlacedPrintItem label(&m_layout, type);
        label.Width = width;
        label.Height = height;
        const TSizeCause cause = LabelSizeCause(label);
        if (cause == TSizeCause::HoleNotSmaller)
            return Text("IDS_4");
        if (cause != TSizeCause::None)
            return range;
    }
    // A gap below zero (stored by an older grid) is read as typed, not as a missing value.
    for (TLengthEdit *gap : {DistHor, DistVer}) {
        // A gap of 0 is allowed and lets labels touch. Text that is no number passes here and
        // counts as 0 in ApplyGrid.
        const std::optional<double> typed = ReadLength(gap->text());
        if (typed && *typed < 0)
            return Text("IDS_3");
    }
    return QString();
}

void TfrmGridLayout::accept()
{
    // On a problem QDialog::accept is not reached, so the window stays open with the entries as
    // typed.
    const QString problem = GridProblem();
    if (!problem.isEmpty()) {
        Dialogs().ShowError(this, problem);
        return;
    }
    QDialog::accept();
}

bool RunGridLayoutDialog(TPrintLayout &layout, const TCDLabel *design, QWidget *parent)
{
    TfrmGridLayout dialog(layout, design, parent);
    dialog.ShowStoredValues();
    if (Dialogs().RunModal(dialog) != QDialog::Accepted)
        return false;
    // The dialog is closed but still exists here, so its boxes can be read. After Cancel the
    // function has already returned, without placing a grid.
    dialog.ApplyGrid();
    return true;
}
