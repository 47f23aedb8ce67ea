// The image browser's folder view as the user sees it: the order of the names, the order a
// click on a column's header chooses, a folder that changes on disk while it is shown
// (and one that goes away), and what the browser says when no program opens an address
// or a file; the favourites' input box as wide as its title.
#include "ShellTestSupport.h"
#include "editor/document/Doc.h"
#include "editor/imagebrowser/BrowserLists.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/VelmoraMain.h"
#include "model/document/CDLabel.h"
#include "model/objects/CDObjectList.h"
#include "model/sides/CDSide.h"
#include "editor/dialogs/FileDialogs.h"
#include "editor/imagebrowser/FolderModel.h"
#include "editor/imagebrowser/ImageBrowser.h"
#include "editor/imagebrowser/ManageFavorites.h"
#include "editor/language/LanguageDispatcher.h"
#include "support/TestServices.h"
#include "support/UserInput.h"

#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QMimeDatabase>
#include <QtCore/QSaveFile>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtGui/QFileSystemModel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolTip>
#include <QtGui/QWindow>
#include <QtWidgets/QTreeView>
#include <functional>
#include <memory>

namespace {

// Services of a machine where no web browser or file manager starts (run as the
// administrator with nothing to open pages with): every address asked for is recorded
// and refused.
class NoBrowserServices : public TestServices
{
public:
    bool OpenUrl(const QString &url) override
    {
        openedUrls << url;
        return false;
    }
};

void WritePicture(const QString &path, const QColor &colour, const QSize &size = QSize(8, 8))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path);
}

// The names the view shows, in the order it shows them.
QStringList Shown(const TfrmImageBrowser &browser)
{
    QStringList names;
    for (int row = 0; row < browser.FolderModel->rowCount(); ++row)
        names << browser.FolderModel->index(row, TFolderModel::ColName).data().toString();
    return names;
}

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

QStringList Selected(TfrmImageBrowser &browser)
{
    QStringList names;
    for (const QModelIndex &index : browser.VirtualExplorerEasyListview1->selectionModel()->selectedIndexes())
        if (index.column() == TFolderModel::ColName)
            names << index.data().toString();
    names.sort();
    return names;
}

// Clicks into the path box, types the folder and presses Enter, through the window.
void GoTo(TfrmImageBrowser &browser, const QString &folder)
{
    UserInput::Click(browser.VirtualExplorerCombobox1);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type(folder);
    UserInput::Key(Qt::Key_Return);
}

// Runs action on the next popup menu once it is open (the click that opens it waits in
// the menu's own loop); null after five seconds without one.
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

// Clicks the menu's entry with this text, through the window (closes the menu without one).
void ClickEntry(QMenu *menu, const QString &text)
{
    if (!menu)
        return;
    for (QAction *a : menu->actions())
        if (a->text() == text && a->isEnabled()) {
            UserInput::Click(menu, menu->actionGeometry(a).center());
            return;
        }
    menu->close();
}

// Opens a toolbar drop-down with a click on its button and clicks the entry.
void ChooseFromDropDown(QToolBar *bar, QMenu *dropDown, const QString &entry)
{
    (void)QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 5000);
    OnNextPopup([entry](QMenu *menu) { ClickEntry(menu, entry); });
    UserInput::Click(bar->widgetForAction(dropDown->menuAction()));
    (void)QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 5000);
}

// The width a dialog needs for its whole title as the window manager shows it: the title
// with the program's name in a bold font, an icon and three buttons with their gaps.
int TitleNeeds(const QString &title)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    return metrics.horizontalAdvance(title + QStringLiteral(" \u2014 Velmora")) + 7 * metrics.height();
}

} // namespace

class TestBrowserFolder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void naturalOrder_data();
    void naturalOrder();
    void columnOrder();
    void typeNames_data();
    void typeNames();
    void followsTheDisk_data();
    void followsTheDisk();
    void folderGoneWhileShown();
    void nothingOpensAddresses();
    void pathBoxNames_data();
    void pathBoxNames();
    void detailsShowWholeTexts();
    void informationTips();
    void enterAddsToTheActiveDocument();
    void columnCaptionsFollowLanguage();
    void locationInputFitsTitle();
    void emptyAddressNotAdded();
};

void TestBrowserFolder::naturalOrder_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("numbers by their value")
        << QStringList{"p1.png", "p10.png", "p11.png", "p2.png", "p100.png"} << QStringList{}
        << QStringList{"p1.png", "p2.png", "p10.png", "p11.png", "p100.png"};
    QTest::newRow("case does not count")
        << QStringList{"b.png", "A.png", "a2.png", "B10.png", "b9.png"} << QStringList{}
        << QStringList{"A.png", "a2.png", "b.png", "b9.png", "B10.png"};
    QTest::newRow("letters beyond ASCII beside their base letters")
        << QStringList{"Zebra.png", "\u00C4pfel.png", "apple.png", "\u00E9t\u00E9.png", "eau.png"} << QStringList{}
        << QStringList{"\u00C4pfel.png", "apple.png", "eau.png", "\u00E9t\u00E9.png", "Zebra.png"};
    QTest::newRow("folders first, each in order")
        << QStringList{"a10.png", "a9.png"} << QStringList{"Set 10", "set 2", "Z"}
        << QStringList{"set 2", "Set 10", "Z", "a9.png", "a10.png"};
}

void TestBrowserFolder::naturalOrder()
{
    // Names sort as a file manager sorts them: numbers by their value, letters without
    // regard to case, folders above the files.
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, shown);
    TempFolders temp;
    TestServices services;
    RecordingDialogs dialogs;
    const QString folder = temp.Path(QStringLiteral("pictures"));
    QDir().mkpath(folder);
    for (const QString &name : files)
        WritePicture(folder + QLatin1Char('/') + name, Qt::red);
    for (const QString &name : folders)
        QDir().mkpath(folder + QLatin1Char('/') + name);
    TfrmImageBrowser browser({});
    browser.resize(360, 480);
    QVERIFY(UserInput::Activate(&browser));
    GoTo(browser, folder);
    QCOMPARE(browser.Root(), folder);
    QCOMPARE(Shown(browser), shown);
}

void TestBrowserFolder::columnOrder()
{
    // A click on a column's header in the details view sorts by it, a second click the
    // other way round; folders stay above the files, and every view shows that order.
    TempFolders temp;
    // The desktop's type names, for the Type column to show.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(temp.Path(QStringLiteral("system"))) + ":/usr/local/share:/usr/share");
    TestServices services;
    RecordingDialogs dialogs;
    const QString folder = temp.Path(QStringLiteral("pictures"));
    QDir().mkpath(folder + QStringLiteral("/sub"));
    WritePicture(folder + QStringLiteral("/big.png"), Qt::red, QSize(300, 300));
    WritePicture(folder + QStringLiteral("/small.bmp"), Qt::red, QSize(2, 2));
    WritePicture(folder + QStringLiteral("/mid.jpg"), Qt::red, QSize(60, 60));
    TfrmImageBrowser browser({});
    browser.resize(600, 480);
    QVERIFY(browser.SetRoot(folder));
    browser.SetFileView(3);
    QVERIFY(UserInput::Activate(&browser));
    QCOMPARE(Shown(browser), (QStringList{"sub", "big.png", "mid.jpg", "small.bmp"}));
    QHeaderView *header = browser.DetailsView->header();
    const auto clickHeader = [&](int column) {
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        UserInput::Click(header->viewport(), at);
    };
    const qint64 big = QFileInfo(folder + QStringLiteral("/big.png")).size();
    const qint64 mid = QFileInfo(folder + QStringLiteral("/mid.jpg")).size();
    const qint64 small = QFileInfo(folder + QStringLiteral("/small.bmp")).size();
    QStringList bySize{"big.png", "mid.jpg", "small.bmp"};
    std::sort(bySize.begin(), bySize.end(), [&](const QString &a, const QString &b) {
        const auto size = [&](const QString &n) { return n == "big.png" ? big : n == "mid.jpg" ? mid : small; };
        return size(a) < size(b);
    });
    clickHeader(TFolderModel::ColSize);
    QCOMPARE(Shown(browser), QStringList{"sub"} + bySize);
    clickHeader(TFolderModel::ColSize);
    std::reverse(bySize.begin(), bySize.end());
    QCOMPARE(Shown(browser), QStringList{"sub"} + bySize);
    clickHeader(TFolderModel::ColType);
    // The type names shown read in order, whatever the desktop calls each type.
    QStringList types;
    for (int row = 1; row < browser.FolderModel->rowCount(); ++row)
        types << browser.FolderModel->index(row, TFolderModel::ColType).data().toString();
    QCOMPARE(Shown(browser).first(), QStringLiteral("sub"));
    QVERIFY2(std::is_sorted(types.cbegin(), types.cend(),
                            [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; }),
             qPrintable(types.join(QLatin1Char(','))));
    clickHeader(TFolderModel::ColName);
    QCOMPARE(Shown(browser), (QStringList{"sub", "big.png", "mid.jpg", "small.bmp"}));
    // The thumbnails show the order chosen.
    clickHeader(TFolderModel::ColName);
    browser.SetFileView(4);
    QListView *list = browser.VirtualExplorerEasyListview1;
    QVERIFY(list->visualRect(browser.FolderModel->index(1, 0)).left() <
            list->visualRect(browser.FolderModel->index(2, 0)).left());
    QCOMPARE(Shown(browser), (QStringList{"sub", "small.bmp", "mid.jpg", "big.png"}));
}

// The details' Type column names each file's type as the file dialogs and the desktop
// do, in the desktop's language ("PNG image", "image PNG"), not "PNG file".
void TestBrowserFolder::typeNames_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("png");
    QTest::newRow("English") << "en_US" << "PNG image";
    QTest::newRow("French") << "fr_FR" << "image PNG";
}

void TestBrowserFolder::typeNames()
{
    QFETCH(QString, locale);
    QFETCH(QString, png);
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    // The desktop's type names, which the other tests' data folders hide.
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    const auto restore = qScopeGuard([&] {
        QLocale::setDefault(before);
        qputenv("XDG_DATA_DIRS", dataDirs);
    });
    if (QMimeDatabase().mimeTypeForName(QStringLiteral("image/png")).comment() != png)
        QSKIP("The desktop's type names are not installed in this language");
    TempFolders temp;
    TestServices services;
    RecordingDialogs dialogs;
    const QString folder = temp.Path(QStringLiteral("pictures"));
    QDir().mkpath(folder + QStringLiteral("/sub"));
    WritePicture(folder + QStringLiteral("/Łódź.png"), Qt::red);
    TfrmImageBrowser browser({});
    browser.resize(600, 480);
    browser.show();
    QVERIFY(UserInput::Activate(&browser));
    GoTo(browser, folder);
    QCOMPARE(Shown(browser), (QStringList{"sub", "Łódź.png"}));
    ChooseFromDropDown(browser.findChild<QToolBar *>(QStringLiteral("LocalToolbar")),
                       browser.findChild<QMenu *>(QStringLiteral("mnuView")), QStringLiteral("&Details"));
    QCOMPARE(browser.FileView(), 3);
    const QAbstractItemModel *shown = browser.DetailsView->model();
    QCOMPARE(shown->index(1, TFolderModel::ColType).data().toString(), png);
    if (locale.startsWith(QLatin1String("en")))
        QCOMPARE(shown->index(0, TFolderModel::ColType).data().toString(), QStringLiteral("Folder"));
}

void TestBrowserFolder::followsTheDisk_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("shown"); // after the change
    QTest::newRow("a picture saved into it") << "save" << QStringList{"a1.png", "a2.png", "a3.png", "new.png"};
    QTest::newRow("a picture copied into it") << "copy" << QStringList{"a1.png", "a2.png", "a3.png", "copy.png"};
    QTest::newRow("a picture deleted") << "delete" << QStringList{"a1.png", "a3.png"};
    QTest::newRow("a picture renamed") << "rename" << QStringList{"a1.png", "a3.png", "b2.png"};
    QTest::newRow("a text file written") << "text" << QStringList{"a1.png", "a2.png", "a3.png"};
    QTest::newRow("a picture written again") << "rewrite" << QStringList{"a1.png", "a2.png", "a3.png"};
}

void TestBrowserFolder::followsTheDisk()
{
    // The folder shown keeps itself current: what another program writes into it appears
    // without Refresh, thumbnails follow a picture written again, and what the user
    // selected stays selected.
    QFETCH(QString, change);
    QFETCH(QStringList, shown);
    TempFolders temp;
    TestServices services;
    RecordingDialogs dialogs;
    const QString folder = temp.Path(QStringLiteral("pictures"));
    QDir().mkpath(folder);
    for (const char *name : {"a1.png", "a2.png", "a3.png"})
        WritePicture(folder + QLatin1Char('/') + QLatin1String(name), Qt::red, QSize(64, 64));
    TfrmImageBrowser browser({});
    browser.resize(420, 480);
    QVERIFY(browser.SetRoot(folder));
    browser.SetFileView(4);
    QVERIFY(UserInput::Activate(&browser));
    QListView *view = browser.VirtualExplorerEasyListview1;
    UserInput::Click(view->viewport(), ItemPos(browser, QStringLiteral("a3.png")));
    QCOMPARE(Selected(browser), QStringList{"a3.png"});
    // Whether the item of this name shows a thumbnail of the colour, once thumbnails are made.
    const auto thumbnailIs = [&](const QString &name, const QColor &colour) {
        const QModelIndex index = view->indexAt(ItemPos(browser, name));
        view->viewport()->grab();
        (void)QTest::qWaitFor([&] { return browser.FolderModel->PendingThumbnails() == 0; }, 10000);
        const QImage item = view->viewport()->grab(view->visualRect(index)).toImage();
        int n = 0;
        for (int y = 0; y < item.height(); ++y)
            for (int x = 0; x < item.width(); ++x)
                n += item.pixelColor(x, y) == colour;
        return n > 2000;
    };
    QVERIFY(thumbnailIs(QStringLiteral("a2.png"), Qt::red));

    if (change == QLatin1String("save")) {
        QSaveFile file(folder + QStringLiteral("/new.png"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(&file, "PNG") && file.commit());
    } else if (change == QLatin1String("copy")) {
        QVERIFY(QFile::copy(folder + QStringLiteral("/a1.png"), folder + QStringLiteral("/copy.png")));
    } else if (change == QLatin1String("delete")) {
        QVERIFY(QFile::remove(folder + QStringLiteral("/a2.png")));
    } else if (change == QLatin1String("rename")) {
        QVERIFY(QFile::rename(folder + QStringLiteral("/a2.png"), folder + QStringLiteral("/b2.png")));
    } else if (change == QLatin1String("text")) {
        TempFolders::Write(folder + QStringLiteral("/notes.txt"), "text");
    } else {
        // Written again in place, as an editor saves: the same name, other pixels.
        QFile file(folder + QStringLiteral("/a2.png"));
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && image.save(&file, "PNG"));
        file.close();
    }
    QTRY_COMPARE(Shown(browser), shown);
    if (change == QLatin1String("rewrite"))
        QTRY_VERIFY(thumbnailIs(QStringLiteral("a2.png"), Qt::blue));
    QCOMPARE(Selected(browser), QStringList{"a3.png"});
    QVERIFY(dialogs.errors.isEmpty());
}

void TestBrowserFolder::folderGoneWhileShown()
{
    // The folder shown is deleted: the nearest folder above it that is still there is
    // shown, and remembered for the next start.
    TempFolders temp;
    TestServices services;
    RecordingDialogs dialogs;
    const QString top = temp.Path(QStringLiteral("pictures"));
    const QString deep = top + QStringLiteral("/one/two");
    QDir().mkpath(deep);
    WritePicture(top + QStringLiteral("/kept.png"), Qt::red);
    TfrmImageBrowser browser({});
    browser.resize(360, 480);
    QVERIFY(UserInput::Activate(&browser));
    GoTo(browser, deep);
    QCOMPARE(browser.Root(), deep);
    QVERIFY(QDir(top + QStringLiteral("/one")).removeRecursively());
    QTRY_COMPARE(browser.Root(), top);
    QCOMPARE(Shown(browser), QStringList{"kept.png"});
    QCOMPARE(browser.VirtualExplorerCombobox1->currentText(), top);
    QCOMPARE(services.SettingsStore()->Values()->GetValue(QStringLiteral("LastFolder")).toString(), top);
    QVERIFY(dialogs.errors.isEmpty());
}

void TestBrowserFolder::nothingOpensAddresses()
{
    // With no program to open pages or files, every command that hands one to the desktop
    // says so, naming what could not be opened, instead of doing nothing.
    TempFolders temp;
    NoBrowserServices services;
    RecordingDialogs dialogs;
    const QString folder = temp.Path(QStringLiteral("pictures"));
    QDir().mkpath(folder);
    WritePicture(folder + QStringLiteral("/photo.png"), Qt::red);
    const QString favorite = QStringLiteral("https://example.org/free/pictures/of/flowers/in/a/rather/long/address.html");
    QVERIFY(SaveListFile(InternetFavoritesFile(), {favorite}));
    QVERIFY(SaveListFile(InternetHistoryFile(), {QStringLiteral("older words")}));
    const QString home = QStringLiteral("https://pictures.example.org/search?for=backgrounds&size=large&licence=free");
    services.SettingsStore()->Values()->SetValue(QStringLiteral("NetHome"), home);
    TfrmImageBrowser browser({});
    browser.resize(420, 480);
    QVERIFY(browser.SetRoot(folder));
    browser.SetFileView(2);
    QVERIFY(UserInput::Activate(&browser));

    // The context menu's Open on a picture.
    QListView *view = browser.VirtualExplorerEasyListview1;
    const QPoint at = ItemPos(browser, QStringLiteral("photo.png"));
    UserInput::Click(view->viewport(), at);
    OnNextPopup([](QMenu *menu) { ClickEntry(menu, QStringLiteral("&Open")); });
    UserInput::Click(view->viewport(), at, Qt::RightButton);
    (void)QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 5000);
    QCOMPARE(services.openedUrls.size(), 1);
    QCOMPARE(dialogs.errors.size(), 1);
    QVERIFY2(dialogs.errors[0].contains(folder + QStringLiteral("/photo.png")), qPrintable(dialogs.errors[0]));

    // The Internet tab: words typed and Enter, then a favourite address chosen.
    UserInput::Click(browser.JvTabBar1, browser.JvTabBar1->tabRect(1).center());
    QCOMPARE(browser.PageControl1->currentIndex(), 1);
    // The home page's address shows from its start.
    QCOMPARE(browser.SpTBXComboBox1->currentText(), home);
    QCOMPARE(browser.SpTBXComboBox1->lineEdit()->cursorPosition(), 0);
    UserInput::Click(browser.SpTBXComboBox1);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type(QStringLiteral("red roses"));
    UserInput::Key(Qt::Key_Return);
    QCOMPARE(services.openedUrls.size(), 2);
    QCOMPARE(dialogs.errors.size(), 2);
    QVERIFY2(dialogs.errors[1].contains(QLatin1String("no web browser could be started")), qPrintable(dialogs.errors[1]));
    QVERIFY2(dialogs.errors[1].contains(QLatin1String("q=red")), qPrintable(dialogs.errors[1]));
    auto *bar = browser.findChild<QToolBar *>(QStringLiteral("SpTBXToolbar1"));
    ChooseFromDropDown(bar, browser.mnuNetFav, favorite);
    QCOMPARE(dialogs.errors.size(), 3);
    QVERIFY2(dialogs.errors[2].contains(favorite), qPrintable(dialogs.errors[2]));
    // The address box shows the address from its start, as a web browser does.
    QLineEdit *address = browser.SpTBXComboBox1->lineEdit();
    QCOMPARE(address->text(), favorite);
    QVERIFY(address->fontMetrics().horizontalAdvance(favorite) > address->width());
    QCOMPARE(address->cursorPosition(), 0);
    QVERIFY(address->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < address->fontMetrics().averageCharWidth() * 2);

    // Manage Favorites: an entry chosen and Open.
    dialogs.onModal = [](QDialog &d) {
        auto *favorites = qobject_cast<TfrmManageFavorites *>(&d);
        if (!favorites || !UserInput::Activate(favorites))
            return int(QDialog::Rejected);
        QListWidget *list = favorites->ListBox1;
        UserInput::Click(list->viewport(), list->visualItemRect(list->item(0)).center());
        auto *tools = favorites->findChild<QToolBar *>(QStringLiteral("ToolBar1"));
        UserInput::Click(tools->widgetForAction(favorites->AOpen));
        d.hide();
        return int(QDialog::Rejected);
    };
    ChooseFromDropDown(bar, browser.mnuNetFav, QStringLiteral("&Manage Favorites"));
    QCOMPARE(dialogs.modals.value(0), QStringLiteral("frmManageFavorites"));
    QCOMPARE(dialogs.errors.size(), 4);
    QVERIFY2(dialogs.errors[3].contains(favorite), qPrintable(dialogs.errors[3]));
    QCOMPARE(services.openedUrls.size(), 4);
}

void TestBrowserFolder::locationInputFitsTitle()
{
    // Manage Favorites' New opens its input box at least as wide as its whole title.
    const QString program = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Velmora"));
    TestServices services;
    RecordingDialogs dialogs;
    TfrmManageFavorites favorites;
    favorites.SetEntries({QStringLiteral("/pictures")});
    QString title;
    int width = 0;
    dialogs.onModal = [&](QDialog &d) {
        if (d.objectName() == QLatin1String("LocationInput") && UserInput::Activate(&d)) {
            title = d.windowTitle();
            width = d.frameGeometry().width();
            d.hide();
        }
        return int(QDialog::Rejected);
    };
    QVERIFY(UserInput::Activate(&favorites));
    UserInput::Click(favorites.findChild<QToolBar *>(QStringLiteral("ToolBar1"))->widgetForAction(favorites.ANew));
    QGuiApplication::setApplicationDisplayName(program);
    QCOMPARE(title, QStringLiteral("Favorites"));
    QVERIFY2(width >= TitleNeeds(title), qPrintable(QStringLiteral("%1 px, %2 needed").arg(width).arg(TitleNeeds(title))));
}

void TestBrowserFolder::pathBoxNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // below the temporary folder; "~" for the home folder
    QTest::newRow("below the folder shown") << "sub" << "pictures/sub";
    QTest::newRow("beside it") << "../other" << "other";
    QTest::newRow("blanks around it") << "  sub  " << "pictures/sub";
    QTest::newRow("outside Latin-1") << "\u0424\u043E\u0442\u043E \u7167\u7247" << "pictures/\u0424\u043E\u0442\u043E \u7167\u7247";
    QTest::newRow("home") << "~" << "~";
}

void TestBrowserFolder::pathBoxNames()
{
    // The path box takes a name as a file manager's does: relative to the folder shown,
    // "~" for the home folder.
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TempFolders temp;
    TestServices services;
    RecordingDialogs dialogs;
    const QString folder = temp.Path(QStringLiteral("pictures"));
    for (const QString &sub : {QStringLiteral("pictures/sub"), QStringLiteral("other"),
                               QStringLiteral("pictures/\u0424\u043E\u0442\u043E \u7167\u7247")})
        QDir().mkpath(temp.Path(sub));
    TfrmImageBrowser browser({});
    browser.resize(360, 480);
    QVERIFY(browser.SetRoot(folder));
    QVERIFY(UserInput::Activate(&browser));
    GoTo(browser, typed);
    const QString expected = shown == QLatin1String("~") ? QDir::homePath() : temp.Path(shown);
    QCOMPARE(browser.Root(), QDir::cleanPath(expected));
    QCOMPARE(browser.VirtualExplorerCombobox1->currentText(), QDir::cleanPath(expected));
    QVERIFY(dialogs.errors.isEmpty());
}

void TestBrowserFolder::detailsShowWholeTexts()
{
    // In a dock as narrow as the browser's usual one, the details view shows every name,
    // size, type and date whole (and scrolls sideways to them).
    TempFolders temp;
    TestServices services;
    RecordingDialogs dialogs;
    const QString folder = temp.Path(QStringLiteral("pictures"));
    QDir().mkpath(folder + QStringLiteral("/A folder with a rather long name"));
    WritePicture(folder + QStringLiteral("/Sunset over the harbour, second try.png"), Qt::red, QSize(200, 200));
    WritePicture(folder + QStringLiteral("/b.jpg"), Qt::red);
    TfrmImageBrowser browser({});
    browser.resize(260, 480);
    QVERIFY(browser.SetRoot(folder));
    QVERIFY(UserInput::Activate(&browser));
    auto *bar = browser.findChild<QToolBar *>(QStringLiteral("LocalToolbar"));
    ChooseFromDropDown(bar, browser.findChild<QMenu *>(QStringLiteral("mnuView")), QStringLiteral("&Details"));
    QTRY_COMPARE(browser.FileView(), 3);
    QTreeView *tree = browser.DetailsView;
    QVERIFY(tree->isVisible());
    const QHeaderView *header = tree->header();
    const QFontMetrics metrics(tree->font());
    QStringList cut;
    for (int c = 0; c < header->count(); ++c)
        for (int row = 0; row < browser.FolderModel->rowCount(); ++row) {
            const QString text = browser.FolderModel->index(row, c).data().toString();
            // The name's cell also holds its icon.
            const int need = metrics.horizontalAdvance(text) + (c == 0 ? tree->iconSize().width() + 12 : 8);
            if (need > header->sectionSize(c))
                cut << QStringLiteral("%1 (%2 of %3 px)").arg(text).arg(header->sectionSize(c)).arg(need);
        }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
}

void TestBrowserFolder::informationTips()
{
    // Resting the pointer on a picture shows its name, type, size in pixels, size and
    // time; once its thumbnail is made, the thumbnail beside them. A folder shows its path.
    TempFolders temp;
    TestServices services;
    RecordingDialogs dialogs;
    const QString folder = temp.Path(QStringLiteral("pictures"));
    QDir().mkpath(folder + QStringLiteral("/sub"));
    WritePicture(folder + QStringLiteral("/photo.png"), Qt::red, QSize(120, 60));
    TfrmImageBrowser browser({});
    browser.resize(360, 480);
    QVERIFY(browser.SetRoot(folder));
    browser.SetFileView(2);
    QVERIFY(UserInput::Activate(&browser));
    QListView *view = browser.VirtualExplorerEasyListview1;
    QWindow *window = browser.windowHandle();
    const auto tipAt = [&](const QString &name) {
        QToolTip::hideText();
        (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000);
        // Away to the view's empty corner, then onto the item.
        QTest::mouseMove(window, view->viewport()->mapTo(&browser, view->viewport()->rect().bottomRight()));
        QTest::mouseMove(window, view->viewport()->mapTo(&browser, ItemPos(browser, name)));
        (void)QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const QString first = tipAt(QStringLiteral("photo.png"));
    QVERIFY2(first.contains(QLatin1String("<b>photo.png</b>")), qPrintable(first));
    QVERIFY2(first.contains(QStringLiteral("120 \u00D7 60")), qPrintable(first));
    QVERIFY2(first.contains(QLocale().formattedDataSize(QFileInfo(folder + QStringLiteral("/photo.png")).size())),
             qPrintable(first));
    QTRY_COMPARE(browser.FolderModel->PendingThumbnails(), 0);
    const QString second = tipAt(QStringLiteral("photo.png"));
    QVERIFY2(second.contains(QLatin1String("<img src=\"data:image/png;base64,")), qPrintable(second.left(200)));
    QCOMPARE(tipAt(QStringLiteral("sub")), folder + QStringLiteral("/sub"));
    QToolTip::hideText();
}

void TestBrowserFolder::columnCaptionsFollowLanguage()
{
    // The details view's captions are in the language chosen, as the file dialogs' are.
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_fr.qm")))
        QSKIP("Qt's French translation is not installed (qt6-translations-l10n)");
    TempFolders temp;
    TestServices services;
    RecordingDialogs dialogs;
    const QString file = temp.Path(QStringLiteral("French.sil"));
    TempFolders::Write(file, "Velmora language file 1\nlanguage French\n[frmVelmoraMain]\nANew.Caption = &Nouveau\n"
                             "FileDialog.Folder = Dossier\n");
    TLanguageDispatcher &language = TLanguageDispatcher::Instance();
    QVERIFY(language.LoadFromFile(file));
    // A folder's type is named in the language chosen too, in the browser and the dialogs.
    QVERIFY(QDir().mkpath(temp.Path(QStringLiteral("pictures/sub"))));
    TfrmImageBrowser browser({});
    browser.resize(500, 480);
    QVERIFY(browser.SetRoot(temp.Path(QStringLiteral("pictures"))));
    browser.SetFileView(3);
    QVERIFY(UserInput::Activate(&browser));
    const auto captions = [&] {
        QStringList texts;
        for (int c = 0; c < TFolderModel::ColumnCount; ++c)
            texts << browser.DetailsView->model()->headerData(c, Qt::Horizontal).toString();
        return texts << browser.DetailsView->model()->index(0, TFolderModel::ColType).data().toString();
    };
    const auto dialogFolderType = [&] {
        QFileDialog dialog;
        PrepareFileDialog(dialog, QString(), QString(), QString(), QStringLiteral("T"), temp.Path(QStringLiteral("pictures")),
                          false, -1);
        auto *model = dialog.findChild<QFileSystemModel *>();
        return model ? model->type(model->index(temp.Path(QStringLiteral("pictures/sub")))) : QString();
    };
    QCOMPARE(captions(), (QStringList{"Name", "Size", "Type", "Date Modified", "Folder"}));
    QCOMPARE(dialogFolderType(), QStringLiteral("Folder"));
    QVERIFY(language.SetActiveLanguage(QStringLiteral("French")));
    QCoreApplication::processEvents();
    const QStringList french = captions();
    const QString frenchDialog = dialogFolderType();
    language.Reset();
    QCoreApplication::processEvents();
    QCOMPARE(french, (QStringList{"Nom", "Taille", "Type", "Dernière modification", "Dossier"}));
    QCOMPARE(frenchDialog, QStringLiteral("Dossier"));
    QCOMPARE(captions(), (QStringList{"Name", "Size", "Type", "Date Modified", "Folder"}));
}

void TestBrowserFolder::enterAddsToTheActiveDocument()
{
    // Three documents, the first one's tab clicked: Enter on a picture chosen in the
    // browser adds it to that document alone; Enter on a folder opens it.
    TempFolders temp;
    RecordingDialogs dialogs;
    const QString folder = temp.Path(QStringLiteral("pictures"));
    QDir().mkpath(folder + QStringLiteral("/sub"));
    WritePicture(folder + QStringLiteral("/photo.png"), Qt::red, QSize(40, 20));
    auto main = std::make_unique<TfrmVelmoraMain>();
    auto *mgr = new TDocumentManager(main.get());
    TfrmImageBrowser *browser = CreateImageBrowser(*main);
    for (int i = 0; i < 3; ++i)
        mgr->ANewExecute();
    QCOMPARE(main->DocumentCount(), 3);
    QList<int> before;
    for (int i = 0; i < 3; ++i)
        before << dynamic_cast<TfrmDoc *>(main->Documents(i))->Label()->CurrentSide()->Objects->Count();
    QVERIFY(browser->SetRoot(folder));
    browser->SetFileView(2);
    main->resize(1200, 900);
    QVERIFY(UserInput::Activate(main.get()));
    QTabBar *tabs = main->JvTabBar1();
    UserInput::Click(tabs, tabs->tabRect(0).center());
    QCOMPARE(main->ActiveDocument(), main->Documents(0));
    QListView *view = browser->VirtualExplorerEasyListview1;
    UserInput::Click(view->viewport(), ItemPos(*browser, QStringLiteral("photo.png")));
    UserInput::Key(Qt::Key_Return);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(dynamic_cast<TfrmDoc *>(main->Documents(i))->Label()->CurrentSide()->Objects->Count(),
                 before[i] + (i == 0 ? 1 : 0));
    UserInput::Click(view->viewport(), ItemPos(*browser, QStringLiteral("sub")));
    UserInput::Key(Qt::Key_Return);
    QCOMPARE(browser->Root(), folder + QStringLiteral("/sub"));
    QVERIFY(dialogs.errors.isEmpty());
}

// "Add to Favorites" of the Internet tab is disabled while the address box is empty, and
// adds the address typed once it holds one.
void TestBrowserFolder::emptyAddressNotAdded()
{
    TempFolders temp;
    NoBrowserServices services;
    RecordingDialogs dialogs;
    TfrmImageBrowser browser({});
    browser.resize(600, 480);
    browser.show();
    QVERIFY(UserInput::Activate(&browser));
    UserInput::Click(browser.JvTabBar1, browser.JvTabBar1->tabRect(1).center());
    QCOMPARE(browser.PageControl1->currentIndex(), 1);
    auto *bar = browser.findChild<QToolBar *>(QStringLiteral("SpTBXToolbar1"));
    const auto addEnabled = [&] {
        bool enabled = true;
        (void)QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 5000);
        OnNextPopup([&enabled](QMenu *menu) {
            if (!menu)
                return;
            for (QAction *a : menu->actions())
                if (a->text() == QLatin1String("&Add to Favorites"))
                    enabled = a->isEnabled();
            menu->close();
        });
        UserInput::Click(bar->widgetForAction(browser.mnuNetFav->menuAction()));
        (void)QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 5000);
        return enabled;
    };
    UserInput::Click(browser.SpTBXComboBox1);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Key(Qt::Key_Delete);
    UserInput::Type(QStringLiteral("   "));
    QVERIFY(!addEnabled());
    UserInput::Click(browser.SpTBXComboBox1);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type(QStringLiteral("пример.рф"));
    QVERIFY(addEnabled());
    ChooseFromDropDown(bar, browser.mnuNetFav, QStringLiteral("&Add to Favorites"));
    QCOMPARE(browser.InternetFavorites, QStringList{QStringLiteral("пример.рф")});
}

QTEST_MAIN(TestBrowserFolder)
#include "tst_browserfolder.moc"
