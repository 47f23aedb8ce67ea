// The text editor: every field through OK unchanged, Apply then Cancel, Inside Out on the
// canvas at once, typing over the opened text, the controls of each kind, the boxes'
// acceptance, faces the system lacks, formatting on the text, the dialog's keys, the text
// made of the contents list, field placeholders and the clipboard's RTF.
#include "support/UrlRecorder.h"
#include "support/UserInput.h"
#include "CanvasPoints.h"
#include "MainWindowFixture.h"
#include "TestPaths.h"
#include "editor/about/Help.h"
#include "editor/document/DocClipboard.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/services/EditorServices.h"
#include "editor/texteditor/RichMemo.h"
#include "editor/texteditor/TextEdit.h"
#include "editor/toolbox/Toolbox.h"
#include "editor/widgets/ColorButton.h"
#include "editor/widgets/FontDialog.h"
#include "editor/theme/ThemeUpdate.h"
#include "model/contents/FileList.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "model/sides/BackSide.h"
#include "model/text/CDCircledText.h"
#include "model/text/CDSpine.h"
#include "model/text/CustomFields.h"
#include "platform/rtf/RtfFormat.h"
#include "platform/rtf/RtfReader.h"

#include <QtCore/QDir>
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QFontDatabase>
#include <QtGui/QPainter>
#include <QtGui/QGuiApplication>
#include <QtGui/QAction>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextDocumentFragment>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFontComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// RTF gives \fs in half-points, so a, b and c are 10, 12 and 14 points.
// okWithoutEditsKeepsEveryField compares the editor's output with these very bytes and
// fontIncrease counts on the three sizes, so a change here touches both tests.
const QByteArray kSizesRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 a\\fs24 b\\fs28 c\\par}";

// A main window with a text on it and two ways into the editor. run() calls RunTextEditor directly
// and lets a callback stand for the modal loop; open() goes through the canvas with real mouse and
// key events. Both work by setting dialogs.onModal, which stays set after they return, so a test
// that needs its own hook assigns it just before it opens the dialog.
struct Fixture : TMainWindowFixture
{
    // A text of the kind named: "plain", "circled" or "spine".
    TCDText *text(const QString &kind)
    {
        // The spine belongs to the label's back side, so it is fetched instead of added, and the
        // view is switched to that side first. The pointer stays owned by the label.
        if (kind == QLatin1String("spine")) {
            doc->AViewFrontExecute(siBack);
            auto *spine = static_cast<TCDText *>(doc->Label()->BackSide->Spine.get());
            spine->SetText(QStringLiteral("Spine"));
            return spine;
        }
        // The circled text gets a square as wide as it is high, so that its letters stand on a
        // true circle.
        if (kind == QLatin1String("circled"))
            return add<TCDCircledText>(TRect(10, 10, 310, 310));
        // A kind name other than the two tested above ends here as a plain text, so a misspelt
        // kind in a data row would quietly test the wrong object.
        return add<TCDText>(TRect(20, 20, 320, 120));
    }
    // Runs the editor with what answers it.
    bool run(TCDText &t, std::function<int(TfrmTextEdit &)> answer)
    {
        // The cast is unchecked: run() suits callbacks during which the editor is the one dialog
        // to open. Tests that also open the font dialog set their own hook and tell the two apart
        // by object name. What the callback returns becomes the result of the modal dialog.
        dialogs.onModal = [answer](QDialog &d) { return answer(static_cast<TfrmTextEdit &>(d)); };
        return RunTextEditor(*doc, t);
    }
    // Opens the editor as a user does, by double-clicking the text on the shown canvas;
    // inEditor and inFontDialog act in the shown modal windows and give their results.
    // False when no editor opened.
    bool open(TCDText &t, std::function<int(TfrmTextEdit &)> inEditor,
              std::function<int(TFontDialog &)> inFontDialog = {})
    {
        // The window is sized and shown at the first call; a second open() on the same fixture
        // finds it visible and keeps it as it is.
        if (!main->isVisible()) {
            main->resize(1200, 900);
            main->show();
        }
        // The test has set fields on the text directly, so the canvas is redrawn with them and the
        // undo list restarted from this state. Steps counted afterwards come from the editor
        // alone, and one undo leads back to what the test set up.
        label()->Redraw();
        doc->ResetUndo();
        if (!UserInput::Activate(main.get()))
            return false;
        // The callbacks are captured by copy, since the hook outlives this call; what they refer
        // to themselves still has to live as long as a dialog can open.
        dialogs.onModal = [inEditor, inFontDialog](QDialog &d) {
            // Qt takes a change of modality into account when a window is next shown, so this has
            // to come before the dialog is brought up.
            d.setWindowModality(Qt::ApplicationModal);
            if (!UserInput::Activate(&d))
                return int(QDialog::Rejected);
            // The font dialog has to be picked out first, because whatever gets past this test is
            // cast to the editor without a check. With no font callback given it is cancelled, so
            // that it cannot keep the editor waiting.
            if (auto *fd = qobject_cast<TFontDialog *>(&d))
                return inFontDialog ? inFontDialog(*fd) : int(QDialog::Rejected);
            return inEditor(static_cast<TfrmTextEdit &>(d));
        };
        // The editor is looked for at the position the list had before the double-click, not at
        // its end: a font dialog opened from within the editor adds its own name after it.
        const qsizetype before = dialogs.modals.size();
        UserInput::DoubleClick(doc->PaintBox1(), ShownOn(t));
        return dialogs.modals.size() > before && dialogs.modals.at(before) == QLatin1String("frmTextEdit");
    }
    // Where the user sees the text: a circled text's letters stand on its ring, in the
    // middle of the arc they take.
    QPoint ShownOn(TCDText &t) const
    {
        auto *circled = dynamic_cast<TCDCircledText *>(&t);
        // A plain text or a spine is hit in the middle of its box. For a circled text that point
        // would be the empty middle of the ring.
        if (!circled)
            return ShownCenter(*doc, t);
        const TRect c = t.GetCanvasRect();
        const QPoint centre(c.Left + c.Width() / 2, c.Top + c.Height() / 2);
        // An arc that passes through 0 degrees has an end smaller than its start. From 300 to 60
        // the end becomes 420 and the middle 360, on the arc; without the correction the middle
        // would be 180, on the opposite side of the ring.
        const int end = circled->EndAngle < circled->StartAngle ? circled->EndAngle + 360 : circled->EndAngle;
        // The largest radius less half the height of a letter lands in the middle of the letters,
        // not on their outer edge.
        const double radius = circled->MaxRadius() - circled->MaxCharHeight(t.Zoom()) / 2.0;
        const QPoint p = PolarPoint(centre, radius, (circled->StartAngle + end) / 2.0);
        return ShownPoint(*doc, p.x(), p.y());
    }
    // The text's first object on the side (undo makes the objects anew).
    TCDText *first() const { return dynamic_cast<TCDText *>(side()->Objects->GetItem(0)); }
};

// Clicks a button of the editor's toolbars.
void ClickTool(TfrmTextEdit &d, QAction *action)
{
    // widgetForAction() gives null for a bar that does not hold the action, so the bars are tried
    // in turn and the first that has it is clicked. When none has it nothing is clicked, and the
    // caller notices through its own checks.
    for (QToolBar *bar : {d.SpTBXToolbar1, d.SpTBXToolbar2, d.SpTBXToolbar3})
        if (QWidget *w = bar->widgetForAction(action))
            return UserInput::Click(w);
}

// Types into a box as a user does: a click into it, its text selected, the text, Enter.
void TypeIntoBox(QComboBox *box, const QString &text)
{
    UserInput::Click(box->lineEdit());
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type(text);
    // Enter makes the box take the text. Callers read the box afterwards and expect the accepted
    // spelling, such as "Nowhere Sans" after "nowhere SANS" was typed.
    UserInput::Key(Qt::Key_Return);
}

// A face no system has: the system draws it with a face it substitutes.
const QString kAbsentFace = QStringLiteral("Nowhere Sans");

// An empty text gives a default format, whose family list is empty and whose size is 0, so that a
// comparison fails with readable values instead of reading past the end.
QTextCharFormat FirstFormat(const TCDText &t)
{
    const std::vector<TTextChar> chars = TextCharacters(t.GetEditor().Document());
    return chars.empty() ? QTextCharFormat() : chars.front().Format;
}

// The point size of each character in document order. A fragment is a run of equal format and may
// hold many characters, so its size is repeated for its length; paragraph breaks are not in
// fragments and add no entry.
QList<double> Sizes(const QTextDocument &doc)
{
    QList<double> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            for (int i = 0; i < it.fragment().length(); ++i)
                out << it.fragment().charFormat().fontPointSize();
    return out;
}

// A cursor with its anchor at from and its caret at to; equal numbers give a caret with nothing
// selected. Positions count a paragraph break as one character. The cursor is separate from the
// memo's own, so callers hand it to SetTextCursor() to make it the selection.
QTextCursor Selecting(const TfrmTextEdit &d, int from, int to)
{
    QTextCursor c(d.Memo1->Document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    return c;
}

// "text:set|text:set": the runs of one character set in a text.
QString SetRuns(const QTextDocument &doc)
{
    QStringList runs;
    QString run;
    // This starting value never reaches the result: a run is written out only once it holds a
    // character, and by then the set has been replaced by that character's.
    int set = -2;
    for (const TTextChar &c : TextCharacters(doc)) {
        const int cs = RtfCharsetOf(c.Format);
        // A run ends where the set changes. In "ABC שלום עולם DEF" the space after ABC counts with
        // the Latin letters and the one between the Hebrew words with the Hebrew, which gives
        // three runs and not five.
        if (cs != set && !run.isEmpty()) {
            runs << run + QStringLiteral(":%1").arg(set);
            run.clear();
        }
        set = cs;
        run += c.Char;
    }
    // The loop writes a run out when the next one begins, so the last run is still pending here.
    // An empty text has none and gives an empty string.
    if (!run.isEmpty())
        runs << run + QStringLiteral(":%1").arg(set);
    return runs.join(u'|');
}

// The object drawn alone at 100%.
QImage Drawn(TCDText &t)
{
    // Without this the object could answer with a picture it had kept, and comparing two objects
    // would not compare what their present text draws.
    t.InvalidateCache();
    // The size of this canvas does not matter: it gives Draw() something to paint on, while the
    // result is taken from the object's own Rendering.
    QImage canvas(10, 10, QImage::Format_ARGB32);
    QPainter p(&canvas);
    t.Draw(p, 100);
    return t.Rendering;
}

} // namespace

// Three styles of test live here. Some build a TfrmTextEdit on the stack and call Fill() to look
// at its controls; some go through RunTextEditor to see what OK writes to the text; some drive
// shown windows with user input. The QtTest check macros leave the function with a plain return,
// so inside callbacks that return an int they stand in small void lambdas.
class TestTextEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before each test function and again for each data row. It puts the real
    // editor into the shared routine table, through which the application's own code can open it.
    void init() { DialogRoutines().RunTextEditor = RunTextEditor; }
    void okWithoutEditsKeepsEveryField_data();
    void okWithoutEditsKeepsEveryField();
    void applyThenCancel();
    void insideOutTurnsAtOnce_data();
    void insideOutTurnsAtOnce();
    void typingReplacesTheText_data();
    void typingReplacesTheText();
    void ctrlWithKeypadTypesNothing_data();
    void ctrlWithKeypadTypesNothing();
    void undoButtonAfterBackColour();
    void absentFaceAcceptedInEditor();
    void absentFaceAcceptedInToolbox();
    void controlsOfEachKind_data();
    void controlsOfEachKind();
    void boxAcceptance_data();
    void boxAcceptance();
    void fontListShowsWholeNames();
    void angleBox();
    void autoSizeAndStretchExclude();
    void fontIncrease();
    void lineSpacingThroughRtf();
    void rightToLeftSwapsAlignment();
    void backColour();
    void fontColour();
    void keys_data();
    void keys();
    void fontDialogSetsColourAndCharset();
    void fontDialogRefusesUnknownFace();
    void fontDialogSampleInDarkTheme();
    void helpOfEachKind_data();
    void helpOfEachKind();
    void clickBelowTheTextKeepsTyping_data();
    void clickBelowTheTextKeepsTyping();
    void readDrive_data();
    void readDrive();
    void fieldPlaceholderIsUnicode();
    void clipboardCarriesRtf();
    void shortcutsReachTheText();
    void spineRenderedAgainAfterOk();
    void windowPlaceAndZoomKept();
    void screenshots();
    void scriptsTakeTheirSets_data();
    void scriptsTakeTheirSets();
};

// autoSizeAfter is expected twice: in the Auto Size control while the dialog is open, and in the
// text after OK.
void TestTextEditor::okWithoutEditsKeepsEveryField_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("autoSize");
    QTest::addColumn<bool>("autoSizeAfter");
    QTest::newRow("plain") << "plain" << 0 << true << true;
    // An angle off the right angles unchecks Auto Size and Stretch while the dialog fills.
    QTest::newRow("plain at 30 degrees") << "plain" << 30 << true << false;
    // A negative right angle counts as a right angle too, so Auto Size survives.
    QTest::newRow("plain at -90 degrees") << "plain" << -90 << true << true;
    QTest::newRow("circled") << "circled" << -135 << false << false;
    QTest::newRow("spine") << "spine" << 0 << false << false;
}

// Sets the fields to recognisable values, presses OK with nothing touched and compares them one by
// one. A field that is lost on its way into the controls or back shows up as a changed value.
void TestTextEditor::okWithoutEditsKeepsEveryField()
{
    QFETCH(QString, kind);
    QFETCH(int, angle);
    QFETCH(bool, autoSize);
    QFETCH(bool, autoSizeAfter);
    Fixture f;
    TCDText *t = f.text(kind);
    t->GetEditor().SetRtf(kSizesRtf);
    t->Transparent = false;
    t->BackColor = RGBColor(1, 2, 3);
    t->VAlign = 2;
    t->AutoSize = autoSize;
    t->Stretch = false;
    t->Angle = angle;
    t->FrameWidth = 7;
    t->FrameColor = RGBColor(200, 100, 50);
    if (auto *c = dynamic_cast<TCDCircledText *>(t))
        c->InsideOut = true;
    // Read while the dialog is open, so that a wrong value after OK can be traced to the filling
    // of the controls or to the writing back.
    bool shownChecked = false;
    QVERIFY(f.run(*t, [&](TfrmTextEdit &d) {
        shownChecked = d.AAutoSize->isChecked();
        return int(QDialog::Accepted);
    }));
    QCOMPARE(shownChecked, autoSizeAfter);
    // Compared byte for byte: the text passes through the memo and back and must come out in the
    // same RTF, not just look the same.
    QCOMPARE(t->GetEditor().Rtf(), kSizesRtf);
    QCOMPARE(t->Transparent, false);
    QCOMPARE(t->BackColor, RGBColor(1, 2, 3));
    QCOMPARE(t->VAlign, uint8_t(2));
    QCOMPARE(t->AutoSize, autoSizeAfter);
    QCOMPARE(t->Stretch, false);
    if (kind != QLatin1String("spine")) // a spine takes its strips' angles when drawn
        QCOMPARE(t->Angle, angle);
    QCOMPARE(t->FrameWidth, 7);
    QCOMPARE(t->FrameColor, RGBColor(200, 100, 50));
    if (auto *c = dynamic_cast<TCDCircledText *>(t))
        QVERIFY(c->InsideOut);
    // OK marks the document as modified even when nothing was edited.
    QVERIFY(f.doc->Modified());
}

// Values set before Apply have to survive Cancel and values set after it have to vanish. The run
// counts as cancelled, yet the document is modified because of what Apply wrote.
void TestTextEditor::applyThenCancel()
{
    Fixture f;
    TCDText *t = f.text(QStringLiteral("plain"));
    const bool ok = f.run(*t, [](TfrmTextEdit &d) {
        d.AcceptNumberBox(d.cmbAngle, QStringLiteral("90"));
        d.AcceptNumberBox(d.seFrameWidth, QStringLiteral("4"));
        d.FieldItemClick(QStringLiteral("X"));
        // This is Apply: 90 degrees, frame width 4 and the X go to the text here. The 45 degrees
        // and the Y that follow exist in the dialog alone and go with it.
        d.Button2->click();
        d.AcceptNumberBox(d.cmbAngle, QStringLiteral("45"));
        d.FieldItemClick(QStringLiteral("Y"));
        return int(QDialog::Rejected);
    });
    QVERIFY(!ok);
    QCOMPARE(t->Angle, 90);
    QCOMPARE(t->FrameWidth, 4);
    QVERIFY(t->GetPlainText().startsWith(QLatin1Char('X')));
    QVERIFY(!t->GetPlainText().contains(QLatin1Char('Y')));
    QVERIFY(f.doc->Modified());
}

void TestTextEditor::insideOutTurnsAtOnce_data()
{
    // Clicks in the editor: i Inside Out, a Apply, o OK, c Cancel.
    QTest::addColumn<QString>("clicks");
    // The text starts at 30 degrees and Inside Out turns it by half a circle: 30 - 180 = -150. A
    // second click brings it back to 30.
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("insideOut");
    QTest::addColumn<int>("steps"); // undo steps recorded
    QTest::newRow("cancelled") << "ic" << 30 << false << 0;
    QTest::newRow("OK") << "io" << -150 << true << 1;
    // The first click gives -150 and Apply records it. The second click shows 30 again on the
    // canvas, and Cancel returns to the recorded -150, not to the 30 the editor opened with.
    QTest::newRow("applied, turned back, cancelled") << "iaic" << -150 << true << 1;
    // The angle ends where it began, but OK still records its step.
    QTest::newRow("twice, OK") << "iio" << 30 << false << 1;
}

void TestTextEditor::insideOutTurnsAtOnce()
{
    // The circled text on the canvas turns as Inside Out is clicked; Cancel turns it back
    // to what was last recorded, and only Apply and OK record a step.
    QFETCH(QString, clicks);
    QFETCH(int, angle);
    QFETCH(bool, insideOut);
    QFETCH(int, steps);
    Fixture f;
    auto *t = static_cast<TCDCircledText *>(f.text(QStringLiteral("circled")));
    t->SetText(QStringLiteral("Round and round"));
    // Set before open(), which restarts the undo list, so that 30 degrees is the state a later
    // undo returns to.
    t->Angle = 30;
    int liveAngle = 0;
    bool liveInsideOut = false;
    bool liveModified = true;
    QImage selected, turned;
    QVERIFY(f.open(*t, [&](TfrmTextEdit &d) {
        // Taken with the editor already open but before the first click: the canvas that a
        // cancelled run must reproduce pixel for pixel.
        selected = f.doc->PaintBox1()->grab().toImage();
        for (int i = 0; i < clicks.size(); ++i) {
            switch (clicks[i].toLatin1()) {
            case 'i': ClickTool(d, d.AInsideOut); break;
            case 'a': UserInput::Click(d.Button2); break;
            case 'o': UserInput::Click(d.Button1); break;
            default: UserInput::Click(d.Button3); break;
            }
            // Each data row begins with a click on Inside Out, so the state after the first click
            // is the live preview, before Apply or OK could have written anything.
            if (i == 0) {
                liveAngle = t->Angle;
                liveInsideOut = t->InsideOut;
                liveModified = f.doc->Modified();
                turned = f.doc->PaintBox1()->grab().toImage();
            }
        }
        // The last click of each row closes the dialog, so its result is the one that click
        // produced.
        return d.result();
    }));
    QCOMPARE(liveAngle, -150);
    QVERIFY(liveInsideOut);
    // The preview alone must not mark the document as modified, or a cancelled dialog would leave
    // it marked.
    QVERIFY(!liveModified);
    QVERIFY(turned != selected);
    QCOMPARE(t->Angle, angle);
    QCOMPARE(t->InsideOut, insideOut);
    // Right after the undo list is restarted the position is 1, hence the 1 added to the steps
    // expected.
    QCOMPARE(f.doc->UndoPosition(), 1 + steps);
    QCOMPARE(f.doc->Modified(), steps > 0);
    // The cancelled row recorded nothing that could be undone. Its last check is the picture:
    // turning the text and turning it back must leave no trace on the canvas.
    if (steps == 0) {
        QCOMPARE(f.doc->PaintBox1()->grab().toImage(), selected);
        return;
    }
    // One undo in the main window brings back the text as it was before the editor.
    QVERIFY(UserInput::Activate(f.main.get()));
    UserInput::Key(Qt::Key_Z, Qt::ControlModifier);
    // Undo puts new objects on the side, so the text is fetched again and t is not used after this
    // point.
    auto *back = dynamic_cast<TCDCircledText *>(f.first());
    QVERIFY(back);
    QCOMPARE(back->Angle, 30);
    QVERIFY(!back->InsideOut);
}

void TestTextEditor::typingReplacesTheText_data()
{
    // Written as a key sequence: a comma separates key presses, so "Ctrl+A, Del" is two of them.
    // QKeySequence holds four at most.
    QTest::addColumn<QString>("keys"); // pressed before typing
    QTest::newRow("typed at once") << "";
    QTest::newRow("Ctrl+A, Delete") << "Ctrl+A, Del";
    QTest::newRow("Backspace") << "Backspace";
    QTest::newRow("Ctrl+X") << "Ctrl+X";
}

void TestTextEditor::typingReplacesTheText()
{
    // The editor opens with all of the text selected; whatever empties the text, what is
    // typed next keeps the font of what was there.
    QFETCH(QString, keys);
    Fixture f;
    TCDText *t = f.text(QStringLiteral("plain"));
    // The format to be kept: \fs40 is 20 points, with \b for bold. The checks at the end look for
    // the same face, size and weight.
    t->GetEditor().SetRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\pard\\qc\\f0\\fs40\\b Text...\\par}");
    QVERIFY(f.open(*t, [&](TfrmTextEdit &d) {
        const QKeySequence sequence = QKeySequence::fromString(keys);
        // Sent one press after the other, modifiers included; the sequence that has no keys goes
        // straight to the typing.
        for (int i = 0; i < sequence.count(); ++i)
            UserInput::Key(sequence[i].key(), sequence[i].keyboardModifiers());
        UserInput::Type(QStringLiteral("SUMMER MIX"));
        UserInput::Click(d.Button1);
        return d.result();
    }));
    QCOMPARE(t->GetPlainText(), QStringLiteral("SUMMER MIX"));
    const QTextCharFormat f0 = FirstFormat(*t);
    QCOMPARE(f0.fontFamilies().toStringList().value(0), QStringLiteral("Liberation Serif"));
    QCOMPARE(f0.fontPointSize(), 20.0);
    QCOMPARE(f0.fontWeight(), int(QFont::Bold));
}

void TestTextEditor::ctrlWithKeypadTypesNothing_data()
{
    // Key and modifiers travel as plain integers, as the columns hold them, and are cast back to
    // the Qt types when the key is sent.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("typed"); // the text that the key leaves
    const int ctrlPad = int(Qt::ControlModifier | Qt::KeypadModifier);
    QTest::newRow("Ctrl+keypad plus") << int(Qt::Key_Plus) << ctrlPad << "Text...";
    QTest::newRow("Ctrl+keypad minus") << int(Qt::Key_Minus) << ctrlPad << "Text...";
    QTest::newRow("Ctrl+keypad 5") << int(Qt::Key_5) << ctrlPad << "Text...";
    // Adding the flags equals combining them here, because they are different bits.
    QTest::newRow("Ctrl+Shift+keypad plus") << int(Qt::Key_Plus) << int(Qt::ShiftModifier) + ctrlPad << "Text...";
    // The keypad without Ctrl types, as ever.
    QTest::newRow("keypad plus") << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << "+";
    QTest::newRow("keypad minus") << int(Qt::Key_Minus) << int(Qt::KeypadModifier) << "-";
}

// The text opens wholly selected: a key that typed would replace it.
void TestTextEditor::ctrlWithKeypadTypesNothing()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, typed);
    Fixture f;
    TCDText *t = f.text(QStringLiteral("plain"));
    t->GetEditor().SetRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\pard\\f0\\fs40 Text...\\par}");
    QVERIFY(f.open(*t, [&](TfrmTextEdit &d) {
        // Keys go to whatever has the focus, so the press waits until the memo has it.
        if (!QTest::qWaitFor([&d] { return d.Memo1->hasFocus(); }))
            return int(QDialog::Rejected);
        UserInput::Key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        UserInput::Click(d.Button1);
        return d.result();
    }));
    QCOMPARE(t->GetPlainText(), typed);
}

// The drop-down runs a loop of its own inside the click that opens it, so the choice has to be
// queued before that click. Once the click returns the colour has been picked and the Undo button
// can be read.
void TestTextEditor::undoButtonAfterBackColour()
{
    // A back colour picked from the drop-down enables Undo at once; Undo brings the
    // colour before back.
    Fixture f;
    TCDText *t = f.text(QStringLiteral("plain"));
    // A known starting colour, which is also the one Undo must bring back.
    t->BackColor = clWhite;
    bool enabledBefore = true, enabledAfter = false;
    QColor picked, undone;
    QVERIFY(f.open(*t, [&](TfrmTextEdit &d) {
        QWidget *undo = d.SpTBXToolbar1->widgetForAction(d.AUndo);
        enabledBefore = undo->isEnabled();
        // The drop-down runs its own loop: the swatch is clicked once it shows.
        QTimer::singleShot(0, [] {
            // Runs inside the drop-down's loop, where the popup is reachable as the application's
            // active popup widget.
            QWidget *popup = QApplication::activePopupWidget();
            QWidget *palette = popup ? popup->findChild<QWidget *>(QStringLiteral("Palette")) : nullptr;
            const QList<QToolButton *> cells =
                palette ? palette->findChildren<QToolButton *>() : QList<QToolButton *>();
            // The count is checked before the swatch is taken by its index. With fewer swatches
            // the popup is closed instead, since its loop would otherwise go on and the click that
            // opened it would not return.
            if (cells.size() > 16)
                UserInput::Click(cells.at(16)); // red
            else if (popup)
                popup->close();
        });
        // Returns when the drop-down has closed, so the lines below see the colour already chosen.
        UserInput::Click(d.btnBackColor);
        picked = d.Memo1->BackColor();
        enabledAfter = undo->isEnabled();
        UserInput::Click(undo);
        undone = d.Memo1->BackColor();
        UserInput::Click(d.Button3);
        return d.result();
    }));
    QVERIFY(!enabledBefore);
    QCOMPARE(picked, QColor(Qt::red));
    QVERIFY(enabledAfter);
    QCOMPARE(undone, QColor(Qt::white));
}

void TestTextEditor::absentFaceAcceptedInEditor()
{
    // A text in a face the system lacks: the editor's box and the font dialog show the
    // text's own name for it, Choose Font changes the style without naming another face,
    // and the face typed back after another one is taken.
    if (QFontDatabase::families().contains(kAbsentFace))
        QSKIP("the face meant to be absent is installed");
    // The face typed in between has to be installed, so that the switch away from the absent face
    // is a real change and not another refusal.
    const QString other = QStringLiteral("Liberation Serif");
    if (!QFontDatabase::families().contains(other))
        QSKIP("needs the Liberation Serif face (fonts-liberation2)");
    Fixture f;
    TCDText *t = f.text(QStringLiteral("plain"));
    t->GetEditor().SetRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Nowhere Sans;}}\\pard\\f0\\fs24 Summer\\par}");
    QString inBox, inFontDialog, afterOther, typedBack, inBoxAfterOk;
    const bool opened = f.open(
        *t,
        [&](TfrmTextEdit &d) {
            inBox = d.cmbFontName->currentText();
            ClickTool(d, d.AChooseFont);
            UserInput::Activate(&d); // back from the font dialog
            TypeIntoBox(d.cmbFontName, other);
            afterOther = d.cmbFontName->currentText();
            // Typed in lower case on purpose: the box must find the face whatever the case and
            // show it in the spelling the text uses.
            TypeIntoBox(d.cmbFontName, kAbsentFace.toLower());
            typedBack = d.cmbFontName->currentText();
            UserInput::Click(d.Button1);
            return d.result();
        },
        [&](TFontDialog &fd) {
            inFontDialog = fd.FontEdit->text();
            // The second row of the style list, Italic; the check on the finished text at the end
            // relies on this order.
            QListWidgetItem *italic = fd.StyleList->item(1);
            // A list item is not a widget, so the click goes to the list's viewport at the middle
            // of the rectangle the item takes there.
            UserInput::Click(fd.StyleList->viewport(), fd.StyleList->visualItemRect(italic).center());
            UserInput::Click(fd.OkB);
            return fd.result();
        });
    QVERIFY(opened);
    // None of the steps may report an error, although the system does not know the face.
    QCOMPARE(f.dialogs.errors, QStringList());
    QCOMPARE(inBox, kAbsentFace);
    QCOMPARE(inFontDialog, kAbsentFace);
    QCOMPARE(afterOther, other);
    QCOMPARE(typedBack, kAbsentFace);
    const QTextCharFormat f0 = FirstFormat(*t);
    QCOMPARE(f0.fontFamilies().toStringList().value(0), kAbsentFace);
    QVERIFY(f0.fontItalic());
}

void TestTextEditor::absentFaceAcceptedInToolbox()
{
    // The toolbox shows the same name as the editor for a face the system lacks and takes
    // it typed back; a name nobody has is refused and the box shows the text's face again.
    if (QFontDatabase::families().contains(kAbsentFace))
        QSKIP("the face meant to be absent is installed");
    Fixture f;
    TCDText *t = f.text(QStringLiteral("plain"));
    t->GetEditor().SetRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Nowhere Sans;}}\\pard\\f0\\fs24 Summer\\par}");
    QString inEditor;
    // Opened just to learn which name the editor shows, then cancelled, so the text stays as it
    // was for the toolbox.
    QVERIFY(f.open(*t, [&](TfrmTextEdit &d) {
        inEditor = d.cmbFontName->currentText();
        UserInput::Click(d.Button3);
        return d.result();
    }));
    QFontComboBox *box = f.main->Toolbox()->cmbFontName;
    QVERIFY(UserInput::Activate(f.main.get()));
    QVERIFY(box->isVisible());
    QCOMPARE(box->currentText(), inEditor);
    // A refused name must not leave an undo step behind, so the position is compared after the
    // first attempt.
    const int steps = f.doc->UndoPosition();
    TypeIntoBox(box, QStringLiteral("No Such Face"));
    QCOMPARE(box->currentText(), kAbsentFace);
    QCOMPARE(f.doc->UndoPosition(), steps);
    TypeIntoBox(box, QStringLiteral("nowhere SANS"));
    QCOMPARE(box->currentText(), kAbsentFace);
    QCOMPARE(FirstFormat(*f.first()).fontFamilies().toStringList().value(0), kAbsentFace);
}

// The names are object names of actions, menus and widgets mixed; the test finds out which of
// these a name is.
void TestTextEditor::controlsOfEachKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("shown");  // by object name
    QTest::addColumn<QString>("hidden"); // by object name
    QTest::newRow("plain") << "plain"
                           << "btnBackColor ATransparent AAutoSize AStretch AVTop cmbAngle seFrameWidth btnFrameColor "
                              "AReadDrive btnLineSpacing SpTBXToolbar3 mnuParagraph mnuLineSpacing"
                           << "AInsideOut btnLTR btnRTL";
    QTest::newRow("circled") << "circled"
                             << "AInsideOut cmbAngle AReadDrive btnLTR btnRTL"
                             << "btnBackColor ATransparent AAutoSize AStretch AVTop ALeft AJustified lblFrame "
                                "seFrameWidth btnFrameColor SpTBXToolbar3 mnuParagraph";
    QTest::newRow("spine") << "spine"
                           << "SpTBXToolbar3 ALeft mnuParagraph ALTR"
                           << "btnBackColor ATransparent AVTop AAutoSize AStretch AInsideOut lblAngle cmbAngle lblFrame "
                              "seFrameWidth btnFrameColor AReadDrive btnLineSpacing mnuLineSpacing btnLTR btnRTL";
}

void TestTextEditor::controlsOfEachKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, shown);
    QFETCH(QString, hidden);
    Fixture f;
    TfrmTextEdit d(f.doc, *f.text(kind));
    d.Fill();
    // A child widget reports itself as visible only once its window is shown, so the checks need
    // the dialog on the screen.
    d.show();
    // Gives 1 for visible, 0 for hidden and -1 for a name nothing bears. The three values matter:
    // with a plain yes or no, a misspelt name in the hidden list would pass as hidden.
    auto visible = [&d](const QString &name) -> int {
        if (auto *a = d.findChild<QAction *>(name))
            return a->isVisible();
        // Menus are asked for before widgets because a QMenu is a QWidget too. A closed menu is
        // itself invisible, so the question is whether its entry in the parent menu shows.
        if (auto *m = d.findChild<QMenu *>(name))
            return m->menuAction()->isVisible();
        if (auto *w = d.findChild<QWidget *>(name))
            return w->isVisible();
        return -1;
    };
    for (const QString &name : shown.split(QLatin1Char(' ')))
        QVERIFY2(visible(name) == 1, qPrintable(name));
    for (const QString &name : hidden.split(QLatin1Char(' ')))
        QVERIFY2(visible(name) == 0, qPrintable(name));
}

void TestTextEditor::boxAcceptance_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    // What the box shows after Enter: the value as taken, the nearest value allowed, or the former
    // one when the input was refused.
    QTest::addColumn<QString>("shown");
    // Zoom has bounds at both ends: input that is not a number ends at 25%, and 1000 is cut to
    // 500%.
    QTest::newRow("zoom not a number") << "cmbZoom" << "abc" << "25%";
    QTest::newRow("zoom 1000") << "cmbZoom" << "1000" << "500%";
    QTest::newRow("zoom 80") << "cmbZoom" << "80" << "80%";
    QTest::newRow("zoom 80%") << "cmbZoom" << "80%" << "80%";
    // A refused size falls back to the 12 points of the test's text, which its RTF writes as
    // \fs24.
    QTest::newRow("size -3 refused") << "cmbFontSize" << "-3" << "12";
    QTest::newRow("size letter refused") << "cmbFontSize" << "q" << "12";
    QTest::newRow("size 0 becomes 1") << "cmbFontSize" << "0" << "1";
    QTest::newRow("size 18") << "cmbFontSize" << "18" << "18";
    QTest::newRow("font in any case") << "cmbFontName" << "dejavu sans" << "DejaVu Sans";
    QTest::newRow("font not listed") << "cmbFontName" << "No Such Face" << "Arial";
    QTest::newRow("frame 3") << "seFrameWidth" << "3" << "3";
    // A negative frame width is not refused like a negative size but becomes 0.
    QTest::newRow("frame negative") << "seFrameWidth" << "-2" << "0";
    QTest::newRow("angle with sign") << "cmbAngle" << "30\u00B0" << "30";
    // A typed negative angle is refused and the box returns to the text's angle, degree sign
    // included; angleBox shows that the same value is taken from the list.
    QTest::newRow("angle typed negative") << "cmbAngle" << "-45" << "0\u00B0";
}

void TestTextEditor::boxAcceptance()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    Fixture f;
    TCDText *t = f.text(QStringLiteral("plain"));
    t->GetEditor().SetRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs24 Text\\par}");
    f.dialogs.onModal = [&](QDialog &dialog) {
        auto &d = static_cast<TfrmTextEdit &>(dialog);
        d.show();
        auto *combo = d.findChild<QComboBox *>(box);
        combo->setFocus();
        combo->setEditText(typed);
        QTest::keyClick(combo, Qt::Key_Return);
        // Wrapped because QTEST leaves the function with a plain return, which a lambda returning
        // an int does not allow.
        [&] { QTEST(combo->currentText(), "shown"); }();
        // The box could show the right percentage while the memo kept its old zoom, so the two are
        // compared.
        if (box == QLatin1String("cmbZoom"))
            [&] { QCOMPARE(QString::number(d.Memo1->Zoom()) + QLatin1Char('%'), combo->currentText()); }();
        return int(QDialog::Rejected);
    };
    RunTextEditor(*f.doc, *t);
    // The checks above run inside the hook. Without a dialog they would not run at all, and this
    // line would be the one to tell.
    QVERIFY(!f.dialogs.modals.isEmpty());
}

void TestTextEditor::fontListShowsWholeNames()
{
    // The font list opens as wide as its widest name needs, up to 256 pixels: a name that
    // fits in that width shows whole, not cut short to the box's width.
    QString longest;
    // Finds the widest family name, measured in its own face at 12 points as the list is expected
    // to show it. Names of 200 pixels or more are passed over, which leaves room for margins below
    // the list's limit of 256.
    int longestWidth = 0;
    for (const QString &family : QFontDatabase::families()) {
        QFont face(family);
        face.setPointSize(12);
        const int w = QFontMetrics(face).horizontalAdvance(family);
        if (w > longestWidth && w < 200) {
            longestWidth = w;
            longest = family;
        }
    }
    Fixture f;
    TCDText *t = f.text(QStringLiteral("plain"));
    int boxWidth = 0;
    int listWidth = 0;
    f.dialogs.onModal = [&](QDialog &dialog) {
        auto &d = static_cast<TfrmTextEdit &>(dialog);
        if (!UserInput::Activate(&d))
            return int(QDialog::Rejected);
        QComboBox *box = d.findChild<QComboBox *>(QStringLiteral("cmbFontName"));
        boxWidth = box->width();
        // Six pixels from the right edge is the drop-down arrow; a click further left would land
        // in the edit field and open nothing.
        UserInput::Click(box, QPoint(box->width() - 6, box->height() / 2));
        QAbstractItemView *list = box->view();
        // If the list does not show in time its width stays 0, and the comparison below fails.
        if (QTest::qWaitFor([list] { return list->isVisible(); }))
            listWidth = list->viewport()->width();
        box->hidePopup();
        return int(QDialog::Rejected);
    };
    RunTextEditor(*f.doc, *t);
    // A name that fits the box would pass even if the list were no wider than the box. With a box
    // of 150 pixels a name of 190 is a real trial: the list must then be at least 196 and at most
    // 256 wide.
    if (longestWidth + 10 <= boxWidth)
        QSKIP("no installed face has a name wider than the font box");
    QVERIFY(listWidth >= longestWidth + 6);
    QVERIFY(listWidth <= 256);
}

// Vertical alignment, Auto Size and Stretch make sense at right angles, so an angle of 30 disables
// them and unchecks Auto Size, while 90 and -90 enable them.
void TestTextEditor::angleBox()
{
    Fixture f;
    TfrmTextEdit d(f.doc, *f.text(QStringLiteral("plain")));
    d.Fill();
    d.AAutoSize->setChecked(true);
    d.AcceptNumberBox(d.cmbAngle, QStringLiteral("30"));
    QVERIFY(!d.AVTop->isEnabled());
    QVERIFY(!d.AVCenter->isEnabled());
    QVERIFY(!d.AAutoSize->isChecked());
    QVERIFY(!d.AAutoSize->isEnabled());
    QVERIFY(!d.AStretch->isEnabled());
    d.AcceptNumberBox(d.cmbAngle, QStringLiteral("90"));
    QVERIFY(d.AVBottom->isEnabled());
    QVERIFY(d.AAutoSize->isEnabled());
    QVERIFY(d.AStretch->isEnabled());
    // A typed negative angle is refused; the list's is taken.
    QVERIFY(!d.AcceptNumberBox(d.cmbAngle, QStringLiteral("-45")));
    // The refused value leaves the angle accepted before it, and with it the controls.
    QCOMPARE(d.GetAngle(), 90);
    // Emits what the box sends when a user picks an entry. This is a different way in from
    // AcceptNumberBox(), which stands for typed input.
    Q_EMIT d.cmbAngle->activated(d.cmbAngle->findText(QStringLiteral("-45\u00B0")));
    QCOMPARE(d.GetAngle(), -45);
    QVERIFY(!d.AVTop->isEnabled());
    Q_EMIT d.cmbAngle->activated(d.cmbAngle->findText(QStringLiteral("-90\u00B0")));
    QVERIFY(d.AVTop->isEnabled());
}

void TestTextEditor::autoSizeAndStretchExclude()
{
    Fixture f;
    TfrmTextEdit d(f.doc, *f.text(QStringLiteral("plain")));
    d.Fill();
    d.AAutoSize->trigger();
    d.AStretch->trigger();
    QVERIFY(d.AStretch->isChecked());
    QVERIFY(!d.AAutoSize->isChecked());
    // The exclusion works in both directions: Stretch has just switched Auto Size off, and now
    // Auto Size switches Stretch off.
    d.AAutoSize->trigger();
    QVERIFY(!d.AStretch->isChecked());
    d.AAutoSize->trigger(); // both may be off
    QVERIFY(!d.AAutoSize->isChecked());
    d.ASubscript->trigger();
    d.ASuperscript->trigger();
    QVERIFY(!d.ASubscript->isChecked());
    // Triggering the checked one again turns it off and leaves neither on. An ordinary exclusive
    // action group would not allow that, so the pairs cannot simply be put in one.
    d.ASuperscript->trigger();
    QVERIFY(!d.ASuperscript->isChecked());
}

void TestTextEditor::fontIncrease()
{
    Fixture f;
    TCDText *t = f.text(QStringLiteral("plain"));
    t->GetEditor().SetRtf(kSizesRtf);
    QString shown;
    QVERIFY(f.run(*t, [&shown](TfrmTextEdit &d) {
        // From 1 to 1 is a caret between a and b with nothing selected.
        d.Memo1->SetTextCursor(Selecting(d, 1, 1));
        d.AFontInc->trigger(); // nothing selected: nothing changes
        // Each letter grows by one point from its own size: 10, 12 and 14 become 11, 13 and 15.
        // The box then shows 11, the size of the first letter in the mixed selection.
        d.Memo1->SetTextCursor(Selecting(d, 0, 3));
        d.AFontInc->trigger();
        shown = d.cmbFontSize->currentText();
        // The letter c alone goes back from 15 through 14 to 13, which gives the 11, 13, 13
        // expected at the end.
        d.Memo1->SetTextCursor(Selecting(d, 2, 3));
        d.AFontDec->trigger();
        d.AFontDec->trigger();
        return int(QDialog::Accepted);
    }));
    QCOMPARE(shown, QStringLiteral("11"));
    QCOMPARE(Sizes(t->GetEditor().Document()), (QList<double>{11, 13, 13}));
}

void TestTextEditor::lineSpacingThroughRtf()
{
    Fixture f;
    TCDText *t = f.text(QStringLiteral("plain"));
    QVERIFY(f.run(*t, [](TfrmTextEdit &d) {
        d.ALineSpacing115->trigger();
        return int(QDialog::Accepted);
    }));
    // RTF counts multiple line spacing in 240ths of a line: 1.15 times 240 is 276, and \slmult1
    // marks it as a multiple and not a fixed height.
    QVERIFY(t->GetEditor().Rtf().contains("\\sl276\\slmult1"));
    bool checked = false;
    // The second run starts from the stored RTF, so a checked 1.15 proves that the spacing is read
    // back and not just written.
    QVERIFY(f.run(*t, [&checked](TfrmTextEdit &d) {
        checked = d.ALineSpacing115->isChecked();
        d.ALineSpacing1->trigger();
        return int(QDialog::Accepted);
    }));
    QVERIFY(checked);
    // Single spacing is written by leaving the control word out, so no trace of \sl may remain.
    QVERIFY(!t->GetEditor().Rtf().contains("\\sl"));
}

// Turning a left-aligned paragraph to right-to-left moves it to the right edge, where such a text
// begins. A centred one has no side to swap and stays centred.
void TestTextEditor::rightToLeftSwapsAlignment()
{
    Fixture f;
    TfrmTextEdit d(f.doc, *f.text(QStringLiteral("plain")));
    d.Fill();
    d.ALeft->trigger();
    d.ARTL->trigger();
    QVERIFY(d.ARight->isChecked());
    QVERIFY(d.ARTL->isChecked());
    QCOMPARE(d.Memo1->Document()->begin().blockFormat().layoutDirection(), Qt::RightToLeft);
    d.ALTR->trigger(); // back to left to right: the alignment stays
    QVERIFY(d.ARight->isChecked());
    d.ACenter->trigger();
    d.ARTL->trigger();
    QVERIFY(d.ACenter->isChecked());
}

void TestTextEditor::backColour()
{
    Fixture f;
    TCDText *t = f.text(QStringLiteral("plain"));
    // The starting state the test depends on: choosing a back colour has to switch this off by
    // itself.
    QVERIFY(t->Transparent);
    QVERIFY(f.run(*t, [](TfrmTextEdit &d) {
        d.btnBackColor->ChooseColor(clYellow);
        [&] {
            QVERIFY(!d.ATransparent->isChecked());
            QCOMPARE(d.Memo1->BackColor(), QColor(Qt::yellow));
            // A frame colour leaves the back colour alone.
            d.btnFrameColor->ChooseColor(clRed);
            QCOMPARE(d.btnBackColor->Color(), clYellow);
        }();
        return int(QDialog::Accepted);
    }));
    QVERIFY(!t->Transparent);
    QCOMPARE(t->BackColor, clYellow);
    QCOMPARE(t->FrameColor, clRed);
}

void TestTextEditor::fontColour()
{
    Fixture f;
    TKeyValues *values = Services().SettingsStore()->Values();
    // Stored before the editor opens, because the colour button takes its first colour from this
    // setting.
    values->SetValue(QStringLiteral("LastTextColor"), int(clRed));
    TCDText *t = f.text(QStringLiteral("plain"));
    TColor start = 0;
    QVERIFY(f.run(*t, [&start](TfrmTextEdit &d) {
        start = d.btnColorButton->Color(); // the last colour used, not the text's
        d.Memo1->SetTextCursor(Selecting(d, 0, 2));
        // The two ways of using the button: a click puts the colour it already shows, red, on the
        // first two letters; choosing blue colours the next two and becomes the last colour used
        // in the settings.
        d.btnColorButton->click(); // the main part applies the colour shown
        d.Memo1->SetTextCursor(Selecting(d, 2, 4));
        d.btnColorButton->ChooseColor(clBlue);
        return int(QDialog::Accepted);
    }));
    QCOMPARE(start, clRed);
    // Character 0 lies in the first selection, 0 to 2, and character 3 in the second, 2 to 4.
    const std::vector<TTextChar> chars = TextCharacters(t->GetEditor().Document());
    QCOMPARE(chars.at(0).Format.foreground().color(), QColor(Qt::red));
    QCOMPARE(chars.at(3).Format.foreground().color(), QColor(Qt::blue));
    QCOMPARE(values->GetValue(QStringLiteral("LastTextColor")).toInt(), int(clBlue));
}

void TestTextEditor::keys_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("focus"); // memo or a box
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ctrl");
    // The other values are QDialog's own: 1 for accepted and 0 for rejected.
    QTest::addColumn<int>("result"); // -1: still open
    QTest::newRow("plain Enter: new line") << "plain" << "memo" << int(Qt::Key_Return) << false << -1;
    QTest::newRow("plain Ctrl+Enter") << "plain" << "memo" << int(Qt::Key_Return) << true << 1;
    // Circled texts and spines have a single line, so Enter has nothing to break and works as OK.
    // In a plain text that takes Ctrl+Enter.
    QTest::newRow("circled Enter") << "circled" << "memo" << int(Qt::Key_Enter) << false << 1;
    QTest::newRow("spine Enter") << "spine" << "memo" << int(Qt::Key_Return) << false << 1;
    QTest::newRow("circled Enter in a box") << "circled" << "cmbFontSize" << int(Qt::Key_Return) << false << -1;
    QTest::newRow("Esc") << "plain" << "memo" << int(Qt::Key_Escape) << false << 0;
}

void TestTextEditor::keys()
{
    QFETCH(QString, kind);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, ctrl);
    QFETCH(int, result);
    Fixture f;
    TCDText *t = f.text(kind);
    int blocksBefore = 0, blocksAfter = 0;
    bool open = false;
    QString size;
    const bool ok = f.run(*t, [&](TfrmTextEdit &d) {
        d.show();
        QApplication::setActiveWindow(&d);
        QWidget *target = focus == QLatin1String("memo") ? static_cast<QWidget *>(d.Memo1)
                                                         : d.findChild<QComboBox *>(focus);
        target->setFocus();
        // Gives the box a new value to take, so that the test can tell an Enter used by the box
        // from one that was lost.
        if (auto *box = qobject_cast<QComboBox *>(target))
            box->setEditText(QStringLiteral("20"));
        blocksBefore = d.Memo1->Document()->blockCount();
        QTest::keyClick(target, Qt::Key(key), ctrl ? Qt::ControlModifier : Qt::NoModifier);
        blocksAfter = d.Memo1->Document()->blockCount();
        // Noted at once, since the state after the callback would no longer show whether the key
        // itself had closed the dialog.
        open = d.isVisible();
        size = d.cmbFontSize->currentText();
        // A dialog the key left open is ended as cancelled; otherwise the result is the one the
        // key produced.
        return d.isVisible() ? int(QDialog::Rejected) : d.result();
    });
    QCOMPARE(open, result == -1);
    if (result >= 0)
        QCOMPARE(ok, result == 1);
    if (focus == QLatin1String("memo") && result == -1)
        QCOMPARE(blocksAfter, blocksBefore + 1);
    if (focus == QLatin1String("cmbFontSize"))
        QCOMPARE(size, QStringLiteral("20")); // the box took its value
}

void TestTextEditor::fontDialogSetsColourAndCharset()
{
    // Choose Font on two selected letters: a face clicked in the list, Bold Italic, Red
    // and Cyrillic through the boxes' keys; OK sets all of them on those letters only.
    const QString face = QStringLiteral("DejaVu Sans");
    if (!QFontDatabase::families().contains(face))
        QSKIP("needs the DejaVu Sans face (fonts-dejavu-core)");
    Fixture f;
    TCDText *t = f.text(QStringLiteral("plain"));
    t->GetEditor().SetRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 abcd}");
    bool fontDialogShown = false;
    QString sampleFamily;
    // This hook is entered twice, the second time from within the first: the editor's part clicks
    // Choose Font, the font dialog opens inside that click, and the object name "FD" sends the
    // nested call to the upper branch.
    f.dialogs.onModal = [&](QDialog &dialog) {
        if (dialog.objectName() == QLatin1String("FD")) {
            auto &fd = static_cast<TFontDialog &>(dialog);
            fontDialogShown = true;
            fd.show();
            QApplication::setActiveWindow(&fd);
            QListWidgetItem *item = fd.FontList->findItems(face, Qt::MatchExactly).value(0);
            // The row must be scrolled into view first, otherwise its rectangle lies outside the
            // viewport and the click misses it.
            fd.FontList->scrollToItem(item);
            QTest::mouseClick(fd.FontList->viewport(), Qt::LeftButton, {}, fd.FontList->visualItemRect(item).center());
            // Keys to whatever has the focus (nothing when no widget has it).
            auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
                if (QWidget *focus = QApplication::focusWidget())
                    QTest::keyClick(focus, k, m);
            };
            // Alt with the underlined letter of a label moves the focus to the box beside it, so
            // the keys that follow reach that box.
            key(Qt::Key_Y, Qt::AltModifier); // Font st&yle
            key(Qt::Key_End);                // Bold Italic
            key(Qt::Key_C, Qt::AltModifier); // &Color
            for (int i = 0; i < 9; ++i)      // Black .. Red
                key(Qt::Key_Down);
            key(Qt::Key_R, Qt::AltModifier); // Sc&ript
            // Two letters typed in quick succession search the list by prefix: C alone could stop
            // at another script, Cy finds Cyrillic.
            key(Qt::Key_C, Qt::ShiftModifier);
            key(Qt::Key_Y);                  // "Cy": Cyrillic
            // Read before OK, while the sample still exists, to see that the choice was previewed.
            sampleFamily = fd.Sample->font().family();
            if (const QString dir = qEnvironmentVariable("VELMORA_SCREENSHOTS"); !dir.isEmpty())
                fd.grab().save(dir + QStringLiteral("/fontdialog.png"));
            QTest::mouseClick(fd.OkB, Qt::LeftButton);
            return fd.result();
        }
        auto &d = static_cast<TfrmTextEdit &>(dialog);
        d.show();
        QApplication::setActiveWindow(&d);
        QWidget *memo = QApplication::focusWidget();
        if (memo) {
            // The caret goes to the start, one step right past a, and two steps with Shift select
            // b and c.
            QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
            QTest::keyClick(memo, Qt::Key_Right);
            QTest::keyClick(memo, Qt::Key_Right, Qt::ShiftModifier);
            QTest::keyClick(memo, Qt::Key_Right, Qt::ShiftModifier);
        }
        // The click returns when the font dialog has been closed, so the chosen font is on the
        // letters before the editor is accepted.
        QTest::mouseClick(d.SpTBXToolbar2->widgetForAction(d.AChooseFont), Qt::LeftButton);
        return int(QDialog::Accepted);
    };
    QVERIFY(RunTextEditor(*f.doc, *t));
    QVERIFY(fontDialogShown);
    QCOMPARE(sampleFamily, face);
    QTextDocument doc;
    // The stored RTF is read into a fresh document, so face, colour and character set must have
    // survived the writing, not just have been set in the memo.
    ReadRtf(t->GetEditor().Rtf(), doc);
    QTextCursor at(&doc);
    // A cursor without a selection reports the format of the character before it: position 1 is a,
    // 2 is b, 3 is c and 4 is d.
    for (int i = 1; i <= 4; ++i) {
        at.setPosition(i);
        const QTextCharFormat c = at.charFormat();
        const bool chosen = i == 2 || i == 3; // "b" and "c"
        QCOMPARE(c.fontFamilies().toStringList().value(0) == face, chosen);
        QCOMPARE(c.fontWeight() >= QFont::DemiBold, chosen);
        QCOMPARE(c.fontItalic(), chosen);
        QCOMPARE(c.foreground().color() == QColor(255, 0, 0), chosen);
        // The value written after \fcharset in RTF: 204 is Cyrillic, 0 is the ANSI set.
        QCOMPARE(RtfCharsetOf(c), chosen ? 204 : 0);
    }
}

void TestTextEditor::fontDialogRefusesUnknownFace()
{
    Fixture f;
    TCDText *t = f.text(QStringLiteral("plain"));
    // The text as it was, to be compared after the editor is accepted following a cancelled font
    // dialog.
    const QByteArray before = t->GetEditor().Rtf();
    bool stayedOpen = false;
    f.dialogs.onModal = [&](QDialog &dialog) {
        if (dialog.objectName() == QLatin1String("FD")) {
            auto &fd = static_cast<TFontDialog &>(dialog);
            fd.show();
            QApplication::setActiveWindow(&fd);
            QTest::mouseClick(fd.FontEdit, Qt::LeftButton);
            fd.FontEdit->selectAll();
            if (QWidget *focus = QApplication::focusWidget()) {
                QTest::keyClicks(focus, QStringLiteral("No such face"));
                QTest::keyClick(focus, Qt::Key_Return);
            }
            // Enter on an unknown name must be refused, leaving the dialog open. This is noted
            // before Cancel closes it.
            stayedOpen = fd.isVisible();
            QTest::mouseClick(fd.CancelB, Qt::LeftButton);
            return fd.result();
        }
        auto &d = static_cast<TfrmTextEdit &>(dialog);
        d.show();
        QTest::mouseClick(d.SpTBXToolbar2->widgetForAction(d.AChooseFont), Qt::LeftButton);
        return int(QDialog::Accepted);
    };
    QVERIFY(RunTextEditor(*f.doc, *t));
    QVERIFY(stayedOpen);
    // Exactly one message: Enter brings it, and the Cancel that follows must not check the name
    // again.
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY(f.dialogs.errors.first().startsWith(QLatin1String("There is no font with that name.")));
    QCOMPARE(t->GetEditor().Rtf(), before);
}

void TestTextEditor::fontDialogSampleInDarkTheme()
{
    // A black text's sample stays black on white when the dark theme recolours the font
    // dialog's labels (as it does whenever the dialog becomes active).
    TFontChoice start;
    start.Name = QStringLiteral("Arial");
    start.Size = 24;
    start.Color = clBlack;
    TFontDialog dialog(start, {start.Name});
    if (!UserInput::Activate(&dialog))
        QSKIP("the font dialog could not be activated");
    QWidget owner;
    TThemeUpdate theme(&owner, nullptr);
    theme.SetColorsFor(QStringLiteral("Modern Dark"));
    theme.ApplyTheme(&dialog);
    // A second pass over the same dialog, as follows when it becomes active again; the sample must
    // withstand a repeated recolouring as well as the first.
    theme.ApplyTheme(&dialog);
    const QImage sample = dialog.Sample->grab().toImage();
    // Counts pixels of pure black. The softened edges of the letters are shades of grey and do not
    // count, so the letters need solid strokes to reach the number required below.
    int black = 0;
    for (int y = 0; y < sample.height(); ++y)
        for (int x = 0; x < sample.width(); ++x)
            black += sample.pixelColor(x, y) == QColor(Qt::black);
    QVERIFY(black > 20);
}

void TestTextEditor::helpOfEachKind_data()
{
    QTest::addColumn<QString>("kind");
    // The part of the address after the #: all kinds share one help page and differ in the section
    // it opens at.
    QTest::addColumn<QString>("section");
    QTest::newRow("plain") << "plain" << "texts";
    QTest::newRow("circled") << "circled" << "circled";
    QTest::newRow("spine") << "spine" << "spines";
}

void TestTextEditor::helpOfEachKind()
{
    QFETCH(QString, kind);
    Fixture f;
    SetSeedFolder(QStringLiteral(VELMORA_SOURCE_DIR "/data/"));
    InstallHelpKey();
    DialogRoutines().ShowHelp = &ShowHelp;
    // Takes the address instead of opening a browser. It is built on the settings of the current
    // services, so it has to be created before it replaces them.
    UrlRecorder recorder(Services().SettingsStore(), f.main.get());
    ModelServices *before = &Services();
    SetServices(&recorder);
    TCDText *t = f.text(kind);
    f.run(*t, [](TfrmTextEdit &d) {
        d.show();
        QApplication::setActiveWindow(&d);
        if (QWidget *focus = QApplication::focusWidget())
            QTest::keyClick(focus, Qt::Key_F1);
        return int(QDialog::Rejected);
    });
    // Put back before the first check: a failing check leaves the function at once, and the
    // recorder, a local object, would be destroyed while still installed as the services.
    SetServices(before);
    DialogRoutines().ShowHelp = nullptr;
    QCOMPARE(recorder.urls.size(), 1);
    const QUrl url(recorder.urls.first());
    QVERIFY(url.path().endsWith(QLatin1String("/help/texts.html")));
    QTEST(url.fragment(), "section");
}

void TestTextEditor::clickBelowTheTextKeepsTyping_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("right"); // clicked right of the text's end, else left of its start
    QTest::newRow("100%, right") << 100 << true;
    QTest::newRow("100%, left") << 100 << false;
    QTest::newRow("50%, right") << 50 << true;
}

void TestTextEditor::clickBelowTheTextKeepsTyping()
{
    // A click in the empty part of the box under the last line puts the caret on the
    // nearest place of that line; typing reaches the text and Enter starts a new line.
    QFETCH(int, zoom);
    QFETCH(bool, right);
    Fixture f;
    TCDText *t = f.text(QStringLiteral("plain"));
    // Two paragraphs; the space after \par ends the control word and is not part of the text.
    t->GetEditor().SetRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 one\\par two}");
    QString typed;
    int blocks = 0;
    bool open = false;
    f.run(*t, [&](TfrmTextEdit &d) {
        d.AcceptZoom(QString::number(zoom));
        d.resize(700, 420);
        d.show();
        QApplication::setActiveWindow(&d);
        QWidget *box = d.Memo1->viewport();
        // Somewhere else first, so that the click must bring the typing back.
        d.cmbFontSize->setFocus();
        // Eight pixels above the bottom edge is below both lines at either zoom; the horizontal
        // place decides which end of the last line is nearest.
        const QPoint below(right ? box->width() - 8 : 3, box->height() - 8);
        QTest::mouseClick(box, Qt::LeftButton, {}, below);
        // Keys go where the application sends them; none when nothing has the focus.
        auto keys = [&](auto send) {
            if (QWidget *focus = QApplication::focusWidget())
                send(focus);
        };
        keys([](QWidget *w) { QTest::keyClicks(w, QStringLiteral("xy")); });
        keys([](QWidget *w) { QTest::keyClick(w, Qt::Key_Return); });
        keys([](QWidget *w) { QTest::keyClicks(w, QStringLiteral("z")); });
        typed = d.Memo1->Document()->toPlainText();
        blocks = d.Memo1->Document()->blockCount();
        open = d.isVisible();
        return int(QDialog::Rejected);
    });
    QVERIFY(open); // Enter did not close the dialog
    QCOMPARE(blocks, 3);
    // On the right the caret lands after "two", so xy follows it and z stands alone on the new
    // line. On the left it lands before "two": xy comes first, Enter pushes "two" down, and z is
    // typed in front of it.
    QCOMPARE(typed, right ? QStringLiteral("one\ntwoxy\nz") : QStringLiteral("one\nxy\nztwo"));
}

void TestTextEditor::readDrive_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty, answered No") << "plain" << false << "Text...";
    // A plain text takes the folder and its files on separate lines, the files indented by two
    // spaces; a circled text has one line and joins them with asterisks.
    QTest::newRow("plain") << "plain" << true << "Album\n  one\n  two";
    QTest::newRow("circled") << "circled" << true << "Album * one * two";
}

void TestTextEditor::readDrive()
{
    QFETCH(QString, kind);
    QFETCH(bool, filled);
    Fixture f;
    TCDText *t = f.text(kind);
    t->SetText(QStringLiteral("Text..."));
    if (filled) {
        TFileList *folder = f.doc->Label()->Contents->AddFolder(QStringLiteral("Album"));
        folder->Add(QStringLiteral("one"));
        folder->Add(QStringLiteral("two"));
    }
    // With empty contents the editor asks a question before going on; No leaves the text as it
    // was. With contents there is nothing to ask, so the answer is not used.
    f.dialogs.answerYes = false;
    QString memo;
    QVERIFY(f.run(*t, [&memo](TfrmTextEdit &d) {
        d.AReadDrive->trigger();
        memo = d.Memo1->Document()->toPlainText();
        return int(QDialog::Accepted);
    }));
    QCOMPARE(f.dialogs.questions.size(), filled ? 0 : 1);
    QTEST(memo, "text");
}

void TestTextEditor::fieldPlaceholderIsUnicode()
{
    Fixture f;
    TCustomFields *fields = f.doc->Label()->Fields.get();
    fields->SetFieldCount(2);
    // Ä and the Hebrew letter alef share no Windows code page, so the name comes through whole
    // only if it is kept as Unicode all the way. Index 1 is the second field, the one behind the
    // menu entry Field1.
    fields->RenameField(1, QStringLiteral("\u00C4RGER\u20AC\u05D0"));
    TCDText *t = f.text(QStringLiteral("plain"));
    QVERIFY(f.run(*t, [](TfrmTextEdit &d) {
        d.BuildFieldsMenu();
        QAction *item = d.CustomFieldsPopup->menu()->findChild<QAction *>(QStringLiteral("Field1"));
        [&] { QVERIFY(item); }();
        d.Memo1->SetTextCursor(Selecting(d, 0, 4)); // "Text" replaced
        item->trigger();
        return int(QDialog::Accepted);
    }));
    // The placeholder takes the place of the four selected letters; the three dots of "Text..."
    // stay behind it.
    QCOMPARE(t->GetPlainText(), QStringLiteral("%%\u00C4RGER\u20AC\u05D0%%..."));
}

void TestTextEditor::clipboardCarriesRtf()
{
    Fixture f;
    TfrmTextEdit d(f.doc, *f.text(QStringLiteral("plain")));
    d.Fill();
    d.Memo1->SetTextCursor(Selecting(d, 0, 2));
    d.ABold->trigger();
    // The caller owns the returned data, hence the smart pointer.
    std::unique_ptr<QMimeData> mime(TRichMemo::MimeFromFragment(d.Memo1->TextCursor().selection()));
    QVERIFY(mime->hasFormat(QStringLiteral("text/rtf")));
    QCOMPARE(mime->text(), QStringLiteral("Te"));
    QTextDocument copied;
    ReadRtf(mime->data(QStringLiteral("text/rtf")), copied);
    QCOMPARE(copied.toPlainText(), QStringLiteral("Te"));
    QCOMPARE(copied.begin().begin().fragment().charFormat().fontWeight(), int(QFont::Bold));

    // Pasting RTF keeps its formats; plain text takes the caret's.
    QMimeData rich;
    rich.setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs40\\i Big\\par}");
    QTextCursor end(d.Memo1->Document());
    end.movePosition(QTextCursor::End);
    // The caret goes to the end without a selection, so that the paste adds to the text and does
    // not replace the bold letters.
    d.Memo1->SetTextCursor(end);
    QVERIFY(d.Memo1->InsertMime(rich));
    QVERIFY(d.Memo1->Document()->toPlainText().contains(QStringLiteral("Big")));
    QTextCursor at(d.Memo1->Document());
    // One past the B, because a cursor reports the format of the character before it.
    at.setPosition(d.Memo1->Document()->toPlainText().indexOf(QStringLiteral("Big")) + 1);
    QCOMPARE(at.charFormat().fontPointSize(), 20.0);
    QVERIFY(at.charFormat().fontItalic());
    QMimeData huge;
    // One character over the limit: the paste is refused as a whole and reported once.
    huge.setText(QString(TRichMemo::kMaxPastedText + 1, QLatin1Char('x')));
    QVERIFY(!d.Memo1->InsertMime(huge));
    QCOMPARE(f.dialogs.errors.size(), 1);
}

void TestTextEditor::shortcutsReachTheText()
{
    Fixture f;
    TfrmTextEdit d(f.doc, *f.text(QStringLiteral("plain")));
    d.Fill();
    d.show();
    QApplication::setActiveWindow(&d);
    d.Memo1->setFocus();
    d.Memo1->SetTextCursor(Selecting(d, 0, 2));
    // Sent to the memo, not to the button: the shortcut has to reach the dialog's action through
    // the text that has the focus.
    QTest::keyClick(d.Memo1, Qt::Key_B, Qt::ControlModifier);
    QVERIFY(d.ABold->isChecked());
    QTest::keyClick(d.Memo1, Qt::Key_C, Qt::ControlModifier);
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime && mime->hasFormat(QStringLiteral("text/rtf")));
    QVERIFY(mime->data(QStringLiteral("text/rtf")).contains("\\b"));
    // Copying is not an edit, so the undo takes back the bold made before it.
    QTest::keyClick(d.Memo1, Qt::Key_Z, Qt::ControlModifier); // the bold goes again
    QTextCursor at(d.Memo1->Document());
    at.setPosition(1);
    QCOMPARE(at.charFormat().fontWeight(), int(QFont::Normal));
}

void TestTextEditor::spineRenderedAgainAfterOk()
{
    Fixture f;
    TCDText *spine = f.text(QStringLiteral("spine"));
    // The first refresh may build pictures; the count is taken after it, so that the second
    // refresh shows whether the kept ones are used again.
    f.doc->RefreshCanvas();
    const int built = TCDObject::RenderingsBuilt;
    f.doc->RefreshCanvas();
    QCOMPARE(TCDObject::RenderingsBuilt, built); // drawn from its cache
    // A change made in the dialog is drawn anew after OK, although nothing selects it.
    QVERIFY(f.run(*spine, [](TfrmTextEdit &d) {
        d.Memo1->setFocus();
        QTest::keyClick(d.Memo1, Qt::Key_X);
        return int(QDialog::Accepted);
    }));
    QVERIFY(TCDObject::RenderingsBuilt > built);
}

void TestTextEditor::windowPlaceAndZoomKept()
{
    Fixture f;
    TCDText *t = f.text(QStringLiteral("plain"));
    {
        // A block of its own, so that the dialog is gone before its settings are read: place, size
        // and zoom must have been stored by then.
        TfrmTextEdit d(f.doc, *t);
        QCOMPARE(d.Memo1->Zoom(), 100);
        d.move(40, 50);
        d.resize(700, 400);
        d.AcceptZoom(QStringLiteral("150"));
    }
    QCOMPARE(Services().SettingsStore()->Values()->GetValue(QStringLiteral("TextDlgWidth")).toInt(), 700);
    // Fill() is not called here: the place, size and zoom are restored by the constructor.
    TfrmTextEdit d(f.doc, *t);
    QCOMPARE(d.pos(), QPoint(40, 50));
    QCOMPARE(d.size(), QSize(700, 400));
    QCOMPARE(d.Memo1->Zoom(), 150);
    QCOMPARE(d.cmbZoom->currentText(), QStringLiteral("150%"));
}

void TestTextEditor::screenshots()
{
    Fixture f;
    TCDText *t = f.text(QStringLiteral("plain"));
    // The colour table opens with an empty entry, number 0, so \cf1 is the dark red that follows
    // it. Two sizes, bold and a second paragraph give the pictures something to show.
    t->GetEditor().SetRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red200\\green0\\blue0;}"
                          "\\pard\\qc\\f0\\fs28 Summer \\b Holidays\\b0\\par\\cf1\\fs20 2026\\par}");
    // Nothing is compared with a stored picture; the test makes sure the dialog can be drawn at a
    // small and a large zoom and leaves the files for a person to look at.
    for (int zoom : {50, 200}) {
        TfrmTextEdit d(f.doc, *t);
        d.Fill();
        d.AcceptZoom(QString::number(zoom));
        d.show();
        const QString name = QDir::tempPath() + QStringLiteral("/velmora-texteditor-%1.png").arg(zoom);
        QVERIFY(d.grab().save(name));
    }
}



void TestTextEditor::scriptsTakeTheirSets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("runs");
    struct Script
    {
        const char *name;
        QString text;
        // In the form SetRuns() gives: the characters of a run, a colon and the \fcharset number,
        // runs separated by a bar. The sample texts contain neither of these signs, so the string
        // can be split again.
        QString runs;
        bool circled; // also tried in a circled text, where direction and joining show
    };
    // The Hebrew row mixes scripts: the Latin letters before the Hebrew are expected in set 1 and
    // those after it in set 0, so a run's set depends on more than its script.
    const Script scripts[] = {
        {"hebrew", u"ABC שלום עולם DEF"_s, u"ABC :1|שלום עולם:177| DEF:0"_s, true},
        {"arabic", u"سلام عليكم"_s, u"سلام عليكم:178"_s, true},
        {"greek", u"Καλημέρα"_s, u"Καλημέρα:161"_s, false},
        {"cyrillic", u"Привет мир"_s, u"Привет мир:204"_s, false},
        {"thai", u"สวัสดี"_s, u"สวัสดี:222"_s, false},
        {"chinese", u"中文"_s, u"中文:134"_s, false},
        {"japanese", u"日本語のテキスト"_s, u"日本語のテキスト:128"_s, false},
        {"korean", u"한국어"_s, u"한국어:129"_s, false},
        {"latin with accents", u"Łódź"_s, u"Łódź:238"_s, false},
    };
    // Nine scripts typed and pasted into a plain text make 18 rows; Hebrew and Arabic add four
    // more in a circled text.
    for (const Script &s : scripts)
        for (const QString kind : {u"plain"_s, u"circled"_s}) {
            if (kind == u"circled"_s && !s.circled)
                continue;
            for (const bool paste : {false, true})
                QTest::addRow("%s %s %s", s.name, qPrintable(kind), paste ? "pasted" : "typed")
                    << kind << paste << s.text << s.runs;
        }
}

void TestTextEditor::scriptsTakeTheirSets()
{
    // Text typed or pasted in a script takes that script's character set, as the text is
    // read for direction and joining and written to RTF; a copy read back draws the same.
    QFETCH(QString, kind);
    QFETCH(bool, paste);
    QFETCH(QString, text);
    QFETCH(QString, runs);
    Fixture f;
    TCDText *t = f.text(kind);
    // The clipboard is filled before the editor opens, so that Ctrl+V finds the text there.
    if (paste)
        QGuiApplication::clipboard()->setText(text);
    QVERIFY(f.open(*t, [&](TfrmTextEdit &d) {
        // The editor opens with the whole text selected: what comes replaces it.
        if (paste)
            UserInput::Key(Qt::Key_V, Qt::ControlModifier);
        else
            UserInput::Type(text);
        UserInput::Click(d.Button1);
        return d.result();
    }));
    // The text is taken from the side again instead of trusting the pointer from before the
    // editor.
    t = f.first();
    QVERIFY(t);
    QCOMPARE(t->GetPlainText(), text);
    QCOMPARE(SetRuns(t->GetEditor().Document()), runs);
    const QByteArray rtf = t->GetEditor().Rtf();
    // The part after the last colon is the set: "Привет мир:204" asks for \fcharset204 somewhere
    // in the RTF.
    for (const QString &run : runs.split(u'|'))
        QVERIFY2(rtf.contains("\\fcharset" + run.section(u':', -1).toLatin1()), rtf.constData());

    // Saved and read back, the text keeps its sets and draws the same.
    std::vector<std::unique_ptr<TCDObject>> copies;
    // Encodes and decodes through the clipboard's own block format, which gives a second object
    // made from stored data alone.
    QVERIFY(DecodeClipboardBlock(EncodeClipboardBlock({t}), f.side(), copies));
    QCOMPARE(copies.size(), size_t(1));
    auto *copy = dynamic_cast<TCDText *>(copies.front().get());
    QVERIFY(copy);
    QCOMPARE(SetRuns(copy->GetEditor().Document()), runs);
    const QImage drawn = Drawn(*t);
    // Two empty images are equal, so the comparison below means something only when there is a
    // picture.
    QVERIFY(!drawn.isNull());
    QCOMPARE(Drawn(*copy), drawn);
}

// Builds the application object the widgets need and runs the slots of the class. The generated
// file is included after it because a class with Q_OBJECT declared in a source file has its
// meta-object code compiled in that same file.
QTEST_MAIN(TestTextEditor)
#include "tst_texteditor.moc"
