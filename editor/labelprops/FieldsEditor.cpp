/*
 * Edits the custom fields in a grid: row 0 holds the field names, column 0 the row number and
 * column 1 the "Used" box, so field f of record r sits at row r + 1, column f + 2. LoadFields
 * fills the grid, the commands work on the grid alone, and StoreFields writes it back once the
 * dialog was accepted. m_updating is raised while code fills or repaints cells, which keeps the
 * change handlers out. Characters that cannot be stored gather in m_unheld until TellUnheld
 * reports them.
 */
#include "editor/labelprops/FieldsEditor.h"

#include "editor/dialogs/DialogRoutines.h"
#include "editor/language/WindowTranslator.h"
#include "editor/services/DialogServices.h"
#include "model/services/ModelServices.h"
#include "model/text/CustomFields.h"
#include "platform/Cp1252.h"

#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kFieldColumnWidth = 200;
// Used by the grid and by its frozen row alike, so that the overlay covers row 0 exactly.
constexpr int kRowHeight = 21;

// Fields are counted from 1 and start in column 2, so column 2 gives "FIELD_1" and column 5 gives
// "FIELD_4".
QString FieldHeader(int column)
{
    return QStringLiteral("FIELD_") + QString::number(column - 1);
}

// The table is stored as 8-bit text: the characters of text it cannot hold (each once, in
// order) are added to unheld, and text comes back as it will be stored ("?" for each).
QString AsStored(const QString &text, QStringList &unheld)
{
    // The trip to 8-bit text and back shows the loss: a text that returns unchanged fits as a
    // whole and needs no search by character.
    const QString stored = Cp1252ToString(StringToCp1252(text));
    if (stored == text)
        return text;
    // Goes by code points, not UTF-16 units, so that a character made of a surrogate pair is
    // tested and listed as one, not as two halves.
    for (char32_t code : text.toUcs4()) {
        const QString one = QString::fromUcs4(&code, 1);
        if (Cp1252ToString(StringToCp1252(one)) != one && !unheld.contains(one))
            unheld << one;
    }
    return stored;
}

// The grid whose first row (Nr, Used and the field names) stays in sight: a second view of
// the same model shows that row over the top of the grid and scrolls sideways with it, and
// the grid brings a data row it scrolls to below it, never under it. A click on a name in
// that row edits the name.
class TFieldsGrid : public QTableWidget
{
public:
    explicit TFieldsGrid(QWidget *parent) : QTableWidget(parent), m_frozen(new QTableView(this))
    {
        // scrollTo below corrects the position by a number of pixels, so the scroll bar has to
        // count pixels and not rows.
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_frozen->setObjectName(QStringLiteral("FrozenRow"));
        m_frozen->setModel(model());
        // Keeps the keyboard with the grid: clicking the frozen row does not take the focus away
        // unless a name's editor opens.
        m_frozen->setFocusPolicy(Qt::NoFocus);
        m_frozen->horizontalHeader()->hide();
        m_frozen->verticalHeader()->hide();
        m_frozen->verticalHeader()->setDefaultSectionSize(kRowHeight);
        m_frozen->setFrameShape(QFrame::NoFrame);
        m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozen->setHorizontalScrollMode(horizontalScrollMode());
        m_frozen->setSelectionMode(QAbstractItemView::NoSelection);
        // No gesture opens an editor here by itself; the clicked handler below calls edit()
        // directly, which works without a trigger.
        m_frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Both are children of the grid, so the viewport has to lie below the frozen view for the
        // names to cover the scrolled rows.
        viewport()->stackUnder(m_frozen);
        // The two views share the model but not their headers, so each change of a column's width
        // has to be passed on.
        connect(horizontalHeader(), &QHeaderView::sectionResized, this,
                [this](int column, int, int size) { m_frozen->setColumnWidth(column, size); });
        connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int size) {
            if (row == 0) {
                m_frozen->setRowHeight(0, size);
                PlaceFrozenRow();
            }
        });
        connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->horizontalScrollBar(),
                &QAbstractSlider::setValue);
        connect(m_frozen, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
            // SetHeader makes "Nr" and "Used" not editable, so a click on them does nothing.
            if (index.row() == 0 && (index.flags() & Qt::ItemIsEditable))
                m_frozen->edit(index);
        });
        connect(model(), &QAbstractItemModel::columnsInserted, this, [this](const QModelIndex &, int first, int last) {
            for (int c = first; c <= last; ++c)
                m_frozen->setColumnWidth(c, columnWidth(c));
        });
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QTableWidget::resizeEvent(event);
        PlaceFrozenRow();
    }
    void updateGeometries() override
    {
        // The base class lays the viewport out again here, so the frozen row is placed after it,
        // from the new geometry.
        QTableWidget::updateGeometries();
        PlaceFrozenRow();
    }
    void scrollTo(const QModelIndex &index, ScrollHint hint) override
    {
        QTableWidget::scrollTo(index, hint);
        // The names are in sight already and need no correction.
        if (index.row() <= 0 || rowCount() == 0)
            return;
        // The base class counts a row under the frozen one as visible. With a first row 21 high
        // and the target's top at 5, the bar goes back by 16 and the target starts at 21, just
        // below the names.
        if (const int top = visualRect(index).top(); top < rowHeight(0))
            verticalScrollBar()->setValue(verticalScrollBar()->value() - (rowHeight(0) - top));
    }
    // The keys move among the data rows; the names are edited in the row that stays.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        const QModelIndex to = QTableWidget::moveCursor(action, modifiers);
        // Home or Up could land on the names; the cursor goes to row 1 in the same column instead.
        // With no data row there is no row 1, and the base result stands.
        if (to.isValid() && to.row() == 0 && rowCount() > 1)
            return model()->index(1, to.column());
        return to;
    }

private:
    void PlaceFrozenRow()
    {
        const QRect area = viewport()->geometry();
        m_frozen->setGeometry(area.x(), area.y(), area.width(), rowCount() > 0 ? rowHeight(0) : 0);
        m_frozen->setVisible(rowCount() > 0);
        // Sets the sideways position again, because a changed width can change how far the frozen
        // view is able to scroll.
        m_frozen->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    }

    QTableView *m_frozen;
};
} // namespace

TfrmFieldsEditor::TfrmFieldsEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFieldsEditor"));
    setWindowTitle(QStringLiteral("Custom Fields Editor"));
    resize(604, 443);
    // Creates one command, stores it in the member passed by reference and connects it. The menu
    // and toolbar below take these same QAction objects, so enabling or disabling one shows in
    // both.
    auto action = [this](QAction *&a, const char *name, const char *caption, const QKeySequence &key,
                         std::function<void()> run) {
        a = new QAction(QLatin1String(caption), this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        // With the action added to the dialog, the shortcut works while the focus is on the grid
        // or any other child.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, std::move(run));
    };
    action(ANew, "ANew", "&New Row", QKeySequence(QStringLiteral("Ctrl+N")), [this] { ANewExecute(); });
    action(AInsert, "AInsert", "&Insert Row", QKeySequence(Qt::Key_Insert), [this] { AInsertExecute(); });
    action(ADelete, "ADelete", "&Delete Selected", QKeySequence(Qt::Key_Delete), [this] { ADeleteExecute(); });
    action(AMoveUp, "AMoveUp", "Move &Up", QKeySequence(QStringLiteral("Ctrl+Up")), [this] { AMoveUpExecute(); });
    action(AMoveDown, "AMoveDown", "Move &Down", QKeySequence(QStringLiteral("Ctrl+Down")),
           [this] { AMoveDownExecute(); });
    action(ADeleteUsed, "ADeleteUsed", "De&lete Used", QKeySequence(), [this] { ADeleteUsedExecute(); });
    action(ACheckAll, "ACheckAll", "&Check All", QKeySequence(QStringLiteral("Ctrl+H")),
           [this] { ACheckAllExecute(true); });
    action(AUncheckAll, "AUncheckAll", "&Uncheck All", QKeySequence(QStringLiteral("Ctrl+J")),
           [this] { ACheckAllExecute(false); });
    action(AToggleSelected, "AToggleSelected", "&Toggle Selected", QKeySequence(QStringLiteral("Ctrl+T")),
           [this] { AToggleSelectedExecute(); });
    action(APaste, "APaste", "&Paste", QKeySequence(QStringLiteral("Ctrl+V")), [this] { APasteExecute(); });

    SpTBXToolbar1 = new QToolBar(this);
    SpTBXToolbar1->setObjectName(QStringLiteral("SpTBXToolbar1"));
    SpTBXToolbar1->addActions({ANew, ADelete, AMoveUp, AMoveDown, APaste});
    SpTBXToolbar1->addSeparator();
    Label1 = new QLabel(QStringLiteral("Number of fields"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    SpTBXToolbar1->addWidget(Label1);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(1, 99999);
    SpinEdit1->setToolTip(QStringLiteral("Number of columns"));
    SpTBXToolbar1->addWidget(SpinEdit1);

    AdvStringGrid1 = new TFieldsGrid(this);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid1->horizontalHeader()->hide();
    AdvStringGrid1->verticalHeader()->hide();
    AdvStringGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    AdvStringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    AdvStringGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AdvStringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    AdvStringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets eventFilter see the grid's keys before the grid acts on them.
    AdvStringGrid1->installEventFilter(this);
    auto *popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("TBXPopupMenu1"));
    popup->addActions({ANew, AInsert, ADelete});
    popup->addSeparator();
    popup->addActions({AMoveUp, AMoveDown, ADeleteUsed, APaste});
    popup->addSeparator();
    popup->addActions({AToggleSelected, ACheckAll, AUncheckAll});
    // An item view reports this point in viewport coordinates, so the viewport has to do the
    // mapping to the screen.
    connect(AdvStringGrid1, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &p) { popup->popup(AdvStringGrid1->viewport()->mapToGlobal(p)); });
    connect(AdvStringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Row 0 is left out because its column 1 is the "Used" heading, not a box.
        if (!m_updating && item->row() > 0 && item->column() == 1)
            UpdateRowColor(item->row());
        // A typed value or name shows what the document will keep; the user is told once the
        // cell's editor has closed.
        if (!m_updating && item->column() >= 2) {
            const QString stored = AsStored(item->text(), m_unheld);
            if (stored != item->text()) {
                // setText reports a change of its own; the flag stops that report from entering
                // this handler again.
                m_updating = true;
                item->setText(stored);
                m_updating = false;
                // Runs from the event loop. If OK has reported the characters by then, this late
                // call finds the list empty and shows nothing.
                QTimer::singleShot(0, this, &TfrmFieldsEditor::TellUnheld);
            }
        }
    });
    // The count is taken when the user is done with it (Enter, the arrows, leaving the box),
    // never on the way: typing 10 over 3 would first drop every column but one with its data.
    SpinEdit1->setKeyboardTracking(false);
    SpinEdit1->installEventFilter(this);
    // LoadFields and PasteText set the box under m_updating, to show a count the grid already has
    // or is about to get; only other changes resize the grid.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_updating)
            SetFieldCount(value);
    });

    Button1 = new QPushButton(QStringLiteral("&Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button3 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SpTBXToolbar1);
    layout->addWidget(AdvStringGrid1, 1);
    layout->addLayout(buttons);

    m_translator = new TWindowTranslator(
        this, {
                  {QStringLiteral("IDS_5"), QStringLiteral("Nr")},
                  {QStringLiteral("IDS_6"), QStringLiteral("Used")},
                  {QStringLiteral("IDS_7"), QStringLiteral("Are you sure you want to delete selected rows?")},
                  {QStringLiteral("IDS_8"), QStringLiteral("Are you sure you want to delete used values?")},
                  {QStringLiteral("IDS_9"),
                   QStringLiteral("The field name \"%s\" is empty, repeated or contains \"%%\".")},
                  // The question that Paste asks.
                  {QStringLiteral("IDS_10"), QStringLiteral("Paste")},
                  {QStringLiteral("IDS_11"), QStringLiteral("What do you want to do?")},
                  {QStringLiteral("IDS_12"), QStringLiteral("Apend to list")},
                  {QStringLiteral("IDS_13"), QStringLiteral("Replace selected and beyond")},
                  {QStringLiteral("IDS_14"), QStringLiteral("Remove all old values")},
                  // Characters the stored table cannot hold.
                  {QStringLiteral("IDS_15"),
                   QStringLiteral("These characters cannot be stored in the fields and are replaced by \"?\":\n%1")},
                  {QStringLiteral("IDS_16"), QStringLiteral("... and %1 more")},
              });
    m_translator->CaptureDesign();
    m_translator->Apply();
    // A language with longer captions widens the window, so that no tool (the field count
    // least of all) is pushed behind the toolbar's overflow button.
    const int toolbarWidth = SpTBXToolbar1->sizeHint().width() + layout->contentsMargins().left()
                             + layout->contentsMargins().right();
    resize(std::max(width(), toolbarWidth), height());
    // APasteExecute asks through this function object instead of calling AskPaste itself, and
    // takes an empty one as Cancel.
    AskPasteMode = [this] { return AskPaste(); };

    // Commands that cannot act are disabled: they follow the selection, the "Used" boxes,
    // the rows and the clipboard.
    connect(AdvStringGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmFieldsEditor::UpdateActions);
    connect(AdvStringGrid1->model(), &QAbstractItemModel::dataChanged, this, &TfrmFieldsEditor::UpdateActions);
    connect(AdvStringGrid1->model(), &QAbstractItemModel::rowsInserted, this, &TfrmFieldsEditor::UpdateActions);
    connect(AdvStringGrid1->model(), &QAbstractItemModel::rowsRemoved, this, &TfrmFieldsEditor::UpdateActions);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TfrmFieldsEditor::UpdateActions);
    // The signals report changes only, so the first state is set by hand.
    UpdateActions();
}

void TfrmFieldsEditor::UpdateActions()
{
    const QList<int> selected = SelectedDataRows();
    const int last = AdvStringGrid1->rowCount() - 1;
    bool up = false;
    bool down = false;
    // Tests the same condition as the move commands: a selected row can move if its neighbour
    // exists as a data row and is not selected. With rows 1 and 2 of 4 selected, nothing can go
    // up, but row 2 can go down, so only Move Down is enabled.
    for (int row : selected) {
        up = up || (row >= 2 && !selected.contains(row - 1));
        down = down || (row < last && !selected.contains(row + 1));
    }
    bool used = false;
    for (int row = 1; row <= last && !used; ++row)
        used = RowUsed(row);
    ADelete->setEnabled(!selected.isEmpty());
    AToggleSelected->setEnabled(!selected.isEmpty());
    AMoveUp->setEnabled(up);
    AMoveDown->setEnabled(down);
    ADeleteUsed->setEnabled(used);
    APaste->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
}

TfrmFieldsEditor::~TfrmFieldsEditor() = default;

QString TfrmFieldsEditor::Text(const QString &id) const
{
    return m_translator->Text(id);
}

QColor TfrmFieldsEditor::UsedTextColor()
{
    return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
}

void TfrmFieldsEditor::SetHeader(int column, const QString &name, bool editable)
{
    auto *item = new QTableWidgetItem(name);
    item->setTextAlignment(Qt::AlignCenter);
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
    item->setBackground(QApplication::palette().color(QPalette::Button));
    // Without the selectable flag the heading cells stay out of row selections. The editable flag
    // is what the frozen row's click handler looks at.
    item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::ItemIsEnabled);
    AdvStringGrid1->setItem(0, column, item);
    // Columns 0 and 1 are narrower; LoadFields measures their widths from the text.
    if (column >= 2)
        AdvStringGrid1->setColumnWidth(column, kFieldColumnWidth);
}

// Gives a row new items for its number and its "Used" box. The number stays blank until Renumber
// runs, so callers follow up with it.
void TfrmFieldsEditor::PrepareRow(int row, bool used)
{
    // The old value is put back at the end, not simply false: when Renumber or LoadFields calls
    // this, the flag has to stay raised for the rest of their work.
    const bool was = m_updating;
    m_updating = true;
    auto *number = new QTableWidgetItem;
    number->setTextAlignment(Qt::AlignCenter);
    number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    AdvStringGrid1->setItem(row, 0, number);
    auto *check = new QTableWidgetItem;
    check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    check->setCheckState(used ? Qt::Checked : Qt::Unchecked);
    AdvStringGrid1->setItem(row, 1, check);
    m_updating = was;
}

// Brings numbers and colours in line with the rows as they now stand. Call it after rows or
// columns were added, removed or moved.
void TfrmFieldsEditor::Renumber()
{
    const bool was = m_updating;
    m_updating = true;
    for (int row = 1; row < AdvStringGrid1->rowCount(); ++row) {
        // Rows made by setRowCount, as in PasteText, have no items yet. PrepareRow creates columns
        // 0 and 1 together, so testing column 1 also covers the use of column 0 below.
        if (!AdvStringGrid1->item(row, 1))
            PrepareRow(row, false);
        AdvStringGrid1->item(row, 0)->setText(QString::number(row));
        UpdateRowColor(row);
    }
    m_updating = was;
}

void TfrmFieldsEditor::UpdateRowColor(int row)
{
    const bool was = m_updating;
    // Setting a colour counts as a change of the item; without the flag the handler would check
    // the text of each cell again.
    m_updating = true;
    const QBrush brush = RowUsed(row) ? QBrush(UsedTextColor()) : QBrush(QApplication::palette().color(QPalette::Text));
    for (int c = 2; c < AdvStringGrid1->columnCount(); ++c) {
        QTableWidgetItem *item = AdvStringGrid1->item(row, c);
        // An empty cell gets an item too, so that text typed into it later already has the row's
        // colour.
        if (!item) {
            item = new QTableWidgetItem;
            AdvStringGrid1->setItem(row, c, item);
        }
        item->setForeground(brush);
    }
    m_updating = was;
}

bool TfrmFieldsEditor::RowUsed(int row) const
{
    const QTableWidgetItem *item = AdvStringGrid1->item(row, 1);
    // A row without a box item counts as not used.
    return item && item->checkState() == Qt::Checked;
}

void TfrmFieldsEditor::SetRowUsed(int row, bool used)
{
    // Does not raise m_updating: outside a bulk change, the item's change report recolours the row
    // and refreshes the commands.
    if (QTableWidgetItem *item = AdvStringGrid1->item(row, 1))
        item->setCheckState(used ? Qt::Checked : Qt::Unchecked);
}

QString TfrmFieldsEditor::Cell(int row, int column) const
{
    const QTableWidgetItem *item = AdvStringGrid1->item(row, column);
    return item ? item->text() : QString();
}

void TfrmFieldsEditor::SetCell(int row, int column, const QString &text)
{
    // Reuses an existing item, which keeps its colour and flags.
    if (QTableWidgetItem *item = AdvStringGrid1->item(row, column))
        item->setText(text);
    else
        AdvStringGrid1->setItem(row, column, new QTableWidgetItem(text));
}

// Looks at the field columns only, so a row with just its "Used" box ticked still counts as blank.
bool TfrmFieldsEditor::RowHasText(int row) const
{
    for (int c = 2; c < AdvStringGrid1->columnCount(); ++c)
        if (!Cell(row, c).isEmpty())
            return true;
    return false;
}

void TfrmFieldsEditor::LoadFields(const TCustomFields &fields)
{
    // Raised before the count box is set, or its signal would resize the grid in the middle of
    // loading.
    m_updating = true;
    // The grid shows at least one field and one row, so that an empty table offers a place to
    // type: it opens with "FIELD_1" and one blank row.
    const int fieldCount = std::max(1, fields.FieldCount());
    const int recordCount = std::max(1, fields.RecordCount());
    SpinEdit1->setValue(fieldCount);
    AdvStringGrid1->clear();
    AdvStringGrid1->setRowCount(recordCount + 1);
    AdvStringGrid1->setColumnCount(fieldCount + 2);
    const QFontMetrics metrics(AdvStringGrid1->font());
    // Wide enough for the largest number with some room: 120 records give the width of "120XX"
    // plus 8 pixels.
    AdvStringGrid1->setColumnWidth(0, metrics.horizontalAdvance(QString::number(recordCount) + QStringLiteral("XX")) + 8);
    AdvStringGrid1->setColumnWidth(1, metrics.horizontalAdvance(QStringLiteral("UsedXX")) + 8);
    SetHeader(0, Text(QStringLiteral("IDS_5")), false);
    SetHeader(1, Text(QStringLiteral("IDS_6")), false);
    for (int f = 0; f < fieldCount; ++f)
        SetHeader(f + 2, f < fields.FieldCount() ? fields.GetFieldName(f) : FieldHeader(f + 2), true);
    for (int r = 0; r < recordCount; ++r) {
        const TCustomRecord *record = fields.GetRecord(r);
        // A null record, as the code allows for the blank row of an empty table, gives an unticked
        // row with empty cells.
        PrepareRow(r + 1, record && record->Printed);
        for (int f = 0; f < fieldCount; ++f)
            SetCell(r + 1, f + 2, record ? record->GetValue(f) : QString());
    }
    Renumber();
    m_updating = false;
}

// Returns the message for the first name that fails, or an empty string when all pass. The names
// themselves are not changed.
QString TfrmFieldsEditor::CheckFieldNames() const
{
    QSet<QString> seen;
    for (int c = 2; c < AdvStringGrid1->columnCount(); ++c) {
        const QString name = Cell(0, c).trimmed();
        // Names are compared trimmed and in capitals, so "Price" and " PRICE" count as repeated.
        const QString key = name.toUpper();
        if (name.isEmpty() || name.contains(QLatin1String("%%")) || seen.contains(key))
            return Text(QStringLiteral("IDS_9")).replace(QLatin1String("%s"), name);
        seen.insert(key);
    }
    return QString();
}

// Rebuilds the table from the grid. It expects names that CheckFieldNames has accepted, which
// done() sees to before the dialog can close with OK.
void TfrmFieldsEditor::StoreFields(TCustomFields &fields) const
{
    const int count = AdvStringGrid1->columnCount() - 2;
    fields.ClearRecords();
    fields.SetFieldCount(count);
    // Through temporary names first, so that swapping two names never merges them.
    QStringList targets;
    // Trimmed in the same way as in CheckFieldNames, so the names stored are the ones that were
    // checked.
    for (int i = 0; i < count; ++i)
        targets << Cell(0, i + 2).trimmed();
    QList<int> changed;
    for (int i = 0; i < count; ++i)
        if (fields.GetFieldName(i) != targets[i].toUpper())
            changed << i;
    // For fields A and B swapped in the grid, both are in the list: they first become the _0_OF_2
    // and _1_OF_2 names, then B and A. Both loops have to run in full, one after the other.
    for (int i : changed)
        fields.RenameField(i, QStringLiteral("VELMORA_RENAMING_%1_OF_%2").arg(i).arg(count));
    for (int i : changed)
        fields.RenameField(i, targets[i]);
    // The records were cleared above, so they are added anew in the order of the rows; a moved row
    // is stored at its new place.
    for (int row = 1; row < AdvStringGrid1->rowCount(); ++row) {
        TCustomRecord *record = fields.AddRecord();
        record->Printed = RowUsed(row);
        for (int i = 0; i < count; ++i)
            record->SetValue(i, Cell(row, i + 2));
    }
    Services().SetActiveDocumentModified();
}

void TfrmFieldsEditor::TellUnheld()
{
    if (m_unheld.isEmpty())
        return;
    constexpr int kListed = 12;
    QStringList listed;
    // The code point is written in hexadecimal with at least four digits: a Greek small alpha is
    // listed as U+03B1.
    for (const QString &one : m_unheld.mid(0, kListed))
        listed << QStringLiteral("%1  (U+%2)").arg(one, QString::number(one.toUcs4().value(0), 16).rightJustified(4, u'0').toUpper());
    // With 15 characters, 12 are listed and the last line counts the other 3.
    if (m_unheld.size() > kListed)
        listed << Text(QStringLiteral("IDS_16")).arg(m_unheld.size() - kListed);
    // Emptied before the message opens, so that a queued call arriving while it is up does not
    // show the same list again.
    m_unheld.clear();
    Dialogs().ShowError(this, Text(QStringLiteral("IDS_15")).arg(listed.join(QLatin1Char('\n'))));
}

// Both OK and Cancel end here. Only OK commits the open cell and checks the names; Cancel closes
// whatever the grid holds.
void TfrmFieldsEditor::done(int result)
{
    if (result == QDialog::Accepted) {
        // The frozen row is a child of the grid, so the editor of a field name is found here as
        // well. This has to come before the two checks, which would otherwise miss the text still
        // being typed.
        if (QWidget *editor = AdvStringGrid1->focusWidget(); editor && editor != AdvStringGrid1)
            AdvStringGrid1->setFocus(); // commits a cell being edited
        TellUnheld();
        const QString problem = CheckFieldNames();
        if (!problem.isEmpty()) {
            Dialogs().ShowError(this, problem);
            // Returning without the base call keeps the dialog open, so the name can be corrected.
            return;
        }
    }
    QDialog::done(result);
}

void TfrmFieldsEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    AdvStringGrid1->setFocus();
}

bool TfrmFieldsEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the count box takes the typed count and stays in the editor; it does not
    // go on to OK.
    if (watched == SpinEdit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Keyboard tracking is off, so the typed text becomes the value only now; if it
            // differs, valueChanged passes it on to SetFieldCount.
            SpinEdit1->interpretText();
            SpinEdit1->selectAll();
            return true;
        }
    }
    if (watched == AdvStringGrid1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The grid's own copy and cut keys do nothing (a cell being edited keeps its own).
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut))
            return true;
        const int last = AdvStringGrid1->rowCount() - 1;
        // Down on the last row starts a new one, but only if the last row has text. On a blank
        // last row the key goes on to the grid, so holding it down does not pile up empty rows.
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier
            && AdvStringGrid1->currentRow() == last && RowHasText(last)) {
            ANewExecute();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmFieldsEditor::ANewExecute()
{
    const int row = AdvStringGrid1->rowCount();
    AdvStringGrid1->insertRow(row);
    PrepareRow(row, false);
    Renumber();
    // Keeps the current column but moves off the number and "Used" columns: columns -1 to 1 all
    // become 2, the first field.
    const int column = std::max(2, AdvStringGrid1->currentColumn());
    AdvStringGrid1->setCurrentCell(row, std::min(column, AdvStringGrid1->columnCount() - 1));
    AdvStringGrid1->selectRow(row);
}

void TfrmFieldsEditor::AInsertExecute()
{
    // The new row goes above the current one. With no current cell (-1) or the names current (0)
    // it becomes row 1, because row 0 has to remain the names.
    const int row = std::max(1, AdvStringGrid1->currentRow());
    AdvStringGrid1->insertRow(row);
    PrepareRow(row, false);
    Renumber();
}

// Returns the selected rows without the names, in ascending order, which ADeleteExecute relies on.
QList<int> TfrmFieldsEditor::SelectedDataRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : AdvStringGrid1->selectionModel()->selectedRows())
        if (index.row() > 0)
            rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TfrmFieldsEditor::ADeleteExecute()
{
    const QList<int> rows = SelectedDataRows();
    if (rows.isEmpty() || !Dialogs().AskYesNo(this, Text(QStringLiteral("IDS_7"))))
        return;
    // Deletes from the bottom up so that the remaining numbers stay right: for rows 2 and 5,
    // removing 2 first would move row 5 to 4.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        AdvStringGrid1->removeRow(*it);
    // Fewer than two rows means only the names are left; a blank row is added to type in.
    if (AdvStringGrid1->rowCount() < 2)
        ANewExecute();
    Renumber();
}

void TfrmFieldsEditor::ADeleteUsedExecute()
{
    if (!Dialogs().AskYesNo(this, Text(QStringLiteral("IDS_8"))))
        return;
    // Goes upward for the same reason: a removal shifts only rows that were already looked at.
    for (int row = AdvStringGrid1->rowCount() - 1; row >= 1; --row)
        if (RowUsed(row))
            AdvStringGrid1->removeRow(row);
    if (AdvStringGrid1->rowCount() < 2)
        ANewExecute();
    Renumber();
}

void TfrmFieldsEditor::SwapRows(int a, int b)
{
    const bool was = m_updating;
    m_updating = true;
    // Starts at column 1 because the number belongs to the position and not to the record.
    for (int c = 1; c < AdvStringGrid1->columnCount(); ++c) {
        // takeItem hands the item over without deleting it, so the text, the tick and the colour
        // move along with it.
        QTableWidgetItem *x = AdvStringGrid1->takeItem(a, c);
        QTableWidgetItem *y = AdvStringGrid1->takeItem(b, c);
        AdvStringGrid1->setItem(a, c, y);
        AdvStringGrid1->setItem(b, c, x);
    }
    m_updating = was;
}

void TfrmFieldsEditor::AMoveUpExecute()
{
    const int last = AdvStringGrid1->rowCount() - 1;
    if (last < 2)
        return;
    QList<int> selected = SelectedDataRows();
    // Goes from the top down and updates the selection on the way, so a block moves as one: with 3
    // and 4 selected, 3 goes to 2, which frees 3 for row 4. A block that starts at row 1 stays
    // where it is.
    for (int row = 2; row <= last; ++row)
        if (selected.contains(row) && !selected.contains(row - 1)) {
            SwapRows(row, row - 1);
            selected.removeOne(row);
            selected << row - 1;
        }
    // A swap moves the items but not the view's selection, which is held by position, so it is
    // built again from the new rows.
    AdvStringGrid1->clearSelection();
    for (int row : selected)
        AdvStringGrid1->selectionModel()->select(AdvStringGrid1->model()->index(row, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Renumber();
}

void TfrmFieldsEditor::AMoveDownExecute()
{
    const int last = AdvStringGrid1->rowCount() - 1;
    if (last < 2)
        return;
    QList<int> selected = SelectedDataRows();
    // The reverse of moving up, from the bottom: with 2 and 3 of 4 rows selected, 3 goes to 4 and
    // then 2 to 3. A block that ends at the last row stays.
    for (int row = last - 1; row >= 1; --row)
        if (selected.contains(row) && !selected.contains(row + 1)) {
            SwapRows(row, row + 1);
            selected.removeOne(row);
            selected << row + 1;
        }
    AdvStringGrid1->clearSelection();
    for (int row : selected)
        AdvStringGrid1->selectionModel()->select(AdvStringGrid1->model()->index(row, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Renumber();
}

void TfrmFieldsEditor::ACheckAllExecute(bool checked)
{
    // Each box that changes runs the itemChanged handler, which recolours its row.
    for (int row = 1; row < AdvStringGrid1->rowCount(); ++row)
        SetRowUsed(row, checked);
}

void TfrmFieldsEditor::AToggleSelectedExecute()
{
    // Each row is turned over by itself, so a mixed selection stays mixed with its ticks reversed.
    for (int row : SelectedDataRows())
        SetRowUsed(row, !RowUsed(row));
}

int TfrmFieldsEditor::AskPaste()
{
    QMessageBox box(QMessageBox::Question, Text(QStringLiteral("IDS_10")), Text(QStringLiteral("IDS_11")),
                    QMessageBox::Cancel, this);
    QPushButton *append = box.addButton(Text(QStringLiteral("IDS_12")), QMessageBox::AcceptRole);
    QPushButton *replace = box.addButton(Text(QStringLiteral("IDS_13")), QMessageBox::AcceptRole);
    QPushButton *removeAll = box.addButton(Text(QStringLiteral("IDS_14")), QMessageBox::AcceptRole);
    Dialogs().RunModal(box);
    const QAbstractButton *clicked = box.clickedButton();
    // Any other outcome, such as the Cancel button or no button at all, gives pmCancel.
    return clicked == append ? pmAppend : clicked == replace ? pmReplace : clicked == removeAll ? pmRemoveAll : pmCancel;
}

void TfrmFieldsEditor::APasteExecute()
{
    const int mode = AskPasteMode ? AskPasteMode() : pmCancel;
    if (mode != pmAppend && mode != pmReplace && mode != pmRemoveAll)
        return;
    PasteText(QGuiApplication::clipboard()->text(), mode);
}

// Writes lines and tab-separated cells from the starting cell on, growing the grid as needed. "a",
// tab, "b", newline, "c" at row 1, column 2 fills (1, 2), (1, 3) and (2, 2); cells the text does
// not reach keep their content.
void TfrmFieldsEditor::PasteText(const QString &text, int mode)
{
    if (mode != pmAppend && mode != pmReplace && mode != pmRemoveAll)
        return;
    int row = std::max(1, AdvStringGrid1->currentRow());
    // Read before ANewExecute below can move the current cell.
    int column = AdvStringGrid1->currentColumn();
    if (mode == pmAppend) {
        const int last = AdvStringGrid1->rowCount() - 1;
        // A blank last row is filled, so appending leaves no gap; only a last row with text calls
        // for a new one.
        if (RowHasText(last))
            ANewExecute();
        row = AdvStringGrid1->rowCount() - 1;
    } else if (mode == pmRemoveAll) {
        // Only the names survive; ANewExecute then supplies row 1 to paste into.
        AdvStringGrid1->setRowCount(1);
        ANewExecute();
        row = 1;
    }
    // Pasted text never goes into the number and "Used" columns.
    if (column < 2)
        column = 2;
    // Removing the carriage returns makes Windows line ends split cleanly. One newline at the end
    // of the text adds no row, while an empty line further up still takes one.
    QStringList lines = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    m_updating = true;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        const int r = row + i;
        if (r >= AdvStringGrid1->rowCount())
            AdvStringGrid1->setRowCount(r + 1);
        // Four cells from column 3 on need columns 3 to 6, so the count becomes 7.
        if (column + int(cells.size()) > AdvStringGrid1->columnCount())
            AdvStringGrid1->setColumnCount(column + int(cells.size()));
        // The itemChanged handler is held off by m_updating, so the check for characters that
        // cannot be stored is made here.
        for (int k = 0; k < cells.size(); ++k)
            SetCell(r, column + k, AsStored(cells[k], m_unheld));
    }
    // Gives a default name to each column that has none: those just added, and a field whose name
    // had been emptied.
    for (int c = 1; c < AdvStringGrid1->columnCount(); ++c)
        if (Cell(0, c).isEmpty())
            SetHeader(c, FieldHeader(c), true);
    // Shows the new count while m_updating is still up, so SetFieldCount is not called for it.
    SpinEdit1->setValue(AdvStringGrid1->columnCount() - 2);
    m_updating = false;
    // Completes rows added by setRowCount, which still lack a number and a "Used" box.
    Renumber();
    AdvStringGrid1->setCurrentCell(row, column);
    TellUnheld();
}

// Going from 3 to 5 fields takes the grid from 5 to 7 columns and names columns 5 and 6 "FIELD_4"
// and "FIELD_5". A smaller count drops the last columns with their text at once, and the naming
// loop does not run.
void TfrmFieldsEditor::SetFieldCount(int count)
{
    const int old = AdvStringGrid1->columnCount();
    AdvStringGrid1->setColumnCount(count + 2);
    for (int c = old; c < count + 2; ++c)
        SetHeader(c, FieldHeader(c), true);
    Renumber();
}

void EditCustomFields(TCustomFields &fields)
{
    TfrmFieldsEditor form(QApplication::activeWindow());
    form.LoadFields(fields);
    if (Dialogs().RunModal(form) == QDialog::Accepted)
        form.StoreFields(fields);
    // A table left with nothing in it is no table: the document keeps no data.
    if (fields.IsEmpty()) {
        // Reached after Cancel as well. After OK it is needed because the grid has at least one
        // field and one row, so StoreFields alone never leaves a table with no fields or records.
        fields.ClearRecords();
        fields.SetFieldCount(0);
    }
}

void RegisterFieldsEditor()
{
    DialogRoutines().EditCustomFields = EditCustomFields;
}
