// The print dialog's labels group: the labels of the selected layout, their position,
// alignment and size, adding, removing, disc sides, print checks and grids.
#include "editor/printdialog/GridLayout.h"
#include "editor/printdialog/LayoutLabels.h"
#include "editor/printdialog/LengthEdit.h"
#include "editor/printdialog/PreviewBox.h"
#include "editor/printdialog/PreviewGeometry.h"
#include "editor/printdialog/PrintLayoutForm.h"
#include "editor/services/DialogServices.h"
#include "editor/theme/IconSets.h"
#include "model/document/CDLabel.h"
#include "model/layouts/PrintLayoutFile.h"
#include "platform/ScreenMetrics.h"

#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QIcon>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {
// One entry of the add menu. The ampersand in caption marks the shortcut letter; id is the label
// type ID, which is the index of the design's side plus one.
struct AddItem
{
    const char *caption;
    int id;
};
// The add-label items in menu order.
const AddItem kAddItems[] = {{"&Front", 1},   {"&Inside", 2},       {"&Back", 3},          {"&Sleeve", 8},
                             {"D&VD/BD Box", 5}, {"B&ooklet", 6},    {"&Disc", 4},          {"Second D&isc", 9},
                             {"B&usiness Card", 7}, {"&Any Size Label", 10}};
// The picture of a label type: that of the main window's command that shows its side.
QIcon TypePicture(int id)
{
    // Ordered by label type ID, not by menu order: ID 8 reads images[7], "AViewSleeve", although
    // Sleeve is the fourth menu item. A new type has to go in at its ID's place.
    static const char *const images[] = {"AViewFront", "AViewInside", "AViewBack",   "AViewLabel",  "AViewDVD",
                                         "AViewBooklet", "AViewBus",  "AViewSleeve", "AViewLabel2", "AViewAny"};
    // Callers pass 0 for a label without a type; that and every other ID outside 1..10 gives an
    // empty icon instead of a read past the table.
    return id >= 1 && id <= 10 ? ThemedIcon(QLatin1String(images[id - 1])) : QIcon();
}
} // namespace

// Builds the group from top to bottom and connects it. The actions have to be made before
// LabelMenu at the end, which fetches them by name, and the widgets before FillLabelList or
// ListView1SelectItem runs, since those use them unchecked.
QWidget *TPrintLayoutForm::BuildLabelsGroup()
{
    GroupBox3 = new QGroupBox(QStringLiteral("Labels"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto *column = new QVBoxLayout(GroupBox3);

    auto *buttons = new QHBoxLayout;
    // The button takes its caption, hint and enabled state from the action, so enabling or
    // disabling the action later is enough. It is returned so that pictureOnly can restyle it.
    auto tool = [this, buttons](QAction *action) {
        auto *b = new QToolButton(GroupBox3);
        b->setDefaultAction(action);
        buttons->addWidget(b);
        return b;
    };
    AddLabelMenu = new QMenu(QStringLiteral("&Add label"), this);
    AddLabelMenu->setObjectName(QStringLiteral("AddLabelMenu"));
    for (const AddItem &item : kAddItems) {
        QAction *a = AddLabelMenu->addAction(QString::fromUtf8(item.caption));
        a->setObjectName(QStringLiteral("AddLabel%1").arg(item.id));
        a->setData(item.id);
        a->setIcon(TypePicture(item.id));
        // Sides count from 0 and label types from 1. A type whose side the design lacks or has
        // disabled stays in the menu but hidden; this is decided once, when the group is built.
        const TCDSide *side = m_design.GetSide(item.id - 1);
        a->setVisible(side && side->GetEnabled());
        const int id = item.id;
        connect(a, &QAction::triggered, this, [this, id] { AddLabel(id); });
    }
    QAction *add = MakeAction("AddItemA", QStringLiteral("&Add label"), [this] {
        // Without a selected layout there is nothing to add to, so the menu does not open.
        if (SelectedLayout())
            AddLabelMenu->popup(QCursor::pos());
    });
    add->setToolTip(QStringLiteral("Add label to paper"));
    tool(add);
    // Delete label and Grid Layout show their pictures only, their captions as hints.
    auto pictureOnly = [](QToolButton *button, const char *image) {
        // The icon goes on the action, not on the button, so every other place that shows the same
        // action has it too.
        button->defaultAction()->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(image))));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    };
    pictureOnly(tool(MakeAction("DeleteItemA", QStringLiteral("&Delete label"), [this] { DeleteLabel(); })), "ADelete");
    pictureOnly(tool(MakeAction("AGridLayout", QStringLiteral("&Grid Layout"), [this] { GridLayoutClick(); })), "AGridLayout");
    // This action and the three below get no button; LabelMenu offers them, and a double click in
    // the list also switches a disc label.
    MakeAction("ASwitchDiscLabel", QStringLiteral("Switch &Disc Label"), [this] { SwitchDiscLabelClick(); });
    MakeAction("ASelectAll", QStringLiteral("Select &All"), [this] { SetAllChecks(1); });
    MakeAction("ADeselectAll", QStringLiteral("D&eselect All"), [this] { SetAllChecks(0); });
    MakeAction("AInvertSelection", QStringLiteral("&Invert Selection"), [this] { SetAllChecks(2); });
    buttons->addStretch(1);
    column->addLayout(buttons);

    ListView1 = new QTreeWidget(GroupBox3);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHeaderLabels({QStringLiteral("Label")});
    ListView1->setProperty("TranslatedItems", true);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView1->setMinimumHeight(100);
    // The check for Updating keeps selection changes made by code from reloading the controls in
    // the middle of another update.
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!Updating)
            ListView1SelectItem();
    });
    // Fires for one changed entry at a time, but the handler reads all the checks again, so it
    // needs no argument. It tests Updating itself.
    connect(ListView1, &QTreeWidget::itemChanged, this, [this] { LabelChecksChanged(); });
    // Connected for every kind of label; SwitchDiscLabelClick does nothing when the label cannot
    // be switched.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { SwitchDiscLabelClick(); });
    connect(ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // Compact mode offers no label commands, here or on the preview.
        if (!CompactMode)
            LabelMenu->popup(ListView1->viewport()->mapToGlobal(p));
    });
    column->addWidget(ListView1, 1);
    auto *hint = new QLabel(QStringLiteral("<- Select label to edit position"), GroupBox3);
    hint->setObjectName(QStringLiteral("lblSelectLabel"));
    column->addWidget(hint);

    auto *position = new QGroupBox(QStringLiteral("Print position"), GroupBox3);
    position->setObjectName(QStringLiteral("GroupBox4"));
    GroupBox4 = position;
    auto *pos = new QGridLayout(position);
    ComboBox1 = new QComboBox(position);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The order matters: the index of the chosen entry is stored in the label's Aligned as it is
    // and compared with PlaceAligned.
    ComboBox1->addItems({QStringLiteral("Absolute (Top-Left)"), QStringLiteral("Aligned to other label"),
                         QStringLiteral("Absolute (Center)")});
    ComboBox1->setProperty("TranslatedItems", true);
    pos->addWidget(ComboBox1, 0, 0, 1, 2);
    LabelLeft = new QLabel(Text(QStringLiteral("IDS_25")), position);
    LabelTop = new QLabel(Text(QStringLiteral("IDS_26")), position);
    Edit4 = new TLengthEdit(position);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit5 = new TLengthEdit(position);
    Edit5->setObjectName(QStringLiteral("Edit5"));
    ComboBox2 = new QComboBox(position);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setToolTip(QStringLiteral("Label to align to"));
    ComboBox3 = new QComboBox(position);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    // The index is stored in the label's AlignTo: 0 right, 1 bottom, 2 left, 3 top. Changing the
    // order would change the meaning of stored layouts.
    ComboBox3->addItems({QStringLiteral("Right"), QStringLiteral("Bottom"), QStringLiteral("Left"), QStringLiteral("Top")});
    ComboBox3->setProperty("TranslatedItems", true);
    pos->addWidget(LabelLeft, 1, 0);
    pos->addWidget(Edit4, 1, 1);
    // Shares its grid cell with Edit4, as ComboBox3 does with Edit5. ApplyPositionVisibility shows
    // one of each pair, so the two never appear on top of each other.
    pos->addWidget(ComboBox2, 1, 1);
    pos->addWidget(LabelTop, 2, 0);
    pos->addWidget(Edit5, 2, 1);
    pos->addWidget(ComboBox3, 2, 1);
    column->addWidget(position);

    auto *sizeGroup = new QGroupBox(QStringLiteral("Label size"), GroupBox3);
    sizeGroup->setObjectName(QStringLiteral("GroupBox5"));
    auto *sz = new QGridLayout(sizeGroup);
    mbTBXCheckBox1 = new QCheckBox(QStringLiteral("From design"), sizeGroup);
    mbTBXCheckBox1->setObjectName(QStringLiteral("mbTBXCheckBox1"));
    sz->addWidget(mbTBXCheckBox1, 0, 0, 1, 2);
    LabelWidth = new QLabel(Text(QStringLiteral("IDS_27")), sizeGroup);
    LabelHeight = new QLabel(Text(QStringLiteral("IDS_29")), sizeGroup);
    LabelSpine = new QLabel(QStringLiteral("Spine"), sizeGroup);
    LabelSpine->setObjectName(QStringLiteral("LabelSpine"));
    mbTBXEdit1 = new TLengthEdit(sizeGroup);
    mbTBXEdit1->setObjectName(QStringLiteral("mbTBXEdit1"));
    mbTBXEdit2 = new TLengthEdit(sizeGroup);
    mbTBXEdit2->setObjectName(QStringLiteral("mbTBXEdit2"));
    mbTBXEdit3 = new TLengthEdit(sizeGroup);
    mbTBXEdit3->setObjectName(QStringLiteral("mbTBXEdit3"));
    sz->addWidget(LabelWidth, 1, 0);
    sz->addWidget(mbTBXEdit1, 1, 1);
    sz->addWidget(LabelHeight, 2, 0);
    sz->addWidget(mbTBXEdit2, 2, 1);
    sz->addWidget(LabelSpine, 3, 0);
    sz->addWidget(mbTBXEdit3, 3, 1);
    column->addWidget(sizeGroup);
    // Boxes shown for some labels only keep their room when hidden, so that choosing
    // another label or layout never moves the controls below them or the buttons.
    for (QWidget *w : std::initializer_list<QWidget *>{Edit4, Edit5, ComboBox2, ComboBox3, LabelSpine, mbTBXEdit3}) {
        // sizePolicy() returns a copy, so the changed policy has to be set back on the widget.
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }

    // The activated signal comes only from the user's choice, not from setCurrentIndex, so filling
    // the boxes from a label does not write back to it.
    connect(ComboBox1, &QComboBox::activated, this, [this] { PositionChanged(); });
    connect(ComboBox2, &QComboBox::activated, this, [this] {
        TPrintLayout *layout = m_current;
        const int index = SelectedLabel();
        if (!Updating && layout && index >= 0) {
            // The entry's data, not its row, is the index of the label to align to, because labels
            // that cannot be a target are left out of the box. An empty box stores -1.
            layout->Items[index]->AlignWith = ComboBox2->currentIndex() >= 0 ? ComboBox2->currentData().toInt() : -1;
            SetChanged(layout);
        }
        DrawPreview();
    });
    connect(ComboBox3, &QComboBox::activated, this, [this] {
        TPrintLayout *layout = m_current;
        const int index = SelectedLabel();
        if (!Updating && layout && index >= 0) {
            layout->Items[index]->AlignTo = ComboBox3->currentIndex();
            SetChanged(layout);
        }
        DrawPreview();
    });
    for (TLengthEdit *edit : {Edit4, Edit5, mbTBXEdit1, mbTBXEdit2, mbTBXEdit3}) {
        // Follows the typing, so the preview changes with each key. Text that is not yet a value
        // makes TypedValue return false; v is then not read and the label keeps its last value.
        connect(edit, &QLineEdit::textEdited, this, [this, edit] {
            double v;
            if (edit->TypedValue(v))
                LabelEditChanged(edit, v);
        });
        // The second way into the same handler, for a value the box reports as accepted and not as
        // typed text.
        connect(edit, &TLengthEdit::ValueAccepted, this, [this, edit](double v) { LabelEditChanged(edit, v); });
    }
    // A label's size and spine are never below zero; its position may be (off the paper).
    for (TLengthEdit *edit : {mbTBXEdit1, mbTBXEdit2, mbTBXEdit3})
        edit->SetAllowNegative(false);
    connect(mbTBXCheckBox1, &QCheckBox::clicked, this, [this] { FromDesignClicked(); });

    LabelMenu = new QMenu(this);
    LabelMenu->setObjectName(QStringLiteral("LabelMenu"));
    LabelMenu->addMenu(AddLabelMenu);
    // A "-" stands for a separator; the other names are looked up among the actions made above.
    for (const char *name : {"DeleteItemA", "ASwitchDiscLabel", "-", "ASelectAll", "ADeselectAll", "AInvertSelection",
                             "-", "AGridLayout"}) {
        if (*name == '-')
            LabelMenu->addSeparator();
        else
            LabelMenu->addAction(Action(QLatin1String(name)));
    }
    return GroupBox3;
}

// Rebuilds the list with one row for each entry of Items, in the same order, so a row number is
// also a label index throughout the group. No row is selected afterwards and no handler has run,
// so callers go on with SelectLabel or ListView1SelectItem.
void TPrintLayoutForm::FillLabelList()
{
    // The former value is put back at the end instead of false, so a call from inside a larger
    // update does not lift that update's guard.
    const bool wasUpdating = Updating;
    Updating = true;
    {
        // Keeps the list's selection and item signals from the handlers while the rows do not yet
        // match the layout.
        const QSignalBlocker block(ListView1);
        ListView1->clear();
        if (m_current) {
            const QStringList captions = LabelCaptions(*m_current);
            for (size_t i = 0; i < m_current->Items.size(); ++i) {
                // value() gives an empty caption if there are fewer captions than labels, where an
                // index operator would fail.
                auto *entry = new QTreeWidgetItem(QStringList{captions.value(int(i))});
                entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
                entry->setCheckState(0, m_current->Items[i]->Selected ? Qt::Checked : Qt::Unchecked);
                const TPrintItem *type = m_current->Items[i]->ItemType.get();
                entry->setIcon(0, TypePicture(type ? type->ID : 0));
                ListView1->addTopLevelItem(entry);
            }
        }
    }
    Updating = wasUpdating;
    // The refilled list has no selection, so there is nothing to delete until a label is chosen.
    Action(QStringLiteral("DeleteItemA"))->setEnabled(false);
    UpdatePrintButtons(m_current);
}

// Returns -1 with no layout, no selection, or a row beyond the layout's labels. Callers index
// Items with the result without a further bound check, so that last test has to stay.
int TPrintLayoutForm::SelectedLabel() const
{
    const QList<QTreeWidgetItem *> selected = ListView1->selectedItems();
    if (selected.isEmpty() || !m_current)
        return -1;
    const int index = ListView1->indexOfTopLevelItem(selected.first());
    return index < int(m_current->Items.size()) ? index : -1;
}

// An index outside the rows, such as -1, only clears the selection. The controls are reloaded in
// every case.
void TPrintLayoutForm::SelectLabel(int index)
{
    {
        // Clearing and setting the selection could each signal a change; with the signals blocked
        // the controls load once, through the call below.
        const QSignalBlocker block(ListView1);
        ListView1->clearSelection();
        if (index >= 0 && index < ListView1->topLevelItemCount()) {
            QTreeWidgetItem *entry = ListView1->topLevelItem(index);
            ListView1->setCurrentItem(entry);
            entry->setSelected(true);
            ListView1->scrollToItem(entry);
        }
    }
    ListView1SelectItem();
}

void TPrintLayoutForm::ShowLabelSize(const TPlacedPrintItem &item)
{
    // A zero width or height means the size comes from the design: 120 by 0 counts as from design
    // just like 0 by 0. The spine has no say in it.
    const bool fromDesign = !(item.Width != 0.0 && item.Height != 0.0);
    mbTBXCheckBox1->setChecked(fromDesign);
    mbTBXEdit1->SetValue(item.Width);
    mbTBXEdit2->SetValue(item.Height);
    mbTBXEdit3->SetValue(item.Spine);
    // A size taken from the design cannot be typed over; the box above has to be unticked first.
    for (QWidget *w : {static_cast<QWidget *>(mbTBXEdit1), static_cast<QWidget *>(mbTBXEdit2),
                       static_cast<QWidget *>(mbTBXEdit3)})
        w->setEnabled(!fromDesign);
}

// Loads the selected label into the position and size controls, or empties them when there is
// none. The controls are first put into a neutral state and then filled, with Updating set so that
// the handlers do not write the loaded values back to a label.
void TPrintLayoutForm::ListView1SelectItem()
{
    const bool wasUpdating = Updating;
    Updating = true;
    const int index = SelectedLabel();
    TPlacedPrintItem *item = index >= 0 ? m_current->Items[index].get() : nullptr;
    // With no label the position falls back to the absolute arrangement, which shows the two empty
    // edits and not the alignment boxes.
    ComboBox1->setCurrentIndex(0);
    ApplyPositionVisibility();
    for (QWidget *w : std::initializer_list<QWidget *>{Edit4, Edit5, LabelLeft, LabelTop, ComboBox1, ComboBox2,
                                                      ComboBox3, mbTBXCheckBox1, mbTBXEdit1, mbTBXEdit2, LabelWidth,
                                                      LabelHeight})
        w->setEnabled(item != nullptr);
    // The spine box is missing from the loop above because it is hidden here unless the label has
    // a spine, and ShowLabelSize sets whether it can be edited.
    mbTBXEdit3->setVisible(false);
    LabelSpine->setVisible(false);
    LabelWidth->setText(Text(QStringLiteral("IDS_27")));
    LabelWidth->setToolTip(Text(QStringLiteral("IDS_59")));
    LabelHeight->setText(Text(QStringLiteral("IDS_29")));
    LabelHeight->setToolTip(Text(QStringLiteral("IDS_61")));
    if (item) {
        Edit4->SetValue(item->Left);
        Edit5->SetValue(item->Top);
        // Has to follow the loop that enables everything, because it disables the size boxes again
        // when the size comes from the design.
        ShowLabelSize(*item);
        const int id = item->ItemType ? item->ItemType->ID : 0;
        // A disc uses the same two boxes under other captions and hints; their values still go to
        // Width and Height.
        if (item->IsDisc()) {
            LabelWidth->setText(Text(QStringLiteral("IDS_62")));
            LabelWidth->setToolTip(Text(QStringLiteral("IDS_63")));
            LabelHeight->setText(Text(QStringLiteral("IDS_64")));
            LabelHeight->setToolTip(Text(QStringLiteral("IDS_65")));
        }
        // Only the back and the DVD box show a spine. The side constants count from 0 and the type
        // IDs from 1, hence the added one.
        if (id == siBack + 1 || id == siDVDBox + 1) {
            mbTBXEdit3->setVisible(true);
            LabelSpine->setVisible(true);
        }
        ComboBox2->clear();
        // One flag for each label tells whether the selected one may be aligned to it. With the
        // flags false, true, true the box gets two rows whose data are 1 and 2.
        const std::vector<bool> targets = AlignTargets(*m_current, index);
        for (int k = 0; k < ListView1->topLevelItemCount(); ++k) {
            if (k < int(targets.size()) && targets[size_t(k)])
                ComboBox2->addItem(ListView1->topLevelItem(k)->text(0), k);
        }
        ComboBox1->setCurrentIndex(PlacementInUse(item->Aligned));
        const int with = ComboBox2->findData(item->AlignWith);
        // If the stored label is not among the targets, the first one is shown. This alone does
        // not alter AlignWith; it is stored when the user next changes the placement or picks a
        // target.
        ComboBox2->setCurrentIndex(with >= 0 ? with : (ComboBox2->count() > 0 ? 0 : -1));
        // A side the list does not hold places the label by its own position: no side shown.
        ComboBox3->setCurrentIndex(item->AlignTo >= 0 && item->AlignTo < ComboBox3->count() ? item->AlignTo : -1);
        // Needed a second time, because ComboBox1 has changed since the call at the top.
        ApplyPositionVisibility();
    } else {
        // Cleared instead of set to 0, so that an empty selection does not look like a label at
        // the corner of the paper.
        for (QLineEdit *box : std::initializer_list<QLineEdit *>{Edit4, Edit5, mbTBXEdit1, mbTBXEdit2, mbTBXEdit3})
            box->clear();
        mbTBXCheckBox1->setChecked(false);
        ComboBox2->clear();
    }
    const bool hasLayout = m_current != nullptr;
    // Adding needs only a layout, deleting needs a selected label, and switching needs that label
    // to be a disc.
    Action(QStringLiteral("AddItemA"))->setEnabled(hasLayout);
    AddLabelMenu->setEnabled(hasLayout);
    Action(QStringLiteral("DeleteItemA"))->setEnabled(item != nullptr);
    Action(QStringLiteral("ASwitchDiscLabel"))->setEnabled(item && item->IsDisc());
    Updating = wasUpdating;
    DrawPreview();
}

// Works from the entry shown in ComboBox1 and not from the label, so it is also right when no
// label is selected. Captions and boxes change together.
void TPrintLayoutForm::ApplyPositionVisibility()
{
    const bool aligned = ComboBox1->currentIndex() == PlaceAligned;
    LabelLeft->setText(Text(aligned ? QStringLiteral("IDS_69") : QStringLiteral("IDS_25")));
    LabelTop->setText(Text(aligned ? QStringLiteral("IDS_70") : QStringLiteral("IDS_26")));
    Edit4->setVisible(!aligned);
    Edit5->setVisible(!aligned);
    ComboBox2->setVisible(aligned);
    ComboBox3->setVisible(aligned);
}

void TPrintLayoutForm::PositionChanged()
{
    const int index = SelectedLabel();
    if (!Updating && m_current && index >= 0) {
        TPlacedPrintItem &item = *m_current->Items[index];
        const int to = ComboBox1->currentIndex();
        // Converts Left and Top from the old placement to the new one. It has to run while Aligned
        // still holds the old placement; after the assignment below that would be lost.
        ConvertPosition(item, PlacementInUse(item.Aligned), to);
        // Keeps the two new values from coming back through LabelEditChanged. Updating can simply
        // be cleared afterwards, because the condition above has found it false.
        Updating = true;
        Edit4->SetValue(item.Left);
        Edit5->SetValue(item.Top);
        Updating = false;
        item.Aligned = to;
        item.AlignWith = ComboBox2->currentIndex() >= 0 ? ComboBox2->currentData().toInt() : -1;
        // The box shows no side when the stored AlignTo is outside its list; the stored value is
        // then kept instead of being replaced by -1.
        if (ComboBox3->currentIndex() >= 0)
            item.AlignTo = ComboBox3->currentIndex();
        SetChanged(m_current);
        DrawPreview();
    }
    // Runs even when no label was changed, so the visible boxes always match the chosen placement.
    ApplyPositionVisibility();
}

// Stores the value in the label's field that belongs to the edit it came from. The numbers are in
// the layout's units, as in FromDesignClicked.
void TPrintLayoutForm::LabelEditChanged(TLengthEdit *edit, double value)
{
    const int index = SelectedLabel();
    if (Updating || !m_current || index < 0)
        return;
    TPlacedPrintItem &item = *m_current->Items[index];
    if (edit == Edit4)
        item.Left = value;
    else if (edit == Edit5)
        item.Top = value;
    else if (edit == mbTBXEdit1)
        item.Width = value;
    else if (edit == mbTBXEdit2)
        item.Height = value;
    else if (edit == mbTBXEdit3)
        item.Spine = value;
    // Comes after the assignment, so that labels of the same type receive the new size and not the
    // former one. It also runs after a change of position.
    CopySizeToSameType(*m_current, index);
    LabelChanged();
}

// Needs a layout shown; both callers have checked m_current before.
void TPrintLayoutForm::LabelChanged()
{
    SetChanged(m_current);
    DrawPreview();
}

// Ticking the box sets the sizes to zero, which is how a label says that it follows the design.
// Unticking writes the design's present size into the label as a start for editing.
void TPrintLayoutForm::FromDesignClicked()
{
    const int index = SelectedLabel();
    if (Updating || !m_current || index < 0)
        return;
    TPlacedPrintItem &item = *m_current->Items[index];
    const bool fromDesign = mbTBXCheckBox1->isChecked();
    if (fromDesign) {
        item.Width = item.Height = item.Spine = 0.0;
    } else {
        const int id = item.ItemType ? item.ItemType->ID : 0;
        const TDesignSize size = DesignSizeOf(m_design, id);
        // The design's sizes come in inches, while a label keeps its own in the units of its
        // layout.
        item.Width = m_current->InchesToUnits(size.Width);
        item.Height = m_current->InchesToUnits(size.Height);
        item.Spine = m_current->InchesToUnits(size.Spine);
    }
    Updating = true;
    ShowLabelSize(item);
    // ShowLabelSize works out the tick from the numbers and would tick the box again if the design
    // gave a zero width or height. The user's choice is therefore set once more, here and for the
    // edits below.
    mbTBXCheckBox1->setChecked(fromDesign);
    for (QWidget *w : {static_cast<QWidget *>(mbTBXEdit1), static_cast<QWidget *>(mbTBXEdit2),
                       static_cast<QWidget *>(mbTBXEdit3)})
        w->setEnabled(!fromDesign);
    Updating = false;
    CopySizeToSameType(*m_current, index);
    LabelChanged();
}

// Copies the checks into the labels' Selected flags and refreshes the print buttons and the
// preview. It does not call SetChanged, so choosing what to print does not by itself mark the
// layout as changed.
void TPrintLayoutForm::LabelChecksChanged()
{
    if (Updating || !m_current)
        return;
    // Bounded by both counts, so a list that does not match the layout never leads past the end of
    // Items.
    for (int i = 0; i < ListView1->topLevelItemCount() && i < int(m_current->Items.size()); ++i)
        m_current->Items[i]->Selected = ListView1->topLevelItem(i)->checkState(0) == Qt::Checked;
    UpdatePrintButtons(m_current);
    DrawPreview();
}

void TPrintLayoutForm::SetAllChecks(int mode)
{
    if (!m_current)
        return;
    {
        // Without the block every row would run LabelChecksChanged: five labels would mean five
        // redraws, the first four with only some of the checks set.
        const QSignalBlocker block(ListView1);
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem *entry = ListView1->topLevelItem(i);
            // Mode 2 reverses each row; otherwise only mode 1 checks, so 0 and any other number
            // uncheck.
            const bool checked = mode == 2 ? entry->checkState(0) != Qt::Checked : mode == 1;
            entry->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    LabelChecksChanged();
}

void TPrintLayoutForm::AddLabel(int id)
{
    if (!m_current)
        return;
    // The label starts in absolute placement with all measures zero. Since a zero size means the
    // design's, the From design box appears ticked for it.
    if (!m_current->AddPlacedItem(id, PlaceAbsolute, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0))
        return;
    FillLabelList();
    // The new label shows its picture at once, not only its frame.
    UpdatePreviewScale();
    // The new label is the last row: with three labels before there are now four rows, and index 3
    // is selected. The list has to be refilled first for that row to exist.
    SelectLabel(ListView1->topLevelItemCount() - 1);
    SetChanged(m_current);
    DrawPreview();
}

void TPrintLayoutForm::DeleteLabel()
{
    const int index = SelectedLabel();
    if (!m_current || index < 0)
        return;
    // Read before the removal, while the row still belongs to the label the question is about.
    const QString caption = ListView1->topLevelItem(index)->text(0);
    if (!Dialogs().AskYesNo(this, Text(QStringLiteral("IDS_66")).replace(QStringLiteral("%s"), caption)))
        return;
    // AlignWith refers to labels by index, and indexes move when a label goes: without label 1,
    // the former label 2 becomes label 1. Erasing the entry from Items alone would leave such
    // references behind.
    RemovePlacedLabel(*m_current, index);
    FillLabelList();
    // The refill signals no change of selection, so the controls of the deleted label have to be
    // emptied by this call.
    ListView1SelectItem();
    SetChanged(m_current);
    DrawPreview();
}

void TPrintLayoutForm::SwitchDiscLabelClick()
{
    const int index = SelectedLabel();
    if (!m_current || index < 0)
        return;
    // A false result means nothing was switched, as after a double click on a label of another
    // kind, and the layout is not marked as changed.
    if (!SwitchDiscLabel(*m_current->Items[index]))
        return;
    FillLabelList();
    UpdatePreviewScale();
    // Only the label itself was changed, so its index still holds after the refill, which has
    // dropped the selection.
    SelectLabel(index);
    SetChanged(m_current);
    DrawPreview();
}

void TPrintLayoutForm::GridLayoutClick()
{
    if (!m_current)
        return;
    // An empty layout goes straight to the grid dialog; with labels on the paper the user has to
    // agree first.
    if (!m_current->Items.empty()
        && !Dialogs().AskYesNo(this, Text(QStringLiteral("IDS_11")) + QLatin1Char('\r') + Text(QStringLiteral("IDS_12"))))
        return;
    // When the dialog returns false, the list, the preview and the changed mark stay as they are.
    if (!RunGridLayoutDialog(*m_current, &m_design, this))
        return;
    FillLabelList();
    // The grid's labels show their pictures at once, not only their frames.
    UpdatePreviewScale();
    // No label of the grid is selected, so the position and size controls are emptied.
    ListView1SelectItem();
    SetChanged(m_current);
    DrawPreview();
}

void TPrintLayoutForm::PreviewMouseDown(Qt::MouseButton button, const QPoint &pos)
{
    if (!m_current || CompactMode)
        return;
    // Built anew for each mouse event from the present box and paper size, so it needs no update
    // when the zoom or the layout changes.
    const TPreviewMapping map(ScreenPPI(), pb->size(), PaperInches());
    // The selection comes before the menu, so that the menu's commands act on the label under the
    // mouse.
    SelectLabel(map.LabelAtPoint(*m_current, pos));
    if (button == Qt::RightButton)
        LabelMenu->popup(pb->mapToGlobal(pos));
}

// Shows the caption of the label under the mouse. Unlike a click, this also works in compact mode.
void TPrintLayoutForm::PreviewMouseMove(const QPoint &pos)
{
    QString hint;
    if (m_current) {
        const TPreviewMapping map(ScreenPPI(), pb->size(), PaperInches());
        const int index = map.LabelAtPoint(*m_current, pos);
        if (index >= 0 && index < ListView1->topLevelItemCount())
            hint = ListView1->topLevelItem(index)->text(0);
    }
    // Set even when empty, so that no caption of a label left behind can appear later. The calls
    // below show or hide the hint at once, without the usual delay.
    pb->setToolTip(hint);
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(pb->mapToGlobal(pos), hint, pb);
}
