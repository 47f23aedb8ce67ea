// Documents in the main window's tabs: the reuse rule, failed loads, the recent-file list
// in the settings, saving through a temporary file and closing tabs.
#include "ShellTestSupport.h"
#include "TestPaths.h"
#include "support/UserInput.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/document/Doc.h"
#include "editor/document/Ruler.h"
#include "editor/main/ClipboardFormats.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/MainCommands.h"
#include "editor/main/VelmoraMain.h"
#include "editor/theme/ThemeSwitcher.h"
#include "editor/toolbox/Toolbox.h"
#include "model/document/CDLabel.h"
#include "model/globals/DataFolders.h"
#include "model/globals/Lengths.h"
#include "model/objects/CDObjectList.h"
#include "model/objects/CDShape.h"
#include "model/settings/RegistryCenter.h"
#include "model/settings/SettingsSchema.h"
#include "platform/registry/FileRegistry.h"
#include "model/sides/CDSide.h"
#include "platform/BinaryStream.h"
#include "platform/SaveFile.h"
#include "platform/registry/Registry.h"

#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QRandomGenerator>
#include <QtCore/QScopeGuard>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QImage>
#include <QtGui/QDropEvent>
#include <QtWidgets/QApplication>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolBar>
#include <memory>

namespace {

// A profile whose start opens the shipped default template, with the start tutorial off.
void SeedStartWithoutTutorial(TempFolders &folders)
{
    TempFolders::Write(folders.Path("seed/Templates/Default.vlt"),
                       TempFolders::Read(QStringLiteral(VELMORA_SOURCE_DIR "/data/Templates/Default.vlt")));
    FileRegistry registry;
    registry.SetValue(HKEY_CURRENT_USER, kMainSettingsKey + QStringLiteral("\\Tutorials"), QStringLiteral("TutStart"),
                      RegValue::DWord(0));
    registry.Flush();
}

struct Fixture
{
    Fixture()
    {
        main = std::make_unique<TfrmVelmoraMain>();
        mgr = new TDocumentManager(main.get());
        mgr->ANewExecute();
    }
    // A document with one shape on the side given, as a file.
    QString WriteDoc(const QString &name, int side = siFront, int left = 10)
    {
        TCDLabel label;
        TCDSide *s = label.GetSide(side);
        auto shape = std::make_unique<TCDShape>(s);
        shape->SetRect(TRect(left, 10, left + 50, 60));
        s->Objects->Insert(0, std::move(shape));
        StreamWriter out;
        label.SaveToStream(out, false);
        const QString path = folders.Path(name);
        TempFolders::Write(path, out.Data());
        return path;
    }
    TfrmDoc *Doc(int i) const { return dynamic_cast<TfrmDoc *>(main->Documents(i)); }
    QStringList StoredRecent() const
    {
        TRegistryCenter *rc = main->RC();
        QStringList names;
        for (int n = 1; n <= 11; ++n)
            if (auto v = rc->GetRegistry().GetValue(rc->RootHandle(), rc->Key() + QStringLiteral("\\MRU"),
                                                    QStringLiteral("MRU%1").arg(n)))
                names << v->text;
        return names;
    }
    // The next save dialog answers OK with this name.
    void AnswerSaveWith(const QString &name)
    {
        dialogs.onModal = [name](QDialog &d) {
            static_cast<QFileDialog &>(d).selectFile(name);
            return int(QDialog::Accepted);
        };
    }

    TempFolders folders;
    RecordingDialogs dialogs;
    std::unique_ptr<TfrmVelmoraMain> main;
    TDocumentManager *mgr = nullptr;
};

// Three documents in a shown main window with its commands, the way a user has them: A
// (Untitled1) with a shape selected at 75 %, B a booklet-only file at 150 %, C a new one
// at 150 %, made in that order, C active.
struct ThreeDocuments : Fixture
{
    ThreeDocuments()
    {
        DialogRoutines() = TDialogRoutines();
        new TMainCommands(main.get());
        main->resize(1200, 800);
        ok = UserInput::Activate(main.get());
        a = Doc(0);
        auto shape = std::make_unique<TCDShape>(a->Label()->CurrentSide());
        shape->SetRect(kShape);
        shape->SetSelected(true);
        a->Label()->CurrentSide()->Objects->Add(std::move(shape));
        a->SetModified(true);
        a->SelectionReplaced();
        commands()->SetZoomText(75);

        TCDLabel booklet;
        for (int i = 0; i < kSideCount; ++i)
            if (TCDSide *side = booklet.GetSide(i))
                side->Enabled = i == siBooklet;
        StreamWriter out;
        booklet.SaveToStream(out, false);
        const QString path = folders.Path(QStringLiteral("Booklet.vlm"));
        TempFolders::Write(path, out.Data());
        mgr->OpenDocument(path, 0);
        commands()->SetZoomText(150);
        mgr->ANewExecute();
        commands()->SetZoomText(150);
        QCoreApplication::processEvents();
    }
    ~ThreeDocuments() { DialogRoutines() = TDialogRoutines(); }
    TMainCommands *commands() const { return main->findChild<TMainCommands *>(); }
    void ClickTab(int index) const
    {
        QTabBar *tabs = main->JvTabBar1();
        UserInput::Click(tabs, tabs->tabRect(index).center());
        QCoreApplication::processEvents();
    }
    int IndexOf(const TfrmDoc *doc) const
    {
        for (int i = 0; i < main->DocumentCount(); ++i)
            if (Doc(i) == doc)
                return i;
        return -1;
    }
    QString Box(const char *name) const
    {
        return main->findChild<QDoubleSpinBox *>(QLatin1String(name))->text();
    }
    // The four boxes as the user reads them, and as they should read for a document.
    QStringList Boxes() const { return {Box("ObjX"), Box("ObjY"), Box("ObjWidth"), Box("ObjHeight")}; }
    static QStringList BoxesOf(const TfrmDoc *doc)
    {
        const TRect b = doc->GetSelectionBounds();
        QStringList texts;
        for (int v : {b.Left, b.Top, b.Width(), b.Height()})
            texts << QLocale().toString(PixelsToMeasUnit(v, false), 'f', 3);
        return texts;
    }
    // The sides the toolbox's Labels bar offers, and those a document uses.
    QList<int> OfferedSides() const
    {
        QList<int> sides;
        for (const QToolButton *item : main->Toolbox()->SideItems)
            if (!item->isHidden())
                sides << item->property("Tag").toInt() - 1;
        std::sort(sides.begin(), sides.end());
        return sides;
    }
    static QList<int> SidesOf(const TfrmDoc *doc)
    {
        QList<int> sides;
        for (int i = 0; i < kSideCount; ++i)
            if (const TCDSide *side = doc->Label()->GetSide(i); side && side->GetEnabled())
                sides << i;
        return sides;
    }
    QString ZoomShown() const
    {
        return main->findChild<QComboBox *>(QStringLiteral("TBXComboBoxItem1"))->currentText();
    }
    // Every view the main window shares shows the document of the selected tab.
    void VerifyShows(const TfrmDoc *doc) const
    {
        // No document takes another's zoom on the way (focus passing through the zoom box).
        QCOMPARE((QList<int>{Doc(0)->Zoom(), Doc(1)->Zoom(), Doc(2)->Zoom()}), (QList<int>{75, 150, 150}));
        QCOMPARE(main->ActiveDocument(), doc);
        QCOMPARE(Boxes(), BoxesOf(doc));
        QCOMPARE(OfferedSides(), SidesOf(doc));
        QCOMPARE(ZoomShown(), QString::number(doc->Zoom()) + QLatin1Char('%'));
        QCOMPARE(main->StatusPanel(0)->text(), doc->StatusPosition());
    }

    static constexpr TRect kShape{27, 117, 429, 216};
    bool ok = false;
    TfrmDoc *a = nullptr;
};

} // namespace

class TestDocuments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reuseRule_data();
    void reuseRule();
    void failedLoadLeavesNoTab();
    void hugeFileRefusedUnread_data();
    void hugeFileRefusedUnread();
    void opensFirstUsedSide();
    void recentFiles();
    void saveAsPutsOldNameOnTop();
    void failedSaveKeepsOldFile();
    void fullDiskNamesCauseAndFile();
    void readOnlyFileNotReplaced();
    void oldFormatSavedUnderNewName();
    void closingUnselectedTabSavesThatDocument();
    void tabPopupActsOnPointedTab_data();
    void tabPopupActsOnPointedTab();
    void closeButtonShowsDocumentAsked();
    void tabsFollowDocuments();
    void longNameKeepsEveryTabInView();
    void undoRefreshesSideActions();
    void droppedFiles();
    void newOpensDefaultTemplate();
    void startFitsThePage_data();
    void startFitsThePage();
    void keysGoToDocumentShown();
    void sharedViewsFollowActiveDocument_data();
    void sharedViewsFollowActiveDocument();
    void statusPositionInUsersLocale_data();
    void statusPositionInUsersLocale();
};

void TestDocuments::reuseRule_data()
{
    QTest::addColumn<bool>("touched");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("documents");
    QTest::newRow("untouched start document") << false << 0 << 1;
    QTest::newRow("changed start document") << true << 0 << 2;
    QTest::newRow("template never reuses") << false << 1 << 2;
}

void TestDocuments::reuseRule()
{
    QFETCH(bool, touched);
    QFETCH(int, mode);
    QFETCH(int, documents);
    Fixture f;
    QCOMPARE(f.main->DocumentCount(), 1);
    if (touched)
        f.Doc(0)->SetModified(true);
    const QString file = f.WriteDoc(QStringLiteral("a.vlm"));
    QVERIFY(f.mgr->OpenDocument(file, mode));
    QCOMPARE(f.main->DocumentCount(), documents);
    QCOMPARE(f.main->JvTabBar1()->count(), documents);
    TfrmDoc *active = f.mgr->ActiveDoc();
    QCOMPARE(active->FileName, mode == 0 ? file : QString());
    QCOMPARE(f.mgr->RecentFiles(), mode == 0 ? QStringList{file} : QStringList());
    QCOMPARE(active->UndoPosition(), 1);
    QVERIFY(!active->Modified());
}

void TestDocuments::failedLoadLeavesNoTab()
{
    Fixture f;
    QVERIFY(UserInput::Activate(f.main.get()));
    f.Doc(0)->SetModified(true); // no reuse: a new window would be made
    const QString bad = f.folders.Path(QStringLiteral("bad.vlm"));
    TempFolders::Write(bad, QByteArray("not a document at all"));
    // The message shows over a window that is drawn (tabs and document), not a blank one.
    QList<bool> drawn;
    f.dialogs.onError = [&] { drawn << f.main->centralWidget()->updatesEnabled(); };
    QVERIFY(!f.mgr->OpenDocument(bad, 0));
    QCOMPARE(drawn, QList<bool>{true});
    // The message names the file and says in plain words why it was refused.
    QVERIFY2(!f.dialogs.errors.isEmpty()
                 && f.dialogs.errors.last()
                        == QStringLiteral("File format invalid!\n\n\"%1\": not a Velmora document").arg(bad),
             qPrintable(f.dialogs.errors.join(u'|')));
    QCOMPARE(f.main->DocumentCount(), 1);
    QCOMPARE(f.main->JvTabBar1()->count(), 1);
    QVERIFY(f.mgr->RecentFiles().isEmpty());
    QVERIFY(f.main->centralWidget()->updatesEnabled());
    QVERIFY(!f.main->grab().isNull());
    // A missing file only says so.
    QVERIFY(!f.mgr->OpenDocument(f.folders.Path(QStringLiteral("none.vlm")), 0));
    QVERIFY(f.dialogs.errors.last().contains(QLatin1String("none.vlm")));
}

void TestDocuments::hugeFileRefusedUnread_data()
{
    QTest::addColumn<bool>("header");
    QTest::addColumn<QString>("cause");
    QTest::newRow("document header") << true << QStringLiteral("too large");
    QTest::newRow("no header") << false << QStringLiteral("not a Velmora document");
}

// A 5 GiB file (sparse) is refused from its size and header, never read into memory.
void TestDocuments::hugeFileRefusedUnread()
{
    QFETCH(bool, header);
    QFETCH(QString, cause);
    Fixture f;
    const QString huge = header ? f.WriteDoc(QStringLiteral("huge.vlm")) : f.folders.Path(QStringLiteral("huge.vlm"));
    if (!header)
        TempFolders::Write(huge, QByteArray("not a document at all"));
    QFile file(huge);
    QVERIFY(file.resize(qint64(5) << 30));
    QList<bool> drawn;
    f.dialogs.onError = [&] { drawn << f.main->centralWidget()->updatesEnabled(); };
    QVERIFY(!f.mgr->OpenDocument(huge, 0));
    QCOMPARE(drawn, QList<bool>{true});
    QCOMPARE(f.main->DocumentCount(), 1);
    QVERIFY(f.dialogs.errors.last().contains(huge));
    QVERIFY2(f.dialogs.errors.last().contains(cause), qPrintable(f.dialogs.errors.last()));
}

void TestDocuments::opensFirstUsedSide()
{
    Fixture f;
    QVERIFY(f.mgr->OpenDocument(f.WriteDoc(QStringLiteral("d2.vlm"), siDisc2), 0));
    QCOMPARE(f.mgr->ActiveDoc()->Label()->View().CurrentSideIndex, int(siDisc2));
}

void TestDocuments::recentFiles()
{
    Fixture f;
    QStringList files;
    for (int i = 1; i <= 11; ++i)
        files << f.WriteDoc(QStringLiteral("f%1.vlm").arg(i));
    for (const QString &file : files)
        QVERIFY(f.mgr->OpenDocument(file, 0));
    QStringList expected;
    for (int i = 10; i >= 1; --i)
        expected << files[i];
    QCOMPARE(f.mgr->RecentFiles(), expected);
    QCOMPARE(f.StoredRecent(), expected);
    // Reopening moves to the top without a duplicate.
    QVERIFY(f.mgr->OpenDocument(files[5], 0));
    expected.removeOne(files[5]);
    expected.prepend(files[5]);
    QCOMPARE(f.StoredRecent(), expected);
    // Names differing only in case are different files.
    const QString upper = f.WriteDoc(QStringLiteral("F6.vlm"));
    QVERIFY(f.mgr->OpenDocument(upper, 0));
    QCOMPARE(f.mgr->RecentFiles().mid(0, 2), (QStringList{upper, files[5]}));
    // The menu holds one item per entry before the separator and "Clear List".
    QMenu *menu = f.main->MainMenu(QStringLiteral("mnuRecentFiles"));
    QCOMPARE(menu->actions().size(), 12);
    QCOMPARE(menu->actions().at(9)->text(), QStringLiteral("1&0 ") + f.mgr->RecentFiles().at(9));
    f.main->Action(QStringLiteral("AClearRecent"))->trigger();
    QVERIFY(f.StoredRecent().isEmpty());
    QVERIFY(!f.main->RC()->GetRegistry().KeyExists(f.main->RC()->RootHandle(),
                                                  f.main->RC()->Key() + QStringLiteral("\\MRU")));
    QCOMPARE(menu->actions().size(), 2);
    QVERIFY(!f.main->Action(QStringLiteral("AClearRecent"))->isEnabled());
    // A new main window reads the list back.
    QVERIFY(f.mgr->OpenDocument(files[0], 0));
    f.mgr->LoadRecentFiles();
    QCOMPARE(f.mgr->RecentFiles(), QStringList{files[0]});
    // A name with "&" shows it, and its item opens that file.
    const QString rock = f.WriteDoc(QStringLiteral("Rock & Roll.vlm"));
    QVERIFY(f.mgr->OpenDocument(rock, 0));
    QAction *item = menu->actions().at(0);
    QCOMPARE(item->text(), QStringLiteral("&1 ") + QString(rock).replace(QStringLiteral("&"), QStringLiteral("&&")));
    f.main->resize(1000, 700);
    QVERIFY(UserInput::Activate(f.main.get()));
    const int before = f.main->DocumentCount();
    menu->popup(f.main->mapToGlobal(QPoint(40, 40)));
    QTRY_VERIFY(menu->isVisible());
    UserInput::Click(menu, menu->actionGeometry(item).center());
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(f.main->DocumentCount(), before + 1);
    QCOMPARE(f.mgr->ActiveDoc()->FileName, rock);
    // Its tab shows the "&" too, also once modified.
    QTabBar *tabs = f.main->JvTabBar1();
    QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Rock && Roll.vlm"));
    f.mgr->ActiveDoc()->SetModified(true);
    QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Rock && Roll.vlm *"));
}

void TestDocuments::saveAsPutsOldNameOnTop()
{
    Fixture f;
    const QString a = f.WriteDoc(QStringLiteral("A.vlm"));
    const QString other = f.WriteDoc(QStringLiteral("other.vlm"));
    QVERIFY(f.mgr->OpenDocument(a, 0));
    QVERIFY(f.mgr->OpenDocument(other, 0));
    f.main->JvTabBar1()->setCurrentIndex(0);
    const QString b = f.folders.Path(QStringLiteral("B.vlm"));
    f.AnswerSaveWith(b);
    QVERIFY(f.mgr->SaveAs(f.mgr->ActiveDoc()));
    QCOMPARE(f.mgr->RecentFiles().first(), a);
    QVERIFY(!f.mgr->RecentFiles().contains(b));
    QCOMPARE(f.mgr->ActiveDoc()->FileName, b);
    QCOMPARE(f.main->JvTabBar1()->tabText(0), QStringLiteral("B.vlm"));
    QVERIFY(QFileInfo::exists(b));
}

void TestDocuments::failedSaveKeepsOldFile()
{
    Fixture f;
    // The temporary file beside a name this long cannot be created.
    const QString name = QString(246, QLatin1Char('n')) + QStringLiteral(".vlm");
    const QString file = f.WriteDoc(name);
    const QByteArray before = TempFolders::Read(file);
    QVERIFY(f.mgr->OpenDocument(file, 0));
    TfrmDoc *doc = f.mgr->ActiveDoc();
    doc->Label()->CurrentSide()->Objects->GetItem(0)->SetRect(TRect(100, 100, 200, 200));
    doc->SetModified(true);
    QVERIFY(!f.mgr->Save(doc));
    QCOMPARE(TempFolders::Read(file), before);
    QVERIFY(doc->Modified());
    QCOMPARE(f.dialogs.errors.size(), 1);
    QCOMPARE(doc->UndoPosition(), 2); // the history is untouched
}

void TestDocuments::fullDiskNamesCauseAndFile()
{
    Fixture f;
    const QString file = f.WriteDoc(QStringLiteral("full.vlm"));
    const QByteArray before = TempFolders::Read(file);
    QVERIFY(f.mgr->OpenDocument(file, 0));
    TfrmDoc *doc = f.mgr->ActiveDoc();
    doc->SetModified(true);
    SetFullDiskForTests(true);
    const auto restore = qScopeGuard([] { SetFullDiskForTests(false); });
    QVERIFY(!f.mgr->Save(doc));
    QCOMPARE(f.dialogs.errors.size(), 1);
    const QString message = f.dialogs.errors.first();
    QVERIFY2(message.contains(file) && message.contains(QLatin1String("No space left on device")), qPrintable(message));
    QCOMPARE(TempFolders::Read(file), before);
    QVERIFY(doc->Modified());
}

// Ctrl+S on a document whose file its owner made read-only: the file stays as it was and
// its permissions too, the message names it and why, and the document stays modified. The
// document shown among three is the one saved; the others' files are untouched.
void TestDocuments::readOnlyFileNotReplaced()
{
    ThreeDocuments f;
    QVERIFY(f.ok);
    const QString file = f.WriteDoc(QStringLiteral("Kept \u0414\u0438\u0441\u043a.vlm"));
    const QFileDevice::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(file, readOnly));
    const auto restore = qScopeGuard([file] { QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner); });
    const QByteArray before = TempFolders::Read(file);
    QVERIFY(f.mgr->OpenDocument(file, 0));
    QCOMPARE(f.main->DocumentCount(), 3);
    TfrmDoc *doc = f.mgr->ActiveDoc();
    const int tab = f.IndexOf(doc);
    doc->Label()->CurrentSide()->Objects->GetItem(0)->SetRect(TRect(100, 100, 200, 200));
    doc->SetModified(true);
    f.ClickTab(0);
    f.ClickTab(tab);
    QCOMPARE(f.mgr->ActiveDoc(), doc);
    UserInput::Key(Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(f.dialogs.errors.size(), 1);
    const QString message = f.dialogs.errors.first();
    QVERIFY2(message.contains(file) && message.contains(QLatin1String("read-only")), qPrintable(message));
    QCOMPARE(TempFolders::Read(file), before);
    QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), readOnly);
    QVERIFY(doc->Modified());
    QVERIFY(f.main->JvTabBar1()->tabText(tab).endsWith(QLatin1String(" *")));
    QVERIFY(f.a->Modified());
}

void TestDocuments::oldFormatSavedUnderNewName()
{
    Fixture f;
    const QString old = f.WriteDoc(QStringLiteral("old.tsy"));
    QVERIFY(f.mgr->OpenDocument(old, 0));
    QString proposed;
    f.dialogs.onModal = [&proposed](QDialog &d) {
        proposed = static_cast<QFileDialog &>(d).selectedFiles().value(0);
        return int(QDialog::Rejected);
    };
    QVERIFY(!f.mgr->Save(f.mgr->ActiveDoc()));
    QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("old.vlm"));
    QCOMPARE(f.mgr->ActiveDoc()->FileName, old);
}

void TestDocuments::closingUnselectedTabSavesThatDocument()
{
    Fixture f;
    const QString first = f.WriteDoc(QStringLiteral("first.vlm"));
    const QString second = f.WriteDoc(QStringLiteral("second.vlm"));
    QVERIFY(f.mgr->OpenDocument(first, 0));
    QVERIFY(f.mgr->OpenDocument(second, 0));
    TfrmDoc *one = f.Doc(0);
    one->Label()->CurrentSide()->Objects->GetItem(0)->SetRect(TRect(70, 70, 90, 90));
    one->SetModified(true);
    f.Doc(1)->SetModified(true);
    QCOMPARE(f.main->JvTabBar1()->currentIndex(), 1);
    const QByteArray secondBefore = TempFolders::Read(second);
    const QByteArray firstBefore = TempFolders::Read(first);
    f.dialogs.threeWayAnswer = DialogServices::Yes;
    f.mgr->CloseTab(0);
    QCOMPARE(f.main->DocumentCount(), 1);
    QVERIFY(TempFolders::Read(first) != firstBefore);
    QCOMPARE(TempFolders::Read(second), secondBefore);
    // Cancel keeps the window.
    f.dialogs.threeWayAnswer = DialogServices::Cancel;
    f.mgr->CloseTab(0);
    QCOMPARE(f.main->DocumentCount(), 1);
    // Closing the last tab leaves one new document.
    f.dialogs.threeWayAnswer = DialogServices::No;
    f.mgr->CloseTab(0);
    QCOMPARE(f.main->DocumentCount(), 1);
    QVERIFY(f.Doc(0)->FileName.isEmpty());
}

// Right-clicking a tab that is not the selected one: the menu's commands act on the
// document of that tab.
void TestDocuments::tabPopupActsOnPointedTab_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Close") << QStringLiteral("AClose");
    QTest::newRow("Save") << QStringLiteral("ASave");
    QTest::newRow("Save As") << QStringLiteral("ASaveAs");
}

void TestDocuments::tabPopupActsOnPointedTab()
{
    QFETCH(QString, command);
    ThreeDocuments f;
    QVERIFY(f.ok);
    TfrmDoc *c = f.Doc(2);
    QCOMPARE(f.main->ActiveDocument(), c);
    const QString saved = f.folders.Path(QStringLiteral("pointed.vlm"));
    f.AnswerSaveWith(saved);
    f.dialogs.threeWayAnswer = DialogServices::No;

    QTabBar *tabs = f.main->JvTabBar1();
    UserInput::Click(tabs, tabs->tabRect(0).center(), Qt::RightButton);
    QMenu *popup = f.main->TabPopup();
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), popup);
    // The pointed tab is the one shown while its menu is open.
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(f.main->ActiveDocument(), f.a);
    QAction *item = f.main->Action(command);
    QVERIFY(popup->actions().contains(item));
    UserInput::Click(popup, popup->actionGeometry(item).center());
    QTRY_VERIFY(!popup->isVisible());
    QCoreApplication::processEvents();

    if (command == QLatin1String("AClose")) {
        // Untitled1's question, answered No: it closes; the other two stay.
        QCOMPARE(f.dialogs.questions.size(), 1);
        QVERIFY(f.dialogs.questions.first().contains(QStringLiteral("Untitled1")));
        QCOMPARE(f.main->DocumentCount(), 2);
        QCOMPARE(f.IndexOf(f.a), -1);
        QVERIFY(f.IndexOf(c) >= 0);
        for (int i = 0; i < tabs->count(); ++i)
            QVERIFY(!tabs->tabText(i).contains(QStringLiteral("Untitled1")));
    } else {
        // Untitled1 is written under the name chosen; Untitled3 stays untitled.
        QCOMPARE(f.a->FileName, saved);
        QVERIFY(!f.a->Modified());
        QCOMPARE(tabs->tabText(0), QStringLiteral("pointed.vlm"));
        QVERIFY(c->FileName.isEmpty());
        TCDLabel written;
        QVERIFY(written.LoadFromStream(TempFolders::Read(saved), false, saved));
        QCOMPARE(written.GetSide(siFront)->Objects->Count(), f.a->Label()->GetSide(siFront)->Objects->Count());
        QCOMPARE(written.GetSide(siFront)->Objects->GetItem(written.GetSide(siFront)->Objects->Count() - 1)->Rect,
                 ThreeDocuments::kShape);
    }
}

// The × of a tab that is not selected: a modified document's save question comes up over
// that document, which stays shown when the question is cancelled.
void TestDocuments::closeButtonShowsDocumentAsked()
{
    ThreeDocuments f;
    QVERIFY(f.ok);
    QTabBar *tabs = f.main->JvTabBar1();
    QCOMPARE(tabs->currentIndex(), 2);
    QWidget *cross = tabs->tabButton(0, QTabBar::RightSide);
    if (!cross)
        cross = tabs->tabButton(0, QTabBar::LeftSide);
    QVERIFY(cross && cross->isVisible());
    f.dialogs.threeWayAnswer = DialogServices::Cancel;
    UserInput::Click(cross);
    QCoreApplication::processEvents();
    QCOMPARE(f.dialogs.questions.size(), 1);
    QVERIFY(f.dialogs.questions.first().contains(QStringLiteral("Untitled1")));
    QCOMPARE(f.main->DocumentCount(), 3);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(f.main->ActiveDocument(), f.a);
    auto *pages = f.main->findChild<QStackedWidget *>(QStringLiteral("JvPageList1"));
    QCOMPARE(pages->currentWidget(), f.a->Widget());
}

void TestDocuments::tabsFollowDocuments()
{
    Fixture f;
    f.dialogs.threeWayAnswer = DialogServices::No;
    QRandomGenerator rng(7);
    QStringList files;
    for (int i = 0; i < 6; ++i)
        files << f.WriteDoc(QStringLiteral("r%1.vlm").arg(i), siFront, 10 + i);
    for (int step = 0; step < 40; ++step) {
        if (rng.bounded(2) == 0) {
            f.Doc(0)->SetModified(true);
            f.mgr->OpenDocument(files[rng.bounded(files.size())], 0);
        } else {
            f.mgr->CloseTab(rng.bounded(f.main->DocumentCount()));
        }
        QTabBar *tabs = f.main->JvTabBar1();
        QCOMPARE(tabs->count(), f.main->DocumentCount());
        for (int i = 0; i < tabs->count(); ++i)
            QVERIFY(tabs->tabText(i).startsWith(f.Doc(i)->Caption()));
        auto *pages = f.main->findChild<QStackedWidget *>(QStringLiteral("JvPageList1"));
        QCOMPARE(pages->currentWidget(), f.main->ActiveDocument()->Widget());
    }
}

// A file of a very long name opened beside two documents: every tab stays in view, the long
// one shortened in its middle, the others whole, and the long one's tip gives the whole name.
void TestDocuments::longNameKeepsEveryTabInView()
{
    ThreeDocuments f;
    QVERIFY(f.ok);
    const QString name = QString(120, QChar(0x0414)) + QStringLiteral(".vlm");
    const QString file = f.WriteDoc(name);
    QVERIFY(f.mgr->OpenDocument(file, 0));
    QCOMPARE(f.main->DocumentCount(), 3);
    QCoreApplication::processEvents();
    QTabBar *tabs = f.main->JvTabBar1();
    const int tab = f.IndexOf(f.mgr->ActiveDoc());
    QCOMPARE(tabs->tabToolTip(tab), name);
    for (int i = 0; i < tabs->count(); ++i)
        QVERIFY2(tabs->rect().contains(tabs->tabRect(i)), qPrintable(QString::number(i)));
    // The other tabs keep their whole names; the long one shows its start and its end.
    for (int i = 0; i < tabs->count(); ++i)
        if (i != tab)
            QCOMPARE(tabs->tabText(i).remove(QStringLiteral(" *")), f.Doc(i)->Caption());
    const QString shown = tabs->tabText(tab);
    QVERIFY2(shown.size() < name.size() && shown.startsWith(name.left(3)) && shown.endsWith(QLatin1String(".vlm")),
             qPrintable(shown));
    // The first tab is reached by a click where it shows.
    f.ClickTab(0);
    QCOMPARE(f.main->ActiveDocument(), f.Doc(0));
}

void TestDocuments::undoRefreshesSideActions()
{
    Fixture f;
    TfrmDoc *doc = f.mgr->ActiveDoc();
    QAction *view = f.main->Action(QStringLiteral("AViewBack"));
    QAction *exportBack = f.main->Action(QStringLiteral("AExportBack"));
    QVERIFY(view && exportBack);
    doc->Label()->View().CurrentSideIndex = siBack;
    doc->Label()->GetSide(siBack)->Enabled = false;
    doc->SetModified(true);
    f.mgr->UpdateSideActions();
    QVERIFY(!view->isVisible());
    QCOMPARE(doc->Label()->View().CurrentSideIndex, int(siFront)); // the first enabled side
    doc->EditUndo1Execute();
    QVERIFY(view->isVisible());
    QVERIFY(exportBack->isVisible());
    doc->EditRedo1Execute();
    QVERIFY(!view->isVisible());
}

void TestDocuments::droppedFiles()
{
    Fixture f;
    f.main->resize(800, 600);
    f.main->show();
    const QString doc = f.WriteDoc(QStringLiteral("dropped.VLM"));
    // A name longer than 255 characters arrives whole.
    const QString longName = f.folders.Path(QString(300, QLatin1Char('x')) + QStringLiteral(".txt"));
    const QString picture = f.folders.Path(QStringLiteral("p.png"));
    QImage pixels(8, 8, QImage::Format_RGB32);
    pixels.fill(Qt::red);
    QVERIFY(pixels.save(picture));
    TfrmDoc *start = f.mgr->ActiveDoc();
    QStringList pictures;
    connect(f.mgr, &TDocumentManager::PictureDropped, [&pictures](TfrmDoc *, const QString &n) { pictures << n; });
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(longName), QUrl::fromLocalFile(picture), QUrl::fromLocalFile(doc)});
    const QPoint at = f.main->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.main.get(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.main.get(), &drop);
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY(f.dialogs.errors.first().contains(longName));
    QCOMPARE(pictures, QStringList{picture});
    // The picture went into the document it was dropped on, which then was no longer
    // untouched: the dropped document opened in a tab of its own.
    QCOMPARE(start->Label()->CurrentSide()->Objects->Count(), 1);
    QVERIFY(start->InsertX != 0 || start->InsertY != 0);
    QCOMPARE(f.main->DocumentCount(), 2);
    QCOMPARE(f.mgr->ActiveDoc()->FileName, doc);
}

// Whatever every document hears (the clipboard, the theme, the options, the language) or
// a new document leaves the shared views showing the active document; switching tabs by
// clicks brings each document's own boxes, side list, zoom and status.
void TestDocuments::sharedViewsFollowActiveDocument_data()
{
    QTest::addColumn<QString>("event");
    QTest::newRow("Ctrl+C") << "copy";
    QTest::newRow("another program's copy") << "other copy";
    QTest::newRow("theme") << "theme";
    QTest::newRow("Options OK") << "options";
    QTest::newRow("language") << "language";
    QTest::newRow("New, then back") << "new";
}

void TestDocuments::sharedViewsFollowActiveDocument()
{
    QFETCH(QString, event);
    ThreeDocuments f;
    QVERIFY(f.ok);
    QCOMPARE(f.main->DocumentCount(), 3);
    TfrmDoc *b = f.Doc(1);
    TfrmDoc *c = f.Doc(2);
    QCOMPARE(f.mgr->ActiveDoc(), c);
    f.ClickTab(0);
    f.VerifyShows(f.a);
    QCOMPARE(f.Boxes().first(), QLocale().toString(PixelsToMeasUnit(27, false), 'f', 3)); // 0.281 in

    if (event == QLatin1String("copy")) {
        f.a->ScrollBox1()->setFocus();
        UserInput::Key(Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(kClipboardVelmora));
    } else if (event == QLatin1String("other copy")) {
        QGuiApplication::clipboard()->setText(QStringLiteral("from another program"));
    } else if (event == QLatin1String("theme")) {
        const QString other = f.main->TBXSwitcher1()->Theme() == QLatin1String("Modern Dark")
                                  ? QStringLiteral("Modern Light") : QStringLiteral("Modern Dark");
        f.main->TBXSwitcher1()->SetTheme(other);
    } else if (event == QLatin1String("options")) {
        DialogRoutines().ShowOptions = [](int) { return true; }; // the user pressed OK
        UserInput::Key(Qt::Key_F, Qt::ControlModifier);
    } else if (event == QLatin1String("language")) {
        f.dialogs.onModal = [](QDialog &) { return int(QDialog::Accepted); };
        f.main->Action(QStringLiteral("ALanguage"))->trigger();
    } else if (event == QLatin1String("new")) {
        UserInput::Key(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(f.main->DocumentCount(), 4);
        f.ClickTab(0);
    }
    QCoreApplication::processEvents();
    f.VerifyShows(f.a);

    // The pointer over A's page shows its position in the status bar.
    const QPoint onPage = f.a->Label()->CurrentSide()->GetZoomedCanvasOffset() + QPoint(40, 40);
    QTest::mouseMove(f.main->windowHandle(), f.a->PaintBox1()->mapTo(f.main.get(), onPage));
    QCoreApplication::processEvents();
    QVERIFY(!f.main->StatusPanel(0)->text().isEmpty());
    QCOMPARE(f.main->StatusPanel(0)->text(), f.a->StatusPosition());

    // Each tab clicked shows its own document, the booklet-only one with Booklet alone.
    for (TfrmDoc *doc : {b, c, f.a, b}) {
        f.ClickTab(f.IndexOf(doc));
        f.VerifyShows(doc);
    }
    QCOMPARE(f.OfferedSides(), QList<int>{siBooklet});
    QCOMPARE(f.ZoomShown(), QStringLiteral("150%"));
}

// The pointer position in the status bar and the rulers write their numbers as the size
// boxes beside them do: a comma for a French user, a point for an English one.
void TestDocuments::statusPositionInUsersLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << "1.25" << "0.50";
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << "1,25" << "0,50";
}

void TestDocuments::statusPositionInUsersLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, left);
    QFETCH(QString, top);
    const QLocale before;
    QLocale::setDefault(locale);
    auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    ThreeDocuments f;
    QVERIFY(f.ok);
    f.ClickTab(0);
    f.VerifyShows(f.a);
    QVERIFY(f.Boxes().first().contains(locale.decimalPoint()));
    // A is at 75 %: 72 screen pixels to the inch.
    const QPoint onPage = f.a->Label()->CurrentSide()->GetZoomedCanvasOffset() + QPoint(90, 36);
    QTest::mouseMove(f.main->windowHandle(), f.a->PaintBox1()->mapTo(f.main.get(), onPage));
    QCoreApplication::processEvents();
    const QString shown = f.main->StatusPanel(0)->text();
    QVERIFY2(shown.contains(left + QLatin1Char('"')) && shown.contains(top + QLatin1Char('"')), qPrintable(shown));
    // The rulers' half-inch marks likewise.
    for (TRuler *ruler : {f.a->RulerTop(), f.a->RulerLeft()}) {
        ruler->grab();
        const QStringList labels = ruler->Labels();
        QVERIFY2(labels.contains(QStringLiteral("0") + locale.decimalPoint() + QStringLiteral("5")),
                 qPrintable(labels.join(QLatin1Char(' '))));
    }
}

QTEST_MAIN(TestDocuments)
// File > New opens the shipped "Default.vlt", which start-up put into the user's templates
// folder: a front, the back inlay with spines and the disc, as an untitled document.
void TestDocuments::newOpensDefaultTemplate()
{
    TempFolders folders;
    SetSeedFolder(QStringLiteral(VELMORA_SOURCE_DIR "/data"));
    RecordingDialogs dialogs;
    TfrmVelmoraMain main;
    auto *mgr = new TDocumentManager(&main);
    const QByteArray stock = TempFolders::Read(QStringLiteral(VELMORA_SOURCE_DIR "/data/Templates/Default.vlt"));
    QVERIFY(!stock.isEmpty());
    QCOMPARE(TempFolders::Read(TemplatesFolder() + QStringLiteral("Default.vlt")), stock);

    mgr->ANewExecute();
    TfrmDoc *doc = mgr->ActiveDoc();
    QVERIFY(doc);
    QVERIFY(doc->FileName.isEmpty());
    QVERIFY(!doc->Modified());
    const TCDLabel *label = doc->Label();
    for (int side : {siFront, siBack, siDisc})
        QVERIFY(label->GetSide(side)->Enabled && label->GetSide(side)->Objects->Count() > 0);
    for (int side : {siInside, siDVDBox, siBooklet, siBusinessCard, siSleeve, siDisc2, siAnySize})
        QVERIFY(!label->GetSide(side)->Enabled);
    StreamWriter out;
    doc->Label()->SaveToStream(out, false);
    QCOMPARE(out.Data(), stock);
    QVERIFY(dialogs.errors.isEmpty());
}

void TestDocuments::startFitsThePage_data()
{
    QTest::addColumn<bool>("browserShown");
    QTest::newRow("image browser shown") << true;
    QTest::newRow("image browser hidden") << false;
}

// With the default zoom (the page fitted), the document shown at the start is fitted to the
// room it has in the shown window, the tab bar below it taken into account: the whole page
// is in view, whichever tool windows are shown.
void TestDocuments::startFitsThePage()
{
    QFETCH(bool, browserShown);
    TempFolders folders;
    SeedStartWithoutTutorial(folders);
    RecordingDialogs dialogs;
    TfrmVelmoraMain main;
    auto *mgr = new TDocumentManager(&main);
    new TMainCommands(&main);
    main.resize(1100, 700);
    main.TBImageBrowser()->setVisible(browserShown);
    main.Start();
    QVERIFY(UserInput::Activate(&main));
    TfrmDoc *doc = mgr->ActiveDoc();
    QVERIFY(doc);
    QCoreApplication::processEvents();
    const int atStart = doc->Zoom();
    // The page where the user sees it: in the canvas at the zoom, less the scrolled part.
    const TCDSide *side = doc->Label()->CurrentSide();
    const double f = doc->Zoom() / 100.0;
    QScrollArea *box = doc->ScrollBox1();
    const QRect shown(QPoint(int((side->CanvasOffset.x() + side->Rect.Left) * f) - box->horizontalScrollBar()->value(),
                             int((side->CanvasOffset.y() + side->Rect.Top) * f) - box->verticalScrollBar()->value()),
                      QSize(int(side->Rect.Width() * f), int(side->Rect.Height() * f)));
    // The room is the scroll box's inside without its scroll bars, as the fit measures it.
    const QSize room = box->maximumViewportSize();
    QVERIFY(doc->Zoom() > 50);
    QVERIFY2(QRect(QPoint(0, 0), room).contains(shown),
             qPrintable(QStringLiteral("%1%: page %2,%3 %4x%5 in %6x%7").arg(doc->Zoom()).arg(shown.x()).arg(shown.y())
                            .arg(shown.width()).arg(shown.height()).arg(room.width()).arg(room.height())));
    // A page narrower than the view needs no horizontal scroll bar, and Zoom Page clicked
    // again keeps the zoom it gave.
    QVERIFY(!box->horizontalScrollBar()->isVisible());
    auto *zoomPage = main.findChild<QToolBar *>(QStringLiteral("TBZoomToolbar"))
                         ->widgetForAction(main.Action(QStringLiteral("AZoomPage")));
    QVERIFY(zoomPage);
    UserInput::Click(zoomPage);
    QCoreApplication::processEvents();
    const int fitted = doc->Zoom();
    UserInput::Click(zoomPage);
    QCoreApplication::processEvents();
    QCOMPARE(doc->Zoom(), fitted);
    QCOMPARE(fitted, atStart);
    QVERIFY(!box->horizontalScrollBar()->isVisible());
}

// The keys of the editing commands (Ctrl+A here) reach the document shown after the
// start, after New and after Open, never the zoom box.
void TestDocuments::keysGoToDocumentShown()
{
    TempFolders folders;
    SeedStartWithoutTutorial(folders);
    RecordingDialogs dialogs;
    TfrmVelmoraMain main;
    auto *mgr = new TDocumentManager(&main);
    new TMainCommands(&main);
    main.resize(1200, 800);
    main.Start();
    QVERIFY(UserInput::Activate(&main));
    auto *zoom = main.findChild<QComboBox *>(QStringLiteral("TBXComboBoxItem1"));
    const QString zoomText = zoom->currentText();
    auto selected = [](TfrmDoc *doc) {
        int count = 0;
        for (const auto &o : *doc->Label()->CurrentSide()->Objects)
            count += o->Selected ? 1 : 0;
        return count;
    };
    auto selectAll = [&](TfrmDoc *doc) {
        QCOMPARE(main.ActiveDocument(), doc);
        const int objects = doc->Label()->CurrentSide()->Objects->Count();
        QVERIFY(objects > 0);
        QCOMPARE(selected(doc), 0);
        UserInput::Key(Qt::Key_A, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(selected(doc), objects);
        QVERIFY(!zoom->lineEdit()->hasSelectedText());
    };
    TfrmDoc *first = mgr->ActiveDoc();
    selectAll(first);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(zoom->currentText(), zoomText);

    UserInput::Key(Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(main.DocumentCount(), 2);
    selectAll(mgr->ActiveDoc());
    if (QTest::currentTestFailed())
        return;

    TCDLabel label;
    auto shape = std::make_unique<TCDShape>(label.GetSide(siFront));
    shape->SetRect(TRect(10, 10, 60, 60));
    label.GetSide(siFront)->Objects->Insert(0, std::move(shape));
    StreamWriter out;
    label.SaveToStream(out, false);
    const QString path = folders.Path(QStringLiteral("one.vlm"));
    TempFolders::Write(path, out.Data());
    main.findChild<QComboBox *>(QStringLiteral("TBXComboBoxItem1"))->setFocus();
    QVERIFY(mgr->OpenDocument(path, 0));
    QCOMPARE(main.DocumentCount(), 3);
    selectAll(mgr->ActiveDoc());
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(selected(first), first->Label()->CurrentSide()->Objects->Count());
}

#include "tst_documents.moc"
