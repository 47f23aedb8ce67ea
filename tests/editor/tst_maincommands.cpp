// The main window's commands on the active design: the zoom box and zoom commands,
// arranging, order and grouping with their undo steps, the size toolbar and the arrow-key
// nudges, booklet pages, export with its options dialog, and the commands that wait for
// other windows.
#include "support/UrlRecorder.h"
#include "support/UserInput.h"
#include "ShellTestSupport.h"
#include "support/SmallDisk.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/dialogs/GetResolution.h"
#include "editor/document/Doc.h"
#include "editor/main/CommandRules.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/MainCommands.h"
#include "editor/main/VelmoraMain.h"
#include "editor/services/EditorServices.h"
#include "model/document/CDLabel.h"
#include "model/export/ExportToImage.h"
#include "model/globals/Lengths.h"
#include "model/objects/CDObjectGroup.h"
#include "model/objects/CDObjectList.h"
#include "model/objects/CDShape.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "platform/BinaryStream.h"
#include "model/sides/AnySide.h"
#include "model/sides/Booklet.h"
#include "model/sides/CDSide.h"

#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QImageReader>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolBar>
#include <memory>

namespace QTest {
// Qt Test looks for this specialisation when a QCOMPARE of two rectangles fails, and then prints
// both as (left, top, right, bottom).
template <> char *toString(const TRect &r)
{
    // Qt Test frees the returned text with delete[], so it must be a qstrdup copy and not a
    // pointer into the temporary byte array, which is gone after this statement.
    return qstrdup(QStringLiteral("(%1, %2, %3, %4)").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom).toLatin1().constData());
}
} // namespace QTest

namespace {

// The main window's services with URLs recorded instead of opened and a progress window
// that can be cancelled at once.
class RecordingServices : public UrlRecorder
{
public:
    using UrlRecorder::UrlRecorder;
    // Answers from the flag below, so a test can cancel a running export without a progress window
    // or a click.
    bool ProgressCancelled() override { return cancel; }
    bool cancel = false;
};

// Builds one main window with one new document for a test and takes it down again. Services and
// dialog routines are global, so two fixtures must not live at the same time: the second would
// replace the services of the first, and whichever ended first would clear them for both.
struct Fixture
{
    // The order counts: the routines are emptied before the main window is built, the services
    // need the window's RC(), and they are set before the document manager, the commands and the
    // first document are made.
    Fixture()
    {
        // Starts with no dialog routine set, which commandsWaitForTheirWindows relies on when it
        // expects eight commands to be disabled.
        DialogRoutines() = TDialogRoutines();
        main = std::make_unique<TfrmVelmoraMain>();
        services = std::make_unique<RecordingServices>(main->RC(), main.get());
        SetServices(services.get());
        mgr = new TDocumentManager(main.get());
        cmd = new TMainCommands(main.get());
        // From here on there is an active document, which doc() and side() use without a check.
        mgr->ANewExecute();
        // A fixed size, shown before the test begins, gives the scroll box a real viewport for the
        // fit and scroll checks and lets widgets take the focus.
        main->resize(1000, 760);
        main->show();
        // The tests count on starting at 100 %, whatever zoom the new document came up with.
        cmd->SetZoomText(100);
    }
    ~Fixture()
    {
        // Tests store lambdas here that capture their own locals by reference. The routines are
        // emptied before the members, the main window among them, are destroyed, so none of those
        // lambdas can run after its test.
        DialogRoutines() = TDialogRoutines();
        // The global pointer is cleared first, because the services object it points to is
        // destroyed right after this body.
        SetServices(nullptr);
    }
    TfrmDoc *doc() const { return mgr->ActiveDoc(); }
    // Asked anew at each call, so it follows a change of CurrentSideIndex; a side kept from an
    // earlier call would not.
    TCDSide *side() const { return doc()->Label()->CurrentSide(); }
    QAction *action(const char *name) const { return main->Action(QLatin1String(name)); }
    // Shapes at the rectangles given, on the current side, all selected.
    std::vector<TCDObject *> AddShapes(const QList<TRect> &rects)
    {
        // Keeps the order of the rectangles given, so added[i] belongs to rects[i]; tests compare
        // results by that index.
        std::vector<TCDObject *> added;
        for (const TRect &r : rects) {
            auto shape = std::make_unique<TCDShape>(side());
            shape->SetRect(r);
            shape->SetSelected(true);
            // The plain pointer is taken before the move below empties the unique_ptr. The side's
            // list owns the shape afterwards, and the caller must not delete it.
            added.push_back(shape.get());
            side()->Objects->Add(std::move(shape));
        }
        // The shapes went straight into the list, past the commands, so the document has to be
        // told about the change and its canvas redrawn.
        doc()->SetModified(true);
        doc()->RefreshCanvas();
        return added;
    }
    // This and the two getters below find widgets by object name and return null when no child has
    // that name and type, so renaming a widget in the main window breaks the tests at the first
    // use.
    QComboBox *zoomBox() const { return main->findChild<QComboBox *>(QStringLiteral("TBXComboBoxItem1")); }
    QLineEdit *pageBox() const { return main->findChild<QLineEdit *>(QStringLiteral("TBXEditItem1")); }
    QDoubleSpinBox *edit(const char *name) const { return main->findChild<QDoubleSpinBox *>(QLatin1String(name)); }
    // The next modal windows: the export options with the entry and boxes given, then
    // the file dialog with this name (empty: cancelled).
    void AnswerExport(int entry, bool bleed, bool join, const QString &fileName)
    {
        // Captures by value, as the lambda runs long after AnswerExport has returned and its
        // arguments are gone. It stays in force until replaced, so one call can serve several
        // exports with the same answers.
        dialogs.onModal = [=](QDialog &d) {
            // The type of the dialog tells the two apart, so it does not matter how often or in
            // which order they come up.
            if (auto *options = qobject_cast<TfrmGetResolution *>(&d)) {
                options->mbTBXComboBox1()->setCurrentIndex(entry);
                options->CheckBox1()->setChecked(bleed);
                options->mbTBXCheckBox1()->setChecked(join);
                return int(QDialog::Accepted);
            }
            // A dialog that is not the export options is taken for the file dialog without a
            // check, so a test must not bring up a third kind through onModal while this answer is
            // in place.
            if (fileName.isEmpty())
                return int(QDialog::Rejected);
            static_cast<QFileDialog &>(d).selectFile(fileName);
            return int(QDialog::Accepted);
        };
    }

    // The folders and dialogs are declared first: members are built in this order and destroyed in
    // reverse, so both exist before the constructor's body makes the main window and outlast it.
    TempFolders folders;
    RecordingDialogs dialogs;
    std::unique_ptr<TfrmVelmoraMain> main;
    // Declared after the main window and so destroyed before it, since it was built from that
    // window and its RC().
    std::unique_ptr<RecordingServices> services;
    // This pointer and the next are not deleted by the fixture; both objects were created with the
    // main window as their argument.
    TDocumentManager *mgr = nullptr;
    TMainCommands *cmd = nullptr;
};

} // namespace

// Qt Test runs each private slot as a test. A slot with the same name plus _data runs first and
// fills a table, and the test is then run once per row, reading its columns with QFETCH. Tests
// build their own fixture or dialogs, so no row depends on the window of the one before.
class TestMainCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void zoomRules_data();
    void zoomRules();
    void zoomBoxShowsZoomInForce_data();
    void zoomBoxShowsZoomInForce();
    void typedZoomOfTheEntryShown_data();
    void typedZoomOfTheEntryShown();
    void zoomFit();
    void arrange_data();
    void arrange();
    void orderAndGroups();
    void sizeEdits_data();
    void sizeEdits();
    void typedLengths_data();
    void typedLengths();
    void typedSizesStaySane_data();
    void typedSizesStaySane();
    void nudges_data();
    void nudges();
    void bookletPages();
    void exportOptions_data();
    void exportOptions();
    void exportWritesFiles();
    void exportOnAFullDiskSaysWhy_data();
    void exportOnAFullDiskSaysWhy();
    void exportAsksBeforeNumberedFiles_data();
    void exportAsksBeforeNumberedFiles();
    void commandsWaitForTheirWindows();
    void labelPropertiesRecordsUndoStep();
    void openingShowsFirstUsedSide_data();
    void openingShowsFirstUsedSide();
    void webLinks();
    void screenshots();
};

// A step first rounds the zoom to the nearest 25 and then adds or takes 25. So 110 becomes 100 and
// goes to 75 or 125, while 113 becomes 125 and goes to 100 or 150. At the ends, 25 and 500, the
// step that would leave the range changes nothing.
void TestMainCommands::zoomRules_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("out");
    QTest::addColumn<int>("in");
    QTest::newRow("110 rounds to 100 first") << 110 << 75 << 125;
    QTest::newRow("113 rounds to 125 first") << 113 << 100 << 150;
    QTest::newRow("25 stays") << 25 << 25 << 50;
    QTest::newRow("500 stays") << 500 << 475 << 500;
}

void TestMainCommands::zoomRules()
{
    QFETCH(int, zoom);
    QFETCH(int, out);
    QFETCH(int, in);
    Fixture f;
    // Sets a zoom that need not be a multiple of 25, which the step commands alone would not
    // reach.
    f.cmd->SetZoomText(zoom);
    f.action("AZoomOut")->trigger();
    QCOMPARE(f.doc()->Zoom(), out);
    // Zooming out has changed the zoom, so it is set back; both steps are measured from the same
    // start.
    f.cmd->SetZoomText(zoom);
    f.action("AZoomIn")->trigger();
    QCOMPARE(f.doc()->Zoom(), in);
    QCOMPARE(f.zoomBox()->currentText(), QString::number(in) + QLatin1Char('%'));
    // At 500 there is nothing further to zoom in to, so the command is off; in the other rows it
    // stays on.
    QCOMPARE(f.action("AZoomIn")->isEnabled(), in < 500);

    // The figures of the fit: a 480 px disc and a 100 x 50 px object in 520 x 400 px.
    QCOMPARE(FitZoom(QSize(520, 400), TRect(0, 0, 480, 480)), 80);
    // Both figures agree with 20 px added to each dimension and the smaller ratio taken. The disc
    // is limited by its height, 400 / (480 + 20) = 80 %. This object is limited by its width, 520
    // / (100 + 20) = 433 %, while its height would allow 400 / (50 + 20) = 571 %.
    QCOMPARE(FitZoom(QSize(520, 400), TRect(10, 10, 110, 60)), 433);
}

void TestMainCommands::zoomBoxShowsZoomInForce_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("zoom");
    QTest::newRow("number") << "110" << 110;
    QTest::newRow("with percent and blanks") << " 75 % " << 75;
    // Text that is no number ends at the smallest zoom and does not keep the 100 % in force
    // before.
    QTest::newRow("unreadable") << "abc" << 25;
    QTest::newRow("too large") << "1000" << 500;
    // A half goes to the even neighbour: 62.5 gives 62 and 63.5 gives 64. Rounding halves up would
    // give 63 in this row.
    QTest::newRow("half to even down") << "62.5" << 62;
    QTest::newRow("half to even up") << "63.5%" << 64;
}

void TestMainCommands::zoomBoxShowsZoomInForce()
{
    QFETCH(QString, typed);
    QFETCH(int, zoom);
    Fixture f;
    QComboBox *box = f.zoomBox();
    // Typing alone changes nothing; Enter applies.
    box->lineEdit()->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), typed);
    QCOMPARE(f.doc()->Zoom(), 100);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCOMPARE(f.doc()->Zoom(), zoom);
    QCOMPARE(box->currentText(), QString::number(zoom) + QLatin1Char('%'));
    // An editable combo box adds typed text to its list on Enter unless told not to; the count
    // shows that 110 or 62 has not become an entry.
    QCOMPARE(box->count(), 8);

    // The wheel over the box steps through its list and applies what it shows.
    QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // A delta of -120 is one notch towards the user, which moves a combo box to its next entry.
    QApplication::sendEvent(box, &wheel);
    QCOMPARE(box->currentText(), QString::number(f.doc()->Zoom()) + QLatin1Char('%'));
    // The wheel has to change the zoom itself and not just the text. At 500 the list may have no
    // further entry, so an unchanged zoom is accepted there.
    QVERIFY(f.doc()->Zoom() != zoom || zoom == 500);

    // The document's default zoom goes through the box; a new tab shows its own zoom.
    SetSetting(QStringLiteral("DefaultZoom"), 150);
    // Changing the setting alone does not touch an open document; this call applies it, and the
    // box must follow.
    f.doc()->ApplyDefaultZoom();
    QCOMPARE(box->currentText(), QStringLiteral("150%"));
    SetSetting(QStringLiteral("DefaultZoom"), 40);
    // The document is marked as modified before another is asked for; the count of 2 below shows
    // that the new one came beside it and did not take its place.
    f.doc()->SetModified(true);
    f.mgr->ANewExecute();
    QCOMPARE(f.main->DocumentCount(), 2);
    QCOMPARE(box->currentText(), QStringLiteral("40%"));
    // Back on the first tab the box must show that document's own 150 %, although the default is
    // 40 by now.
    f.main->JvTabBar1()->setCurrentIndex(0);
    QCOMPARE(box->currentText(), QStringLiteral("150%"));
}

// A zoom between the list's entries (a fitted 111 %) keeps the entry below it current;
// typing that entry's zoom and Enter applies it all the same.
void TestMainCommands::typedZoomOfTheEntryShown_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected");
    QTest::newRow("111, typed 100") << 111 << "100" << 100;
    QTest::newRow("111, typed 100%") << 111 << "100%" << 100;
    QTest::newRow("80, typed 75") << 80 << "75" << 75;
    QTest::newRow("111, typed 150") << 111 << "150" << 150;
}

void TestMainCommands::typedZoomOfTheEntryShown()
{
    QFETCH(int, zoom);
    QFETCH(QString, typed);
    QFETCH(int, expected);
    Fixture f;
    // As a fit to the window sets it: the box then shows it with the entry below current.
    f.doc()->SetZoom(zoom);
    QComboBox *box = f.zoomBox();
    // Waits with the event loop running, as the box may catch up with the zoom a little later.
    // Typing sooner could be overwritten by that update.
    QTRY_COMPARE(box->currentText(), QString::number(zoom) + QLatin1Char('%'));
    // Clicks and keys sent through UserInput need an active window, so a failure to activate it
    // ends the test here and not at a puzzling zoom later.
    QVERIFY(UserInput::Activate(box));
    UserInput::Click(box->lineEdit());
    box->lineEdit()->selectAll();
    UserInput::Type(typed);
    UserInput::Key(Qt::Key_Return);
    QCOMPARE(f.doc()->Zoom(), expected);
    QCOMPARE(box->currentText(), QString::number(expected) + QLatin1Char('%'));
    // The next step out goes on from the zoom applied.
    f.action("AZoomOut")->trigger();
    QVERIFY2(f.doc()->Zoom() < expected, qPrintable(QString::number(f.doc()->Zoom())));
}

void TestMainCommands::zoomFit()
{
    Fixture f;
    f.AddShapes({TRect(300, 200, 400, 250)});
    QScrollArea *box = f.doc()->ScrollBox1();
    // Taken before the command runs, because a larger canvas can bring up scroll bars, which make
    // the viewport smaller than the one the fit was computed for.
    const QSize client = box->viewport()->size();
    f.action("AZoomSelected")->trigger();
    // The fit can leave the allowed range for a small object in a large view, so the expected
    // value is clamped just as the document's zoom has to be.
    const int zoom = std::clamp(FitZoom(client, TRect(300, 200, 400, 250)), kMinZoom, kMaxZoom);
    QCOMPARE(f.doc()->Zoom(), zoom);
    QCOMPARE(f.zoomBox()->currentText(), QString::number(zoom) + QLatin1Char('%'));
    // The object is in the middle of the view (as far as the scroll range allows).
    const QPoint o = f.side()->CanvasOffset;
    // Follows the object's centre, x = (300 + 400) / 2 = 350, from side to view: add the canvas
    // offset, scale by the zoom, subtract what is scrolled away. Whole-number division and whole
    // scroll steps lose a little, hence the 2 px allowed below.
    const int centreX = (350 + o.x()) * zoom / 100 - box->horizontalScrollBar()->value();
    QVERIFY2(std::abs(centreX - box->viewport()->width() / 2) <= 2, qPrintable(QString::number(centreX)));

    // Measured again, since the zoom to the selection may have shown or hidden scroll bars in the
    // meantime.
    const QSize before = box->viewport()->size();
    f.action("AZoomPage")->trigger();
    QCOMPARE(f.doc()->Zoom(), std::clamp(FitZoom(before, f.side()->Rect), kMinZoom, kMaxZoom));
    QCOMPARE(f.zoomBox()->currentText(), QString::number(f.doc()->Zoom()) + QLatin1Char('%'));
}

// The selection's common bounds are the reference, not the page. Its middle is x = (10 + 130) / 2
// = 70 and y = (20 + 140) / 2 = 80. Centred horizontally, the 50 px wide object goes to 45-95, the
// 100 px one to 20-120 and the 30 px one to 55-85. The aligning rows use the edges 10, 130, 20 and
// 140 in the same way. Sizes never change.
void TestMainCommands::arrange_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<TRect>>("expected");
    // Three objects: bounds (10, 20)-(130, 140); the side's rectangle starts at (0, 0).
    QTest::newRow("centre horizontally") << "ACenterHoriz"
                                         << QList<TRect>{{45, 20, 95, 60}, {20, 100, 120, 140}, {55, 50, 85, 80}};
    QTest::newRow("centre vertically") << "ACenterVert"
                                       << QList<TRect>{{10, 60, 60, 100}, {30, 60, 130, 100}, {40, 65, 70, 95}};
    QTest::newRow("align left") << "AAlignLeft"
                                << QList<TRect>{{10, 20, 60, 60}, {10, 100, 110, 140}, {10, 50, 40, 80}};
    QTest::newRow("align right") << "AAlignRight"
                                 << QList<TRect>{{80, 20, 130, 60}, {30, 100, 130, 140}, {100, 50, 130, 80}};
    QTest::newRow("align top") << "AAlignTop"
                               << QList<TRect>{{10, 20, 60, 60}, {30, 20, 130, 60}, {40, 20, 70, 50}};
    QTest::newRow("align bottom") << "AAlignBottom"
                                  << QList<TRect>{{10, 100, 60, 140}, {30, 100, 130, 140}, {40, 110, 70, 140}};
}

void TestMainCommands::arrange()
{
    QFETCH(QString, action);
    QFETCH(QList<TRect>, expected);
    Fixture f;
    const auto objects = f.AddShapes({{10, 20, 60, 60}, {30, 100, 130, 140}, {40, 50, 70, 80}});
    // Read after AddShapes, so that whatever the setup records is not counted.
    const int steps = f.doc()->UndoPosition();
    f.main->Action(action)->trigger();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(objects[size_t(i)]->Rect, expected[i]);
    // Three objects have moved, but the command is a single undo step.
    QCOMPARE(f.doc()->UndoPosition(), steps + 1);

    // Centring on the page keeps the relative places.
    const TRect s = f.side()->Rect;
    f.action("AAlignHPage")->trigger();
    // Joins the three rectangles into the selection's bounds; centring on the page moves these
    // bounds as a whole.
    TRect b = objects[0]->Rect;
    for (TCDObject *o : objects)
        b = b.Union(o->Rect);
    QCOMPARE(b.Left, s.Left + (s.Width() - b.Width()) / 2);
    // The distance between two objects must be what the first command left, so the page command
    // may not centre each object by itself.
    QCOMPARE(objects[1]->Rect.Left - objects[0]->Rect.Left, expected[1].Left - expected[0].Left);
    QCOMPARE(f.doc()->UndoPosition(), steps + 2);
    // The first undo takes back the centring on the page, the second the command of the row, which
    // leaves the places given to AddShapes.
    f.doc()->EditUndo1Execute();
    f.doc()->EditUndo1Execute();
    // Fetched through the side again, so the check does not depend on the objects behind the old
    // pointers outliving an undo.
    QCOMPARE(f.side()->Objects->GetItem(1)->Rect, TRect(30, 100, 130, 140));
}

void TestMainCommands::orderAndGroups()
{
    Fixture f;
    const auto objects = f.AddShapes({{0, 0, 10, 10}, {20, 0, 30, 10}, {40, 0, 50, 10}});
    TCDObjectList &list = *f.side()->Objects;
    // Order works on a single selected object.
    QVERIFY(!f.action("AMoveUp")->isEnabled());
    f.side()->DeselectAll();
    objects[0]->SetSelected(true);
    // The selection was changed in code, so the actions have to be updated by hand.
    // QAction::trigger() does nothing on a disabled action, and the steps below would then fail
    // without a hint why.
    f.doc()->UpdateCommandStates();
    const int steps = f.doc()->UndoPosition();
    struct Step { const char *action; int index; };
    // A higher index lies further to the front. The first of three objects goes 0, 1, 2, 1, 0, and
    // each move is a step of its own.
    const Step table[] = {{"AMoveUp", 1}, {"AMoveToFront", 2}, {"AMoveDown", 1}, {"AMoveToBack", 0}};
    for (const Step &s : table) {
        f.action(s.action)->trigger();
        QCOMPARE(list.IndexOf(objects[0]), s.index);
    }
    QCOMPARE(f.doc()->UndoPosition(), steps + 4);

    // Group two, then all three: one undo step each.
    QVERIFY(!f.action("AGroup")->isEnabled());
    objects[1]->SetSelected(true);
    f.doc()->UpdateCommandStates();
    f.action("AGroup")->trigger();
    QCOMPARE(list.Count(), 2);
    // The group has taken the place in front, index 1, and the third shape, which was not grouped,
    // has moved down to index 0.
    auto *group = dynamic_cast<TCDObjectGroup *>(list.GetItem(1));
    QVERIFY(group && group->Selected);
    QCOMPARE(group->Children.Count(), 2);
    // The union of (0, 0, 10, 10) and (20, 0, 30, 10).
    QCOMPARE(group->Rect, TRect(0, 0, 30, 10));
    QCOMPARE(f.doc()->UndoPosition(), steps + 5);
    QVERIFY(f.action("AUngroup")->isEnabled());

    // Select All, a second group, then ungrouping both: one step per group.
    f.action("ASelectAll")->trigger();
    // A group counts as one selected object: here the group and the single shape make 2.
    QCOMPARE(f.side()->SelectedCount(), 2);
    f.side()->DeselectAll();
    list.GetItem(0)->SetSelected(true);
    f.AddShapes({{60, 0, 70, 10}});
    f.action("AGroup")->trigger(); // the shape at (40..50) and the new one
    f.action("ASelectAll")->trigger();
    // Taken just before ungrouping, since the second grouping has recorded a step as well.
    const int before = f.doc()->UndoPosition();
    f.action("AUngroup")->trigger();
    QCOMPARE(list.Count(), 4);
    QCOMPARE(f.side()->SelectedCount(), 4);
    // Two groups are dissolved by one command but recorded separately, so one undo brings back one
    // of them: 4 objects become a group and two shapes, which is 3.
    QCOMPARE(f.doc()->UndoPosition(), before + 2);
    f.doc()->EditUndo1Execute();
    // Goes through side() again and not through the reference taken at the start, as the undo need
    // not leave the same list in place.
    QCOMPARE(f.side()->Objects->Count(), 3);
}

// Units are 0 for inches, 1 for centimetres and 2 for millimetres, at 96 px to the inch. The start
// is 96 x 48 px, so 2 in, or 5.08 cm, is 192 px and the right edge goes to 10 + 192 = 202. With
// the ratio locked the height doubles too, from 48 to 96, and the bottom goes to 106.
void TestMainCommands::sizeEdits_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("lock");
    QTest::addColumn<TRect>("start");
    QTest::addColumn<TRect>("expected");
    QTest::newRow("width 2 in, locked") << 0 << "ObjWidth" << 2.0 << true << TRect(10, 10, 106, 58)
                                        << TRect(10, 10, 202, 106);
    QTest::newRow("width 5.08 cm, free") << 1 << "ObjWidth" << 5.08 << false << TRect(10, 10, 106, 58)
                                         << TRect(10, 10, 202, 58);
    QTest::newRow("height 25.4 mm, locked") << 2 << "ObjHeight" << 25.4 << true << TRect(10, 10, 106, 58)
                                            << TRect(10, 10, 202, 106);
    // 1 cm is 96 / 2.54 = 37.8 px, rounded to 38. Moving by an edge keeps the size, so the right
    // edge goes to 38 + 96 = 134.
    QTest::newRow("left 1 cm") << 1 << "ObjX" << 1.0 << false << TRect(10, 10, 106, 58)
                               << TRect(38, 10, 134, 58);
    QTest::newRow("top 12.7 mm") << 2 << "ObjY" << 12.7 << false << TRect(10, 10, 106, 58)
                                 << TRect(10, 48, 106, 96);
    // Neither side may shrink below 1 px, so a width of 0 with the ratio locked leaves an object
    // of 1 x 1 px.
    QTest::newRow("width 0 keeps 1 px") << 0 << "ObjWidth" << 0.0 << true << TRect(10, 10, 106, 58)
                                        << TRect(10, 10, 11, 11);
    // A height of 0 gives no ratio to keep. The width goes to 1.5 x 96 = 144 px and the height
    // stays 0.
    QTest::newRow("lock without old height") << 0 << "ObjWidth" << 1.5 << true << TRect(10, 10, 106, 10)
                                             << TRect(10, 10, 154, 10);
    // The same line given a height: 48 px are taken as they are, and the width stays 96, since
    // scaling from an old height of 0 would mean dividing by it.
    QTest::newRow("height of a line") << 0 << "ObjHeight" << 0.5 << true << TRect(10, 10, 106, 10)
                                      << TRect(10, 10, 106, 58);
}

void TestMainCommands::sizeEdits()
{
    QFETCH(int, unit);
    QFETCH(QString, edit);
    QFETCH(double, value);
    QFETCH(bool, lock);
    QFETCH(TRect, start);
    QFETCH(TRect, expected);
    Fixture f;
    SetSetting(QStringLiteral("MeasUnit"), unit);
    // The setting is written directly, so the edits are brought in line with the new unit here,
    // before a value is entered in it.
    f.cmd->UpdateSpinIncrements();
    f.action("ALockRatio")->setChecked(lock);
    TCDObject *object = f.AddShapes({start}).front();
    const int steps = f.doc()->UndoPosition();
    QDoubleSpinBox *box = f.edit(edit.toLatin1().constData());
    QVERIFY(box->isEnabled());
    // setValue() sends the box's change signal just as typing or stepping does, so the object is
    // changed through the toolbar's usual path.
    box->setValue(value);
    QCOMPARE(object->Rect, expected);
    // One step even with the ratio locked, where width and height change together.
    QCOMPARE(f.doc()->UndoPosition(), steps + 1);
    QVERIFY(!f.side()->Moving);
    // The edits show the new rectangle.
    QCOMPARE(MeasUnitToPixels(false, f.edit("ObjWidth")->value()), expected.Width());
    // The state of the lock is remembered as a setting, in both positions.
    QCOMPARE(GetSetting(QStringLiteral("LastLockRatio")).toBool(), lock);
}

// A length typed into the X box through the window: a comma or a point is the decimal
// separator in every locale, a group separator never ("1,5" is one and a half inches,
// not fifteen); letters and a second separator do not go in.
void TestMainCommands::typedLengths_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("inches");
    const QLocale point = QLocale::c();
    const QLocale comma(QLocale::German, QLocale::Germany);
    // The pairs of rows give the same length in either locale, so neither sign may be read by the
    // locale's own meaning: in the German one the point separates thousands.
    QTest::newRow("comma, point locale") << point << "1,5" << 1.5;
    QTest::newRow("point, point locale") << point << "1.5" << 1.5;
    QTest::newRow("comma, comma locale") << comma << "1,5" << 1.5;
    QTest::newRow("point, comma locale") << comma << "1.5" << 1.5;
    QTest::newRow("no thousands") << point << "1,000" << 1.0;
    // The second separator is refused but the digit after it is taken, which makes 1,25 of the
    // text.
    QTest::newRow("second separator refused") << point << "1,2.5" << 1.25;
    QTest::newRow("letters refused") << point << "2a" << 2.0;
}

void TestMainCommands::typedLengths()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(double, inches);
    const QLocale previous;
    QLocale::setDefault(locale);
    // The default locale belongs to the whole process. The guard puts it back even when a failed
    // check leaves the test early.
    const auto restore = qScopeGuard([&previous] { QLocale::setDefault(previous); });
    // Created after the default locale is set, because widgets take their locale when they are
    // built.
    Fixture f;
    SetSetting(QStringLiteral("MeasUnit"), 0);
    TCDObject *object = f.AddShapes({TRect(10, 10, 106, 58)}).front();
    const int steps = f.doc()->UndoPosition();
    QVERIFY(UserInput::Activate(f.main.get()));
    QDoubleSpinBox *box = f.edit("ObjX");
    QVERIFY(box->isEnabled());
    UserInput::Click(box->findChild<QLineEdit *>());
    QTRY_VERIFY(box->hasFocus());
    // Empties the box one key at a time, as a user would; eight presses are more than the digits
    // of a small position with three decimals need.
    UserInput::Key(Qt::Key_End);
    for (int i = 0; i < 8; ++i)
        UserInput::Key(Qt::Key_Backspace);
    UserInput::Type(typed);
    UserInput::Key(Qt::Key_Return);
    // For 1.5 in this is 144 px. Read as fifteen, the same keys would give 1440.
    QCOMPARE(object->Rect.Left, MeasUnitToPixels(false, inches));
    QCOMPARE(object->Rect.Width(), 96);
    // Several keys were typed, but they must not leave a step each.
    QCOMPARE(f.doc()->UndoPosition(), steps + 1);
    // After Enter the box shows three decimals with the locale's own separator, whichever was
    // typed: 1.500 or 1,500.
    QCOMPARE(box->text(), locale.toString(inches, 'f', 3));
}

// Sizes typed into the size toolbar as a user types them: a length no object may have is
// taken only up to the longest one (the box then shows what was taken), and a far-off
// position keeps the object's size.
void TestMainCommands::typedSizesStaySane_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("lock");
    QTest::addColumn<TRect>("expected"); // from (10, 10, 110, 70)
    QTest::addColumn<int>("shown");      // the box's value in pixels
    // Positions are kept within 1048576 px either way from zero, measured at the object's outer
    // edge.
    const int far = 1 << 20;
    // The longest side allowed is 4800 px. The object is 100 x 60 px, so with the ratio locked the
    // width meets the limit first and the height may be 4800 x 60 / 100 = 2880 px, far less than
    // the 360 x 96 = 34560 typed. The box shows the 2880.
    QTest::newRow("height 360 in, locked") << "ObjHeight" << "360" << true << TRect(10, 10, 4810, 2890) << 2880;
    // 115 in would be 11040 px. Without the lock the width is cut to 4800 and the height stays 60.
    QTest::newRow("width 115 in, free") << "ObjWidth" << "115" << false << TRect(10, 10, 4810, 70) << 4800;
    // 20000 in is 1920000 px. The right edge stops at the limit and the left one stays 100 px
    // before it, so the object is moved less far but not squeezed.
    QTest::newRow("left 20000 in") << "ObjX" << "20000" << false << TRect(far - 100, 10, far, 70) << far - 100;
    QTest::newRow("top -20000 in") << "ObjY" << "-20000" << false << TRect(10, -far, 110, 60 - far) << -far;
}

void TestMainCommands::typedSizesStaySane()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(bool, lock);
    QFETCH(TRect, expected);
    QFETCH(int, shown);
    Fixture f;
    SetSetting(QStringLiteral("MeasUnit"), 0);
    f.cmd->UpdateSpinIncrements();
    f.action("ALockRatio")->setChecked(lock);
    TCDObject *object = f.AddShapes({TRect(10, 10, 110, 70)}).front();
    QDoubleSpinBox *box = f.edit(edit.toLatin1().constData());
    QVERIFY(UserInput::Activate(f.main.get()));
    UserInput::Click(box);
    // Selects the old value, so that the typed one replaces it.
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type(typed);
    // Leaving the box applies the value as Enter does in typedLengths.
    UserInput::Key(Qt::Key_Tab);
    QCOMPARE(object->Rect, expected);
    // The value in the box must be the length or position taken, not the one typed.
    QCOMPARE(MeasUnitToPixels(false, box->value()), shown);
}

// A press moves by 10 px, or by 1 px with Alt, in every unit tested: 37 goes to 137 or to 47 after
// ten presses. With Shift the right or bottom edge moves and the size changes, as in 137 to 237.
// With two objects selected both are moved, but Shift changes no size. Ten presses would bring out
// a rounding error that one centimetre or millimetre step hides.
void TestMainCommands::nudges_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("selected");
    QTest::addColumn<TRect>("expected"); // after ten presses, from (37, 41)-(137, 91)
    const int alt = Qt::AltModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("right in inches") << 0 << int(Qt::Key_Right) << 0 << 1 << TRect(137, 41, 237, 91);
    QTest::newRow("Alt right in cm") << 1 << int(Qt::Key_Right) << alt << 1 << TRect(47, 41, 147, 91);
    QTest::newRow("Alt up in mm") << 2 << int(Qt::Key_Up) << alt << 1 << TRect(37, 31, 137, 81);
    QTest::newRow("down in cm, two selected") << 1 << int(Qt::Key_Down) << 0 << 2 << TRect(37, 141, 137, 191);
    QTest::newRow("Shift right widens") << 2 << int(Qt::Key_Right) << shift << 1 << TRect(37, 41, 237, 91);
    QTest::newRow("Shift Alt left narrows") << 0 << int(Qt::Key_Left) << shift + alt << 1 << TRect(37, 41, 127, 91);
    QTest::newRow("Shift Alt down in cm") << 1 << int(Qt::Key_Down) << shift + alt << 1 << TRect(37, 41, 137, 101);
    QTest::newRow("Shift with two selected") << 1 << int(Qt::Key_Right) << shift << 2 << TRect(37, 41, 137, 91);
}

void TestMainCommands::nudges()
{
    QFETCH(int, unit);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, selected);
    QFETCH(TRect, expected);
    Fixture f;
    SetSetting(QStringLiteral("MeasUnit"), unit);
    f.cmd->UpdateSpinIncrements();
    // With the ratio locked, widening would change the height as well, and the rows expect one
    // side to change alone.
    f.action("ALockRatio")->setChecked(false);
    QList<TRect> rects{{37, 41, 137, 91}};
    if (selected == 2)
        rects << TRect(300, 300, 310, 310);
    // The first object alone is compared; in the rows with two, the second is there to make a
    // multiple selection.
    TCDObject *object = f.AddShapes(rects).front();
    // The scroll box would scroll on arrow keys by itself. Comparing its position afterwards shows
    // that the keys went to the object instead.
    const int horizontal = f.doc()->ScrollBox1()->horizontalScrollBar()->value();
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(f.doc()->ScrollBox1(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(object->Rect, expected);
    QCOMPARE(f.doc()->ScrollBox1()->horizontalScrollBar()->value(), horizontal);

    // The spin buttons step by whole pixels as well.
    if (selected == 1) {
        const TRect before = object->Rect;
        // Three steps of 10 px, so 30 px in each unit, and the size stays as it was.
        f.edit("ObjX")->stepBy(3);
        QCOMPARE(object->Rect, before.Offset(30, 0));
    }
}

void TestMainCommands::bookletPages()
{
    Fixture f;
    TCDLabel *label = f.doc()->Label();
    // The index is set directly and not by a view command, so the canvas size and the command
    // states are updated by hand in the two lines after it.
    label->View().CurrentSideIndex = siBooklet;
    f.doc()->UpdateCanvasSize();
    f.doc()->UpdateCommandStates();
    TBooklet *booklet = label->BookletSide.get();
    // A booklet keeps at least one page.
    QVERIFY(!f.action("ABookDelete")->isEnabled());
    QCOMPARE(f.pageBox()->text(), QStringLiteral("1 / 1"));
    int steps = f.doc()->UndoPosition();
    for (int i = 0; i < 4; ++i)
        f.action("ABookAdd")->trigger();
    QCOMPARE(booklet->PageCount(), 5);
    QCOMPARE(f.pageBox()->text(), QStringLiteral("5 / 5"));
    QCOMPARE(f.doc()->UndoPosition(), steps + 4);
    // Each added page becomes the current one, so after four the last page is shown and there is
    // no next.
    QVERIFY(!f.action("ABookNext")->isEnabled());

    // The page box, typed into and confirmed with Enter: a page before "/", a page beyond
    // the last, a text that is no number. The focus only passing through it goes nowhere.
    struct Typed { const char *text; const char *shown; };
    // The rows build on each other. What stands before "/" counts, so "3 / 9" goes to page 3; "9"
    // goes to the last page; "x" and "0" stay where the row before ended; blanks around the 2 do
    // no harm.
    const Typed table[] = {{"3 / 9", "3 / 5"}, {"9", "5 / 5"}, {"x", "5 / 5"}, {"0", "5 / 5"}, {" 2 ", "2 / 5"}};
    steps = f.doc()->UndoPosition();
    QVERIFY(UserInput::Activate(f.main.get()));
    QVERIFY(f.pageBox()->isVisible());
    for (const Typed &t : table) {
        UserInput::Click(f.pageBox());
        QTRY_VERIFY(f.pageBox()->hasFocus());
        UserInput::Key(Qt::Key_A, Qt::ControlModifier);
        UserInput::Type(QLatin1String(t.text));
        UserInput::Key(Qt::Key_Return);
        QCOMPARE(f.pageBox()->text(), QLatin1String(t.shown));
    }
    // The box still shows "2 / 5" while the page changes elsewhere: leaving it untouched
    // must not take the page back.
    booklet->SetPageIndex(0);
    UserInput::Click(f.pageBox());
    QTRY_VERIFY(f.pageBox()->hasFocus());
    // Moving the focus away ends the editing of the box, which is the moment when an untouched
    // text could be applied by mistake.
    f.doc()->setFocus();
    QCOMPARE(booklet->PageIndex, 0);
    // Turning pages changes the view and not the design, so neither the typed pages nor the focus
    // has left an undo step.
    QCOMPARE(f.doc()->UndoPosition(), steps);
    booklet->SetPageIndex(1);
    f.doc()->UpdateCommandStates();

    // Moving the second page right, then back; a marker object shows which page it is.
    auto marker = std::make_unique<TCDShape>(booklet);
    // Kept before the move into the list, to recognise the page by this object later.
    TCDObject *mark = marker.get();
    booklet->Objects->Add(std::move(marker));
    f.action("ABookPageRight")->trigger();
    QCOMPARE(booklet->PageIndex, 2);
    // The page moved from index 1 to 2 with its contents, and the view went along with it.
    QCOMPARE(booklet->Page(2)->IndexOf(mark), 0);
    f.action("ABookPrev")->trigger();
    f.action("ABookPrev")->trigger();
    QCOMPARE(f.pageBox()->text(), QStringLiteral("1 / 5"));
    // Two steps back from the third page lead to the first, which cannot move further left.
    QVERIFY(!f.action("ABookPageLeft")->isEnabled());

    // Deleting asks first; No changes nothing and records nothing.
    steps = f.doc()->UndoPosition();
    f.dialogs.answerYes = false;
    f.action("ABookDelete")->trigger();
    QCOMPARE(booklet->PageCount(), 5);
    QCOMPARE(f.doc()->UndoPosition(), steps);
    QCOMPARE(f.dialogs.questions.last(), QStringLiteral("Are you sure you want to delete selected page?"));
    f.dialogs.answerYes = true;
    f.action("ABookDelete")->trigger();
    QCOMPARE(booklet->PageCount(), 4);
    QCOMPARE(f.doc()->UndoPosition(), steps + 1);
    QCOMPARE(f.pageBox()->text(), QStringLiteral("1 / 4"));

    // On another side the booklet's commands and box are off.
    label->View().CurrentSideIndex = siFront;
    // The index was set directly, so the states do not follow until this call.
    f.doc()->UpdateCommandStates();
    QVERIFY(!f.action("ABookAdd")->isEnabled());
    QVERIFY(!f.pageBox()->isEnabled());
}

// A resolution without an entry of its own shows the next higher one: 96 gives 120, 700 gives 1200
// and 1300 gives 2400. Zero is Screen, the first entry.
void TestMainCommands::exportOptions_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("entry");
    QTest::newRow("screen") << 0 << "Screen";
    QTest::newRow("96 shows the next entry") << 96 << "120 DPI";
    QTest::newRow("exact") << 300 << "300 DPI";
    QTest::newRow("between") << 700 << "1200 DPI";
    QTest::newRow("above 1200") << 1300 << "2400 DPI";
}

void TestMainCommands::exportOptions()
{
    QFETCH(int, dpi);
    QFETCH(QString, entry);
    RecordingDialogs dialogs;
    QString shown;
    // Start as true, so that a handler that never ran cannot pass for a disabled pair box.
    bool bleedEnabled = true, pairEnabled = true;
    dialogs.onModal = [&](QDialog &d) {
        auto &options = static_cast<TfrmGetResolution &>(d);
        shown = options.mbTBXComboBox1()->currentText();
        bleedEnabled = options.CheckBox1()->isEnabled();
        pairEnabled = options.mbTBXCheckBox1()->isEnabled();
        // Both boxes are cleared in code, which works on a disabled one too. This shows below that
        // the bleed choice is taken over, while that of the disabled pair box is not.
        options.CheckBox1()->setChecked(false);
        options.mbTBXCheckBox1()->setChecked(false);
        return int(QDialog::Accepted);
    };
    int chosen = dpi;
    bool bleed = true, join = true;
    QVERIFY(GetOutputResolution(nullptr, chosen, bleed, join, false, true));
    QCOMPARE(shown, entry);
    QVERIFY(bleedEnabled);
    QVERIFY(!pairEnabled);
    // Screen is kept as 0; the pair box, disabled, leaves join alone.
    QCOMPARE(chosen, TfrmGetResolution::Resolutions[TfrmGetResolution::EntryForDpi(dpi)]);
    QVERIFY(!bleed);
    QVERIFY(join);
    // Cancel changes nothing.
    dialogs.onModal = [](QDialog &) { return int(QDialog::Rejected); };
    // bleed and join go in as the accepted call left them; refusing the dialog must return false.
    QVERIFY(!GetOutputResolution(nullptr, chosen, bleed, join, true, true));
    QVERIFY(!bleed);
}

void TestMainCommands::exportWritesFiles()
{
    Fixture f;
    f.AddShapes({{20, 20, 120, 70}});
    const QString typed = f.folders.Path(QStringLiteral("cover"));

    // A name without extension becomes a JPEG file, which is then opened; Screen stays 0.
    f.AnswerExport(0, false, false, typed);
    f.action("AExportCurrent")->trigger();
    const QString written = typed + QStringLiteral(".jpg");
    QVERIFY(QFileInfo::exists(written));
    QCOMPARE(QImageReader(written).format(), QByteArray("jpeg"));
    QCOMPARE(f.services->urls, QStringList{QUrl::fromLocalFile(written).toString()});
    QCOMPARE(GetSetting(QStringLiteral("DefaultDPI")).toInt(), 0);
    QCOMPARE(GetSetting(QStringLiteral("ExportBookletJoin")).toBool(), true); // not the booklet

    // The booklet with the pair box cleared stores that choice.
    f.AnswerExport(1, true, false, f.folders.Path(QStringLiteral("booklet.png")));
    f.action("AExportBooklet")->trigger();
    QVERIFY(QFileInfo::exists(f.folders.Path(QStringLiteral("booklet.png"))));
    QCOMPARE(GetSetting(QStringLiteral("ExportBookletJoin")).toBool(), false);
    QCOMPARE(GetSetting(QStringLiteral("DefaultDPI")).toInt(), 120);

    // Cancelled in the progress window, or failing: nothing is opened.
    f.services->urls.clear();
    f.services->cancel = true;
    f.AnswerExport(1, true, true, f.folders.Path(QStringLiteral("cancelled.png")));
    f.action("AExportFront")->trigger();
    // Reset before the second try, so that it fails for its format, GIF, which Qt reads but does
    // not write, and not through the cancelling.
    f.services->cancel = false;
    f.AnswerExport(1, true, true, f.folders.Path(QStringLiteral("front.gif")));
    f.action("AExportFront")->trigger();
    QVERIFY(f.services->urls.isEmpty());
    QVERIFY(f.dialogs.errors.last().contains(QLatin1String("front.gif")));
    // The canvas shows the design again at its zoom.
    QCOMPARE(f.doc()->Zoom(), 100);
    // An export draws the side in print mode. It must be switched off again even when the export
    // was cancelled or failed, as the last two were.
    QVERIFY(!f.doc()->Label()->CurrentSide()->PrintMode());
}

void TestMainCommands::exportOnAFullDiskSaysWhy_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("PNG") << "front.png";
    QTest::newRow("TIFF") << "front.tif";
    QTest::newRow("PDF") << "front.pdf";
}

// A disk that fills while a side is exported: the box names the file and the system's
// cause, and nothing is opened.
void TestMainCommands::exportOnAFullDiskSaysWhy()
{
    QFETCH(QString, name);
    Fixture f;
    f.AddShapes({{20, 20, 120, 70}});
    const QString file = f.folders.Path(name);
    f.AnswerExport(1, false, false, file);
    {
        // The limit lasts as long as this object, so the block ends before the checks that follow.
        SmallDisk disk(256);
        // Where no limit can be set the export would succeed, and the test would fail for no fault
        // of its own.
        if (!disk.Active())
            QSKIP("the file size limit cannot be set here");
        f.action("AExportFront")->trigger();
    }
    QVERIFY(f.services->urls.isEmpty());
    QVERIFY(!f.dialogs.errors.isEmpty());
    QVERIFY2(f.dialogs.errors.last().contains(QLatin1Char('"') + file + QLatin1Char('"'))
                 && f.dialogs.errors.last().contains(SmallDisk::Cause()),
             qPrintable(f.dialogs.errors.last()));
    // The part written before the disk was full must be gone as well.
    QVERIFY(!QFileInfo::exists(file));
}

void TestMainCommands::exportAsksBeforeNumberedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("join");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("userFile"); // already in the folder; empty: none
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("enter"); // the real question, answered with Enter
    QTest::newRow("second page's file, kept") << "b.png" << false << 2 << "b (2).png" << false << true << false;
    QTest::newRow("second page's file, Enter keeps it") << "b.png" << false << 2 << "b (2).png" << false << true << true;
    QTest::newRow("second page's file, replaced") << "b.png" << false << 2 << "b (2).png" << true << true << false;
    // With pairs joined a single page still gives two pictures, so "b (2).png" is in the way
    // although there is no second page.
    QTest::newRow("second spread's file, kept") << "b.png" << true << 1 << "b (2).png" << false << true << false;
    QTest::newRow("third page's file, kept") << "b.jpg" << false << 3 << "b (3).jpg" << false << true << false;
    // Two pages write b.png and "b (2).png"; a file numbered 3 is not touched and no question is
    // due.
    QTest::newRow("a file no picture goes to") << "b.png" << false << 2 << "b (3).png" << false << false << false;
    // A TIFF file holds all pages, so no numbered files are written beside it.
    QTest::newRow("TIFF takes every page") << "b.tif" << false << 2 << "b (2).tif" << false << false << false;
    QTest::newRow("thirtieth page's file among many") << "b.png" << false << 30 << "b (30).png" << false << true << false;
}

// A booklet exported as single pictures writes numbered files beside the one named; one
// of the user's own under such a name is replaced only after the user agrees.
void TestMainCommands::exportAsksBeforeNumberedFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, join);
    QFETCH(int, pages);
    QFETCH(QString, userFile);
    QFETCH(bool, answerYes);
    QFETCH(bool, asked);
    QFETCH(bool, enter);
    Fixture f;
    TBooklet *booklet = f.doc()->Label()->BookletSide.get();
    // The booklet starts with one page, so rows that ask for one add none.
    while (booklet->PageCount() < pages)
        booklet->AddPage();
    const QString file = f.folders.Path(name);
    const QString own = f.folders.Path(userFile);
    TempFolders::Write(own, "the user's own");
    // A long booklet whose every numbered file is there already.
    const bool many = pages > 12;
    // Fills all numbered names and leaves out the first, the file chosen in the dialog, so that
    // the question is about the numbered files alone.
    if (many)
        for (const QString &n : ExportFileNames(*booklet, file, join).mid(1))
            TempFolders::Write(n, "the user's own");
    f.dialogs.answerYes = answerYes;
    f.dialogs.realReplaceBox = enter;
    // The question runs an event loop of its own inside the export command, so the key has to come
    // from a timer started before the command.
    QTimer pressEnter;
    if (enter) {
        QObject::connect(&pressEnter, &QTimer::timeout, [&pressEnter] {
            // The timer goes on until a message box is up; earlier ticks, and those during other
            // dialogs, do nothing.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                pressEnter.stop();
                // The question has the focus, as it has when it comes up; a box that cannot
                // take it is closed, so that the test fails instead of waiting.
                if (UserInput::Activate(box))
                    UserInput::Key(Qt::Key_Return);
                else
                    box->done(QMessageBox::Yes);
            }
        });
        pressEnter.start(50);
    }
    f.AnswerExport(1, false, join, file);
    f.action("AExportBooklet")->trigger();

    const QList<QString> numbered = ExportFileNames(*booklet, file, join);
    // The user's file brings up a question exactly when the export would write to that name.
    QCOMPARE(numbered.contains(own), asked);
    QCOMPARE(f.dialogs.questions.size(), asked ? 1 : 0);
    // Asked as the replace question, whose Enter keeps the files.
    QCOMPARE(f.dialogs.replaceQuestions.size(), asked ? 1 : 0);
    if (asked) {
        // The user's file is named, or the list is cut after ten names.
        const QString question = f.dialogs.questions.front();
        // Eleven line breaks agree with ten names and the ellipsis each on a line of its own. The
        // user's file, the thirtieth, falls beyond the cut, so its name is not looked for in the
        // long list.
        QVERIFY2(many ? question.count(QLatin1Char('\n')) == 11 && question.contains(QChar(0x2026)) : question.contains(own),
                 qPrintable(question));
    }
    // Refusing stops the whole export, the first file included, and not just the picture whose
    // name is taken.
    const bool written = !asked || answerYes;
    // The contents change in one case alone: the question was asked and the answer was yes.
    QCOMPARE(TempFolders::Read(own) == "the user's own", !(asked && answerYes));
    QCOMPARE(QFileInfo::exists(file), written);
    QCOMPARE(f.services->urls.size(), written ? 1 : 0);
    // The names asked about are the ones the export writes.
    for (const QString &n : numbered)
        QCOMPARE(QFileInfo::exists(n), written || n == own || (many && n != file));
}

void TestMainCommands::commandsWaitForTheirWindows()
{
    Fixture f;
    const char *const names[] = {"ALabelProperties", "AFileList", "ACustomFields", "AConfig", "AConfigWizard",
                                 "ACheckForUpdates", "ATutorial", "AResetTutorials"};
    // The fixture has emptied the dialog routines, and a command whose routine is not set stays
    // disabled.
    for (const char *name : names)
        QVERIFY2(!f.action(name)->isEnabled(), name);

    QStringList ran;
    TDialogRoutines &r = DialogRoutines();
    r.EditFileList = [&](TfrmDoc &) { ran << QStringLiteral("contents"); return true; };
    r.EditCustomFields = [&](TCustomFields &) { ran << QStringLiteral("fields"); };
    r.ShowOptions = [&](int) { ran << QStringLiteral("options"); return true; };
    r.ShowConfigWizard = [&] { ran << QStringLiteral("wizard"); };
    // The flag tells the menu command, which passes false, from the check requested by the signal,
    // which passes true.
    r.ShowCheckUpdates = [&](bool silent) { ran << (silent ? QStringLiteral("silent") : QStringLiteral("updates")); };
    r.ShowTutorial = [&](const std::vector<TTip> &steps, const QString &caption, const QString &setting) {
        ran << caption + QLatin1Char(':') + setting + QLatin1Char(':') + QString::number(steps.size());
        QVERIFY(steps[2].Control == f.main->Toolbar(QStringLiteral("TBEditToolbar")));
    };
    // Setting a routine does not enable its command by itself; trigger() would still do nothing
    // without this.
    f.main->UpdateCommandStates();
    // Turned off so that the last command has something to restore: resetting the tutorials sets
    // it to true again.
    SetSetting(QStringLiteral("TutEdit"), false);
    for (const char *name : {"AFileList", "ACustomFields", "AConfig", "AConfigWizard", "ACheckForUpdates",
                             "ATutorial", "AResetTutorials"})
        f.action(name)->trigger();
    Q_EMIT f.main->SilentUpdateCheckRequested();
    // "Getting Started" is there twice, since resetting the tutorials also starts the first one
    // again. The 5 is its number of steps.
    QCOMPARE(ran, (QStringList{"contents", "fields", "options", "wizard", "updates", "Getting Started:TutStart:5",
                              "Getting Started:TutStart:5", "silent"}));
    QVERIFY(GetSetting(QStringLiteral("TutEdit")).toBool());
}

void TestMainCommands::labelPropertiesRecordsUndoStep()
{
    Fixture f;
    SetSetting(QStringLiteral("AllowMoveOutside"), false);
    // Starts 50 px beyond the left and top edges, to see what accepting the properties does to it.
    TCDObject *outside = f.AddShapes({{-50, -50, 10, 10}}).front();
    // Adding the shape has marked the document as modified; cleared here, the flag checked below
    // can come from the command alone.
    f.doc()->SetModified(false);
    int seenSide = -1;
    DialogRoutines().RunLabelProperties = [&](TCDLabel &label, int side) {
        seenSide = side;
        label.Dim.FrontWidth = 5.0;
        label.UpdateSideRects();
        // True reports the dialog as accepted, which is what leads to the undo step and the moved
        // object.
        return true;
    };
    f.main->UpdateCommandStates();
    const int steps = f.doc()->UndoPosition();
    f.action("ALabelProperties")->trigger();
    QCOMPARE(seenSide, int(siFront));
    QVERIFY(f.doc()->Modified());
    QCOMPARE(f.doc()->UndoPosition(), steps + 1);
    // With AllowMoveOutside off, the object is brought back inside the side, so its corner goes
    // from (-50, -50) to (0, 0).
    QCOMPARE(outside->Rect.Left, 0);
    QCOMPARE(outside->Rect.Top, 0);
}

void TestMainCommands::openingShowsFirstUsedSide_data()
{
    QTest::addColumn<QList<int>>("usedSides");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("propertiesFor"); // -1: the label properties stay closed
    QTest::newRow("any size only, seen the first time") << QList<int>{siAnySize} << int(siAnySize) << int(siAnySize);
    // The side shown depends on the sides' own order, not on the order in which they were filled:
    // front is used here and comes before any size.
    QTest::newRow("front before any size") << QList<int>{siAnySize, siFront} << int(siFront) << -1;
    QTest::newRow("second disc") << QList<int>{siDisc2} << int(siDisc2) << -1;
}

// Opening a design through File > Open shows its first used side by that side's view
// command: an any-size label never seen before opens the label properties once.
void TestMainCommands::openingShowsFirstUsedSide()
{
    QFETCH(QList<int>, usedSides);
    QFETCH(int, shown);
    QFETCH(int, propertiesFor);
    Fixture f;
    TCDLabel design;
    for (int index : usedSides) {
        TCDSide *side = design.GetSide(index);
        side->Enabled = true;
        auto shape = std::make_unique<TCDShape>(side);
        shape->SetRect(TRect(10, 10, 60, 60));
        side->Objects->Add(std::move(shape));
    }
    // Makes sure the saved design still counts as never seen; otherwise the first row would prove
    // nothing.
    QVERIFY(design.AnySide->FirstView);
    StreamWriter out;
    design.SaveToStream(out, false);
    const QString file = f.folders.Path(QStringLiteral("design.vlm"));
    TempFolders::Write(file, out.Data());

    QList<int> opened;
    DialogRoutines().RunLabelProperties = [&](TCDLabel &, int side) {
        opened << side;
        // False reports the dialog as cancelled. The side counts as seen all the same, as the end
        // of the test shows.
        return false;
    };
    f.dialogs.onModal = [file](QDialog &d) {
        static_cast<QFileDialog &>(d).selectFile(file);
        return int(QDialog::Accepted);
    };
    f.main->UpdateCommandStates();
    QVERIFY(UserInput::Activate(f.main.get()));
    // Goes through the shortcut, so the whole path from File > Open to the side's view command is
    // run.
    UserInput::Key(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(f.doc()->FileName, file);
    QCOMPARE(f.doc()->Label()->View().CurrentSideIndex, shown);
    QCOMPARE(opened, propertiesFor < 0 ? QList<int>() : QList<int>{propertiesFor});
    // Indexed by the side's number, so the names must stay in the order of the side indexes; a
    // side added in between needs its command here at the same place.
    static const char *const views[] = {"AViewFront", "AViewInside", "AViewBack", "AViewLabel", "AViewDVD",
                                        "AViewBooklet", "AViewBus", "AViewSleeve", "AViewLabel2", "AViewAny"};
    QVERIFY(f.action(views[shown])->isChecked());
    // Seen once: showing the any-size side again asks nothing.
    if (propertiesFor >= 0) {
        // Leaves the any-size side with Ctrl+1 and returns with Ctrl+0, so its view command runs a
        // second time.
        UserInput::Key(Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(f.doc()->Label()->View().CurrentSideIndex, int(siFront));
        UserInput::Key(Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(f.doc()->Label()->View().CurrentSideIndex, int(siAnySize));
        QCOMPARE(opened.size(), 1);
    }
}

void TestMainCommands::webLinks()
{
    Fixture f;
    // The URLs are recorded in this order, and the checks below use the same indexes.
    for (const char *name : {"AOnlineSupport", "AProductWebPage", "ASupportForum", "ASendMail"})
        f.main->Action(QLatin1String(name))->trigger();
    const QStringList &urls = f.services->urls;
    QCOMPARE(urls.size(), 4);
    QVERIFY(urls[0].endsWith(QLatin1String("/support.html?a=velm&s=menu")));
    QVERIFY(urls[1].endsWith(QLatin1String("/?a=velm&s=menu")));
    QVERIFY(urls[2].endsWith(QLatin1String("/forum.php?prog=Velmora&a=velm&s=menu")));
    QVERIFY(urls[3].startsWith(QLatin1String("mailto:")));
    QVERIFY(urls[3].endsWith(QLatin1String("?subject=Velmora%20comment")));
}

void TestMainCommands::screenshots()
{
    Fixture f;
    f.AddShapes({{40, 40, 200, 120}});
    f.doc()->UpdateCommandStates();
    // The pictures are always taken and checked, but saved only when this variable names a folder,
    // so a normal run leaves no files behind. The folder must exist, as save() does not create it.
    const QString dir = qEnvironmentVariable("VELMORA_SCREENSHOTS");
    const QImage window = f.main->grab().toImage();
    QVERIFY(!window.isNull());
    TfrmGetResolution options;
    options.Fill(300, true, true, true, true);
    // The dialog is never shown, so it is laid out to its proper size before it is grabbed.
    options.adjustSize();
    const QImage dialog = options.grab().toImage();
    QVERIFY(!dialog.isNull());
    if (!dir.isEmpty()) {
        window.save(dir + QStringLiteral("/mainwindow.png"));
        dialog.save(dir + QStringLiteral("/exportoptions.png"));
    }
}

// Provides main() with a QApplication, which the widgets need. The moc file is included after it
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestMainCommands)
#include "tst_maincommands.moc"
