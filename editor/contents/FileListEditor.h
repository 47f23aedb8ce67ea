// The disc-contents editor: the design's list of folders and files as an editable tree,
// the reading parameters, the columns, the fonts and the sides the listing is drawn on.
// Everything is edited here and reaches the design on Apply or OK; reading a drive fills
// the tree only.
#pragma once

#include "platform/TColor.h"

#include <QtGui/QFont>
#include <QtWidgets/QDialog>
#include <QtWidgets/QTreeWidget>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QMenu;
class QRadioButton;
class QGroupBox;
class QSpinBox;
class QPushButton;
class QToolBar;
class TCDLabel;
class TCDText;
class TFileList;
class TfrmDoc;
class TfrmFileList;
class TWindowTranslator;

// The tree of the editor: moves the dragged node itself, and only onto folders or empty
// space.
class TFileTree : public QTreeWidget
{
public:
    TFileTree(TfrmFileList *owner, QWidget *parent);

    // Ends a running in-place edit, keeping (commit) or dropping the typed text.
    void EndEdit(bool commit);

    // The node being dragged; null when no drag of this tree runs.
    QTreeWidgetItem *DraggedNode() const { return m_dragged; }
    // Tests: runs a drag of this tree in place of the window system (which the offscreen
    // platform does not have); an empty function restores the window system's.
    static std::function<void(TFileTree &tree)> &DragRunner();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    TfrmFileList *m_owner;
    QTreeWidgetItem *m_dragged = nullptr;
};

// A font of the listing as the editor keeps it.
struct TListFont
{
    QFont Font;
    TColor Color = clBlack;
    uint8_t Charset = 1;
};

class TfrmFileList : public QDialog
{
    Q_OBJECT
public:
    // Node kinds kept in each item's data.
    enum TNodeKind { nkFile = 0, nkFolder = 1 };
    static constexpr int KindRole = Qt::UserRole;

    TfrmFileList(TfrmDoc &doc, QWidget *parent = nullptr);
    ~TfrmFileList() override;

    TCDLabel *Label; // the edited design (not owned)
    TListFont EditFolderFont;
    TListFont EditFileFont;
    bool ReadParamsChanged = false;
    bool EditingNode = false;
    QString DrivePath; // the drive read last; the design takes it on Apply

    // Fills the controls from the design.
    void Fill();
    // Rebuilds the tree from a contents list.
    void BuildTree(const TFileList &list);
    void BuildTree();
    // The tree as a contents list.
    std::unique_ptr<TFileList> TreeToList() const;
    static TNodeKind Kind(const QTreeWidgetItem *item);
    static void SetKind(QTreeWidgetItem *item, TNodeKind kind);

    // Commands of the window.
    void TreeView1Change();
    void RadioGroup1Click(TNodeKind kind);
    void ANewExecute();
    void ARenameExecute();
    void ADeleteExecute();
    void AMoveExecute(bool up);
    void ASelectAllExecute();
    void AReadDriveExecute();
    // Whether dragged may be dropped on target (null: empty space): folders and empty
    // space only, never the node itself or one of its descendants.
    bool TreeView1DragOver(const QTreeWidgetItem *dragged, const QTreeWidgetItem *target) const;
    void TreeView1DragDrop(QTreeWidgetItem *dragged, QTreeWidgetItem *target);
    void TreeView1Editing(QTreeWidgetItem *item);
    void ChooseFont(bool folder);
    void ApplyChanges();
    // The design's contents as indented lines into a text object; false when the list is
    // (still) empty.
    bool FillTextFromList(TCDText &text);
    void mbTBXButton1Click();

    TFileTree *TreeView1;
    QToolBar *SpTBXToolbar1;
    QMenu *SpTBXPopupMenu1;
    QGroupBox *RadioGroup1;
    QRadioButton *FolderItem;
    QRadioButton *FileItem;
    QSpinBox *SpinEdit1;
    QCheckBox *CheckBox1;
    QSpinBox *SpinEdit2;
    QPushButton *SpeedButton1;
    QPushButton *SpeedButton2;
    QCheckBox *CheckBox2;
    // Front, inside, back, DVD box, booklet, sleeve.
    std::array<QCheckBox *, 6> DrawOn{};
    QPushButton *mbTBXButton1;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QAction *ANew;
    QAction *ARename;
    QAction *ADelete;
    QAction *AReadDrive;
    QAction *AMoveUp;
    QAction *AMoveDown;
    QAction *ASelectAll;

    QString Text(int id) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void AddNodes(const TFileList &list, QTreeWidgetItem *parent);
    // Copies the contents of the tree into the design.
    void CommitTree();

    TfrmDoc &m_doc;
    TWindowTranslator *m_translator;
    bool m_updating = false;
    QString m_textBeforeEdit;
    QTreeWidgetItem *m_editedItem = nullptr;
};

// The contents editor on a document window's design; true when closed with OK.
bool EditFileList(TfrmDoc &doc);
