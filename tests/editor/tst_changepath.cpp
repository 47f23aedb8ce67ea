// Every edit and every selection reaches every view, driven through the user's own clicks
// and keys: each way the selection changes shows the toolbox bars and enables the commands
// that fit it; each kind of edit is one undo step and one redraw; the position boxes follow
// a drag; a pressed selected object drags; a large picture pasted from another program gets
// the large-picture question; the editing tutorial follows the first drag; groups never nest
// deeper than a file can hold.
#include "MainWindowFixture.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/document/DocClipboard.h"
#include "editor/main/ClipboardFormats.h"
#include "editor/labelprops/NewWizard.h"
#include "editor/main/MainCommands.h"
#include "editor/picturedialogs/PictureDialogs.h"
#include "editor/shapedialog/EditShape.h"
#include "editor/toolbox/ObjectChooser.h"
#include "editor/toolbox/Toolbox.h"
#include "editor/toolbox/ToolboxBar.h"
#include "model/contents/FileList.h"
#include "model/objects/CDImage.h"
#include "model/objects/CDObjectGroup.h"
#include "model/objects/CDShape.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "model/text/CDText.h"

#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QFontComboBox>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolButton>

namespace {

// Clears the dialog routines a test registered.
struct RoutineGuard
{
    ~RoutineGuard() { DialogRoutines() = TDialogRoutines(); }
};

// A shown main window with the main commands and, on the front, a text, a picture and a
// shape, none selected, the history starting there.
struct Fixture : TMainWindowFixture
{
    Fixture()
    {
        new TMainCommands(main.get());
        main->resize(1400, 900);
        main->show();
        ok = QTest::qWaitForWindowActive(main.get());
        doc->AViewFrontExecute(siFront);
        side()->Objects->Clear();
        text = add<TCDText>(TRect(20, 20, 260, 70), false);
        text->SetText(QStringLiteral("Title"));
        picture = add<TCDImage>(TRect(20, 120, 100, 180), false);
        QImage pixels(4, 3, QImage::Format_RGB32);
        pixels.fill(Qt::darkCyan);
        picture->SetPicture(Picture(PictureClass::Bitmap, pixels));
        shape = add<TCDShape>(TRect(300, 120, 380, 200), false);
        QCoreApplication::processEvents();
        doc->SetModified(false);
        doc->ResetUndo();
        doc->ScrollBox1()->setFocus();
    }

    QWidget *canvas() const { return doc->PaintBox1(); }
    static QPoint centre(const TCDObject *o)
    {
        const TRect r = o->GetCanvasRect();
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // A point of the page that no object covers.
    QPoint empty() const { return side()->GetZoomedCanvasOffset() + QPoint(150, 300); }
    void click(const QPoint &p, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(canvas(), Qt::LeftButton, mods, p);
    }
    void click(const TCDObject *o, Qt::KeyboardModifiers mods = {}) { click(centre(o), mods); }
    // A move with the left button held, as the mouse sends it.
    void moveHeld(const QPoint &p)
    {
        QMouseEvent move(QEvent::MouseMove, p, canvas()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(canvas(), &move);
    }
    // Press at from, move there in steps of 10 px, release.
    void drag(const QPoint &from, const QPoint &to)
    {
        QTest::mousePress(canvas(), Qt::LeftButton, {}, from);
        const int steps = std::max(1, std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())) / 10);
        for (int i = 1; i <= steps; ++i)
            moveHeld(from + (to - from) * i / steps);
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, to);
    }
    // A key as the user presses it: to the widget that has the focus.
    static void key(int k, Qt::KeyboardModifiers mods = {})
    {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key(k), mods);
    }
    TfrmToolbox *box() const { return main->Toolbox(); }
    // The toolbox bars a user sees besides Labels: E effects, T text, P picture, S shape.
    QString bars() const
    {
        QString shown;
        if (!box()->tboxEffects->isHidden())
            shown += QLatin1Char('E');
        if (!box()->tboxText->isHidden())
            shown += QLatin1Char('T');
        if (!box()->tboxPicture->isHidden())
            shown += QLatin1Char('P');
        if (!box()->tboxShape->isHidden())
            shown += QLatin1Char('S');
        return shown;
    }
    QString enabled(const QStringList &names) const
    {
        QStringList on;
        for (const QString &name : names)
            if (main->Action(name)->isEnabled())
                on << name;
        return on.join(QLatin1Char(' '));
    }
    // Chooses an object in the toolbox's object list with the mouse.
    void choose(int item)
    {
        TObjectChooser *list = box()->cmbObjects;
        list->showPopup();
        QAbstractItemView *view = list->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(item, 0)).center());
    }
    // A right click on the empty page, then Paste in the menu that opens.
    void contextMenuPaste()
    {
        const QPoint at = empty();
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, canvas()->mapToGlobal(at));
        QApplication::sendEvent(canvas(), &menuEvent);
        auto *menu = doc->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
        QVERIFY(menu && menu->isVisible());
        QAction *paste = nullptr;
        for (QAction *a : menu->actions())
            if (a->objectName() == QLatin1String("EditPaste1"))
                paste = a;
        QVERIFY(paste);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    }
    // The size toolbar's box as the user reads it.
    QString box(const char *name) const
    {
        return main->findChild<QDoubleSpinBox *>(QLatin1String(name))->text();
    }

    bool ok = false;
    RoutineGuard guard;
    TCDText *text = nullptr;
    TCDImage *picture = nullptr;
    TCDShape *shape = nullptr;
};

const QStringList kCommands = {QStringLiteral("ADelete"), QStringLiteral("AProperties"), QStringLiteral("AGroup"),
                               QStringLiteral("AUngroup"), QStringLiteral("AResetSize"), QStringLiteral("ARotate90"),
                               QStringLiteral("EditUndo1"), QStringLiteral("EditRedo1")};

// Groups nested depth deep at r on side (each holds a shape and the next group inside),
// not yet on any list.
std::unique_ptr<TCDObjectGroup> Nest(TCDSide *side, int depth, const TRect &r)
{
    std::unique_ptr<TCDObject> inner;
    for (int level = 0; level < depth; ++level) {
        auto group = std::make_unique<TCDObjectGroup>(side);
        auto shape = std::make_unique<TCDShape>(side);
        shape->SetRect(r);
        group->AddObject(std::move(shape));
        group->AddObject(std::move(inner));
        inner = std::move(group);
    }
    return std::unique_ptr<TCDObjectGroup>(static_cast<TCDObjectGroup *>(inner.release()));
}

QByteArray Png(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestChangePath : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void selectionReachesToolboxAndCommands_data();
    void selectionReachesToolboxAndCommands();
    void toolboxFollowsTheClickedText();
    void positionBoxesFollowADrag();
    void pressOnSelectedTextDrags();
    void editIsOneStepAndOneRedraw_data();
    void editIsOneStepAndOneRedraw();
    void pastedLargePictureIsAsked();
    void editTutorialAfterFirstDrag();
    void wizardReadingTheDriveLeavesDesignUnmodified();
    void recentFilesFollowOpenAndSaveAs();
    void groupStopsWhereAFileStops();
    void pasteRefusesGroupsTooDeep();
};

void TestChangePath::selectionReachesToolboxAndCommands_data()
{
    // Ways are letters run in order: t p s click the text, picture, shape; + ctrl-clicks the
    // next object; e clicks the empty page; r drags a band round picture and shape; A Ctrl+A;
    // D Delete; R the right arrow; Z undo; Y redo; C copy; V paste; M paste from the context
    // menu; G group; U ungroup; I Insert > Text;
    // 2 the second item of the object chooser; B view the back; F view the front.
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("bars");
    QTest::addColumn<QString>("commands");
    QTest::newRow("click a text") << "t" << "ET" << "ADelete AProperties ARotate90";
    QTest::newRow("click a picture") << "p" << "EP" << "ADelete AProperties AResetSize ARotate90";
    QTest::newRow("click another object") << "tp" << "EP" << "ADelete AProperties AResetSize ARotate90";
    QTest::newRow("ctrl-click adds") << "t+s" << "ETS" << "ADelete AGroup ARotate90";
    QTest::newRow("click the empty page") << "te" << "" << "AProperties";
    QTest::newRow("rubber band") << "r" << "EPS" << "ADelete AGroup AResetSize ARotate90";
    QTest::newRow("select all") << "A" << "ETPS" << "ADelete AGroup AResetSize ARotate90";
    QTest::newRow("delete") << "tD" << "" << "AProperties EditUndo1";
    // Undo and redo bring back the selection of the state they load.
    QTest::newRow("undo") << "tRRZ" << "ET" << "ADelete AProperties ARotate90 EditUndo1 EditRedo1";
    QTest::newRow("redo") << "tDZtY" << "" << "AProperties EditUndo1";
    QTest::newRow("paste") << "sCeV" << "ES" << "ADelete AProperties EditUndo1";
    QTest::newRow("paste from the context menu") << "sCeM" << "ES" << "ADelete AProperties EditUndo1";
    QTest::newRow("group") << "AG" << "E" << "ADelete AProperties AUngroup EditUndo1";
    QTest::newRow("ungroup") << "AGU" << "ETPS" << "ADelete AGroup AResetSize ARotate90 EditUndo1";
    QTest::newRow("insert") << "sI" << "ET" << "ADelete AProperties ARotate90 EditUndo1";
    QTest::newRow("object chooser") << "t2" << "EP" << "ADelete AProperties AResetSize ARotate90";
    QTest::newRow("another side") << "tB" << "" << "AProperties";
    QTest::newRow("back to the side") << "tBF" << "ET" << "ADelete AProperties ARotate90";
}

void TestChangePath::selectionReachesToolboxAndCommands()
{
    QFETCH(QString, way);
    Fixture f;
    QVERIFY(f.ok);
    f.dialogs.answerYes = true;
    DialogRoutines().RunTextEditor = [](TfrmDoc &, TCDText &) { return true; };
    DialogRoutines().RunShapeDialog = [](TfrmDoc &, TCDShape &) { return true; };
    DialogRoutines().RunPictureProperties = [](TfrmDoc &, TCDImage &) { return true; };
    DialogRoutines().RunLabelProperties = [](TCDLabel &, int) { return false; };
    bool ctrl = false;
    for (const QChar c : way) {
        const Qt::KeyboardModifiers mods = ctrl ? Qt::ControlModifier : Qt::NoModifier;
        ctrl = false;
        switch (c.unicode()) {
        case 't': f.click(f.text, mods); break;
        case 'p': f.click(f.picture, mods); break;
        case 's': f.click(f.shape, mods); break;
        case '+': ctrl = true; break;
        case 'e': f.click(f.empty()); break;
        case 'r': {
            const TRect from = f.picture->GetCanvasRect();
            const TRect to = f.shape->GetCanvasRect();
            f.drag(QPoint(from.Left - 5, from.Top - 5), QPoint(to.Right + 5, to.Bottom + 5));
            break;
        }
        case 'A': Fixture::key(Qt::Key_A, Qt::ControlModifier); break;
        case 'D': Fixture::key(Qt::Key_Delete); break;
        case 'R': Fixture::key(Qt::Key_Right); break;
        case 'Z': Fixture::key(Qt::Key_Z, Qt::ControlModifier); break;
        case 'Y': Fixture::key(Qt::Key_Y, Qt::ControlModifier); break;
        case 'C': Fixture::key(Qt::Key_C, Qt::ControlModifier); break;
        case 'V': Fixture::key(Qt::Key_V, Qt::ControlModifier); break;
        case 'M': f.contextMenuPaste(); break;
        case 'G': Fixture::key(Qt::Key_G, Qt::ControlModifier); break;
        case 'U': Fixture::key(Qt::Key_U, Qt::ControlModifier); break;
        case 'I': f.main->Action(TActionId::AInsertText)->trigger(); break; // INSERT > Text
        case '2': f.choose(1); break;
        case 'B': Fixture::key(Qt::Key_3, Qt::ControlModifier); break;
        case 'F': Fixture::key(Qt::Key_1, Qt::ControlModifier); break;
        }
    }
    QTEST(f.bars(), "bars");
    QTEST(f.enabled(kCommands), "commands");
    // The size boxes show the selection; the object chooser names the one selected object.
    const int n = f.side()->SelectedCount();
    QCOMPARE(f.box("ObjWidth") != QStringLiteral("0.000"), n > 0);
    QCOMPARE(f.box()->cmbObjects->currentIndex() >= 0, n == 1);
}

void TestChangePath::toolboxFollowsTheClickedText()
{
    // One text per document, in different fonts; the second text is clicked after the tab
    // changed. The toolbox shows its font, and Bold bolds it.
    Fixture f;
    QVERIFY(f.ok);
    f.text->FormatAll([](QTextCursor &all) {
        QTextCharFormat format;
        format.setFontFamilies(QStringList{QStringLiteral("DejaVu Serif")});
        all.mergeCharFormat(format);
    });
    f.click(f.text);
    QCOMPARE(f.box()->cmbFontName->currentFont().family(), QStringLiteral("DejaVu Serif"));

    f.mgr->ANewExecute(); // a second tab
    auto *other = dynamic_cast<TfrmDoc *>(f.main->ActiveDocument());
    QVERIFY(other && other != f.doc);
    TCDSide *side = other->Label()->CurrentSide();
    side->Objects->Clear();
    auto owned = std::make_unique<TCDText>(side);
    TCDText *second = owned.get();
    second->SetRect(TRect(20, 20, 260, 70));
    second->SetText(QStringLiteral("Second"));
    second->FormatAll([](QTextCursor &all) {
        QTextCharFormat format;
        format.setFontFamilies(QStringList{QStringLiteral("DejaVu Sans Mono")});
        all.mergeCharFormat(format);
    });
    side->AddObject(std::move(owned));
    other->ResetUndo();
    QTest::mouseClick(other->PaintBox1(), Qt::LeftButton, {}, Fixture::centre(second));
    QCOMPARE(f.bars(), QStringLiteral("ET"));
    QCOMPARE(f.box()->cmbFontName->currentFont().family(), QStringLiteral("DejaVu Sans Mono"));
    QVERIFY(!f.box()->btnFontBold->isChecked());

    QTest::mouseClick(f.box()->btnFontBold, Qt::LeftButton);
    QVERIFY(TextCharacters(second->GetEditor().Document()).front().Format.fontWeight() >= QFont::Bold);
    QVERIFY(TextCharacters(f.text->GetEditor().Document()).front().Format.fontWeight() < QFont::Bold);
    QCOMPARE(other->UndoPosition(), 2);
    QVERIFY(!f.doc->Modified());
}

void TestChangePath::positionBoxesFollowADrag()
{
    Fixture f;
    QVERIFY(f.ok);
    const QPoint from = Fixture::centre(f.shape);
    f.click(from);
    const QString startX = f.box("ObjX");
    const auto shown = [&f](int pixels) { return QString::number(pixels / 96.0, 'f', 3); };
    QCOMPARE(startX, shown(f.shape->Rect.Left));
    QTest::mousePress(f.canvas(), Qt::LeftButton, {}, from);
    for (int x = 12; x <= 96; x += 12) {
        f.moveHeld(from + QPoint(x, 0));
        // While the button is held, the boxes show where the shape is now.
        QCOMPARE(f.box("ObjX"), shown(f.shape->Rect.Left));
    }
    QVERIFY(f.box("ObjX") != startX);
    QTest::mouseRelease(f.canvas(), Qt::LeftButton, {}, from + QPoint(96, 0));
    QCOMPARE(f.doc->UndoPosition(), 2); // one step for the whole drag
}

void TestChangePath::pressOnSelectedTextDrags()
{
    Fixture f;
    QVERIFY(f.ok);
    f.click(f.text);
    const TRect before = f.text->Rect;
    const QString width = f.box("ObjWidth");
    QVERIFY(width != QStringLiteral("0.000"));
    // Pressed again on its body (a while later: no double click) and dragged.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    f.drag(Fixture::centre(f.text), Fixture::centre(f.text) + QPoint(40, 30));
    QVERIFY(f.text->Selected);
    QCOMPARE(f.text->Rect, before.Offset(40, 30));
    QCOMPARE(f.box("ObjWidth"), width);
}

void TestChangePath::editIsOneStepAndOneRedraw_data()
{
    // Each edit starts with the shape selected by a click (the picture for rotate).
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("redraws");
    QTest::newRow("drag, at mouse-up") << "drag" << 1 << 1;
    QTest::newRow("arrow key") << "arrow" << 1 << 1;
    QTest::newRow("size box step") << "width" << 1 << 1;
    QTest::newRow("delete") << "delete" << 1 << 1;
    QTest::newRow("rotate") << "rotate" << 1 << 1;
    QTest::newRow("cut") << "cut" << 1 << 1;
    QTest::newRow("paste") << "paste" << 1 << 1;
    QTest::newRow("order") << "order" << 1 << 1;
    QTest::newRow("toolbox transparency") << "slider" << 1 << 1;
    QTest::newRow("toolbox shadow") << "shadow" << 1 << 1;
    QTest::newRow("shape dialog Apply, then Cancel") << "dialog" << 1 << 1;
    QTest::newRow("lock: modified, no step") << "lock" << 0 << 1;
    QTest::newRow("undo") << "undo" << -1 << 1;
}

void TestChangePath::editIsOneStepAndOneRedraw()
{
    QFETCH(QString, edit);
    Fixture f;
    QVERIFY(f.ok);
    f.dialogs.answerYes = true;
    const QPoint at = Fixture::centre(edit == QLatin1String("rotate") ? static_cast<TCDObject *>(f.picture) : f.shape);
    f.click(at);
    if (edit == QLatin1String("undo")) {
        Fixture::key(Qt::Key_Right);
        QCoreApplication::processEvents();
    }
    const int steps = f.doc->UndoPosition();
    const int redraws = f.doc->RedrawCount();
    QTRY_VERIFY(!f.box()->RedrawTimer()->isActive());
    if (edit == QLatin1String("drag")) {
        QTest::mousePress(f.canvas(), Qt::LeftButton, {}, at);
        f.moveHeld(at + QPoint(30, 20));
        const int drawn = f.doc->RedrawCount();
        QTest::mouseRelease(f.canvas(), Qt::LeftButton, {}, at + QPoint(30, 20));
        QCOMPARE(f.doc->RedrawCount() - drawn, 1);
        QCOMPARE(f.doc->UndoPosition() - steps, 1);
        return;
    }
    if (edit == QLatin1String("arrow"))
        Fixture::key(Qt::Key_Right);
    else if (edit == QLatin1String("width")) {
        auto *width = f.main->findChild<QDoubleSpinBox *>(QStringLiteral("ObjWidth"));
        width->setFocus();
        Fixture::key(Qt::Key_Up);
    } else if (edit == QLatin1String("delete"))
        Fixture::key(Qt::Key_Delete);
    else if (edit == QLatin1String("rotate"))
        f.main->Action(TActionId::ARotate90)->trigger(); // OBJECT > Rotate (a picture)
    else if (edit == QLatin1String("cut"))
        Fixture::key(Qt::Key_X, Qt::ControlModifier);
    else if (edit == QLatin1String("paste")) {
        Fixture::key(Qt::Key_C, Qt::ControlModifier);
        Fixture::key(Qt::Key_V, Qt::ControlModifier);
    } else if (edit == QLatin1String("order"))
        Fixture::key(Qt::Key_PageDown, Qt::ControlModifier);
    else if (edit == QLatin1String("slider")) {
        f.box()->slTransparency->setFocus();
        Fixture::key(Qt::Key_PageUp);
    } else if (edit == QLatin1String("shadow"))
        QTest::mouseClick(f.box()->cbShadowActive, Qt::LeftButton, {}, QPoint(6, f.box()->cbShadowActive->height() / 2));
    else if (edit == QLatin1String("lock"))
        Fixture::key(Qt::Key_L, Qt::ControlModifier);
    else if (edit == QLatin1String("dialog")) {
        RegisterShapeDialog();
        f.main->UpdateCommandStates();
        f.dialogs.onModal = [](QDialog &d) {
            d.findChild<QPushButton *>(QStringLiteral("Button3"))->click(); // Apply
            return int(QDialog::Rejected);
        };
        f.main->Action(TActionId::AProperties)->trigger(); // OBJECT > Properties
    }
    else if (edit == QLatin1String("undo"))
        Fixture::key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(!f.box()->RedrawTimer()->isActive());
    QCoreApplication::processEvents();
    QTEST(f.doc->UndoPosition() - steps, "steps");
    QTEST(f.doc->RedrawCount() - redraws, "redraws");
    QVERIFY(f.doc->Modified());
}

void TestChangePath::pastedLargePictureIsAsked()
{
    // A 3000 x 2000 PNG from another program, with "stretch into the label" as the stored
    // answer of the large-picture question.
    Fixture f;
    QVERIFY(f.ok);
    RegisterPictureDialogs();
    SetSetting(QStringLiteral("DefaultLargePictureAction"), 2);
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("image/png"), Png(QSize(3000, 2000)));
    QGuiApplication::clipboard()->setMimeData(mime);
    f.click(f.empty());
    Fixture::key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.bars(), QStringLiteral("EP"));
    // Fitted to the label (with its bleed at most), not 31.25 inches wide.
    const double page = f.side()->Rect.Width() / 96.0;
    const double width = f.box("ObjWidth").toDouble();
    QVERIFY2(width >= page - 0.001 && width <= page + 0.251, qPrintable(f.box("ObjWidth")));
    QCOMPARE(f.doc->UndoPosition(), 2);
}

void TestChangePath::editTutorialAfterFirstDrag()
{
    Fixture f;
    QVERIFY(f.ok);
    QStringList shown;
    QWidget *pointedAt = nullptr;
    DialogRoutines().ShowTutorial = [&](const std::vector<TTip> &steps, const QString &caption, const QString &name) {
        shown << caption + QLatin1Char(':') + name + QLatin1Char(':') + QString::number(steps.size());
        pointedAt = steps.front().Control;
    };
    SetSetting(QStringLiteral("TutEdit"), true);
    TfrmDoc::EditTutorialShown() = false;
    const QPoint at = Fixture::centre(f.shape);
    f.click(at); // selecting is no drag
    QVERIFY(shown.isEmpty());
    f.drag(at, at + QPoint(30, 0));
    QCOMPARE(shown, QStringList{QStringLiteral("Editing:TutEdit:2")});
    QCOMPARE(pointedAt, f.doc->ScrollBox1());
    f.drag(at + QPoint(30, 0), at);
    QCOMPARE(shown.size(), 1); // once a run
    // HELP > Reset All Tutorials brings it back.
    f.main->Action(TActionId::AResetTutorials)->trigger();
    shown.clear();
    f.drag(at, at + QPoint(30, 0));
    QCOMPARE(shown, QStringList{QStringLiteral("Editing:TutEdit:2")});
}

void TestChangePath::wizardReadingTheDriveLeavesDesignUnmodified()
{
    RegisterNewWizard(); // as the program does before its main window exists
    Fixture f;
    QVERIFY(f.ok);
    const QString drive = f.folders.Path(QStringLiteral("disc"));
    TempFolders::Write(drive + QStringLiteral("/track one.mp3"), QByteArray("x"));
    TempFolders::Write(drive + QStringLiteral("/notes.txt"), QByteArray("x"));
    // The drive selection answers with that folder.
    DialogRoutines().RunSelectDrive = [drive](QWidget *, TCDLabel &label) {
        label.DrivePath = drive;
        return true;
    };
    // In the wizard the user ticks "Read drive" and clicks Finish.
    f.dialogs.onModal = [](QDialog &dialog) {
        if (auto *wizard = qobject_cast<TfrmNewWizard *>(&dialog)) {
            wizard->ReadDriveBox->click();
            wizard->FinishB->click();
        }
        return dialog.result();
    };
    f.main->Action(TActionId::ANewWizard)->trigger(); // FILE > New Wizard
    TfrmDoc *made = f.mgr->ActiveDoc();
    QVERIFY(made && made != f.doc);
    QVERIFY(made->Label()->Contents->Count() > 0); // the drive was read
    QVERIFY(!made->Modified());
    QVERIFY(!f.main->JvTabBar1()->tabText(f.main->JvTabBar1()->currentIndex()).endsWith(QLatin1Char('*')));
    QVERIFY(!f.main->Action(TActionId::EditUndo1)->isEnabled());
}

void TestChangePath::recentFilesFollowOpenAndSaveAs()
{
    Fixture f;
    QVERIFY(f.ok);
    QMenu *recent = f.main->MainMenu(QStringLiteral("mnuRecentFiles"));
    auto items = [recent] {
        QStringList texts;
        for (QAction *a : recent->actions())
            if (!a->isSeparator())
                texts << a->text();
        return texts;
    };
    auto answer = [&f](const QString &name) {
        f.dialogs.onModal = [name](QDialog &d) {
            static_cast<QFileDialog &>(d).selectFile(name);
            return int(QDialog::Accepted);
        };
    };
    // FILE > Save As of the untitled design: the list takes only names a document had.
    const QString a = f.folders.Path(QStringLiteral("A.vlm"));
    answer(a);
    f.main->Action(TActionId::ASaveAs)->trigger();
    QVERIFY(QFileInfo::exists(a));
    QCOMPARE(items(), QStringList{QStringLiteral("&Clear List")});
    QVERIFY(!f.main->Action(TActionId::AClearRecent)->isEnabled());
    // Saved again under another name, the old name comes first at once.
    const QString b = f.folders.Path(QStringLiteral("B.vlm"));
    answer(b);
    f.main->Action(TActionId::ASaveAs)->trigger();
    QCOMPARE(items(), (QStringList{QStringLiteral("&1 ") + a, QStringLiteral("&Clear List")}));
    QVERIFY(f.main->Action(TActionId::AClearRecent)->isEnabled());
    // FILE > Open puts the opened file on top.
    answer(b);
    f.main->Action(TActionId::AOpen)->trigger();
    QCOMPARE(items(), (QStringList{QStringLiteral("&1 ") + b, QStringLiteral("&2 ") + a, QStringLiteral("&Clear List")}));
}

// Group nests a group and one more object as often as the user likes, but never deeper than
// the reader accepts: the design saved at the limit opens again.
void TestChangePath::groupStopsWhereAFileStops()
{
    Fixture f;
    QVERIFY(f.ok);
    auto owned = Nest(f.side(), kMaxGroupDepth - 1, TRect(300, 20, 360, 80));
    TCDObjectGroup *nest = owned.get();
    f.side()->Objects->Add(std::move(owned));
    f.doc->ResetUndo();

    // One level below the limit: the group of the nest and the text is made, selected.
    f.click(nest);
    f.click(f.text, Qt::ControlModifier);
    QCOMPARE(f.enabled({QStringLiteral("AGroup")}), QStringLiteral("AGroup"));
    Fixture::key(Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(f.side()->Objects->Count(), 3);
    TCDObject *deepest = f.side()->Objects->GetItem(2);
    QVERIFY(deepest->Selected);
    QCOMPARE(GroupNesting(*deepest), kMaxGroupDepth);
    const int steps = f.doc->UndoPosition();

    // At the limit: with the shape added to the selection, Group is disabled in the menu and
    // Ctrl+G changes nothing.
    f.click(f.shape, Qt::ControlModifier);
    QCOMPARE(f.side()->SelectedCount(), 2);
    QVERIFY(!f.main->Action(TActionId::AGroup)->isEnabled());
    Fixture::key(Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(f.side()->Objects->Count(), 3);
    QCOMPARE(f.doc->UndoPosition(), steps);

    // Objects beside the deep group still group.
    f.click(f.picture);
    f.click(f.shape, Qt::ControlModifier);
    QVERIFY(f.main->Action(TActionId::AGroup)->isEnabled());

    // Saved and opened again, the deepest group is whole.
    const QString file = f.folders.Path(QStringLiteral("Deep.vlm"));
    f.dialogs.onModal = [file](QDialog &d) {
        static_cast<QFileDialog &>(d).selectFile(file);
        return int(QDialog::Accepted);
    };
    f.main->Action(TActionId::ASaveAs)->trigger();
    QVERIFY(QFileInfo::exists(file));
    f.main->Action(TActionId::AOpen)->trigger();
    QCOMPARE(f.dialogs.errors, QStringList());
    auto *reopened = dynamic_cast<TfrmDoc *>(f.main->ActiveDocument());
    QVERIFY(reopened && reopened != f.doc);
    int deepestReopened = 0;
    for (const auto &o : *reopened->Label()->CurrentSide()->Objects)
        deepestReopened = std::max(deepestReopened, GroupNesting(*o));
    QCOMPARE(deepestReopened, kMaxGroupDepth);
}

// Our own objects on the clipboard with groups deeper than a file holds (copied from another
// copy of the program) are refused with a message by both paste routes; nothing changes.
// At the limit they paste.
void TestChangePath::pasteRefusesGroupsTooDeep()
{
    Fixture f;
    QVERIFY(f.ok);
    for (const int depth : {kMaxGroupDepth + 1, kMaxGroupDepth}) {
        auto nest = Nest(f.side(), depth, TRect(300, 20, 360, 80));
        auto *mime = new QMimeData;
        mime->setData(kClipboardVelmora, EncodeClipboardBlock({nest.get()}));
        QGuiApplication::clipboard()->setMimeData(mime);
        for (const bool menu : {false, true}) {
            f.dialogs.errors.clear();
            const int count = f.side()->Objects->Count();
            const int steps = f.doc->UndoPosition();
            f.click(f.text);
            if (menu)
                f.contextMenuPaste();
            else
                Fixture::key(Qt::Key_V, Qt::ControlModifier);
            if (depth > kMaxGroupDepth) {
                QCOMPARE(f.dialogs.errors.size(), 1);
                QVERIFY2(f.dialogs.errors.first().contains(QLatin1String("nested too deeply")),
                         qPrintable(f.dialogs.errors.first()));
                QCOMPARE(f.side()->Objects->Count(), count);
                QCOMPARE(f.doc->UndoPosition(), steps);
                QVERIFY(f.text->Selected);
            } else {
                QCOMPARE(f.dialogs.errors, QStringList());
                QCOMPARE(f.side()->Objects->Count(), count + 1);
                QCOMPARE(GroupNesting(*f.side()->Objects->GetItem(count)), kMaxGroupDepth);
            }
        }
    }
}

QTEST_MAIN(TestChangePath)
#include "tst_changepath.moc"
