// Version data, the about box, the splash, the tip of the day, the help pages with their
// contexts and F1, the command line's --help and --version, and the commands of the Help
// menu once the windows are registered.
#include "support/UrlRecorder.h"
#include "ShellTestSupport.h"
#include "TestPaths.h"
#include "support/TestServices.h"
#include "editor/about/About.h"
#include "editor/about/EXEVersionData.h"
#include "editor/imagebrowser/DownloadList.h"
#include "editor/about/Help.h"
#include "editor/about/RegisterAbout.h"
#include "editor/about/TipOfTheDay.h"
#include "editor/about/TutorialBalloon.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/MainCommands.h"
#include "editor/main/VelmoraMain.h"
#include "editor/services/EditorServices.h"
#include "editor/startup/Splash.h"
#include "model/settings/RegistryCenter.h"
#include "support/UserInput.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtCore/QUrlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <memory>

namespace {
// The trailing slash is needed because file names are appended directly, as in kData + "tips.txt".
// helpPagesResolve also compares whole path strings built this way with what HelpPage returns, so
// dropping the slash breaks both uses.
const QString kData = QStringLiteral(VELMORA_SOURCE_DIR "/data/");

// Fills version data from a hand-made value list, so a test does not depend on the version the
// program was built with. The success flag is ignored on purpose: an empty string leaves all parts
// at zero, which the "no version data" row of versionText_data relies on.
TEXEVersionData Version(const QString &fixed, bool pre = false)
{
    TEXEVersionData data;
    ReadEXEVersionData({{QStringLiteral("FixedVersion"), fixed},
                        {QStringLiteral("PreRelease"), pre ? QStringLiteral("1") : QStringLiteral("0")},
                        {QStringLiteral("LegalCopyright"), QStringLiteral("Copyright Test")}},
                       data);
    return data;
}

} // namespace

// Qt Test runs the slots in the order declared here and calls a slot once per row of its "_data"
// partner. They all share one process, and with it the current services, the seed folder, the
// dialog routines and the loaded language. A slot that changes one of these puts it back at its
// end, so that a later slot does not start from its leftovers.
class TestAbout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readVersionData_data();
    void readVersionData();
    void versionText_data();
    void versionText();
    void aboutBox();
    void splashShowsCopyright();
    void tips_data();
    void tips();
    void tipNavigationWraps();
    void shippedTips();
    void helpPagesResolve();
    void helpContextOfFocus();
    void f1InADialog();
    void missingHelpPage();
    void helpWithoutABrowser_data();
    void helpWithoutABrowser();
    void aboutLinkWithoutABrowser_data();
    void aboutLinkWithoutABrowser();
    void commandLine_data();
    void commandLine();
    void helpMenuCommands();
    void downloadListSendsTheFileVersion();
};

void TestAbout::readVersionData_data()
{
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<int>>("parts");
    QTest::addColumn<double>("number");
    // The number adds the minor part as tenths and the release as hundredths: 8 + 1/10 + 2/100 =
    // 8.12. The build, 345, does not enter into it.
    QTest::newRow("8.1.2.345") << "8.1.2.345" << true << QList<int>{8, 1, 2, 345} << 8.12;
    // A minor part of 10 carries over into the whole number: 6 + 10/10 = 7.0. Code that compares
    // version numbers therefore cannot tell 6.10 from 7.0. The fourth part, not given here, reads
    // as 0.
    QTest::newRow("6.10.0 is 7.0") << "6.10.0" << true << QList<int>{6, 10, 0, 0} << 7.0;
    QTest::newRow("major only") << "8" << true << QList<int>{8, 0, 0, 0} << 8.0;
    QTest::newRow("missing") << "" << false << QList<int>{0, 0, 0, 0} << 0.0;
    QTest::newRow("five parts") << "1.2.3.4.5" << false << QList<int>{0, 0, 0, 0} << 0.0;
    // Each part has to fit in 16 bits, so 70000 is above the limit of 65535 and the whole string
    // is refused, not just that part.
    QTest::newRow("beyond a word") << "70000.1" << false << QList<int>{0, 0, 0, 0} << 0.0;
    QTest::newRow("not a number") << "8.x" << false << QList<int>{0, 0, 0, 0} << 0.0;
}

void TestAbout::readVersionData()
{
    QFETCH(QString, fixed);
    QFETCH(bool, ok);
    QFETCH(QList<int>, parts);
    QFETCH(double, number);
    TEXEVersionData data;
    // Filled beforehand so that a failed read can be seen to clear the old value; with an empty
    // start, a read that left the data untouched would pass as well.
    data.ProductName = QStringLiteral("stale");
    const TVersionValues source = {{QStringLiteral("FixedVersion"), fixed},
                                   {QStringLiteral("ProductName"), QStringLiteral("Velmora")},
                                   {QStringLiteral("PreRelease"), QStringLiteral("1")}};
    QCOMPARE(ReadEXEVersionData(source, data), ok);
    QCOMPARE((QList<int>{data.Major, data.Minor, data.Release, data.Build}), parts);
    QCOMPARE(data.VersionNumber, number);
    // A failed read leaves nothing behind.
    QCOMPARE(data.ProductName, ok ? QStringLiteral("Velmora") : QString());
    // The source says "1" in every row, so a failed read has to come out as false here: the other
    // values are not taken over when the version itself is bad.
    QCOMPARE(data.PreRelease, ok);
}

void TestAbout::versionText_data()
{
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // A release or build of zero is left out of the text. Major and minor are shown even when
    // zero, as the "no version data" row expects with "version 0.0".
    QTest::newRow("8.1.0.0") << "8.1.0.0" << "(build %d)" << "version 8.1";
    QTest::newRow("8.1.2.345") << "8.1.2.345" << "(build %d)" << "version 8.1.2 (build 345)";
    QTest::newRow("8.0.0.7") << "8.0.0.7" << "(build %d)" << "version 8.0 (build 7)";
    QTest::newRow("no version data") << "" << "(build %d)" << "version 0.0";
    // A format without %d has no place for the build number, so there is no text at all. The next
    // row uses the same broken format with build 0, where the format is not needed and the text
    // comes out as usual.
    QTest::newRow("broken translation, build shown") << "8.0.0.7" << "(build)" << "";
    QTest::newRow("broken translation, no build") << "8.1.0.0" << "(build)" << "version 8.1";
}

void TestAbout::versionText()
{
    QFETCH(QString, fixed);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    const std::optional<QString> text = VersionText(Version(fixed), QStringLiteral("version"), format);
    // A missing text is turned into an empty string, so a row that expects "" stands for "no text
    // returned".
    QCOMPARE(text.value_or(QString()), expected);
}

void TestAbout::aboutBox()
{
    TestServices services;
    // Label4 marks a pre-release. The window must be shown before the check, since isVisible() on
    // a child is false as long as its window is hidden, which would make the pre = false round
    // pass for the wrong reason.
    for (bool pre : {false, true}) {
        TfrmAbout about;
        about.FormShow(Version(QStringLiteral("8.1.2.345"), pre));
        about.show();
        QCOMPARE(about.Label4()->isVisible(), pre);
        QCOMPARE(about.Label2()->text(), QStringLiteral("version 8.1.2 (build 345)"));
        QCOMPARE(about.Label3()->text(), QStringLiteral("Copyright Test"));
    }
    // The copyright line is a link to the product site; Esc and a click on the picture close.
    TfrmAbout about;
    about.FormShow(Version(QStringLiteral("8.1")));
    about.show();
    QTest::mouseClick(about.Label3(), Qt::LeftButton);
    QCOMPARE(services.openedUrls, QStringList{QStringLiteral("https://www.quillark.com/velmora/?a=velm&s=about")});
    // Following the link must leave the box open, which also lets the same window be used for the
    // Esc check that follows.
    QVERIFY(about.isVisible());
    QTest::keyClick(&about, Qt::Key_Escape);
    QVERIFY(!about.isVisible());
    // Esc has only hidden the window, so it can be shown again to try the second way of closing
    // it. A click on the picture counts as accepting the dialog.
    about.show();
    QTest::mouseClick(about.findChild<QLabel *>(QStringLiteral("Image1")), Qt::LeftButton);
    QVERIFY(!about.isVisible());
    QCOMPARE(about.result(), int(QDialog::Accepted));
}

void TestAbout::splashShowsCopyright()
{
    TfrmSplash splash;
    splash.show();
    QCOMPARE(splash.findChild<QLabel *>(QStringLiteral("Label1"))->text(), ExeVersion().LegalCopyright);
    QVERIFY(!ExeVersion().LegalCopyright.isEmpty());
    QVERIFY(splash.Timer1()->isActive());
    QCOMPARE(splash.Timer1()->interval(), 3000);
}

void TestAbout::tips_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no file
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("next");
    // The second line ends in CR LF and the others in LF, so the rows also show that a tip carries
    // no stray carriage return.
    const QByteArray three = "First tip\nSecond tip\r\nThird tip\n";
    // The stored index counts from 0, so 2 is the third tip. The index to store next is (2 + 1)
    // mod 3 = 0, which brings the first tip up again.
    QTest::newRow("third of three") << three << 2 << true << "Third tip" << 0;
    QTest::newRow("first of three") << three << 0 << true << "First tip" << 1;
    // A stored index past the list starts again at the first tip instead of never
    // showing a tip again.
    QTest::newRow("past the end wraps") << three << 5 << true << "First tip" << 1;
    QTest::newRow("negative wraps") << three << -1 << true << "First tip" << 1;
    // When there is nothing to show, the stored index stays as it was, so the user's place in the
    // list is kept.
    QTest::newRow("no file") << QByteArray() << 2 << false << "" << 2;
    // Lines of nothing but spaces are not tips, so this file counts as having none.
    QTest::newRow("blank file") << QByteArray("\n  \n") << 1 << false << "" << 1;
}

void TestAbout::tips()
{
    QFETCH(QByteArray, file);
    QFETCH(int, stored);
    QFETCH(bool, shown);
    QFETCH(QString, tip);
    QFETCH(int, next);
    TempFolders folders;
    TestServices services;
    RecordingDialogs dialogs;
    if (!file.isEmpty())
        TempFolders::Write(folders.Path("seed/tips.txt"), file);
    QString seen;
    // Runs in place of the modal loop: it notes the tip while the window still exists and clears
    // the check box as a user would. The cast relies on RunTipOfTheDay being the one call in this
    // test that opens a dialog, and on that dialog being a TTipOfTheDay.
    dialogs.onModal = [&seen](QDialog &d) {
        auto &window = static_cast<TTipOfTheDay &>(d);
        seen = window.Label2()->text();
        window.CheckBox1()->setChecked(false);
        return int(QDialog::Accepted);
    };
    bool show = true;
    int index = stored;
    QCOMPARE(RunTipOfTheDay(show, index), shown);
    QCOMPARE(seen, tip);
    QCOMPARE(index, next);
    // The box was cleared in the lambda above, so show turns false when the window came up. When
    // no window came up it must keep the true it started with.
    QCOMPARE(show, !shown);
    QCOMPARE(dialogs.modals.size(), shown ? 1 : 0);
}

void TestAbout::tipNavigationWraps()
{
    TTipOfTheDay window;
    // Starts at index 2, tip "C". Next wraps to "A" (index 0), then going back twice gives "C"
    // (index 2) and "B" (index 1), so both ends of the list are crossed.
    window.SetTips({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 2);
    QTest::mouseClick(window.btnNext(), Qt::LeftButton);
    QCOMPARE(window.Label2()->text(), QStringLiteral("A"));
    QTest::mouseClick(window.Button1(), Qt::LeftButton);
    QCOMPARE(window.Label2()->text(), QStringLiteral("C"));
    QTest::mouseClick(window.Button1(), Qt::LeftButton);
    QCOMPARE(window.Index(), 1);
}

void TestAbout::shippedTips()
{
    const std::optional<QStringList> tips = LoadTips(kData + QStringLiteral("tips.txt"));
    QVERIFY(tips);
    QVERIFY2(tips->size() >= 20 && tips->size() <= 40, qPrintable(QString::number(tips->size())));
    // A set drops duplicates, so equal sizes mean that no tip appears twice.
    QCOMPARE(QSet<QString>(tips->begin(), tips->end()).size(), tips->size());
    for (const QString &tip : *tips)
        QVERIFY2(tip.size() <= 220, qPrintable(tip));
}

void TestAbout::helpPagesResolve()
{
    // Points the program's data folder at the source tree, so that HelpPage gives the pages that
    // ship and not copies made for the test.
    SetSeedFolder(kData);
    // Every context a window uses opens a page of its own that is installed.
    QSet<int> contexts;
    for (const THelpTopic &topic : HelpTopics()) {
        QVERIFY2(QFileInfo(HelpPage(topic.Context)).isFile(), topic.Page);
        contexts << topic.Context;
    }
    for (const TWindowHelp &window : WindowHelpContexts()) {
        QVERIFY2(contexts.contains(window.Context), window.WindowName);
        // Context 0 gives the general page. A window with a context of its own that still ended up
        // there would have no help page to itself, so that counts as a failure.
        QVERIFY2(window.Context == 0 || HelpPage(window.Context) != HelpPage(0), window.WindowName);
    }
    // The contexts windows pass themselves.
    QCOMPARE(HelpPage(1550), kData + QStringLiteral("help/printing-and-layouts.html"));
    QCOMPARE(HelpPage(1260), kData + QStringLiteral("help/disc-contents.html"));
    QCOMPARE(HelpPage(1630), kData + QStringLiteral("help/disc-contents.html"));
    // 4242 is in no topic: an unknown context falls back to the contents page instead of giving an
    // empty path.
    QCOMPARE(HelpPage(4242), HelpPage(hcContents));
    // A context that opens a section of its page names a heading the page holds.
    for (const THelpTopic &topic : HelpTopics()) {
        // Topics without a section open their page at the top, so there is no heading to look for.
        if (!topic.Section)
            continue;
        const QString html = QString::fromUtf8(TempFolders::Read(HelpPage(topic.Context)));
        QVERIFY2(html.contains(QStringLiteral("id=\"%1\"").arg(QLatin1String(topic.Section))), topic.Section);
        QVERIFY(HelpUrl(topic.Context).endsWith(QLatin1Char('#') + QLatin1String(topic.Section)));
    }
    QCOMPARE(HelpPage(1690), kData + QStringLiteral("help/options.html"));
    // Every page links only to pages and files that exist, and reaches every other page.
    const QDir help(kData + QStringLiteral("help"));
    const QStringList pages = help.entryList({QStringLiteral("*.html")});
    QSet<QString> topicPages;
    for (const THelpTopic &topic : HelpTopics())
        topicPages << QLatin1String(topic.Page);
    // Comparing sets catches both mistakes: a page file that no topic opens, and a topic whose
    // page is not there. Several topics may share one page.
    QCOMPARE(QSet<QString>(pages.begin(), pages.end()), topicPages);
    // The capture stops at a '#', so "texts.html#fonts" is checked as "texts.html", and a link
    // that is just "#fonts" is not matched at all.
    static const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"#]+)"));
    for (const QString &page : pages) {
        const QString html = QString::fromUtf8(TempFolders::Read(help.filePath(page)));
        QVERIFY2(html.contains(QLatin1String("<title>")) && html.contains(QLatin1String("style.css")), qPrintable(page));
        QSet<QString> targets;
        for (auto it = link.globalMatch(html); it.hasNext();)
            targets << it.next().captured(1);
        // Each target is looked up relative to the help folder, so a web address in a page would
        // fail here as a missing file.
        for (const QString &target : targets)
            QVERIFY2(QFileInfo(help.filePath(target)).isFile(), qPrintable(page + QLatin1String(" -> ") + target));
        // The list of pages includes the page itself, so the navigation of each page has to link
        // to its own file too. A new page must therefore be added to all the others.
        for (const QString &other : pages)
            QVERIFY2(targets.contains(other), qPrintable(page + QLatin1String(" lacks ") + other));
    }
    SetSeedFolder(QString());
}

void TestAbout::helpContextOfFocus()
{
    QWidget window;
    window.setObjectName(QStringLiteral("frmLanguage"));
    auto *box = new QWidget(&window);
    auto *edit = new QLineEdit(box);
    // Nothing on the way up from the edit box carries a context, so the window's object name
    // decides. Once the box in between has the property, that nearer answer wins over the window's
    // name.
    QCOMPARE(HelpContextOf(edit), int(hcOptions));
    box->setProperty(kHelpContextProperty, int(hcTexts));
    QCOMPARE(HelpContextOf(edit), int(hcTexts));
    QWidget unnamed;
    // A window without a name or property, and no widget at all, both give 0, the context of the
    // general page.
    QCOMPARE(HelpContextOf(&unnamed), 0);
    QCOMPARE(HelpContextOf(nullptr), 0);
}

void TestAbout::f1InADialog()
{
    // F1 in a dialog of the printing group opens the printing page.
    TestServices services;
    RecordingDialogs dialogs;
    SetSeedFolder(kData);
    // Starts from an empty set of routines, so that only what RegisterAboutDialogs adds is at work
    // here.
    DialogRoutines() = TDialogRoutines();
    RegisterAboutDialogs();
    QWidget dummy;
    UrlRecorder recorder(services.SettingsStore(), &dummy);
    // From here on the recorder receives the addresses to open. It is a local object, so it is
    // taken out again below before the function ends; otherwise the current services would point
    // to a destroyed object.
    SetServices(&recorder);
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmGridLayout"));
    auto *edit = new QLineEdit(&dialog);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    edit->setFocus();
    // Focus may arrive only after events have been handled, so this waits for it. F1 sent earlier
    // could find no focus widget to take the help context from.
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_F1);
    QCOMPARE(recorder.urls, QStringList{QUrl::fromLocalFile(kData + QStringLiteral("help/printing-and-layouts.html")).toString()});
    SetServices(nullptr);
    SetSeedFolder(QString());
    DialogRoutines() = TDialogRoutines();
}

void TestAbout::missingHelpPage()
{
    TempFolders folders; // an empty program data folder
    TestServices services;
    RecordingDialogs dialogs;
    ShowHelp(hcTexts);
    // The missing file is noticed before anything is opened: no address goes out, and the one
    // error names the full path that was looked for.
    QVERIFY(services.openedUrls.isEmpty());
    QCOMPARE(dialogs.errors.size(), 1);
    QVERIFY(dialogs.errors[0].contains(folders.Path("seed/help/texts.html")));
}

// With no web browser to open the help page, Help > Help and F1 say so and give the
// page's file, in the active language's words.
void TestAbout::helpWithoutABrowser_data()
{
    QTest::addColumn<bool>("menu");
    QTest::addColumn<QString>("language");
    QTest::newRow("F1") << false << "English";
    QTest::newRow("Help menu") << true << "English";
    QTest::newRow("F1 in French") << false << "French";
}

void TestAbout::helpWithoutABrowser()
{
    QFETCH(bool, menu);
    QFETCH(QString, language);
    TempFolders folders;
    const QString page = folders.Path("seed/help/getting-started.html");
    TempFolders::Write(page, "<html></html>");
    // TempFolders makes the program look for its data in the temporary folder, so the French texts
    // must be copied there before LoadLanguage can find them.
    TempFolders::Write(folders.Path("seed/French.sil"), TempFolders::Read(kData + QStringLiteral("French.sil")));
    RecordingDialogs dialogs;
    DialogRoutines() = TDialogRoutines();
    RegisterAboutDialogs();
    {
        TfrmVelmoraMain main;
        UrlRecorder services(main.RC(), &main);
        // Makes the recorder answer as if no browser could be started. It still notes the address,
        // which is how the check further down can see that the right page was tried.
        services.opens = false;
        SetServices(&services);
        new TDocumentManager(&main);
        new TMainCommands(&main);
        main.LoadLanguage(language);
        main.resize(900, 600);
        QVERIFY(UserInput::Activate(&main));
        if (menu) {
            QMenu *help = main.MainMenu(QStringLiteral("mnuHelp"));
            QVERIFY(help);
            QMenuBar *bar = main.menuBar();
            // Goes through the menu bar with real clicks at the places where the entries are
            // drawn, rather than triggering the action, and waits for the menu to open before
            // clicking inside it.
            UserInput::Click(bar, bar->actionGeometry(help->menuAction()).center());
            QTRY_VERIFY(help->isVisible());
            UserInput::Click(help, help->actionGeometry(main.Action(QStringLiteral("AContents"))).center());
        } else {
            UserInput::Key(Qt::Key_F1);
        }
        QTRY_COMPARE(dialogs.errors.size(), 1);
        QCOMPARE(services.urls, QStringList{QUrl::fromLocalFile(page).toString()});
        QVERIFY2(dialogs.errors[0].contains(page), qPrintable(dialogs.errors[0]));
        // One word that differs between the languages is enough to show that the message came from
        // the active language file.
        const QString words = language == QLatin1String("French") ? QStringLiteral("navigateur") : QStringLiteral("browser");
        QVERIFY2(dialogs.errors[0].contains(words), qPrintable(dialogs.errors[0]));
        // The recorder dies at the end of this block, so it is taken out first. English is loaded
        // again because the language outlives this window and later tests compare English texts.
        SetServices(nullptr);
        main.LoadLanguage(QStringLiteral("English"));
    }
    DialogRoutines() = TDialogRoutines();
}

// With no web browser, a click on the About box's copyright link says so and gives the
// page's address, in the active language's words.
void TestAbout::aboutLinkWithoutABrowser_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("words");
    QTest::newRow("English") << "English" << "browser";
    QTest::newRow("French") << "French" << "navigateur";
}

void TestAbout::aboutLinkWithoutABrowser()
{
    QFETCH(QString, language);
    QFETCH(QString, words);
    TempFolders folders;
    TempFolders::Write(folders.Path("seed/French.sil"), TempFolders::Read(kData + QStringLiteral("French.sil")));
    RecordingDialogs dialogs;
    TfrmVelmoraMain main;
    UrlRecorder services(main.RC(), &main);
    services.opens = false;
    SetServices(&services);
    // A failed check returns from the slot at once, so the clean-up sits in a guard. Being
    // declared after main and services, it runs before either is destroyed.
    const auto restore = qScopeGuard([&main] {
        SetServices(nullptr);
        main.LoadLanguage(QStringLiteral("English"));
    });
    main.LoadLanguage(language);
    TfrmAbout about;
    about.FormShow(Version(QStringLiteral("8.1")));
    QVERIFY(UserInput::Activate(&about));
    QLabel *link = about.Label3();
    // The click goes to the native window at the link's position, not straight to the label, so it
    // reaches the label only if nothing covers it. mapTo turns the label's centre into window
    // coordinates.
    QTest::mouseClick(about.windowHandle(), Qt::LeftButton, {}, link->mapTo(&about, link->rect().center()));
    QTRY_COMPARE(dialogs.errors.size(), 1);
    const QString address = QStringLiteral("https://www.quillark.com/velmora/?a=velm&s=about");
    QCOMPARE(services.urls, QStringList{address});
    QVERIFY2(dialogs.errors[0].contains(address), qPrintable(dialogs.errors[0]));
    QVERIFY2(dialogs.errors[0].contains(words), qPrintable(dialogs.errors[0]));
    QVERIFY(about.isVisible());
}

void TestAbout::commandLine_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("pattern");
    // A dot does not match a line break by default, hence (.|\n)* to span lines. The pattern fixes
    // the order as well: usage first, then the text on documents, then --help before --version.
    QTest::newRow("--help") << "--help"
                            << "^Usage: velmora \\[options\\] \\[file \\.\\.\\.\\]\\n(.|\\n)*opened as a document"
                               "(.|\\n)*--help (.|\\n)*--version ";
    // The version is escaped so that its dots match only dots, and the closing \n$ allows nothing
    // after the one line.
    QTest::newRow("--version") << "--version" << QStringLiteral("^Velmora %1\\n$").arg(QRegularExpression::escape(ExeVersion().FileVersion));
    // The option string is split at spaces, so the program gets two arguments here and must still
    // answer --version although a file comes first.
    QTest::newRow("after a file name") << "cover.vlm --version" << "^Velmora \\d+\\.\\d+\\.\\d+\\.\\d+";
}

void TestAbout::commandLine()
{
    QFETCH(QString, option);
    QFETCH(QString, pattern);
    TempFolders folders;
    // No display of any kind: the program must answer before it needs one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, since a test run may set it to a platform that needs no display,
    // and that would hide a program that creates its window system connection too early.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VELMORA_BINARY_DIR "/app/velmora"), option.split(QLatin1Char(' ')));
    // Also false when the program could not be started, so a missing binary fails here and not
    // later as an empty output.
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(QRegularExpression(pattern).match(out).hasMatch(), qPrintable(out));
    // Nothing may appear on the error stream, not even a warning from Qt about the missing
    // display.
    QCOMPARE(process.readAllStandardError(), QByteArray());
}

void TestAbout::helpMenuCommands()
{
    // Registered, the commands of the Help menu are enabled and each opens its window.
    TempFolders folders;
    TempFolders::Write(folders.Path("seed/tips.txt"), "One\nTwo\n");
    QDir().mkpath(folders.Path("seed/help"));
    TempFolders::Write(folders.Path("seed/help/getting-started.html"), "<html></html>");
    TempFolders::Write(folders.Path("seed/help/sides-and-objects.html"), "<html></html>");
    RecordingDialogs dialogs;
    DialogRoutines() = TDialogRoutines();
    RegisterAboutDialogs();
    auto main = std::make_unique<TfrmVelmoraMain>();
    // Uses the main window's own settings store, so what the commands save can be read back
    // through main->RC() below.
    UrlRecorder services(main->RC(), main.get());
    SetServices(&services);
    auto *mgr = new TDocumentManager(main.get());
    auto *cmd = new TMainCommands(main.get());
    mgr->ANewExecute();
    main->show();
    QApplication::setActiveWindow(main.get());
    for (const char *name : {"AAbout", "AContents", "ATutorial", "AResetTutorials", "ACheckForUpdates"})
        QVERIFY2(main->Action(QLatin1String(name))->isEnabled(), name);

    // Forgets any dialog opened while the window started, so that the list compared below holds
    // just the two asked for here.
    dialogs.modals.clear();
    main->Action(QStringLiteral("AAbout"))->trigger();
    // The tip of the day's command is hidden; the main window asks for it at start.
    Q_EMIT main->TipOfTheDayRequested();
    QCOMPARE(dialogs.modals, (QStringList{QStringLiteral("frmAbout"), QStringLiteral("TipOfTheDay")}));
    // Nothing was stored before, so the first of the two tips was shown and index 1 is kept for
    // the next start. This happens although the dialog double answers Rejected.
    QCOMPARE(main->RC()->Values()->GetValue(QStringLiteral("NextTipIndex")).toInt(), 1);
    main->Action(QStringLiteral("ACheckForUpdates"))->trigger();
    QCOMPARE(dialogs.modals.last(), QStringLiteral("frmCheckUpdates"));
    // The new document's canvas has the keyboard: its page of the help.
    main->Action(QStringLiteral("AContents"))->trigger();
    // One address in all: the commands before this one opened none, and Help chose the page of the
    // focused canvas over getting-started.html, which is present as well.
    QCOMPARE(services.urls, QStringList{QUrl::fromLocalFile(folders.Path("seed/help/sides-and-objects.html")).toString()});
    main->Action(QStringLiteral("ATutorial"))->trigger();
    QVERIFY(CurrentTutorial());
    QVERIFY(CurrentTutorial()->isVisible());
    // Closed while the main window still exists, since the balloon was opened from it.
    CloseTutorial();
    // Taken down in the reverse order of creation. The services stay current until the window is
    // gone, so anything it does while closing still reaches the recorder and not a null pointer.
    delete cmd;
    delete mgr;
    main.reset();
    SetServices(nullptr);
    DialogRoutines() = TDialogRoutines();
}

// Supplies main(), which creates the application object and runs the slots. It needs just the
// class declaration, so a slot may still be defined after it.
QTEST_MAIN(TestAbout)
// The background-picture list is asked for with the same version as the update check: the
// file version of four parts.
void TestAbout::downloadListSendsTheFileVersion()
{
    const QUrlQuery query{QUrl(BackgroundListAddress())};
    QCOMPARE(query.queryItemValue(QStringLiteral("ver")), ExeVersion().FileVersion);
    QCOMPARE(ExeVersion().FileVersion.split(QLatin1Char('.')).size(), 4);
}

#include "tst_about.moc"
