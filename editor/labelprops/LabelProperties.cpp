/*
 * Runs the modal dialog that edits the sizes, visibility and units of a label's sides. Current, a
 * working copy of the label in preset form, holds the state, and the widgets show one of its
 * entries at a time. ShowTab carries Current into the widgets, the signal handlers carry changes
 * back, and Updating keeps the first from setting off the second. Changing tab or unit, choosing a
 * preset and taking layout sizes first commit typed numbers to the entry they were typed for.
 * RunLabelProperties loads the presets, runs the dialog and writes the label and presets back only
 * after OK.
 */
#include "editor/labelprops/LabelProperties.h"
#include "editor/theme/IconSets.h"

#include "editor/dialogs/DialogRoutines.h"
#include "editor/dialogs/TitleFit.h"
#include "editor/labelprops/LabelLengthEdit.h"
#include "editor/language/WindowTranslator.h"
#include "editor/services/DialogServices.h"
#include "model/document/CDLabel.h"
#include "model/globals/DataFolders.h"
#include "model/globals/LabelOutline.h"
#include "model/globals/Lengths.h"
#include "platform/DelphiMath.h"

#include <QtCore/QCollator>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <functional>

// RunLabelProperties points this at a dialog on its own stack and clears it on leaving, so test it
// for null and don't keep the pointer.
TfrmLabelProperties *frmLabelProperties = nullptr;

namespace {

// Preset entry of each tab, by tab position. The order must match the tabs table in the
// constructor and the numbers in TabOfSide: position 3 is the sleeve in all three.
constexpr int kTabEntries[kPresetEntries] = {pkFront, pkInside, pkBack,     pkSleeve, pkDVDBox,
                                             pkBooklet, pkDisc, pkBusiness, pkAnySize};
constexpr int kSketchWidth = 240;
constexpr int kSketchHeight = 200;
const QColor kSketchBack(0xC0, 0xC0, 0xC0);

} // namespace

TfrmLabelProperties::TfrmLabelProperties(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLabelProperties"));
    setWindowTitle(QStringLiteral("Label properties"));
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    mbTBXComboBox1 = new QComboBox(this);
    named(mbTBXComboBox1, "mbTBXComboBox1");
    mbTBXComboBox1->setToolTip(QStringLiteral("Presets"));
    mbTBXComboBox1->setMinimumWidth(220);
    DeletePresetB = new QToolButton(this);
    named(DeletePresetB, "DeletePresetB");
    DeletePresetB->setText(QStringLiteral("Delete preset"));
    SavePresetB = new QToolButton(this);
    named(SavePresetB, "SavePresetB");
    SavePresetB->setText(QStringLiteral("Save preset"));
    mbTBXComboBox2 = new QComboBox(this);
    named(mbTBXComboBox2, "mbTBXComboBox2");
    mbTBXComboBox2->addItems({QStringLiteral("Inches"), QStringLiteral("Centimeters"), QStringLiteral("Millimeters")});
    mbTBXComboBox2->setProperty("TranslatedItems", true);
    GetDimB = new QPushButton(QStringLiteral("Get dimensions from Print Layout"), this);
    named(GetDimB, "GetDimB");
    JvTabBar1 = new QTabBar(this);
    named(JvTabBar1, "JvTabBar1");
    // Each tab shows the picture of its side's view command.
    static const struct { const char *caption, *image; } tabs[] = {
        {"Front", "AViewFront"}, {"Inside", "AViewInside"}, {"Back", "AViewBack"},
        {"Sleeve", "AViewSleeve"}, {"DVD/BD", "AViewDVD"}, {"Booklet", "AViewBooklet"},
        {"Disc", "AViewLabel"}, {"Business Card", "AViewBus"}, {"Any Size", "AViewAny"},
    };
    for (const auto &tab : tabs)
        JvTabBar1->addTab(ThemedIcon(QLatin1String(tab.image)), QLatin1String(tab.caption));
    JvTabBar1->setProperty("TranslatedItems", true);
    JvTabBar1->setUsesScrollButtons(false); // all nine tabs in sight
    CheckBox1 = new QCheckBox(QStringLiteral("Visible"), this);
    named(CheckBox1, "CheckBox1");
    Label1 = new QLabel(QStringLiteral("Width"), this);
    named(Label1, "Label1");
    Label2 = new QLabel(QStringLiteral("Height"), this);
    named(Label2, "Label2");
    Label3 = new QLabel(QStringLiteral("Spine width"), this);
    named(Label3, "Label3");
    Label4 = new QLabel(QStringLiteral("Corner radius"), this);
    named(Label4, "Label4");
    Dim1Edit = new TLabelLengthEdit(this);
    named(Dim1Edit, "Dim1Edit");
    Dim2Edit = new TLabelLengthEdit(this);
    named(Dim2Edit, "Dim2Edit");
    Dim3Edit = new TLabelLengthEdit(this);
    named(Dim3Edit, "Dim3Edit");
    Dim4Edit = new TLabelLengthEdit(this);
    named(Dim4Edit, "Dim4Edit");
    CheckBox2 = new QCheckBox(QStringLiteral("Rectangular"), this);
    named(CheckBox2, "CheckBox2");
    Label5 = new QLabel(QStringLiteral("(Same as front)"), this);
    named(Label5, "Label5");
    Image1 = new QLabel(this);
    named(Image1, "Image1");
    Image1->setFixedSize(kSketchWidth, kSketchHeight);
    Button1 = new QPushButton(QStringLiteral("&Ok"), this);
    named(Button1, "Button1");
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("&Cancel"), this);
    named(Button2, "Button2");

    auto *top = new QHBoxLayout;
    top->addWidget(mbTBXComboBox1, 1);
    top->addWidget(DeletePresetB);
    top->addWidget(SavePresetB);
    top->addSpacing(12);
    top->addWidget(mbTBXComboBox2);
    auto *fields = new QGridLayout;
    fields->addWidget(CheckBox1, 0, 0, 1, 2);
    fields->addWidget(Label1, 1, 0);
    fields->addWidget(Dim1Edit, 1, 1);
    fields->addWidget(Label2, 2, 0);
    fields->addWidget(Dim2Edit, 2, 1);
    fields->addWidget(Label5, 3, 0, 1, 2);
    fields->addWidget(Label3, 4, 0);
    fields->addWidget(Dim3Edit, 4, 1);
    fields->addWidget(CheckBox2, 5, 0, 1, 2);
    fields->addWidget(Label4, 6, 0);
    fields->addWidget(Dim4Edit, 6, 1);
    fields->setRowStretch(7, 1);
    auto *panel = new QHBoxLayout;
    panel->addLayout(fields);
    panel->addWidget(Image1, 0, Qt::AlignTop);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(GetDimB);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(JvTabBar1);
    layout->addLayout(panel);
    layout->addLayout(buttons);

    m_translator = new TWindowTranslator(
        this, {
                  {QStringLiteral("IDS_1"), QStringLiteral("Preset")},
                  {QStringLiteral("IDS_13"), QStringLiteral("Error reading presets")},
                  {QStringLiteral("IDS_26"), QStringLiteral("Error writting presets")},
                  {QStringLiteral("IDS_27"), QStringLiteral("Width")},
                  {QStringLiteral("IDS_28"), QStringLiteral("Height")},
                  {QStringLiteral("IDS_29"), QStringLiteral("Inner diameter")},
                  {QStringLiteral("IDS_30"), QStringLiteral("Outer diameter")},
                  {QStringLiteral("IDS_33"), QStringLiteral("Preset name")},
                  {QStringLiteral("IDS_34"), QStringLiteral("Enter a preset name")},
                  {QStringLiteral("IDS_35"), QStringLiteral("Preset with name \"%s\" already exists. Owerwrite?")},
                  {QStringLiteral("IDS_36"), QStringLiteral("Are you sure you want to delete \"%s\" preset?")},
                  {QStringLiteral("IDS_37"), QStringLiteral("At least one label should be visible!")},
                  // Made in Presets.cpp with the same English.
                  {QStringLiteral("IDS_38"),
                   QStringLiteral("The file is too large for a presets file (%1 MB; at most %2 MB).")},
              });
    m_translator->CaptureDesign();
    m_translator->Apply();

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Connected only now because adding the first tab already emits currentChanged, and ShowTab
    // needs the boxes and the translator, which did not exist at that point.
    connect(JvTabBar1, &QTabBar::currentChanged, this, [this] { ShowTab(); });
    for (int i = 0; i < 4; ++i) {
        TLabelLengthEdit *edit = DimEdit(i);
        // textChanged, unlike textEdited, also reports text set by code, so the clamped number
        // Normalize writes reaches Current. The price is that ShowTab's own texts arrive too,
        // which DimChanged ignores through Updating. Normalized is emitted after the text is set,
        // so KeepHole works on the clamped number.
        connect(edit, &QLineEdit::textChanged, this, [this, i] { DimChanged(i); });
        connect(edit, &TLabelLengthEdit::Normalized, this, [this] { KeepHole(); });
    }
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        if (!Updating)
            Current.Entries[TabEntry(JvTabBar1->currentIndex())].Visible = on;
    });
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) {
        if (Updating)
            return;
        Current.Entries[TabEntry(JvTabBar1->currentIndex())].Val1 = on ? 1 : 0;
        // Val1 decides whether the corner radius box is shown and how the sketch looks, so the
        // whole tab is refreshed.
        ShowTab();
    });
    connect(mbTBXComboBox2, &QComboBox::currentIndexChanged, this, [this](int units) {
        if (!Updating)
            UnitsChanged(units);
    });
    // activated comes only from a choice by the user, so refilling the box in FillPresetBox never
    // loads a preset.
    connect(mbTBXComboBox1, &QComboBox::activated, this, [this](int index) { ChoosePreset(index); });
    // Deleting needs a chosen preset.
    connect(mbTBXComboBox1, &QComboBox::currentIndexChanged, this,
            [this](int index) { DeletePresetB->setEnabled(index >= 0); });
    // An empty box already stands at -1 and sends no change signal for it, so the starting state
    // is set by hand.
    DeletePresetB->setEnabled(false);
    connect(SavePresetB, &QToolButton::clicked, this, [this] { AskSavePreset(); });
    connect(DeletePresetB, &QToolButton::clicked, this, [this] { DeletePreset(); });
    connect(GetDimB, &QPushButton::clicked, this, [] {
        // The main window's "Get From Print Layout" hands the chosen layout back to
        // ApplyLayoutSizesToDialog while this dialog is open.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *main = qobject_cast<QMainWindow *>(w))
                if (auto *action = main->findChild<QAction *>(QStringLiteral("AGetDimFromLayout"))) {
                    action->trigger();
                    return;
                }
    });
}

TfrmLabelProperties::~TfrmLabelProperties() = default;

QString TfrmLabelProperties::Text(const QString &id) const
{
    return m_translator->Text(id);
}

// Any position outside the table, such as the -1 of a tab bar without a current tab, counts as the
// front.
int TfrmLabelProperties::TabEntry(int tab)
{
    return tab >= 0 && tab < kPresetEntries ? kTabEntries[tab] : pkFront;
}

int TfrmLabelProperties::TabOfSide(int sideIndex)
{
    switch (sideIndex) {
    case siInside:
        return 1;
    case siBack:
        return 2;
    case siDisc:
        return 6;
    case siDVDBox:
        return 4;
    case siBooklet:
        return 5;
    case siBusinessCard:
        return 7;
    case siSleeve:
        return 3;
    case siAnySize:
        return 8;
    default: // the front, and the second disc
        return 0;
    }
}

// Box i shows Dim(i) of the entry, for i from 0 to 3.
TLabelLengthEdit *TfrmLabelProperties::DimEdit(int i) const
{
    return i == 0 ? Dim1Edit : i == 1 ? Dim2Edit : i == 2 ? Dim3Edit : Dim4Edit;
}

void TfrmLabelProperties::Fill(const TCDLabel &label, const TPresetArray &presets, int units, int sideIndex)
{
    Current = PresetFromLabel(label);
    Presets = presets;
    // An unknown unit falls back to inches before it is used to convert sizes and to select a row
    // of the unit box.
    if (units < muInches || units > muMillimeters)
        units = muInches;
    ConvertPresetUnits(Current, units);
    Updating = true;
    mbTBXComboBox2->setCurrentIndex(units);
    FillPresetBox(-1);
    Updating = false;
    const int tab = TabOfSide(sideIndex);
    // The tab bar sends no signal when the tab is already current, so ShowTab is called directly
    // then; otherwise the signal calls it. Either way it runs after Current and the unit are in
    // place.
    if (JvTabBar1->currentIndex() == tab)
        ShowTab();
    else
        JvTabBar1->setCurrentIndex(tab);
}

void TfrmLabelProperties::WriteTo(TCDLabel &label) const
{
    PresetToLabel(Current, label);
}

// The box is sorted while Presets keeps its order, so each row carries its index in Presets as
// item data. With presets "b" and "A", row 0 is "A" with data 1 and row 1 is "b" with data 0.
// selectPreset is an index in Presets, not a row; a negative one selects nothing.
void TfrmLabelProperties::FillPresetBox(int selectPreset)
{
    // Fill calls this with Updating already set, so the old value is put back at the end rather
    // than false.
    const bool was = Updating;
    Updating = true;
    std::vector<int> order(Presets.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Names sorted as the user's language sorts them, letter case aside.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return collator.compare(Presets[a].Name, Presets[b].Name) < 0; });
    mbTBXComboBox1->clear();
    for (int i : order)
        mbTBXComboBox1->addItem(Presets[i].Name, i);
    mbTBXComboBox1->setCurrentIndex(selectPreset < 0 ? -1 : mbTBXComboBox1->findData(selectPreset));
    Updating = was;
}

// Normalizes the boxes the user typed in, which stores their numbers through DimChanged. Call it
// while Updating is false, or DimChanged drops them. Untouched boxes are skipped: a stored 0,
// shown as "0.000", would otherwise be raised to the lower limit and change an entry nobody
// edited.
void TfrmLabelProperties::CommitEdits()
{
    for (int i = 0; i < 4; ++i)
        if (DimEdit(i)->Edited())
            DimEdit(i)->Normalize();
}

void TfrmLabelProperties::ShowTab()
{
    // The boxes still show the entry of the tab before.
    CommitEdits();
    const int tab = JvTabBar1->currentIndex();
    const int entry = TabEntry(tab);
    const TPresetEntry &e = Current.Entries[entry];
    const bool was = Updating;
    // Keeps the handlers quiet while the widgets are filled. A disc of 120 mm is about 4.72441
    // inches and shows as 4.724; without this DimChanged would store the shortened number in
    // Current.
    Updating = true;
    CheckBox1->setChecked(e.Visible);
    for (int i = 0; i < 4; ++i) {
        DimEdit(i)->Units = Current.Units;
        DimEdit(i)->setText(TLabelLengthEdit::Format(e.Dim(i)));
    }
    CheckBox2->setChecked(e.Val1 > 0);
    // Set only now, because CommitEdits above still had to store into the entry shown before,
    // although the tab bar had already moved on.
    m_shownEntry = entry;
    Updating = was;

    // On a disc the first two sizes are the outer and inner diameters instead of width and height.
    Label1->setText(Text(entry == pkDisc ? QStringLiteral("IDS_30") : QStringLiteral("IDS_27")));
    Label2->setText(Text(entry == pkDisc ? QStringLiteral("IDS_29") : QStringLiteral("IDS_28")));
    const QString spine = m_translator->Property(QStringLiteral("Label3.Caption"));
    // The third box holds the hole's diameter on a business card and the spine width elsewhere.
    // The label is shared, so the spine caption must be set again after a visit to the business
    // card tab.
    Label3->setText(entry == pkBusiness ? Text(QStringLiteral("IDS_29"))
                                        : spine.isEmpty() ? QStringLiteral("Spine width") : spine);
    const bool third = entry == pkBack || entry == pkDVDBox || entry == pkBusiness;
    Label3->setVisible(third);
    Dim3Edit->setVisible(third);
    CheckBox2->setVisible(entry == pkBusiness);
    Label4->setVisible(entry == pkBusiness && e.Val1 != 0);
    Dim4Edit->setVisible(entry == pkBusiness && e.Val1 != 0);
    // The inside takes its size from the front, see DimChanged, so its boxes are shown but cannot
    // be edited.
    const bool inside = entry == pkInside;
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Label2),
                       static_cast<QWidget *>(Dim1Edit), static_cast<QWidget *>(Dim2Edit)})
        w->setEnabled(!inside);
    Label5->setVisible(inside);
    Image1->setPixmap(QPixmap::fromImage(Sketch()));
}

// Stores box i in the shown entry at each change of its text, not yet clamped; Normalize does that
// later. Text that is no number, such as an emptied box, leaves the last readable number in
// Current.
void TfrmLabelProperties::DimChanged(int i)
{
    if (Updating)
        return;
    // The entry the boxes were filled from, not that of the current tab: on a tab change the tab
    // bar is already at the new tab while the old numbers are committed.
    const int entry = m_shownEntry;
    double value = 0.0;
    if (DimEdit(i)->TypedValue(value))
        Current.Entries[entry].Dim(i) = value;
    if (entry == pkFront)
        for (int k = 0; k < 4; ++k)
            Current.Entries[pkInside].Dim(k) = Current.Entries[pkFront].Dim(k);
    Image1->setPixmap(QPixmap::fromImage(Sketch()));
}

// Runs once a box has its final number. When KeepHoleInside reports a change, the hole's box is
// rewritten: the second box on a disc, the third on a business card. Updating is set so that the
// three-decimal text does not replace the full number in Current.
void TfrmLabelProperties::KeepHole()
{
    const int entry = m_shownEntry;
    if (!KeepHoleInside(Current.Entries[entry], entry, Current.Units))
        return;
    // The box shows the hole that was taken.
    TLabelLengthEdit *box = entry == pkDisc ? Dim2Edit : Dim3Edit;
    const bool was = Updating;
    Updating = true;
    box->setText(TLabelLengthEdit::Format(Current.Entries[entry].Dim(entry == pkDisc ? 1 : 2)));
    Updating = was;
    Image1->setPixmap(QPixmap::fromImage(Sketch()));
}

// A 4 typed in inches is stored as 4 inches and then shown as 101.600 after a change to
// millimeters. Committed after the conversion, the same text would count as 4 mm.
void TfrmLabelProperties::UnitsChanged(int units)
{
    CommitEdits(); // in the unit it was typed in
    ConvertPresetUnits(Current, units);
    ShowTab();
}

void TfrmLabelProperties::ChoosePreset(int boxIndex)
{
    const int index = mbTBXComboBox1->itemData(boxIndex).toInt();
    // The row needs its own test: item data of row -1 is an invalid variant that reads as 0, which
    // would pass as the first preset.
    if (boxIndex < 0 || index < 0 || index >= int(Presets.size()))
        return;
    // Typed numbers must go into the old Current. Left pending, they would be committed by ShowTab
    // into the preset just chosen.
    CommitEdits();
    Current = Presets[index];
    Updating = true;
    // The preset's sizes are already in its own unit, so the unit box only follows, and Updating
    // keeps the change from reaching UnitsChanged.
    mbTBXComboBox2->setCurrentIndex(Current.Units);
    Updating = false;
    ShowTab();
}

void TfrmLabelProperties::AskSavePreset()
{
    QInputDialog input(this);
    input.setObjectName(QStringLiteral("PresetNameQuery"));
    input.setWindowTitle(Text(QStringLiteral("IDS_33")));
    input.setLabelText(Text(QStringLiteral("IDS_34")));
    input.setTextValue(Current.Name.isEmpty() ? Text(QStringLiteral("IDS_1")) : Current.Name);
    input.sizeHint(); // lays the box out, so that the width below holds
    FitTitle(input); // the whole title in sight, not cut by the window manager
    if (Dialogs().RunModal(input) == QDialog::Accepted)
        SavePreset(input.textValue());
}

// Adds Current to the list under the name, or replaces the preset whose name differs at most in
// letter case, after asking. A replaced preset keeps its index but takes the new spelling. Only
// the list in memory changes; RunLabelProperties writes the file after OK, so Cancel drops saved
// and deleted presets alike.
void TfrmLabelProperties::SavePreset(const QString &name)
{
    CommitEdits();
    Current.Name = name;
    int found = -1;
    for (size_t i = 0; i < Presets.size() && found < 0; ++i)
        if (Presets[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            found = int(i);
    if (found >= 0) {
        if (!Dialogs().AskYesNo(this, Text(QStringLiteral("IDS_35")).replace(QLatin1String("%s"), name)))
            return;
        Presets[found] = Current;
    } else {
        Presets.push_back(Current);
        found = int(Presets.size()) - 1;
    }
    FillPresetBox(found);
}

void TfrmLabelProperties::DeletePreset()
{
    const int boxIndex = mbTBXComboBox1->currentIndex();
    if (boxIndex < 0)
        return;
    const int index = mbTBXComboBox1->itemData(boxIndex).toInt();
    if (!Dialogs().AskYesNo(this, Text(QStringLiteral("IDS_36"))
                                      .replace(QLatin1String("%s"), mbTBXComboBox1->itemText(boxIndex))))
        return;
    // Later presets move down by one: after deleting index 1 of three, the old 2 is the new 1
    // while its row still carries 2, until the box is refilled.
    if (index >= 0 && index < int(Presets.size()))
        Presets.erase(Presets.begin() + index);
    FillPresetBox(-1); // entries are numbered anew, so each still names its own preset
}

void TfrmLabelProperties::ApplyLayoutSizesToDialog(const TPrintLayout &layout)
{
    // Commits first so that the layout's sizes win; a number still pending would be stored over
    // them by ShowTab.
    CommitEdits();
    ApplyLayoutSizesToPreset(layout, Current);
    ShowTab();
}

// Both OK and Cancel end here. Returning without the base call keeps the dialog open, which is how
// OK is refused when no side is visible; Cancel skips the checks.
void TfrmLabelProperties::done(int result)
{
    if (result == QDialog::Accepted) {
        // A box still being edited counts as left.
        CommitEdits();
        // Enter presses the default button without moving the focus, so the focused box has had no
        // focus-out event and is normalized here, even if nothing was typed.
        for (int i = 0; i < 4; ++i)
            if (DimEdit(i)->hasFocus())
                DimEdit(i)->Normalize();
        const bool anyVisible = std::any_of(Current.Entries.begin(), Current.Entries.end(),
                                            [](const TPresetEntry &e) { return e.Visible; });
        if (!anyVisible) {
            Dialogs().ShowError(this, Text(QStringLiteral("IDS_37")));
            return;
        }
    }
    QDialog::done(result);
}

// Draws the current tab's entry to scale, centred on a grey field of 240 by 200 pixels.
QImage TfrmLabelProperties::Sketch() const
{
    QImage image(kSketchWidth, kSketchHeight, QImage::Format_RGB32);
    image.fill(kSketchBack);
    const int entry = TabEntry(JvTabBar1->currentIndex());
    const TPresetEntry &e = Current.Entries[entry];
    // Both sizes are divisors below. Written as a negated "greater than", the test also turns away
    // NaN, which "<= 0" would let through.
    if (!(e.Dim1 > 0.0) || !(e.Dim2 > 0.0))
        return image;
    QPainter p(&image);
    const double w = e.Dim1;
    double h = e.Dim2;
    // The sleeve's closing flap is 0.8 inch in the preset's unit, so 20.32 when that is
    // millimeters. It adds to the height, so panel and flap are scaled to fit together.
    const double flap = entry == pkSleeve ? InchesToMeasUnit(Current.Units, 0.8) : 0.0;
    // Draws the shape twice: in black, moved 3 pixels as a shadow, then in white at its place. The
    // callback must add its argument to both x and y.
    auto drawShadowed = [&p](const std::function<void(int dx)> &draw) {
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        draw(3);
        p.setBrush(Qt::white);
        draw(0);
    };
    if (entry == pkDisc) {
        // The disc is always 160 pixels across, whatever its size. For 120 mm with a 15 mm hole
        // the scale is 1.333, the hole 20 pixels, and the disc starts at x 40, y 20. The hole is
        // capped at the disc's own diameter.
        const double scale = (std::min(kSketchWidth, kSketchHeight) - 40) / w;
        const int d = int(DelphiRound(w * scale));
        const int hole = int(DelphiRound(std::min(e.Dim2, w) * scale));
        const int x = (kSketchWidth - d) / 2;
        const int y = (kSketchHeight - d) / 2;
        drawShadowed([&](int s) { p.drawEllipse(x + s, y + s, d, d); });
        p.setBrush(kSketchBack);
        p.drawEllipse(x + (d - hole) / 2, y + (d - hole) / 2, hole, hole);
        return image;
    }
    h += flap;
    // The tighter direction sets the scale and leaves a margin of 10 pixels. A card of 3.5 by 2
    // inches gets min(62.9, 90), so it is 220 by 126 pixels and starts at x 10, y 37.
    const double scale = std::min((kSketchWidth - 20) / w, (kSketchHeight - 20) / h);
    const int sw = int(DelphiRound(w * scale));
    const int sh = int(DelphiRound(h * scale));
    const int x = (kSketchWidth - sw) / 2;
    const int y = (kSketchHeight - sh) / 2;
    if (entry == pkBusiness) {
        const int radius = int(DelphiRound(e.Dim4 * scale));
        drawShadowed([&](int s) {
            // TRect takes the right and bottom edges, not a width and height.
            const TRect r{x + s, y + s, x + s + sw, y + s + sh};
            DrawLabelOutline(p, r, e.Val1 != 0, radius);
        });
        const int hole = int(DelphiRound(e.Dim3 * scale));
        if (hole > 0) {
            p.setBrush(kSketchBack);
            p.drawEllipse(x + (sw - hole) / 2, y + (sh - hole) / 2, hole, hole);
        }
        return image;
    }
    if (entry == pkSleeve) {
        // The closing flap above the panel, filled.
        const int fh = int(DelphiRound(flap * scale));
        drawShadowed([&](int s) {
            p.drawRect(x + s, y + s + fh, sw, sh - fh);
            p.drawRoundedRect(QRect(x + s + sw / 10, y + s, sw - sw / 5, fh + 2), 6, 6);
        });
        // The flap was just painted white and is painted again in grey. The panel follows once
        // more, so that its white face and top edge lie over the flap's lower end.
        p.setBrush(Qt::lightGray);
        p.drawRoundedRect(QRect(x + sw / 10, y, sw - sw / 5, fh), 6, 6);
        p.setBrush(Qt::white);
        p.drawRect(x, y + fh, sw, sh - fh);
        return image;
    }
    drawShadowed([&](int s) { p.drawRect(x + s, y + s, sw, sh); });
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    const int spine = int(DelphiRound(e.Dim3 * scale));
    // A back has a spine at each side, within its full width, so the folds lie one spine in from
    // either edge.
    if (entry == pkBack && spine > 0) {
        p.drawLine(x + spine, y, x + spine, y + sh);
        p.drawLine(x + sw - spine, y, x + sw - spine, y + sh);
    } else if (entry == pkDVDBox && spine > 0) {
        // A DVD box has a single spine in the middle. At 273 by 183 mm with a 14 mm spine the
        // scale is 0.806, the spine 11 pixels, and the folds fall at x 114 and 125.
        const int left = x + (sw - spine) / 2;
        p.drawLine(left, y, left, y + sh);
        p.drawLine(left + spine, y, left + spine, y + sh);
    }
    return image;
}

// Returns true only when the label was changed, so both Cancel and presets that fail to load give
// false and leave it as it was.
bool RunLabelProperties(TCDLabel &label, int sideIndex)
{
    TPresetArray presets;
    QString cause;
    const TPreset design = PresetFromLabel(label);
    // Made before the presets are read, because the error message takes its translated text from
    // the dialog.
    TfrmLabelProperties form(QApplication::activeWindow());
    if (!LoadPresetsFile(PresetsFileName(), ProgramDataFolder() + QStringLiteral("Presets.ini"), design, presets,
                         &cause)) {
        // The dialog is not shown yet: the message opens over the window it would open over.
        Dialogs().ShowError(form.parentWidget(), form.Text(QStringLiteral("IDS_13")) + QStringLiteral("\n") + PresetsFileName()
                                       + QStringLiteral(": ") + cause);
        return false;
    }
    frmLabelProperties = &form;
    // Clears the global pointer on every return from here on, before the dialog it points to is
    // destroyed.
    const auto unregister = qScopeGuard([] { frmLabelProperties = nullptr; });
    form.Fill(label, presets, CurrentMeasUnit(), sideIndex);
    if (Dialogs().RunModal(form) != QDialog::Accepted)
        return false;
    form.WriteTo(label);
    // The label is already written at this point, so a failed save is reported but the result
    // stays true.
    if (!SavePresetsFile(PresetsFileName(), form.Presets, &cause))
        Dialogs().ShowError(&form, form.Text(QStringLiteral("IDS_26")) + QStringLiteral("\n") + PresetsFileName()
                                       + QStringLiteral(": ") + cause);
    return true;
}

void RegisterLabelPropertiesDialogs()
{
    DialogRoutines().RunLabelProperties = RunLabelProperties;
}
