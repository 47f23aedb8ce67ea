// The main window's keys as a user presses them: the key events a US keyboard sends,
// delivered to the main window's QWindow, reach the command that carries the key; a key
// that two commands carry reaches the first enabled one in the lists' order; the keypad's
// plus and minus with Ctrl zoom.
#include "MainWindowFixture.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/main/MainCommands.h"
#include "editor/main/ShortcutOwner.h"
#include "model/objects/CDShape.h"
#include "support/UserInput.h"

#include <QtCore/QHash>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolTip>

#include <memory>

Q_DECLARE_METATYPE(Qt::Key)

namespace {
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers Pad = Qt::KeypadModifier;
} // namespace

class TestShortcuts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { DialogRoutines() = TDialogRoutines(); }
    void cleanup() { DialogRoutines() = TDialogRoutines(); }

    void keyReachesAction_data();
    void keyReachesAction();
    void sharedKeysFollowTheDocument();
    void keypadZoomTypesNothingIntoBoxes();
    void toolbarTipsNameKeys_data();
    void toolbarTipsNameKeys();
};

void TestShortcuts::keyReachesAction_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("disabled"); // commands that cannot act at the press
    QTest::addColumn<QString>("expected");     // empty: no command runs

    const struct
    {
        const char *row;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QStringList disabled;
        const char *expected;
    } rows[] = {
        {"Ctrl+N", Qt::Key_N, Ctrl, {}, "ANew"},
        {"Ctrl+O", Qt::Key_O, Ctrl, {}, "AOpen"},
        {"Ctrl+S", Qt::Key_S, Ctrl, {}, "ASave"},
        {"Ctrl+P", Qt::Key_P, Ctrl, {}, "APrint"},
        {"F1", Qt::Key_F1, {}, {}, "AContents"},
        {"Ctrl+F", Qt::Key_F, Ctrl, {}, "AConfig"},
        {"Ctrl+T", Qt::Key_T, Ctrl, {}, "ANewFromTemplate"},
        {"Ctrl+W", Qt::Key_W, Ctrl, {}, "ANewWizard"},
        {"Del", Qt::Key_Delete, {}, {}, "ADelete"},
        {"Alt+Enter", Qt::Key_Return, Alt, {}, "AProperties"},
        {"Ctrl+X", Qt::Key_X, Ctrl, {}, "EditCut1"},
        {"Shift+Del", Qt::Key_Delete, Shift, {}, "EditCut1"},
        {"Ctrl+C", Qt::Key_C, Ctrl, {}, "EditCopy1"},
        {"Ctrl+Ins", Qt::Key_Insert, Ctrl, {}, "EditCopy1"},
        {"Ctrl+V", Qt::Key_V, Ctrl, {}, "EditPaste1"},
        {"Shift+Ins", Qt::Key_Insert, Shift, {}, "EditPaste1"},
        {"Ctrl+Z", Qt::Key_Z, Ctrl, {}, "EditUndo1"},
        {"Alt+Backspace", Qt::Key_Backspace, Alt, {}, "EditUndo1"},
        {"Ctrl+Y", Qt::Key_Y, Ctrl, {}, "EditRedo1"},
        {"Alt+Shift+Backspace", Qt::Key_Backspace, Alt | Shift, {}, "EditRedo1"},
        {"Ctrl+F12", Qt::Key_F12, Ctrl, {}, "AReadDrive"},
        {"Ctrl+1", Qt::Key_1, Ctrl, {}, "AViewFront"},
        {"Ctrl+2", Qt::Key_2, Ctrl, {}, "AViewInside"},
        {"Ctrl+3", Qt::Key_3, Ctrl, {}, "AViewBack"},
        {"Ctrl+4", Qt::Key_4, Ctrl, {}, "AViewSleeve"},
        {"Ctrl+5", Qt::Key_5, Ctrl, {}, "AViewDVD"},
        {"Ctrl+6", Qt::Key_6, Ctrl, {}, "AViewBooklet"},
        {"Ctrl+7", Qt::Key_7, Ctrl, {}, "AViewLabel"},
        {"Ctrl+8", Qt::Key_8, Ctrl, {}, "AViewLabel2"},
        {"Ctrl+9", Qt::Key_9, Ctrl, {}, "AViewBus"},
        {"Ctrl+0", Qt::Key_0, Ctrl, {}, "AViewAny"},
        {"Ctrl+L", Qt::Key_L, Ctrl, {}, "ALock"},
        {"Ctrl+PgUp", Qt::Key_PageUp, Ctrl, {}, "AMoveUp"},
        {"Ctrl+PgDown", Qt::Key_PageDown, Ctrl, {}, "AMoveDown"},
        {"Ctrl+Alt+PgUp", Qt::Key_PageUp, Ctrl | Alt, {}, "AMoveToFront"},
        {"Ctrl+Alt+PgDown", Qt::Key_PageDown, Ctrl | Alt, {}, "AMoveToBack"},
        {"Ctrl+R", Qt::Key_R, Ctrl, {}, "ACenterVert"},
        {"Ctrl+G", Qt::Key_G, Ctrl, {}, "AGroup"},
        {"Ctrl+U", Qt::Key_U, Ctrl, {}, "AUngroup"},
        {"Ctrl+A", Qt::Key_A, Ctrl, {}, "ASelectAll"},
        // Ctrl+E: centring while it can act, else the export.
        {"Ctrl+E centres", Qt::Key_E, Ctrl, {}, "ACenterHoriz"},
        {"Ctrl+E exports", Qt::Key_E, Ctrl, {"ACenterHoriz"}, "AExportCurrent"},
        {"Ctrl+E neither", Qt::Key_E, Ctrl, {"ACenterHoriz", "AExportCurrent"}, ""},
        // The plus/equals key: as a US keyboard sends it bare and with Shift.
        {"Ctrl+= columns", Qt::Key_Equal, Ctrl, {}, "AColInc"},
        {"Ctrl+Shift+= columns", Qt::Key_Equal, Ctrl | Shift, {}, "AColInc"},
        {"Ctrl+Shift++ columns", Qt::Key_Plus, Ctrl | Shift, {}, "AColInc"},
        {"Ctrl++ columns", Qt::Key_Plus, Ctrl, {}, "AColInc"},
        {"Ctrl+= zooms at five columns", Qt::Key_Equal, Ctrl, {"AColInc"}, "AZoomIn"},
        {"Ctrl+Shift++ zooms at five columns", Qt::Key_Plus, Ctrl | Shift, {"AColInc"}, "AZoomIn"},
        {"Ctrl+= neither", Qt::Key_Equal, Ctrl, {"AColInc", "AZoomIn"}, ""},
        {"Ctrl+- columns", Qt::Key_Minus, Ctrl, {}, "AColDec"},
        {"Ctrl+- zooms at one column", Qt::Key_Minus, Ctrl, {"AColDec"}, "AZoomOut"},
        // The keypad's keys zoom whatever the columns can do, and only while zoom can.
        {"Ctrl+keypad plus", Qt::Key_Plus, Ctrl | Pad, {}, "AZoomIn"},
        {"Ctrl+keypad minus", Qt::Key_Minus, Ctrl | Pad, {}, "AZoomOut"},
        {"Ctrl+keypad plus at 500%", Qt::Key_Plus, Ctrl | Pad, {"AZoomIn"}, ""},
        {"Ctrl+keypad minus at 25%", Qt::Key_Minus, Ctrl | Pad, {"AZoomOut"}, ""},
    };
    for (const auto &r : rows)
        QTest::newRow(r.row) << r.key << int(r.mods) << r.disabled << QString::fromLatin1(r.expected);
}

// Which command a key reaches, the commands themselves kept from running: every command
// can act unless the row says otherwise.
void TestShortcuts::keyReachesAction()
{
    QFETCH(Qt::Key, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, disabled);
    QFETCH(QString, expected);

    TMainWindowFixture f;
    QVERIFY(UserInput::Activate(f.main.get()));
    // The canvas has the focus, as after a click on the design.
    UserInput::Click(f.doc->PaintBox1(), QPoint(2, 2));

    QHash<QString, std::shared_ptr<QSignalSpy>> spies;
    const QList<QAction *> actions = f.main->ActionsMain() + f.main->ActionsDoc();
    for (QAction *action : actions) {
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        action->setEnabled(!disabled.contains(action->objectName()));
        spies.insert(action->objectName(), std::make_shared<QSignalSpy>(action, &QAction::triggered));
    }

    QTest::keyClick(f.main->windowHandle(), key, Qt::KeyboardModifiers(modifiers));

    QStringList ran;
    for (auto it = spies.cbegin(); it != spies.cend(); ++it)
        for (int i = 0; i < it.value()->count(); ++i)
            ran << it.key();
    QCOMPARE(ran, expected.isEmpty() ? QStringList() : QStringList{expected});
}

// With the commands running: the plus/equals key adds columns up to five and then
// zooms; the minus key takes them away down to one and then zooms out; Ctrl+E centres
// two selected objects and leaves one alone.
void TestShortcuts::sharedKeysFollowTheDocument()
{
    TMainWindowFixture f;
    auto *commands = new TMainCommands(f.main.get());
    commands->SetZoomText(100);
    f.main->resize(1000, 760);
    QVERIFY(UserInput::Activate(f.main.get()));
    UserInput::Click(f.doc->PaintBox1(), QPoint(2, 2));
    QWindow *window = f.main->windowHandle();
    TCDLabel *label = f.label();
    QCOMPARE(label->ContentsColumns, 3);
    const int zoom = f.doc->Zoom();

    QTest::keyClick(window, Qt::Key_Equal, Ctrl);
    QCOMPARE(label->ContentsColumns, 4);
    QTest::keyClick(window, Qt::Key_Plus, Ctrl | Shift);
    QCOMPARE(label->ContentsColumns, 5);
    QCOMPARE(f.doc->Zoom(), zoom);
    QTest::keyClick(window, Qt::Key_Equal, Ctrl);
    QCOMPARE(label->ContentsColumns, 5);
    QVERIFY2(f.doc->Zoom() > zoom, qPrintable(QString::number(f.doc->Zoom())));

    const int zoomed = f.doc->Zoom();
    for (int columns = 4; columns >= 1; --columns) {
        QTest::keyClick(window, Qt::Key_Minus, Ctrl);
        QCOMPARE(label->ContentsColumns, columns);
    }
    QCOMPARE(f.doc->Zoom(), zoomed);
    QTest::keyClick(window, Qt::Key_Minus, Ctrl);
    QCOMPARE(label->ContentsColumns, 1);
    QVERIFY(f.doc->Zoom() < zoomed);

    // Two objects of different widths, left-aligned: centring moves the narrower one.
    TCDShape *wide = f.add<TCDShape>(TRect(10, 10, 110, 40));
    TCDShape *narrow = f.add<TCDShape>(TRect(10, 60, 30, 90));
    f.doc->SelectionReplaced();
    f.main->UpdateCommandStates();
    QVERIFY(f.main->Action(TActionId::ACenterHoriz)->isEnabled());
    QSignalSpy exports(f.main->Action(TActionId::AExportCurrent), &QAction::triggered);
    QTest::keyClick(window, Qt::Key_E, Ctrl);
    QCOMPARE(exports.count(), 0);
    QCOMPARE(wide->Rect.Left, 10);
    QCOMPARE(narrow->Rect.Left + narrow->Rect.Right, wide->Rect.Left + wide->Rect.Right);
}

// Ctrl with the keypad's plus in a box of the main window zooms and types nothing.
void TestShortcuts::keypadZoomTypesNothingIntoBoxes()
{
    TMainWindowFixture f;
    auto *commands = new TMainCommands(f.main.get());
    commands->SetZoomText(100);
    QVERIFY(UserInput::Activate(f.main.get()));
    auto *box = f.main->Toolbar(QStringLiteral("TBZoomToolbar"))->findChild<QComboBox *>();
    QVERIFY(box);
    UserInput::Click(box->lineEdit());
    QTRY_VERIFY(box->lineEdit()->hasFocus());
    const int zoom = f.doc->Zoom();
    QTest::keyClick(f.main->windowHandle(), Qt::Key_Plus, Ctrl | Pad);
    QVERIFY(!box->lineEdit()->text().contains(QLatin1String("+")));
    QVERIFY2(f.doc->Zoom() > zoom, qPrintable(QString::number(f.doc->Zoom())));
    const int zoomed = f.doc->Zoom();
    QTest::keyClick(f.main->windowHandle(), Qt::Key_Minus, Ctrl | Pad);
    QVERIFY(!box->lineEdit()->text().contains(QLatin1String("-")));
    QVERIFY(f.doc->Zoom() < zoomed);
}

void TestShortcuts::toolbarTipsNameKeys_data()
{
    QTest::addColumn<QString>("toolbar");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("tip");
    QTest::newRow("Export") << "TBMainToolbar" << "AExportCurrent" << "Export (Ctrl+E)";
    QTest::newRow("Increase Columns") << "TBEditToolbar" << "AColInc" << "Increase Columns (Ctrl+=)";
    QTest::newRow("Zoom In") << "TBZoomToolbar" << "AZoomIn" << "Zoom In (Ctrl++)";
    QTest::newRow("no key") << "TBEditToolbar" << "AInsertText" << "Text";
}

// The pointer resting on a toolbar button shows its command and the command's key.
void TestShortcuts::toolbarTipsNameKeys()
{
    QFETCH(QString, toolbar);
    QFETCH(QString, action);
    QFETCH(QString, tip);
    TMainWindowFixture f;
    f.main->resize(1000, 700);
    QVERIFY(UserInput::Activate(f.main.get()));
    QToolBar *bar = f.main->Toolbar(toolbar);
    QWidget *button = bar->widgetForAction(f.main->Action(action));
    QVERIFY(button && button->isVisible());
    QTest::mouseMove(f.main->windowHandle(), button->mapTo(f.main.get(), button->rect().center()));
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), tip);
    QToolTip::hideText();
}

QTEST_MAIN(TestShortcuts)
#include "tst_shortcuts.moc"
