// The CDDB look-up end to end against a server inside the test: single, several and no
// matches, malformed and refused replies, HTTP and connection errors, Cancel while the
// server is slow, the proxy from the settings, and the document window's Read Drive
// filling the contents (numbered or not, with the spine title) from a BIN/CUE image.
#include "CddbTestServer.h"
#include "MainWindowFixture.h"
#include "editor/contents/CDDBDlg.h"
#include "editor/contents/ChooseAlbum.h"
#include "editor/contents/ContentsDialogs.h"
#include "TestPaths.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/language/LanguageDispatcher.h"
#include "editor/document/Doc.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/VelmoraMain.h"
#include "model/contents/FileList.h"
#include "model/document/CDLabel.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "model/sides/BackSide.h"
#include "model/text/CDText.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <memory>

namespace {

// Tests store lambdas in the dialog routines that refer to their own fixture, so the table has to
// be emptied when the fixture goes away. Otherwise a later test could call into a destroyed
// object.
struct RoutineGuard
{
    ~RoutineGuard() { DialogRoutines() = TDialogRoutines(); }
};

// The body of a successful read: DTITLE becomes the first line of the result, and TTITLE0 to
// TTITLE2 become the track titles in order. The line with a single dot ends the entry.
const QByteArray ReadEntry = "210 rock 940aac0d CD database entry follows (until terminating `.')\r\n"
                             "DISCID=940aac0d\r\nDTITLE=The Band / First Album\r\nDYEAR=1999\r\n"
                             "TTITLE0=Intro\r\nTTITLE1=Song\r\nTTITLE2=Outro\r\n.\r\n";

// Flattens a contents tree into one string for comparison. Items are joined by a bar and a
// folder's children follow its name in brackets, by recursion: a folder F holding an unnamed item
// and X gives F[|X].
QString Describe(const TFileList &list)
{
    QStringList parts;
    for (int i = 0; i < list.Count(); ++i)
        parts << (list.IsFolder(i) ? list.Name(i) + QLatin1Char('[') + Describe(*list.Children(i)) + QLatin1Char(']')
                                   : list.Name(i));
    return parts.join(QLatin1Char('|'));
}

struct Fixture : TMainWindowFixture
{
    Fixture()
    {
        RegisterContentsDialogs();
        cue = WriteCue();
        SetSetting(QStringLiteral("CDDrive"), cue);
        SetSetting(QStringLiteral("Server"), server.Host());
        // The lambda keeps the address of this fixture, so a Fixture has to stay where it was
        // built and must not be copied or moved.
        dialogs.onModal = [this](QDialog &d) { return Answer(d); };
    }

    // Three audio tracks at 150, 15000 and 30000 frames, lead-out at 45000.
    QString WriteCue()
    {
        const QString path = folders.Path(QStringLiteral("disc.cue"));
        // Cue times count from the start of the image, while disc positions begin 150 frames
        // later. At 75 frames a second, 03:18:00 is 198 s or 14850 frames, plus 150 gives 15000;
        // 06:38:00 is 398 s or 29850 frames, which gives 30000.
        TempFolders::Write(path, "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                 "  TRACK 02 AUDIO\n    INDEX 01 03:18:00\n  TRACK 03 AUDIO\n    INDEX 01 06:38:00\n");
        QFile bin(folders.Path(QStringLiteral("disc.bin")));
        // The image is only given its length, with no samples written. 44850 sectors of 2352 bytes
        // place the lead-out at 44850 + 150 = 45000.
        if (bin.open(QIODevice::WriteOnly))
            bin.resize(qint64(45000 - 150) * 2352);
        return path;
    }

    // Stands in for the user at each modal dialog. When several albums match, it is entered a
    // second time for the chooser while the call for the look-up window is still waiting, so both
    // branches record into the same fixture fields. Dialogs of other kinds are rejected.
    int Answer(QDialog &d)
    {
        if (auto *chooser = dynamic_cast<TfrmChooseAlbum *>(&d)) {
            for (int i = 0; i < chooser->ComboBox1->count(); ++i)
                offered << chooser->ComboBox1->itemText(i);
            // Where it opens: over the look-up's window.
            if (QWidget *owner = chooser->parentWidget())
                chooserOffset = chooser->frameGeometry().center() - owner->window()->frameGeometry().center();
            if (choose < 0)
                return int(QDialog::Rejected);
            chooser->ComboBox1->setCurrentIndex(choose);
            return int(QDialog::Accepted);
        }
        auto *cddb = qobject_cast<TfrmCDDBDlg *>(&d);
        if (!cddb)
            return int(QDialog::Rejected);
        cddb->show();
        // Runs with the window shown but before the wait, so a test can act on a look-up that is
        // still in progress.
        if (whileRunning)
            whileRunning(*cddb);
        // qWaitFor keeps the event loop turning, so the look-up can go on while this waits. A
        // timeout only prints a warning; the texts below are then those of an unfinished look-up,
        // and the test's own comparisons have to catch it.
        if (!QTest::qWaitFor([cddb] { return cddb->Finished(); }, 10000))
            qWarning("the look-up did not finish within 10 s");
        // The texts are copied now because the dialog belongs to the caller and need not outlive
        // this call.
        memo = cddb->Memo1->toPlainText();
        status = cddb->Label1->text();
        // A window that has closed itself skips this block and leaves closeCaption as it was, so a
        // caption of "Close" shows that the window stayed open.
        if (cddb->isVisible()) {
            // A failed look-up waits with "Close".
            closeCaption = cddb->Button3->text();
            QTest::mouseClick(cddb->Button3, Qt::LeftButton);
        }
        return cddb->result();
    }

    // Calls the look-up routine directly, without the Read Drive command. The settings are read at
    // each call, so a test may change them between two look-ups on one fixture.
    bool Lookup(QStringList &result)
    {
        return DialogRoutines().CDDBLookup(doc, result, GetSetting(QStringLiteral("Server")).toString(),
                                           GetSetting(QStringLiteral("UseProxy")).toInt() != 0,
                                           GetSetting(QStringLiteral("ProxyServer")).toString(),
                                           GetSetting(QStringLiteral("ProxyPort")).toInt());
    }

    RoutineGuard routines;
    CddbTestServer server;
    QString cue;
    // Index of the entry to accept in the album chooser; a negative value cancels the chooser.
    int choose = 0;
    std::function<void(TfrmCDDBDlg &)> whileRunning;
    QStringList offered;
    QString memo, status, closeCaption;
    // Starts far outside the permitted distance: if the chooser never opens, the length stays
    // 19998 and the limit of 40 in lookup() fails.
    QPoint chooserOffset{9999, 9999};
};

} // namespace

class TestCDDBLookup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lookup_data();
    void lookup();
    void serverErrorInFrench();
    void requestsAndProxy();
    void refusedPort();
    void cancelSlowServer();
    void noAudioDisc();
    void lookupRunsOnce();
    void readDriveFillsContents_data();
    void readDriveFillsContents();
};

// An empty error means the look-up must succeed. An empty readRequest means the query must be the
// only request, so rows that fail at the query also prove that no read follows.
void TestCDDBLookup::lookup_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<int>("choose");
    QTest::addColumn<QStringList>("result");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("readRequest");

    const QStringList album{"The Band / First Album", "Intro", "Song", "Outro"};
    const QByteArray three = "rock 11111111 A / B\r\njazz 22222222 C / D\r\nmisc 33333333 E / F\r\n.\r\n";
    QTest::newRow("200 one match") << QByteArray("200 rock 940aac0d The Band / First Album\r\n") << ReadEntry << 200
                                   << 0 << album << "" << "cmd=cddb+read+rock+940aac0d";
    // Index 1 is the jazz line, so the read must ask for jazz 22222222. The reply carries another
    // disc ID and is still accepted.
    QTest::newRow("211 second of three") << "211 close matches found\r\n" + three << ReadEntry << 200 << 1 << album
                                         << "" << "cmd=cddb+read+jazz+22222222";
    QByteArray lf = ReadEntry;
    lf.replace("\r\n", "\n");
    // Both replies end their lines with a bare LF, and the result must equal that of the CR LF
    // rows.
    QTest::newRow("210, LF replies") << QByteArray("210 Found exact matches\nmisc 0a0b0c0d X / Y\n.\n") << lf << 200
                                     << 0 << album << "" << "cmd=cddb+read+misc+0a0b0c0d";
    QTest::newRow("choice cancelled") << "211 close matches found\r\n" + three << ReadEntry << 200 << -1
                                      << QStringList() << "More then one album found!" << "";
    QTest::newRow("202 no match") << QByteArray("202 No match found\r\n") << ReadEntry << 200 << 0 << QStringList()
                                  << "Error while trying to find album!" << "";
    // The category is copied into the address of the read request, where an ampersand would begin
    // another parameter. The reply must therefore be rejected before any read is sent.
    QTest::newRow("category not a word") << QByteArray("200 rock&cmd=x 940aac0d T\r\n") << ReadEntry << 200 << 0
                                         << QStringList() << "Error while trying to find album!" << "";
    // 940aac0d1 has nine digits, one more than a disc ID.
    QTest::newRow("id not 8 hex digits") << QByteArray("200 rock 940aac0d1 T\r\n") << ReadEntry << 200 << 0
                                         << QStringList() << "Error while trying to find album!" << "";
    // Here the query succeeds and the read fails, so two requests are expected although the result
    // stays empty.
    QTest::newRow("read 401") << QByteArray("200 rock 940aac0d T\r\n")
                              << QByteArray("401 rock 940aac0d No such CD entry in database.\r\n") << 200 << 0
                              << QStringList() << "Error while trying to find album!" << "cmd=cddb+read+rock+940aac0d";
    // The body is a valid match, so only the HTTP status can make this row fail. The expected text
    // ends in a line break because the details come after it.
    QTest::newRow("HTTP 500") << QByteArray("200 rock 940aac0d T\r\n") << ReadEntry << 500 << 0 << QStringList()
                              << "Error occured while attempting to connect server!\n" << "";
}

void TestCDDBLookup::lookup()
{
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, read);
    QFETCH(QString, error);
    QFETCH(QString, readRequest);
    Fixture f;
    f.server.QueryReply = query;
    f.server.ReadReply = read;
    QFETCH(int, httpStatus);
    f.server.HttpStatus = httpStatus;
    QFETCH(int, choose);
    f.choose = choose;
    QStringList result;
    QCOMPARE(f.Lookup(result), error.isEmpty());
    QTEST(result, "result");
    QCOMPARE(f.server.Requests.size(), readRequest.isEmpty() ? 1 : 2);
    // The disc ID follows from the cue sheet. The tracks start at 2, 200 and 400 s, whose digits
    // add up to 2 + 2 + 4 = 8, hence 08; the playing time is 600 - 2 = 598 s, hex 0256; three
    // tracks give 03. The last number, 600, is the lead-out in seconds.
    QVERIFY(f.server.Requests.first().Line.contains("cmd=cddb+query+08025603+3+150+15000+30000+600&hello="));
    if (!readRequest.isEmpty())
        QVERIFY2(f.server.Requests.last().Line.contains(readRequest.toLatin1()), f.server.Requests.last().Line.constData());
    if (error.isEmpty()) {
        QVERIFY(f.dialogs.errors.isEmpty());
        QCOMPARE(f.status, QStringLiteral("Done."));
        // Every reply is logged, without its final line break.
        QVERIFY(f.memo.contains(QStringLiteral("TTITLE2=Outro")));
    } else {
        QCOMPARE(f.dialogs.errors.size(), 1);
        // Only the beginning is compared, since details may follow the general message.
        QVERIFY2(f.dialogs.errors.first().startsWith(error), qPrintable(f.dialogs.errors.first()));
        QCOMPARE(f.closeCaption, QStringLiteral("Close"));
    }
    // Only the two rows with a choice other than 0 check the list and the position of the chooser.
    if (choose != 0 || QByteArray(QTest::currentDataTag()) == "choice cancelled") {
        QCOMPARE(f.offered, (QStringList{"rock 11111111 A / B", "jazz 22222222 C / D", "misc 33333333 E / F"}));
        QVERIFY2(f.chooserOffset.manhattanLength() <= 40,
                 qPrintable(QStringLiteral("%1,%2 from the owner's centre").arg(f.chooserOffset.x()).arg(f.chooserOffset.y())));
    }
}

void TestCDDBLookup::requestsAndProxy()
{
    Fixture f;
    f.server.QueryReply = "202 No match found\r\n";
    // The proxy of the settings carries the request: the server sees the whole address.
    SetSetting(QStringLiteral("Server"), QStringLiteral("CDDB.Example.invalid"));
    // Names under .invalid never resolve, so the request can reach the test server only through
    // the proxy.
    SetSetting(QStringLiteral("UseProxy"), 1);
    SetSetting(QStringLiteral("ProxyServer"), QStringLiteral("127.0.0.1"));
    SetSetting(QStringLiteral("ProxyPort"), int(f.server.Port()));
    QStringList result;
    QVERIFY(!f.Lookup(result));
    QCOMPARE(f.server.Requests.size(), 1);
    const CddbTestServer::Request r = f.server.Requests.first();
    // A proxy needs the full address in the request line, not just the path. The host appears in
    // lower case although the setting has capitals.
    QVERIFY2(r.Line.startsWith("GET http://cddb.example.invalid/~cddb/cddb.cgi?cmd=cddb+query+08025603+3+"
                               "150+15000+30000+600&hello=username+hostname+Velmora+1.2&proto=4 HTTP/1."),
             r.Line.constData());
    // Header names are case-insensitive, so the comparison is made in lower case.
    const QByteArray headers = r.Headers.toLower();
    QVERIFY2(headers.contains("user-agent: mozilla/3.0 (compatible; indy library)"), r.Headers.constData());
    QVERIFY(headers.contains("accept: text/html, */*"));

    // A port that does not fit in 16 bits is refused before any request.
    f.dialogs.errors.clear();
    // Cut to 16 bits, this number would be the server's real port again: 65536 + 50000 = 115536
    // becomes 50000. The look-up would then reach the server, and the request count below would
    // rise to 2.
    SetSetting(QStringLiteral("ProxyPort"), 65536 + int(f.server.Port()));
    QVERIFY(!f.Lookup(result));
    QCOMPARE(f.server.Requests.size(), 1);
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY(f.dialogs.errors.first().contains(QStringLiteral("outside 1..65535")));
}

void TestCDDBLookup::refusedPort()
{
    Fixture f;
    // Listening briefly makes the system pick a free port; once closed, nothing answers there and
    // the connection is refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    SetSetting(QStringLiteral("Server"), QStringLiteral("127.0.0.1:%1").arg(port));
    QStringList result;
    QVERIFY(!f.Lookup(result));
    QCOMPARE(f.dialogs.errors.size(), 1);
    // The general message and what went wrong.
    QVERIFY2(f.dialogs.errors.first().startsWith(QStringLiteral("Error occured while attempting to connect server!\n")),
             qPrintable(f.dialogs.errors.first()));
    // The general message with its line break is 50 characters long, so more than 60 means that a
    // real explanation follows it.
    QVERIFY(f.dialogs.errors.first().size() > 60);
    QCOMPARE(f.closeCaption, QStringLiteral("Close"));
    QVERIFY(result.isEmpty());
}

void TestCDDBLookup::cancelSlowServer()
{
    Fixture f;
    f.server.Hold = true;
    f.whileRunning = [&f](TfrmCDDBDlg &d) {
        // Cancel is pressed only once the request has arrived, so it interrupts a look-up that is
        // waiting for its reply. A failed check here leaves just this lambda; the test function
        // itself goes on.
        QVERIFY(QTest::qWaitFor([&f] { return !f.server.Requests.isEmpty(); }, 10000));
        QVERIFY(!d.Finished());
        QTest::mouseClick(d.Button3, Qt::LeftButton);
    };
    const int steps = f.doc->UndoPosition();
    DialogRoutines().RunSelectDrive = [&f](QWidget *, TCDLabel &label) {
        label.DrivePath = f.cue;
        return true;
    };
    f.doc->Label()->Contents->Add(QStringLiteral("kept"));
    // Triggering a disabled action does nothing, so the command states are brought up to date
    // first.
    f.doc->UpdateCommandStates();
    f.main->Action(QStringLiteral("AReadDrive"))->trigger();
    // Cancelling is no error: no message appears, and neither the contents nor the undo history
    // changes.
    QVERIFY(f.dialogs.errors.isEmpty());
    QCOMPARE(f.status, QStringLiteral("Canceled."));
    QCOMPARE(Describe(*f.doc->Label()->Contents), QStringLiteral("kept"));
    QCOMPARE(f.doc->UndoPosition(), steps);
}

void TestCDDBLookup::noAudioDisc()
{
    Fixture f;
    SetSetting(QStringLiteral("CDDrive"), f.folders.Path(QStringLiteral("data")));
    QStringList result;
    QVERIFY(!f.Lookup(result));
    // The drive is checked first, so without a disc the server is never contacted.
    QVERIFY(f.server.Requests.isEmpty());
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors.first().startsWith(QStringLiteral("No CD in drive ")), qPrintable(f.dialogs.errors.first()));
}

void TestCDDBLookup::lookupRunsOnce()
{
    Fixture f;
    f.server.QueryReply = "202 No match found\r\n";
    TfrmCDDBDlg dialog;
    // The server and the drive are set before show(), because showing the window is enough to
    // start the look-up.
    dialog.Server = f.server.Host();
    dialog.DrivePath = f.cue;
    dialog.show();
    QVERIFY(QTest::qWaitFor([&dialog] { return dialog.Finished(); }, 10000));
    dialog.hide();
    dialog.show();
    dialog.activateWindow();
    dialog.Lookup();
    // Gives a wrongly started second look-up time to reach the server before the requests are
    // counted.
    QTest::qWait(50);
    QCOMPARE(f.server.Requests.size(), 1);
    QCOMPARE(f.dialogs.errors.size(), 1);
}

void TestCDDBLookup::readDriveFillsContents_data()
{
    QTest::addColumn<bool>("numerate");
    QTest::addColumn<bool>("titleOnSpine");
    QTest::addColumn<QString>("contents");

    // The bar right after the bracket stands for a first child with an empty name. It gets no
    // number, so numbering starts at the first track.
    QTest::newRow("plain, spine") << false << true << "The Band / First Album[|Intro|Song|Outro]";
    QTest::newRow("numbered, no spine") << true << false << "The Band / First Album[|1. Intro|2. Song|3. Outro]";
}

void TestCDDBLookup::readDriveFillsContents()
{
    QFETCH(bool, numerate);
    QFETCH(bool, titleOnSpine);
    Fixture f;
    f.server.QueryReply = "200 rock 940aac0d The Band / First Album\r\n";
    f.server.ReadReply = ReadEntry;
    SetSetting(QStringLiteral("Numerate"), int(numerate));
    SetSetting(QStringLiteral("TitleOnSpine"), int(titleOnSpine));
    DialogRoutines().RunSelectDrive = [&f](QWidget *, TCDLabel &label) {
        label.DrivePath = f.cue;
        return true;
    };
    auto *spine = dynamic_cast<TCDText *>(f.doc->Label()->BackSide->Spine.get());
    // Kept so that the row without the spine title can prove the spine text was left alone.
    const QString spineBefore = spine->GetPlainText();
    f.doc->UpdateCommandStates();
    f.main->Action(QStringLiteral("AReadDrive"))->trigger();
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(QLatin1Char('\n'))));
    QTEST(Describe(*f.doc->Label()->Contents), "contents");
    QCOMPARE(spine->GetPlainText(), titleOnSpine ? QStringLiteral("The Band / First Album") : spineBefore);
    // Both rows end at the same position, so filling in the spine title adds no undo step of its
    // own.
    QCOMPARE(f.doc->UndoPosition(), 2);
}

// A server's failure is told in the user's language, without the long request address:
// the box stays narrow.
void TestCDDBLookup::serverErrorInFrench()
{
    Fixture f;
    TLanguageDispatcher &dispatcher = TLanguageDispatcher::Instance();
    QVERIFY(dispatcher.LoadFromFile(QStringLiteral(VELMORA_SOURCE_DIR "/data/French.sil")));
    QVERIFY(dispatcher.SetActiveLanguage(QStringLiteral("French")));
    // The dispatcher is shared by the whole program, and other tests compare English messages. The
    // guard restores it even when a check below leaves the function early.
    const auto english = qScopeGuard([&dispatcher] { dispatcher.Reset(); });
    f.server.QueryReply = "200 rock 940aac0d T\r\n";
    // The query reply itself is a valid match, so the message must come from the HTTP status.
    f.server.HttpStatus = 500;
    QStringList result;
    QVERIFY(!f.Lookup(result));
    QCOMPARE(f.dialogs.errors.size(), 1);
    const QString message = f.dialogs.errors.first();
    QVERIFY2(message.contains(QStringLiteral("Le serveur a répondu 500 Internal Server Error")), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("cddb.cgi")), qPrintable(message));
}

// QTEST_MAIN supplies main() and runs the private slots. The class is declared in a source file,
// so the moc output has to be included after it.
QTEST_MAIN(TestCDDBLookup)
#include "tst_cddb.moc"
