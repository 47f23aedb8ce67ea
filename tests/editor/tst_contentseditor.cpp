// The disc-contents editor and the drive selection: a design's tree survives OK, the
// command states follow the selection, New/Move/Delete/drag and drop edit the tree (never
// into a node's own descendant), Enter and Esc while renaming end only the renaming,
// reading a drive fills the editor and reaches the design only on Apply or OK, Create
// Text, the fonts, and the drive list with its OK that waits for a drive.
#include "MainWindowFixture.h"
#include "support/UserInput.h"
#include "TestPaths.h"
#include "editor/contents/ContentsDialogs.h"
#include "editor/contents/FileListEditor.h"
#include "editor/contents/SelectDrive.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/document/Doc.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/MainCommands.h"
#include "editor/main/VelmoraMain.h"
#include "editor/widgets/FontDialog.h"
#include "model/contents/FileList.h"
#include "model/document/CDLabel.h"
#include "model/objects/CDObjectList.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "model/sides/CDSide.h"
#include "model/text/CDText.h"
#include "platform/BinaryStream.h"
#include "platform/drives/OpticalDriveList.h"

#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QDrag>
#include <QtCore/QMimeData>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolBar>
#include <functional>
#include <memory>

namespace {

// Rows for the two ways to read a drive: the contents editor's button, else the main
// window's command.
void ReadDriveButtons()
{
    // The tests that share these rows fetch the column by this name, so a rename has to be made in
    // them as well.
    QTest::addColumn<bool>("inEditor");
    QTest::newRow("contents editor") << true;
    QTest::newRow("main window") << false;
}

// Puts the process-wide dialog routines and drive source back. This sits in a destructor because a
// failing QVERIFY or QCOMPARE returns from the test at once, and a replacement left behind would
// leak into the next test.
struct Guards
{
    ~Guards()
    {
        DialogRoutines() = TDialogRoutines();
        SetOpticalDriveSource({});
    }
};

// Writes a list as one line for comparison: entries are joined by "|" and a folder's children
// follow its name in brackets. An empty folder gives "Empty[]" and a file of that name "Empty", so
// a lost folder flag shows up. An empty list gives an empty string.
QString Describe(const TFileList &list)
{
    QStringList parts;
    for (int i = 0; i < list.Count(); ++i)
        parts << (list.IsFolder(i) ? list.Name(i) + QLatin1Char('[') + Describe(*list.Children(i)) + QLatin1Char(']')
                                   : list.Name(i));
    return parts.join(QLatin1Char('|'));
}

// Adds a known contents tree and an editor on it to the main window fixture. Members are destroyed
// in reverse order, so the editor goes before guards puts the routines back, and the main window
// in the base goes last.
struct Fixture : TMainWindowFixture
{
    Fixture()
    {
        cmd = new TMainCommands(main.get());
        RegisterContentsDialogs();
        // Outer[Inner[a|b]|Empty[]|c]|top
        TFileList &c = *label()->Contents;
        // AddFolder returns the list of the new folder's children, so later additions through this
        // pointer land inside the folder.
        TFileList *outer = c.AddFolder(QStringLiteral("Outer"));
        TFileList *inner = outer->AddFolder(QStringLiteral("Inner"));
        inner->Add(QStringLiteral("a"));
        inner->Add(QStringLiteral("b"));
        outer->AddFolder(QStringLiteral("Empty"));
        outer->Add(QStringLiteral("c"));
        c.Add(QStringLiteral("top"));
        editor = std::make_unique<TfrmFileList>(*doc);
        // Copies the design's list into the tree widget. From here on the two are separate, and a
        // test that changes the label directly has to call Fill again.
        editor->Fill();
        dialogs.modals.clear(); // the language choice of the first start
    }
    // The node at a path of names ("Outer/Inner/a"); null for "".
    QTreeWidgetItem *node(const QString &path) const
    {
        if (path.isEmpty())
            return nullptr;
        QTreeWidgetItem *at = nullptr;
        // Goes down one level per name. While "at" is null the search is among the top-level
        // items, and the first item with a matching name wins. A missing name ends the walk with
        // null, which renameKeys uses to test whether a node exists.
        for (const QString &name : path.split(QLatin1Char('/'))) {
            const int count = at ? at->childCount() : editor->TreeView1->topLevelItemCount();
            QTreeWidgetItem *found = nullptr;
            for (int i = 0; i < count && !found; ++i) {
                QTreeWidgetItem *c = at ? at->child(i) : editor->TreeView1->topLevelItem(i);
                if (c->text(0) == name)
                    found = c;
            }
            at = found;
            if (!at)
                return nullptr;
        }
        return at;
    }
    // Builds the selection node by node. The Select flag adds to what is already selected, so the
    // last path becomes the current node and the earlier ones stay selected. With no paths nothing
    // is selected, though clearSelection leaves the current item as it was.
    void select(const QStringList &paths) const
    {
        editor->TreeView1->clearSelection();
        for (const QString &p : paths) {
            editor->TreeView1->setCurrentItem(node(p), 0, QItemSelectionModel::Select);
        }
        // Calls the selection handler directly, so the command states are up to date before the
        // test looks at them.
        editor->TreeView1Change();
    }
    // Shows what the editor holds, not what the design holds. Comparing it with
    // Describe(*label()->Contents) tells whether an edit has been applied yet.
    QString tree() const { return Describe(*editor->TreeToList()); }

    Guards guards;
    TMainCommands *cmd = nullptr;
    std::unique_ptr<TfrmFileList> editor;
};

// Must match the tree built in the Fixture constructor. Tests compare against it to show that the
// design, or the tree after a refused action, has not changed.
const QString Start = QStringLiteral("Outer[Inner[a|b]|Empty[]|c]|top");

// Answers the drive selection: the first drive listed, then OK, clicked in the window.
int ChooseFirstDrive(QDialog &d)
{
    // The same handler can be given any modal window, so a window of another type is rejected
    // rather than clicked.
    auto *select = dynamic_cast<TfrmSelectDrive *>(&d);
    if (!select || !UserInput::Activate(select))
        return int(QDialog::Rejected);
    select->JvDriveCombo1->setCurrentIndex(0);
    UserInput::Click(select->Button1);
    // This handler stands in for the dialog's modal loop, so it hides the window itself and hands
    // on the result that the click on OK left behind.
    select->hide();
    return select->result();
}

// Shows the main window with a second document (the active one, holding "WWW|y") beside
// the fixture's, and opens the contents editor through the edit toolbar's button;
// inEditor then works in the shown editor, which closes when it returns. inOther
// answers any other modal window. Returns the second document.
TfrmDoc *OpenEditorOnSecondDocument(Fixture &f, const std::function<void(TfrmFileList &)> &inEditor,
                                    const std::function<int(QDialog &)> &inOther = {})
{
    f.mgr->ANewExecute();
    auto *second = dynamic_cast<TfrmDoc *>(f.main->ActiveDocument());
    second->Label()->Contents->Add(QStringLiteral("WWW"));
    second->Label()->Contents->Add(QStringLiteral("y"));
    // Starts the undo history with both names already in place, so that they do not count as a
    // change made through the editor.
    second->ResetUndo();
    f.main->resize(1000, 700);
    if (!UserInput::Activate(f.main.get()))
        return nullptr;
    // Both callbacks are captured by value because the handler stays in f.dialogs after this
    // function has returned.
    f.dialogs.onModal = [inEditor, inOther](QDialog &d) {
        // Windows opened from inside the editor, such as the drive selection, come back to this
        // same handler while inEditor is still running. The type decides who answers, and without
        // inOther such a window is rejected.
        auto *editor = dynamic_cast<TfrmFileList *>(&d);
        if (!editor)
            return inOther ? inOther(d) : int(QDialog::Rejected);
        if (!UserInput::Activate(editor))
            return int(QDialog::Rejected);
        inEditor(*editor);
        editor->hide();
        return editor->result();
    };
    // Brings the command states up to date first, as the toolbar button could otherwise still be
    // disabled and the function would return null.
    second->UpdateCommandStates();
    f.main->UpdateCommandStates();
    QWidget *button =
        f.main->Toolbar(QStringLiteral("TBEditToolbar"))->widgetForAction(f.main->Action(QStringLiteral("AFileList")));
    if (!button || !button->isEnabled())
        return nullptr;
    // The click returns only after the handler has run and the editor is hidden, so callers can
    // read the variables filled by inEditor right after this function.
    UserInput::Click(button);
    return second;
}

// Clicks a node of the editor's tree where the user sees it.
void ClickNode(TfrmFileList &editor, QTreeWidgetItem *item)
{
    // visualItemRect is in viewport coordinates, so the click has to go to the viewport and not to
    // the tree widget around it. The item must be showing, with its parents expanded.
    UserInput::Click(editor.TreeView1->viewport(), editor.TreeView1->visualItemRect(item).center());
}

} // namespace

// The tests work in two ways. Some use the fixture's own editor and call its handlers or send
// events to its widgets; others go through OpenEditorOnSecondDocument and act with the mouse and
// keyboard in shown windows, which also proves that the right one of two documents is changed.
class TestContentsEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void commandsOpenWindows();
    void roundTrip();
    void commandStates_data();
    void commandStates();
    void treeCommands_data();
    void treeCommands();
    void dragAndDrop_data();
    void dragAndDrop();
    void nodeKind();
    void renameKeys();
    void readDriveOnFolder();
    void readDriveAudio();
    void readParamsChangedAsks();
    void fonts();
    void createText_data();
    void createText();
    void chooseDrive_data();
    void chooseDrive();
    void noDriveFound_data();
    void noDriveFound();
    void readDriveWaitCursor_data();
    void readDriveWaitCursor();
    void readDriveOddNamesAndLinks();
    void audioCdWithLookupOff();
    void dragWithTheMouse();
    void folderArrowsShown();
    void applyAfterRenameEndedElsewhere();
    void fontColourAndEffects();
    void nodeTypeAfterSelectAll();
};

void TestContentsEditor::commandsOpenWindows()
{
    Fixture f;
    // One drive is enough, and it needs no disc. With an empty list the read command reports an
    // error instead of opening the selection window, as noDriveFound shows.
    SetOpticalDriveSource([] { return std::vector<TOpticalDrive>{{QStringLiteral("/dev/sr0"), QString(), QString()}}; });
    f.doc->UpdateCommandStates();
    f.main->UpdateCommandStates();
    for (const char *name : {"AFileList", "AReadDrive"})
        QVERIFY2(f.main->Action(QLatin1String(name))->isEnabled(), name);
    f.main->Action(QStringLiteral("AFileList"))->trigger();
    f.main->Action(QStringLiteral("AReadDrive"))->trigger();
    QCOMPARE(f.dialogs.modals, (QStringList{"frmFileList", "frmSelectDrive"}));
}

void TestContentsEditor::roundTrip()
{
    Fixture f;
    TCDLabel *label = f.label();
    label->OnlyFolders = true;
    label->ContentsDepth = 5;
    label->ContentsColumns = 4;
    label->ShowContents = true;
    label->GetSide(siInside)->ShowContents = false;
    label->GetSide(siBooklet)->Enabled = false;
    // The constructor filled the editor before these label settings were made, so it has to be
    // filled again.
    f.editor->Fill();
    QCOMPARE(f.tree(), Start);
    QVERIFY(f.editor->CheckBox1->isChecked());
    QCOMPARE(f.editor->SpinEdit1->value(), 5);
    QCOMPARE(f.editor->SpinEdit2->value(), 4);
    QVERIFY(f.editor->CheckBox2->isChecked());
    QVERIFY(!f.editor->DrawOn[1]->isChecked());
    QVERIFY(!f.editor->DrawOn[4]->isEnabled());
    QVERIFY(f.editor->DrawOn[0]->isEnabled());
    // Fill sets the same controls a user would change. It must not mark the reading parameters as
    // changed, or OK would ask about reading the drive.
    QVERIFY(!f.editor->ReadParamsChanged);

    // A folder inside a folder, and an empty folder, stay what they are.
    f.editor->DrawOn[0]->setChecked(false);
    f.editor->SpinEdit2->setValue(2);
    QTest::mouseClick(f.editor->Button1, Qt::LeftButton);
    QCOMPARE(f.editor->result(), int(QDialog::Accepted));
    QCOMPARE(Describe(*label->Contents), Start);
    QCOMPARE(label->ContentsColumns, 2);
    QVERIFY(!label->GetSide(siFront)->ShowContents);
    QVERIFY(!label->GetSide(siInside)->ShowContents);
    // The position goes from 1 to 2: the column count and the side switch are applied together as
    // a single undo step.
    QCOMPARE(f.doc->UndoPosition(), 2);
    QVERIFY(f.dialogs.questions.isEmpty());
}

void TestContentsEditor::commandStates_data()
{
    QTest::addColumn<QStringList>("selection");
    // One digit per control in the order listed, 1 for enabled. "1000010", for example, means that
    // only New and Select All can be used. The loop in commandStates must keep this order.
    QTest::addColumn<QString>("enabled"); // New Rename Delete Up Down SelectAll NodeType
    QTest::addColumn<QString>("kind");

    QTest::newRow("nothing") << QStringList() << "1000010" << "";
    QTest::newRow("file") << QStringList{"top"} << "1111111" << "file";
    QTest::newRow("empty folder") << QStringList{"Outer/Empty"} << "1111111" << "folder";
    QTest::newRow("folder with children") << QStringList{"Outer/Inner"} << "1111110" << "folder";
    QTest::newRow("two files") << QStringList{"top", "Outer/c"} << "0010011" << "file";
    // The node type shows the primary (last clicked) node.
    QTest::newRow("file and full folder") << QStringList{"top", "Outer"} << "0010010" << "folder";
}

void TestContentsEditor::commandStates()
{
    QFETCH(QStringList, selection);
    QFETCH(QString, enabled);
    QFETCH(QString, kind);
    Fixture f;
    f.select(selection);
    TfrmFileList &e = *f.editor;
    QString got;
    for (const QAction *a : {e.ANew, e.ARename, e.ADelete, e.AMoveUp, e.AMoveDown, e.ASelectAll})
        got += a->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    got += e.RadioGroup1->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(got, enabled);
    // For the empty kind neither comparison matches, so both radio buttons must be unchecked when
    // nothing is selected.
    QCOMPARE(e.FolderItem->isChecked(), kind == QLatin1String("folder"));
    QCOMPARE(e.FileItem->isChecked(), kind == QLatin1String("file"));
}

void TestContentsEditor::treeCommands_data()
{
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("tree");

    // Where a new node goes depends on the selection: before a selected file, at the end of a
    // selected folder, and at the end of the top level when nothing is selected.
    QTest::newRow("new before a file") << QStringList{"Outer/c"} << "ANew"
                                       << "Outer[Inner[a|b]|Empty[]|New Item|c]|top";
    QTest::newRow("new in a folder") << QStringList{"Outer/Inner"} << "ANew"
                                     << "Outer[Inner[a|b|New Item]|Empty[]|c]|top";
    QTest::newRow("new at the root") << QStringList() << "ANew" << Start + "|New Item";
    QTest::newRow("up on the first") << QStringList{"Outer/Inner"} << "AMoveUp" << Start;
    QTest::newRow("down on the last") << QStringList{"top"} << "AMoveDown" << Start;
    QTest::newRow("folder down with children") << QStringList{"Outer/Inner"} << "AMoveDown"
                                               << "Outer[Empty[]|Inner[a|b]|c]|top";
    QTest::newRow("up at the root") << QStringList{"top"} << "AMoveUp" << "top|Outer[Inner[a|b]|Empty[]|c]";
    // Here "a" is selected together with its parent. Deleting Inner takes "a" along, so the
    // command must not go on to use the child on its own.
    QTest::newRow("delete with a child selected") << QStringList{"Outer/Inner", "Outer/Inner/a", "top"} << "ADelete"
                                                  << "Outer[Empty[]|c]";
    QTest::newRow("select all, delete") << QStringList() << "ASelectAll+ADelete" << "";
}

void TestContentsEditor::treeCommands()
{
    QFETCH(QStringList, selection);
    QFETCH(QString, command);
    Fixture f;
    f.node(QStringLiteral("Outer"))->setExpanded(true);
    f.node(QStringLiteral("Outer/Inner"))->setExpanded(true);
    f.select(selection);
    // The commands are looked up by object name, so the names in the table must match those of the
    // editor's actions. A "+" separates commands that run one after the other.
    for (const QString &name : command.split(QLatin1Char('+')))
        f.editor->findChild<QAction *>(name)->trigger();
    QTEST(f.tree(), "tree");
    if (command == QLatin1String("ANew")) {
        // The new node is a selected file whose name is being edited.
        QTreeWidgetItem *item = f.editor->TreeView1->currentItem();
        QCOMPARE(item->text(0), QStringLiteral("New Item"));
        QCOMPARE(TfrmFileList::Kind(item), TfrmFileList::nkFile);
        QVERIFY(f.editor->EditingNode);
    }
    // Nothing reaches the design before Apply or OK.
    QCOMPARE(Describe(*f.label()->Contents), Start);
}

void TestContentsEditor::dragAndDrop_data()
{
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("target");
    // An empty string means that the drop must be refused and the tree stay as it was.
    QTest::addColumn<QString>("tree");

    // Moving a folder into its own descendant would cut the whole branch off from the tree, so
    // this has to be refused at any depth, not just for the folder itself.
    QTest::newRow("into its own child") << "Outer" << "Outer/Inner" << "";
    QTest::newRow("into itself") << "Outer/Inner" << "Outer/Inner" << "";
    QTest::newRow("onto a file") << "top" << "Outer/c" << "";
    QTest::newRow("into an inner folder") << "top" << "Outer/Inner" << "Outer[Inner[a|b|top]|Empty[]|c]";
    QTest::newRow("into an empty folder") << "Outer/Inner" << "Outer/Empty" << "Outer[Empty[Inner[a|b]]|c]|top";
    // The empty target makes node() return null, which stands for the space below the nodes. The
    // dragged node then goes to the end of the top level.
    QTest::newRow("onto empty space") << "Outer/Inner/a" << "" << "Outer[Inner[b]|Empty[]|c]|top|a";
}

void TestContentsEditor::dragAndDrop()
{
    QFETCH(QString, dragged);
    QFETCH(QString, target);
    QFETCH(QString, tree);
    Fixture f;
    QTreeWidgetItem *from = f.node(dragged);
    QTreeWidgetItem *to = f.node(target);
    QCOMPARE(f.editor->TreeView1DragOver(from, to), !tree.isEmpty());
    // The drop is carried out even where the line above expects a refusal, so the drop handler has
    // to check the target itself and not rely on the drag-over answer.
    f.editor->TreeView1DragDrop(from, to);
    QCOMPARE(f.tree(), tree.isEmpty() ? Start : tree);
}

void TestContentsEditor::nodeKind()
{
    Fixture f;
    f.select({QStringLiteral("top"), QStringLiteral("Outer/c")});
    QTest::mouseClick(f.editor->FolderItem, Qt::LeftButton);
    // Both selected files change at once, and the brackets show that they are now empty folders.
    QCOMPARE(f.tree(), QStringLiteral("Outer[Inner[a|b]|Empty[]|c[]]|top[]"));
    f.select({QStringLiteral("Outer/Empty")});
    // The reverse direction: an empty folder becomes a file and loses its brackets. The check
    // after OK reads the design, so the kind must also survive being applied.
    f.editor->FileItem->click();
    QTest::mouseClick(f.editor->Button1, Qt::LeftButton);
    QCOMPARE(Describe(*f.label()->Contents), QStringLiteral("Outer[Inner[a|b]|Empty|c[]]|top[]"));
}

void TestContentsEditor::renameKeys()
{
    Fixture f;
    // The window has to be shown and active with the focus in the tree, otherwise the inline line
    // edit would not open and receive keys as it does for a user.
    f.editor->show();
    QApplication::setActiveWindow(f.editor.get());
    f.editor->TreeView1->setFocus();
    const int steps = f.doc->UndoPosition();
    // The first round renames "top" to "renamed" with Enter, the second types "other" over it and
    // presses Esc. "renamed" must therefore exist after both rounds.
    for (const bool enter : {true, false}) {
        f.select({enter ? QStringLiteral("top") : QStringLiteral("renamed")});
        f.editor->ARename->trigger();
        // While a node is being renamed, the view's line edit is the widget at the current index.
        auto *line = qobject_cast<QLineEdit *>(f.editor->TreeView1->indexWidget(f.editor->TreeView1->currentIndex()));
        QVERIFY(line && line->isVisible());
        line->selectAll();
        QTest::keyClicks(line, enter ? QStringLiteral("renamed") : QStringLiteral("other"));
        QTest::keyClick(line, enter ? Qt::Key_Return : Qt::Key_Escape);
        // The line edit may close only after events have been processed, so this waits. The window
        // must still be visible afterwards: Enter and Esc would accept or reject a dialog if they
        // got past the line edit.
        QTRY_VERIFY(!f.editor->EditingNode);
        QVERIFY(f.editor->isVisible());
        QCOMPARE(f.node(QStringLiteral("renamed")) != nullptr, true);
    }
    // Enter renamed; Esc left the name as it was; the design took nothing.
    QCOMPARE(f.tree(), QStringLiteral("Outer[Inner[a|b]|Empty[]|c]|renamed"));
    QCOMPARE(f.doc->UndoPosition(), steps);
    QCOMPARE(Describe(*f.label()->Contents), Start);
    // A rename ended by clicking Cancel is undone, and the window stays.
    f.select({QStringLiteral("renamed")});
    f.editor->ARename->trigger();
    auto *line = qobject_cast<QLineEdit *>(f.editor->TreeView1->indexWidget(f.editor->TreeView1->currentIndex()));
    QVERIFY(line);
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("other"));
    // Takes the focus out of the line edit before the click arrives, as a real mouse press on the
    // button would. The rename has then just ended, and this first click takes it back instead of
    // closing the window.
    f.editor->Button3->setFocus();
    QTest::mouseClick(f.editor->Button3, Qt::LeftButton);
    QVERIFY(f.editor->isVisible());
    QCOMPARE(f.tree(), QStringLiteral("Outer[Inner[a|b]|Empty[]|c]|renamed"));
}

void TestContentsEditor::readDriveOnFolder()
{
    Fixture f;
    const QString disc = f.folders.Path(QStringLiteral("disc"));
    TempFolders::Write(disc + QStringLiteral("/music/one.txt"), "1");
    TempFolders::Write(disc + QStringLiteral("/two.txt"), "2");
    // The first drive has no mount point and the second is mounted at the test folder, so one
    // source serves both the successful read and the "No CD" case at the end.
    SetOpticalDriveSource([disc] {
        return std::vector<TOpticalDrive>{{QStringLiteral("/dev/sr7"), QString(), QString()},
                                          {QStringLiteral("/dev/sr8"), disc, QStringLiteral("DATA")}};
    });
    QStringList offered;
    f.dialogs.onModal = [&offered](QDialog &d) {
        auto &select = dynamic_cast<TfrmSelectDrive &>(d);
        for (int i = 0; i < select.JvDriveCombo1->count(); ++i)
            offered << select.JvDriveCombo1->itemText(i);
        select.JvDriveCombo1->setCurrentIndex(1);
        return int(QDialog::Accepted);
    };
    f.editor->AReadDriveExecute();
    // An unmounted drive is listed by its node alone; a mounted one adds its label and mount point
    // in brackets.
    QCOMPARE(offered, (QStringList{"/dev/sr7", "/dev/sr8 (DATA, " + disc + ")"}));
    QCOMPARE(f.tree(), QStringLiteral("music[one.txt]|two.txt"));
    // The setting remembers the mount point that was read, not the device node /dev/sr8.
    QCOMPARE(GetSetting(QStringLiteral("CDDrive")).toString(), disc);
    // Cancel leaves the design as it was.
    QCOMPARE(Describe(*f.label()->Contents), Start);
    f.editor->reject();
    QCOMPARE(Describe(*f.label()->Contents), Start);
    QVERIFY(f.label()->DrivePath != disc);
    QCOMPARE(f.doc->UndoPosition(), 1);

    // Apply takes what was read, and the drive.
    f.editor->AReadDriveExecute();
    QTest::mouseClick(f.editor->Button2, Qt::LeftButton);
    QCOMPARE(Describe(*f.label()->Contents), QStringLiteral("music[one.txt]|two.txt"));
    QCOMPARE(f.label()->DrivePath, disc);
    QCOMPARE(f.doc->UndoPosition(), 2);

    // A drive with no disc mounted (and no audio disc) reads nothing.
    f.dialogs.onModal = [](QDialog &d) {
        dynamic_cast<TfrmSelectDrive &>(d).JvDriveCombo1->setCurrentIndex(0);
        return int(QDialog::Accepted);
    };
    f.editor->AReadDriveExecute();
    QCOMPARE(f.dialogs.errors, QStringList{"No CD in drive /dev/sr7"});
    // A failed read keeps the listing from the earlier read instead of emptying the tree.
    QCOMPARE(f.tree(), QStringLiteral("music[one.txt]|two.txt"));
}

void TestContentsEditor::readDriveAudio()
{
    Fixture f;
    const QString cue = f.folders.Path(QStringLiteral("disc.cue"));
    // Index times are minutes, seconds and frames, so the second track starts at ten seconds.
    TempFolders::Write(cue, "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                            "  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n");
    QFile bin(f.folders.Path(QStringLiteral("disc.bin")));
    // An audio CD holds 75 sectors of 2352 bytes per second, so 2352 * 75 * 20 = 3,528,000 bytes
    // make 20 seconds, ten for each track. Only the length matters, so the file is resized and no
    // sound is written.
    QVERIFY(bin.open(QIODevice::WriteOnly) && bin.resize(2352 * 75 * 20));
    bin.close();
    SetOpticalDriveSource([cue] { return std::vector<TOpticalDrive>{{cue, QString(), QString()}}; });
    f.dialogs.onModal = [](QDialog &) { return int(QDialog::Accepted); };
    SetSetting(QStringLiteral("Numerate"), 1);
    // Replaces the database look-up, so the test needs no network. The first string is the disc's
    // title and the others are its tracks.
    DialogRoutines().CDDBLookup = [](QWidget *, QStringList &result, const QString &, bool, const QString &, int) {
        result = QStringList({"Artist / Album", "One", "Two"});
        return true;
    };
    // The handler above accepts the selection window without choosing anything, so the drive must
    // already be preselected from the label's path. Fill passes that path to the editor.
    f.label()->DrivePath = cue;
    f.editor->Fill();
    f.editor->AReadDriveExecute();
    // As the titles came: no numbers here.
    QCOMPARE(f.tree(), QStringLiteral("Artist / Album[|One|Two]"));
    QCOMPARE(Describe(*f.label()->Contents), Start);
}

void TestContentsEditor::readParamsChangedAsks()
{
    Fixture f;
    f.editor->CheckBox1->click();
    QVERIFY(f.editor->ReadParamsChanged);
    f.dialogs.answerYes = false;
    QTest::mouseClick(f.editor->Button1, Qt::LeftButton);
    QCOMPARE(f.dialogs.questions, QStringList{"You have changed read drive parameters.\n"
                                              "Do you want to read it before applying changes?"});
    // Answering No skips the reading but still applies the changed setting, so the click on OK is
    // not lost.
    QVERIFY(f.label()->OnlyFolders);
    QVERIFY(f.dialogs.modals.isEmpty()); // No: no drive selection
}

void TestContentsEditor::fonts()
{
    Fixture f;
    f.dialogs.onModal = [](QDialog &d) {
        auto &fd = dynamic_cast<TFontDialog &>(d);
        fd.FontEdit->setText(QStringLiteral("Liberation Serif"));
        fd.SizeEdit->setText(QStringLiteral("17"));
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(f.editor->SpeedButton2, Qt::LeftButton);
    QCOMPARE(f.dialogs.modals, QStringList{"FD"});
    // The chosen font stays in the editor until Apply. After that only the file font has size 17,
    // because this button does not touch the folder font.
    QVERIFY(f.label()->FileFont.pointSize() != 17);
    QTest::mouseClick(f.editor->Button2, Qt::LeftButton);
    QCOMPARE(f.label()->FileFont.pointSize(), 17);
    QVERIFY(f.label()->FolderFont.pointSize() != 17);
}

void TestContentsEditor::createText_data()
{
    QTest::addColumn<QString>("editor"); // "none", "ok", "cancel"
    QTest::addColumn<bool>("emptyList");
    QTest::addColumn<bool>("created");

    QTest::newRow("without the text editor") << "none" << false << true;
    QTest::newRow("text editor OK") << "ok" << false << true;
    QTest::newRow("text editor Cancel") << "cancel" << false << false;
    QTest::newRow("empty list, not read") << "none" << true << false;
}

void TestContentsEditor::createText()
{
    QFETCH(QString, editor);
    QFETCH(bool, emptyList);
    QFETCH(bool, created);
    Fixture f;
    TCDLabel *label = f.label();
    label->Contents->Clear();
    if (!emptyList) {
        TFileList *folder = label->Contents->AddFolder(QStringLiteral("Folder"));
        folder->Add(QStringLiteral("one"));
        folder->Add(QStringLiteral("two"));
    }
    f.editor->Fill();
    QString edited;
    // With no routine set, the text is added without being edited. With one set, its return value
    // decides: false, as from Cancel, must leave the side without a new object.
    if (editor != QLatin1String("none"))
        DialogRoutines().RunTextEditor = [&edited, editor](TfrmDoc &, TCDText &text) {
            edited = text.GetText();
            return editor == QLatin1String("ok");
        };
    TCDSide *side = label->CurrentSide();
    QTest::mouseClick(f.editor->mbTBXButton1, Qt::LeftButton);
    QCOMPARE(side->Objects->Count(), created ? 1 : 0);
    if (emptyList)
        QCOMPARE(f.dialogs.questions, QStringList{"List is empty. Do you want to read it now?"});
    // The text editor already gets the finished listing: lines end in CR LF and each level is
    // indented by two more spaces.
    if (editor != QLatin1String("none"))
        QCOMPARE(edited, QStringLiteral("Folder\r\n  one\r\n  two"));
    if (!created)
        return;
    auto *text = dynamic_cast<TCDText *>(side->Objects->GetItem(0));
    QVERIFY(text && text->Selected && text->AutoSize);
    QCOMPARE(text->GetText(), QStringLiteral("Folder\r\n  one\r\n  two"));
    // Its top left lies at the canvas origin, above and left of the page.
    const TRect r = text->GetCanvasRect();
    QCOMPARE(QPoint(r.Left, r.Top), QPoint(0, 0));
    // The design as it now stands is the current undo state.
    StreamWriter out;
    // Saves with the same flag as the undo snapshots, so the bytes can be compared directly.
    // UndoPosition counts from 1, hence the - 1 for the index into the list.
    label->SaveToStream(out, true);
    QCOMPARE(f.doc->UndoList().at(size_t(f.doc->UndoPosition() - 1)), out.Data());
}

void TestContentsEditor::chooseDrive_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("shown");
    // Values from 0 up pick that entry, -1 leaves the window without a choice and -2 cancels
    // although a drive is preselected. "shown" is the preselected index, with -1 for none.
    QTest::addColumn<int>("choose");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("result");

    QTest::newRow("node") << "/dev/sr1" << 1 << 1 << true << "/media/disc";
    // The trailing slash must not keep the path from matching drive 1. The result depends on the
    // chosen drive: its mount point if it has one, as in the row above, else its node, as here.
    QTest::newRow("mount point with slash") << "/media/disc/" << 1 << 0 << true << "/dev/sr0";
    QTest::newRow("no drive") << "" << -1 << -1 << false << "";
    QTest::newRow("unknown path") << "/elsewhere" << -1 << -1 << false << "/elsewhere";
    QTest::newRow("cancel") << "/dev/sr0" << 0 << -2 << false << "/dev/sr0";
}

void TestContentsEditor::chooseDrive()
{
    QFETCH(QString, path);
    QFETCH(int, choose);
    Fixture f;
    SetOpticalDriveSource([] {
        return std::vector<TOpticalDrive>{{QStringLiteral("/dev/sr0"), QString(), QString()},
                                          {QStringLiteral("/dev/sr1"), QStringLiteral("/media/disc"), QString()}};
    });
    // -9 is no possible combo index, so the check on "shown" also fails if the window never
    // opened.
    int shown = -9;
    bool okEnabled = true;
    f.dialogs.onModal = [&](QDialog &d) {
        auto &select = dynamic_cast<TfrmSelectDrive &>(d);
        shown = select.JvDriveCombo1->currentIndex();
        // Both values are changed in every row, even those that end without OK, so that the checks
        // at the end can show they are thrown away unless the window is accepted.
        select.SpinEdit1->setValue(6);
        select.CheckBox1->setChecked(true);
        if (choose >= 0)
            select.JvDriveCombo1->setCurrentIndex(choose);
        okEnabled = select.Button1->isEnabled();
        // OK waits for a drive.
        if (!okEnabled || choose == -2)
            return int(QDialog::Rejected);
        QTest::mouseClick(select.Button1, Qt::LeftButton);
        return select.result();
    };
    bool onlyFolders = false;
    int depth = 2;
    // Path, folder switch and depth are passed by reference and act as input and output. After a
    // refusal they must keep their values: the depth, for example, stays 2 and does not become the
    // 6 entered in the window.
    QTEST(ChooseDrive(nullptr, path, onlyFolders, depth), "ok");
    QTEST(shown, "shown");
    QTEST(path, "result");
    QFETCH(bool, ok);
    // The cancel row also expects an enabled OK button, because a drive is preselected there and
    // only the user's choice ends the window.
    QCOMPARE(okEnabled, choose != -1);
    QCOMPARE(onlyFolders, ok);
    QCOMPARE(depth, ok ? 6 : 2);
}

// Read Drive on a machine without an optical drive says so instead of offering an empty
// list, and changes nothing.
void TestContentsEditor::noDriveFound_data()
{
    ReadDriveButtons();
}

void TestContentsEditor::noDriveFound()
{
    QFETCH(bool, inEditor);
    Fixture f;
    SetOpticalDriveSource([] { return std::vector<TOpticalDrive>{}; });
    // A path that matches no drive, so that any write to it by the failed command would be
    // noticed.
    f.label()->DrivePath = QStringLiteral("/media/before");
    const QString contents = Describe(*f.label()->Contents);
    f.main->resize(1000, 700);
    f.main->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.main.get()));
    f.doc->UpdateCommandStates();
    f.main->UpdateCommandStates();
    QWidget *button = nullptr;
    if (inEditor) {
        f.editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.editor.get()));
        button = f.editor->SpTBXToolbar1->widgetForAction(f.editor->AReadDrive);
    } else {
        button = f.main->Toolbar(QStringLiteral("TBEditToolbar"))->widgetForAction(f.main->Action(QStringLiteral("AReadDrive")));
    }
    QVERIFY(button && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(f.dialogs.errors, QStringList{QStringLiteral("No CD or DVD drive was found on this computer.")});
    QVERIFY(!f.dialogs.modals.contains(QStringLiteral("frmSelectDrive")));
    QCOMPARE(f.label()->DrivePath, QStringLiteral("/media/before"));
    QCOMPARE(Describe(*f.label()->Contents), contents);
}

// Reading a folder shows one hourglass, which the "read title tags" question takes down
// and which is gone once the reading ends.
namespace {
// Notes the cursor at the moment of each question and then passes the question on, so the base
// class still records and answers it. -1 stands for no override cursor.
struct CursorRecordingDialogs : RecordingDialogs
{
    bool AskYesNo(QWidget *parent, const QString &text) override
    {
        QCursor *cursor = QGuiApplication::overrideCursor();
        cursorsWhileAsked << (cursor ? int(cursor->shape()) : -1);
        return RecordingDialogs::AskYesNo(parent, text);
    }
    QList<int> cursorsWhileAsked;
};
} // namespace

void TestContentsEditor::readDriveWaitCursor_data()
{
    ReadDriveButtons();
}

void TestContentsEditor::readDriveWaitCursor()
{
    QFETCH(bool, inEditor);
    Fixture f;
    const QString disc = f.folders.Path(QStringLiteral("disc"));
    // These files end in .mp3 but carry no tag. Two of them are needed to show that the question
    // comes once per reading and not once per file.
    TempFolders::Write(disc + QStringLiteral("/one.mp3"), "no tag");
    TempFolders::Write(disc + QStringLiteral("/two.mp3"), "no tag");
    SetOpticalDriveSource([disc] { return std::vector<TOpticalDrive>{{QStringLiteral("/dev/sr8"), disc, QString()}}; });
    // Preselects the drive in the selection window, where the handler below only clicks OK.
    f.label()->DrivePath = disc;
    f.editor->Fill();
    // Created after the fixture, this recorder is the one that receives the questions, so the
    // checks below read it and not f.dialogs.
    CursorRecordingDialogs dialogs;
    dialogs.answerYes = false;
    dialogs.onModal = [](QDialog &d) {
        auto &select = dynamic_cast<TfrmSelectDrive &>(d);
        if (!UserInput::Activate(&select))
            return int(QDialog::Rejected);
        UserInput::Click(select.Button1);
        select.hide();
        return select.result();
    };
    f.main->resize(1000, 700);
    f.main->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.main.get()));
    f.doc->UpdateCommandStates();
    f.main->UpdateCommandStates();
    QWidget *button = nullptr;
    if (inEditor) {
        QVERIFY(UserInput::Activate(f.editor.get()));
        button = f.editor->SpTBXToolbar1->widgetForAction(f.editor->AReadDrive);
    } else {
        QVERIFY(UserInput::Activate(f.main.get()));
        button = f.main->Toolbar(QStringLiteral("TBEditToolbar"))->widgetForAction(f.main->Action(QStringLiteral("AReadDrive")));
    }
    QVERIFY(button && button->isEnabled());
    UserInput::Click(button);

    QCOMPARE(dialogs.questions, QStringList{QStringLiteral("One or more MP3/WMA files were found. Do you want to read "
                                                           "title tag instead of filename?")});
    QCOMPARE(dialogs.cursorsWhileAsked, QList<int>{-1}); // asked once, with the ordinary pointer
    QVERIFY(!QGuiApplication::overrideCursor());
    // From the editor the listing stays in its tree until it is applied; the main window's command
    // writes it straight to the design. After the answer No both show the file names without their
    // extension.
    const QString read = inEditor ? f.tree() : Describe(*f.label()->Contents);
    QCOMPARE(read, QStringLiteral("one|two"));
}

// Reading a mounted disc through the editor's toolbar: names outside Latin-1 and very
// long ones are kept whole and sorted, audio files show their titles, a link to a folder of the disc lists that folder,
// and a link back to a folder being listed stays empty instead of repeating it.
void TestContentsEditor::readDriveOddNamesAndLinks()
{
    Fixture f;
    const QString disc = f.folders.Path(QStringLiteral("Диск 音楽"));
    // The name is 207 characters and 208 bytes in UTF-8, since the first letter takes two. It is
    // long, yet fits the usual limit of 255 bytes for a file name.
    const QString longName = QStringLiteral("Ł") + QString(200, QLatin1Char('o')) + QStringLiteral("ng.txt");
    TempFolders::Write(disc + QStringLiteral("/Видео/clip.txt"), "1");
    TempFolders::Write(disc + QStringLiteral("/ärger/") + longName, "2");
    TempFolders::Write(disc + QStringLiteral("/Zebra.txt"), "3");
    // The first link leads to a sibling folder, so its files appear twice in the listing. The
    // second leads back to the disc's root, which is being listed at that moment, so following it
    // would never end; "up" must therefore come out empty in both places.
    QVERIFY(QFile::link(disc + QStringLiteral("/Видео"), disc + QStringLiteral("/ärger/链接")));
    QVERIFY(QFile::link(disc, disc + QStringLiteral("/Видео/up")));
    const QString audio = QStringLiteral(VELMORA_FIXTURES "/audio/");
    QVERIFY(QFile::copy(audio + QStringLiteral("title.wma"), disc + QStringLiteral("/Видео/песня.wma")));
    QVERIFY(QFile::copy(audio + QStringLiteral("cut.wma"), disc + QStringLiteral("/Видео/cut.WMA")));
    QVERIFY(QFile::copy(audio + QStringLiteral("tagged.mp3"), disc + QStringLiteral("/song.mp3")));
    f.dialogs.answerYes = true; // titles instead of file names
    SetOpticalDriveSource([disc] { return std::vector<TOpticalDrive>{{QStringLiteral("/dev/sr3"), disc, QString()}}; });

    QString read;
    TfrmDoc *second = OpenEditorOnSecondDocument(
        f,
        [&read](TfrmFileList &editor) {
            UserInput::Click(editor.SpTBXToolbar1->widgetForAction(editor.AReadDrive));
            // Taken before the click on OK, so that what the editor read and what the design
            // received can be compared separately.
            read = Describe(*editor.TreeToList());
            UserInput::Click(editor.Button1);
        },
        ChooseFirstDrive);
    QVERIFY(second);
    // A WMA file cut inside its header is listed by its name; the others by their titles.
    const QString expected = QStringLiteral("ärger[链接[up[]|clip.txt|cut|Пісня 歌]|") + longName +
                             QStringLiteral("]|Видео[up[]|clip.txt|cut|Пісня 歌]|Café Song|Zebra.txt");
    QCOMPARE(read, expected);
    QCOMPARE(Describe(*second->Label()->Contents), expected);
    QCOMPARE(second->Label()->DrivePath, disc);
    QCOMPARE(Describe(*f.label()->Contents), Start);
    QCOMPARE(f.dialogs.questions.size(), 1);
}

// An audio CD read while the CD database look-up is switched off: the editor says why
// nothing is read, in the user's language, and the tree stays as it was.
void TestContentsEditor::audioCdWithLookupOff()
{
    Fixture f;
    // Language files are UTF-8, so é is written as the bytes C3 A9. The literal is split before
    // the last "e" because that letter is a hexadecimal digit and would otherwise be read as part
    // of the escape. The %s receives the drive's name.
    TempFolders::Write(f.folders.Path(QStringLiteral("seed/French.sil")),
                       "Velmora language file 1\nlanguage French\n[frmFileList]\n"
                       "IDS_4 = Le disque dans %s est un CD audio : la recherche de ses titres est d\xc3\xa9sactiv\xc3\xa9""e.\n");
    f.main->LoadLanguage(QStringLiteral("French"));
    const QString cue = f.folders.Path(QStringLiteral("disc.cue"));
    TempFolders::Write(cue, "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    QFile bin(f.folders.Path(QStringLiteral("disc.bin")));
    QVERIFY(bin.open(QIODevice::WriteOnly) && bin.resize(2352 * 75 * 20));
    bin.close();
    SetOpticalDriveSource([cue] { return std::vector<TOpticalDrive>{{cue, QString(), QString()}}; });
    // Switches the look-up off. The disc is still recognised as audio, which is what separates
    // this message from the "No CD in drive" one.
    SetSetting(QStringLiteral("Enabled"), 0);
    QString tree;
    TfrmDoc *second = OpenEditorOnSecondDocument(
        f,
        [&tree](TfrmFileList &editor) {
            UserInput::Click(editor.SpTBXToolbar1->widgetForAction(editor.AReadDrive));
            tree = Describe(*editor.TreeToList());
            UserInput::Click(editor.Button3);
        },
        ChooseFirstDrive);
    QVERIFY(second);
    QCOMPARE(f.dialogs.errors,
             QStringList{QStringLiteral("Le disque dans %1 est un CD audio : la recherche de ses titres est désactivée.")
                             .arg(cue)});
    QCOMPARE(tree, QStringLiteral("WWW|y"));
    QCOMPARE(Describe(*second->Label()->Contents), QStringLiteral("WWW|y"));
}

// A node dragged with the mouse onto a folder becomes the folder's last child, and stays
// there when the drag ends as a move (the window system's drag is replaced by one that
// drops at the folder at once and reports a move, as a real drop does).
void TestContentsEditor::dragWithTheMouse()
{
    Fixture f;
    QString dropped;
    TFileTree::DragRunner() = [&dropped](TFileTree &tree) {
        QTreeWidgetItem *folder = tree.topLevelItem(0);
        const QPoint at = tree.visualItemRect(folder).center();
        // The data describes the current index, so the node to drag has to be the current one when
        // the drag starts. The test clicks "y" first for that reason.
        auto data = std::unique_ptr<QMimeData>(tree.model()->mimeData({tree.currentIndex()}));
        QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &move);
        QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::NoButton, Qt::NoModifier);
        // Qt delivers a drop only where the last move was accepted, and the replacement keeps to
        // that. A refused move leaves the drop event unaccepted, so "dropped" stays empty and the
        // check below fails.
        if (move.isAccepted())
            QApplication::sendEvent(tree.viewport(), &drop);
        dropped = drop.isAccepted() ? folder->text(0) : QString();
    };
    // The runner is static and captures a local variable by reference, so it has to be removed on
    // every way out of the test, including a failed check.
    struct Restore
    {
        ~Restore() { TFileTree::DragRunner() = {}; }
    } restore;
    TfrmDoc *second = OpenEditorOnSecondDocument(f, [](TfrmFileList &editor) {
        ClickNode(editor, editor.TreeView1->topLevelItem(0));
        UserInput::Click(editor.FolderItem);
        // Press on "y" and move down and back up past the drag distance.
        QWidget *top = editor.window();
        QWindow *window = top->windowHandle();
        // The mouse events below go to the native window, so the position is converted from
        // viewport to window coordinates.
        const QPoint start = editor.TreeView1->viewport()->mapTo(
            top, editor.TreeView1->visualItemRect(editor.TreeView1->topLevelItem(1)).center());
        ClickNode(editor, editor.TreeView1->topLevelItem(1));
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        // Four steps of 10 pixels to the right stay in the row of "y" and add up to 40, well past
        // Qt's usual drag distance of 10, so the tree starts a drag.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(window, start + QPoint(10 * step, 0));
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(40, 0));
        UserInput::Click(editor.Button1);
    });
    QVERIFY(second);
    QCOMPARE(dropped, QStringLiteral("WWW"));
    QCOMPARE(Describe(*second->Label()->Contents), QStringLiteral("WWW[y]"));
}

// A folder's expand arrow stands out from the tree's background in the dark theme (the
// default one), whether or not its row is selected.
void TestContentsEditor::folderArrowsShown()
{
    Fixture f;
    int plain = 0, selected = 0;
    // Pixels in the branch column of the folder's row that stand out from the background.
    auto arrowPixels = [](TfrmFileList &editor, QTreeWidgetItem *folder) {
        QTreeWidget *tree = editor.TreeView1;
        const QRect row = tree->visualItemRect(folder);
        // Grabs only the strip to the left of the row, as wide as one indentation level, where the
        // arrow of a top-level node is drawn. The name's text is thus never counted.
        const QImage shown = tree->viewport()->grab(QRect(0, row.top(), tree->indentation(), row.height())).toImage();
        // The corner pixel serves as background, so the measure adapts to the row's colour,
        // selected or not. A pixel counts when its lightness differs by more than 48 of 255, which
        // leaves out faint shading.
        const int background = shown.pixelColor(0, 0).lightness();
        int n = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                n += qAbs(shown.pixelColor(x, y).lightness() - background) > 48;
        return n;
    };
    TfrmDoc *second = OpenEditorOnSecondDocument(f, [&](TfrmFileList &editor) {
        QTreeWidgetItem *folder = editor.TreeView1->topLevelItem(1);
        ClickNode(editor, folder);
        UserInput::Click(editor.FolderItem);
        // An arrow is drawn only for a folder with children, so one is added and its rename ended
        // with Enter. The new node is then the selected one, which allows the folder to be
        // measured unselected first and selected after the next click.
        UserInput::Click(editor.SpTBXToolbar1->widgetForAction(editor.ANew));
        UserInput::Key(Qt::Key_Return);
        plain = arrowPixels(editor, folder);
        ClickNode(editor, folder);
        selected = arrowPixels(editor, folder);
        UserInput::Click(editor.Button3);
    });
    QVERIFY(second);
    QVERIFY2(plain > 4, qPrintable(QString::number(plain)));
    QVERIFY2(selected > 4, qPrintable(QString::number(selected)));
}

// A rename that ended because the user clicked another control (here the columns box)
// is over: Apply then applies at the first click, to the document the editor was opened
// on, and leaves the other document alone.
void TestContentsEditor::applyAfterRenameEndedElsewhere()
{
    Fixture f;
    TfrmDoc *second = OpenEditorOnSecondDocument(f, [&](TfrmFileList &editor) {
        ClickNode(editor, editor.TreeView1->topLevelItem(1));
        UserInput::Key(Qt::Key_F2);
        UserInput::Type(QStringLiteral("Żółw"));
        // Clicking the spin box takes the focus from the line edit and so ends the rename with the
        // typed name kept. The single click on Apply that follows must work at once and not be
        // spent on ending the rename.
        UserInput::Click(editor.SpinEdit2);
        UserInput::Click(editor.Button2);
    });
    QVERIFY(second);
    QCOMPARE(Describe(*second->Label()->Contents), QStringLiteral("WWW|Żółw"));
    QVERIFY(second->Modified());
    // Tab 1 belongs to the second document. The star marks unsaved changes, so the window has to
    // learn of the change while the editor is still the active dialog.
    QCOMPARE(f.main->JvTabBar1()->tabText(1).contains(QLatin1Char('*')), true);
    QCOMPARE(Describe(*f.label()->Contents), Start);
    QVERIFY(!f.doc->Modified());
}

// The font buttons open the program's font dialog, whose colour, effects and character
// set reach the listing: the folder names are drawn in the colour chosen there.
void TestContentsEditor::fontColourAndEffects()
{
    Fixture f;
    TfrmDoc *second = OpenEditorOnSecondDocument(
        f,
        [](TfrmFileList &editor) {
            UserInput::Click(editor.SpeedButton2);
            UserInput::Click(editor.Button1);
        },
        [](QDialog &d) {
            auto *fd = qobject_cast<TFontDialog *>(&d);
            if (!fd || !UserInput::Activate(fd))
                return int(QDialog::Rejected);
            // Finds the entry by its stored colour value, so the test does not depend on the order
            // of the list or on translated colour names.
            fd->ColorBox->setCurrentIndex(fd->ColorBox->findData(int(clRed)));
            fd->UnderlineBox->setChecked(true);
            UserInput::Click(fd->OkB);
            fd->hide();
            return fd->result();
        });
    QVERIFY(second);
    TCDLabel *label = second->Label();
    // This button sets the font of files, and both names in the second document are files, so the
    // whole listing turns red while the folder colour stays black.
    QCOMPARE(label->FileFontColor, clRed);
    QVERIFY(label->FileFont.underline());
    QCOMPARE(label->FolderFontColor, clBlack);
    QCOMPARE(f.label()->FileFontColor, clBlack);

    // What the front shows: the names drawn red.
    const QImage shown = second->PaintBox1()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int red = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            red += shown.pixel(x, y) == qRgb(255, 0, 0);
    QVERIFY2(red > 20, qPrintable(QString::number(red)));
}

QTEST_MAIN(TestContentsEditor)
#include "tst_contentseditor.moc"

// Select All after a click on empty tree space leaves the node type group showing the
// kind of the selected nodes, and choosing a kind there changes every node.
void TestContentsEditor::nodeTypeAfterSelectAll()
{
    Fixture f;
    bool shown = false, enabled = false;
    TfrmDoc *second = OpenEditorOnSecondDocument(f, [&](TfrmFileList &editor) {
        QWidget *viewport = editor.TreeView1->viewport();
        // Ten pixels above the lower edge lies below the two rows of this document, so the click
        // meets no node and leaves nothing selected before Ctrl+A.
        UserInput::Click(viewport, QPoint(viewport->width() / 2, viewport->height() - 10));
        UserInput::Key(Qt::Key_A, Qt::ControlModifier);
        // Both states are read before the click on the folder kind, which would change them.
        shown = editor.FileItem->isChecked();
        enabled = editor.RadioGroup1->isEnabled();
        UserInput::Click(editor.FolderItem);
        UserInput::Click(editor.Button1);
    });
    QVERIFY(second);
    QVERIFY(shown);
    QVERIFY(enabled);
    // Both files have become empty folders, so the choice reached all selected nodes and not just
    // the current one.
    QCOMPARE(Describe(*second->Label()->Contents), QStringLiteral("WWW[]|y[]"));
}
