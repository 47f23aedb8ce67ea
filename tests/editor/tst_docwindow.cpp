// The document window driven with real widgets offscreen: selection by click, Ctrl-click
// and rubber band, dragging with its threshold, grips and cursors, the status position,
// the canvas size and the snapshot history.
#include "CanvasPoints.h"
#include "ShellTestSupport.h"
#include "support/DocServices.h"
#include "support/TestServices.h"
#include "support/UserInput.h"
#include "editor/document/Doc.h"
#include "editor/document/Ruler.h"
#include "model/document/CDLabel.h"
#include "model/objects/CDShape.h"
#include "model/objects/CDObjectList.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "model/sides/CDSide.h"

#include <QtGui/QAction>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

namespace {

// Three shapes on the front: A and B free, C locked.
struct Fixture
{
    // Gives every test the same start: objects 0, 1 and 2 are A, B and C, with none selected.
    // ResetUndo comes last so that adding the shapes leaves no steps behind; the history then
    // holds exactly one snapshot, the baseline that the tests' counts of 1 and 2 build on.
    Fixture()
    {
        services.doc = &doc;
        doc.resize(900, 700);
        doc.show();
        TCDSide *side = doc.Label()->CurrentSide();
        AddShape(side, TRect(20, 20, 120, 80));
        AddShape(side, TRect(200, 150, 300, 250));
        AddShape(side, TRect(20, 200, 80, 260), true);
        doc.Label()->Redraw();
        doc.ResetUndo();
    }
    // Asks the label each time instead of caching the side, so obj(), center() and selection()
    // follow along when a test switches sides with SetCurrentSide.
    TCDSide *side() const { return doc.Label()->CurrentSide(); }
    TCDObject *obj(int i) const { return side()->Objects->GetItem(i); }
    QPoint center(int i) const { return ShownCenter(doc, *obj(i)); }
    QPoint corner(int i) const { return ShownCorner(doc, *obj(i)); }
    // One character per object in list order, 1 for selected: "010" means only B is selected. A
    // side with a single object gives a single character.
    QString selection() const { return SelectionPattern(*side()); }
    void press(const QPoint &p, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(doc.PaintBox1(), Qt::LeftButton, mods, p);
    }
    // Calls the handler directly, while press and release go through Qt's event delivery. The
    // button state is therefore whatever the caller passes: the default means a drag, and a hover
    // has to pass Qt::NoButton.
    void move(const QPoint &p, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        doc.PaintBox1MouseMove(buttons, {}, p);
    }
    void release(const QPoint &p) { QTest::mouseRelease(doc.PaintBox1(), Qt::LeftButton, {}, p); }

    // Members are destroyed in reverse order, so the window goes first, while the services and
    // dialogs declared above it still exist. Keep doc last.
    DocServices services;
    RecordingDialogs dialogs;
    TfrmDoc doc;
};

} // namespace

// Qt Test runs each slot as a test, and once per row where a slot with the same name plus _data
// exists. A failing QCOMPARE or QVERIFY returns from the slot at once, so cleanup placed after a
// check is skipped on failure. The windows are locals of each test, so no selection or history
// carries over.
class TestDocWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clickSelection_data();
    void clickSelection();
    void dragThreshold_data();
    void dragThreshold();
    void severalSelectedMoveFromGrip();
    void resizeByGripTakenAtPress();
    void rubberBand_data();
    void rubberBand();
    void hoverCursors();
    void statusPosition();
    void canvasSizeAtZoom();
    void wholeCanvasReachableAtHighZoom();
    void undoStateMachine_data();
    void undoStateMachine();
    void undoRestoresSelectionAndRects();
    void untitledNames();
    void closeQuestion_data();
    void closeQuestion();
    void screenshots();
};

// The before and after columns use the pattern of Fixture::selection(). A target of -1 stands for
// a click on bare page instead of on an object.
void TestDocWindow::clickSelection_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QString>("after");
    QTest::newRow("click selects alone") << "010" << 0 << false << "100";
    QTest::newRow("ctrl adds") << "010" << 0 << true << "110";
    QTest::newRow("ctrl on selected body removes") << "110" << 0 << true << "010";
    QTest::newRow("click on selected keeps others") << "110" << 0 << false << "110";
    // C is locked, yet it loses its selection together with the others.
    QTest::newRow("page deselects all") << "111" << -1 << false << "000";
}

void TestDocWindow::clickSelection()
{
    QFETCH(QString, before);
    QFETCH(int, target);
    QFETCH(bool, ctrl);
    QFETCH(QString, after);
    Fixture f;
    for (int i = 0; i < 3; ++i)
        f.obj(i)->SetSelected(before[i] == QLatin1Char('1'));
    // With the 20 px canvas offset, B ends at x = 320 and A at x = 140, so (400, 100) hits no
    // object.
    const QPoint p = target < 0 ? QPoint(400, 100) : f.center(target);
    f.press(p, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    f.release(p);
    QCOMPARE(f.selection(), after);
    // A click that only changes the selection is not an undo step: the baseline stays alone.
    QCOMPARE(int(f.doc.UndoList().size()), 1);
}

void TestDocWindow::dragThreshold_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<bool>("moves");
    QTest::newRow("inside the 5-pixel square") << 5 << false;
    QTest::newRow("beyond it") << 40 << true;
}

// Drags A sideways one pixel at a time, as a hand would, so the threshold is crossed during the
// movement and not in a single jump. The press alone already starts the drag state and its cursor;
// whether the object really moves is decided later by the distance.
void TestDocWindow::dragThreshold()
{
    QFETCH(int, dx);
    QFETCH(bool, moves);
    Fixture f;
    const TRect before = f.obj(0)->Rect;
    const QPoint p = f.center(0);
    f.press(p);
    QVERIFY(f.doc.DraggingObjects());
    QCOMPARE(f.doc.PaintBox1()->cursor().shape(), Qt::SizeAllCursor);
    for (int step = 1; step <= dx; ++step)
        f.move(p + QPoint(step, 0));
    f.release(p + QPoint(dx, 0));
    // Compares two truths: in the 5-pixel row Left has to stay at 20, in the 40-pixel row it has
    // to differ. The exact distance is left open.
    QCOMPARE(f.obj(0)->Rect.Left != before.Left, moves);
    QCOMPARE(f.obj(0)->Rect.Width(), before.Width());
    // One snapshot for the whole drag, none for a click.
    QCOMPARE(int(f.doc.UndoList().size()), moves ? 2 : 1);
    QCOMPARE(f.doc.Modified(), moves);
}

// The press lands on a corner grip of A, but with two objects selected no handle is grabbed (0),
// so the drag moves the group. Widths stay the same and both objects shift by the same amount.
void TestDocWindow::severalSelectedMoveFromGrip()
{
    Fixture f;
    f.obj(0)->SetSelected(true);
    f.obj(1)->SetSelected(true);
    f.doc.Label()->Redraw();
    const TRect a = f.obj(0)->Rect, b = f.obj(1)->Rect;
    const QPoint p = f.corner(0);
    f.press(p);
    QCOMPARE(int(f.doc.GrabbedHandle()), 0);
    for (int step = 1; step <= 30; ++step)
        f.move(p + QPoint(step, step));
    f.release(p + QPoint(30, 30));
    QCOMPARE(f.obj(0)->Rect.Width(), a.Width());
    QVERIFY(f.obj(0)->Rect.Left > a.Left);
    QCOMPARE(f.obj(1)->Rect.Left - b.Left, f.obj(0)->Rect.Left - a.Left);
}

// With only A selected, the same corner now resizes. Handle 4 is the bottom-right one: Left stays
// fixed while width and height grow. The whole resize adds one snapshot to the baseline.
void TestDocWindow::resizeByGripTakenAtPress()
{
    Fixture f;
    f.obj(0)->SetSelected(true);
    f.doc.Label()->Redraw();
    const TRect a = f.obj(0)->Rect;
    // The last hover was over the body; the press on the grip decides.
    f.move(f.center(0), Qt::NoButton);
    QCOMPARE(int(f.doc.GrabbedHandle()), 0);
    const QPoint p = f.corner(0);
    f.press(p);
    QCOMPARE(int(f.doc.GrabbedHandle()), 4);
    QCOMPARE(f.doc.PaintBox1()->cursor().shape(), Qt::SizeFDiagCursor);
    for (int step = 1; step <= 30; ++step)
        f.move(p + QPoint(step, step));
    f.release(p + QPoint(30, 30));
    QCOMPARE(f.obj(0)->Rect.Left, a.Left);
    QVERIFY(f.obj(0)->Rect.Width() > a.Width());
    QVERIFY(f.obj(0)->Rect.Height() > a.Height());
    QCOMPARE(int(f.doc.UndoList().size()), 2);
}

void TestDocWindow::rubberBand_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QString>("after");
    // Canvas offset is 20 px at 100%: A spans 40..140 x 40..100, C (locked) 40..100 x 220..280.
    QTest::newRow("top-left to bottom-right") << QPoint(30, 30) << QPoint(150, 300) << "101";
    QTest::newRow("bottom-right to top-left") << QPoint(150, 300) << QPoint(30, 30) << "101";
    // The band ends at x = 100. A reaches 140 and is left out, so touching is not enough; C ends
    // exactly at 100 and is taken, so a shared edge counts as inside. Being locked does not keep C
    // from being selected.
    QTest::newRow("partly inside") << QPoint(30, 30) << QPoint(100, 300) << "001";
    QTest::newRow("five pixels is a click") << QPoint(400, 400) << QPoint(405, 405) << "000";
}

void TestDocWindow::rubberBand()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QString, after);
    Fixture f;
    f.press(from);
    // One pixel is below the click distance, yet the band must already exist, in the "five pixels
    // is a click" row too. The release clears it in every row.
    f.move(from + QPoint(1, 1));
    QVERIFY(!f.doc.RubberBand().isNull()); // drawn from the first move
    f.move(to);
    f.release(to);
    QVERIFY(f.doc.RubberBand().isNull());
    QCOMPARE(f.selection(), after);
}

void TestDocWindow::hoverCursors()
{
    Fixture f;
    f.obj(0)->SetSelected(true);
    f.obj(2)->SetSelected(true);
    f.doc.Label()->Redraw();
    // Hovers without a button and returns the resulting cursor, so each check below depends only
    // on the point and the current selection.
    auto shapeAt = [&](const QPoint &p) {
        f.move(p, Qt::NoButton);
        return f.doc.PaintBox1()->cursor().shape();
    };
    QCOMPARE(shapeAt(f.corner(2)), Qt::ArrowCursor); // locked
    // Leaves A as the only selected object; the resize cursors below appear only in that state, as
    // the last check shows.
    f.obj(2)->SetSelected(false);
    f.doc.Label()->Redraw();
    // The body of a selected object keeps the arrow while hovering. The move cursor comes with the
    // press, as dragThreshold checks.
    QCOMPARE(shapeAt(f.center(0)), Qt::ArrowCursor);
    QCOMPARE(shapeAt(f.corner(0)), Qt::SizeFDiagCursor);
    // The canvas rectangle is in the paint box's coordinates, so its corners and edge middles can
    // be used directly as mouse points.
    const TRect r = f.obj(0)->GetCanvasRect();
    QCOMPARE(shapeAt(QPoint(r.Right, r.Top)), Qt::SizeBDiagCursor);
    QCOMPARE(shapeAt(QPoint(r.Left, (r.Top + r.Bottom) / 2)), Qt::SizeHorCursor);
    QCOMPARE(shapeAt(f.center(1)), Qt::ArrowCursor); // not selected
    // With two selected, grips only move.
    f.obj(1)->SetSelected(true);
    QCOMPARE(shapeAt(f.corner(0)), Qt::ArrowCursor);
}

void TestDocWindow::statusPosition()
{
    Fixture f;
    QSignalSpy spy(&f.doc, &TfrmDoc::StatusPositionChanged);
    const QPoint o = f.side()->GetZoomedCanvasOffset();
    // At 100% zoom an inch is 96 px: 120 / 96 = 1.25 and 48 / 96 = 0.50, counted from the page
    // corner and not from the paint box corner.
    f.move(o + QPoint(120, 48), Qt::NoButton);
    QCOMPARE(f.doc.StatusPosition(), QStringLiteral("(Left: 1.25\", Top: 0.50\")"));
    // Three pixels left of the page there is no position, so the text becomes empty.
    f.move(QPoint(o.x() - 3, o.y() + 10), Qt::NoButton);
    QCOMPARE(f.doc.StatusPosition(), QString());
    SetSetting(QStringLiteral("MeasUnit"), 2);
    f.move(o + QPoint(96, 0), Qt::NoButton);
    QCOMPARE(f.doc.StatusPosition(), QStringLiteral("(Left: 25.40 mm, Top: 0.00 mm)"));
    // One signal for each of the three moves so far, including the one that emptied the text.
    QCOMPARE(spy.size(), 3);
    // A comma as the decimal separator, as the size boxes write it.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    f.move(o + QPoint(96, 48), Qt::NoButton);
    // The default locale is global to the process. It is restored before the comparison because a
    // failing QCOMPARE would return and leave French formatting to the tests that follow.
    QLocale::setDefault(before);
    QCOMPARE(f.doc.StatusPosition(), QStringLiteral("(Left: 25,40 mm, Top: 12,70 mm)"));
    // A move without a button also resets a pending InsertX to 0.
    f.doc.InsertX = 5;
    f.move(o, Qt::NoButton);
    QCOMPARE(f.doc.InsertX, 0);
}

void TestDocWindow::canvasSizeAtZoom()
{
    Fixture f;
    f.doc.SetZoom(200);
    const TRect z = f.side()->GetZoomedRect();
    // The buffer extends beyond the zoomed page by at least 80 px on the right and 160 px below,
    // and the paint box has exactly the buffer's size.
    QVERIFY(f.doc.OffscreenGraphic().width() >= z.Right + 80);
    QVERIFY(f.doc.OffscreenGraphic().height() >= z.Bottom + 160);
    QCOMPARE(f.doc.PaintBox1()->size(), f.doc.OffscreenGraphic().size());
    f.doc.SetZoom(50);
    // At 50% the page shrinks, but the paint box still fills the width of the viewport.
    QVERIFY(f.doc.PaintBox1()->width() >= f.doc.ScrollBox1()->viewport()->width());
    // Painting while the document is busy reads nothing.
    f.doc.Label()->View().Busy = true;
    QImage out(f.doc.PaintBox1()->size(), QImage::Format_ARGB32);
    // Magenta serves as a marker: if it is still there after the paint call, nothing was drawn at
    // that pixel.
    out.fill(Qt::magenta);
    {
        QPainter p(&out);
        f.doc.PaintBox1Paint(p);
    }
    QCOMPARE(out.pixel(5, 5), QColor(Qt::magenta).rgba());
    f.doc.Label()->View().Busy = false;
}

// The largest label at the largest zoom is far wider than one buffer: the view still
// scrolls to its far corner, shows the object there and takes a click on it.
void TestDocWindow::wholeCanvasReachableAtHighZoom()
{
    Fixture f;
    TCDLabel *label = f.doc.Label();
    label->Dim.AnyWidth = 20;
    label->Dim.AnyHeight = 20;
    // The side rectangles are derived from Dim, so they are updated before the side is selected
    // and zoomed. At 500% the square's right edge, 1900, lies 9500 px from the page's left edge.
    label->UpdateSideRects();
    f.doc.SetCurrentSide(siAnySize);
    f.doc.SetZoom(500);
    TCDSide *side = f.side();
    side->Objects->Clear();
    // A red square at the page's bottom-right corner (pixels at 100%).
    AddShape(side, TRect(1840, 1840, 1900, 1900));
    auto *corner = static_cast<TCDShape *>(side->Objects->GetItem(0));
    // The colour value has red in its lowest byte, so 0x0000FF is compared with Qt::red below, not
    // with blue.
    corner->SetFillColor(0x0000FF);
    f.doc.ResetUndo();
    QVERIFY(UserInput::Activate(&f.doc));

    // The user clicks each scroll bar's trough beside its end arrow until it ends.
    QScrollArea *box = f.doc.ScrollBox1();
    for (QScrollBar *bar : {box->horizontalScrollBar(), box->verticalScrollBar()}) {
        const bool across = bar->orientation() == Qt::Horizontal;
        // Takes the end arrow to be a square as long as the bar is thick and aims 3 px before it.
        // For a bar of 500 by 16 that is x = 500 - 16 - 3 = 481.
        const QPoint nearEnd = across ? QPoint(bar->width() - bar->height() - 3, bar->height() / 2)
                                      : QPoint(bar->width() / 2, bar->height() - bar->width() - 3);
        // The limit of 200 clicks keeps a bar that does not move from hanging the test; the
        // comparison after the loop then reports it.
        for (int i = 0; i < 200 && bar->value() < bar->maximum(); ++i)
            UserInput::Click(bar, nearEnd);
        QCOMPARE(bar->value(), bar->maximum());
    }
    QCoreApplication::processEvents();

    // The page's far edge and the square lie in the view: the user sees red there.
    const QPoint at = f.doc.PaintBox1()->mapTo(box->viewport(), f.center(0));
    QVERIFY2(box->viewport()->rect().contains(at), "the corner of the page cannot be scrolled to");
    const QImage seen = box->viewport()->grab().toImage();
    // The grabbed picture is in device pixels: at a ratio of 2, the point (100, 50) is read at
    // (200, 100).
    const double dpr = seen.devicePixelRatio();
    QCOMPARE(seen.pixelColor(int(at.x() * dpr), int(at.y() * dpr)), QColor(Qt::red));
    const int pageRight = f.doc.RulerTop()->width() - f.doc.RulerTop()->PageEnd();
    QVERIFY(pageRight > 0 && pageRight < f.doc.RulerTop()->width());

    UserInput::Click(f.doc.PaintBox1(), f.center(0));
    QCOMPARE(f.selection(), QStringLiteral("1"));
}

// The history holds the baseline plus one snapshot per change, cut to the level plus one. With
// level 30, 31 changes would make 32 snapshots; the oldest is dropped, leaving 31 and 30 undo
// steps. A negative level behaves like 0.
void TestDocWindow::undoStateMachine_data()
{
    QTest::addColumn<int>("maxLevel");
    QTest::addColumn<int>("changes");
    QTest::addColumn<int>("snapshots");
    QTest::addColumn<int>("undoSteps");
    QTest::newRow("level 0") << 0 << 3 << 1 << 0;
    QTest::newRow("level 2") << 2 << 5 << 3 << 2;
    QTest::newRow("level 30, 31 changes") << 30 << 31 << 31 << 30;
    QTest::newRow("hand-edited negative level") << -5 << 3 << 1 << 0;
}

void TestDocWindow::undoStateMachine()
{
    QFETCH(int, maxLevel);
    QFETCH(int, changes);
    QFETCH(int, snapshots);
    QFETCH(int, undoSteps);
    Fixture f;
    SetSetting(QStringLiteral("MaxUndoLevel"), maxLevel);
    for (int i = 1; i <= changes; ++i) {
        // Left is set to the number of the change, so after undoing it tells which snapshot is
        // showing.
        f.obj(0)->SetRect(TRect(i, 20, i + 100, 80));
        f.doc.SetModified(true);
    }
    QCOMPARE(int(f.doc.UndoList().size()), snapshots);
    // The position counts from 1 and equals the size when the newest snapshot is current.
    QCOMPARE(f.doc.UndoPosition(), snapshots);
    QCOMPARE(f.doc.FindAction(QStringLiteral("EditUndo1"))->isEnabled(), undoSteps > 0);
    int undone = 0;
    while (f.doc.CanUndo()) {
        f.doc.EditUndo1Execute();
        ++undone;
    }
    QCOMPARE(undone, undoSteps);
    // Level 2 with 5 changes ends at Left = 3. With level 30 and 31 changes it ends at 1 and not
    // at the original 20, because the baseline was the snapshot dropped.
    QCOMPARE(f.obj(0)->Rect.Left, changes - undoSteps);
    // Needs two undone steps, so that one redo state remains after the redo. The position is then
    // 2, and the new change takes position 3 in place of the dropped states.
    if (undoSteps >= 2) {
        // Redo, then a change drops the remaining redo states.
        f.doc.EditRedo1Execute();
        QCOMPARE(f.obj(0)->Rect.Left, changes - undoSteps + 1);
        QVERIFY(f.doc.CanRedo());
        f.obj(0)->SetRect(TRect(500, 20, 600, 80));
        f.doc.SetModified(true);
        QVERIFY(!f.doc.CanRedo());
        QCOMPARE(f.doc.UndoPosition(), 3);
    }
}

// The press selects B and the drag moves it, but both belong to one snapshot. Undo therefore
// returns to the baseline with nothing selected, and redo brings back the position and the
// selection together.
void TestDocWindow::undoRestoresSelectionAndRects()
{
    Fixture f;
    const QPoint p = f.center(1);
    f.press(p);
    for (int step = 1; step <= 20; ++step)
        f.move(p + QPoint(0, step));
    f.release(p + QPoint(0, 20));
    QCOMPARE(f.selection(), QStringLiteral("010"));
    const TRect moved = f.obj(1)->Rect;
    f.doc.EditUndo1Execute();
    QCOMPARE(f.obj(1)->Rect.Top, 150);
    QCOMPARE(f.selection(), QStringLiteral("000"));
    f.doc.EditRedo1Execute();
    QCOMPARE(f.obj(1)->Rect.Top, moved.Top);
    QCOMPARE(f.selection(), QStringLiteral("010"));
}

void TestDocWindow::untitledNames()
{
    DocServices services;
    // Held by pointer so that it can be destroyed in mid-test. That frees number 1, and the next
    // activation of the second window renames it from Untitled2 to Untitled1.
    auto one = std::make_unique<TfrmDoc>();
    TfrmDoc two;
    one->FormActivate();
    two.FormActivate();
    QCOMPARE(one->Caption(), QStringLiteral("Untitled1"));
    QCOMPARE(two.Caption(), QStringLiteral("Untitled2"));
    one.reset();
    two.FormActivate();
    QCOMPARE(two.Caption(), QStringLiteral("Untitled1"));
}

void TestDocWindow::closeQuestion_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<bool>("closes");
    // The answer is Cancel although no question is expected: if one were asked, the window would
    // refuse to close and the row would fail.
    QTest::newRow("unmodified") << false << int(DialogServices::Cancel) << false << true;
    QTest::newRow("cancel") << true << int(DialogServices::Cancel) << false << false;
    QTest::newRow("no") << true << int(DialogServices::No) << false << true;
    QTest::newRow("yes, saved") << true << int(DialogServices::Yes) << true << true;
    // A failed save keeps the window open even though the user answered yes.
    QTest::newRow("yes, save failed") << true << int(DialogServices::Yes) << false << false;
}

void TestDocWindow::closeQuestion()
{
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, saves);
    QFETCH(bool, closes);
    Fixture f;
    // Activation gives the window its Untitled1 caption, which the question quotes.
    f.doc.FormActivate();
    if (modified)
        f.doc.SetModified(true);
    f.dialogs.threeWayAnswer = DialogServices::TAnswer(answer);
    // Takes the place of the application's save: the outcome goes back through the pointer while
    // the signal is being emitted, so CloseQuery can use it right away.
    connect(&f.doc, &TfrmDoc::SaveRequested, [saves](bool *saved) { *saved = saves; });
    QCOMPARE(f.doc.CloseQuery(), closes);
    QCOMPARE(f.dialogs.questions.size(), modified ? 1 : 0);
    if (modified)
        QCOMPARE(f.dialogs.questions.first(),
                 QStringLiteral("File \"Untitled1\" is not saved. Do you want to save it now?"));
}

// Pictures of the window to look at: VELMORA_SHOTS names a folder.
void TestDocWindow::screenshots()
{
    const QString folder = qEnvironmentVariable("VELMORA_SHOTS");
    if (folder.isEmpty())
        QSKIP("VELMORA_SHOTS not set");
    for (int zoom : {50, 100, 400}) {
        Fixture f;
        f.doc.SetZoom(zoom);
        f.obj(1)->SetSelected(true);
        f.doc.Label()->Redraw();
        // Distances scale with the zoom, so the band covers the same page area in each picture:
        // 10..340 by 10..130 at 100%. A (20..120 by 20..80) lies inside; B starts at y = 150 and
        // stays out, losing the selection it was given above.
        const QPoint from = f.side()->GetZoomedCanvasOffset() + QPoint(zoom / 10, zoom / 10);
        const QPoint to = from + QPoint(zoom * 33 / 10, zoom * 12 / 10);
        f.press(from);
        // A first short move gets the band going before the jump to the far corner. The first
        // picture is taken with the button still down, the second after the release, when A shows
        // its grips.
        f.move(from + QPoint(10, 10));
        f.move(to);
        f.doc.grab().save(folder + QStringLiteral("/docwindow-%1-band.png").arg(zoom));
        f.release(to);
        QCOMPARE(f.selection(), QStringLiteral("100"));
        f.doc.grab().save(folder + QStringLiteral("/docwindow-%1-grips.png").arg(zoom));
    }
}

QTEST_MAIN(TestDocWindow)
#include "tst_docwindow.moc"
