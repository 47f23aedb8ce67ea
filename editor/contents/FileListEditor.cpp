/*
 * Edits a label's list of disc contents as a tree, together with the reading options, fonts and
 * sides it is drawn on. Fill() copies the label's values into the window, the user works on that
 * copy, and ApplyChanges() writes it back as one edit; Apply can do so repeatedly, and Cancel
 * drops what came after the last time. Reading a drive or CD rebuilds the tree without touching
 * the label's list. The tree widget passes drags, clicks and renames to the window, which keeps
 * the buttons in step with the selection and tracks whether a rename is under way, since Apply and
 * Cancel first end that rename.
 */
#include "editor/contents/FileListEditor.h"

#include "editor/contents/SelectDrive.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/document/Doc.h"
#include "editor/document/EditScope.h"
#include "editor/document/DocTexts.h"
#include "editor/language/WindowTranslator.h"
#include "editor/services/DialogServices.h"
#include "editor/theme/IconSets.h"
#include "editor/widgets/FontDialog.h"
#include "model/contents/FileList.h"
#include "model/contents/ReadDriveContents.h"
#include "model/document/CDLabel.h"
#include "model/objects/CDObjectList.h"
#include "model/settings/RegistryCenter.h"
#include "model/sides/CDSide.h"
#include "model/text/CDText.h"
#include "platform/drives/OpticalDrive.h"
#include "model/services/ModelServices.h"

#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSignalBlocker>
#include <QtGui/QAction>
#include <QtGui/QDrag>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

QHash<QString, QString> Messages()
{
    return {
        {QStringLiteral("IDS_0"), QStringLiteral("New Item")},
        {QStringLiteral("IDS_1"), QStringLiteral("List is empty. Do you want to read it now?")},
        {QStringLiteral("IDS_2"), QStringLiteral("You have changed read drive parameters.")},
        {QStringLiteral("IDS_3"), QStringLiteral("Do you want to read it before applying changes?")},
        // An audio CD holds no files, and its track list comes only from the CD database.
        {QStringLiteral("IDS_4"), QStringLiteral("The disc in %s is an audio CD: it holds no files to list, and "
                                                 "looking up its track list is switched off.")},
    };
}

// The six sides the "Draw on" boxes stand for, in the order of TfrmFileList::DrawOn.
TCDSide *DrawOnSide(const TCDLabel &label, int box)
{
    // The position is the box number, so this order must stay the same as the captions in the
    // constructor. The label may have no such side, and callers check for null.
    static const TSideIndex sides[6] = {siFront, siInside, siBack, siDVDBox, siBooklet, siSleeve};
    return label.GetSide(sides[box]);
}

// Walks up from item, which counts as its own descendant; that is why a drop of a node onto itself
// is caught too. A null item gives false.
bool IsDescendant(const QTreeWidgetItem *item, const QTreeWidgetItem *ancestor)
{
    for (const QTreeWidgetItem *p = item; p; p = p->parent())
        if (p == ancestor)
            return true;
    return false;
}

// Writes the list depth first, each folder directly before its children, indented two spaces per
// level: a file inside a folder at the top gets two, one folder deeper gets four.
void AddLines(const TFileList &list, int level, QStringList &lines)
{
    for (int i = 0; i < list.Count(); ++i) {
        lines << QString(2 * level, QLatin1Char(' ')) + list.Name(i);
        if (const TFileList *children = list.Children(i))
            AddLines(*children, level + 1, lines);
    }
}

// Adds count nodes (child gives each) to a list, folders with their own child lists.
void FillList(int count, const std::function<QTreeWidgetItem *(int)> &child, TFileList &list)
{
    // The child function hides whether nodes come from the top of the tree or from a folder, so
    // one recursion serves both. The kind decides, not the child count: an empty folder is still
    // added as a folder.
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem *item = child(i);
        if (TfrmFileList::Kind(item) == TfrmFileList::nkFolder)
            FillList(item->childCount(), [item](int k) { return item->child(k); }, *list.AddFolder(item->text(0)));
        else
            list.Add(item->text(0));
    }
}
} // namespace

// ---- the tree ----

TFileTree::TFileTree(TfrmFileList *owner, QWidget *parent) : QTreeWidget(parent), m_owner(owner)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setIndentation(19);
    // Typing a key or double-clicking does not start a rename; F2 reaches it through the window's
    // own action as well.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

std::function<void(TFileTree &tree)> &TFileTree::DragRunner()
{
    // One runner shared by all trees. When it is set, startDrag calls it in place of the system
    // drag, with the dragged node already recorded.
    static std::function<void(TFileTree &)> runner;
    return runner;
}

void TFileTree::startDrag(Qt::DropActions)
{
    QTreeWidgetItem *dragged = currentItem();
    // Just the current node is dragged, even when several are selected, and not when it has been
    // taken out of the selection.
    if (!dragged || !dragged->isSelected())
        return;
    // Set for the duration of the drag, which blocks until it ends. The enter, move and drop
    // handlers read it, and since it is null at other times they refuse drags that started
    // elsewhere.
    m_dragged = dragged;
    if (const auto &run = DragRunner()) {
        run(*this);
    } else {
        auto *drag = new QDrag(this);
        drag->setMimeData(mimeData({dragged}));
        // The drop moves the node itself. The view's own drag would remove the dragged
        // rows once more when the drag ends as a move, losing the node it just moved.
        drag->exec(Qt::MoveAction);
    }
    m_dragged = nullptr;
}

void TFileTree::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_dragged) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TFileTree::dragMoveEvent(QDragMoveEvent *event)
{
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    // The window decides what is allowed. A null target means empty space, which stands for the
    // top level.
    if (m_dragged && m_owner->TreeView1DragOver(m_dragged, target)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TFileTree::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    QTreeWidgetItem *dragged = m_dragged;
    // Checked again at the drop, since the node under the mouse is looked up afresh here.
    if (!dragged || !m_owner->TreeView1DragOver(dragged, target)) {
        event->ignore();
        return;
    }
    m_owner->TreeView1DragDrop(dragged, target);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TFileTree::mousePressEvent(QMouseEvent *event)
{
    // A press in the tree ends the renaming state, so a later Apply applies again instead of
    // merely ending an edit.
    m_owner->EditingNode = false;
    // A click on empty space leaves neither a selection nor a current node, so that New then adds
    // at the top level. The window is updated by hand because clearing an already empty selection
    // sends no signal.
    if (!itemAt(event->position().toPoint())) {
        clearSelection();
        setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
        m_owner->TreeView1Change();
    }
    QTreeWidget::mousePressEvent(event);
}

void TFileTree::EndEdit(bool commit)
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // While a node is being renamed, this returns its editor. Without an open editor there is
    // nothing to commit or close.
    QWidget *editor = indexWidget(currentIndex());
    if (!editor)
        return;
    if (commit)
        commitData(editor);
    // Calls the view's slot directly, not through the delegate's closeEditor signal, so the
    // window's handler does not run for it and the callers reset EditingNode themselves.
    closeEditor(editor, commit ? QAbstractItemDelegate::SubmitModelCache : QAbstractItemDelegate::RevertModelCache);
}

bool TFileTree::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // A click with Ctrl or Shift adds to, takes from or extends the selection; only a plain
    // click on the selected node renames it.
    if (trigger == QAbstractItemView::SelectedClicked && event && event->isPointerEvent()
        && (static_cast<QInputEvent *>(event)->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
        return false;
    const bool started = QTreeWidget::edit(index, trigger, event);
    // A click that asks for no edit arrives as NoEditTriggers. It must not set the renaming state,
    // or the next Apply would only end a rename that never began.
    if (started && trigger != QAbstractItemView::NoEditTriggers)
        m_owner->TreeView1Editing(itemFromIndex(index));
    return started;
}

// ---- the window ----

TfrmFileList::TfrmFileList(TfrmDoc &doc, QWidget *parent)
    : QDialog(parent), Label(doc.Label()), m_doc(doc)
{
    setObjectName(QStringLiteral("frmFileList"));
    setWindowTitle(QStringLiteral("Edit file list"));
    setSizeGripEnabled(true);

    // Builds a named action, with an icon and shortcut where given. The name must be kept stable,
    // and an empty key sequence means no shortcut.
    auto action = [this](const char *name, const char *caption, const char *icon, const QKeySequence &key) {
        auto *a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QString::fromUtf8(name));
        if (icon)
            a->setIcon(ThemedIcon(QString::fromUtf8(icon)));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            // The shortcut works while the focus is in this window or one of its children. For
            // that the action also has to be added to the window, as done below.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        addAction(a);
        return a;
    };
    ANew = action("ANew", "New", "ANew", QKeySequence(Qt::CTRL | Qt::Key_Insert));
    ARename = action("ARename", "Rename", "AProperties", QKeySequence(Qt::Key_F2));
    ADelete = action("ADelete", "Delete", "ADelete", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    AReadDrive = action("AReadDrive", "Read drive/CDDB", "AReadDrive", QKeySequence());
    AMoveUp = action("AMoveUp", "Move Up", "AMoveUp", QKeySequence());
    AMoveDown = action("AMoveDown", "Move Down", "AMoveDown", QKeySequence());
    ASelectAll = action("ASelectAll", "Select &All", "ASelectAll", QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(ANew, &QAction::triggered, this, &TfrmFileList::ANewExecute);
    connect(ARename, &QAction::triggered, this, &TfrmFileList::ARenameExecute);
    connect(ADelete, &QAction::triggered, this, &TfrmFileList::ADeleteExecute);
    connect(AReadDrive, &QAction::triggered, this, &TfrmFileList::AReadDriveExecute);
    connect(AMoveUp, &QAction::triggered, this, [this] { AMoveExecute(true); });
    connect(AMoveDown, &QAction::triggered, this, [this] { AMoveExecute(false); });
    connect(ASelectAll, &QAction::triggered, this, &TfrmFileList::ASelectAllExecute);

    SpTBXToolbar1 = new QToolBar(this);
    SpTBXToolbar1->setObjectName(QStringLiteral("SpTBXToolbar1"));
    SpTBXToolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpTBXToolbar1->setIconSize(QSize(16, 16));
    SpTBXToolbar1->addActions({ANew, ARename, ADelete});
    SpTBXToolbar1->addSeparator();
    SpTBXToolbar1->addActions({AMoveUp, AMoveDown});
    SpTBXToolbar1->addSeparator();
    SpTBXToolbar1->addAction(AReadDrive);

    TreeView1 = new TFileTree(this, this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setMinimumSize(260, 300);
    SpTBXPopupMenu1 = new QMenu(this);
    SpTBXPopupMenu1->setObjectName(QStringLiteral("SpTBXPopupMenu1"));
    SpTBXPopupMenu1->addActions({ANew, ARename, ADelete});
    SpTBXPopupMenu1->addSeparator();
    SpTBXPopupMenu1->addAction(ASelectAll);
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { SpTBXPopupMenu1->popup(TreeView1->viewport()->mapToGlobal(p)); });
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &TfrmFileList::TreeView1Change);
    connect(TreeView1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                // Enter and Esc end the edit in the editor itself. A focus lost to Apply or
                // Cancel leaves it to that button, which then only ends the edit; a focus
                // lost anywhere else has ended the edit, so Apply applies again.
                const QWidget *focus = QApplication::focusWidget();
                // The editor reports a lost focus as NoHint. In that one case, with Apply or
                // Cancel now focused, the flag stays set for the button's click handler to find.
                if (hint != QAbstractItemDelegate::NoHint || (focus != Button2 && focus != Button3))
                    EditingNode = false;
            });

    RadioGroup1 = new QGroupBox(QStringLiteral(" Node Type "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    FolderItem = new QRadioButton(QStringLiteral("Folder / Group"), RadioGroup1);
    FolderItem->setObjectName(QStringLiteral("RadioGroup1Item0"));
    FileItem = new QRadioButton(QStringLiteral("File / Item"), RadioGroup1);
    FileItem->setObjectName(QStringLiteral("RadioGroup1Item1"));
    auto *radioLayout = new QVBoxLayout(RadioGroup1);
    radioLayout->addWidget(FolderItem);
    radioLayout->addWidget(FileItem);
    // Uses clicked, which a setChecked call does not send, so showing the kind of a newly selected
    // node does not write it back to the selected nodes.
    connect(FolderItem, &QRadioButton::clicked, this, [this] { RadioGroup1Click(nkFolder); });
    connect(FileItem, &QRadioButton::clicked, this, [this] { RadioGroup1Click(nkFile); });

    auto *readBox = new QGroupBox(this);
    readBox->setObjectName(QStringLiteral("GroupBox1"));
    auto *readLabel = new QLabel(QStringLiteral("Max. levels:"), readBox);
    readLabel->setObjectName(QStringLiteral("Label1"));
    SpinEdit1 = new QSpinBox(readBox);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(0, 7);
    readLabel->setBuddy(SpinEdit1);
    CheckBox1 = new QCheckBox(QStringLiteral("Only folders"), readBox);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto *readLayout = new QGridLayout(readBox);
    readLayout->addWidget(readLabel, 0, 0);
    readLayout->addWidget(SpinEdit1, 0, 1);
    readLayout->addWidget(CheckBox1, 1, 0, 1, 2);
    connect(CheckBox1, &QCheckBox::toggled, this, [this] {
        // Values set by the program, as in Fill() or after a drive was chosen, are no change by
        // the user and must not lead to the question about reading again.
        if (!m_updating)
            ReadParamsChanged = true;
    });
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] {
        if (!m_updating)
            ReadParamsChanged = true;
    });

    auto *viewBox = new QGroupBox(this);
    viewBox->setObjectName(QStringLiteral("GroupBox2"));
    auto *columnsLabel = new QLabel(QStringLiteral("Columns:"), viewBox);
    columnsLabel->setObjectName(QStringLiteral("Label2"));
    SpinEdit2 = new QSpinBox(viewBox);
    SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    SpinEdit2->setRange(1, 5);
    columnsLabel->setBuddy(SpinEdit2);
    SpeedButton1 = new QPushButton(QStringLiteral("Folder / Group font"), viewBox);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = new QPushButton(QStringLiteral("File / Item font"), viewBox);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { ChooseFont(true); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { ChooseFont(false); });
    CheckBox2 = new QCheckBox(QStringLiteral("Column separators"), viewBox);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    // Pairs of object name and caption in the order of DrawOnSide. The names do not run in
    // sequence, so a box is found by its position here and not by its number.
    static const char *const drawOn[6][2] = {
        {"CheckBox3", "Draw on front"},   {"CheckBox5", "Draw on inside"},  {"CheckBox4", "Draw on back"},
        {"CheckBox6", "Draw on DVD box"}, {"CheckBox7", "Draw on booklet"}, {"mbTBXCheckBox1", "Draw on sleeve"},
    };
    auto *viewLayout = new QGridLayout(viewBox);
    viewLayout->addWidget(columnsLabel, 0, 0);
    viewLayout->addWidget(SpinEdit2, 0, 1);
    viewLayout->addWidget(SpeedButton1, 1, 0, 1, 2);
    viewLayout->addWidget(SpeedButton2, 2, 0, 1, 2);
    viewLayout->addWidget(CheckBox2, 3, 0, 1, 2);
    for (int i = 0; i < 6; ++i) {
        DrawOn[size_t(i)] = new QCheckBox(QString::fromUtf8(drawOn[i][1]), viewBox);
        DrawOn[size_t(i)]->setObjectName(QString::fromUtf8(drawOn[i][0]));
        // Rows 0 to 3 are taken by the widgets above, so the six boxes fill rows 4 to 9.
        viewLayout->addWidget(DrawOn[size_t(i)], 4 + i, 0, 1, 2);
    }

    mbTBXButton1 = new QPushButton(QStringLiteral("Create Text"), this);
    mbTBXButton1->setObjectName(QStringLiteral("mbTBXButton1"));
    mbTBXButton1->setToolTip(QStringLiteral("Create free text object from this list"));
    connect(mbTBXButton1, &QPushButton::clicked, this, &TfrmFileList::mbTBXButton1Click);

    Button1 = new QPushButton(QStringLiteral("&Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("&Apply"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Enter therefore goes to Apply, whose handler ends a rename first. The other two give up
    // auto-default so that focus on them does not take Enter over.
    Button2->setDefault(true);
    Button3 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    for (QPushButton *b : {Button1, Button3})
        b->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TfrmFileList::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmFileList::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TfrmFileList::Button3Click);

    auto *side = new QVBoxLayout;
    side->addWidget(RadioGroup1);
    side->addWidget(readBox);
    side->addWidget(viewBox);
    side->addWidget(mbTBXButton1);
    side->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(TreeView1, 1);
    body->addLayout(side);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SpTBXToolbar1);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(720, 560);

    // Comes last, when the widgets exist with their names and original texts. Messages() adds the
    // texts that belong to no widget.
    m_translator = new TWindowTranslator(this, Messages());
    m_translator->CaptureDesign();
    m_translator->Apply();
}

TfrmFileList::~TfrmFileList() = default;

QString TfrmFileList::Text(int id) const
{
    return m_translator->Text(QStringLiteral("IDS_%1").arg(id));
}

TfrmFileList::TNodeKind TfrmFileList::Kind(const QTreeWidgetItem *item)
{
    // Any stored value other than nkFolder reads as a file, including a node on which no kind was
    // ever set.
    return item->data(0, KindRole).toInt() == nkFolder ? nkFolder : nkFile;
}

void TfrmFileList::SetKind(QTreeWidgetItem *item, TNodeKind kind)
{
    item->setData(0, KindRole, int(kind));
}

// Loads the window from the label and must run before it is shown. Fonts and drive path are copied
// to members, so choosing others changes nothing in the label until the changes are applied.
void TfrmFileList::Fill()
{
    m_updating = true;
    BuildTree();
    CheckBox1->setChecked(Label->OnlyFolders);
    SpinEdit1->setValue(Label->ContentsDepth);
    SpinEdit2->setValue(Label->ContentsColumns);
    CheckBox2->setChecked(Label->ShowContents);
    for (int i = 0; i < 6; ++i) {
        const TCDSide *side = DrawOnSide(*Label, i);
        // A side the label does not have leaves its box unchecked and disabled; a side that exists
        // but is not enabled still shows its stored value.
        DrawOn[size_t(i)]->setChecked(side && side->ShowContents);
        DrawOn[size_t(i)]->setEnabled(side && side->GetEnabled());
    }
    EditFolderFont = {Label->FolderFont, Label->FolderFontColor, Label->FolderFontCharset};
    EditFileFont = {Label->FileFont, Label->FileFontColor, Label->FileFontCharset};
    DrivePath = Label->DrivePath;
    // Reset while m_updating still holds, so the window starts with no pending question about
    // reading the drive.
    ReadParamsChanged = false;
    m_updating = false;
}

void TfrmFileList::AddNodes(const TFileList &list, QTreeWidgetItem *parent)
{
    for (int i = 0; i < list.Count(); ++i) {
        // Constructing the item with its parent appends it, which keeps the order of the list.
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
        item->setText(0, list.Name(i));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        const TFileList *children = list.Children(i);
        // The presence of a child list makes a folder, whatever its length, so an empty folder
        // survives the way from list to tree and back.
        SetKind(item, children ? nkFolder : nkFile);
        if (children)
            AddNodes(*children, item);
    }
}

void TfrmFileList::BuildTree(const TFileList &list)
{
    {
        // Clearing the tree would otherwise report selection changes halfway through the rebuild.
        // The window is updated once, after the block.
        const QSignalBlocker quiet(TreeView1);
        // The nodes are about to be deleted, so the pointer to the renamed one must not outlive
        // them.
        m_editedItem = nullptr;
        TreeView1->clear();
        AddNodes(list, nullptr);
    }
    TreeView1Change();
}

void TfrmFileList::BuildTree()
{
    // A label that has no list yet is shown as an empty tree; its list is created when the tree is
    // committed.
    if (Label->Contents)
        BuildTree(*Label->Contents);
    else
        BuildTree(TFileList());
}

std::unique_ptr<TFileList> TfrmFileList::TreeToList() const
{
    auto list = std::make_unique<TFileList>();
    // Starts at the top-level nodes, which have no common parent item to ask, hence the separate
    // child function. The result is a new list, independent of both tree and label.
    FillList(TreeView1->topLevelItemCount(), [this](int k) { return TreeView1->topLevelItem(k); }, *list);
    return list;
}

// Brings the type buttons and actions in line with the selection. Code that changes the tree with
// signals blocked must call it afterwards, and a rename must be recorded after it, because it
// clears EditingNode.
void TfrmFileList::TreeView1Change()
{
    const QList<QTreeWidgetItem *> selected = TreeView1->selectedItems();
    // The primary node is the current one when selected, else the first selected one
    // (Select All after a click on empty space leaves no current node).
    QTreeWidgetItem *node = selected.isEmpty() ? nullptr : TreeView1->currentItem();
    if (!selected.isEmpty() && (!node || !node->isSelected()))
        node = selected.first();
    {
        // Silences the buttons while they are set from the node, so the update cannot be taken for
        // a choice by the user.
        const QSignalBlocker f(FolderItem), g(FileItem);
        // No item shown: both buttons off, which an exclusive group does not allow.
        FolderItem->setAutoExclusive(false);
        FileItem->setAutoExclusive(false);
        FolderItem->setChecked(node && Kind(node) == nkFolder);
        FileItem->setChecked(node && Kind(node) == nkFile);
        FolderItem->setAutoExclusive(true);
        FileItem->setAutoExclusive(true);
    }
    bool hasChildren = false;
    // One selected node with children is enough to lock the type, since such a node has to stay a
    // folder.
    for (const QTreeWidgetItem *item : selected)
        hasChildren = hasChildren || item->childCount() > 0;
    RadioGroup1->setEnabled(node && !hasChildren);
    const int count = int(selected.size());
    // New is allowed without a selection, where it adds at the top level, but not with several
    // nodes, where the place would be ambiguous.
    ANew->setEnabled(count <= 1);
    ARename->setEnabled(count == 1);
    ADelete->setEnabled(count >= 1);
    AMoveUp->setEnabled(count == 1);
    AMoveDown->setEnabled(count == 1);
    ASelectAll->setEnabled(TreeView1->topLevelItemCount() > 0);
    EditingNode = false;
}

void TfrmFileList::RadioGroup1Click(TNodeKind kind)
{
    for (QTreeWidgetItem *item : TreeView1->selectedItems())
        if (kind == nkFolder || item->childCount() == 0) // a node with children stays a folder
            SetKind(item, kind);
    // The kind is stored as item data, and the repaint makes the tree show its present state.
    TreeView1->viewport()->update();
}

void TfrmFileList::ANewExecute()
{
    const QList<QTreeWidgetItem *> selected = TreeView1->selectedItems();
    if (selected.size() > 1)
        return;
    // The selected node decides the place: a folder receives the new item as its last child, a
    // file gets it directly in front of itself on the same level, and without a selection it goes
    // to the end of the top level.
    QTreeWidgetItem *at = selected.isEmpty() ? nullptr : selected.first();
    auto *item = new QTreeWidgetItem;
    item->setText(0, Text(0));
    // Tree items are not editable by default, and the rename below would not start without this
    // flag.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    SetKind(item, nkFile);
    if (!at) {
        TreeView1->addTopLevelItem(item);
    } else if (Kind(at) == nkFolder) {
        at->addChild(item);
        at->setExpanded(true);
    } else if (QTreeWidgetItem *parent = at->parent()) {
        parent->insertChild(parent->indexOfChild(at), item);
    } else {
        TreeView1->insertTopLevelItem(TreeView1->indexOfTopLevelItem(at), item);
    }
    TreeView1->clearSelection();
    TreeView1->setCurrentItem(item);
    TreeView1Change();
    TreeView1->editItem(item);
    // Must follow the selection changes above, each of which resets the renaming state through
    // TreeView1Change. It also stores the default name as the text that cancelling returns to.
    TreeView1Editing(item);
}

void TfrmFileList::ARenameExecute()
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    // Falls back to the first selected node when the current one is not selected, the same choice
    // TreeView1Change makes, so the node renamed is the one whose type is shown.
    if (!item || !item->isSelected()) {
        const QList<QTreeWidgetItem *> selected = TreeView1->selectedItems();
        if (selected.isEmpty())
            return;
        item = selected.first();
    }
    TreeView1->clearSelection();
    TreeView1->setCurrentItem(item);
    TreeView1->editItem(item);
    TreeView1Editing(item);
}

void TfrmFileList::ADeleteExecute()
{
    QList<QTreeWidgetItem *> selected = TreeView1->selectedItems();
    {
        const QSignalBlocker quiet(TreeView1);
        // A selected node inside another selected node goes with its ancestor.
        QList<QTreeWidgetItem *> roots;
        // With folder A, its child b and a file C selected, the roots are A and C. Deleting A
        // frees b as well, so deleting b on its own afterwards would touch freed memory.
        for (QTreeWidgetItem *item : selected) {
            bool inside = false;
            for (QTreeWidgetItem *p = item->parent(); p && !inside; p = p->parent())
                inside = selected.contains(p);
            if (!inside)
                roots << item;
        }
        for (QTreeWidgetItem *item : roots) {
            // The renamed node may sit deep inside the deleted one. Cancel writes to it through
            // this pointer, so it is dropped before the node goes.
            if (IsDescendant(m_editedItem, item))
                m_editedItem = nullptr;
            // Deleting an item also takes it out of its parent or the tree.
            delete item;
        }
    }
    TreeView1Change();
}

// Moves a node one place among its siblings; it never changes its parent, and at either end it
// stays where it is.
void TfrmFileList::AMoveExecute(bool up)
{
    const QList<QTreeWidgetItem *> selected = TreeView1->selectedItems();
    if (selected.size() != 1)
        return;
    QTreeWidgetItem *item = selected.first();
    QTreeWidgetItem *parent = item->parent();
    const int count = parent ? parent->childCount() : TreeView1->topLevelItemCount();
    const int index = parent ? parent->indexOfChild(item) : TreeView1->indexOfTopLevelItem(item);
    // Correct in both directions, as the node is taken out before it is inserted: in a, b, c,
    // moving b down gives 2, the list is then a, c, and inserting at 2 makes a, c, b.
    const int to = up ? index - 1 : index + 1;
    if (to < 0 || to >= count)
        return;
    // Taking a node out of the tree loses its expanded state, so it is remembered and restored
    // after the insertion.
    const bool expanded = item->isExpanded();
    {
        const QSignalBlocker quiet(TreeView1);
        if (parent) {
            parent->takeChild(index);
            parent->insertChild(to, item);
        } else {
            TreeView1->takeTopLevelItem(index);
            TreeView1->insertTopLevelItem(to, item);
        }
        item->setExpanded(expanded);
        TreeView1->setCurrentItem(item);
    }
    TreeView1Change();
}

void TfrmFileList::ASelectAllExecute()
{
    // From the first node to the last, the first one the primary node.
    if (QTreeWidgetItem *first = TreeView1->topLevelItem(0))
        TreeView1->setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
    // The current node was set without touching the selection, so it remains the primary one once
    // everything is selected.
    TreeView1->selectAll();
    TreeView1Change();
}

// Folders and empty space accept a drop, files do not. Both the drag feedback and the drop itself
// ask here, so the cursor and the result agree.
bool TfrmFileList::TreeView1DragOver(const QTreeWidgetItem *dragged, const QTreeWidgetItem *target) const
{
    if (!dragged)
        return false;
    if (!target)
        return true;
    // A node dropped into itself or one of its own descendants would leave the tree.
    return Kind(target) == nkFolder && !IsDescendant(target, dragged);
}

void TfrmFileList::TreeView1DragDrop(QTreeWidgetItem *dragged, QTreeWidgetItem *target)
{
    if (!TreeView1DragOver(dragged, target))
        return;
    {
        const QSignalBlocker quiet(TreeView1);
        // The node must be detached first, because an item that still has a parent or a tree is
        // not accepted elsewhere. Its children move along with it.
        if (QTreeWidgetItem *parent = dragged->parent())
            parent->takeChild(parent->indexOfChild(dragged));
        else
            TreeView1->takeTopLevelItem(TreeView1->indexOfTopLevelItem(dragged));
        if (target) {
            target->addChild(dragged);
            target->setExpanded(true);
        } else {
            // A drop on empty space puts the node last at the top level.
            TreeView1->addTopLevelItem(dragged);
        }
        TreeView1->clearSelection();
        TreeView1->setCurrentItem(dragged);
    }
    TreeView1->viewport()->update();
    TreeView1Change();
}

void TfrmFileList::TreeView1Editing(QTreeWidgetItem *item)
{
    // Records what Apply and Cancel need: that a rename is open, on which node, and the text to
    // put back if it is cancelled.
    EditingNode = true;
    m_editedItem = item;
    m_textBeforeEdit = item ? item->text(0) : QString();
}

void TfrmFileList::ChooseFont(bool folder)
{
    TListFont &font = folder ? EditFolderFont : EditFileFont;
    // The listing draws names in a colour and keeps a character set per font: the dialog
    // offers both beside the face, style, size and effects.
    TFontChoice start;
    start.Name = font.Font.family();
    // A font sized in pixels reports a point size of -1; the dialog then starts at 10.
    start.Size = font.Font.pointSizeF() > 0 ? font.Font.pointSizeF() : 10.0;
    start.Bold = font.Font.bold();
    start.Italic = font.Font.italic();
    start.Underline = font.Font.underline();
    start.StrikeOut = font.Font.strikeOut();
    start.Color = font.Color;
    start.Charset = font.Charset;
    TFontDialog dialog(start, {start.Name}, 1638, this);
    // Cancel leaves the font as it was. A choice changes just the window's copy, which reaches the
    // label in ApplyChanges.
    if (Dialogs().RunModal(dialog) != QDialog::Accepted)
        return;
    const TFontChoice chosen = dialog.Choice();
    // Starts from the present font, so properties the dialog does not offer are kept.
    QFont chosenFont(font.Font);
    chosenFont.setFamily(chosen.Name);
    chosenFont.setPointSizeF(chosen.Size);
    chosenFont.setBold(chosen.Bold);
    chosenFont.setItalic(chosen.Italic);
    chosenFont.setUnderline(chosen.Underline);
    chosenFont.setStrikeOut(chosen.StrikeOut);
    font.Font = chosenFont;
    font.Color = chosen.Color;
    // The character set is stored in one byte; clamping turns 300 into 255, where a bare cast
    // would give 44.
    font.Charset = uint8_t(std::clamp(chosen.Charset, 0, 255));
}

void TfrmFileList::CommitTree()
{
    std::unique_ptr<TFileList> list = TreeToList();
    // An existing list object is refilled, not replaced, so pointers to it stay valid; a new one
    // is made just for a label without a list.
    if (Label->Contents)
        *Label->Contents = std::move(*list);
    else
        Label->Contents = std::move(list);
}

void TfrmFileList::ApplyChanges()
{
    // Everything the dialog holds goes into the design as one edit.
    TEditScope edit(&m_doc);
    Label->OnlyFolders = CheckBox1->isChecked();
    Label->ContentsDepth = SpinEdit1->value();
    Label->ContentsColumns = SpinEdit2->value();
    Label->SetShowContents(CheckBox2->isChecked());
    // A side the label lacks is skipped, matching its disabled box.
    for (int i = 0; i < 6; ++i)
        if (TCDSide *side = DrawOnSide(*Label, i))
            side->ShowContents = DrawOn[size_t(i)]->isChecked();
    if (ReadParamsChanged && Dialogs().AskYesNo(this, Text(2) + QLatin1Char('\n') + Text(3)))
        AReadDriveExecute();
    // Path and tree are stored after the question above, since reading the drive may replace both.
    Label->DrivePath = DrivePath;
    CommitTree();
    Label->FolderFont = EditFolderFont.Font;
    Label->FolderFontColor = EditFolderFont.Color;
    Label->FolderFontCharset = EditFolderFont.Charset;
    Label->FileFont = EditFileFont.Font;
    Label->FileFontColor = EditFileFont.Color;
    Label->FileFontCharset = EditFileFont.Charset;
}

// Asks for a drive and options, then rebuilds the tree from a CD look-up or from the folders on
// the disc. The label's list is not changed here; the callers commit the tree.
void TfrmFileList::AReadDriveExecute()
{
    QString path = DrivePath;
    bool onlyFolders = CheckBox1->isChecked();
    int depth = SpinEdit1->value();
    if (!ChooseDrive(this, path, onlyFolders, depth))
        return;
    // Must come before the look-up: CDDBLookup takes no drive argument and reads the device from
    // this setting.
    SetSetting(QStringLiteral("CDDrive"), path);
    DrivePath = path;
    // Shows the options chosen in the drive window without marking them as changed by the user.
    m_updating = true;
    CheckBox1->setChecked(onlyFolders);
    SpinEdit1->setValue(depth);
    m_updating = false;

    TFileList list;
    // An audio CD is never mounted: it is known by its table of contents, not as a folder.
    if (IsAudioCD(path)) {
        const auto &lookup = DialogRoutines().CDDBLookup;
        // An audio CD needs the look-up both switched on and registered in the routines table;
        // otherwise the message explains why there is nothing to list.
        if (GetSetting(QStringLiteral("Enabled")).toInt() == 0 || !lookup) {
            Dialogs().ShowError(this, Text(4).replace(QLatin1String("%s"), path));
            return;
        }
        QStringList titles;
        if (!lookup(this, titles, GetSetting(QStringLiteral("Server")).toString(),
                    GetSetting(QStringLiteral("UseProxy")).toInt() != 0,
                    GetSetting(QStringLiteral("ProxyServer")).toString(),
                    GetSetting(QStringLiteral("ProxyPort")).toInt()) ||
            titles.isEmpty())
            return;
        // The first entry, "artist / album", becomes a folder holding an empty line and then the
        // tracks: three entries give one folder with a blank item and two tracks.
        TFileList *tracks = list.AddFolder(titles.front());
        tracks->Add(QString());
        for (int i = 1; i < titles.size(); ++i)
            tracks->Add(titles.at(i));
    } else {
        // An empty path is tested by itself, and anything that is not an existing folder is
        // reported with the path named.
        if (path.isEmpty() || !QFileInfo(path).isDir()) {
            Dialogs().ShowError(this, DocText(10).replace(QLatin1String("%s"), path));
            return;
        }
        ReadDriveContents(list, path, depth, onlyFolders); // shows the hourglass itself
    }
    // Reached on success alone. Each failure above returns earlier, so the tree the user had stays
    // as it was.
    BuildTree(list);
    ReadParamsChanged = false;
}

bool TfrmFileList::FillTextFromList(TCDText &text)
{
    // Needs a list to exist, which ApplyChanges sees to by committing the tree before this is
    // called. The user may decline or the reading may fail, hence the second test below.
    if (Label->Contents->IsEmpty() && Dialogs().AskYesNo(this, Text(1))) {
        AReadDriveExecute();
        // What was read goes into the design with the text made from it.
        CommitTree();
    }
    if (Label->Contents->IsEmpty())
        return false;
    QStringList lines;
    AddLines(*Label->Contents, 0, lines);
    // One line per node, joined without a trailing line break.
    text.SetText(lines.join(QStringLiteral("\r\n")));
    return true;
}

void TfrmFileList::mbTBXButton1Click()
{
    // The text is made from the label's list, so the tree has to be committed first; this also
    // guarantees that the list exists.
    ApplyChanges();
    TCDSide *side = Label->CurrentSide();
    if (!side)
        return;
    // Owned here until the side takes it over, so returning early deletes the unused text. The
    // plain pointer stays usable after ownership has moved.
    auto owned = std::make_unique<TCDText>(side);
    TCDText *text = owned.get();
    if (!FillTextFromList(*text))
        return;
    text->SetAutoSize(true);
    {
        TEditScope view(&m_doc, TEditKind::View);
        // Leaves the new text as the one selected object, which the removal below depends on. The
        // block closes this scope before the text editor opens.
        side->DeselectAll();
        text->SetSelected(true);
        side->AddObject(std::move(owned));
    }
    const auto &editor = DialogRoutines().RunTextEditor;
    // Without the text editor the text stays as made from the list. The editor records
    // its own steps: no edit stays open across it.
    const bool keep = !editor || editor(m_doc, *text);
    TEditScope edit(&m_doc);
    if (keep) {
        // Drawn once to take its size, then moved to the side's corner.
        Label->Redraw();
        text->MoveOrResize(0, 0, 0, QPoint(0, 0), Qt::NoModifier, false);
    } else {
        edit.Cancel();
        // Removes the declined text by way of the selection made above.
        side->DeleteSelected();
    }
}

void TfrmFileList::Button1Click()
{
    ApplyChanges();
    accept();
}

void TfrmFileList::Button2Click()
{
    // True when Apply took the focus from an open rename. The first press or Enter then just ends
    // the rename, and the next one applies.
    if (EditingNode) {
        // Enter while renaming ends the renaming only.
        TreeView1->EndEdit(true);
        EditingNode = false;
        return;
    }
    ApplyChanges();
}

void TfrmFileList::Button3Click()
{
    if (EditingNode) {
        // Esc while renaming cancels the renaming only; the dialog stays.
        TreeView1->EndEdit(false);
        // The editor may have closed and stored its text when the focus moved to the button, so
        // the old text is put back explicitly. The pointer is null if the node has been deleted
        // meanwhile.
        if (m_editedItem)
            m_editedItem->setText(0, m_textBeforeEdit);
        EditingNode = false;
        return;
    }
    // Discards what was changed since the last Apply; changes already applied stay in the design.
    reject();
}

void TfrmFileList::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on Esc at once, so the key is sent through the Cancel handler, which
    // ends a rename first.
    if (event->key() == Qt::Key_Escape) {
        Button3Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool EditFileList(TfrmDoc &doc)
{
    TfrmFileList dialog(doc, doc.window());
    dialog.Fill();
    // True means OK was pressed. After Apply followed by Cancel the result is false, although the
    // design has changed.
    return Dialogs().RunModal(dialog) == QDialog::Accepted;
}
