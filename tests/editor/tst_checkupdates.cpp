// The update check against a small HTTP server on 127.0.0.1: the same version, a newer
// one answered No or Yes (the package is saved, its folder opened, nothing run), names
// and addresses that are refused, cancelling a download, and failures with and without
// the silent flag.
#include "editor/about/CheckUpdates.h"
#include "editor/about/EXEVersionData.h"
#include "editor/language/LanguageDispatcher.h"
#include "TestPaths.h"
#include "ShellTestSupport.h"
#include "support/TestServices.h"
#include "support/TinyHttpServer.h"
#include "support/UserInput.h"
#include "model/settings/RegistryCenter.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QUrlQuery>
#include <QtGui/QCloseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

namespace {
using TState = TfrmCheckUpdates::TState;

// Builds an update page around three values. The tags differ in letter case and quote style, so a
// parser that expects a single spelling fails parsePage. The run parameters hold a shell command
// that must never be acted on. Leaving out the name gives an empty content attribute, and the file
// name then has to come from the address.
QByteArray Page(const QString &version, const QString &download, const QString &name = QString())
{
    return QStringLiteral("<html><head><meta name=\"mxVersion\" content=\"%1\">"
                          "<META NAME='mxDownload' CONTENT='%2'><meta name=\"mxClientSideName\" content=\"%3\">"
                          "<meta name=\"mxRunParameters\" content=\"--install; rm -rf ~\"></head>"
                          "<body><h1>What is new</h1><p>Faster printing &amp; more.</p></body></html>")
        .arg(version, download, name)
        .toUtf8();
}

// Shared setup, built afresh in each test that needs a window. Members are created in the order
// declared and destroyed in reverse, so the folders outlive the services, dialogs and server.
// Tests declare the fixture before the window, so the window goes first.
struct Fixture
{
    Fixture()
    {
        // Starting from a known true is what makes the false seen in newerDownloaded proof that
        // the unticked box was stored.
        services.SettingsStore()->Values()->SetValue(QStringLiteral("AutoCheck"), true);
        server.Set(QStringLiteral("/pkg/velmora-9.0.deb"), {200, QByteArray(300000, 'p'), "application/octet-stream"});
    }
    // A window on this server's update page, its check started.
    std::unique_ptr<TfrmCheckUpdates> Check(bool silent, const QUrl &page = QUrl())
    {
        // The page address has to be replaced before StartCheck, or the request would go to the
        // program's own page. An empty address means this server's page; failure passes one that
        // nobody answers.
        auto window = std::make_unique<TfrmCheckUpdates>(silent);
        window->UpdatePage = page.isEmpty() ? server.Url(QStringLiteral("/updates/velm.html")) : page;
        window->show();
        window->StartCheck();
        return window;
    }
    // Until this is called the server has no update page. The "no page" rows of failure depend on
    // that to get their 404.
    void Serve(const QByteArray &page) { server.Set(QStringLiteral("/updates/velm.html"), {200, page}); }
    QString UpdateFolder() const { return folders.Path("data/Velmora/Update"); }
    QStringList Downloads() const { return QDir(UpdateFolder()).entryList(QDir::Files); }
    // Counts requests by path prefix, so asking for the bare /pkg/ folder counts too. Targets sent
    // through a proxy hold the whole address and would not match.
    int DownloadRequests() const
    {
        int n = 0;
        for (const auto &r : server.Requests())
            n += r.Target.startsWith("/pkg/");
        return n;
    }

    TempFolders folders;
    TestServices services;
    RecordingDialogs dialogs;
    TinyHttpServer server;
};
} // namespace

// Qt Test runs the slots in the order declared and calls a slot once for each row of the matching
// _data slot. A failed check returns from the slot at once, so cleanup must rest on destructors or
// scope guards.
class TestCheckUpdates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void compareVersions_data();
    void compareVersions();
    void safeNames_data();
    void safeNames();
    void parsePage();
    void sameVersion();
    void newerAnsweredNo();
    void newerDownloaded();
    void refused_data();
    void refused();
    void cancelDownload_data();
    void cancelDownload();
    void failure_data();
    void failure();
    void throughTheProxySetting();
    void newVersionInFrench();
};

void TestCheckUpdates::compareVersions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("result");
    QTest::newRow("same") << "8.0.0.0" << "8.0.0.0" << 0;
    QTest::newRow("missing parts are 0") << "8.0" << "8.0.0.0" << 0;
    // The second part decides, 1 against 0, so the 9 in the last part no longer matters.
    QTest::newRow("newer minor") << "8.1" << "8.0.0.9" << 1;
    // As text "8.10.0" sorts before "8.9.0", because 1 comes before 9; compared part by part, 10
    // is greater than 9.
    QTest::newRow("numbers, not text") << "8.10.0" << "8.9.0" << 1;
    QTest::newRow("older") << "7.9.9.9" << "8.0.0.0" << -1;
}

void TestCheckUpdates::compareVersions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, result);
    QCOMPARE(CompareVersions(a, b), result);
    // Swapping the arguments must flip the sign, so each row also covers the opposite order and 0
    // has to stay 0.
    QCOMPARE(CompareVersions(b, a), -result);
}

// An empty expected name means refused. The address serves only when no name is given: the bad
// names below come with a usable ok.deb address and must still yield nothing, not fall back to it.
void TestCheckUpdates::safeNames_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "velmora-9.0.deb" << "https://h/x" << "velmora-9.0.deb";
    // Only the last part of the path becomes the name; the query after the question mark is
    // dropped.
    QTest::newRow("from the address") << "" << "https://h/pkg/velmora_9.0_amd64.deb?x=1" << "velmora_9.0_amd64.deb";
    QTest::newRow("traversal") << "../../.bashrc" << "https://h/ok.deb" << "";
    QTest::newRow("absolute") << "/usr/bin/velmora" << "https://h/ok.deb" << "";
    QTest::newRow("backslash") << "..\\x.exe" << "https://h/ok.deb" << "";
    QTest::newRow("hidden") << ".profile" << "https://h/ok.deb" << "";
    QTest::newRow("address ends in a folder") << "" << "https://h/pkg/" << "";
    QTest::newRow("dot-dot from the address") << "" << "https://h/pkg/.." << "";
}

void TestCheckUpdates::safeNames()
{
    QFETCH(QString, given);
    QFETCH(QString, url);
    QFETCH(QString, name);
    QCOMPARE(SafeDownloadName(given, QUrl(url)), name);
}

void TestCheckUpdates::parsePage()
{
    const std::optional<TUpdateInfo> info = ParseUpdatePage(Page(QStringLiteral("9.0"), QStringLiteral("/pkg/a.deb"), QStringLiteral("a.deb")));
    // Must come before the lines below, since reading through an empty optional is undefined.
    QVERIFY(info);
    QCOMPARE(info->Version, QStringLiteral("9.0"));
    QCOMPARE(info->Download, QStringLiteral("/pkg/a.deb"));
    QCOMPARE(info->ClientSideName, QStringLiteral("a.deb"));
    // The heading and the paragraph become separate lines and the entity is decoded to a plain
    // ampersand.
    QCOMPARE(info->Text, QStringLiteral("What is new\nFaster printing & more."));
    QVERIFY(!ParseUpdatePage("<html><body>maintenance</body></html>"));
    QVERIFY(!ParseUpdatePage(QByteArray()));
}

void TestCheckUpdates::sameVersion()
{
    Fixture f;
    // The page offers the running program's own version, so the test stays valid when that version
    // changes.
    f.Serve(Page(ExeVersion().FileVersion, QStringLiteral("/pkg/velmora-9.0.deb")));
    auto window = f.Check(false);
    QTRY_COMPARE(window->State(), TState::Latest);
    QVERIFY(window->isVisible());
    QCOMPARE(window->Label6()->text(), QStringLiteral("You have the latest version"));
    QVERIFY(window->Label6()->isVisible());
    QCOMPARE(window->CloseBtn()->text(), QStringLiteral("&Close"));
    QCOMPARE(window->Label5()->text(), QStringLiteral("Current version: ") + ExeVersion().FileVersion);
    // The page was asked with the program's version, and the check was recorded.
    const QUrlQuery query(QUrl(QString::fromLatin1(f.server.Requests()[0].Target)));
    QCOMPARE(query.queryItemValue(QStringLiteral("ver")), ExeVersion().FileVersion);
    QVERIFY(GetSetting(QStringLiteral("LastAutoCheck")).toDouble() > 40000);
    QVERIFY(f.dialogs.questions.isEmpty() && f.dialogs.errors.isEmpty());
    QTest::mouseClick(window->CloseBtn(), Qt::LeftButton);
    QVERIFY(!window->isVisible());
}

void TestCheckUpdates::newerAnsweredNo()
{
    Fixture f;
    f.Serve(Page(QStringLiteral("99.0"), QStringLiteral("/pkg/velmora-9.0.deb")));
    f.dialogs.answerYes = false;
    auto window = f.Check(true);
    // Check has already shown the window, so finding it hidden means the No answer closed it.
    QTRY_VERIFY(!window->isVisible());
    QCOMPARE(f.dialogs.questions.size(), 1);
    QVERIFY(f.dialogs.questions[0].endsWith(QLatin1String("Do you want to see what's new?")));
    // Asked as a warning, not as a plain question.
    QCOMPARE(f.dialogs.warnedQuestions, f.dialogs.questions);
    QCOMPARE(window->Label6()->text(), QStringLiteral("New version: 99.0"));
    // The information window belongs to the Yes path only, so No must end the check before it
    // opens.
    QVERIFY(f.dialogs.modals.isEmpty());
    QCOMPARE(f.DownloadRequests(), 0);
    QVERIFY(f.Downloads().isEmpty());
}

void TestCheckUpdates::newerDownloaded()
{
    Fixture f;
    f.Serve(Page(QStringLiteral("99.0"), QStringLiteral("/pkg/velmora-9.0.deb")));
    f.dialogs.answerYes = true;
    // The information window: the box unticked turns the daily check off.
    f.dialogs.onModal = [](QDialog &d) {
        d.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(false);
        return int(QDialog::Accepted);
    };
    auto window = f.Check(false);
    // This one wait spans the page, both answers and the whole 300000-byte package, hence the
    // longer limit.
    QTRY_COMPARE_WITH_TIMEOUT(window->State(), TState::Downloaded, 10000);
    QCOMPARE(f.dialogs.modals, QStringList{QStringLiteral("frmUpdateInfo")});
    QVERIFY(!GetSetting(QStringLiteral("AutoCheck")).toBool());
    QCOMPARE(f.Downloads(), QStringList{QStringLiteral("velmora-9.0.deb")});
    const QFileInfo file(f.UpdateFolder() + QStringLiteral("/velmora-9.0.deb"));
    QCOMPARE(file.size(), 300000);
    QCOMPARE(window->DownloadedFile(), file.absoluteFilePath());
    // Nothing is run: the file is not executable and its folder is shown instead.
    QVERIFY(!file.isExecutable());
    QCOMPARE(f.services.openedUrls, QStringList{QUrl::fromLocalFile(f.UpdateFolder()).toString()});
    QVERIFY(window->isVisible());
    QVERIFY(window->Label2()->text().contains(QLatin1String("package installer")));
    // isHidden tests the bar's own flag, so it holds only if the bar itself was hidden, whatever
    // the state of its window.
    QVERIFY(window->ProgressBar1()->isHidden());
    QVERIFY(f.dialogs.errors.isEmpty());
}

// Each row has one reason for refusal. The first has a good address and a bad name. The second has
// a usable file name but plain http to another host, while plain http to the local test server is
// accepted elsewhere. The third has neither a name nor a last path part to take one from.
void TestCheckUpdates::refused_data()
{
    QTest::addColumn<QString>("download");
    QTest::addColumn<QString>("name");
    QTest::newRow("traversal name") << "/pkg/velmora-9.0.deb" << "../../../.bashrc";
    QTest::newRow("plain http elsewhere") << "http://198.51.100.7/pkg/velmora-9.0.deb" << "";
    QTest::newRow("no name at all") << "/pkg/" << "";
}

void TestCheckUpdates::refused()
{
    QFETCH(QString, download);
    QFETCH(QString, name);
    Fixture f;
    f.Serve(Page(QStringLiteral("99.0"), download, name));
    f.dialogs.answerYes = true;
    f.dialogs.onModal = [](QDialog &) { return int(QDialog::Accepted); };
    auto window = f.Check(false);
    QTRY_COMPARE(window->State(), TState::Failed);
    // A refusal is reported exactly once, even though the user agreed to the download.
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY(f.dialogs.errors[0].contains(QLatin1String("nothing was downloaded")));
    QCOMPARE(f.DownloadRequests(), 0);
    QVERIFY(f.Downloads().isEmpty());
    QVERIFY(!QFileInfo::exists(f.folders.Path("data/.bashrc")));
}

// Every way of closing the window during a download asks as its Cancel button does.
void TestCheckUpdates::cancelDownload_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("Cancel button") << "button";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("window close") << "close";
}

void TestCheckUpdates::cancelDownload()
{
    QFETCH(QString, path);
    Fixture f;
    f.Serve(Page(QStringLiteral("99.0"), QStringLiteral("/pkg/big.deb")));
    // Half the package arrives, then the server says nothing more.
    f.server.Set(QStringLiteral("/pkg/big.deb"), {200, QByteArray(400000, 'b'), "application/octet-stream", 200000});
    f.dialogs.answerYes = true;
    f.dialogs.onModal = [](QDialog &) { return int(QDialog::Accepted); };
    auto window = f.Check(false);
    // Progress is reported now and then as the bytes come: the bar and its text agree
    // with each other and never pass the half that arrived.
    QTRY_VERIFY(window->ProgressBar1()->value() > 0);
    const int percent = window->ProgressBar1()->value();
    QVERIFY(percent <= 50);
    const QRegularExpressionMatch kb = QRegularExpression(QStringLiteral("^(\\d+) / 391 KB$")).match(window->Label3()->text());
    QVERIFY2(kb.hasMatch(), qPrintable(window->Label3()->text()));
    // The total is 400000 / 1024 = 390.6, shown as 391. At 50 percent the estimate is 391 * 50 /
    // 100 = 195, and 200000 bytes is 195 KB. One percent is about 3.9 KB, so a tolerance of 4
    // covers the rounding of the percentage.
    QVERIFY(qAbs(kb.captured(1).toInt() - 391 * percent / 100) <= 4);
    QCOMPARE(window->Label2()->text(), QStringLiteral("Downloading..."));
    QVERIFY(UserInput::Activate(window.get()));
    // Escape and the close request go to the native window's object rather than the widget, so
    // they take the route real window events take. The checks after each call do not wait, so the
    // question must be asked and answered before this returns.
    const auto close = [&] {
        if (path == QLatin1String("button")) {
            UserInput::Click(window->CloseBtn());
        } else if (path == QLatin1String("escape")) {
            QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        } else {
            QCloseEvent request;
            QCoreApplication::sendEvent(window->windowHandle(), &request);
        }
    };
    // No keeps downloading; Yes stops it and leaves no part of the package behind.
    f.dialogs.answerYes = false;
    close();
    QCOMPARE(f.dialogs.questions.size(), 2); // the newer version's, then this one
    QVERIFY(window->isVisible());
    QCOMPARE(window->State(), TState::Downloading);
    f.dialogs.answerYes = true;
    close();
    QCOMPARE(f.dialogs.questions.size(), 3);
    QVERIFY(!window->isVisible());
    QCOMPARE(window->State(), TState::Closed);
    QCOMPARE(f.dialogs.questions.last(), QStringLiteral("Are you sure you want to abort downloading?"));
    QCOMPARE(QDir(f.UpdateFolder()).entryList(QDir::Files), QStringList());
    // Gives late signals from the stopped transfer time to arrive; an abort must not be reported
    // as an error.
    QTest::qWait(50);
    QVERIFY(f.dialogs.errors.isEmpty());
}

void TestCheckUpdates::failure_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("unreachable"); // else the page is missing (404)
    QTest::newRow("silent, no server") << true << true;
    QTest::newRow("silent, no page") << true << false;
    QTest::newRow("no server") << false << true;
    QTest::newRow("no page") << false << false;
}

void TestCheckUpdates::failure()
{
    QFETCH(bool, silent);
    QFETCH(bool, unreachable);
    Fixture f;
    QUrl page;
    if (unreachable) {
        // A port that was just free: nothing listens on it.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        page = QUrl(QStringLiteral("http://127.0.0.1:%1/updates/velm.html").arg(probe.serverPort()));
    }
    auto window = f.Check(silent, page);
    QTRY_COMPARE(window->State(), TState::Failed);
    // A silent check hides its window on failure, but the object is still alive, so its state can
    // be read.
    QCOMPARE(window->isVisible(), !silent);
    QCOMPARE(f.dialogs.errors, silent ? QStringList() : QStringList{QStringLiteral("Error accessing data from the web!")});
    QVERIFY(f.dialogs.questions.isEmpty());
    if (!silent) {
        // The window left open says what happened, not "Checking...".
        QCOMPARE(window->Label2()->text(), QStringLiteral("Error accessing data from the web!"));
        QVERIFY(window->Label2()->isVisible());
        QCOMPARE(window->CloseBtn()->text(), QStringLiteral("&Close"));
    }
}

// The program's own update page, reached through the proxy of the settings: a local
// server standing in for the proxy sees the page's address and serves the page and the
// package (given by a relative address).
void TestCheckUpdates::throughTheProxySetting()
{
    Fixture f;
    TRegistryCenter *store = f.services.SettingsStore();
    store->Values()->SetValue(QStringLiteral("UseProxy"), 1);
    store->Values()->SetValue(QStringLiteral("ProxyServer"), QStringLiteral("127.0.0.1"));
    store->Values()->SetValue(QStringLiteral("ProxyPort"), int(f.server.Url(QString()).port()));
    // Check is not used here because it would replace the address under test. The proxy settings
    // are stored before the window exists.
    auto window = std::make_unique<TfrmCheckUpdates>(false);
    const QUrl page = window->UpdatePage;
    QCOMPARE(page.path(), QStringLiteral("/updates/velm.html"));
    // A client sends an http proxy the full address in its request line, so the server's entries
    // are keyed by whole addresses instead of paths.
    f.server.Set(page.toString(), {200, Page(QStringLiteral("99.0"), QStringLiteral("/pkg/velmora-9.0.deb"))});
    f.server.Set(page.resolved(QUrl(QStringLiteral("/pkg/velmora-9.0.deb"))).toString(),
                 {200, QByteArray(1000, 'p'), "application/octet-stream"});
    f.dialogs.answerYes = true;
    f.dialogs.onModal = [](QDialog &) { return int(QDialog::Accepted); };
    window->show();
    window->StartCheck();
    QTRY_COMPARE_WITH_TIMEOUT(window->State(), TState::Downloaded, 10000);
    QCOMPARE(QString::fromLatin1(f.server.Requests().at(0).Target).section(QLatin1Char('?'), 0, 0), page.toString());
    // The fixture also offers a package of this name with 300000 bytes under its plain path; 1000
    // bytes shows that the one behind the proxy address was fetched.
    QCOMPARE(QFileInfo(f.UpdateFolder() + QStringLiteral("/velmora-9.0.deb")).size(), 1000);
    QVERIFY(f.dialogs.errors.isEmpty());
}

// Generates main. The slot defined below still runs, because slots are found through the class's
// meta-object and not by their place in the source.
QTEST_MAIN(TestCheckUpdates)
// In French the new version's window keeps the version number after its translated caption.
void TestCheckUpdates::newVersionInFrench()
{
    Fixture f;
    // The dispatcher is shared by the whole process, so French must be undone even when a check
    // returns early. Declared before the window, the guard runs after the window is destroyed.
    const auto reset = qScopeGuard([] { TLanguageDispatcher::Instance().Reset(); });
    QVERIFY(TLanguageDispatcher::Instance().LoadFromFile(QStringLiteral(VELMORA_SOURCE_DIR "/data/French.sil")));
    QVERIFY(TLanguageDispatcher::Instance().SetActiveLanguage(QStringLiteral("French")));
    f.Serve(Page(QStringLiteral("99.0"), QStringLiteral("/pkg/velmora-9.0.deb")));
    f.dialogs.answerYes = true;
    QString heading, download;
    // The texts are copied while the dialog is open, because its labels may not outlive it.
    // Rejecting ends the test without a download.
    f.dialogs.onModal = [&](QDialog &d) {
        heading = d.findChild<QLabel *>(QStringLiteral("Label1"))->text();
        download = d.findChild<QPushButton *>(QStringLiteral("Button1"))->text();
        return int(QDialog::Rejected);
    };
    auto window = f.Check(false);
    QTRY_COMPARE_WITH_TIMEOUT(f.dialogs.modals, QStringList{QStringLiteral("frmUpdateInfo")}, 10000);
    QCOMPARE(heading, QStringLiteral("Version 99.0"));
    QCOMPARE(download, QStringLiteral("&Télécharger"));
}

#include "tst_checkupdates.moc"
