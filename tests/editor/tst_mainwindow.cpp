/*
 * Runs a real main window under Qt Test and checks its action table, shortcuts, captions,
 * toolbars, docks, status bar, timer and closing. Before each test function and each data row,
 * init builds temporary folders, recording dialogs and a window, and cleanup destroys them again,
 * so tests share no window. A slot ending in _data fills the rows that the slot of the same name
 * reads with QFETCH. The forwarding tests register a FakeDocument, trigger the main window's
 * action and read back what the document recorded. Those documents live on the test's stack, so
 * each is taken out with RemoveDocument before the slot ends.
 */
#include "FakeDocument.h"
#include "ShellTestSupport.h"

#include "editor/document/Doc.h"
#include "editor/main/ActionTable.h"
#include "editor/main/ShortcutOwner.h"
#include "editor/main/VelmoraMain.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "TestPaths.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtGui/QStatusTipEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolBar>

// Qt Test finds the private slots through the meta-object and runs them in order of declaration,
// so a new test needs nothing more than a slot here. The slots init, cleanup and those ending in
// _data are called by the framework around the tests and are not tests themselves.
class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempFolders> m_folders;
    // Members are destroyed in reverse order of declaration, so the window goes before the dialogs
    // and the folders here too, matching cleanup.
    std::unique_ptr<RecordingDialogs> m_dialogs;
    std::unique_ptr<TfrmVelmoraMain> m_main;

private Q_SLOTS:
    void init()
    {
        // Folders and dialogs come first, so that the window's constructor already runs with both
        // in place.
        m_folders = std::make_unique<TempFolders>();
        m_dialogs = std::make_unique<RecordingDialogs>();
        m_main = std::make_unique<TfrmVelmoraMain>();
    }
    void cleanup()
    {
        // Reverse order of init: the window's destructor still finds the dialogs and the folders
        // alive.
        m_main.reset();
        m_dialogs.reset();
        m_folders.reset();
    }

    void actionLists()
    {
        // Exact counts, so adding or removing an action means changing them here. The number of
        // forwarded rows is counted from the table's flag and is 35, while ActionsDoc has 71
        // entries: the length of that list does not tell how many actions are forwarded.
        QCOMPARE(m_main->ActionsMain().size(), 35);
        QCOMPARE(m_main->ActionsDoc().size(), 71);
        int forwarded = 0;
        for (const TActionDef &def : ActionTable())
            forwarded += def.forwarded ? 1 : 0;
        QCOMPARE(forwarded, 35);
    }

    // Every action has one row of its own name; every name the menus, toolbars and the
    // tab menu list is an action; every action of the document window is one the main
    // window forwards to it by name.
    void everyActionNameResolves()
    {
        // The size check and the loop work together. Each id finds a row carrying that id, and
        // there are as many rows as ids, so no row can be a duplicate or left over.
        QCOMPARE(ActionTable().size(), kActionCount);
        for (int i = 0; i < kActionCount; ++i) {
            // The id is cast from the counter, which relies on the enumerators running from 0 to
            // kActionCount - 1 without gaps.
            const TActionId id = TActionId(i);
            const TActionDef *def = ActionDef(id);
            // QVERIFY2 leaves the test function on failure, so the lines below may dereference the
            // row.
            QVERIFY2(def, ActionName(id));
            QCOMPARE(def->id, id);
            QVERIFY(ActionIdOf(QLatin1String(def->name)) == id);
            QVERIFY2(m_main->Action(id), def->name);
            QCOMPARE(m_main->Action(id)->objectName(), QLatin1String(def->name));
        }
        // An unknown name has to give an empty optional, not some default id.
        QVERIFY(!ActionIdOf(QStringLiteral("ANoSuchAction")));
        QCOMPARE(m_main->UnresolvedActionNames(), QStringList());

        TfrmDoc doc;
        // Direct children only: actions owned by nested widgets, such as the menuAction every
        // QMenu creates for itself, are not commands and have no row in the table.
        const QList<QAction *> own = doc.findChildren<QAction *>(Qt::FindDirectChildrenOnly);
        // With an empty list the loop below would pass without checking anything.
        QVERIFY(!own.isEmpty());
        for (QAction *action : own) {
            const std::optional<TActionId> id = ActionIdOf(action->objectName());
            // The id is tested before it is dereferenced, so an action with an unknown name fails
            // here with its name as the message.
            QVERIFY2(id && ActionDef(*id)->forwarded, qPrintable(action->objectName()));
            QCOMPARE(doc.FindAction(action->objectName()), action);
        }
    }

    // Two commands carry one key only where the lists name it twice: Ctrl+E (centring and
    // export), the plus/equals key as a US keyboard sends it (columns and zoom) and the
    // minus key. The document list is offered them first. Menus show each command's key as
    // it is named.
    void sharedKeysOnlyWhereListed()
    {
        // Gathers key to action names over the whole window, then keeps the keys with more than
        // one carrier. The inner block limits the full map to this step.
        QHash<QKeySequence, QStringList> shared;
        {
            QHash<QKeySequence, QStringList> carriers;
            // The search is recursive, and shortcuts() returns an action's alternative keys as
            // well as its first one. AColInc, for example, is counted under all four spellings of
            // the plus/equals key.
            for (QAction *action : m_main->findChildren<QAction *>())
                for (const QKeySequence &key : action->shortcuts())
                    carriers[key] << action->objectName();
            for (auto it = carriers.begin(); it != carriers.end(); ++it)
                if (it->size() > 1)
                    shared.insert(it.key(), *it);
        }
        const QStringList plus = {"AColInc", "AZoomIn"};
        // Each pair of names stands in the order in which the window has to offer them. The pairs
        // also happen to be alphabetical, which lets the sorted list of carriers below be compared
        // with the same value; a new pair must satisfy both or the comparison has to change.
        const QHash<QKeySequence, QStringList> expected = {
            {QKeySequence(QStringLiteral("Ctrl+E")), {"ACenterHoriz", "AExportCurrent"}},
            {QKeySequence(QStringLiteral("Ctrl+=")), plus},
            {QKeySequence(QStringLiteral("Ctrl++")), plus},
            {QKeySequence(QStringLiteral("Ctrl+Shift+=")), plus},
            {QKeySequence(QStringLiteral("Ctrl+Shift++")), plus},
            {QKeySequence(QStringLiteral("Ctrl+-")), {"AColDec", "AZoomOut"}},
        };
        // The key sets are compared first, because the loop below walks just the expected keys and
        // would not notice an extra shared one.
        QCOMPARE(QSet<QKeySequence>(shared.keyBegin(), shared.keyEnd()),
                 QSet<QKeySequence>(expected.keyBegin(), expected.keyEnd()));
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            QStringList offered;
            // Not sorted before comparing: the order of the candidates is part of what is checked.
            for (QAction *action : m_main->ShortcutOwner()->Candidates(it.key()))
                offered << action->objectName();
            QCOMPARE(offered, it.value());
            // Carriers were collected in the order of the object tree, which means nothing here,
            // hence the sort.
            QStringList carried = shared.value(it.key());
            carried.sort();
            QCOMPARE(carried, it.value());
        }

        // shortcut() is the first entry of shortcuts(), the one a menu displays. AColInc and
        // AZoomIn carry the same keys but put different ones first, so one reads Ctrl+= and the
        // other Ctrl++. PortableText keeps the strings independent of platform and language.
        const char *const shown[][2] = {{"AColInc", "Ctrl+="},        {"AColDec", "Ctrl+-"},
                                        {"AZoomIn", "Ctrl++"},        {"AZoomOut", "Ctrl+-"},
                                        {"AExportCurrent", "Ctrl+E"}, {"ACenterHoriz", "Ctrl+E"}};
        for (const auto &row : shown)
            QCOMPARE(m_main->Action(QLatin1String(row[0]))->shortcut().toString(QKeySequence::PortableText),
                     QLatin1String(row[1]));
    }

    // Captions and hints as the menus, toolbars and the status bar show them. The
    // document window's action of the same name (its context menu) reads the same.
    void captions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption"); // empty: a box without a caption
        QTest::addColumn<QString>("hint");    // empty: the hint is the caption's words
        // A hint is spelled out where removing the ampersand is not enough: "Save &As..." would
        // give "Save As...", but the hint is "Save As". The degree signs are escapes in narrow
        // strings and are read back with fromUtf8, so the compiler has to encode such strings as
        // UTF-8. The rows at the end with an empty caption are the edit and combo boxes.
        const char *const rows[][3] = {
            {"ANew", "&New", ""},
            {"AOpen", "&Open", ""},
            {"ASave", "&Save", ""},
            {"ASaveAs", "Save &As...", "Save As"},
            {"APrint", "&Print", ""},
            {"AExit", "E&xit", ""},
            {"AContents", "&Help", ""},
            {"AAbout", "&About", ""},
            {"AConfig", "&Options", ""},
            {"ANewFromTemplate", "New From &Template...", "New From Template"},
            {"APrintSetup", "P&rinter Setup", ""},
            {"AExportFront", "Export &Front", ""},
            {"AExportCurrent", "Ex&port", ""},
            {"ATipOfTheDay", "&Tip Of The Day", ""},
            {"AConfigWizard", "Configuration &Wizard", ""},
            {"ANewWizard", "New &Wizard", ""},
            {"AClose", "&Close", ""},
            {"ACheckForUpdates", "&Check for Updates", ""},
            {"ASendMail", "&Send E-mail to Support", ""},
            {"AOnlineSupport", "Online &Support", ""},
            {"ASupportForum", "Support &Forum", ""},
            {"AProductWebPage", "Product &Web Page", ""},
            {"ALanguage", "&Language", ""},
            {"ATutorial", "&Tutorial", ""},
            {"AResetTutorials", "&Reset All Tutorials", ""},
            {"AClearRecent", "&Clear List", ""},
            {"ASideBkColor", "Background &Color", ""},
            {"AInsertPicture", "&Picture", ""},
            {"AScan", "Ac&quire", ""},
            {"AInsertShape", "&Shape", ""},
            {"AInsertText", "&Text", ""},
            {"AInsertCircledText", "&Circled Text", ""},
            {"ADelete", "&Delete", ""},
            {"AProperties", "&Properties", ""},
            {"EditCut1", "Cu&t", ""},
            {"EditCopy1", "&Copy", ""},
            {"EditPaste1", "&Paste", ""},
            {"AChangeBkColor", "Object Background &Color", ""},
            {"ARotate90", "Rotate &left for 90\u00B0", "Rotate left for 90\u00B0"},
            {"ARotate180", "Rotate for 1&80\u00B0", "Rotate for 180\u00B0"},
            {"ARotate270", "Rotate &right for 90\u00B0", "Rotate right for 90\u00B0"},
            {"EditUndo1", "&Undo", ""},
            {"EditRedo1", "Redo", ""},
            {"ASetAsBackground", "Set As &Background", ""},
            {"ASetBackground", "Set Background &Picture", ""},
            {"AClearBackground", "&Clear Background Picture", ""},
            {"AColInc", "&Increase Columns", ""},
            {"AColDec", "&Decrease Columns", ""},
            {"AReadDrive", "Read &Drive/CDDB", ""},
            {"AViewFront", "View &Front", "View Front"},
            {"AViewInside", "View &Inside", ""},
            {"AViewBack", "View &Back", ""},
            {"AViewSleeve", "View &Sleeve", ""},
            {"AViewDVD", "View D&VD/BD", "View DVD/BD"},
            {"AViewBooklet", "View &Booklet", ""},
            {"AViewLabel", "View &Disc", ""},
            {"AViewLabel2", "View Second D&isc", "View Second Disc"},
            {"AViewBus", "View &Business Card", ""},
            {"AViewAny", "View &Any Size Label", "View Any Size Label"},
            {"ALock", "&Lock Object", ""},
            {"AEditSpine", "Edit &Spines", ""},
            {"AResetSize", "&Reset Size", ""},
            {"AResetRatioKeepHor", "Reset Ratio Keep &Width", ""},
            {"AResetRatioKeepVer", "Reset Ratio Keep &Height", ""},
            {"AReplaceImage", "Re&place Image", ""},
            {"AResizeImage", "&Resize Image", ""},
            {"AFileList", "&File/Song List", ""},
            {"ALabelProperties", "&Label Properties", ""},
            {"ABkProperties", "Background &Properties", ""},
            {"ABookAdd", "&Add Page", ""},
            {"ABookPrev", "&Previous Page", ""},
            {"ABookNext", "&Next Page", ""},
            {"ABookDelete", "&Delete Page", ""},
            {"ABookPageLeft", "Move &Left", ""},
            {"ABookPageRight", "Move &Right", ""},
            {"AGetDimFromLayout", "&Get From Print Layout", ""},
            {"AGroup", "&Group", ""},
            {"AUngroup", "&Ungroup", ""},
            {"ASelectAll", "Select &All", ""},
            {"ACustomFields", "Custom F&ields", ""},
            {"AZoomIn", "Zoom &In", ""},
            {"AZoomOut", "Zoom &Out", ""},
            {"AZoomSelected", "Zoom &Selected", ""},
            {"AZoomPage", "Zoom &Page", ""},
            {"ObjX", "", "Left position"},
            {"ObjY", "", "Top position"},
            {"ObjWidth", "", "Width"},
            {"ObjHeight", "", "Height"},
            {"TBXComboBoxItem1", "", "Zoom percent"},
            {"TBXEditItem1", "", "Page number"},
        };
        // The action's name doubles as the row's name, so a failure says which action it was and a
        // single one can be run by itself.
        for (const auto &row : rows)
            QTest::newRow(row[0]) << QString::fromUtf8(row[0]) << QString::fromUtf8(row[1]) << QString::fromUtf8(row[2]);
    }
    void captions()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        // Boxes are widgets, not actions, so they are looked up by object name and have just their
        // hint to check.
        if (caption.isEmpty()) {
            const QWidget *box = m_main->findChild<QWidget *>(name);
            QVERIFY2(box, qPrintable(name));
            QCOMPARE(box->statusTip(), hint);
            return;
        }
        const QAction *action = m_main->Action(name);
        QVERIFY2(action, qPrintable(name));
        QCOMPARE(action->text(), caption);
        // For example "E&xit" gives the hint "Exit". The removal works on a copy, because the
        // caption with its ampersand is needed again for the document's action.
        if (hint.isEmpty())
            hint = QString(caption).remove(QLatin1Char('&'));
        QCOMPARE(action->statusTip(), hint);
        TfrmDoc doc;
        // Actions that the document window does not have are skipped here.
        if (const QAction *own = doc.FindAction(name))
            QCOMPARE(own->text(), caption);
    }

    // The shipped French texts name components the main window has, and turn the same
    // way as the English captions.
    void shippedFrenchFollowsEnglish()
    {
        // The path is fixed at compile time, so the source tree has to be present when the test
        // runs.
        QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/data/French.sil"));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QString window;
        QStringList unknown;
        // A small reader for the language file: a line starting with a bracket sets the current
        // section, and the other lines are taken as key=text. In the main window's section a key
        // such as "ANew.Caption" yields the component name "ANew", which must exist.
        for (const QString &raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const QString line = raw.trimmed();
            if (line.startsWith(QLatin1Char('[')))
                window = line;
            // A section line also passes through here, but it does not end in ".Caption" and so is
            // never taken for a component.
            const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
            if (window == QLatin1String("[frmVelmoraMain]") && key.endsWith(QLatin1String(".Caption"))) {
                const QString name = key.section(QLatin1Char('.'), 0, 0);
                // The window's own caption is keyed by the window's name. findChild looks only
                // below the window and would not find it, so that name is allowed separately.
                if (name != m_main->objectName() && !m_main->findChild<QObject *>(name))
                    unknown << name;
            }
        }
        // Unknown names are collected first and compared at the end, so one stale entry does not
        // hide the others from the list.
        QCOMPARE(unknown, QStringList());
        // The file has to be in the test's seed folder before the language is loaded by name.
        QFile::copy(file.fileName(), m_folders->Path("seed/French.sil"));
        m_main->LoadLanguage(QStringLiteral("French"));
        // "gauche" is left and "droite" is right. ARotate90 turns left in English and ARotate270
        // turns right, so swapped translations fail here.
        QVERIFY(m_main->Action(QStringLiteral("ARotate90"))->text().contains(QStringLiteral("gauche")));
        QVERIFY(m_main->Action(QStringLiteral("ARotate270"))->text().contains(QStringLiteral("droite")));
        QCOMPARE(m_main->Action(QStringLiteral("AViewAny"))->text(), QStringLiteral("Afficher le format li&bre"));
    }

    void forwarding_data()
    {
        // docCheckable sets what kind of action the fake document gets; expectChecked is the state
        // both actions must have after the first trigger.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("docCheckable");
        QTest::addColumn<bool>("expectChecked");
        QTest::newRow("plain command") << "ADelete" << false << false;
        QTest::newRow("checked state copied back") << "ALock" << true << true;
        QTest::newRow("view radio group") << "AViewInside" << true << true;
    }
    void forwarding()
    {
        QFETCH(QString, name);
        QFETCH(bool, docCheckable);
        QFETCH(bool, expectChecked);
        FakeDocument doc;
        doc.AddAction(name, docCheckable);
        m_main->AddDocument(&doc);
        QAction *action = m_main->Action(name);
        action->trigger();
        // Comparing with a list of one name also proves that the command ran exactly once.
        QCOMPARE(doc.runs, QStringList{name});
        QCOMPARE(action->isChecked(), expectChecked);
        QCOMPARE(doc.FindAction(name)->isChecked(), expectChecked);
        // Running it again unchecks both for a toggle, keeps a radio item checked.
        action->trigger();
        // The state after the second run differs between the rows, so the two actions are compared
        // with each other instead of with a fixed value.
        QCOMPARE(action->isChecked(), doc.FindAction(name)->isChecked());
        m_main->RemoveDocument(&doc);
    }

    void viewItemsStayExclusive()
    {
        QAction *front = m_main->Action(QStringLiteral("AViewFront"));
        QAction *inside = m_main->Action(QStringLiteral("AViewInside"));
        // Checked by hand, so that there is a mark whose staying or moving can be seen.
        front->setChecked(true);
        // With no document nothing runs, so the check mark stays where it was.
        inside->trigger();
        QVERIFY(front->isChecked());
        QVERIFY(!inside->isChecked());
        // The document is given AViewInside and not AViewFront, so the mark on front has to be
        // cleared on the main window's side.
        FakeDocument doc({}, {QStringLiteral("AViewInside")});
        m_main->AddDocument(&doc);
        inside->trigger();
        QVERIFY(inside->isChecked());
        QVERIFY(!front->isChecked());
        m_main->RemoveDocument(&doc);
    }

    void forwardingWithoutTarget()
    {
        // No document: nothing runs and no state changes.
        QAction *lock = m_main->Action(QStringLiteral("ALock"));
        // Qt flips the mark of a checkable action by itself when it is triggered, before any slot
        // runs. An unchecked lock afterwards therefore shows that the flip did not stick when
        // nothing was run.
        lock->setCheckable(true);
        lock->trigger();
        QVERIFY(!lock->isChecked());
        // A document without the command: likewise.
        FakeDocument doc({QStringLiteral("ADelete")});
        m_main->AddDocument(&doc);
        // Neither AEditSpine nor ALock is in the document's list, so both triggers must leave its
        // record of runs empty.
        m_main->Action(QStringLiteral("AEditSpine"))->trigger();
        lock->trigger();
        QVERIFY(doc.runs.isEmpty());
        QVERIFY(!lock->isChecked());
        m_main->RemoveDocument(&doc);
    }

    void forwardingByShortcut()
    {
        FakeDocument doc({QStringLiteral("EditCopy1")});
        // The document's own action carries no key; the main window's does.
        QVERIFY(doc.FindAction(QStringLiteral("EditCopy1"))->shortcut().isEmpty());
        m_main->AddDocument(&doc);
        m_main->show();
        // Qt delivers shortcuts according to the active window, so the key press has to wait until
        // this one is active.
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        QTest::keyClick(m_main.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(doc.runs, QStringList{QStringLiteral("EditCopy1")});
        m_main->RemoveDocument(&doc);
    }

    void frame()
    {
        // The titles are in capitals and without ampersands because nothing here changes the
        // settings or holds Alt; menuTitles covers the other forms.
        QStringList titles;
        for (QAction *menu : m_main->menuBar()->actions())
            titles << menu->text();
        QCOMPARE(titles, (QStringList{"FILE", "EDIT", "LABEL", "INSERT", "OBJECT", "BOOKLET", "VIEW", "TOOLS",
                                      "HELP"}));
        // Three rows of toolbars at the top, the view toolbar hidden.
        const QStringList rows[] = {{"TBMainToolbar", "TBZoomToolbar"},
                                    {"TBEditToolbar", "TBBookletToolbar"},
                                    {"TBSizeToolbar", "TBObjectToolbar", "TBViewToolbar"}};
        for (const QStringList &row : rows) {
            for (const QString &name : row) {
                QToolBar *bar = m_main->Toolbar(name);
                QVERIFY2(bar, qPrintable(name));
                QCOMPARE(m_main->toolBarArea(bar), Qt::TopToolBarArea);
                // The row is a reference into the array, so its address tells whether it is the
                // first one. A break is expected before TBEditToolbar and TBSizeToolbar, which
                // start the second and third rows; TBMainToolbar starts the first and needs none.
                QCOMPARE(m_main->toolBarBreak(bar), name == row.first() && &row != &rows[0]);
                // The left side is the tool windows' alone.
                QVERIFY(!bar->isAreaAllowed(Qt::LeftToolBarArea));
            }
        }
        // isHidden is used because the window itself is not shown in this test: isVisible would be
        // false for every toolbar and prove nothing.
        QVERIFY(m_main->Toolbar(QStringLiteral("TBViewToolbar"))->isHidden());
        QCOMPARE(m_main->dockWidgetArea(m_main->TBImageBrowser()), Qt::LeftDockWidgetArea);
        QCOMPARE(m_main->dockWidgetArea(m_main->TBToolbox()), Qt::RightDockWidgetArea);
        QCOMPARE(m_main->JvTabBar1()->shape(), QTabBar::RoundedSouth);
    }

    // A tool window's splitter never leaves a control narrower than 100 px.
    void dockShareAtLeast100()
    {
        // Wide enough that the sizes requested below are limited by the dock and not by lack of
        // room.
        m_main->resize(1000, 700);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        // Asks for one pixel less than the limit, so the minimum has to take effect.
        m_main->resizeDocks({m_main->TBToolbox()}, {99}, Qt::Horizontal);
        // Lets pending layout work finish before the width is read.
        QCoreApplication::processEvents();
        QVERIFY(m_main->TBToolbox()->widget()->width() >= 100);
        // The other side of the limit: a request of 150 must still be followed, so a minimum that
        // is far too large would fail. The bound of 160 leaves a few pixels of tolerance.
        m_main->resizeDocks({m_main->TBToolbox()}, {150}, Qt::Horizontal);
        QCoreApplication::processEvents();
        QVERIFY(m_main->TBToolbox()->widget()->width() < 160);
    }

    void menuTitles_data()
    {
        QTest::addColumn<bool>("uppercase");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<QString>("file");
        // The two flags are independent: one chooses the capitals, the other whether the ampersand
        // is shown, giving four forms of the same title.
        QTest::newRow("capitals") << true << false << "FILE";
        QTest::newRow("capitalised") << false << false << "File";
        QTest::newRow("capitals, Alt held") << true << true << "&FILE";
        QTest::newRow("capitalised, Alt held") << false << true << "&File";
    }
    void menuTitles()
    {
        QFETCH(bool, uppercase);
        QFETCH(bool, alt);
        QFETCH(QString, file);
        // The setting is stored before UpdateCaptions, so that the captions are rebuilt with the
        // new value, and the accelerators are switched after that.
        SetSetting(QStringLiteral("UppercaseMenu"), uppercase);
        m_main->UpdateCaptions();
        m_main->ShowTitleAccelerators(alt);
        QCOMPARE(m_main->MainMenu(QStringLiteral("mnuFile"))->title(), file);
        m_main->ShowTitleAccelerators(false);
        // A second menu is checked for the ampersand alone, because its capitals differ from row
        // to row.
        QVERIFY(!m_main->MainMenu(QStringLiteral("mnuHelp"))->title().contains(QLatin1Char('&')));
    }

    void altShowsAccelerators()
    {
        m_main->show();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        // Goes through real key events, where menuTitles calls ShowTitleAccelerators directly.
        // Holding Alt must show the ampersand and releasing it must take it away again.
        QTest::keyPress(m_main.get(), Qt::Key_Alt, Qt::AltModifier);
        QCOMPARE(m_main->MainMenu(QStringLiteral("mnuEdit"))->title(), QStringLiteral("&EDIT"));
        QTest::keyRelease(m_main.get(), Qt::Key_Alt);
        QCOMPARE(m_main->MainMenu(QStringLiteral("mnuEdit"))->title(), QStringLiteral("EDIT"));
    }

    void hintsInSecondPanel_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("shown");
        // A hint may have a short and a long part with a bar between them. The panel shows what
        // follows the bar, or the whole text if there is none; an empty hint clears the panel.
        QTest::newRow("long part") << "Open|Opens an existing label" << "Opens an existing label";
        QTest::newRow("no bar") << "Zoom percent" << "Zoom percent";
        QTest::newRow("cleared") << "" << "";
    }
    void hintsInSecondPanel()
    {
        QFETCH(QString, hint);
        QFETCH(QString, shown);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        QStatusTipEvent event(hint);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack and the panel can be read on the next line.
        QCoreApplication::sendEvent(m_main.get(), &event);
        // Panels are counted from 0, so 1 is the second.
        QCOMPARE(m_main->StatusPanel(1)->text(), shown);
    }

    void firstStartAsksOnce()
    {
        // Answers no to the question, so AutoCheck must end up false and no check may be
        // requested.
        m_dialogs->answerYes = false;
        // Connected before the first call, so the final count covers both runs of the timer.
        QSignalSpy checks(m_main.get(), &TfrmVelmoraMain::SilentUpdateCheckRequested);
        m_main->Timer1Timer();
        QCOMPARE(m_dialogs->questions.size(), 1);
        QVERIFY(m_dialogs->questions.first().startsWith(
            QStringLiteral("Do you want to turn on auto check for updates option?")));
        // Cleared by the first run whatever the answer was about; this is what keeps the second
        // run from asking again.
        QCOMPARE(GetSetting(QStringLiteral("FirstStart")).toBool(), false);
        QCOMPARE(GetSetting(QStringLiteral("AutoCheck")).toBool(), false);
        m_main->Timer1Timer();
        QCOMPARE(m_dialogs->questions.size(), 1);
        QCOMPARE(checks.size(), 0);
    }

    void dailyUpdateCheck_data()
    {
        QTest::addColumn<double>("daysAgo");
        QTest::addColumn<int>("checks");
        // The limit is strict: exactly one day is not enough, while one minute more, 1/1440 of a
        // day, is. A negative value stands for a check that was never made.
        QTest::newRow("exactly one day") << 1.0 << 0;
        QTest::newRow("a minute more") << 1.0 + 1.0 / 1440 << 1;
        QTest::newRow("never checked") << -1.0 << 1;
    }
    void dailyUpdateCheck()
    {
        QFETCH(double, daysAgo);
        QFETCH(int, checks);
        // Noon, stored as a whole number of days plus one half, so one day back is exact.
        const QDateTime now(QDate(2026, 3, 1), QTime(12, 0));
        // Days are counted from 30 December 1899 with the time of day as a fraction, so noon on 1
        // March 2026 is 46082.5. One day earlier is 46081.5, and both are exact in a double, which
        // the "exactly one day" row depends on.
        const double stored = QDate(1899, 12, 30).daysTo(now.date()) + 0.5;
        // With the first start already over, the timer goes straight to the daily check instead of
        // asking.
        SetSetting(QStringLiteral("FirstStart"), false);
        SetSetting(QStringLiteral("AutoCheck"), true);
        // Never checked is stored as 0.0, which lies far more than a day back.
        SetSetting(QStringLiteral("LastAutoCheck"), daysAgo < 0 ? 0.0 : stored - daysAgo);
        QSignalSpy spy(m_main.get(), &TfrmVelmoraMain::SilentUpdateCheckRequested);
        // The time is passed in, so the result does not depend on the clock of the machine.
        m_main->Timer1Timer(now);
        QCOMPARE(spy.size(), checks);
    }

    void closeAsksEachDocument()
    {
        FakeDocument first, second;
        second.modified = true;
        second.allowClose = false;
        m_main->AddDocument(&first);
        m_main->AddDocument(&second);
        // Starts on the first document, so that finding the second one active afterwards proves
        // the tab was switched.
        m_main->JvTabBar1()->setCurrentIndex(0);
        m_main->show();
        // QWidget::close returns false when the close event was refused; one unwilling document is
        // enough to keep the window open.
        QVERIFY(!m_main->close());
        QCOMPARE(first.closeQueries, 1);
        QCOMPARE(second.closeQueries, 1);
        // The refusing, modified document's tab was selected.
        QCOMPARE(m_main->ActiveDocument(), static_cast<TDocumentWindow *>(&second));
        QVERIFY(m_main->isVisible());
        m_main->RemoveDocument(&first);
        m_main->RemoveDocument(&second);
    }

    // Pictures of the window to look at: with VELMORA_RENDER_DIR set, velmora-main-English.png
    // and -French.png are written there.
    void screenshot_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("newCaption");
        QTest::addColumn<QString>("toggleCaption");
        QTest::newRow("English") << "English" << "&New" << "Main &Toolbar";
        QTest::newRow("French") << "French" << "&Nouveau" << "Barre &principale";
    }
    void screenshot()
    {
        QFETCH(QString, language);
        QFETCH(QString, newCaption);
        QFETCH(QString, toggleCaption);
        // Copied for the English row as well, so both rows start from the same folder contents.
        QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/data/French.sil"), m_folders->Path("seed/French.sil"));
        m_main->LoadLanguage(language);
        QCOMPARE(m_main->Action(QStringLiteral("ANew"))->text(), newCaption);
        // A toolbar's new title does not overwrite its visibility command's caption.
        QCOMPARE(m_main->findChild<QAction *>(QStringLiteral("TBMainToolbarVisible"))->text(), toggleCaption);
        m_main->resize(1200, 760);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        // grab renders the widget itself instead of reading the screen, so other windows on top do
        // not show up in the picture.
        const QImage image = m_main->grab().toImage();
        QVERIFY(!image.isNull());
        // An unset variable reads as an empty string and nothing is written. Once a folder is
        // named, a picture that cannot be saved fails the test.
        const QString dir = qEnvironmentVariable("VELMORA_RENDER_DIR");
        if (!dir.isEmpty())
            QVERIFY(image.save(dir + QStringLiteral("/velmora-main-%1.png").arg(language)));
        m_main->LoadLanguage(QStringLiteral("English"));
    }
};

// Supplies main with a QApplication, which the widgets need. The .moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
