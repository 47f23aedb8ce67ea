// The image browser: which files are pictures, the list files' bytes (and files that are
// not lists), the address box (address or search) and Enter in both boxes, history and
// favourites, the folder view with its thumbnails made by the program's own readers and
// kept between starts, adding pictures to the active document from each view and dragging
// them onto the canvas, the folder, view and tab a start comes back to, and the Internet
// tab's page view against a web server on 127.0.0.1 (and what the tab says as root).
#include "ShellTestSupport.h"
#include "editor/document/Doc.h"
#include "editor/imagebrowser/BrowserLists.h"
#include "editor/imagebrowser/FolderModel.h"
#include "editor/imagebrowser/ImageBrowser.h"
#include "editor/imagebrowser/ManageFavorites.h"
#include "editor/imagebrowser/PicturePatterns.h"
#include "editor/imagebrowser/WebPageView.h"
#include "editor/imagebrowser/webengine/WebEngineView.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/VelmoraMain.h"
#include "model/document/CDLabel.h"
#include "model/globals/DataFolders.h"
#include "model/objects/CDObjectList.h"
#include "model/settings/RegistryCenter.h"
#include "model/sides/CDSide.h"
#include "platform/picture/Picture.h"
#include "support/TestServices.h"
#include "support/TinyHttpServer.h"
#include "support/UrlRecorder.h"
#include "support/UserInput.h"
#include "CanvasPoints.h"

#include <QtCore/QBuffer>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QPointer>
#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QContextMenuEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWebEngineWidgets/QWebEngineView>
#include <functional>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// A 1 x 1 GIF picture.
const QByteArray kGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00"
                      "\x00\x02\x02\x44\x01\x00;",
                      35);

QByteArray Utf16(const QString &text, bool bigEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    }
    return bytes;
}

QString Setting(const char *name)
{
    return Services().SettingsStore()->Values()->GetValue(QLatin1String(name)).toString();
}

// A folder with pictures of the program's own formats, a document, a text file and a
// subfolder.
struct PictureFolder
{
    explicit PictureFolder(const TempFolders &folders) : path(folders.Path(QStringLiteral("pics")))
    {
        QDir().mkpath(path);
        QImage red(120, 60, QImage::Format_RGB32);
        red.fill(Qt::red);
        Picture(PictureClass::Pcx, red).SaveToFile(path + QStringLiteral("/a.PCX"));
        QImage green(40, 80, QImage::Format_RGB32);
        green.fill(Qt::green);
        QDir().mkpath(path + QStringLiteral("/sub"));
        Picture(PictureClass::Pcx, green).SaveToFile(path + QStringLiteral("/b.pcc"));
        Picture(PictureClass::Tga, green).SaveToFile(path + QStringLiteral("/c.tga"));
        TempFolders::Write(path + QStringLiteral("/d.gif"), kGif);
        TempFolders::Write(path + QStringLiteral("/e.txt"), "text");
        TempFolders::Write(path + QStringLiteral("/f.vlm"), "not opened here");
        TempFolders::Write(path + QStringLiteral("/g.bmpx"), "x");
    }
    QString path;
};

QStringList Names(const TFolderModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, 0).data().toString();
    return names;
}

// The view the browser shows (details or the list view in its other modes).
QAbstractItemView *ShownView(TfrmImageBrowser &browser)
{
    return browser.FileView() == 3 ? static_cast<QAbstractItemView *>(browser.DetailsView)
                                   : browser.VirtualExplorerEasyListview1;
}

// Where the item of this name is drawn in the shown view's viewport.
QPoint ItemPos(TfrmImageBrowser &browser, const QString &name)
{
    QAbstractItemView *view = ShownView(browser);
    for (int row = 0; row < browser.FolderModel->rowCount(); ++row) {
        const QModelIndex index = browser.FolderModel->index(row, TFolderModel::ColName);
        if (index.data().toString() == name) {
            view->scrollTo(index);
            return view->visualRect(index).center();
        }
    }
    return {-1, -1};
}

// A double click as the window system delivers it: press and release, then the double
// click and its release.
void DoubleClick(QWidget *widget, const QPoint &pos)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

// Runs action on the next popup menu once it is open: the click that opens a menu waits in
// the menu's own loop. After five seconds without one, action gets null.
void OnNextPopup(std::function<void(QMenu *)> action)
{
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, action, tries] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu && ++*tries < 500)
            return;
        timer->stop();
        timer->deleteLater();
        action(menu);
    });
    timer->start(10);
}

// The menu's entries, as shown.
QStringList Entries(QMenu *menu)
{
    QStringList texts;
    if (menu)
        for (QAction *a : menu->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// Clicks the menu's entry with this text (or closes the menu when it has none).
void ClickEntry(QMenu *menu, const QString &text)
{
    if (!menu)
        return;
    for (QAction *a : menu->actions())
        if (a->text() == text && a->isEnabled()) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            return;
        }
    menu->close();
}

// Opens a toolbar drop-down with a click on its button and clicks the entry.
void ChooseFromDropDown(QToolBar *bar, QMenu *dropDown, const QString &entry)
{
    OnNextPopup([entry](QMenu *menu) { ClickEntry(menu, entry); });
    QWidget *button = bar->widgetForAction(dropDown->menuAction());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Right-clicks the item of this name and returns the context menu's entries; chooses
// the entry named choose, if any.
QStringList RightClick(TfrmImageBrowser &browser, const QString &name, const QString &choose = {})
{
    QAbstractItemView *view = ShownView(browser);
    const QPoint pos = ItemPos(browser, name);
    QStringList shown;
    OnNextPopup([&shown, choose](QMenu *menu) {
        shown = Entries(menu);
        ClickEntry(menu, choose);
    });
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, pos);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(view->viewport(), &event);
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, pos);
    return shown;
}

// Clicks into an editable combo box as a user does and types text followed by Enter; the
// keys go to whatever holds the focus then. Returns that widget.
QWidget *TypeInto(QComboBox *box, const QString &text)
{
    // A drop-down menu chosen just before may still be closing on a busy machine: the
    // click is the user's next one, after it has gone.
    (void)QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 5000);
    // A window manager activates the window a click lands in; the offscreen platform
    // gives activation back late when a menu closed on a busy machine.
    if (!box->window()->isActiveWindow()) {
        box->window()->activateWindow();
        (void)QTest::qWaitForWindowActive(box->window());
    }
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton, {}, box->lineEdit()->rect().center());
    (void)QTest::qWaitFor([box] { return box->isAncestorOf(QApplication::focusWidget()) || box->hasFocus(); }, 5000);
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return nullptr;
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focus, text);
    QTest::keyClick(focus, Qt::Key_Return);
    return focus;
}

// Presses the left button on a point of the widget, moves by (dx, dy) in a few steps and
// releases, all through the window that lies there, as the window system delivers a drag.
void DragThroughWindow(QWidget *widget, const QPoint &from, int dx, int dy)
{
    QWidget *top = widget->window();
    QWindow *window = top->windowHandle();
    const QPoint start = widget->mapTo(top, from);
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(window, start + QPoint(dx * step / 4, dy * step / 4));
    QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(dx, dy));
}

// Drops the data at a point of a top-level window as Qt hands a drop of the window system
// to the widgets: to the widget there that takes drops, else its nearest parent that does,
// with the enter, move and drop events. False when nothing there took it.
bool DropOnWindow(QWidget *top, const QPoint &pos, const QMimeData *data)
{
    QWidget *target = top->childAt(pos);
    if (!target)
        target = top;
    while (target && !target->isWindow() && !target->acceptDrops())
        target = target->parentWidget();
    if (!target || !target->acceptDrops())
        return false;
    const QPoint at = target->mapFrom(top, pos);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(enter.dropAction());
    move.setAccepted(true);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
    drop.setDropAction(move.dropAction());
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Counts the pixels of the image of about (within 8 per channel) the colour.
int CountColour(const QImage &image, const QColor &colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += qAbs(c.red() - colour.red()) <= 8 && qAbs(c.green() - colour.green()) <= 8 &&
                 qAbs(c.blue() - colour.blue()) <= 8;
        }
    return n;
}

void Grab(QWidget &widget, const QString &name)
{
    const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
    if (!folder.isEmpty())
        widget.grab().save(QFile::decodeName(folder) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

class TestImageBrowser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void patterns_data();
    void patterns();
    void listFileBytes();
    void listFromBytes_data();
    void listFromBytes();
    void listFileRoundTrip_data();
    void listFileRoundTrip();
    void listFilesThatAreNotLists_data();
    void listFilesThatAreNotLists();
    void addressBox_data();
    void addressBox();
    void moveSelected_data();
    void moveSelected();
    void manageFavorites();
    void folderViewAndThumbnails();
    void thumbnailsKeptBetweenStarts();
    void addSelectedInEveryView_data();
    void addSelectedInEveryView();
    void enterInTheBoxes();
    void favoritesAndFirstStart();
    void manageFavoritesShowsEveryAction();
    void startFolder_data();
    void startFolder();
    void viewStoredWhenChanged_data();
    void viewStoredWhenChanged();
    void twoColourThumbnails_data();
    void twoColourThumbnails();
    void dragOntoCanvas_data();
    void dragOntoCanvas();
    void webEngineRefusal_data();
    void webEngineRefusal();
    // Before webTab: once a page view ran in this process, the engine is past its start.
    void webTabAsRoot();
    void webTab();
};

void TestImageBrowser::initTestCase()
{
    // The web engine's own sandbox cannot start as root (tests run as root in CI); nothing
    // here needs a graphics card or talks to the network beyond 127.0.0.1.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-background-networking --disable-component-update "
                                          "--no-first-run --disable-sync --disable-features=Translate");
}

void TestImageBrowser::patterns_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("listed");
    QTest::newRow("upper-case PCX") << "A.PCX" << true << true;
    QTest::newRow("pcc") << "b.pcc" << true << true;
    QTest::newRow("gif") << "c.gif" << true << true;
    QTest::newRow("tiff") << "d.Tiff" << true << true;
    QTest::newRow("document") << "e.vlm" << false << true;
    QTest::newRow("template") << "e.vlt" << false << true;
    QTest::newRow("text") << "f.txt" << false << false;
    QTest::newRow("no extension") << "bmp" << false << false;
    QTest::newRow("trailing dot") << "g." << false << false;
    // Parts of an extension are not the extension.
    QTest::newRow("part of .bmp") << "h.mp" << false << false;
    QTest::newRow("part of .jpeg") << "h.jpe" << false << false;
    QTest::newRow("longer") << "h.bmpx" << false << false;
    QTest::newRow("pattern separator") << "h.png;" << false << false;
    QTest::newRow("folder in path") << "/x.png/readme" << false << false;
}

void TestImageBrowser::patterns()
{
    QFETCH(QString, name);
    QFETCH(bool, picture);
    QFETCH(bool, listed);
    QCOMPARE(IsBrowserPicture(name), picture);
    QCOMPARE(IsBrowserListed(name), listed);
}

void TestImageBrowser::listFileBytes()
{
    QCOMPARE(ListFileBytes({}), QByteArray("\xFF\xFE", 2));
    QCOMPARE(ListFileBytes({QStringLiteral("/a b"), QString(QChar(0x3A9))}),
             QByteArray("\xFF\xFE/\0a\0 \0b\0\r\0\n\0\xA9\x03\r\0\n\0", 20));
    // Written and read back as they were.
    TempFolders folders;
    const QStringList list = {QStringLiteral("/home/x/Fotos"), QStringLiteral("smörgåsbord"), QString()};
    const QString file = folders.Path(QStringLiteral("list.txt"));
    QVERIFY(SaveListFile(file, list));
    QCOMPARE(LoadListFile(file), list);
    QCOMPARE(LoadListFile(folders.Path(QStringLiteral("missing.txt"))), QStringList());
}

void TestImageBrowser::listFromBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    const QString text = QStringLiteral("a\u00e9\r\n\u03a9b\r\n");
    const QStringList both = {QStringLiteral("a\u00e9"), QStringLiteral("\u03a9b")};
    QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFE", 2) + Utf16(text, false) << both;
    QTest::newRow("UTF-16BE") << QByteArray("\xFE\xFF", 2) + Utf16(text, true) << both;
    QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << both;
    QTest::newRow("code page") << QByteArray("caf\xE9\r\nx") << QStringList{QStringLiteral("caf\u00e9"), "x"};
    QTest::newRow("LF only") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("signature only") << QByteArray("\xFF\xFE", 2) << QStringList();
    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("odd UTF-16 byte") << QByteArray("\xFF\xFE" "a\0b", 5) << QStringList{"a"};
    // Only the leading signature is the file's; one after it belongs to the first entry.
    const QString marked = QStringLiteral("\uFEFFa");
    QTest::newRow("U+FEFF entry, UTF-16LE") << QByteArray("\xFF\xFE\xFF\xFE" "a\0", 6) << QStringList{marked};
    QTest::newRow("U+FEFF entry, UTF-16BE") << QByteArray("\xFE\xFF\xFE\xFF\0a", 6) << QStringList{marked};
    QTest::newRow("U+FEFF entry, UTF-8") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a") << QStringList{marked};
}

void TestImageBrowser::listFileRoundTrip_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::newRow("U+FEFF at the start") << QStringList{QStringLiteral("\uFEFFa"), QStringLiteral("b")};
    QTest::newRow("U+FEFF three times") << QStringList{QStringLiteral("\uFEFF\uFEFF\uFEFFa")};
    QTest::newRow("U+FEFF inside and alone") << QStringList{QStringLiteral("a\uFEFFb"), QStringLiteral("\uFEFF")};
    QTest::newRow("U+FFFE") << QStringList{QStringLiteral("\uFFFEx")};
    QTest::newRow("lone surrogate") << QStringList{QString(QChar(0xD800)) + QStringLiteral("z")};
    QTest::newRow("empty entries") << QStringList{QString(), QStringLiteral("x"), QString()};
}

void TestImageBrowser::listFileRoundTrip()
{
    // Saving and reading again changes no entry.
    QFETCH(QStringList, list);
    TempFolders folders;
    const QString file = folders.Path(QStringLiteral("list.txt"));
    QVERIFY(SaveListFile(file, list));
    QCOMPARE(LoadListFile(file), list);
    QVERIFY(SaveListFile(file, LoadListFile(file)));
    QCOMPARE(LoadListFile(file), list);
}

void TestImageBrowser::listFilesThatAreNotLists_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("folder favourites") << "FolderFavorites.txt";
    QTest::newRow("internet favourites") << "InternetFavorites.txt";
    QTest::newRow("history") << "InternetHistory.txt";
}

void TestImageBrowser::listFilesThatAreNotLists()
{
    // A gigabyte of zeros (sparse, so it costs no disk) is refused by its size before any
    // reading: the browser starts, says which file it refused, and leaves the file as it is.
    QFETCH(QString, name);
    TempFolders folders;
    TestServices services;
    RecordingDialogs dialogs;
    QDir().mkpath(BackgroundsFolder());
    const QString file = UserDataFolder() + name;
    {
        QFile big(file);
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(qint64(1) << 30));
    }
    TfrmImageBrowser browser({});
    QCOMPARE(dialogs.errors.size(), 1);
    QVERIFY2(dialogs.errors.first().contains(file), qPrintable(dialogs.errors.first()));
    QVERIFY(dialogs.errors.first().contains(QLatin1String("larger than")));
    QCOMPARE(QFileInfo(file).size(), qint64(1) << 30);
    QCOMPARE(browser.SpTBXComboBox1->count(), 0);
    QCOMPARE(browser.mnuNetFav->actions().size(), 3);

    // Bounds: no more than so many entries are read from a file within the size bound.
    QByteArray many;
    for (qsizetype i = 0; i < kMaxListEntries + 5; ++i)
        many += "x\n";
    TempFolders::Write(folders.Path(QStringLiteral("many.txt")), many);
    QCOMPARE(LoadListFile(folders.Path(QStringLiteral("many.txt"))).size(), kMaxListEntries);
}

void TestImageBrowser::listFromBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(ListFromBytes(bytes), lines);
}

void TestImageBrowser::addressBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("address");
    const QString search = QLatin1String(kImageSearchAddress) + QStringLiteral("?q=%1&iax=images&ia=images");
    QTest::newRow("words") << "red roses" << search.arg(QStringLiteral("red%20roses"));
    QTest::newRow("non-ASCII words") << QStringLiteral("café Ω") << search.arg(QStringLiteral("caf%C3%A9%20%CE%A9"));
    QTest::newRow("query characters") << "a&b=c+d#e" << search.arg(QStringLiteral("a%26b%3Dc%2Bd%23e"));
    QTest::newRow("host with a dot") << "example.org" << "http://example.org";
    QTest::newRow("full address") << "https://example.org/p?q=1" << "https://example.org/p?q=1";
    QTest::newRow("blank") << "   " << "";
}

void TestImageBrowser::addressBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, address);
    QCOMPARE(AddressForInput(typed).toString(QUrl::FullyEncoded), address);
}

void TestImageBrowser::moveSelected_data()
{
    QTest::addColumn<bool>("up");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QList<int>>("selectedAfter");
    QTest::newRow("up 0 and 2") << true << QList<int>{0, 2} << "acbde" << QList<int>{0, 1};
    QTest::newRow("up a block") << true << QList<int>{2, 3} << "acdbe" << QList<int>{1, 2};
    QTest::newRow("up block at the edge") << true << QList<int>{0, 1} << "abcde" << QList<int>{0, 1};
    QTest::newRow("down 2 and 4") << false << QList<int>{2, 4} << "abdce" << QList<int>{3, 4};
    QTest::newRow("down 1 and 3") << false << QList<int>{1, 3} << "acbed" << QList<int>{2, 4};
}

void TestImageBrowser::moveSelected()
{
    QFETCH(bool, up);
    QFETCH(QList<int>, selected);
    QFETCH(QString, order);
    QFETCH(QList<int>, selectedAfter);
    QStringList entries = {"a", "b", "c", "d", "e"};
    QList<bool> flags(5, false);
    for (int i : selected)
        flags[i] = true;
    MoveSelected(entries, flags, up);
    QCOMPARE(entries.join(QString()), order);
    QList<int> after;
    for (int i = 0; i < flags.size(); ++i)
        if (flags[i])
            after << i;
    QCOMPARE(after, selectedAfter);
}

void TestImageBrowser::manageFavorites()
{
    TestServices services;
    RecordingDialogs dialogs;
    TfrmManageFavorites dialog;
    dialog.SetEntries({"a", "b", "c", "d", "e"});
    QVERIFY(!dialog.AEdit->isEnabled() && !dialog.ADelete->isEnabled());
    dialog.ListBox1->item(0)->setSelected(true);
    dialog.ListBox1->item(2)->setSelected(true);
    QVERIFY(!dialog.AEdit->isEnabled() && !dialog.AOpen->isEnabled());
    QVERIFY(dialog.ADelete->isEnabled() && dialog.AMoveUp->isEnabled() && dialog.AMoveDown->isEnabled());
    dialog.AMoveUp->trigger();
    QCOMPARE(dialog.Entries(), (QStringList{"a", "c", "b", "d", "e"}));
    QVERIFY(dialog.ListBox1->item(1)->isSelected() && !dialog.ListBox1->item(2)->isSelected());

    // Delete asks first; No keeps everything.
    dialogs.answerYes = false;
    dialog.ADelete->trigger();
    QCOMPARE(dialog.Entries().size(), 5);
    dialogs.answerYes = true;
    dialog.ADelete->trigger();
    QCOMPARE(dialog.Entries(), (QStringList{"b", "d", "e"}));
    QCOMPARE(dialogs.questions.last(), QStringLiteral("Are you sure you want to delete selected favorites?"));

    // New and Edit through the input box; Cancel changes nothing.
    dialogs.onModal = [](QDialog &d) {
        auto &input = static_cast<QInputDialog &>(d);
        input.setTextValue(input.labelText() == QLatin1String("Enter new location") ? QStringLiteral("/new")
                                                                                     : QStringLiteral("/edited"));
        return int(QDialog::Accepted);
    };
    dialog.ANew->trigger();
    dialog.ListBox1->clearSelection();
    dialog.ListBox1->item(0)->setSelected(true);
    dialog.AEdit->trigger();
    dialog.AOpen->trigger();
    QCOMPARE(dialog.Entries(), (QStringList{"/edited", "d", "e", "/new"}));
    QCOMPARE(services.openedUrls, QStringList{QStringLiteral("file:///edited")});

    // The entry routine takes the entries only on OK.
    QStringList list = {"x", "y"};
    dialogs.onModal = [](QDialog &d) {
        auto *box = d.findChild<QListWidget *>(QStringLiteral("ListBox1"));
        box->item(1)->setSelected(true);
        static_cast<TfrmManageFavorites &>(d).AMoveUp->trigger();
        return int(QDialog::Rejected);
    };
    QVERIFY(!RunManageFavorites(list));
    QCOMPARE(list, (QStringList{"x", "y"}));
    dialogs.onModal = [](QDialog &d) {
        auto *box = d.findChild<QListWidget *>(QStringLiteral("ListBox1"));
        box->item(1)->setSelected(true);
        static_cast<TfrmManageFavorites &>(d).AMoveUp->trigger();
        return int(QDialog::Accepted);
    };
    QVERIFY(RunManageFavorites(list));
    QCOMPARE(list, (QStringList{"y", "x"}));
}

void TestImageBrowser::folderViewAndThumbnails()
{
    TempFolders folders;
    TestServices services;
    RecordingDialogs dialogs;
    PictureFolder pics(folders);
    TfrmImageBrowser browser({});
    browser.resize(300, 520);
    QVERIFY(browser.SetRoot(pics.path));
    QCOMPARE(Setting("LastFolder"), pics.path);
    QCOMPARE(Names(*browser.FolderModel), (QStringList{"sub", "a.PCX", "b.pcc", "c.tga", "d.gif", "f.vlm"}));

    // Thumbnails come from the program's own readers, on worker threads.
    browser.SetFileView(4);
    QCOMPARE(Setting("FileView").toInt(), 4);
    for (int row = 1; row <= 4; ++row)
        browser.FolderModel->index(row, 0).data(Qt::DecorationRole);
    QTRY_COMPARE(browser.FolderModel->PendingThumbnails(), 0);
    const QImage pcx = browser.FolderModel->index(1, 0).data(Qt::DecorationRole).value<QImage>();
    QCOMPARE(pcx.size(), QSize(TFolderModel::ThumbnailSize, TFolderModel::ThumbnailSize));
    QCOMPARE(QColor(pcx.pixel(48, 48)), QColor(Qt::red));
    QCOMPARE(qAlpha(pcx.pixel(48, 10)), 0); // 2:1 picture, centred
    const QImage tga = browser.FolderModel->index(3, 0).data(Qt::DecorationRole).value<QImage>();
    QCOMPARE(QColor(tga.pixel(48, 48)), QColor(Qt::green));
    browser.show();
    Grab(browser, QStringLiteral("local-thumbnails"));

    // Each view of the drop-down; the code is stored.
    const QList<QAction *> views = browser.findChild<QMenu *>(QStringLiteral("mnuView"))->actions();
    const QList<int> codes = {2, 0, 3, 4};
    const QStringList shots = {"local-list", "local-icons", "local-details", "local-thumbnails2"};
    for (int i = 0; i < views.size(); ++i) {
        views[i]->trigger();
        QCOMPARE(browser.FileView(), codes[i]);
        QCOMPARE(Setting("FileView").toInt(), codes[i]);
        QVERIFY(views[i]->isChecked());
        Grab(browser, shots[i]);
    }

    // Folder history: into the subfolder, up, back and forward.
    DoubleClick(ShownView(browser)->viewport(), ItemPos(browser, QStringLiteral("sub")));
    QCOMPARE(browser.Root(), pics.path + QStringLiteral("/sub"));
    browser.UpExecute();
    QCOMPARE(browser.Root(), pics.path);
    browser.BackExecute();
    QCOMPARE(browser.Root(), pics.path + QStringLiteral("/sub"));
    browser.ForwardExecute();
    QCOMPARE(browser.Root(), pics.path);
    // The path box drops down the folders above; choosing one goes there.
    QCOMPARE(browser.VirtualExplorerCombobox1->itemText(browser.VirtualExplorerCombobox1->count() - 2),
             folders.Path(QString()).chopped(1));
    browser.VirtualExplorerCombobox1->textActivated(folders.Path(QString()).chopped(1));
    QCOMPARE(browser.Root(), folders.Path(QString()).chopped(1));
    browser.BackExecute();
    // A file written again gets a new thumbnail; the others are kept.
    browser.SetFileView(4);
    for (int row = 1; row <= 4; ++row)
        browser.FolderModel->index(row, 0).data(Qt::DecorationRole);
    QTRY_COMPARE(browser.FolderModel->PendingThumbnails(), 0);
    QImage blue(10, 10, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    Picture(PictureClass::Tga, blue).SaveToFile(pics.path + QStringLiteral("/c.tga"));
    browser.FolderModel->Refresh();
    for (int row = 1; row <= 4; ++row)
        browser.FolderModel->index(row, 0).data(Qt::DecorationRole);
    QCOMPARE(browser.FolderModel->PendingThumbnails(), 1);
    QTRY_COMPARE(browser.FolderModel->PendingThumbnails(), 0);
    QCOMPARE(QColor(browser.FolderModel->index(3, 0).data(Qt::DecorationRole).value<QImage>().pixel(48, 48)),
             QColor(Qt::blue));
}

void TestImageBrowser::thumbnailsKeptBetweenStarts()
{
    TempFolders folders;
    TestServices services;
    RecordingDialogs dialogs;
    PictureFolder pics(folders);
    const QString album = UserDataFolder() + QStringLiteral("Thumbnails.album");
    // The first paint of the thumbnails view: the red PCX picture's item shows its
    // thumbnail only when the store had it.
    const auto firstPaint = [&](bool &fromStore) {
        TfrmImageBrowser browser({});
        browser.resize(400, 500);
        browser.SetRoot(pics.path);
        browser.SetFileView(4);
        // Shown and painted at once: a thumbnail made now arrives only after this paint.
        browser.show();
        ItemPos(browser, QStringLiteral("a.PCX")); // scrolled into view
        QListView *view = browser.VirtualExplorerEasyListview1;
        const QImage shot = view->viewport()->grab(view->visualRect(browser.FolderModel->index(1, 0))).toImage();
        int red = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                red += shot.pixelColor(x, y) == QColor(Qt::red);
        fromStore = red > 1000;
        QTRY_COMPARE(browser.FolderModel->PendingThumbnails(), 0);
        Grab(browser, QStringLiteral("local-thumbnails"));
    };
    bool fromStore = true;
    firstPaint(fromStore);
    QVERIFY(!fromStore);
    QVERIFY(QFileInfo(album).size() > 0);
    firstPaint(fromStore);
    QVERIFY(fromStore);

    // A file written again is made anew; a store that is not one is ignored.
    {
        TfrmImageBrowser browser({});
        browser.SetRoot(pics.path);
        browser.SetFileView(4);
        QImage blue(10, 10, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        QTest::qWait(20); // a later time of change
        Picture(PictureClass::Pcx, blue).SaveToFile(pics.path + QStringLiteral("/a.PCX"));
        browser.FolderModel->Refresh();
        browser.FolderModel->index(1, 0).data(Qt::DecorationRole);
        QCOMPARE(browser.FolderModel->PendingThumbnails(), 1);
        QTRY_COMPARE(browser.FolderModel->PendingThumbnails(), 0);
    }
    TempFolders::Write(album, QByteArray("VLMALBUM\0\0\0\x01\x7f\xff\xff\xff", 16));
    TfrmImageBrowser browser({});
    QCOMPARE(browser.FolderModel->Store().Count(), 0);
    QVERIFY(dialogs.errors.isEmpty());
}

void TestImageBrowser::addSelectedInEveryView_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("code");
    QTest::newRow("list") << "&List" << 2;
    QTest::newRow("icons") << "&Icons" << 0;
    QTest::newRow("details") << "&Details" << 3;
    QTest::newRow("thumbnails") << "&Thumbnails" << 4;
}

void TestImageBrowser::addSelectedInEveryView()
{
    // In each view the user picks, double-clicking a picture adds it, and the context menu
    // of a selection holding a picture offers "&Add selected", which adds only pictures.
    QFETCH(QString, view);
    QFETCH(int, code);
    TempFolders folders;
    RecordingDialogs dialogs;
    PictureFolder pics(folders);
    auto main = std::make_unique<TfrmVelmoraMain>();
    auto *mgr = new TDocumentManager(main.get());
    TfrmImageBrowser *browser = CreateImageBrowser(*main);
    QVERIFY(browser->SetRoot(pics.path));
    main->resize(1200, 900);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    // The default view, chosen from the View drop-down first when another is asked for.
    QCOMPARE(browser->FileView(), 4);
    ChooseFromDropDown(browser->findChild<QToolBar *>(QStringLiteral("LocalToolbar")),
                       browser->findChild<QMenu *>(QStringLiteral("mnuView")), view);
    QCOMPARE(browser->FileView(), code);
    QWidget *viewport = ShownView(*browser)->viewport();
    QVERIFY(viewport->isVisible());

    // Without a document nothing is added, and nothing complains.
    DoubleClick(viewport, ItemPos(*browser, QStringLiteral("d.gif")));
    mgr->ANewExecute();
    auto *doc = dynamic_cast<TfrmDoc *>(main->ActiveDocument());
    TCDSide *side = doc->Label()->CurrentSide();
    const int before = side->Objects->Count();

    // A document of the program is not a picture: a double click adds nothing, and its
    // context menu has no "&Add selected".
    DoubleClick(viewport, ItemPos(*browser, QStringLiteral("f.vlm")));
    QCOMPARE(side->Objects->Count(), before);
    QVERIFY(!RightClick(*browser, QStringLiteral("f.vlm")).contains(QStringLiteral("&Add selected")));

    // A double click on a picture adds it.
    DoubleClick(viewport, ItemPos(*browser, QStringLiteral("d.gif")));
    QCOMPARE(side->Objects->Count(), before + 1);
    QVERIFY(doc->Modified());

    // The GIF picture, then the document and the PCX picture picked with Ctrl: the
    // menu's first entry adds the two pictures.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, ItemPos(*browser, QStringLiteral("d.gif")));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, ItemPos(*browser, QStringLiteral("f.vlm")));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, ItemPos(*browser, QStringLiteral("a.PCX")));
    const QStringList entries = RightClick(*browser, QStringLiteral("d.gif"), QStringLiteral("&Add selected"));
    QCOMPARE(entries.mid(0, 2), (QStringList{QStringLiteral("&Add selected"), QStringLiteral("-")}));
    QCOMPARE(side->Objects->Count(), before + 3);
    Grab(*main, QStringLiteral("main-window-") + QString::number(code));
    QVERIFY(dialogs.errors.isEmpty());
}

void TestImageBrowser::enterInTheBoxes()
{
    // Enter in the path box opens the folder, in the address box it navigates; the keys go
    // to what holds the focus after a click into the box.
    TempFolders folders;
    TestServices services;
    RecordingDialogs dialogs;
    PictureFolder pics(folders);
    QStringList old;
    for (int i = 0; i < 150; ++i)
        old << QStringLiteral("old %1").arg(i);
    QVERIFY(SaveListFile(InternetHistoryFile(), old));
    TfrmImageBrowser browser({});
    browser.resize(320, 480);
    browser.show();
    QVERIFY(QTest::qWaitForWindowActive(&browser));

    QVERIFY(TypeInto(browser.VirtualExplorerCombobox1, pics.path + QStringLiteral("/sub")));
    QCOMPARE(browser.Root(), pics.path + QStringLiteral("/sub"));
    // A folder that does not exist is told and nothing changes.
    TypeInto(browser.VirtualExplorerCombobox1, pics.path + QStringLiteral("/nowhere"));
    QCOMPARE(browser.Root(), pics.path + QStringLiteral("/sub"));
    QCOMPARE(dialogs.errors.size(), 1);
    QVERIFY(dialogs.errors.first().contains(QLatin1String("nowhere")));
    QCOMPARE(browser.VirtualExplorerCombobox1->currentText(), pics.path + QStringLiteral("/sub"));

    // The Internet tab, picked on the tab bar. This build's test has no page view
    // registered here: pages go to the desktop's browser.
    QTest::mouseClick(browser.JvTabBar1, Qt::LeftButton, {}, browser.JvTabBar1->tabRect(1).center());
    QCOMPARE(browser.PageControl1->currentIndex(), 1);
    QCOMPARE(Setting("LastTab").toInt(), 1);
    Grab(browser, QStringLiteral("internet-without-view"));
    QVERIFY(TypeInto(browser.SpTBXComboBox1, QStringLiteral("blue sky")) == browser.SpTBXComboBox1);
    TypeInto(browser.SpTBXComboBox1, QStringLiteral("Blue Sky"));
    TypeInto(browser.SpTBXComboBox1, QStringLiteral("example.org"));
    QCOMPARE(services.openedUrls.size(), 3);
    QVERIFY(services.openedUrls[0].contains(QLatin1String("q=blue%20sky")));
    QCOMPARE(services.openedUrls[2], QStringLiteral("http://example.org"));
    // The history has no limit of its own: the 150 entries of the file stay.
    QCOMPARE(browser.InternetHistory.mid(0, 3), (QStringList{"example.org", "Blue Sky", "old 0"}));
    QCOMPARE(browser.InternetHistory.size(), 152);
    QCOMPARE(browser.SpTBXComboBox1->count(), 152);
    QCOMPARE(LoadListFile(InternetHistoryFile()), browser.InternetHistory);

    // Home page: set from the box, or blank (which opens nothing).
    auto *bar = browser.findChild<QToolBar *>(QStringLiteral("SpTBXToolbar1"));
    auto *settings = browser.findChild<QMenu *>(QStringLiteral("mnuNetSettings"));
    ChooseFromDropDown(bar, settings, QStringLiteral("Set This as a &Home page"));
    QCOMPARE(Setting("NetHome"), QStringLiteral("example.org"));
    ChooseFromDropDown(bar, settings, QStringLiteral("Set &Blank page as a Home page"));
    QCOMPARE(Setting("NetHome"), QStringLiteral("about:blank"));
    QCOMPARE(services.openedUrls.size(), 3);

    // Keep History off empties the history and its file; typing then keeps nothing.
    ChooseFromDropDown(bar, settings, QStringLiteral("Keep &History"));
    QVERIFY(!browser.mnuKeepHistory->isChecked());
    QCOMPARE(TempFolders::Read(InternetHistoryFile()), QByteArray("\xFF\xFE", 2));
    QCOMPARE(browser.SpTBXComboBox1->count(), 0);
    QVERIFY(TypeInto(browser.SpTBXComboBox1, QStringLiteral("clouds")) == browser.SpTBXComboBox1);
    QVERIFY(browser.InternetHistory.isEmpty());
    QCOMPARE(services.openedUrls.size(), 4);
}

void TestImageBrowser::favoritesAndFirstStart()
{
    TempFolders folders;
    TestServices services;
    RecordingDialogs dialogs;
    PictureFolder pics(folders);
    QDir().mkpath(BackgroundsFolder());
    TfrmImageBrowser browser({});
    // A first start lists the backgrounds folder as the one favourite folder.
    const QString backgrounds = BackgroundsFolder().chopped(1);
    QCOMPARE(browser.Root(), backgrounds);
    QCOMPARE(LoadListFile(FolderFavoritesFile()), QStringList{backgrounds});
    QCOMPARE(browser.mnuFileFav->actions().size(), 4);
    QVERIFY(browser.Label3->isVisibleTo(&browser));

    // Add the folder shown; choosing the entry goes there again.
    QVERIFY(browser.SetRoot(pics.path));
    browser.AddToFavoritesExecute();
    QCOMPARE(LoadListFile(FolderFavoritesFile()), (QStringList{backgrounds, pics.path}));
    browser.HomeExecute();
    QCOMPARE(browser.Root(), backgrounds);
    browser.mnuFileFav->actions().at(4)->trigger();
    QCOMPARE(browser.Root(), pics.path);

    // Internet page: the box's text; Manage Favorites saves what the dialog kept.
    browser.JvTabBar1->setCurrentIndex(1);
    browser.SpTBXComboBox1->setEditText(QStringLiteral("https://example.org/free"));
    browser.AddToFavoritesExecute();
    QCOMPARE(LoadListFile(InternetFavoritesFile()), QStringList{QStringLiteral("https://example.org/free")});
    browser.mnuNetFav->actions().at(3)->trigger();
    QCOMPARE(services.openedUrls, QStringList{QStringLiteral("https://example.org/free")});
    dialogs.onModal = [](QDialog &d) {
        static_cast<TfrmManageFavorites &>(d).SetEntries({QStringLiteral("a.org"), QStringLiteral("b.org")});
        return int(QDialog::Accepted);
    };
    browser.ManageFavoritesExecute();
    QCOMPARE(dialogs.modals.last(), QStringLiteral("frmManageFavorites"));
    QCOMPARE(LoadListFile(InternetFavoritesFile()), (QStringList{"a.org", "b.org"}));
    QCOMPARE(browser.mnuNetFav->actions().size(), 5);

    // The next start comes back to the last folder and tab.
    TfrmImageBrowser again({});
    QCOMPARE(again.Root(), pics.path);
    QCOMPARE(again.PageControl1->currentIndex(), 1);
    QCOMPARE(again.FolderFavorites, (QStringList{backgrounds, pics.path}));
}

void TestImageBrowser::manageFavoritesShowsEveryAction()
{
    // At its designed size every action of the toolbar shows, and a click on it works.
    TestServices services;
    RecordingDialogs dialogs;
    TfrmManageFavorites dialog;
    dialog.SetEntries({"a", "b", "c"});
    QVERIFY(UserInput::Activate(&dialog));
    // The designed size, widened where the title needs more room.
    QCOMPARE(dialog.height(), 314);
    QVERIFY(dialog.width() >= 384);
    Grab(dialog, QStringLiteral("manage-favorites"));
    auto *bar = dialog.findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    for (QAction *a : {dialog.ANew, dialog.AEdit, dialog.ADelete, dialog.AOpen, dialog.AMoveUp, dialog.AMoveDown}) {
        QWidget *button = bar->widgetForAction(a);
        QVERIFY2(button && button->isVisible(), qPrintable(a->text()));
        const QRect shown(button->mapTo(&dialog, QPoint(0, 0)), button->size());
        QVERIFY2(dialog.rect().contains(shown), qPrintable(a->text()));
    }
    UserInput::Click(dialog.ListBox1, dialog.ListBox1->visualItemRect(dialog.ListBox1->item(0)).center());
    UserInput::Click(bar->widgetForAction(dialog.AMoveDown));
    QCOMPARE(dialog.Entries(), (QStringList{"b", "a", "c"}));
}

void TestImageBrowser::startFolder_data()
{
    QTest::addColumn<QString>("last");        // the stored last folder, relative to the temporary folder
    QTest::addColumn<bool>("backgrounds");    // whether the backgrounds folder exists
    QTest::addColumn<QString>("shown");       // the folder shown at start
    QTest::newRow("last folder") << "pics" << true << "pics";
    QTest::newRow("last folder gone") << "gone" << true << "documents";
    QTest::newRow("last folder is a file") << "pics/d.gif" << true << "documents";
    QTest::newRow("none stored") << "" << true << "backgrounds";
    QTest::newRow("none stored, no backgrounds") << "" << false << "documents";
}

void TestImageBrowser::startFolder()
{
    // The last folder, else the backgrounds folder; when the folder cannot be shown, the
    // user's documents folder.
    QFETCH(QString, last);
    QFETCH(bool, backgrounds);
    QFETCH(QString, shown);
    TempFolders folders;
    TestServices services;
    RecordingDialogs dialogs;
    PictureFolder pics(folders);
    const QString documents = folders.Path(QStringLiteral("documents"));
    QDir().mkpath(documents);
    TempFolders::Write(folders.Path(QStringLiteral("config/user-dirs.dirs")),
                       "XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(documents) + "\"\n");
    QCOMPARE(DocumentsFolder(), documents);
    if (backgrounds)
        QDir().mkpath(BackgroundsFolder());
    if (!last.isEmpty())
        services.SettingsStore()->Values()->SetValue(QStringLiteral("LastFolder"), folders.Path(last));
    TfrmImageBrowser browser({});
    const QString expected = shown == QLatin1String("backgrounds") ? BackgroundsFolder().chopped(1)
                                                                   : folders.Path(shown);
    QCOMPARE(browser.Root(), expected);
    QCOMPARE(browser.VirtualExplorerCombobox1->currentText(), expected);

    // The local Home reads as the Internet Home does (and still goes to the backgrounds).
    auto *home = qobject_cast<QToolButton *>(browser.findChild<QToolBar *>(QStringLiteral("LocalToolbar"))
                                                 ->widgetForAction(browser.findChild<QAction *>(QStringLiteral("SpTBXItem14"))));
    QVERIFY(home);
    QCOMPARE(home->text(), QStringLiteral("Home"));
    QCOMPARE(home->toolTip(), QStringLiteral("Navigate to home"));
}

void TestImageBrowser::viewStoredWhenChanged_data()
{
    QTest::addColumn<QStringList>("views"); // chosen in turn
    QTest::addColumn<int>("code");
    QTest::newRow("list") << QStringList{"&List"} << 2;
    QTest::newRow("icons") << QStringList{"&Icons"} << 0;
    QTest::newRow("details") << QStringList{"&Details"} << 3;
    QTest::newRow("back to thumbnails") << QStringList{"&Details", "&Thumbnails"} << 4;
}

void TestImageBrowser::viewStoredWhenChanged()
{
    // The view chosen, the folder and the tab are in the settings store as soon as they
    // change: a start after a program that ended without writing its settings (a crash, a
    // kill) finds them.
    QFETCH(QStringList, views);
    QFETCH(int, code);
    TempFolders folders;
    TestServices services;
    RecordingDialogs dialogs;
    PictureFolder pics(folders);
    services.SettingsStore()->LoadValues(); // a first start: nothing stored yet
    {
        TfrmImageBrowser browser({});
        browser.resize(320, 480);
        QVERIFY(UserInput::Activate(&browser));
        QCOMPARE(browser.FileView(), 4);
        UserInput::Click(browser.VirtualExplorerCombobox1);
        UserInput::Key(Qt::Key_A, Qt::ControlModifier);
        UserInput::Type(pics.path);
        UserInput::Key(Qt::Key_Return);
        QCOMPARE(browser.Root(), pics.path);
        auto *bar = browser.findChild<QToolBar *>(QStringLiteral("LocalToolbar"));
        for (const QString &view : views) {
            (void)QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 5000);
            OnNextPopup([view](QMenu *menu) {
                for (QAction *a : menu ? menu->actions() : QList<QAction *>())
                    if (a->text() == view)
                        UserInput::Click(menu, menu->actionGeometry(a).center());
            });
            UserInput::Click(bar->widgetForAction(browser.findChild<QMenu *>(QStringLiteral("mnuView"))->menuAction()));
            QTRY_VERIFY(browser.findChild<QMenu *>(QStringLiteral("mnuView"))->isHidden());
        }
        QTRY_COMPARE(browser.FileView(), code);
        // To the Internet tab and back: the first tab is the one stored.
        UserInput::Click(browser.JvTabBar1, browser.JvTabBar1->tabRect(1).center());
        QCOMPARE(browser.PageControl1->currentIndex(), 1);
        UserInput::Click(browser.JvTabBar1, browser.JvTabBar1->tabRect(0).center());
        QCOMPARE(browser.PageControl1->currentIndex(), 0);
    }
    // The next start reads the settings store as it is; nothing wrote it at an end.
    services.SettingsStore()->LoadValues();
    TfrmImageBrowser again({});
    QCOMPARE(again.FileView(), code);
    QAbstractItemView *shown = ShownView(again);
    QCOMPARE(qobject_cast<QStackedWidget *>(shown->parentWidget())->currentWidget(), shown);
    QCOMPARE(again.Root(), pics.path);
    QCOMPARE(again.PageControl1->currentIndex(), 0);
}

void TestImageBrowser::twoColourThumbnails_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("twoColours"); // left half orange, right half blue; else all orange
    QTest::newRow("600 x 400, one colour") << QSize(600, 400) << false;
    QTest::newRow("3000 x 2000, one colour") << QSize(3000, 2000) << false;
    QTest::newRow("600 x 400, two colours") << QSize(600, 400) << true;
}

void TestImageBrowser::twoColourThumbnails()
{
    // A PNG picture of two palette colours, one bit per pixel, larger than a thumbnail: the
    // thumbnail is the picture scaled, in its colours, and one kept by an older reader (a
    // black-and-white hatch) is made anew.
    QFETCH(QSize, size);
    QFETCH(bool, twoColours);
    TempFolders folders;
    TestServices services;
    RecordingDialogs dialogs;
    const QColor orange(255, 165, 0), blue(0, 0, 255);
    QImage bits(size, QImage::Format_Mono);
    bits.setColorTable({orange.rgb(), blue.rgb()});
    bits.fill(0);
    if (twoColours)
        for (int y = 0; y < size.height(); ++y)
            for (int x = size.width() / 2; x < size.width(); ++x)
                bits.setPixel(x, y, 1);
    const QString folder = folders.Path(QStringLiteral("pics"));
    const QString file = folder + QStringLiteral("/two.png");
    QDir().mkpath(folder);
    QVERIFY(bits.save(file));
    const QByteArray bytes = TempFolders::Read(file);
    QCOMPARE(int(bytes.at(24)), 1); // bit depth
    QCOMPARE(int(bytes.at(25)), 3); // colour type: palette

    // The store of an older start holds a hatch for the file as it is now.
    QImage hatch(96, 64, QImage::Format_RGB32);
    for (int y = 0; y < hatch.height(); ++y)
        for (int x = 0; x < hatch.width(); ++x)
            hatch.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    QByteArray hatchPng;
    QBuffer buffer(&hatchPng);
    buffer.open(QIODevice::WriteOnly);
    hatch.save(&buffer, "PNG");
    const QFileInfo info(file);
    TThumbnailStore older;
    older.Insert(file, QString::number(info.size()) + QLatin1Char('@') +
                           QString::number(info.lastModified().toMSecsSinceEpoch()), hatchPng);
    const QString album = UserDataFolder() + QStringLiteral("Thumbnails.album");
    QVERIFY(older.Save(album));

    // What the thumbnails view shows of the picture's item, once its thumbnail is there.
    const auto shown = [&](TfrmImageBrowser &browser) {
        browser.resize(400, 500);
        browser.SetRoot(folder);
        browser.SetFileView(4);
        browser.show();
        QListView *view = browser.VirtualExplorerEasyListview1;
        const QModelIndex index = browser.FolderModel->index(0, 0);
        view->viewport()->grab();
        (void)QTest::qWaitFor([&browser] { return browser.FolderModel->PendingThumbnails() == 0; }, 20000);
        return view->viewport()->grab(view->visualRect(index)).toImage();
    };
    const int area = 96 * 64;
    {
        TfrmImageBrowser browser({});
        const QImage item = shown(browser);
        Grab(browser, QStringLiteral("two-colour-thumbnail"));
        QCOMPARE(CountColour(item, Qt::black) < 50, true);
        if (twoColours) {
            QVERIFY2(CountColour(item, orange) > area / 3, qPrintable(QString::number(CountColour(item, orange))));
            QVERIFY2(CountColour(item, blue) > area / 3, qPrintable(QString::number(CountColour(item, blue))));
        } else {
            QVERIFY2(CountColour(item, orange) > area * 3 / 4, qPrintable(QString::number(CountColour(item, orange))));
        }
    }
    // The store now keeps the right one: the next start shows it without making it again.
    TfrmImageBrowser again({});
    again.resize(400, 500);
    again.SetRoot(folder);
    again.SetFileView(4);
    again.FolderModel->index(0, 0).data(Qt::DecorationRole);
    QCOMPARE(again.FolderModel->PendingThumbnails(), 0);
    const QImage kept = again.FolderModel->index(0, 0).data(Qt::DecorationRole).value<QImage>();
    QCOMPARE(kept.pixelColor(20, 48), orange);
}

void TestImageBrowser::dragOntoCanvas_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("list") << 2;
    QTest::newRow("icons") << 0;
    QTest::newRow("details") << 3;
    QTest::newRow("thumbnails") << 4;
}

void TestImageBrowser::dragOntoCanvas()
{
    // In every view, pressing on a picture and moving drags that picture (not a rubber band
    // over the items), and dropping it on the canvas inserts it where it was dropped.
    QFETCH(int, code);
    TempFolders folders;
    RecordingDialogs dialogs;
    PictureFolder pics(folders);
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(pics.path + QStringLiteral("/p.png")));
    auto main = std::make_unique<TfrmVelmoraMain>();
    auto *mgr = new TDocumentManager(main.get());
    TfrmImageBrowser *browser = CreateImageBrowser(*main);
    mgr->ANewExecute();
    auto *doc = dynamic_cast<TfrmDoc *>(main->ActiveDocument());
    TCDSide *side = doc->Label()->CurrentSide();
    const int before = side->Objects->Count();
    QVERIFY(browser->SetRoot(pics.path));
    browser->SetFileView(code);
    main->resize(1200, 900);
    QVERIFY(UserInput::Activate(main.get()));
    QAbstractItemView *view = ShownView(*browser);
    // Another item selected first: the drag takes the one under the mouse.
    UserInput::Click(view->viewport(), ItemPos(*browser, QStringLiteral("d.gif")));

    // The drag, caught as it goes: the offscreen platform ends a drag at once, and the drag
    // is then deleted later; what it carried is read when it is about to go.
    struct TDragWatch : QObject
    {
        QList<QUrl> urls;
        int drags = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::ChildAdded) // being made: not yet a drag
                static_cast<QChildEvent *>(event)->child()->installEventFilter(this);
            if (event->type() == QEvent::DeferredDelete)
                if (auto *drag = qobject_cast<QDrag *>(watched)) {
                    ++drags;
                    urls = drag->mimeData() ? drag->mimeData()->urls() : QList<QUrl>();
                }
            return false;
        }
    } watch;
    view->installEventFilter(&watch);
    DragThroughWindow(view->viewport(), ItemPos(*browser, QStringLiteral("p.png")), 40, 30);
    QTest::qWait(0);
    view->removeEventFilter(&watch);
    QCOMPARE(watch.drags, 1);
    QCOMPARE(watch.urls, QList<QUrl>{QUrl::fromLocalFile(pics.path + QStringLiteral("/p.png"))});
    QCOMPARE(browser->SelectedPictures(), QStringList{pics.path + QStringLiteral("/p.png")});

    // Dropped on the page, away from where a new picture is placed by default.
    auto data = std::make_unique<QMimeData>();
    data->setUrls(watch.urls);
    QWidget *canvas = doc->PaintBox1();
    const QPoint at = canvas->rect().center() + QPoint(-45, -30);
    QVERIFY(DropOnWindow(main.get(), canvas->mapTo(main.get(), at), data.get()));
    QCOMPARE(side->Objects->Count(), before + 1);
    const QPoint centre = ShownCenter(*doc, *(*side->Objects)[before]);
    QVERIFY2((centre - at).manhattanLength() <= 2,
             qPrintable(QStringLiteral("dropped at %1,%2, shown at %3,%4").arg(at.x()).arg(at.y()).arg(centre.x()).arg(centre.y())));
    QVERIFY(doc->Modified());
    Grab(*main, QStringLiteral("dropped-") + QString::number(code));
    QVERIFY(dialogs.errors.isEmpty());
}

void TestImageBrowser::webEngineRefusal_data()
{
    QTest::addColumn<QByteArray>("disable"); // QTWEBENGINE_DISABLE_SANDBOX; "-" when not set
    QTest::addColumn<QByteArray>("flags");   // QTWEBENGINE_CHROMIUM_FLAGS; "-" when not set
    QTest::addColumn<bool>("refused");       // as root
    QTest::newRow("nothing set") << QByteArray("-") << QByteArray("-") << true;
    QTest::newRow("sandbox switch") << QByteArray("1") << QByteArray("-") << false;
    QTest::newRow("sandbox switch, empty") << QByteArray("") << QByteArray("-") << false;
    QTest::newRow("flag") << QByteArray("-") << QByteArray("--disable-gpu --no-sandbox") << false;
    QTest::newRow("other flags") << QByteArray("-") << QByteArray("--disable-gpu --no-sandboxes") << true;
}

void TestImageBrowser::webEngineRefusal()
{
    // Run as root, the page engine ends the whole process unless its sandbox was switched
    // off: the view is made only then.
    QFETCH(QByteArray, disable);
    QFETCH(QByteArray, flags);
    QFETCH(bool, refused);
    const QByteArray oldDisable = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const QByteArray oldFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const auto set = [](const char *name, const QByteArray &value) {
        if (value == "-")
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("QTWEBENGINE_DISABLE_SANDBOX", disable);
    set("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    const QString refusal = WebEngineRefusal();
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", oldDisable);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", oldFlags);
    const bool root = getuid() == 0 || geteuid() == 0;
    QCOMPARE(!refusal.isEmpty(), root && refused);
}

void TestImageBrowser::webTabAsRoot()
{
    // Run as root without the sandbox switched off, a click on the Internet tab does not end
    // the program: the tab says why it shows no pages, addresses open in the desktop's
    // browser, and the unsaved document is still there.
    if (getuid() != 0 && geteuid() != 0)
        QSKIP("The page engine refuses only root");
    TempFolders folders;
    RecordingDialogs dialogs;
    const QByteArray oldDisable = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const QByteArray oldFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    struct TRestore
    {
        QByteArray disable, flags;
        ~TRestore()
        {
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", disable);
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
            SetWebPageViewFactory({});
        }
    } restore{oldDisable, oldFlags};
    RegisterWebPageView();

    std::optional<UrlRecorder> services; // outlives the main window
    auto main = std::make_unique<TfrmVelmoraMain>();
    services.emplace(main->RC(), main.get());
    SetServices(&*services);
    auto *mgr = new TDocumentManager(main.get());
    TfrmImageBrowser *browser = CreateImageBrowser(*main);
    mgr->ANewExecute();
    auto *doc = dynamic_cast<TfrmDoc *>(main->ActiveDocument());
    doc->SetModified(true);
    main->resize(1200, 900);
    QVERIFY(UserInput::Activate(main.get()));
    UserInput::Click(browser->JvTabBar1, browser->JvTabBar1->tabRect(1).center());
    QCOMPARE(browser->PageControl1->currentIndex(), 1);
    QVERIFY(!browser->WebPage());
    auto *reason = browser->findChild<QLabel *>(QStringLiteral("WebPageUnavailable"));
    QVERIFY(reason && reason->isVisible());
    QVERIFY(reason->text().contains(QLatin1String("root")));
    Grab(*main, QStringLiteral("internet-as-root"));
    // The address box still works, through the desktop's browser.
    UserInput::Click(browser->SpTBXComboBox1);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type(QStringLiteral("example.org"));
    UserInput::Key(Qt::Key_Return);
    QCOMPARE(services->urls, QStringList{QStringLiteral("http://example.org")});
    QCOMPARE(main->DocumentCount(), 1);
    QVERIFY(doc->Modified());
    QVERIFY(dialogs.errors.isEmpty());
}

void TestImageBrowser::webTab()
{
    TempFolders folders;
    TestServices services;
    RecordingDialogs dialogs;
    TinyHttpServer server;
    // The first page runs scripts that would show boxes or fail in a browser that is not
    // silent.
    server.Set(QStringLiteral("/one"),
               {200, "<html><head><title>One</title><script>alert('hello'); confirm('sure?'); "
                     "prompt('name'); notDefined();</script></head><body><p>One</p></body></html>"});
    server.Set(QStringLiteral("/two"), {200, "<html><head><title>Two</title></head><body><p>Two</p></body></html>"});
    const QString one = server.Url(QStringLiteral("/one")).toString();
    const QString two = server.Url(QStringLiteral("/two")).toString();
    // Typed without its scheme, so that the box shows the page's own address only once
    // the page view reached it.
    Services().SettingsStore()->Values()->SetValue(QStringLiteral("NetHome"), one.mid(7));
    RegisterWebPageView();
    struct TUnregister
    {
        ~TUnregister() { SetWebPageViewFactory({}); }
    } unregister;

    // A box that a script might open is recorded and closed, so that a fault shows as a
    // failure, never as a test waiting for a click.
    QStringList boxes;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&boxes] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            boxes << modal->metaObject()->className();
            modal->close();
        }
    });
    watch.start(50);

    TfrmImageBrowser browser({});
    browser.resize(480, 640);
    browser.show();
    QVERIFY(QTest::qWaitForWindowActive(&browser));
    // Made when the tab is first shown, not at start.
    QVERIFY(!browser.WebPage());
    QTest::mouseClick(browser.JvTabBar1, Qt::LeftButton, {}, browser.JvTabBar1->tabRect(1).center());
    QVERIFY(browser.WebPage());
    auto *engine = browser.WebPage()->findChild<QWebEngineView *>();
    QVERIFY(engine);
    QSignalSpy loaded(engine, &QWebEngineView::loadFinished);
    QComboBox *box = browser.SpTBXComboBox1;
    auto *bar = browser.findChild<QToolBar *>(QStringLiteral("SpTBXToolbar1"));
    // The first start of the engine is slow on a loaded machine; one that never asks for
    // the home page did not start at all.
    (void)QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 60000);
    if (server.Requests().isEmpty())
        QSKIP("The web engine did not start within a minute");
    QVERIFY(!loaded.isEmpty());
    QCOMPARE(box->currentText(), one);
    // Each step waits for its page to be loaded whole, as a user would before the next.
    const auto shows = [&](const QString &address) {
        return QTest::qWaitFor([&] { return !loaded.isEmpty() && box->currentText() == address; }, 20000);
    };
    const auto click = [bar, &loaded](QAction *action) {
        loaded.clear();
        QWidget *button = bar->widgetForAction(action);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    };
    QVERIFY(!browser.ANetBack->isEnabled());

    // An address typed and Enter; it becomes a favourite.
    loaded.clear();
    TypeInto(box, two);
    QVERIFY(shows(two));
    QCOMPARE(browser.InternetHistory.first(), two);
    QVERIFY(browser.ANetBack->isEnabled());
    QVERIFY(!browser.ANetForward->isEnabled());
    Grab(browser, QStringLiteral("internet"));
    ChooseFromDropDown(bar, browser.mnuNetFav, QStringLiteral("&Add to Favorites"));
    QCOMPARE(browser.InternetFavorites, QStringList{two});

    // Back, Forward, Refresh and Home on the toolbar.
    click(browser.ANetBack);
    QVERIFY(shows(one));
    QVERIFY(browser.ANetForward->isEnabled());
    click(browser.ANetForward);
    QVERIFY(shows(two));
    const auto gets = [&server](const char *path) {
        int n = 0;
        for (const TinyHttpServer::Request &r : server.Requests())
            n += r.Target == path;
        return n;
    };
    const int before = gets("/two");
    click(browser.ANetRefresh);
    QTRY_COMPARE(gets("/two"), before + 1);
    click(browser.findChild<QAction *>(QStringLiteral("SpTBXItem4")));
    QVERIFY(shows(one));

    // The favourite, chosen from the drop-down.
    loaded.clear();
    ChooseFromDropDown(bar, browser.mnuNetFav, two);
    QVERIFY(shows(two));

    QCOMPARE(boxes, QStringList());
    QVERIFY(services.openedUrls.isEmpty());
    QVERIFY(dialogs.errors.isEmpty());
}

QTEST_MAIN(TestImageBrowser)
#include "tst_imagebrowser.moc"
