// The document window's commands inside the main window: the command-state table and its
// mirror in the main window, inserting through dialog routines (OK, Cancel, Apply then
// Cancel), pictures (new, tile, replace, unreadable), rotation, locking, properties,
// backgrounds, reading a drive (folder, audio image) and scanning with SANE's test device.
#include "MainWindowFixture.h"
#include "TestPaths.h"
#include "support/UserInput.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/document/Doc.h"
#include "editor/document/ScanDialog.h"
#include "editor/language/LanguageDispatcher.h"
#include "editor/main/ClipboardFormats.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/VelmoraMain.h"
#include "editor/toolbox/Toolbox.h"
#include "model/contents/FileList.h"
#include "model/document/CDLabel.h"
#include "model/globals/DataFolders.h"
#include "model/objects/CDImage.h"
#include "model/objects/CDObjectGroup.h"
#include "model/objects/CDObjectList.h"
#include "model/objects/CDShape.h"
#include "model/services/ModelServices.h"
#include "model/sides/BackSide.h"
#include "model/sides/Booklet.h"
#include "model/sides/CDSide.h"
#include "model/text/CDCircledText.h"
#include "model/text/CDSpine.h"
#include "model/text/CDText.h"
#include "platform/BinaryStream.h"
#include "platform/drives/OpticalDrive.h"

#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// Clears the dialog routines a test registered.
struct RoutineGuard
{
    // Assigning a default-built table drops the stored routines. Several of them capture a test's
    // locals by reference, so a routine left behind would refer to variables that are gone by the
    // time the next test runs.
    ~RoutineGuard() { DialogRoutines() = TDialogRoutines(); }
};

// Adds to the main window fixture what these tests share: access to both sets of actions, a
// comparison of the history with the document, and prepared answers for file dialogs. Objects made
// with add in its short form count as selected, as the command-state test relies on; tests that
// want to select with a click pass false.
struct Fixture : TMainWindowFixture
{
    Fixture()
    {
    }
    // The picture goes in twice when it has an alpha channel, as the picture itself and as its
    // alpha copy. For an opaque picture the alpha copy is a null QImage. The returned pointer is a
    // plain view of the object that add created.
    TCDImage *addPicture(const QImage &img, const TRect &r)
    {
        auto *p = add<TCDImage>(r);
        p->SetPicture(Picture(PictureClass::Png, img), img.hasAlphaChannel() ? img : QImage());
        return p;
    }
    // Looks a command up in the document window, while mainAction finds the action of the same
    // name in the main window. Tests that compare the two check that the main window mirrors the
    // document's states.
    QAction *own(const char *name) const { return doc->FindAction(QLatin1String(name)); }
    QAction *mainAction(const char *name) const { return main->Action(QLatin1String(name)); }
    // Shows the window at a usable size and clicks the first document's tab.
    void clickFirstTab()
    {
        // The tab is clicked rather than the document activated by a call, so the switch takes the
        // user's path. Callers still wait until ActiveDocument is the first document before they
        // click on its canvas.
        QTabBar *tabs = main->JvTabBar1();
        main->resize(1200, 900);
        QVERIFY(UserInput::Activate(main.get()));
        UserInput::Click(tabs, tabs->tabRect(0).center());
    }
    // The state the history says is current equals the document.
    bool historyMatches() const
    {
        // The label is saved afresh and compared byte for byte with the stored state. UndoPosition
        // counts from 1 and the list from 0, so position 2 is compared with entry 1. A change made
        // to the document without a step, or a step taken too early, shows up as a difference.
        StreamWriter out;
        doc->Label()->SaveToStream(out, true);
        return doc->UndoList().at(size_t(doc->UndoPosition() - 1)) == out.Data();
    }
    QString picturePath(const QString &name, const QSize &size)
    {
        // QImage::save picks the format from the name's extension, so the name has to carry one.
        // The path lies in the fixture's own folders and is returned for use as the file dialog's
        // answer.
        const QString path = folders.Path(name);
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::red);
        img.save(path);
        return path;
    }
    // The next file dialog answers OK with this name.
    void answerFileDialog(const QString &name)
    {
        // The name is captured by value because the lambda runs long after this method has
        // returned. The cast is unchecked, so the next modal dialog has to be a file dialog; a
        // test that opens another kind must set its own handler first.
        dialogs.onModal = [name](QDialog &d) {
            static_cast<QFileDialog &>(d).selectFile(name);
            return int(QDialog::Accepted);
        };
    }

    // Members of the derived struct are destroyed before its base, so the routines are cleared
    // while the base fixture's members still exist.
    RoutineGuard routines;
};

} // namespace

// Each test builds its own Fixture, so no document, history or routine table carries over between
// tests or rows. A slot ending in _data fills the table for the slot of the same name, which Qt
// Test then runs once per row, fetching the columns by name.
class TestDocCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void actionsAndContextMenu();
    void contextMenuShowsKeysAndPictures();
    void contextMenuTitlesFollowLanguage();
    void pastedTextFitsOnLargeLabelAtHighZoom();
    void pasteCentresOnMenuPoint_data();
    void pasteCentresOnMenuPoint();
    void secondKeysOfEditCommands();
    void groupFollowsFittedMember();
    void commandStates_data();
    void commandStates();
    void columnsAndBooklet();
    void viewSidesTickToolbox();
    void routinesEnableCommands();
    void insertWithDialog_data();
    void insertWithDialog();
    void insertPicture_data();
    void insertPicture();
    void rotation_data();
    void rotation();
    void lockAndDelete();
    void objectColor();
    void propertiesDispatch_data();
    void propertiesDispatch();
    void setBackground_data();
    void setBackground();
    void readDrive_data();
    void readDrive();
    void scanWithTestDevice();
};

void TestDocCommands::actionsAndContextMenu()
{
    Fixture f;
    // Every forwarded action of the main window finds its command here.
    int forwarded = 0;
    // Actions that the document window does not know are skipped without failing, so the loop
    // alone would not notice a command that has lost its counterpart. The exact count after it
    // does.
    for (QAction *a : f.main->ActionsDoc()) {
        if (!f.doc->FindAction(a->objectName()))
            continue;
        ++forwarded;
        // The document's own action must carry no key. Qt treats a key held by two active actions
        // as ambiguous and triggers neither, so the key belongs to the main window's action alone.
        QVERIFY2(f.doc->FindAction(a->objectName())->shortcut().isEmpty(), qPrintable(a->objectName()));
    }
    // This number has to change together with the set of forwarded commands.
    QCOMPARE(forwarded, 35);
    QCOMPARE(f.own("ARotate90")->data().toInt(), 1);
    // Tag 1 turns left, tag 3 right, in this window and in the main window's menu.
    QVERIFY(f.own("ARotate270")->text().contains(QLatin1String("right"), Qt::CaseInsensitive));
    QVERIFY(f.mainAction("ARotate90")->text().contains(QLatin1String("left"), Qt::CaseInsensitive));
    QVERIFY(f.own("AViewFront")->isChecked());

    QMenu *menu = f.doc->PopupMenu1();
    QStringList entries;
    for (QAction *a : menu->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->menu() ? a->menu()->objectName() : a->objectName());
    // The menu is flattened to one string, with a dash for a separator and the object name for a
    // submenu, so both order and grouping are checked. Adding or moving an entry means changing
    // this text too.
    QCOMPARE(entries.join(QLatin1Char(' ')),
             QStringLiteral("EditCut1 EditCopy1 EditPaste1 - ASelectAll - Insert2 ADelete - AGroup AUngroup ALock - "
                            "Arange2 Rotate2 Picture3 AChangeBkColor - SideBackground2 AFileList - AProperties"));
    QStringList rotate;
    for (QAction *a : menu->findChild<QMenu *>(QStringLiteral("Rotate2"))->actions())
        rotate << a->objectName();
    QCOMPARE(rotate, QStringList({"ARotate270", "ARotate180", "ARotate90"}));
}

// The canvas's context menu shows each command with its picture and key, as the menu bar
// does, and its commands act on the document it was opened on (a second one is open).
void TestDocCommands::contextMenuShowsKeysAndPictures()
{
    Fixture f;
    f.side()->Objects->Clear();
    auto *shape = f.add<TCDShape>(TRect(40, 40, 140, 140), false);
    TfrmDoc *first = f.doc;
    // The new document becomes the active one, which is how the test gets hold of it on the next
    // line. The pointer to the first document was taken before that.
    f.mgr->ANewExecute();
    auto *second = dynamic_cast<TfrmDoc *>(f.main->ActiveDocument());
    QVERIFY(second && second != first);
    second->Label()->CurrentSide()->Objects->Clear();
    // The second document gets a shape at the same place as the first. A delete that went to the
    // wrong document would then take this one away and be seen in the counts at the end.
    auto other = std::make_unique<TCDShape>(second->Label()->CurrentSide());
    other->SetRect(TRect(40, 40, 140, 140));
    second->Label()->CurrentSide()->Objects->Insert(0, std::move(other));
    f.clickFirstTab();
    QTRY_COMPARE(f.main->ActiveDocument(), static_cast<TDocumentWindow *>(first));
    QCoreApplication::processEvents();

    // The canvas rectangle, not the object's own Rect, gives the place to click, since mouse
    // positions are in canvas coordinates.
    const TRect r = shape->GetCanvasRect();
    const QPoint at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    // The left click selects the shape, which the delete command needs in order to be enabled; the
    // right click on the same point then opens the menu.
    UserInput::Click(first->PaintBox1(), at);
    UserInput::Click(first->PaintBox1(), at, Qt::RightButton);
    QMenu *menu = nullptr;
    // The popup appears only once events have run, so the cast is repeated until it gives a menu.
    // The pointer stays null until then.
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    QHash<QString, QAction *> shown;
    // A lambda declared with auto cannot call itself, hence std::function. Entries of submenus
    // land in the same flat table as the top ones, keyed by object name, while the submenus' own
    // entries and separators are left out.
    std::function<void(QMenu *)> collect = [&](QMenu *m) {
        for (QAction *a : m->actions()) {
            if (a->menu())
                collect(a->menu());
            else if (!a->isSeparator())
                shown.insert(a->objectName(), a);
        }
    };
    collect(menu);
    for (const char *name : {"EditCut1", "EditCopy1", "EditPaste1", "ADelete", "ALock", "AProperties"})
        QVERIFY2(!shown.value(QLatin1String(name))->shortcut().isEmpty(), name);
    for (const char *name : {"EditCut1", "EditCopy1", "EditPaste1", "ADelete", "AInsertPicture", "AInsertText",
                             "AInsertShape"})
        QVERIFY2(!shown.value(QLatin1String(name))->icon().isNull(), name);

    // Deleting asks for confirmation, so the answer has to be in place before the click. The last
    // check of the test counts exactly one question.
    f.dialogs.answerYes = true;
    QAction *del = shown.value(QStringLiteral("ADelete"));
    QVERIFY(del->isEnabled());
    // A click at the entry's place in the popup, instead of trigger, exercises the menu as a user
    // would and also closes it.
    UserInput::Click(menu, menu->actionGeometry(del).center());
    QTRY_COMPARE(first->Label()->CurrentSide()->Objects->Count(), 0);
    QCOMPARE(second->Label()->CurrentSide()->Objects->Count(), 1);
    QCOMPARE(f.dialogs.questions.size(), 1);
}

// The canvas menu's submenus that the menu bar also has take its titles in the language
// chosen, and change back with it.
void TestDocCommands::contextMenuTitlesFollowLanguage()
{
    Fixture f;
    // The language file is copied into the fixture's seed folder before LoadLanguage asks for
    // French by name.
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/data/French.sil"), f.folders.Path("seed/French.sil")));
    f.main->resize(1200, 900);
    QVERIFY(UserInput::Activate(f.main.get()));
    // Opens the canvas menu with a real right click and returns the titles of its five submenus.
    // It waits with qWaitFor and returns an empty list on a timeout, because the QTRY macros
    // contain a bare return and cannot be used in a lambda that returns a value.
    auto titlesShown = [&f] {
        const TRect page = f.side()->GetZoomedRect();
        const QPoint at = f.side()->GetZoomedCanvasOffset() + QPoint(page.Width() / 2, page.Height() - 5);
        UserInput::Click(f.doc->PaintBox1(), at, Qt::RightButton);
        QMenu *popup = nullptr;
        if (!QTest::qWaitFor([&popup] { return (popup = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }))
            return QStringList();
        QStringList titles;
        for (const char *name : {"Insert2", "Arange2", "Rotate2", "Picture3", "SideBackground2"})
            titles << popup->findChild<QMenu *>(QLatin1String(name))->title();
        // The menu is closed and the events are run before returning; otherwise the next call
        // could find this popup still active and read its titles instead of those of a newly
        // opened one.
        popup->close();
        QCoreApplication::processEvents();
        return titles;
    };
    f.main->LoadLanguage(QStringLiteral("French"));
    QCOMPARE(titlesShown(), QStringList({"&Insertion", "&Disposition", "&Rotation", "&Image", "&Fond de la face"}));
    // Going back to English shows that the titles are set on each change of language and not just
    // translated once from the built-in text.
    f.main->LoadLanguage(QStringLiteral("English"));
    QCOMPARE(titlesShown(), QStringList({"&Insert", "&Arrange", "&Rotate", "&Picture", "Side &Background"}));
}

// Text from another program pasted with Ctrl+V onto the largest label at the largest zoom
// takes its content's size, which the size boxes show (it was neither drawn nor sized: the
// picture it is laid out in was as large as the whole label).
void TestDocCommands::pastedTextFitsOnLargeLabelAtHighZoom()
{
    Fixture f;
    TCDLabel *label = f.doc->Label();
    // The dimensions are only numbers until UpdateSideRects turns them into the sides' rectangles,
    // so that call has to come before the side is shown and measured.
    label->Dim.AnyWidth = 20;
    label->Dim.AnyHeight = 20;
    label->UpdateSideRects();
    // Despite its name this call shows whichever side it is given, here the any-size one. f.side()
    // gives that side from here on.
    f.doc->AViewFrontExecute(siAnySize);
    f.doc->SetZoom(500);
    f.side()->Objects->Clear();
    // The history restarts after the setup, so that the emptied side is its first state.
    f.doc->ResetUndo();
    // The text mixes Cyrillic and accented Latin letters, so that the paste has to carry Unicode
    // and not just the characters of one code page.
    QApplication::clipboard()->setText(QStringLiteral("\u041a\u0438\u043d\u043e \u0141\u00f3d\u017a Caf\u00e9"));
    f.main->resize(1200, 900);
    QVERIFY(UserInput::Activate(f.main.get()));
    UserInput::Click(f.doc->PaintBox1(), QPoint(150, 150));
    QTRY_VERIFY(f.mainAction("EditPaste1")->isEnabled());
    UserInput::Key(Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(f.side()->Objects->Count(), 1);
    auto *text = dynamic_cast<TCDText *>(f.side()->Objects->GetItem(0));
    QVERIFY(text);
    const int sideWidth = f.side()->Rect.Width();
    // The width is waited for, since the text takes its content's size after the paste. It must
    // end up below a quarter of the side, yet above 20 units so that a collapsed, empty box does
    // not pass either.
    QTRY_VERIFY(text->Rect.Width() < sideWidth / 4);
    QVERIFY(text->Rect.Width() > 20);
    auto *width = f.main->findChild<QDoubleSpinBox *>(QStringLiteral("ObjWidth"));
    // The size box shows inches and the object is measured at 96 units to the inch, so a width of
    // 192 reads 2.0. One unit is about 0.0104 inch, which makes the tolerance of 0.001 tight
    // enough to catch a difference of a single unit.
    QTRY_VERIFY(std::abs(width->value() - text->Rect.Width() / 96.0) < 0.001);
}

// Text or a picture from another program pasted through the canvas's context menu lies
// centred on the point where the menu was opened, at the size it shows; with Ctrl+V a text
// is centred across the page. The other open document gets nothing.
void TestDocCommands::pasteCentresOnMenuPoint_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("menu");
    QTest::newRow("plain text, menu") << "plain" << true;
    QTest::newRow("rich text, menu") << "rich" << true;
    QTest::newRow("picture, menu") << "picture" << true;
    QTest::newRow("plain text, Ctrl+V") << "plain" << false;
}

void TestDocCommands::pasteCentresOnMenuPoint()
{
    QFETCH(QString, content);
    QFETCH(bool, menu);
    Fixture f;
    TfrmDoc *first = f.doc;
    f.side()->Objects->Clear();
    f.mgr->ANewExecute();
    auto *second = dynamic_cast<TfrmDoc *>(f.main->ActiveDocument());
    QVERIFY(second && second != first);
    // The new document's count is taken before anything is pasted and compared at the end, so the
    // test does not depend on what a new document holds.
    const int othersBefore = second->Label()->CurrentSide()->Objects->Count();
    f.clickFirstTab();
    QTRY_COMPARE(f.main->ActiveDocument(), static_cast<TDocumentWindow *>(first));
    QCoreApplication::processEvents();

    // The clipboard takes ownership of the data object in setMimeData, so it is created with new
    // and not deleted here.
    auto *mime = new QMimeData;
    if (content == QLatin1String("plain")) {
        mime->setText(QStringLiteral("\u041a\u0438\u043d\u043e \u0141\u00f3d\u017a"));
    } else if (content == QLatin1String("rich")) {
        // A minimal RTF document. Sizes in RTF are in half points, so fs24 asks for 12 point text.
        mime->setData(kClipboardRichText, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Hello\\par}");
    } else {
        QImage img(60, 40, QImage::Format_RGB32);
        img.fill(Qt::red);
        mime->setImageData(img);
    }
    QApplication::clipboard()->setMimeData(mime);

    const TRect page = first->Label()->CurrentSide()->GetZoomedRect();
    const QPoint offset = first->Label()->CurrentSide()->GetZoomedCanvasOffset();
    // The point lies a quarter across and three quarters down the page, well off its centre. A
    // paste that ignored the point and centred on the page could not pass the check for the menu
    // rows.
    const QPoint at = offset + QPoint(page.Width() / 4, page.Height() * 3 / 4);
    if (menu) {
        UserInput::Click(first->PaintBox1(), at, Qt::RightButton);
        QMenu *popup = nullptr;
        QTRY_VERIFY((popup = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QAction *paste = nullptr;
        // Looks only at the menu's top level, where the paste command sits. The pointer stays null
        // if it is not there, which the check after the loop reports.
        for (QAction *a : popup->actions())
            if (a->objectName() == QLatin1String("EditPaste1"))
                paste = a;
        QVERIFY(paste && paste->isEnabled());
        UserInput::Click(popup, popup->actionGeometry(paste).center());
    } else {
        // In the keyboard row the click comes first so that the canvas, and not another control,
        // is where the user is working when the key arrives.
        UserInput::Click(first->PaintBox1(), at);
        UserInput::Key(Qt::Key_V, Qt::ControlModifier);
    }
    QTRY_COMPARE(f.side()->Objects->Count(), 1);
    QCoreApplication::processEvents();
    TCDObject *pasted = f.side()->Objects->GetItem(0);
    QVERIFY(pasted->Selected);
    const TRect r = pasted->GetCanvasRect();
    const QPoint centre((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    const QString where = QStringLiteral("centre %1,%2 size %3x%4 point %5,%6")
                              .arg(centre.x()).arg(centre.y()).arg(r.Width()).arg(r.Height()).arg(at.x()).arg(at.y());
    // Being centred is not enough: an object as wide as the page would be centred on many points.
    // The width limit makes sure the object lies there at its content's size.
    QVERIFY2(r.Width() < page.Width() / 2, qPrintable(where));
    if (menu) {
        // The distance is the sum of the horizontal and vertical offsets in canvas pixels. Up to 4
        // are allowed, since halving the rectangle and converting between object and canvas
        // coordinates both round to whole numbers.
        QVERIFY2((centre - at).manhattanLength() <= 4, qPrintable(where));
    } else {
        // This comparison is made in the side's own coordinates, using Rect and the printable
        // area, so zoom plays no part. One unit is allowed for the two integer halvings. Only the
        // horizontal position is checked for the keyboard row.
        const TRect printable = f.side()->GetPrintableRect();
        const TRect own = pasted->Rect;
        QVERIFY2(std::abs((own.Left + own.Right) / 2 - (printable.Left + printable.Right) / 2) <= 1, qPrintable(where));
    }
    QCOMPARE(second->Label()->CurrentSide()->Objects->Count(), othersBefore);
}

// Cut, copy, paste, undo and redo answer their second keys too (Shift+Del, Ctrl+Ins,
// Shift+Ins, Alt+Backspace, Alt+Shift+Backspace), on the document shown; a second document
// is open.
void TestDocCommands::secondKeysOfEditCommands()
{
    Fixture f;
    f.side()->Objects->Clear();
    auto *shape = f.add<TCDShape>(TRect(40, 40, 140, 140), false);
    TfrmDoc *first = f.doc;
    // The shape must be part of the first history state. Otherwise undoing could go back to a
    // document without it, and the counts below would not show which key did what.
    first->ResetUndo();
    f.mgr->ANewExecute();
    auto *second = dynamic_cast<TfrmDoc *>(f.main->ActiveDocument());
    QVERIFY(second && second != first);
    const int otherCount = second->Label()->CurrentSide()->Objects->Count();
    f.main->resize(1200, 900);
    QVERIFY(UserInput::Activate(f.main.get()));
    QTabBar *tabs = f.main->JvTabBar1();
    UserInput::Click(tabs, tabs->tabRect(0).center());
    QTRY_COMPARE(f.main->ActiveDocument(), static_cast<TDocumentWindow *>(first));
    QCoreApplication::processEvents();
    const TRect r = shape->GetCanvasRect();
    UserInput::Click(first->PaintBox1(), QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    QVERIFY(shape->Selected);
    auto count = [first] { return first->Label()->CurrentSide()->Objects->Count(); };

    // Emptying the clipboard first means that the format found below can only have come from the
    // copy key.
    QApplication::clipboard()->clear();
    UserInput::Key(Qt::Key_Insert, Qt::ControlModifier);
    // The data is fetched anew on each try. The clipboard may replace its data object when the
    // contents change, so a pointer kept from before must not be reused.
    auto copied = [] {
        const QMimeData *mime = QApplication::clipboard()->mimeData();
        return mime && mime->hasFormat(kClipboardVelmora);
    };
    QTRY_VERIFY(copied());
    // The keys are traced by the object count. Cutting takes it from 1 to 0 and pasting back to 1;
    // undoing the paste gives 0 and redoing it 1. Each step expects the opposite of the one
    // before, so a key that does nothing is noticed at once.
    UserInput::Key(Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(count(), 0);
    UserInput::Key(Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(count(), 1);
    UserInput::Key(Qt::Key_Backspace, Qt::AltModifier);
    QCOMPARE(count(), 0);
    UserInput::Key(Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(count(), 1);
    QCOMPARE(second->Label()->CurrentSide()->Objects->Count(), otherCount);
    // Position 1 is the starting state, so none of the keys left a step in the other document's
    // history.
    QCOMPARE(second->UndoPosition(), 1);
}

// A group whose auto-sized text takes its content's size when it is first drawn (the file
// held a larger box) shows the fitted bounds in the size boxes when the user selects it.
void TestDocCommands::groupFollowsFittedMember()
{
    Fixture f;
    f.side()->Objects->Clear();
    // The text box starts 400 units wide and 200 high, far more than two letters need, and has
    // automatic sizing switched on. The group is given the same large bounds, which stand for what
    // the file held.
    auto text = std::make_unique<TCDText>(f.side());
    text->SetRect(TRect(40, 40, 440, 240));
    text->SetText(QStringLiteral("Hi"));
    text->SetAutoSize(true);
    TCDText *member = text.get();
    auto *group = f.add<TCDObjectGroup>(TRect(40, 40, 440, 240), false);
    // Ownership moves to the group. The raw pointer taken before stays usable because the group
    // keeps the object alive.
    group->AddObject(std::move(text));
    f.doc->ResetUndo();
    f.main->resize(1200, 900);
    QVERIFY(UserInput::Activate(f.main.get()));
    // Fitting happens on drawing, so the test waits for the width to drop from 400 to below 200
    // before it records the fitted bounds and clicks.
    QTRY_VERIFY(member->Rect.Width() < 200);
    const TRect fitted = member->Rect;
    const TRect shown = member->GetCanvasRect();
    UserInput::Click(f.doc->PaintBox1(), QPoint((shown.Left + shown.Right) / 2, (shown.Top + shown.Bottom) / 2));
    QTRY_VERIFY(group->Selected);
    // The group must have given up its own stored bounds of 400 by 200 in favour of the member's.
    // With a single member the two rectangles are equal.
    QCOMPARE(group->Rect, fitted);
    auto *width = f.main->findChild<QDoubleSpinBox *>(QStringLiteral("ObjWidth"));
    QTRY_VERIFY(std::abs(width->value() - fitted.Width() / 96.0) < 0.001);
}

void TestDocCommands::commandStates_data()
{
    // Selection: P picture, T text, C circled text, S shape, G group.
    QTest::addColumn<QString>("kinds");
    // The columns say what each selection allows. The background colour, for example, is refused
    // for nothing, for a lone circled text and for a lone group, but its caption still has an
    // expected value in those rows because it is set even while the command is off.
    QTest::addColumn<bool>("bkColor");
    QTest::addColumn<QString>("bkCaption");
    QTest::addColumn<bool>("rotate");
    QTest::addColumn<bool>("pictureMenu");
    QTest::addColumn<bool>("group");
    QTest::addColumn<bool>("ungroup");
    QTest::addColumn<bool>("align");  // ACenterHoriz, n > 1
    QTest::addColumn<bool>("order");  // AMoveUp, n = 1
    QTest::addColumn<bool>("size");   // ObjWidth, n = 1
    const QString obj = QStringLiteral("Object Background &Color");
    const QString transparent = QStringLiteral("Transparent &Color");
    QTest::newRow("nothing") << "" << false << obj << false << false << false << false << false << false << false;
    QTest::newRow("picture") << "P" << true << transparent << true << true << false << false << false << true << true;
    QTest::newRow("text") << "T" << true << obj << true << false << false << false << false << true << true;
    QTest::newRow("circled") << "C" << false << transparent << false << false << false << false << false << true
                             << true;
    QTest::newRow("shape") << "S" << true << obj << false << false << false << false << false << true << true;
    // Mixed selections enable a command if one member can take it: rotation and the picture menu
    // come from the picture. Two objects also turn on grouping and aligning, while ordering and
    // the size box need exactly one. The caption changes to the object background because the
    // shape has one.
    QTest::newRow("picture+shape") << "PS" << true << obj << true << true << true << false << true << false << false;
    QTest::newRow("group") << "G" << false << transparent << false << false << false << true << false << true << true;
}

void TestDocCommands::commandStates()
{
    QFETCH(QString, kinds);
    Fixture f;
    int x = 10;
    for (QChar k : kinds) {
        // Each object is 40 wide and the next begins 50 further right, so PS gives 10 to 50 and 60
        // to 100. They do not overlap, and the bounds checked at the end follow from the number of
        // objects.
        const TRect r(x, 10, x + 40, 50);
        x += 50;
        if (k == QLatin1Char('P'))
            f.add<TCDImage>(r);
        else if (k == QLatin1Char('T'))
            f.add<TCDText>(r);
        else if (k == QLatin1Char('C'))
            f.add<TCDCircledText>(r);
        else if (k == QLatin1Char('S'))
            f.add<TCDShape>(r);
        else {
            // A letter not handled above makes a group with one shape inside. The member gets the
            // group's rectangle, so the selection bounds are the same as for a single object.
            auto *group = f.add<TCDObjectGroup>(r);
            auto member = std::make_unique<TCDShape>(f.side());
            member->SetRect(r);
            group->AddObject(std::move(member));
        }
    }
    // The states are brought up to date by this call after the objects were added directly,
    // without a command that would have done it.
    f.doc->UpdateCommandStates();
    const bool any = !kinds.isEmpty();
    // The main window's mirrors carry the same states as the window's own actions.
    for (const char *name : {"ADelete", "EditCut1", "EditCopy1", "ALock"}) {
        QCOMPARE(f.own(name)->isEnabled(), any);
        QCOMPARE(f.mainAction(name)->isEnabled(), any);
    }
    QTEST(f.own("AChangeBkColor")->isEnabled(), "bkColor");
    QTEST(f.own("AChangeBkColor")->text(), "bkCaption");
    QTEST(f.own("ARotate90")->isEnabled(), "rotate");
    QTEST(f.mainAction("ARotate270")->isEnabled(), "rotate");
    // A submenu is shown or hidden through its menuAction, so that is where the visibility is
    // read.
    QTEST(f.main->findChild<QMenu *>(QStringLiteral("mnuRotate"))->menuAction()->isVisible(), "rotate");
    QTEST(f.main->findChild<QMenu *>(QStringLiteral("mnuPicture"))->menuAction()->isVisible(), "pictureMenu");
    QTEST(f.own("ASetAsBackground")->isEnabled(), "pictureMenu");
    QTEST(f.mainAction("AGroup")->isEnabled(), "group");
    QTEST(f.mainAction("AUngroup")->isEnabled(), "ungroup");
    QTEST(f.mainAction("ACenterHoriz")->isEnabled(), "align");
    QTEST(f.mainAction("AMoveUp")->isEnabled(), "order");
    QCOMPARE(f.mainAction("AAlignHPage")->isEnabled(), any);
    QCOMPARE(f.mainAction("AZoomSelected")->isEnabled(), any);
    QTEST(f.main->findChild<QDoubleSpinBox *>(QStringLiteral("ObjWidth"))->isEnabled(), "size");
    auto *objX = f.main->findChild<QDoubleSpinBox *>(QStringLiteral("ObjX"));
    QCOMPARE(objX->isEnabled(), any);
    // The position edits show the selection bounds in inches (the default unit).
    const TRect b = f.doc->GetSelectionBounds();
    // The left edge is 10 for any selection and 0 for none. The right edge is 10 + 50n - 10: one
    // object gives 50, two give 100.
    QCOMPARE(b.Left, any ? 10 : 0);
    QCOMPARE(b.Right, any ? 10 + 50 * int(kinds.size()) - 10 : 0);
    // 10 units are about 0.104 inch. With nothing selected, both the position and the size box
    // must show 0 and not keep an earlier value.
    QVERIFY(qAbs(objX->value() - (any ? 10 / 96.0 : 0.0)) < 0.001);
    QVERIFY(qAbs(f.main->findChild<QDoubleSpinBox *>(QStringLiteral("ObjWidth"))->value() -
                 (any ? b.Width() / 96.0 : 0.0)) < 0.001);
}

void TestDocCommands::columnsAndBooklet()
{
    Fixture f;
    // Tests both limits and a value between them: at 1 only increasing is possible, at 5 only
    // decreasing, at 3 both. The field is set directly, which takes no undo step.
    for (int columns : {1, 3, 5}) {
        f.doc->Label()->ContentsColumns = columns;
        f.doc->UpdateCommandStates();
        QCOMPARE(f.mainAction("AColInc")->isEnabled(), columns < 5);
        QCOMPARE(f.mainAction("AColDec")->isEnabled(), columns > 1);
    }
    // The loop leaves 5 columns, so one decrease gives 4. The position of 2 shows that the command
    // took the one and only step so far.
    f.mainAction("AColDec")->trigger();
    QCOMPARE(f.doc->Label()->ContentsColumns, 4);
    QCOMPARE(f.doc->UndoPosition(), 2);

    auto *booklet = dynamic_cast<TBooklet *>(f.doc->Label()->GetSide(siBooklet));
    while (booklet->PageCount() < 5)
        booklet->AddPage();
    // The page index counts from 0 and the box from 1, so index 1 of 5 pages reads 2 / 5.
    booklet->SetPageIndex(1);
    auto *box = f.main->findChild<QLineEdit *>(QStringLiteral("TBXEditItem1"));
    f.doc->UpdateCommandStates();
    QCOMPARE(box->text(), QStringLiteral("2 / 5"));
    QVERIFY(!box->isEnabled());
    // The page box is already filled in while the front is shown, but it and the page commands are
    // off until the booklet itself is on view.
    QVERIFY(!f.mainAction("ABookAdd")->isEnabled());
    f.doc->AViewFrontExecute(siBooklet);
    QVERIFY(box->isEnabled());
    for (const char *name : {"ABookAdd", "ABookDelete", "ABookPrev", "ABookNext", "ABookPageLeft", "ABookPageRight"})
        QVERIFY2(f.mainAction(name)->isEnabled(), name);
    // Index 4 is the last of five pages, so going forward is off and going back stays on.
    booklet->SetPageIndex(4);
    f.doc->UpdateCommandStates();
    QCOMPARE(box->text(), QStringLiteral("5 / 5"));
    QVERIFY(!f.mainAction("ABookNext")->isEnabled());
    QVERIFY(f.mainAction("ABookPrev")->isEnabled());
}

void TestDocCommands::viewSidesTickToolbox()
{
    Fixture f;
    const std::vector<QToolButton *> &items = f.main->Toolbox()->SideItems;
    // The main window's view action, the side it shows, the toolbox item it ticks and that
    // item's caption.
    static const struct { const char *action; TSideIndex side; int item; const char *caption; } views[] = {
        {"AViewFront", siFront, 0, "Front"},
        {"AViewInside", siInside, 1, "Inside"},
        {"AViewBack", siBack, 2, "Back"},
        {"AViewLabel", siDisc, 6, "Disc"},
        {"AViewDVD", siDVDBox, 4, "DVD/BD Box"},
        {"AViewBooklet", siBooklet, 5, "Booklet"},
        {"AViewBus", siBusinessCard, 8, "Business Card"},
        {"AViewSleeve", siSleeve, 3, "Sleeve"},
        {"AViewLabel2", siDisc2, 7, "Second Disc"},
        {"AViewAny", siAnySize, 9, "Any Size Label"},
    };
    int labelProperties = 0;
    // A registered routine that returns false acts like a dialog that was cancelled. No real
    // dialog opens, and the command can still be triggered and counted.
    DialogRoutines().RunLabelProperties = [](TCDLabel &, int) { return false; };
    f.doc->UpdateCommandStates();
    // Counts how often the command is triggered, whatever its dialog returns.
    connect(f.mainAction("ALabelProperties"), &QAction::triggered, [&] { ++labelProperties; });
    for (const auto &v : views) {
        // The main window's action is used, so one trigger has to reach the document, the checked
        // state of both actions and the toolbox item. The item numbers do not follow the order of
        // this table.
        f.mainAction(v.action)->trigger();
        QCOMPARE(f.doc->Label()->View().CurrentSideIndex, int(v.side));
        QVERIFY(f.own(v.action)->isChecked());
        QVERIFY(f.mainAction(v.action)->isChecked());
        QVERIFY(items.at(size_t(v.item))->isChecked());
        QCOMPARE(items.at(size_t(v.item))->text(), QLatin1String(v.caption));
    }
    // The any-size side asks for its size once.
    QCOMPARE(labelProperties, 1);
    // Leaves the any-size side and returns to it. The count stays at 1 even though the first
    // dialog was answered with false, so a cancelled question is not repeated.
    f.mainAction("AViewFront")->trigger();
    f.mainAction("AViewAny")->trigger();
    QCOMPARE(labelProperties, 1);
}

void TestDocCommands::routinesEnableCommands()
{
    Fixture f;
    // These commands stay off for as long as the table of dialog routines is empty, since there
    // would be nothing to open. The same list is checked again once the routines are registered.
    static const char *const needing[] = {"AInsertText", "AInsertCircledText", "AInsertShape", "ASetBackground",
                                          "AReadDrive"};
    f.doc->UpdateCommandStates();
    for (const char *name : needing)
        QVERIFY2(!f.mainAction(name)->isEnabled(), name);
    f.add<TCDShape>(TRect(10, 10, 50, 50));
    f.doc->UpdateCommandStates();
    // A shape is selected, so it is the absence of its dialog that keeps the properties command
    // off. Inserting a picture and scanning do not depend on the registered routines and are on
    // already.
    QVERIFY(!f.own("AProperties")->isEnabled());
    QVERIFY(f.own("AInsertPicture")->isEnabled());
    QVERIFY(f.own("AScan")->isEnabled());

    DialogRoutines().RunTextEditor = [](TfrmDoc &, TCDText &) { return true; };
    DialogRoutines().RunShapeDialog = [](TfrmDoc &, TCDShape &) { return true; };
    DialogRoutines().RunPictureProperties = [](TfrmDoc &, TCDImage &) { return true; };
    DialogRoutines().RunSelectDrive = [](QWidget *, TCDLabel &) { return true; };
    f.doc->UpdateCommandStates();
    for (const char *name : needing)
        QVERIFY2(f.mainAction(name)->isEnabled(), name);
    QVERIFY(f.own("AProperties")->isEnabled());
    // The spine can be edited only while the back is shown, even with the text editor registered.
    // Switching sides refreshes the state itself; no separate update is called.
    QVERIFY(!f.own("AEditSpine")->isEnabled());
    f.doc->AViewFrontExecute(siBack);
    QVERIFY(f.own("AEditSpine")->isEnabled());
}

void TestDocCommands::insertWithDialog_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("answer"); // ok, cancel, apply-cancel
    QTest::addColumn<int>("objects");
    QTest::addColumn<int>("undoPosition");
    // Expected results per answer: OK leaves one object and one step, so position 2. Cancel takes
    // the object back out and leaves position 1. Apply followed by Cancel counts as OK, because
    // what was applied stays.
    for (const char *kind : {"text", "circled", "shape"}) {
        QTest::addRow("%s ok", kind) << kind << "ok" << 1 << 2;
        QTest::addRow("%s cancel", kind) << kind << "cancel" << 0 << 1;
        QTest::addRow("%s apply-cancel", kind) << kind << "apply-cancel" << 1 << 2;
    }
}

void TestDocCommands::insertWithDialog()
{
    QFETCH(QString, kind);
    QFETCH(QString, answer);
    Fixture f;
    // A stand-in dialog: Apply and OK record their step as the real dialogs do.
    auto dialog = [&f, answer](TCDObject &o) {
        // SetModified(true) records the undo step and the return value says whether the dialog
        // ended with OK. For apply-cancel the step is recorded but false is returned, so the
        // command must tell this case from a plain cancel.
        if (answer != QLatin1String("cancel"))
            f.doc->SetModified(true);
        return answer == QLatin1String("ok");
    };
    // The routines take different object types, so each wraps the one shared lambda, which needs
    // only the common base. Circled text has no routine of its own and comes through the text
    // editor.
    DialogRoutines().RunTextEditor = [dialog](TfrmDoc &, TCDText &t) { return dialog(t); };
    DialogRoutines().RunShapeDialog = [dialog](TfrmDoc &, TCDShape &s) { return dialog(s); };
    f.doc->UpdateCommandStates();
    const char *action = kind == QLatin1String("text") ? "AInsertText"
                         : kind == QLatin1String("circled") ? "AInsertCircledText"
                                                             : "AInsertShape";
    f.mainAction(action)->trigger();
    QTEST(f.side()->Objects->Count(), "objects");
    QTEST(f.doc->UndoPosition(), "undoPosition");
    // Holds for the cancel rows too: after the new object is withdrawn, the document must again
    // equal the first state byte for byte.
    QVERIFY(f.historyMatches());
    if (f.side()->Objects->Count() == 1)
        QVERIFY(f.side()->Objects->GetItem(0)->Selected);
}

void TestDocCommands::insertPicture_data()
{
    QTest::addColumn<QString>("file"); // wide, square, tile, corrupt
    QTest::addColumn<bool>("replace");
    QTest::addColumn<bool>("inserted");
    QTest::newRow("new") << "wide" << false << true;
    QTest::newRow("tile") << "tile" << false << true;
    QTest::newRow("corrupt") << "corrupt" << false << false;
    QTest::newRow("replace") << "square" << true << true;
    QTest::newRow("replace corrupt") << "corrupt" << true << false;
}

void TestDocCommands::insertPicture()
{
    QFETCH(QString, file);
    QFETCH(bool, replace);
    QFETCH(bool, inserted);
    Fixture f;
    QString path;
    if (file == QLatin1String("wide"))
        path = f.picturePath(QStringLiteral("wide.png"), QSize(192, 96));
    else if (file == QLatin1String("square"))
        path = f.picturePath(QStringLiteral("square.png"), QSize(40, 40));
    else if (file == QLatin1String("tile")) {
        // The folder decides here: a picture chosen from Tiles inside the backgrounds folder is
        // inserted as a tile over the whole side, as checked at the end. The folder is created
        // first because QImage::save does not make one.
        QDir().mkpath(BackgroundsFolder() + QStringLiteral("Tiles"));
        path = BackgroundsFolder() + QStringLiteral("Tiles/t.png");
        QImage img(30, 20, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QVERIFY(img.save(path));
    } else {
        path = f.folders.Path(QStringLiteral("bad.png"));
        // The name ends in png but the content is plain text, so the file exists and only reading
        // it as a picture fails.
        TempFolders::Write(path, "not a picture");
    }
    TCDImage *old = nullptr;
    if (replace) {
        // A 2 x 1 inch picture whose frame centre is (196, 148).
        QImage img(20, 10, QImage::Format_RGB32);
        img.fill(Qt::green);
        old = f.addPicture(img, TRect(100, 100, 292, 196));
        // The old picture belongs to the first state, so a successful replacement is at position 2
        // and a failed one still at 1.
        f.doc->ResetUndo();
    }
    f.answerFileDialog(path);
    if (replace) {
        // Picture > Replace works on the selected picture.
        old->SetSelected(true);
        f.doc->AReplaceImageExecute();
    } else {
        f.mainAction("AInsertPicture")->trigger();
    }
    // An unreadable file is named in one message and changes nothing.
    QCOMPARE(f.dialogs.errors.size(), inserted ? 0 : 1);
    const int count = f.side()->Objects->Count();
    // The condition groups as (replace || inserted): one object remains when a picture was there
    // before or was added. Only the corrupt file without an old picture leaves the side empty.
    QCOMPARE(count, replace || inserted ? 1 : 0);
    QCOMPARE(f.doc->UndoPosition(), inserted ? 2 : 1);
    if (!inserted) {
        // The old picture is 20 pixels wide and the other pictures of this test have other widths,
        // so the width tells which one is held.
        if (replace)
            QCOMPARE(old->GetPicture().Width(), 20); // the old picture stays
        return;
    }
    auto *image = dynamic_cast<TCDImage *>(f.side()->Objects->GetItem(0));
    QVERIFY(image->Selected);
    const TRect r = image->Rect;
    if (file == QLatin1String("tile")) {
        QVERIFY(image->Tiled());
        QCOMPARE(r, f.side()->Rect);
    } else if (replace) {
        // The square picture fits inside the old frame, centred where it was.
        QCOMPARE(r, TRect(148, 100, 244, 196));
        QCOMPARE(image->GetPicture().Width(), 40);
    } else {
        QVERIFY(!image->Tiled());
        QCOMPARE(r.Width(), 192);
        QCOMPARE(r.Height(), 96);
    }
}

void TestDocCommands::rotation_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRgb>("topLeft"); // of the turned picture
    QTest::addColumn<int>("angle");    // of a text at 120 degrees
    // The 2 x 1 picture is red left, green right; its alpha copy is 255 left, 128 right.
    QTest::newRow("left 90") << 1 << QSize(1, 2) << qRgb(0, 255, 0) << -150;
    QTest::newRow("180") << 2 << QSize(2, 1) << qRgb(0, 255, 0) << -60;
    QTest::newRow("right 90") << 3 << QSize(1, 2) << qRgb(255, 0, 0) << 30;
}

void TestDocCommands::rotation()
{
    QFETCH(int, tag);
    QFETCH(QSize, size);
    QFETCH(QRgb, topLeft);
    Fixture f;
    QImage img(2, 1, QImage::Format_ARGB32);
    // The two pixels differ in both colour and alpha, so the corner pixel alone shows which way
    // the picture and its alpha copy were turned.
    img.setPixel(0, 0, qRgba(255, 0, 0, 255));
    img.setPixel(1, 0, qRgba(0, 255, 0, 128));
    TCDImage *picture = f.addPicture(img, TRect(10, 10, 210, 110));
    auto *text = f.add<TCDText>(TRect(300, 10, 400, 50));
    text->SetAngle(120);
    auto *shape = f.add<TCDShape>(TRect(10, 200, 50, 240));
    f.doc->ResetUndo();
    // Indexed by the tag, which starts at 1; the empty first entry only fills place 0.
    static const char *const actions[] = {"", "ARotate90", "ARotate180", "ARotate270"};
    f.mainAction(actions[tag])->trigger();
    QCOMPARE(picture->GetPicture().Image().size(), size);
    // The mask drops the alpha byte, so only the colour is compared here. Alpha is checked on the
    // separate copy below.
    QCOMPARE(picture->GetPicture().Image().pixel(0, 0) & 0xFFFFFF, topLeft & 0xFFFFFF);
    QCOMPARE(picture->AlphaPNG().size(), size);
    // The alpha copy must turn along with the picture. If green is now in the corner, its alpha of
    // 128 must be there too; if red is, 255.
    QCOMPARE(qAlpha(picture->AlphaPNG().pixel(0, 0)), qGreen(topLeft) ? 128 : 255);
    QTEST(text->Angle, "angle");
    QCOMPARE(shape->Rect, TRect(10, 200, 50, 240));
    // One step per selected object.
    QCOMPARE(f.doc->UndoPosition(), 4);
}

void TestDocCommands::lockAndDelete()
{
    Fixture f;
    auto *a = f.add<TCDShape>(TRect(10, 10, 50, 50));
    f.add<TCDShape>(TRect(60, 10, 90, 50));
    f.doc->UpdateCommandStates();
    QVERIFY(!f.mainAction("ALock")->isChecked());
    // The one command locks the whole selection, and the checked state follows in both windows.
    // The same command triggered again unlocks it.
    f.mainAction("ALock")->trigger();
    QVERIFY(a->Locked && f.side()->Objects->GetItem(1)->Locked);
    QVERIFY(f.own("ALock")->isChecked() && f.mainAction("ALock")->isChecked());
    QVERIFY(f.doc->Modified());
    QCOMPARE(f.doc->UndoPosition(), 1); // locking takes no step
    f.mainAction("ALock")->trigger();
    QVERIFY(!a->Locked);

    // First the refusal: the question is asked, but both objects remain and no step is taken.
    f.dialogs.answerYes = false;
    f.mainAction("ADelete")->trigger();
    QCOMPARE(f.side()->Objects->Count(), 2);
    QCOMPARE(f.dialogs.questions.last(), QStringLiteral("Are you sure you want to delete selected object(s)?"));
    f.dialogs.answerYes = true;
    f.mainAction("ADelete")->trigger();
    QCOMPARE(f.side()->Objects->Count(), 0);
    // Both objects went in a single step, from position 1 to 2, so one undo brings them back
    // together.
    QCOMPARE(f.doc->UndoPosition(), 2);
}

void TestDocCommands::objectColor()
{
    Fixture f;
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::white);
    TCDImage *picture = f.addPicture(img, TRect(10, 10, 50, 50));
    f.dialogs.onModal = [](QDialog &d) {
        // The unchecked cast relies on the colour command opening a QColorDialog. Setting the
        // current colour is enough, as the command reads it after the dialog has been accepted.
        static_cast<QColorDialog &>(d).setCurrentColor(QColor(0, 0, 255));
        return int(QDialog::Accepted);
    };
    f.doc->UpdateCommandStates();
    QCOMPARE(f.own("AChangeBkColor")->text(), QStringLiteral("Transparent &Color"));
    f.mainAction("AChangeBkColor")->trigger();
    // TColor holds blue in the high byte and red in the low one, so the pure blue chosen above is
    // 0xFF0000 and the red used later is 0x0000FF.
    QCOMPARE(picture->TransparentColor(), TColor(0xFF0000));
    auto *shape = f.add<TCDShape>(TRect(60, 10, 90, 50));
    f.add<TCDObjectGroup>(TRect(100, 10, 130, 50)); // a group keeps its colours
    f.doc->UpdateCommandStates();
    QCOMPARE(f.own("AChangeBkColor")->text(), QStringLiteral("Object Background &Color"));
    f.dialogs.onModal = [](QDialog &d) {
        static_cast<QColorDialog &>(d).setCurrentColor(QColor(255, 0, 0));
        return int(QDialog::Accepted);
    };
    f.mainAction("AChangeBkColor")->trigger();
    // With a mixed selection one chosen colour goes to each object in its own sense: as the
    // transparent colour of the picture and as the fill of the shape.
    QCOMPARE(picture->TransparentColor(), TColor(0x0000FF));
    QCOMPARE(shape->FillColor, TColor(0x0000FF));
}

void TestDocCommands::propertiesDispatch_data()
{
    QTest::addColumn<QString>("selection"); // text, picture, shape, or where nothing selected was clicked
    QTest::addColumn<QString>("opened");
    QTest::newRow("text") << "text" << "text";
    QTest::newRow("circled") << "circled" << "text";
    QTest::newRow("picture") << "picture" << "picture";
    QTest::newRow("shape") << "shape" << "shape";
    QTest::newRow("back spine") << "spine" << "spine";
    QTest::newRow("side with background") << "background" << "ABkProperties";
    QTest::newRow("side") << "side" << "ALabelProperties";
}

void TestDocCommands::propertiesDispatch()
{
    QFETCH(QString, selection);
    Fixture f;
    QString opened;
    DialogRoutines().RunTextEditor = [&opened](TfrmDoc &, TCDText &t) {
        // The spine is a kind of text and opens the same editor, so the object's dynamic type is
        // what tells the two rows apart.
        opened = dynamic_cast<TCDSpine *>(&t) ? QStringLiteral("spine") : QStringLiteral("text");
        return true;
    };
    DialogRoutines().RunShapeDialog = [&opened](TfrmDoc &, TCDShape &) {
        opened = QStringLiteral("shape");
        return true;
    };
    DialogRoutines().RunPictureProperties = [&opened](TfrmDoc &, TCDImage &) {
        opened = QStringLiteral("picture");
        return true;
    };
    // The label properties are there to open (the command runs the dialog).
    DialogRoutines().RunLabelProperties = [](TCDLabel &, int) { return false; };
    // The two side-wide commands are observed through their triggered signal, so it does not
    // matter what their dialogs do. The name is captured by value because the loop variable
    // changes.
    for (const char *name : {"ABkProperties", "ALabelProperties"})
        connect(f.mainAction(name), &QAction::triggered, [&opened, name] { opened = QLatin1String(name); });
    if (selection == QLatin1String("text"))
        f.add<TCDText>(TRect(10, 10, 60, 40));
    else if (selection == QLatin1String("circled"))
        f.add<TCDCircledText>(TRect(10, 10, 60, 40));
    else if (selection == QLatin1String("picture"))
        f.add<TCDImage>(TRect(10, 10, 60, 40));
    else if (selection == QLatin1String("shape"))
        f.add<TCDShape>(TRect(10, 10, 60, 40));
    else if (selection == QLatin1String("spine")) {
        f.doc->AViewFrontExecute(siBack);
        const TRect r = f.doc->Label()->BackSide->Spine->GetCanvasRect();
        // With nothing selected, the properties command goes by the last mouse point. It is set
        // directly in canvas coordinates, here to the middle of the spine.
        f.doc->MousePoint = QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    } else {
        if (selection == QLatin1String("background")) {
            // An image object without any picture is enough, since only the presence of a
            // background decides which properties open.
            auto bk = std::make_unique<TCDImage>(f.side());
            f.side()->SetBackground(std::move(bk));
        }
        // A point 30 pixels inside the side's corner, where no object lies, so the command falls
        // through to the side or its background.
        f.doc->MousePoint = f.side()->GetZoomedCanvasOffset() + QPoint(30, 30);
    }
    f.doc->UpdateCommandStates();
    QVERIFY(f.mainAction("AProperties")->isEnabled());
    f.mainAction("AProperties")->trigger();
    QTEST(opened, "opened");
}

void TestDocCommands::setBackground_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("newKept");
    QTest::addColumn<int>("undoPosition");
    QTest::newRow("ok") << "ok" << true << 2;
    QTest::newRow("cancel") << "cancel" << false << 1;
    QTest::newRow("apply-cancel") << "apply-cancel" << true << 2;
}

void TestDocCommands::setBackground()
{
    QFETCH(QString, answer);
    Fixture f;
    auto old = std::make_unique<TCDImage>(f.side());
    QImage pixels(8, 8, QImage::Format_RGB32);
    pixels.fill(Qt::gray);
    old->SetPicture(Picture(PictureClass::Bitmap, pixels));
    // Kept only to compare addresses. The object may have been destroyed once a new background is
    // set, so the pointer must not be followed.
    TCDObject *oldRaw = old.get();
    f.side()->SetBackground(std::move(old));
    f.doc->RefreshCanvas(); // the history starts from a drawn document, as after opening
    f.doc->ResetUndo();
    DialogRoutines().RunPictureProperties = [&f, answer](TfrmDoc &, TCDImage &) {
        // Answers as a properties dialog would: the step is recorded for OK and Apply, and only OK
        // returns true.
        if (answer != QLatin1String("cancel"))
            f.doc->SetModified(true);
        return answer == QLatin1String("ok");
    };
    f.answerFileDialog(f.picturePath(QStringLiteral("bk.png"), QSize(30, 30)));
    f.doc->UpdateCommandStates();
    f.mainAction("ASetBackground")->trigger();
    QFETCH(bool, newKept);
    // After a cancel the very same object must be back in place, not a copy of it. After Apply and
    // Cancel the new background stays.
    QCOMPARE(f.side()->GetBackground() != oldRaw, newKept);
    QVERIFY(f.side()->GetBackground());
    QTEST(f.doc->UndoPosition(), "undoPosition");
    QVERIFY(f.historyMatches());
    f.doc->UpdateCommandStates();
    f.mainAction("AClearBackground")->trigger();
    QVERIFY(!f.side()->GetBackground());
}

void TestDocCommands::readDrive_data()
{
    QTest::addColumn<QString>("drive"); // folder, audio, audio-cddb, missing
    QTest::addColumn<QString>("contents");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("language"); // empty: English
    QTest::newRow("folder") << "folder" << "sub[b.txt] a.txt" << "" << "";
    QTest::newRow("audio image, no look-up: the disc's files") << "audio" << "Track01.cda Track02.cda" << "" << "";
    QTest::newRow("audio image, no look-up, in French") << "audio" << "Piste01.cda Piste02.cda" << "" << "French";
    // The first name is the album, holding its tracks as children. The space after the bracket
    // comes from a first child with an empty name, since the names are joined with single spaces.
    QTest::newRow("audio image with look-up") << "audio-cddb" << "Artist / Album[ One Two]" << "" << "";
    QTest::newRow("missing") << "missing" << "" << "No CD in drive" << "";
}

namespace {
// Writes a list as one line: names are separated by spaces, and a folder is followed by its
// children in brackets. It calls itself for each folder, so a file b.txt inside sub reads
// sub[b.txt].
QString Describe(const TFileList &list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << (list.IsFolder(i) ? list.Name(i) + QLatin1Char('[') + Describe(*list.Children(i)) + QLatin1Char(']')
                                 : list.Name(i));
    return out.join(QLatin1Char(' '));
}
} // namespace

void TestDocCommands::readDrive()
{
    QFETCH(QString, drive);
    QFETCH(QString, error);
    QFETCH(QString, language);
    Fixture f;
    // Chosen once the main window has taken its language from the settings.
    const auto languageBack = qScopeGuard([] { TLanguageDispatcher::Instance().Reset(); });
    if (!language.isEmpty()) {
        QVERIFY(TLanguageDispatcher::Instance().LoadFromFile(QStringLiteral(VELMORA_SOURCE_DIR "/data/French.sil")));
        QVERIFY(TLanguageDispatcher::Instance().SetActiveLanguage(language));
    }
    QString path;
    if (drive == QLatin1String("folder")) {
        path = f.folders.Path(QStringLiteral("disc"));
        TempFolders::Write(path + QStringLiteral("/a.txt"), "a");
        TempFolders::Write(path + QStringLiteral("/sub/b.txt"), "b");
    } else if (drive.startsWith(QLatin1String("audio"))) {
        // Two audio tracks in a sparse image: a table of contents without a disc.
        path = f.folders.Path(QStringLiteral("disc.cue"));
        // Index times in a cue sheet are minutes, seconds and frames, so the second track starts
        // ten seconds in.
        TempFolders::Write(path, "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                 "  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n");
        QFile bin(f.folders.Path(QStringLiteral("disc.bin")));
        // An audio sector is 2352 bytes and a second has 75 of them, so 20 seconds make 3,528,000
        // bytes and each track lasts ten seconds. Only the size is set and no sound is written.
        QVERIFY(bin.open(QIODevice::WriteOnly) && bin.resize(2352 * 75 * 20));
        bin.close();
        QVERIFY(IsAudioCD(path));
    } else {
        path = f.folders.Path(QStringLiteral("nothing"));
    }
    QVERIFY(!IsAudioCD(f.folders.Path(QString())));
    DialogRoutines().RunSelectDrive = [path](QWidget *, TCDLabel &label) {
        // Does what choosing a drive would do: the path is stored in the label, and true lets the
        // reading go on.
        label.DrivePath = path;
        return true;
    };
    bool askedServer = false;
    DialogRoutines().CDDBLookup = [&askedServer](QWidget *, QStringList &result, const QString &, bool,
                                                 const QString &, int) {
        askedServer = true;
        // The album title comes first and the track titles follow in order. The flag records that
        // the look-up was asked at all, which must be so only for the audio-cddb row.
        result = QStringList({"Artist / Album", "One", "Two"});
        return true;
    };
    // The look-up switched off in the options: the server is not asked.
    const QString cddbSetting = QStringLiteral("Enabled");
    // Only the audio rows without look-up switch it off. For the folder and the missing path it
    // stays on, so those rows also show that the server is not asked when there is no audio disc.
    SetSetting(cddbSetting, drive == QLatin1String("audio") ? 0 : 1);
    const auto settingBack = qScopeGuard([cddbSetting] { SetSetting(cddbSetting, 1); });
    f.doc->UpdateCommandStates();
    f.mainAction("AReadDrive")->trigger();
    QTEST(Describe(*f.doc->Label()->Contents), "contents");
    if (error.isEmpty()) {
        QVERIFY(f.dialogs.errors.isEmpty());
        // Reading a disc is a single undo step, even when the look-up also changes the spine. A
        // failed read leaves the history at 1 and gives one message.
        QCOMPARE(f.doc->UndoPosition(), 2);
    } else {
        QCOMPARE(f.dialogs.errors.size(), 1);
        QVERIFY2(f.dialogs.errors.first().contains(error), qPrintable(f.dialogs.errors.first()));
        QCOMPARE(f.doc->UndoPosition(), 1);
    }
    QCOMPARE(askedServer, drive == QLatin1String("audio-cddb"));
    if (drive == QLatin1String("audio-cddb"))
        QCOMPARE(dynamic_cast<TCDText *>(f.doc->Label()->BackSide->Spine.get())->GetPlainText(),
                 QStringLiteral("Artist / Album"));
}

void TestDocCommands::scanWithTestDevice()
{
    Fixture f;
    // SANE reads only the test backend from a configuration of our own.
    TempFolders::Write(f.folders.Path(QStringLiteral("sane/dll.conf")), "test\n");
    const QByteArray oldConfig = qgetenv("SANE_CONFIG_DIR");
    // Set before the scan command runs, so that SANE finds this folder when it is started.
    // encodeName turns the path into the bytes the file system uses.
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(f.folders.Path(QStringLiteral("sane"))));
    QString chosenDevice;
    f.dialogs.onModal = [&chosenDevice](QDialog &d) {
        auto &scan = static_cast<TScanDialog &>(d);
        // The box keeps the SANE device name as the entry's data, apart from the text it shows. It
        // is copied out here because the dialog does not outlive the command.
        chosenDevice = scan.DeviceBox()->currentData().toString();
        // The resolution is found by its data value and the mode by its shown text, so neither
        // depends on the order in which the device lists them.
        scan.ResolutionBox()->setCurrentIndex(scan.ResolutionBox()->findData(75));
        scan.ModeBox()->setCurrentIndex(scan.ModeBox()->findText(QStringLiteral("Color")));
        return int(QDialog::Accepted);
    };
    f.mainAction("AScan")->trigger();
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(QLatin1Char('\n'))));
    QVERIFY(chosenDevice.startsWith(QLatin1String("test:")));
    QCOMPARE(f.side()->Objects->Count(), 1);
    auto *image = dynamic_cast<TCDImage *>(f.side()->Objects->GetItem(0));
    QVERIFY(image && image->Selected);
    QCOMPARE(image->GetPicture().Class(), PictureClass::Pcx);
    QCOMPARE(image->GetPicture().DpiX(), 75.0);
    QVERIFY(image->GetPicture().Width() > 100);
    // The frame takes one unit per pixel and is not scaled from 75 dpi to the 96 units of an inch.
    QCOMPARE(image->Rect, TRect(0, 0, image->GetPicture().Width(), image->GetPicture().Height()));
    QCOMPARE(f.doc->UndoPosition(), 2);

    // A scanner that cannot be opened: the command says it could not acquire.
    f.dialogs.onModal = [](QDialog &d) {
        auto &scan = static_cast<TScanDialog &>(d);
        // Adds a device whose backend does not exist and selects it as the last entry, so that
        // opening it fails after the dialog was accepted.
        scan.DeviceBox()->addItem(QStringLiteral("gone"), QStringLiteral("nosuchbackend:0"));
        scan.DeviceBox()->setCurrentIndex(scan.DeviceBox()->count() - 1);
        return int(QDialog::Accepted);
    };
    f.mainAction("AScan")->trigger();
    qputenv("SANE_CONFIG_DIR", oldConfig);
    // The picture from the first scan is still the only object, and the failure gave exactly one
    // message.
    QCOMPARE(f.side()->Objects->Count(), 1);
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY(f.dialogs.errors.first().startsWith(QLatin1String("Unable to acquire an image")));
}

// Makes the main function with a QApplication, which the widgets need. The moc file is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestDocCommands)
#include "tst_doccommands.moc"
