// The image browser: which files are pictures, the list files' bytes, the address box
// (address or search), history and favourites, the folder view with its thumbnails made
// by the program's own readers, and adding pictures to the active document.
#include "ShellTestSupport.h"
#include "editor/document/Doc.h"
#include "editor/imagebrowser/BrowserLists.h"
#include "editor/imagebrowser/FolderModel.h"
#include "editor/imagebrowser/ImageBrowser.h"
#include "editor/imagebrowser/ManageFavorites.h"
#include "editor/imagebrowser/PicturePatterns.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/VelmoraMain.h"
#include "model/document/CDLabel.h"
#include "model/globals/DataFolders.h"
#include "model/objects/CDObjectList.h"
#include "model/settings/RegistryCenter.h"
#include "model/sides/CDSide.h"
#include "platform/picture/Picture.h"
#include "support/TestServices.h"

#include <QtCore/QItemSelectionModel>
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <memory>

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

void Select(TfrmImageBrowser &browser, const QStringList &names)
{
    QItemSelectionModel *selection = browser.VirtualExplorerEasyListview1->selectionModel();
    selection->clearSelection();
    for (int row = 0; row < browser.FolderModel->rowCount(); ++row)
        if (names.contains(browser.FolderModel->index(row, 0).data().toString()))
            selection->select(browser.FolderModel->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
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
    void patterns_data();
    void patterns();
    void listFileBytes();
    void listFromBytes_data();
    void listFromBytes();
    void addressBox_data();
    void addressBox();
    void historyIsCapped();
    void moveSelected_data();
    void moveSelected();
    void manageFavorites();
    void folderViewAndThumbnails();
    void addSelectedToDocument();
    void internetTab();
    void favoritesAndFirstStart();
};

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

void TestImageBrowser::historyIsCapped()
{
    QStringList history;
    for (int i = 0; i < kMaxHistory + 5; ++i)
        AddToHistory(history, QString::number(i));
    QCOMPARE(history.size(), kMaxHistory);
    QCOMPARE(history.first(), QString::number(kMaxHistory + 4));
    AddToHistory(history, QStringLiteral("Roses"));
    AddToHistory(history, QStringLiteral("roses"));
    QCOMPARE(history.filter(QRegularExpression(QStringLiteral("^roses$"), QRegularExpression::CaseInsensitiveOption)).size(), 1);
    QCOMPARE(history.first(), QStringLiteral("roses"));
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
    browser.VirtualExplorerEasyListview1->doubleClicked(browser.FolderModel->index(0, 0));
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
    // A folder typed in the path box that does not exist is told and nothing changes.
    browser.VirtualExplorerCombobox1->setEditText(pics.path + QStringLiteral("/nowhere"));
    QTest::keyClick(browser.VirtualExplorerCombobox1->lineEdit(), Qt::Key_Return);
    QCOMPARE(browser.Root(), pics.path);
    QCOMPARE(dialogs.errors.size(), 1);
    QVERIFY(dialogs.errors.first().contains(QLatin1String("nowhere")));
}

void TestImageBrowser::addSelectedToDocument()
{
    TempFolders folders;
    RecordingDialogs dialogs;
    PictureFolder pics(folders);
    auto main = std::make_unique<TfrmVelmoraMain>();
    auto *mgr = new TDocumentManager(main.get());
    TfrmImageBrowser *browser = CreateImageBrowser(*main);
    QVERIFY(browser->SetRoot(pics.path));

    // Without a document nothing happens.
    Select(*browser, {"d.gif"});
    browser->AddSelectedToDocument();
    mgr->ANewExecute();
    auto *doc = dynamic_cast<TfrmDoc *>(main->ActiveDocument());
    TCDSide *side = doc->Label()->CurrentSide();
    const int before = side->Objects->Count();

    // A document is not a picture: double-clicking it inserts nothing, and a selection
    // without pictures offers no "Add selected".
    Select(*browser, {"f.vlm"});
    browser->VirtualExplorerEasyListview1->doubleClicked(browser->FolderModel->index(5, 0));
    QCOMPARE(side->Objects->Count(), before);
    std::unique_ptr<QMenu> menu(browser->BuildContextMenu({}));
    QVERIFY(!menu->findChild<QAction *>(QStringLiteral("AddSelected")));

    // With a picture selected it is the first entry and inserts only the pictures.
    Select(*browser, {"d.gif", "f.vlm", "a.PCX"});
    QCOMPARE(browser->SelectedPictures(),
             (QStringList{pics.path + QStringLiteral("/a.PCX"), pics.path + QStringLiteral("/d.gif")}));
    menu.reset(browser->BuildContextMenu({}));
    QCOMPARE(menu->actions().first()->objectName(), QStringLiteral("AddSelected"));
    menu->actions().first()->trigger();
    QCOMPARE(side->Objects->Count(), before + 2);
    QVERIFY(doc->Modified());
    main->resize(1100, 700);
    main->show();
    Grab(*main, QStringLiteral("main-window"));
    QVERIFY(dialogs.errors.isEmpty());
}

void TestImageBrowser::internetTab()
{
    TempFolders folders;
    TestServices services;
    RecordingDialogs dialogs;
    TfrmImageBrowser browser({});
    browser.resize(300, 400);
    browser.JvTabBar1->setCurrentIndex(1);
    QCOMPARE(browser.PageControl1->currentIndex(), 1);
    QCOMPARE(Setting("LastTab").toInt(), 1);
    // Nothing opens by itself at start.
    QVERIFY(services.openedUrls.isEmpty());
    browser.show();
    Grab(browser, QStringLiteral("internet"));

    QLineEdit *edit = browser.SpTBXComboBox1->lineEdit();
    auto type = [&](const QString &text) {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    type(QStringLiteral("blue sky"));
    type(QStringLiteral("Blue Sky"));
    type(QStringLiteral("example.org"));
    QCOMPARE(services.openedUrls.size(), 3);
    QVERIFY(services.openedUrls[0].contains(QLatin1String("q=blue%20sky")));
    QCOMPARE(services.openedUrls[2], QStringLiteral("http://example.org"));
    QCOMPARE(browser.InternetHistory, (QStringList{"example.org", "Blue Sky"}));
    QCOMPARE(browser.SpTBXComboBox1->count(), 2);
    QCOMPARE(LoadListFile(InternetHistoryFile()), browser.InternetHistory);

    // Home page: set from the box, or blank (which opens nothing).
    browser.SetHomePageExecute();
    QCOMPARE(Setting("NetHome"), QStringLiteral("example.org"));
    browser.SetBlankHomePageExecute();
    QCOMPARE(Setting("NetHome"), QStringLiteral("about:blank"));
    QCOMPARE(services.openedUrls.size(), 3);

    // Keep History off empties the history and its file; typing then keeps nothing.
    browser.mnuKeepHistory->trigger();
    QVERIFY(!browser.mnuKeepHistory->isChecked());
    QCOMPARE(TempFolders::Read(InternetHistoryFile()), QByteArray("\xFF\xFE", 2));
    type(QStringLiteral("clouds"));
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

QTEST_MAIN(TestImageBrowser)
#include "tst_imagebrowser.moc"
