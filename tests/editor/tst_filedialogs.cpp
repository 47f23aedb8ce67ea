// The file dialogs: filters, starting folders, captions, overwrite prompt and results;
// the main window's dialogs as the user meets them, in English and in another language.
#include "support/UrlRecorder.h"
#include "support/UserInput.h"
#include "MainWindowFixture.h"
#include "ShellTestSupport.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/dialogs/FileDialogs.h"
#include "editor/dialogs/PicturePreview.h"
#include "editor/contents/ContentsDialogs.h"
#include "editor/options/OptionsDialogs.h"
#include "editor/main/MainCommands.h"
#include "editor/picturedialogs/PicProp.h"
#include "editor/picturedialogs/PictureDialogs.h"
#include "editor/services/EditorServices.h"
#include "model/settings/RegistryCenter.h"
#include "platform/BinaryStream.h"

#include <QtCore/QLibraryInfo>
#include <QtCore/QTimer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

namespace {

QStringList Entries(const QComboBox &box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

// The export dialog's first entry.
const QString kExportAll = QStringLiteral(
    "All (*.jpg; *.jpeg; *.png; *.pdf; *.bmp; *.pcx; *.pcc; *.tga; *.vst; *.afi; *.tif; *.tiff; *.ico; *.wmf; *.emf)");

// The open-picture dialog's list, as the user reads it.
const QStringList kPictureEntries{
    "All (*.bmp; *.jpg; *.jpeg; *.png; *.pcx; *.pcc; *.tga; *.vst; *.afi;*.tif; *.tiff; *.ico; *.wmf; *.emf)",
    "Bitmap Image (*.bmp)", "Jpeg Image (*.jpg; *.jpeg)", "PNG Image (*.png)", "PCX Image (*.pcx; *.pcc)",
    "TGA Image (*.tga; *.vst; *.afi)", "TIFF Image (*.tif; *.tiff)", "Windows Icon (*.ico)",
    "Windows Metafile (*.wmf; *.emf)"};

// What a file dialog shows.
struct TSeen
{
    QString Title;
    QStringList Entries;
    QString Current; // the chosen entry
    QString Folder;
    QString LookIn, FileName, FileType; // the captions beside the boxes
    QStringList Buttons;
    QString Name; // the name box's text
};

TSeen See(const QFileDialog &d)
{
    TSeen seen;
    seen.Title = d.windowTitle();
    const auto *types = d.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    seen.Entries = Entries(*types);
    seen.Current = types->currentText();
    seen.Folder = d.directory().absolutePath();
    seen.LookIn = d.findChild<QLabel *>(QStringLiteral("lookInLabel"))->text();
    seen.FileName = d.findChild<QLabel *>(QStringLiteral("fileNameLabel"))->text();
    seen.FileType = d.findChild<QLabel *>(QStringLiteral("fileTypeLabel"))->text();
    for (QAbstractButton *b : d.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->buttons())
        seen.Buttons << b->text();
    seen.Name = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
    return seen;
}

// Answers a file dialog as a user does: shows it, moves the file type list down by
// filterSteps entries with the arrow key, types a full name into the name box (which
// has the focus) and presses Enter. An empty name presses Esc instead.
int Answer(QFileDialog &d, int filterSteps, const QString &name)
{
    d.show();
    QApplication::setActiveWindow(&d);
    (void)QTest::qWaitForWindowActive(&d);
    auto *types = d.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    types->setFocus();
    for (int i = 0; i < filterSteps; ++i)
        QTest::keyClick(types, Qt::Key_Down);
    auto *edit = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    edit->setFocus();
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : edit;
    if (name.isEmpty()) {
        QTest::keyClick(focus, Qt::Key_Escape);
    } else {
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus, name);
        QTest::keyClick(focus, Qt::Key_Return);
    }
    d.hide();
    return d.result();
}

QString WritePicture(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(path);
    return path;
}

void Click(TfrmVelmoraMain &main, const char *toolbar, const char *action)
{
    QWidget *button = main.Toolbar(QLatin1String(toolbar))->widgetForAction(main.Action(QLatin1String(action)));
    QVERIFY2(button, action);
    QTest::mouseClick(button, Qt::LeftButton);
}



// Chooses a command of the main window's menu bar with the mouse: the menu's title, then
// the item.
void ChooseMenuItem(TfrmVelmoraMain &main, const char *menuName, const char *action)
{
    QMenu *menu = main.MainMenu(QLatin1String(menuName));
    QMenuBar *bar = main.menuBar();
    QVERIFY(menu && UserInput::Activate(&main));
    UserInput::Click(bar, bar->actionGeometry(menu->menuAction()).center());
    QTRY_VERIFY(menu->isVisible());
    QAction *item = main.Action(QLatin1String(action));
    QVERIFY2(item && item->isEnabled(), action);
    UserInput::Click(menu, menu->actionGeometry(item).center());
}

// Picks an entry of the language dialog with the mouse and presses OK.
int PickLanguage(QDialog &d, const QString &name)
{
    if (!UserInput::Activate(&d))
        return int(QDialog::Rejected);
    auto *combo = d.findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    UserInput::Click(combo);
    QAbstractItemView *list = combo->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }))
        return int(QDialog::Rejected);
    const int row = combo->findText(name);
    UserInput::Click(list->viewport(), list->visualRect(list->model()->index(row, 0)).center());
    UserInput::Click(d.findChild<QPushButton *>(QStringLiteral("Button1")));
    d.hide();
    return d.result();
}

// The file view a file dialog shows (its list or its details).
QAbstractItemView *ShownFileView(QFileDialog &d)
{
    auto *list = d.findChild<QListView *>(QStringLiteral("listView"));
    return list->isVisible() ? static_cast<QAbstractItemView *>(list)
                             : d.findChild<QTreeView *>(QStringLiteral("treeView"));
}

// The row of a file dialog's view that shows the name, once the folder was read.
QModelIndex ListedFile(QAbstractItemView *view, const QString &name)
{
    QModelIndex found;
    QTest::qWaitFor([&] {
        const QAbstractItemModel *model = view->model();
        for (int i = 0; i < model->rowCount(view->rootIndex()) && !found.isValid(); ++i)
            if (model->index(i, 0, view->rootIndex()).data().toString() == name)
                found = model->index(i, 0, view->rootIndex());
        return found.isValid();
    });
    return found;
}

// A shown main window with its commands, a new design and the picture dialogs.
struct TMainFixture : TMainWindowFixture
{
    TMainFixture()
    {
        RegisterPictureDialogs();
        Start();
        dialogs.modals.clear();
    }
    ~TMainFixture()
    {
        DialogRoutines() = TDialogRoutines();
        SetServices(nullptr);
    }
    void Start()
    {
        dialogs.threeWayAnswer = DialogServices::No; // closing does not save the design
        services = std::make_unique<UrlRecorder>(main->RC(), main.get());
        SetServices(services.get());
        new TMainCommands(main.get());
        main->resize(1100, 760);
        main->show();
        (void)QTest::qWaitForWindowExposed(main.get());
    }
    // A second start in the same folders: a new main window with a new design.
    void Restart()
    {
        main->close();
        SetServices(nullptr);
        services.reset();
        main = std::make_unique<TfrmVelmoraMain>();
        mgr = new TDocumentManager(main.get());
        mgr->ANewExecute();
        doc = dynamic_cast<TfrmDoc *>(main->ActiveDocument());
        Start();
    }
    int storedFilter() const { return main->RC()->Values()->GetValue(QStringLiteral("LastImgFilter")).toInt(); }

    std::unique_ptr<UrlRecorder> services;
};

const char kFrench[] = "Velmora language file 1\n"
                       "language French\n"
                       "[frmVelmoraMain]\n"
                       "OD.Title = Ouvrir un fichier Velmora\n"
                       "OD.Filter = Fichiers Velmora (*.vlm)|*.vlm|Fichiers Tessaly (*.tsy)|*.tsy|"
                       "Modèles Velmora (*.vlt)|*.vlt|Tous les fichiers pris en charge (*.vlm; *.tsy; *.vlt)|"
                       "*.vlm;*.tsy;*.vlt|Tous les fichiers (*.*)|*.*\n"
                       "SD.Title = Enregistrer un fichier Velmora\n"
                       "OPD.Title = Ouvrir une image\n"
                       "OPD.Filter = Toutes les images|*.bmp;*.jpg;*.jpeg;*.png;*.pcx;*.pcc;*.tga;*.vst;*.afi;*.tif;"
                       "*.tiff;*.ico;*.wmf;*.emf|Image bitmap (*.bmp)|*.bmp|Image Jpeg (*.jpg; *.jpeg)|*.jpg;*.jpeg|"
                       "Image PNG (*.png)|*.png|Image PCX (*.pcx; *.pcc)|*.pcx;*.pcc|Image TGA (*.tga; *.vst; *.afi)|"
                       "*.tga;*.vst;*.afi|Image TIFF (*.tif; *.tiff)|*.tif;*.tiff|Icône Windows (*.ico)|*.ico|"
                       "Métafichier Windows (*.wmf; *.emf)|*.wmf;*.emf\n"
                       "SPD.Filter = Toutes les images|*.jpg\n"
                       "FileDialog.Look in: = Regarder dans :\n"
                       "FileDialog.File name: = Nom du fichier :\n"
                       "FileDialog.Files of type: = Fichiers de type :\n"
                       "FileDialog.Open = &Ouvrir\n"
                       "FileDialog.Save = &Enregistrer\n"
                       "FileDialog.Cancel = Annuler\n";

// Picks an entry of a file dialog's type list with the mouse.
void ChooseType(QFileDialog &d, const QString &entry)
{
    auto *types = d.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    const int row = types->findText(entry);
    QVERIFY2(row >= 0, qPrintable(entry));
    UserInput::Click(types);
    QAbstractItemView *list = types->view();
    QVERIFY(QTest::qWaitFor([list] { return list->isVisible(); }));
    list->scrollTo(list->model()->index(row, 0));
    UserInput::Click(list->viewport(), list->visualRect(list->model()->index(row, 0)).center());
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(types->currentText(), entry);
}

// Clicks into a file dialog's name box, types the name over what it holds and presses Enter.
void TypeName(QFileDialog &d, const QString &name)
{
    auto *edit = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    UserInput::Click(edit);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type(name);
    UserInput::Key(Qt::Key_Return);
}

// Clicks the message box's button of this role.
void ClickButton(QMessageBox &box, QMessageBox::StandardButton which)
{
    if (QAbstractButton *button = box.button(which))
        UserInput::Click(button);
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

class TestFileDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nameFilters_data();
    void nameFilters();
    void initialDir_data();
    void initialDir();
    void preparedDialog_data();
    void preparedDialog();
    void results();
    void mainWindowDialogs_data();
    void mainWindowDialogs();
    void saveNameTypedOverPattern();
    void translated();
    void openPictureDialogEverywhere();
    void lastImgFilterAtClose_data();
    void lastImgFilterAtClose();
    void picturePreview();
    void qtTextsFollowLanguage();
    void dialogsFitTheirTitles_data();
    void dialogsFitTheirTitles();
    void typeDecidesExtension_data();
    void typeDecidesExtension();
    void replaceAsked_data();
    void replaceAsked();
    void columnsShowWholeTexts_data();
    void columnsShowWholeTexts();
    void largeTwoColourPreview();
    void nameTooLong_data();
    void nameTooLong();
    void relativeNameTyped_data();
    void relativeNameTyped();
};

void TestFileDialogs::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty") << QString() << QStringList{QStringLiteral("All files (*.*) (*)")};
    QTest::newRow("template")
        << QStringLiteral("Velmora Template Files (*.vlt)|*.vlt|All Files (*.*)|*.*")
        << QStringList{QStringLiteral("Velmora Template Files (*.vlt) (*.vlt)"), QStringLiteral("All Files (*.*) (*)")};
    QTest::newRow("several patterns") << QStringLiteral("All Supported|*.vlm;*.tsy; *.vlt")
                                      << QStringList{QStringLiteral("All Supported (*.vlm *.tsy *.vlt)")};
}

void TestFileDialogs::nameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(FileDialogNameFilters(filter), expected);
}

void TestFileDialogs::initialDir_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("expected");
    QTest::newRow("root stays") << QStringLiteral("/") << QStringLiteral("/");
    QTest::newRow("trailing slash goes") << QStringLiteral("/work/labels/") << QStringLiteral("/work/labels");
    QTest::newRow("plain") << QStringLiteral("/work") << QStringLiteral("/work");
}

void TestFileDialogs::initialDir()
{
    QFETCH(QString, dir);
    QFETCH(QString, expected);
    QCOMPARE(TrimInitialDir(dir), expected);
}

void TestFileDialogs::preparedDialog_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("suffix"); // what a name typed without an extension gets
    QTest::newRow("open, default filter") << false << -1 << 1 << "a";
    QTest::newRow("open, index 0 is the first") << false << 0 << 1 << "a";
    QTest::newRow("save, third filter") << true << 3 << 3 << "c";
}

void TestFileDialogs::preparedDialog()
{
    QFETCH(bool, save);
    QFETCH(int, index);
    QFETCH(int, selected);
    QFileDialog d;
    PrepareFileDialog(d, QStringLiteral("*.vlm"), QStringLiteral("A|*.a|B|*.b|C|*.c"), QStringLiteral("vlm"),
                      QStringLiteral("Open Velmora file"), QString(), save, index);
    QVERIFY(d.testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(d.windowTitle(), QStringLiteral("Open Velmora file"));
    QCOMPARE(d.acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    QCOMPARE(d.labelText(QFileDialog::Accept), save ? QStringLiteral("&Save") : QStringLiteral("Open"));
    QCOMPARE(d.testOption(QFileDialog::DontConfirmOverwrite), !save);
    QTEST(d.defaultSuffix(), "suffix");
    QCOMPARE(d.fileMode(), QFileDialog::AnyFile);
    // The list shows each description once, without the patterns Qt matches with.
    const auto *types = d.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QCOMPARE(Entries(*types), (QStringList{"A", "B", "C"}));
    QCOMPARE(types->currentIndex(), selected - 1);
}

void TestFileDialogs::results()
{
    TempFolders folders;
    RecordingDialogs dialogs;
    QString name = QStringLiteral("*.vlm");
    QVERIFY(!ExecuteFileDialog(name, QString(), QStringLiteral("vlm"), QStringLiteral("T"), QString(), false));
    QCOMPARE(name, QStringLiteral("*.vlm"));
    const QString chosen = folders.Path(QStringLiteral("missing.png"));
    dialogs.onModal = [chosen](QDialog &d) {
        auto &fd = static_cast<QFileDialog &>(d);
        fd.selectFile(chosen);
        fd.selectNameFilter(fd.nameFilters().at(2));
        return int(QDialog::Accepted);
    };
    TFileDialogSetup spd;
    spd.Title = QStringLiteral("Export side graphic to file");
    spd.Filter = QStringLiteral("All|*.jpg;*.png|Jpeg Image (*.jpg; *.jpeg)|*.jpg;*.jpeg|PNG Image (*.png)|*.png");
    spd.DefaultExt = QStringLiteral("jpg");
    QVERIFY(ExecuteSavePictureDialog(name, spd));
    QCOMPARE(name, chosen); // a missing file is returned as typed
    QCOMPARE(spd.FilterIndex, 3);
    // Cancel leaves the remembered filter.
    dialogs.onModal = nullptr;
    QVERIFY(!ExecuteSavePictureDialog(name, spd));
    QCOMPARE(spd.FilterIndex, 3);
}

// Each of the main window's dialogs shows its title and its filter entries once each.
void TestFileDialogs::mainWindowDialogs_data()
{
    QTest::addColumn<QString>("toolbar");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("accept");
    QTest::addColumn<QString>("name"); // what the name box starts with
    const QStringList documents{"Velmora Files (*.vlm)", "Tessaly Files (*.tsy)", "Velmora Template Files (*.vlt)",
                                "All Supported Files (*.vlm; *.tsy; *.vlt)", "All Files (*.*)"};
    QTest::newRow("open") << "TBMainToolbar" << "AOpen" << "Open Velmora file" << documents << "Open" << "*.vlm";
    QTest::newRow("save") << "TBMainToolbar" << "ASave" << "Save Velmora file" << documents << "&Save" << "*.vlm";
    QTest::newRow("insert picture") << "TBEditToolbar" << "AInsertPicture" << "Open picture" << kPictureEntries
                                    << "Open" << "";
}

void TestFileDialogs::mainWindowDialogs()
{
    QFETCH(QString, toolbar);
    QFETCH(QString, action);
    TMainFixture f;
    QList<TSeen> seen;
    f.dialogs.onModal = [&seen](QDialog &d) {
        if (auto *fd = qobject_cast<QFileDialog *>(&d))
            seen << See(*fd);
        return int(QDialog::Rejected);
    };
    Click(*f.main, qPrintable(toolbar), qPrintable(action));
    QCOMPARE(seen.size(), 1);
    QTEST(seen[0].Title, "title");
    QTEST(seen[0].Entries, "entries");
    QCOMPARE(seen[0].LookIn, QStringLiteral("Look in:"));
    QCOMPARE(seen[0].FileType, QStringLiteral("Files of type:"));
    QFETCH(QString, accept);
    QVERIFY2(seen[0].Buttons.contains(accept), qPrintable(seen[0].Buttons.join(QLatin1Char(','))));
    QVERIFY(seen[0].Buttons.contains(QStringLiteral("Cancel")));
    QTEST(seen[0].Name, "name");
}

// Saving a new design: the name box starts with "*.vlm"; Enter on it keeps the dialog
// open, and the name typed over it is the file written.
void TestFileDialogs::saveNameTypedOverPattern()
{
    TMainFixture f;
    const QString folder = f.folders.Path(QStringLiteral("designs"));
    QVERIFY(QDir().mkpath(folder));
    bool openAfterEnter = false;
    f.dialogs.onModal = [&](QDialog &d) {
        auto &fd = static_cast<QFileDialog &>(d);
        fd.setDirectory(folder);
        if (!UserInput::Activate(&fd))
            return int(QDialog::Rejected);
        UserInput::Key(Qt::Key_Return);
        openAfterEnter = fd.isVisible() && fd.result() != QDialog::Accepted;
        UserInput::Type(QStringLiteral("mine"));
        UserInput::Key(Qt::Key_Return);
        return fd.result();
    };
    QVERIFY(UserInput::Activate(f.main.get()));
    UserInput::Key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(openAfterEnter);
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/mine.vlm")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/*.vlm")));
    QCOMPARE(f.doc->FileName, folder + QStringLiteral("/mine.vlm"));
}

// With French active the titles, filters and captions are French; the picture dialogs
// keep their English titles, and a translated filter that lost entries is not used.
void TestFileDialogs::translated()
{
    TMainFixture f;
    TempFolders::Write(f.folders.Path(QStringLiteral("seed/French.sil")), kFrench);
    f.main->LoadLanguage(QStringLiteral("French"));
    QList<TSeen> seen;
    f.dialogs.onModal = [&seen](QDialog &d) {
        if (auto *fd = qobject_cast<QFileDialog *>(&d))
            seen << See(*fd);
        if (d.objectName() == QLatin1String("frmGetResolution"))
            return int(QDialog::Accepted);
        return int(QDialog::Rejected);
    };
    Click(*f.main, "TBMainToolbar", "AOpen");
    Click(*f.main, "TBMainToolbar", "ASave");
    Click(*f.main, "TBEditToolbar", "AInsertPicture");
    Click(*f.main, "TBMainToolbar", "AExportCurrent");
    QCOMPARE(seen.size(), 4);

    QCOMPARE(seen[0].Title, QStringLiteral("Ouvrir un fichier Velmora"));
    QCOMPARE(seen[0].Entries.value(0), QStringLiteral("Fichiers Velmora (*.vlm)"));
    QCOMPARE(seen[0].Entries.size(), 5);
    QCOMPARE(seen[0].LookIn, QStringLiteral("Regarder dans :"));
    QCOMPARE(seen[0].FileName, QStringLiteral("Nom du fichier :"));
    QCOMPARE(seen[0].FileType, QStringLiteral("Fichiers de type :"));
    QVERIFY(seen[0].Buttons.contains(QStringLiteral("&Ouvrir")) && seen[0].Buttons.contains(QStringLiteral("Annuler")));
    // The save dialog: its own title, the open dialog's captions, "Save" on its button.
    QCOMPARE(seen[1].Title, QStringLiteral("Enregistrer un fichier Velmora"));
    QCOMPARE(seen[1].LookIn, QStringLiteral("Regarder dans :"));
    QVERIFY(seen[1].Buttons.contains(QStringLiteral("&Enregistrer")));
    // The open-picture dialog: English title, French entries.
    QCOMPARE(seen[2].Title, QStringLiteral("Open picture"));
    QCOMPARE(seen[2].Entries.value(3), QStringLiteral("Image PNG (*.png)"));
    QCOMPARE(seen[2].Entries.size(), kPictureEntries.size());
    // The export dialog's French filter has one entry where ten are designed: English.
    QCOMPARE(seen[3].Title, QStringLiteral("Export side graphic to file"));
    QCOMPARE(seen[3].Entries.value(4), QStringLiteral("PNG Image (*.png)"));
    QCOMPARE(seen[3].Entries.size(), 10);
}

// Insert picture, Replace image, Set background and the picture properties' Open are one
// dialog: each starts where the last picture came from, with the filter last chosen,
// and the filter is kept for the next start.
void TestFileDialogs::openPictureDialogEverywhere()
{
    TMainFixture f;
    const QString first = WritePicture(f.folders.Path(QStringLiteral("pictures/first.png")));
    const QString second = WritePicture(f.folders.Path(QStringLiteral("pictures/second.png")));
    QList<TSeen> seen;
    f.dialogs.onModal = [&](QDialog &d) {
        if (auto *fd = qobject_cast<QFileDialog *>(&d)) {
            seen << See(*fd);
            // PNG is the fourth entry: three steps down from "All", in the first dialog only.
            return Answer(*fd, seen.size() == 1 ? 3 : 0, seen.size() == 1 ? first : second);
        }
        if (auto *prop = qobject_cast<TfrmPicProp *>(&d)) {
            for (QToolBar *bar : prop->findChildren<QToolBar *>())
                if (QWidget *open = bar->widgetForAction(prop->AOpenFile))
                    QTest::mouseClick(open, Qt::LeftButton);
        }
        return int(QDialog::Rejected);
    };
    Click(*f.main, "TBEditToolbar", "AInsertPicture");
    QCOMPARE(f.side()->Objects->Count(), 1); // the inserted picture, selected
    f.main->Action(QStringLiteral("AReplaceImage"))->trigger();
    f.main->Action(QStringLiteral("ASetBackground"))->trigger();
    QCOMPARE(seen.size(), 4);
    const QString folder = QFileInfo(first).absolutePath();
    for (int i = 0; i < seen.size(); ++i) {
        QCOMPARE(seen[i].Title, QStringLiteral("Open picture"));
        QCOMPARE(seen[i].Entries, kPictureEntries);
        QCOMPARE(seen[i].Current, i == 0 ? kPictureEntries[0] : QStringLiteral("PNG Image (*.png)"));
        if (i > 0)
            QCOMPARE(seen[i].Folder, folder);
    }

    f.Restart();
    QCOMPARE(f.storedFilter(), 4);
    seen.clear();
    Click(*f.main, "TBEditToolbar", "AInsertPicture");
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].Current, QStringLiteral("PNG Image (*.png)"));
}

// At close "LastImgFilter" takes the open-picture dialog's filter when it changed, else
// the export dialog's (PNG: 4 in the one, 5 in the other, which lists PDF before it).
void TestFileDialogs::lastImgFilterAtClose_data()
{
    QTest::addColumn<int>("openSteps");   // -1: the dialog is not used
    QTest::addColumn<int>("exportSteps"); // -1: no export
    QTest::addColumn<int>("stored");
    QTest::newRow("neither") << -1 << -1 << 0;
    QTest::newRow("open picture") << 3 << -1 << 4;
    QTest::newRow("export") << -1 << 4 << 5;
    QTest::newRow("both: the open-picture dialog's") << 3 << 4 << 4;
    // The first entry, chosen, is index 1: it differs from the stored 0 and wins.
    QTest::newRow("open picture left at All, export") << 0 << 4 << 1;
}

void TestFileDialogs::lastImgFilterAtClose()
{
    QFETCH(int, openSteps);
    QFETCH(int, exportSteps);
    TMainFixture f;
    const QString picture = WritePicture(f.folders.Path(QStringLiteral("pictures/p.png")));
    const QString exported = f.folders.Path(QStringLiteral("out/front.png"));
    QDir().mkpath(QFileInfo(exported).absolutePath());
    int steps = 0;
    QString name;
    f.dialogs.onModal = [&](QDialog &d) {
        if (auto *fd = qobject_cast<QFileDialog *>(&d))
            return Answer(*fd, steps, name);
        if (d.objectName() == QLatin1String("frmGetResolution")) {
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
            return d.result();
        }
        return int(QDialog::Rejected);
    };
    if (openSteps >= 0) {
        steps = openSteps;
        name = picture;
        Click(*f.main, "TBEditToolbar", "AInsertPicture");
        QCOMPARE(f.side()->Objects->Count(), 1);
    }
    if (exportSteps >= 0) {
        steps = exportSteps;
        name = exported;
        Click(*f.main, "TBMainToolbar", "AExportCurrent");
        QTRY_VERIFY(QFileInfo::exists(exported));
    }
    f.main->close();
    QTEST(f.storedFilter(), "stored");
}

// The open-picture dialog shows "Picture:" and "(None)" until a picture is chosen, then
// the picture with its size; "Preview" shows it larger.
void TestFileDialogs::picturePreview()
{
    TMainFixture f;
    const QString picture = WritePicture(f.folders.Path(QStringLiteral("pictures/photo.png")));
    // The dialog starts in the pictures' folder with nothing chosen.
    OpenPictureSetup().FileName.clear();
    OpenPictureSetup().InitialDir = QFileInfo(picture).absolutePath();
    struct TPanel
    {
        QString label, image;
        bool shown = false, button = false;
    };
    QList<TPanel> panels;
    QString previewTitle;
    QSize previewSize;
    f.dialogs.onModal = [&](QDialog &d) {
        if (d.objectName() == QLatin1String("PreviewWindow")) {
            previewTitle = d.windowTitle();
            previewSize = d.findChild<QLabel *>(QStringLiteral("Image"))->pixmap().size();
            return int(QDialog::Rejected);
        }
        auto *fd = qobject_cast<QFileDialog *>(&d);
        auto *panel = fd ? fd->findChild<TPicturePreview *>() : nullptr;
        if (!panel || !UserInput::Activate(fd))
            return int(QDialog::Rejected);
        auto look = [&] {
            panels << TPanel{panel->PictureLabel()->text(), panel->ImageCtrl()->text(),
                             !panel->ImageCtrl()->pixmap().isNull(), panel->PreviewButton()->isEnabled()};
        };
        look();
        QAbstractItemView *view = ShownFileView(*fd);
        const QModelIndex row = ListedFile(view, QStringLiteral("photo.png"));
        if (row.isValid())
            UserInput::Click(view->viewport(), view->visualRect(row).center());
        look();
        UserInput::Click(panel->PreviewButton());
        UserInput::Key(Qt::Key_Escape);
        fd->hide();
        return fd->result();
    };
    UserInput::Click(f.main->Toolbar(QStringLiteral("TBEditToolbar"))
                         ->widgetForAction(f.main->Action(QStringLiteral("AInsertPicture"))));
    QCOMPARE(panels.size(), 2);
    QCOMPARE(panels[0].label, QStringLiteral("Picture:"));
    QCOMPARE(panels[0].image, QStringLiteral("(None)"));
    QVERIFY(!panels[0].shown && !panels[0].button);
    QCOMPARE(panels[1].label, QStringLiteral("Picture: 20 x 10"));
    QVERIFY(panels[1].shown && panels[1].button);
    QCOMPARE(previewTitle, QStringLiteral("Preview"));
    QCOMPARE(previewSize, QSize(20, 10));
    QCOMPARE(f.side()->Objects->Count(), 0); // Esc chose nothing
}

// What Qt's file dialog adds by itself (column headers, "Computer") follows the language
// chosen in the language dialog, and goes back to English with it; the places' names are
// not cut in either language.
void TestFileDialogs::qtTextsFollowLanguage()
{
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_fr.qm")))
        QSKIP("Qt's French translation is not installed (qt6-translations-l10n)");
    TMainFixture f;
    TempFolders::Write(f.folders.Path(QStringLiteral("seed/French.sil")), kFrench);
    QString language;
    QStringList headers, places, cut;
    f.dialogs.onModal = [&](QDialog &d) {
        if (d.objectName() == QLatin1String("frmLanguage"))
            return PickLanguage(d, language);
        if (auto *fd = qobject_cast<QFileDialog *>(&d)) {
            headers << fd->findChild<QTreeView *>(QStringLiteral("treeView"))->model()->headerData(0, Qt::Horizontal).toString();
            const QAbstractItemModel *sidebar = fd->findChild<QListView *>(QStringLiteral("sidebar"))->model();
            QStringList names;
            for (int i = 0; i < sidebar->rowCount(); ++i)
                names << sidebar->index(i, 0).data().toString();
            places << names.join(QLatin1Char('|'));
            // Shown, every place's name is seen whole beside its icon.
            fd->show();
            if (QTest::qWaitForWindowExposed(fd)) {
                auto *list = fd->findChild<QListView *>(QStringLiteral("sidebar"));
                for (int i = 0; i < sidebar->rowCount(); ++i)
                    if (list->sizeHintForIndex(sidebar->index(i, 0)).width() > list->viewport()->width())
                        cut << sidebar->index(i, 0).data().toString();
            }
            fd->hide();
        }
        return int(QDialog::Rejected);
    };
    QWidget *open = f.main->Toolbar(QStringLiteral("TBMainToolbar"))->widgetForAction(f.main->Action(QStringLiteral("AOpen")));
    for (const char *name : {"French", "English"}) {
        language = QLatin1String(name);
        ChooseMenuItem(*f.main, "mnuTools", "ALanguage");
        UserInput::Click(open);
    }
    QCOMPARE(headers, (QStringList{QStringLiteral("Nom"), QStringLiteral("Name")}));
    QCOMPARE(places.size(), 2);
    QVERIFY2(places[0].contains(QStringLiteral("Ordinateur")), qPrintable(places[0]));
    QVERIFY2(places[1].contains(QStringLiteral("Computer")), qPrintable(places[1]));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('|'))));
}

// Each dialog opens at least as wide as its whole title, as the window system shows it
// (with the program's name) in a bold title font beside the title bar's buttons.
void TestFileDialogs::dialogsFitTheirTitles_data()
{
    QTest::addColumn<QString>("menu"); // empty: the main toolbar's button
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("export") << "" << "AExportCurrent" << "frmGetResolution";
    QTest::newRow("language") << "mnuTools" << "ALanguage" << "frmLanguage";
    QTest::newRow("options") << "mnuTools" << "AConfig" << "frmOptions";
    QTest::newRow("file list") << "mnuLabel" << "AFileList" << "frmFileList";
}

void TestFileDialogs::dialogsFitTheirTitles()
{
    QFETCH(QString, menu);
    QFETCH(QString, action);
    QFETCH(QString, dialog);
    const QString program = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Velmora"));
    TMainFixture f;
    RegisterOptionsDialogs(*f.main);
    RegisterContentsDialogs();
    f.main->UpdateCommandStates();
    QString title;
    int width = 0;
    f.dialogs.onModal = [&](QDialog &d) {
        if (d.objectName() == dialog && UserInput::Activate(&d)) {
            title = d.windowTitle();
            width = d.frameGeometry().width();
            d.hide();
        }
        return int(QDialog::Rejected);
    };
    if (menu.isEmpty())
        UserInput::Click(f.main->Toolbar(QStringLiteral("TBMainToolbar"))->widgetForAction(f.main->Action(action)));
    else
        ChooseMenuItem(*f.main, qPrintable(menu), qPrintable(action));
    QGuiApplication::setApplicationDisplayName(program);
    QVERIFY(!title.isEmpty());
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The title with the program's name, and room for an icon and three buttons with their gaps.
    const int needed = metrics.horizontalAdvance(title + QStringLiteral(" \u2014 Velmora")) + 7 * metrics.height();
    QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 px for \"%2\", %3 needed").arg(width).arg(title).arg(needed)));
}

// The type chosen in a save dialog decides the extension a name typed without one gets,
// and the next export proposes its name with the type it starts with.
void TestFileDialogs::typeDecidesExtension_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("magic"); // the file's first bytes
    QTest::newRow("export as PNG") << "AExportCurrent" << "PNG Image (*.png)" << "exp1" << "exp1.png"
                                   << QByteArray("\x89PNG");
    QTest::newRow("export as bitmap") << "AExportCurrent" << "Bitmap Image (*.bmp)" << "exp2" << "exp2.bmp"
                                      << QByteArray("BM");
    QTest::newRow("export, All: JPEG") << "AExportCurrent" << kExportAll << "exp3" << "exp3.jpg"
                                       << QByteArray("\xFF\xD8\xFF");
    QTest::newRow("save as a template") << "ASaveAs" << "Velmora Template Files (*.vlt)" << "t1" << "t1.vlt"
                                        << QByteArray();
    QTest::newRow("save as, no type chosen") << "ASaveAs" << "" << "d1" << "d1.vlm" << QByteArray();
}

void TestFileDialogs::typeDecidesExtension()
{
    QFETCH(QString, action);
    QFETCH(QString, type);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QByteArray, magic);
    TMainFixture f;
    const QString folder = f.folders.Path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    QList<TSeen> seen;
    bool answer = true;
    f.dialogs.onModal = [&](QDialog &d) {
        if (d.objectName() == QLatin1String("frmGetResolution") && UserInput::Activate(&d)) {
            UserInput::Click(d.findChild<QPushButton *>(QStringLiteral("Button1")));
            return d.result();
        }
        auto *fd = qobject_cast<QFileDialog *>(&d);
        if (!fd || !UserInput::Activate(fd))
            return int(QDialog::Rejected);
        seen << See(*fd);
        if (!answer) {
            UserInput::Key(Qt::Key_Escape);
            return fd->result();
        }
        fd->setDirectory(folder);
        if (!type.isEmpty())
            ChooseType(*fd, type);
        TypeName(*fd, typed);
        fd->hide();
        return fd->result();
    };
    const auto run = [&] {
        if (action == QLatin1String("ASaveAs"))
            ChooseMenuItem(*f.main, "mnuFile", "ASaveAs");
        else
            UserInput::Click(f.main->Toolbar(QStringLiteral("TBMainToolbar"))->widgetForAction(f.main->Action(action)));
    };
    run();
    QCOMPARE(seen.size(), 1);
    const QString path = folder + QLatin1Char('/') + written;
    QTRY_VERIFY2(QFileInfo::exists(path), qPrintable(QDir(folder).entryList(QDir::Files).join(QLatin1Char(' '))));
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
    QVERIFY(TempFolders::Read(path).startsWith(magic));
    // The next time: the type chosen, and the name with its extension.
    answer = false;
    run();
    QCOMPARE(seen.size(), 2);
    // (Only the picture dialogs keep the type chosen.)
    if (!type.isEmpty() && action != QLatin1String("ASaveAs"))
        QCOMPARE(seen[1].Current, type);
    QCOMPARE(QFileInfo(seen[1].Name).fileName(), written);
}

// Saving over a file asks first, in a box as wide as its title; No keeps the user's file
// and the dialog, Yes replaces it. Opening asks nothing.
void TestFileDialogs::replaceAsked_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("No keeps the file") << false;
    QTest::newRow("Yes replaces it") << true;
}

void TestFileDialogs::replaceAsked()
{
    QFETCH(bool, replace);
    const QString program = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Velmora"));
    TMainFixture f;
    const QString mine = f.folders.Path(QStringLiteral("out/mine.png"));
    TempFolders::Write(mine, "the user's own file");
    QStringList questions;
    int width = 0;
    bool stayedOpen = false;
    f.dialogs.onModal = [&](QDialog &d) {
        if (d.objectName() == QLatin1String("frmGetResolution") && UserInput::Activate(&d)) {
            UserInput::Click(d.findChild<QPushButton *>(QStringLiteral("Button1")));
            return d.result();
        }
        if (auto *box = qobject_cast<QMessageBox *>(&d); box && UserInput::Activate(box)) {
            questions << box->windowTitle() + QLatin1Char('|') + box->text();
            width = box->frameGeometry().width();
            ClickButton(*box, replace ? QMessageBox::Yes : QMessageBox::No);
            box->hide();
            return box->result();
        }
        auto *fd = qobject_cast<QFileDialog *>(&d);
        if (!fd || !UserInput::Activate(fd))
            return int(QDialog::Rejected);
        TypeName(*fd, mine);
        stayedOpen = fd->isVisible() && fd->result() != QDialog::Accepted;
        if (stayedOpen)
            UserInput::Key(Qt::Key_Escape);
        fd->hide();
        return fd->result();
    };
    // A question asked past the program's dialogs (which no test double answers) is
    // answered here and told apart.
    QTimer stray;
    connect(&stray, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box->objectName() != QLatin1String("ReplaceQuestion")) {
            questions << QStringLiteral("unexpected box: ") + box->text();
            ClickButton(*box, QMessageBox::No);
        }
    });
    stray.start(50);
    UserInput::Click(f.main->Toolbar(QStringLiteral("TBMainToolbar"))
                         ->widgetForAction(f.main->Action(QStringLiteral("AExportCurrent"))));
    stray.stop();
    QGuiApplication::setApplicationDisplayName(program);
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions[0], QStringLiteral("Export side graphic to file|mine.png already exists.\nDo you want to replace it?"));
    QVERIFY2(width >= TitleNeeds(QStringLiteral("Export side graphic to file")),
             qPrintable(QStringLiteral("%1 px, %2 needed").arg(width).arg(TitleNeeds(QStringLiteral("Export side graphic to file")))));
    QCOMPARE(stayedOpen, !replace);
    if (replace)
        QTRY_VERIFY(TempFolders::Read(mine).startsWith("\x89PNG"));
    else
        QCOMPARE(TempFolders::Read(mine), QByteArray("the user's own file"));

    // Opening an existing document asks nothing.
    questions.clear();
    const QString document = f.folders.Path(QStringLiteral("out/doc.vlm"));
    StreamWriter out;
    f.doc->Label()->SaveToStream(out, false);
    TempFolders::Write(document, out.Data());
    f.dialogs.onModal = [&](QDialog &d) {
        auto *fd = qobject_cast<QFileDialog *>(&d);
        if (!fd || !UserInput::Activate(fd))
            return int(QDialog::Rejected);
        TypeName(*fd, document);
        fd->hide();
        return fd->result();
    };
    UserInput::Click(f.main->Toolbar(QStringLiteral("TBMainToolbar"))->widgetForAction(f.main->Action(QStringLiteral("AOpen"))));
    QVERIFY(questions.isEmpty());
    QCOMPARE(dynamic_cast<TfrmDoc *>(f.main->ActiveDocument())->FileName, document);
}

// The details view of every file dialog shows its sizes, types and dates whole, and all
// its columns beside the picture panel without scrolling.
void TestFileDialogs::columnsShowWholeTexts_data()
{
    QTest::addColumn<QString>("toolbar");
    QTest::addColumn<QString>("action");
    QTest::newRow("open picture") << "TBEditToolbar" << "AInsertPicture";
    QTest::newRow("open document") << "TBMainToolbar" << "AOpen";
}

void TestFileDialogs::columnsShowWholeTexts()
{
    QFETCH(QString, toolbar);
    QFETCH(QString, action);
    TMainFixture f;
    const QString folder = f.folders.Path(QStringLiteral("pictures"));
    TempFolders::Write(folder + QStringLiteral("/a.vlm"), QByteArray(317, 'x'));
    TempFolders::Write(folder + QStringLiteral("/b.vlm"), QByteArray(54'000, 'x'));
    WritePicture(folder + QStringLiteral("/c.png"));
    TempFolders::Write(folder + QStringLiteral("/d.png"), QByteArray(1'234'567, 'x'));
    OpenPictureSetup().FileName.clear();
    OpenPictureSetup().InitialDir = folder;
    QStringList cut;
    bool looked = false;
    f.dialogs.onModal = [&](QDialog &d) {
        auto *fd = qobject_cast<QFileDialog *>(&d);
        if (!fd || !UserInput::Activate(fd))
            return int(QDialog::Rejected);
        fd->setDirectory(folder);
        UserInput::Click(fd->findChild<QToolButton *>(QStringLiteral("detailModeButton")));
        auto *tree = fd->findChild<QTreeView *>(QStringLiteral("treeView"));
        const QModelIndex first = ListedFile(tree, action == QLatin1String("AOpen") ? QStringLiteral("b.vlm")
                                                                                    : QStringLiteral("d.png"));
        QCoreApplication::processEvents();
        looked = first.isValid() && tree->isVisible();
        const QHeaderView *header = tree->header();
        const QFontMetrics metrics(tree->font());
        const QAbstractItemModel *model = tree->model();
        for (int c = 0; c < header->count(); ++c) {
            const QString caption = model->headerData(c, Qt::Horizontal).toString();
            if (header->sectionSizeHint(c) > header->sectionSize(c))
                cut << caption;
            for (int row = 0; row < model->rowCount(tree->rootIndex()); ++row) {
                const QString text = model->index(row, c, tree->rootIndex()).data().toString();
                const int need = metrics.horizontalAdvance(text) + (c == 0 ? 40 : 8);
                if (need > header->sectionSize(c))
                    cut << QStringLiteral("%1 (%2 of %3 px)").arg(text).arg(header->sectionSize(c)).arg(need);
            }
        }
        // Every column in sight, unless the dialog already takes as much of the screen as
        // it may.
        const int room = fd->screen()->availableGeometry().width() * 9 / 10;
        if (header->length() > tree->viewport()->width() && fd->width() < room)
            cut << QStringLiteral("columns %1 px wide in %2").arg(header->length()).arg(tree->viewport()->width());
        fd->hide();
        return int(QDialog::Rejected);
    };
    UserInput::Click(f.main->Toolbar(toolbar)->widgetForAction(f.main->Action(action)));
    QVERIFY(looked);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
}

// A large picture of one bit per pixel, one colour, is previewed in its colour, not as a
// black-and-white hatch.
void TestFileDialogs::largeTwoColourPreview()
{
    TMainFixture f;
    const QString folder = f.folders.Path(QStringLiteral("pictures"));
    QDir().mkpath(folder);
    const QColor green(0, 128, 0);
    QImage bits(8000, 6000, QImage::Format_Mono);
    bits.setColorTable({green.rgb(), qRgb(255, 255, 255)});
    bits.fill(0);
    QVERIFY(bits.save(folder + QStringLiteral("/large.png")));
    bits = QImage();
    OpenPictureSetup().FileName.clear();
    OpenPictureSetup().InitialDir = folder;
    QString label;
    QImage shown;
    f.dialogs.onModal = [&](QDialog &d) {
        auto *fd = qobject_cast<QFileDialog *>(&d);
        auto *panel = fd ? fd->findChild<TPicturePreview *>() : nullptr;
        if (!panel || !UserInput::Activate(fd))
            return int(QDialog::Rejected);
        QAbstractItemView *view = ShownFileView(*fd);
        const QModelIndex row = ListedFile(view, QStringLiteral("large.png"));
        if (row.isValid())
            UserInput::Click(view->viewport(), view->visualRect(row).center());
        label = panel->PictureLabel()->text();
        shown = panel->ImageCtrl()->pixmap().toImage();
        fd->hide();
        return int(QDialog::Rejected);
    };
    UserInput::Click(f.main->Toolbar(QStringLiteral("TBEditToolbar"))
                         ->widgetForAction(f.main->Action(QStringLiteral("AInsertPicture"))));
    QCOMPARE(label, QStringLiteral("Picture: 8000 x 6000"));
    QVERIFY(!shown.isNull());
    int greenPixels = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            greenPixels += shown.pixelColor(x, y) == green;
    QVERIFY2(greenPixels == shown.width() * shown.height(),
             qPrintable(QStringLiteral("%1 of %2").arg(greenPixels).arg(shown.width() * shown.height())));
}

// A name longer than a file name may be is told, naming it, and the dialog stays open to
// shorten it; nothing is written.
void TestFileDialogs::nameTooLong_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("300 letters") << QString(300, QLatin1Char('n'));
    QTest::newRow("100 letters outside Latin-1, 300 bytes") << QString(100, QChar(0x7167));
}

void TestFileDialogs::nameTooLong()
{
    QFETCH(QString, typed);
    TMainFixture f;
    const QString folder = f.folders.Path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    bool stayedOpen = false;
    f.dialogs.onModal = [&](QDialog &d) {
        auto *fd = qobject_cast<QFileDialog *>(&d);
        if (!fd || !UserInput::Activate(fd))
            return int(QDialog::Rejected);
        fd->setDirectory(folder);
        TypeName(*fd, typed);
        stayedOpen = fd->isVisible() && fd->result() != QDialog::Accepted;
        if (stayedOpen)
            UserInput::Key(Qt::Key_Escape);
        fd->hide();
        return fd->result();
    };
    ChooseMenuItem(*f.main, "mnuFile", "ASaveAs");
    QVERIFY(stayedOpen);
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors[0].contains(typed + QStringLiteral(".vlm")) &&
                 f.dialogs.errors[0].contains(QLatin1String("too long")),
             qPrintable(f.dialogs.errors[0]));
    QVERIFY(QDir(folder).isEmpty());
    QVERIFY(f.doc->FileName.isEmpty());
}

// A name typed relative to the folder shown, with "..", comes back as the plain full path:
// the file is saved there and messages name it without the detour.
void TestFileDialogs::relativeNameTyped_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected"); // below the fixture's "out" folder
    QTest::newRow("save as") << "ASaveAs" << QStringLiteral("../Привет") << QStringLiteral("Привет.vlm");
    QTest::newRow("open a missing file") << "AOpen" << QStringLiteral("../../out/пропал") << QStringLiteral("пропал.vlm");
}

void TestFileDialogs::relativeNameTyped()
{
    QFETCH(QString, action);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    TMainFixture f;
    const QString out = f.folders.Path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out + QStringLiteral("/sub")));
    f.dialogs.onModal = [&](QDialog &d) {
        auto *fd = qobject_cast<QFileDialog *>(&d);
        if (!fd || !UserInput::Activate(fd))
            return int(QDialog::Rejected);
        fd->setDirectory(out + QStringLiteral("/sub"));
        TypeName(*fd, typed);
        fd->hide();
        return fd->result();
    };
    ChooseMenuItem(*f.main, "mnuFile", qPrintable(action));
    const QString path = QDir(out).absoluteFilePath(expected);
    if (action == QLatin1String("ASaveAs")) {
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(f.doc->FileName, path);
    } else {
        QCOMPARE(f.dialogs.errors.size(), 1);
        QVERIFY2(f.dialogs.errors[0].contains(path), qPrintable(f.dialogs.errors[0]));
    }
}

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
