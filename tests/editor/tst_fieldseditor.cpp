// The fields editor: an empty table stays untouched on Cancel and on an empty OK, the
// paste modes, renaming (also swapping) field names, refused names, the used flags and
// the row actions.
#include "ShellTestSupport.h"
#include "support/TestServices.h"
#include "support/UserInput.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/labelprops/FieldsEditor.h"
#include "editor/language/LanguageDispatcher.h"
#include "TestPaths.h"
#include "model/text/CustomFields.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>

using namespace Qt::StringLiterals;

namespace {

// "h1,h2|a,b|c,d*" : headers, then rows (a trailing * marks a used row).
QString Describe(const TfrmFieldsEditor &form)
{
    const QTableWidget *grid = form.AdvStringGrid1;
    QStringList rows;
    // Row 0 of the grid holds the field names, so record n of the table is shown in row n + 1.
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        // Fields begin in column 2: field 0 is column 2, field 1 is column 3. Column 0 holds the
        // row number.
        for (int c = 2; c < grid->columnCount(); ++c)
            cells << form.Cell(r, c);
        // The row of names never gets a star. One name above one blank row gives "FIELD_1|", where
        // the bar alone stands for the blank row.
        rows << cells.join(QLatin1Char(',')) + (r > 0 && form.RowUsed(r) ? QStringLiteral("*") : QString());
    }
    return rows.join(QLatin1Char('|'));
}

// Sets the number of fields first, since each name is given to a field by its index, and adds the
// records once the fields exist. The values of a record are in the order of the names.
void Fill(TCustomFields &fields, const QStringList &names, const QList<QStringList> &records)
{
    fields.SetFieldCount(int(names.size()));
    for (int i = 0; i < names.size(); ++i)
        fields.RenameField(i, names[i]);
    for (const QStringList &values : records) {
        TCustomRecord *r = fields.AddRecord();
        for (int i = 0; i < values.size(); ++i)
            r->SetValue(i, values[i]);
    }
}

} // namespace

// Tests the form in two ways. Some load a table with LoadFields, change the grid and write back
// with StoreFields. The others go through RegisterFieldsEditor and EditCustomFields, with onModal
// acting as the user while the call is still running, and put a default TDialogRoutines back
// afterwards. Every test body creates a TestServices before its form. Simulated mouse and key
// input needs an active window, hence the calls to Activate.
class TestFieldsEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emptyTableUntouched_data();
    void emptyTableUntouched();
    void paste_data();
    void paste();
    void renameAndSwap();
    void refusedNames_data();
    void refusedNames();
    void rowActions();
    void commandsFollowTheGrid();
    void fieldCountTakenWhenTyped();
    void namesStayInSight();
    void longCaptionsLeaveEveryToolInSight();
    void screenshot();
    void pasteQuestionInFrench();
    void unheldCharactersNamed_data();
    void unheldCharactersNamed();
};

void TestFieldsEditor::emptyTableUntouched_data()
{
    QTest::addColumn<int>("result");
    QTest::newRow("cancel") << int(QDialog::Rejected);
    QTest::newRow("ok") << int(QDialog::Accepted);
}

void TestFieldsEditor::emptyTableUntouched()
{
    QFETCH(int, result);
    TestServices services;
    RecordingDialogs dialogs;
    RegisterFieldsEditor();
    TCustomFields fields;
    QString shown;
    dialogs.onModal = [&](QDialog &dialog) {
        auto &form = static_cast<TfrmFieldsEditor &>(dialog);
        // The grid is described before OK is clicked, so it shows what the form made of an empty
        // table.
        shown = Describe(form);
        // The document's table is not touched while the dialog is open.
        if (fields.FieldCount() != 0 || fields.RecordCount() != 0)
            shown += QStringLiteral(" touched");
        // OK goes through the button, so the form's own checks and storing run; for Cancel it is
        // enough to return Rejected.
        if (result == QDialog::Accepted)
            form.Button1->click();
        // If the form refused the OK, Rejected is returned in its place, and the count of
        // modifications below then fails the test.
        return form.result() == QDialog::Accepted ? result : int(QDialog::Rejected);
    };
    DialogRoutines().EditCustomFields(fields);
    DialogRoutines() = TDialogRoutines();
    // A table without fields is offered as one default field and one blank row, which must not
    // find their way into the document.
    QCOMPARE(shown, QStringLiteral("FIELD_1|"));
    QCOMPARE(fields.FieldCount(), 0);
    QCOMPARE(fields.RecordCount(), 0);
    // An accepted dialog reports one modification even though the table stays empty; a cancelled
    // one reports none.
    QCOMPARE(services.modifiedCount, result == QDialog::Accepted ? 1 : 0);
}

void TestFieldsEditor::paste_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<QString>("result");
    const QString pasted = QStringLiteral("FIELD_1,FIELD_2|");
    // The pasted text has two columns, so a second field appears and the old rows get an empty
    // cell in it: "old1" becomes "old1,". The current row plays no part when appending.
    QTest::newRow("append") << 100 << 1 << "FIELD_1,FIELD_2|old1,|old2,|a,b|c,d|e,f";
    // Pasting starts at row 2, overwrites old2 and runs on past the end, so three pasted rows fill
    // rows 2 to 4.
    QTest::newRow("replace from current") << 101 << 2 << "FIELD_1,FIELD_2|old1,|a,b|c,d|e,f";
    QTest::newRow("remove all") << 102 << 2 << "FIELD_1,FIELD_2|a,b|c,d|e,f";
    // Mode 0 changes nothing: not even the second field is added.
    QTest::newRow("cancel") << 0 << 1 << "FIELD_1|old1|old2";
}

void TestFieldsEditor::paste()
{
    QFETCH(int, mode);
    QFETCH(int, currentRow);
    TestServices services;
    TCustomFields fields;
    Fill(fields, {QStringLiteral("FIELD_1")}, {{QStringLiteral("old1")}, {QStringLiteral("old2")}});
    TfrmFieldsEditor form;
    form.LoadFields(fields);
    form.AdvStringGrid1->setCurrentCell(currentRow, 0); // column 0: the paste starts in column 2
    // The line end after the last row must not produce a fourth, blank row.
    form.PasteText(QStringLiteral("a\tb\r\nc\td\r\ne\tf\r\n"), mode);
    QTEST(Describe(form), "result");
    // The spin box has to follow columns added by the paste. Two columns are taken off because
    // they are not fields.
    QCOMPARE(form.SpinEdit1->value(), form.AdvStringGrid1->columnCount() - 2);
    for (int r = 1; r < form.AdvStringGrid1->rowCount(); ++r) {
        // Rows made by the paste need their item in column 1 and a running number in column 0,
        // just like loaded ones.
        QVERIFY(form.AdvStringGrid1->item(r, 1));
        QCOMPARE(form.Cell(r, 0), QString::number(r));
    }
    form.StoreFields(fields);
    QCOMPARE(fields.FieldCount(), form.AdvStringGrid1->columnCount() - 2);
    // One row less, as the row of names is no record.
    QCOMPARE(fields.RecordCount(), form.AdvStringGrid1->rowCount() - 1);
}

void TestFieldsEditor::renameAndSwap()
{
    TestServices services;
    TCustomFields fields;
    Fill(fields, {QStringLiteral("FIRST"), QStringLiteral("LAST")},
         {{QStringLiteral("Ada"), QStringLiteral("Lovelace")}});
    // The third placeholder names a field that does not exist yet, so the renaming must leave it
    // as it is.
    QByteArray text = "%%FIRST%% %%LAST%% %%FIELD_3%%";
    // Stands in for the document: each rename the table reports is applied to the text at once, so
    // a wrong order of renames would show in the result.
    fields.RenameTexts = [&text](const QString &oldName, const QString &newName) {
        text = RenameFieldInRtf(text, oldName, newName);
    };
    TfrmFieldsEditor form;
    form.LoadFields(fields);
    // The two names are swapped, and in another case. Renaming straight from FIRST to LAST would
    // for a moment give two fields the same name, and their placeholders could no longer be told
    // apart.
    form.SetCell(0, 2, QStringLiteral("Last"));
    form.SetCell(0, 3, QStringLiteral("First"));
    // Raising the count to 3 adds column 4, which is field 2 and gets the default name with the
    // number 3.
    form.SpinEdit1->setValue(3);
    QCOMPARE(form.Cell(0, 4), QStringLiteral("FIELD_3"));
    form.SetRowUsed(1, true);
    QCOMPARE(form.AdvStringGrid1->item(1, 2)->foreground().color(), TfrmFieldsEditor::UsedTextColor());
    // Checked on the names as they stand in the grid: a swap is no duplicate, though each new name
    // is still in use in the stored table.
    QVERIFY(form.CheckFieldNames().isEmpty());
    form.StoreFields(fields);
    QCOMPARE(fields.GetFieldName(0), QStringLiteral("LAST"));
    QCOMPARE(fields.GetFieldName(1), QStringLiteral("FIRST"));
    QCOMPARE(fields.GetFieldName(2), QStringLiteral("FIELD_3"));
    // The table keeps names in upper case, while the text gets them as they were typed.
    QCOMPARE(text, QByteArray("%%Last%% %%First%% %%FIELD_3%%"));
    // Only the names change places. Values stay at their index, so "Ada" now belongs to LAST.
    QCOMPARE(fields.GetRecord(0)->GetValue(0), QStringLiteral("Ada"));
    QVERIFY(fields.GetRecord(0)->Printed);
    // The used flag of the grid is stored as Printed, and with the only record printed there is
    // none left to find.
    QCOMPARE(fields.FirstUnprintedRecord(), nullptr);
}

// Names are compared without regard to case, a name of blanks counts as empty, and a pair of
// percent signs is refused because that pair marks the start and end of a field in the text.
void TestFieldsEditor::refusedNames_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("fine") << "CITY" << true;
    QTest::newRow("duplicate other case") << "name" << false;
    QTest::newRow("empty") << " " << false;
    QTest::newRow("percent pair") << "A%%B" << false;
}

void TestFieldsEditor::refusedNames()
{
    QFETCH(QString, second);
    QFETCH(bool, accepted);
    TestServices services;
    RecordingDialogs dialogs;
    TCustomFields fields;
    Fill(fields, {QStringLiteral("NAME"), QStringLiteral("CITY")}, {{QStringLiteral("x"), QStringLiteral("y")}});
    TfrmFieldsEditor form;
    form.LoadFields(fields);
    form.SetCell(0, 3, second);
    form.Button1->click();
    // A refused name leaves the form's result other than Accepted, and the user is told in exactly
    // one message.
    QCOMPARE(form.result() == QDialog::Accepted, accepted);
    QCOMPARE(dialogs.errors.size(), accepted ? 0 : 1);
}

void TestFieldsEditor::rowActions()
{
    TestServices services;
    RecordingDialogs dialogs;
    // The actions that ask before they act are answered with yes; a no would stop them and change
    // the results below.
    dialogs.answerYes = true;
    TCustomFields fields;
    Fill(fields, {QStringLiteral("F")},
         {{QStringLiteral("a")}, {QStringLiteral("b")}, {QStringLiteral("c")}, {QStringLiteral("d")}});
    TfrmFieldsEditor form;
    form.LoadFields(fields);
    QTableWidget *grid = form.AdvStringGrid1;
    auto select = [grid](const QList<int> &rows) {
        grid->clearSelection();
        // Selecting row by row adds to the selection, so rows need not be neighbours. The Rows
        // flag widens the single index to the whole row.
        for (int r : rows)
            grid->selectionModel()->select(grid->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    // Rows 2 and 3 are b and c, as row 0 holds the names.
    select({2, 3});
    form.AMoveUpExecute();
    QCOMPARE(Describe(form), QStringLiteral("F|b|c|a|d"));
    // The selection has to travel with the moved rows, because nothing is selected anew: b|c|a|d
    // becomes a|b|c|d and then a|d|b|c.
    form.AMoveDownExecute();
    form.AMoveDownExecute();
    QCOMPARE(Describe(form), QStringLiteral("F|a|d|b|c"));
    form.AToggleSelectedExecute();
    QCOMPARE(Describe(form), QStringLiteral("F|a|d|b*|c*"));
    form.ADeleteUsedExecute();
    QCOMPARE(Describe(form), QStringLiteral("F|a|d"));
    form.ACheckAllExecute(true);
    // After this there are three rows, a, d and the new one, so the selection below covers the
    // whole table.
    form.AInsertExecute();
    select({1, 2, 3});
    form.ADeleteExecute();
    // Deleting every row leaves one blank row, so there is always a cell to type in. The row is
    // not marked as used.
    QCOMPARE(Describe(form), QStringLiteral("F|"));
    QCOMPARE(dialogs.questions.size(), 2);
    // Arrowing down past a filled last row adds a row.
    form.SetCell(1, 2, QStringLiteral("x"));
    grid->setCurrentCell(1, 2);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(Describe(form), QStringLiteral("F|x|"));
    // The last row is blank now, so another Down adds nothing: the names, x and one blank row make
    // three.
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->rowCount(), 3);
}

// The editor as the user meets it: a click on a row number, Ctrl+click, the check boxes
// and the clipboard decide which commands can act; the others are disabled. The grid's
// own copy key leaves the clipboard alone.
void TestFieldsEditor::commandsFollowTheGrid()
{
    TestServices services;
    RecordingDialogs dialogs;
    RegisterFieldsEditor();
    TCustomFields fields;
    Fill(fields, {QStringLiteral("F")}, {{QStringLiteral("a")}, {QStringLiteral("b")}, {QStringLiteral("c")}});
    // Record 2 is shown in grid row 3. With one used row, Delete Used can act from the start,
    // whatever is selected.
    fields.GetRecord(2)->Printed = true;
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The text serves twice: it makes Paste available, and it would be gone if the grid's own copy
    // key wrote to the clipboard.
    clipboard->setText(QStringLiteral("mine"));
    QStringList states;
    QString afterCopy;
    dialogs.onModal = [&](QDialog &dialog) {
        auto &form = static_cast<TfrmFieldsEditor &>(dialog);
        // Without an active window keys would not reach the grid. Leaving here keeps the list of
        // states empty, so the test fails at the comparison.
        if (!UserInput::Activate(&form))
            return int(QDialog::Rejected);
        QTableWidget *grid = form.AdvStringGrid1;
        auto state = [&form] {
            QString s;
            // The order of this list is the order of the digits in each state: "101111" means that
            // only the second command, Move Up, is disabled.
            for (QAction *a : {form.ADelete, form.AMoveUp, form.AMoveDown, form.AToggleSelected, form.ADeleteUsed,
                               form.APaste})
                s += a->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
            return s;
        };
        auto clickRow = [grid](int row, int column = 0, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            // visualItemRect gives viewport coordinates, so the click has to go to the viewport
            // and not to the grid itself.
            UserInput::Click(grid->viewport(), grid->visualItemRect(grid->item(row, column)).center(), Qt::LeftButton,
                             modifiers);
        };
        clickRow(1);
        states << state();
        clickRow(3);
        states << state();
        clickRow(3, 2, Qt::ControlModifier); // no row selected now
        states << state();
        // A plain click in a text cell makes row 2 count as selected, which the last state shows:
        // with a row above and one below it, both moves are possible.
        UserInput::Click(grid->viewport(), grid->visualItemRect(grid->item(2, 2)).center());
        UserInput::Key(Qt::Key_C, Qt::ControlModifier);
        afterCopy = clipboard->text();
        // With no used row left and an empty clipboard, Delete Used and Paste go off while the
        // four row commands stay on.
        UserInput::Key(Qt::Key_J, Qt::ControlModifier); // uncheck all
        clipboard->clear();
        states << state();
        return int(QDialog::Rejected);
    };
    DialogRoutines().EditCustomFields(fields);
    DialogRoutines() = TDialogRoutines();
    // Delete, Move Up, Move Down, Toggle, Delete Used, Paste
    QCOMPARE(afterCopy, QStringLiteral("mine"));
    // First row: no Move Up. Last row: no Move Down. No row: only Delete Used and Paste. Middle
    // row: only the four row commands.
    QCOMPARE(states, QStringList({"101111", "110111", "000011", "111100"}));
}

// Typing a number of fields changes the columns once the number is complete: typing 10
// over 3 never passes through one column and drops the data of the others.
void TestFieldsEditor::fieldCountTakenWhenTyped()
{
    TestServices services;
    RecordingDialogs dialogs;
    RegisterFieldsEditor();
    TCustomFields fields;
    Fill(fields, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
         {{QStringLiteral("a1"), QStringLiteral("b1"), QStringLiteral("c1")}});
    QString whileTyping;
    QString afterEnter;
    dialogs.onModal = [&](QDialog &dialog) {
        auto &form = static_cast<TfrmFieldsEditor &>(dialog);
        if (!UserInput::Activate(&form))
            return int(QDialog::Rejected);
        UserInput::Click(form.SpinEdit1);
        // Selects the old number, so that the typed digits replace the 3 and are not put next to
        // it.
        UserInput::Key(Qt::Key_A, Qt::ControlModifier);
        UserInput::Type(QStringLiteral("10"));
        // Taken after the 1 and the 0 but before Enter. Had the 1 been applied by itself, columns
        // B and C would already be gone.
        whileTyping = Describe(form);
        // Enter takes the count and the editor stays open.
        UserInput::Key(Qt::Key_Return);
        // Tells apart an Enter that only takes the number from one that also presses OK and closes
        // the form.
        afterEnter = form.isVisible() ? QString::number(form.AdvStringGrid1->columnCount() - 2) : QStringLiteral("closed");
        UserInput::Click(form.Button1);
        return form.result();
    };
    DialogRoutines().EditCustomFields(fields);
    DialogRoutines() = TDialogRoutines();
    QCOMPARE(whileTyping, QStringLiteral("A,B,C|a1,b1,c1"));
    QCOMPARE(afterEnter, QStringLiteral("10"));
    QCOMPARE(fields.FieldCount(), 10);
    QCOMPARE(fields.GetFieldName(9), QStringLiteral("FIELD_10"));
    // The third value survives, which shows that the columns only grew from 3 to 10.
    QCOMPARE(fields.GetRecord(0)->GetValue(2), QStringLiteral("c1"));
}

void TestFieldsEditor::longCaptionsLeaveEveryToolInSight()
{
    // A language whose captions are longer than the English ones: the window opens wide
    // enough for the whole toolbar, the field count included.
    TestServices services;
    TempFolders folders;
    // The file holds just the captions this test needs; they are what makes the toolbar wider.
    TempFolders::Write(folders.Path("French.sil"), "Velmora language file 1\n"
                                                  "language French\n"
                                                  "[frmFieldsEditor]\n"
                                                  "Label1.Caption = Nombre de champs\n"
                                                  "ANew.Caption = &Nouvelle ligne\n"
                                                  "ADelete.Caption = &Supprimer la s\u00e9lection\n"
                                                  "AMoveUp.Caption = &Monter\n"
                                                  "AMoveDown.Caption = &Descendre\n"
                                                  "APaste.Caption = C&oller\n");
    TLanguageDispatcher &languages = TLanguageDispatcher::Instance();
    // The dispatcher is shared by all tests, so the guard resets it even when a failed check
    // leaves the function early.
    const auto reset = qScopeGuard([&languages] { languages.Reset(); });
    QVERIFY(languages.LoadFromFile(folders.Path("French.sil")));
    QVERIFY(languages.SetActiveLanguage(QStringLiteral("French")));
    TCustomFields fields;
    // Created after the language is chosen, so the captions are already the long ones when the
    // form works out its size.
    TfrmFieldsEditor form;
    form.LoadFields(fields);
    QVERIFY(UserInput::Activate(&form));
    QCOMPARE(form.Label1->text(), QStringLiteral("Nombre de champs"));
    QStringList hidden;
    for (QAction *a : form.SpTBXToolbar1->actions()) {
        QWidget *tool = form.SpTBXToolbar1->widgetForAction(a);
        if (a->isSeparator() || !tool)
            continue;
        // A QToolBar hides the tools it has no room for behind an extension button. The second
        // condition also catches a tool that is visible but partly cut off.
        if (!tool->isVisible() || !form.SpTBXToolbar1->rect().contains(tool->geometry()))
            hidden << (a->objectName().isEmpty() ? tool->objectName() : a->objectName());
    }
    QCOMPARE(hidden, QStringList());
    // Getting wider must not make the window lower than 443.
    QVERIFY(form.height() >= 443);
}

void TestFieldsEditor::namesStayInSight()
{
    // Sixty records, the grid scrolled to the end with the keys: the names still show at
    // its top, a click there edits a name, and back at the start the first record shows
    // below the names, where the arrow keys keep the current cell.
    TestServices services;
    RecordingDialogs dialogs;
    TCustomFields fields;
    // The values are v0 to v59, shown in rows 1 to 60, so the last record is in row 60.
    QList<QStringList> records;
    for (int i = 0; i < 60; ++i)
        records << QStringList{QStringLiteral("v%1").arg(i)};
    Fill(fields, {QStringLiteral("TITLE")}, records);
    TfrmFieldsEditor form;
    form.LoadFields(fields);
    form.show();
    QApplication::setActiveWindow(&form);
    QTableWidget *grid = form.AdvStringGrid1;
    // The click gives the grid the focus and a current cell, which the keys below start from.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(5, 2)).center());
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // Keys go to the widget that has the focus, as they would for a user, and this need not be
        // the grid itself.
        if (QWidget *focus = QApplication::focusWidget())
            QTest::keyClick(focus, k, m);
    };
    key(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(grid->currentRow(), 60);
    // Makes sure the grid really scrolled; with all rows in view the checks below would prove
    // nothing.
    QVERIFY(grid->verticalScrollBar()->value() > 0);
    if (const QString dir = qEnvironmentVariable("VELMORA_SCREENSHOTS"); !dir.isEmpty())
        form.grab().save(dir + QStringLiteral("/fieldseditor-scrolled.png"));
    // What lies at the top of the grid, over the name column, is the row of names.
    const QPoint top = grid->viewport()->mapTo(grid, QPoint(grid->columnViewportPosition(2) + 20, 5));
    QWidget *atTop = grid->childAt(top);
    QVERIFY(atTop);
    // childAt finds the innermost widget, here a table's viewport, so the table itself is its
    // parent.
    auto *names = qobject_cast<QTableView *>(atTop->parentWidget());
    QVERIFY(names);
    const QPoint inNames = atTop->mapFrom(grid, top);
    // Model indexes are equal only within the same model, so this also proves that the row at the
    // top works on the grid's own data and not on a copy.
    QCOMPARE(names->indexAt(inNames), grid->model()->index(0, 2));
    QTest::mouseClick(atTop, Qt::LeftButton, {}, inNames);
    // The click has opened an editor that now has the focus; selecting all makes the typed text
    // replace the old name.
    if (QWidget *focus = QApplication::focusWidget()) {
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus, QStringLiteral("Name"));
        QTest::keyClick(focus, Qt::Key_Return);
    }
    QTRY_COMPARE(form.Cell(0, 2), QStringLiteral("Name")); // the editor commits from the event loop
    // Back to the start: the first record is below the names, and Up stays on it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(60, 2)).center());
    key(Qt::Key_Home, Qt::ControlModifier);
    // Row 0 is a real row of the grid, so without special care Up would move the current cell into
    // the names.
    key(Qt::Key_Up);
    QCOMPARE(grid->currentRow(), 1);
    // The first record has to begin at or below the height of the names, or they would cover it.
    QVERIFY(grid->visualItemRect(grid->item(1, 2)).top() >= grid->rowHeight(0));
    form.StoreFields(fields);
    // Typed as "Name", stored in upper case.
    QCOMPARE(fields.GetFieldName(0), QStringLiteral("NAME"));
}

void TestFieldsEditor::screenshot()
{
    TestServices services;
    TCustomFields fields;
    Fill(fields, {QStringLiteral("NAME"), QStringLiteral("CITY")},
         {{QStringLiteral("Ada"), QStringLiteral("London")}, {QStringLiteral("Grace"), QStringLiteral("New York")}});
    fields.GetRecord(0)->Printed = true;
    TfrmFieldsEditor form;
    form.LoadFields(fields);
    // grab() renders the form without showing it, so the picture is made on every run; it is saved
    // only when the variable names a folder.
    const QImage image = form.grab().toImage();
    QVERIFY(!image.isNull());
    const QString dir = qEnvironmentVariable("VELMORA_SCREENSHOTS");
    if (!dir.isEmpty())
        image.save(dir + QStringLiteral("/fieldseditor.png"));
}

// Paste asks its question in the chosen language: title, question and every answer.
void TestFieldsEditor::pasteQuestionInFrench()
{
    // Set up before the file is loaded, so the language is put back even if loading or choosing it
    // fails.
    const auto reset = qScopeGuard([] { TLanguageDispatcher::Instance().Reset(); });
    TLanguageDispatcher &dispatcher = TLanguageDispatcher::Instance();
    QVERIFY(dispatcher.LoadFromFile(QStringLiteral(VELMORA_SOURCE_DIR "/data/French.sil")));
    QVERIFY(dispatcher.SetActiveLanguage(QStringLiteral("French")));
    TestServices services;
    RecordingDialogs dialogs;
    RegisterFieldsEditor();
    TCustomFields fields;
    Fill(fields, {QStringLiteral("F")}, {{QStringLiteral("a")}});
    QGuiApplication::clipboard()->setText(QStringLiteral("x\ny"));
    QStringList asked;
    // This handler is entered twice: first for the form, then, from within the click below, for
    // the question. The kind of dialog therefore has to be tested before the cast.
    dialogs.onModal = [&](QDialog &dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
            asked << box->windowTitle() << box->text();
            for (QAbstractButton *button : box->buttons())
                if (box->buttonRole(button) == QMessageBox::AcceptRole)
                    asked << button->text();
            // Turning the question down is enough, as only its wording is checked.
            return int(QDialog::Rejected);
        }
        auto &form = static_cast<TfrmFieldsEditor &>(dialog);
        if (!UserInput::Activate(&form))
            return int(QDialog::Rejected);
        // The click returns after the question has been answered, so the texts are already
        // collected at that point.
        UserInput::Click(form.SpTBXToolbar1->widgetForAction(form.APaste));
        return int(QDialog::Rejected);
    };
    DialogRoutines().EditCustomFields(fields);
    DialogRoutines() = TDialogRoutines();
    // The space before the question mark is a no-break space, as French typography wants it; an
    // ordinary one would fail the comparison.
    QCOMPARE(asked, (QStringList{"Coller", "Que voulez-vous faire\u00a0?", "Ajouter à la liste",
                                 "Remplacer la sélection et la suite", "Supprimer toutes les anciennes valeurs"}));
}

void TestFieldsEditor::unheldCharactersNamed_data()
{
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("listed"); // the message's list; empty: no message
    QTest::newRow("hebrew typed") << false << u"שלום"_s << u"????"_s
                                  << u"ש  (U+05E9)\nל  (U+05DC)\nו  (U+05D5)\nם  (U+05DD)"_s;
    // Each of the three places gets its own question mark, but ź is listed once although it occurs
    // twice. The ó can be held and stays.
    QTest::newRow("polish typed, each character once")
        << false << u"Łódź źle"_s << u"?ód? ?le"_s << u"Ł  (U+0141)\nź  (U+017A)"_s;
    // In a QString this character takes two units, yet it must become one question mark and one
    // entry with its full code.
    QTest::newRow("a character beyond 16 bits pasted") << true << u"a🎵"_s << u"a?"_s << u"🎵  (U+1F3B5)"_s;
    QTest::newRow("western accents typed") << false << u"Café crème"_s << u"Café crème"_s << QString();
    // Fourteen different letters, of which twelve are listed, so the last line counts the
    // remaining two.
    QTest::newRow("cyrillic pasted, a long list cut")
        << true << u"абвгдежзийклмн"_s << u"??????????????"_s
        << u"а  (U+0430)\nб  (U+0431)\nв  (U+0432)\nг  (U+0433)\nд  (U+0434)\nе  (U+0435)\nж  (U+0436)\n"
           u"з  (U+0437)\nи  (U+0438)\nй  (U+0439)\nк  (U+043A)\nл  (U+043B)\n... and 2 more"_s;
    QTest::newRow("greek pasted") << true << u"Ωμέγα"_s << u"?????"_s
                                  << u"Ω  (U+03A9)\nμ  (U+03BC)\nέ  (U+03AD)\nγ  (U+03B3)\nα  (U+03B1)"_s;
}

void TestFieldsEditor::unheldCharactersNamed()
{
    // The table keeps 8-bit text: what it cannot hold is named to the user, the cell
    // shows what is kept, and the document gets the same.
    QFETCH(bool, paste);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QString, listed);
    TestServices services;
    RecordingDialogs dialogs;
    RegisterFieldsEditor();
    // The comparisons can leave the function early, and the guard then still takes the registered
    // editor out.
    const auto unregister = qScopeGuard([] { DialogRoutines() = TDialogRoutines(); });
    TCustomFields fields;
    Fill(fields, {QStringLiteral("NAME")}, {{QStringLiteral("old")}});
    QString shown;
    QStringList errorsBeforeOk;
    dialogs.onModal = [&](QDialog &dialog) {
        auto &form = static_cast<TfrmFieldsEditor &>(dialog);
        if (!UserInput::Activate(&form))
            return int(QDialog::Rejected);
        QTableWidget *grid = form.AdvStringGrid1;
        UserInput::Click(grid->viewport(), grid->visualRect(grid->model()->index(1, 2)).center());
        if (paste) {
            // Answers the question about the paste mode in advance, so no message box opens while
            // the form is being tested.
            form.AskPasteMode = [] { return int(TfrmFieldsEditor::pmReplace); };
            QGuiApplication::clipboard()->setText(text);
            UserInput::Key(Qt::Key_V, Qt::ControlModifier);
        } else {
            // The cell is current after the click, and typing opens its editor.
            UserInput::Type(text);
            UserInput::Key(Qt::Key_Tab); // the cell's editor closes and keeps the text
        }
        QTest::qWait(20); // the message waits for the cell's editor to close
        shown = form.Cell(1, 2);
        // A copy from before OK. Comparing it and the final list with the same text shows that
        // storing does not repeat the message.
        errorsBeforeOk = dialogs.errors;
        UserInput::Click(form.Button1);
        return form.result();
    };
    DialogRoutines().EditCustomFields(fields);
    QCOMPARE(shown, stored);
    // The paste begins in the only row and replaces it, so neither way adds a record.
    QCOMPARE(fields.RecordCount(), 1);
    QCOMPARE(fields.GetRecord(0)->GetValue(0), stored);
    // An empty list in the test data means that no message at all is expected, not a message with
    // nothing listed.
    const QStringList expected = listed.isEmpty()
                                     ? QStringList()
                                     : QStringList{u"These characters cannot be stored in the fields and are replaced "
                                                   u"by \"?\":\n"_s
                                                   + listed};
    QCOMPARE(errorsBeforeOk, expected);
    QCOMPARE(dialogs.errors, expected); // told once
}

QTEST_MAIN(TestFieldsEditor)
#include "tst_fieldseditor.moc"
