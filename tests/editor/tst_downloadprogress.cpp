// Background picture downloads against an HTTP server on 127.0.0.1 started by the test:
// the list's lines, sizes asked for with HEAD, present files never fetched again, failed
// files, cancelling mid-transfer (button, close box), names that would leave the target
// folder, sizes beyond the bound, redirects not followed, and the amounts shown.
#include "ShellTestSupport.h"
#include "TestPaths.h"
#include "editor/imagebrowser/DownloadProgress.h"
#include "editor/language/LanguageDispatcher.h"
#include "model/settings/RegistryCenter.h"
#include "support/TestServices.h"
#include "support/UserInput.h"

#include <QtCore/QEventLoop>
#include <QtCore/QHash>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <limits>

namespace {

// A small HTTP/1.1 server: one answer per path (the query ignored), every request
// recorded as "METHOD /path".
class TestHttpServer : public QObject
{
public:
    // Tests fill this with braces in field order, so {200, big, true, true} means status, body,
    // withLength, stall. A new field belongs at the end, or those initialisers change meaning.
    struct Answer
    {
        int status = 200;
        QByteArray body;
        bool withLength = true; // without, the body ends when the connection closes
        bool stall = false;     // sends half the body and then waits
        // Copied into the head as it stands, so each header in it must bring its own CR LF.
        QByteArray extraHeaders;
    };

    TestHttpServer()
    {
        // With no port given the system picks a free one, which Base() reads back from the server.
        // Runs side by side therefore do not collide.
        m_server.listen(QHostAddress::LocalHost);
        // One signal may stand for several waiting connections, so the loop takes them until
        // nextPendingConnection() returns null.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
        });
    }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1/photos/").arg(m_server.serverPort()); }
    QString Url(const QString &path) const { return Base() + path; }
    // Serve() drops the query, so the answer for this address is looked up under "/photos/".
    QString ListUrl() const { return Base() + QStringLiteral("?ver=6.2&a=velm&s=photos"); }

    // Keys are paths with the leading slash and without a query, such as "/photos/a.png". A path
    // missing here is answered with 404.
    QHash<QByteArray, Answer> answers;
    QStringList requests;

private:
    // readyRead may come with part of a request. The pieces gather in the socket's buffer, and
    // nothing is answered until the blank line that ends the head has arrived.
    void Serve(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> words = buffer.left(buffer.indexOf("\r\n")).split(' ');
        // Drops the handled head with the four bytes of its blank line. The request line has to be
        // split off before this.
        buffer.remove(0, end + 4);
        // value() gives an empty array for a missing word, where an index would go out of range on
        // a malformed request line.
        const QByteArray method = words.value(0);
        QByteArray path = words.value(1);
        // "GET /photos/?ver=6.2&a=velm&s=photos" is recorded as "GET /photos/", so tests can
        // compare requests without repeating the query.
        requests << QString::fromLatin1(method + ' ' + path.left(path.indexOf('?') < 0 ? path.size() : path.indexOf('?')));
        if (path.contains('?'))
            path.truncate(path.indexOf('?'));
        const auto found = answers.constFind(path);
        const Answer answer = found != answers.constEnd() ? *found : Answer{404, "no such file"};
        // "Connection: close" holds the client to one request per connection, which matches the
        // disconnects below.
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + (answer.status == 200 ? " OK" : " Failed") +
                          "\r\nConnection: close\r\n" + answer.extraHeaders;
        // This goes out for HEAD as well, and is how the client learns a size that the list leaves
        // out.
        if (answer.withLength)
            head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        socket->write(head + "\r\n");
        // An answer to HEAD carries no body. disconnectFromHost() first sends what is still
        // waiting to be written, so the head is not cut off.
        if (method == "HEAD") {
            socket->disconnectFromHost();
            return;
        }
        if (answer.stall) {
            // Two parts, apart by more than the client's 100 ms between progress reports.
            const qsizetype quarter = answer.body.size() / 4;
            // With a body of 200000 bytes, 50000 go out now and 50000 after 250 ms. The other
            // 100000 never come and the connection stays open, so the client remains in
            // mid-transfer until it gives up.
            socket->write(answer.body.left(quarter));
            // The socket is the timer's context, so the timer does not fire once the socket is
            // gone. The part is captured by value because answer ends with this call.
            QTimer::singleShot(250, socket, [socket, part = answer.body.mid(quarter, quarter)] { socket->write(part); });
            return;
        }
        socket->write(answer.body);
        // For an answer without a length this close is what marks the end of the body.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    // Bytes received on each connection that do not yet make up a whole request head.
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// Everything one download needs: a temporary folder, services, recorded dialogs and a server.
// Run() stores a handler that captures this, so a Fixture must stay where it was made.
struct Fixture
{
    Fixture()
    {
        // The slash at the end matters, because the tests append file names straight to target.
        target = folders.Path(QStringLiteral("Backgrounds/"));
        QDir().mkpath(target);
    }
    void List(const QByteArray &text) { server.answers["/photos/"] = {200, text}; }
    void File(const QByteArray &name, const QByteArray &body) { server.answers["/photos/" + name] = {200, body}; }
    // The default of -1 leaves the size out, which makes the client ask for it with HEAD.
    // Line("a.png", 5) gives the address of a.png followed by "|5" and CR LF.
    QByteArray Line(const char *name, qint64 size = -1) const
    {
        return server.Url(QLatin1String(name)).toLatin1() + (size >= 0 ? "|" + QByteArray::number(size) : QByteArray()) + "\r\n";
    }
    // Runs the whole download as the image browser does; failed-file boxes answered Ok.
    bool Run(int failAnswer = QMessageBox::Ok)
    {
        // Stands in for the modal exec of every dialog the download opens. A failure box is
        // recorded and answered at once; any other dialog is shown and run until it finishes.
        dialogs.onModal = [this, failAnswer](QDialog &d) {
            if (d.objectName() == QLatin1String("DownloadFailed")) {
                failures << static_cast<QMessageBox &>(d).text();
                return failAnswer;
            }
            d.show();
            QEventLoop loop;
            QObject::connect(&d, &QDialog::finished, &loop, &QEventLoop::quit);
            // A download that hangs ends the loop after 20 seconds, so the test fails instead of
            // blocking the whole run.
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            // If the dialog was already finished, its signal has passed and the loop would wait
            // for the full 20 seconds.
            if (d.isVisible())
                loop.exec();
            return d.result();
        };
        return RunBackgroundDownload(server.ListUrl(), target, nullptr, [this] { ++written; });
    }
    // Keeps the order of arrival and leaves out the HEAD requests, so tests can state exactly what
    // was fetched.
    QStringList Gets() const { return server.requests.filter(QStringLiteral("GET ")); }

    TempFolders folders;
    TestServices services;
    RecordingDialogs dialogs;
    TestHttpServer server;
    QString target;
    // Texts of the DownloadFailed boxes. Messages shown in other ways are in dialogs.errors.
    QStringList failures;
    int written = 0;
};

} // namespace

// The tests that download make a Fixture each, with its own server and folder, so none depends on
// files or requests left by another.
class TestDownloadProgress : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parseList_data();
    void parseList();
    void relativePath_data();
    void relativePath();
    void amounts();
    void downloadsMissingFiles();
    void allPresentStaysOpen();
    void failingFile_data();
    void failingFile();
    void listFails();
    void listUnreachable();
    void cancelMidTransfer_data();
    void cancelMidTransfer();
    void refusedNames();
    void unknownLength();
    void sizeQueryFails();
    void sizesBeyondTheBound();
    void proxyFromSettings();
    void titleFits();
    void usersOwnFiles_data();
    void usersOwnFiles();
    void messagesInFrench_data();
    void messagesInFrench();
};

void TestDownloadProgress::parseList_data()
{
    // The last three columns run in parallel: entry n of each describes the nth line that counts.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QList<qint64>>("sizes");
    QTest::addColumn<QList<bool>>("tooLarge");
    // 268435456 is 256 * 1024 * 1024, the bound itself, and is still accepted.
    QTest::newRow("sizes and CR LF") << "http://h.com/p/a.jpg|10\r\nhttp://h.com/p/b.jpg|268435456\r\n"
                                     << QStringList{"http://h.com/p/a.jpg", "http://h.com/p/b.jpg"}
                                     << QList<qint64>{10, 268435456} << QList<bool>{false, false};
    // A size that is no number is treated like a missing one: 0, and not marked as too large.
    QTest::newRow("no size, bad size, LF") << "http://h.com/p/a.jpg\nhttp://h.com/p/b.jpg|ten\n"
                                           << QStringList{"http://h.com/p/a.jpg", "http://h.com/p/b.jpg"}
                                           << QList<qint64>{0, 0} << QList<bool>{false, false};
    QTest::newRow("blank lines") << "\r\n   \r\nhttp://h.com/p/a.jpg|1\r\n \t \r\n"
                                 << QStringList{"http://h.com/p/a.jpg"} << QList<qint64>{1} << QList<bool>{false};
    // Two things in one line: the doubled slash is folded into one, and "5|6" is not a number, so
    // the size is 0.
    QTest::newRow("doubled slash after the host") << "http://h.com//p/a.jpg|5|6" << QStringList{"http://h.com/p/a.jpg"}
                                                  << QList<qint64>{0} << QList<bool>{false};
    QTest::newRow("empty") << "" << QStringList() << QList<qint64>() << QList<bool>();
    // Beyond the bound: just past it, the largest 64-bit number, and more digits than that.
    QTest::newRow("sizes beyond the bound")
        << "http://h.com/p/a.jpg|268435457\nhttp://h.com/p/b.jpg|9223372036854775807\n"
           "http://h.com/p/c.jpg|99999999999999999999999\nhttp://h.com/p/d.jpg|-5"
        << QStringList{"http://h.com/p/a.jpg", "http://h.com/p/b.jpg", "http://h.com/p/c.jpg", "http://h.com/p/d.jpg"}
        << QList<qint64>{0, 0, 0, 0} << QList<bool>{true, true, true, false};
}

void TestDownloadProgress::parseList()
{
    QFETCH(QString, text);
    QFETCH(QStringList, urls);
    QFETCH(QList<qint64>, sizes);
    QFETCH(QList<bool>, tooLarge);
    // The fields are spread over three lists so that a failure tells whether addresses, sizes or
    // marks differ. A missing or extra entry shows up in the first comparison.
    const QList<TDownloadEntry> entries = ParseFileList(text);
    QStringList gotUrls;
    QList<qint64> gotSizes;
    QList<bool> gotTooLarge;
    for (const TDownloadEntry &e : entries) {
        gotUrls << e.Url;
        gotSizes << e.Size;
        gotTooLarge << e.TooLarge;
    }
    QCOMPARE(gotUrls, urls);
    QCOMPARE(gotSizes, sizes);
    QCOMPARE(gotTooLarge, tooLarge);
}

void TestDownloadProgress::relativePath_data()
{
    // An empty path means that the address is refused.
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("path");
    QTest::newRow("file") << "http://h.com/photos/a.jpg" << "a.jpg";
    // The ending is matched whatever its case, and the name keeps the case it has in the list.
    QTest::newRow("tiles") << "http://h.com/photos/Tiles/t.PNG" << "Tiles/t.PNG";
    QTest::newRow("parent") << "http://h.com/photos/../a.jpg" << "";
    // Starting inside a subfolder does not help: two steps up from Tiles still leave the photos
    // folder.
    QTest::newRow("parent inside") << "http://h.com/photos/Tiles/../../a.jpg" << "";
    QTest::newRow("dot") << "http://h.com/photos/./a.jpg" << "";
    // Once the base is taken off, "/etc/a.jpg" is left, which must not be used as an absolute
    // path.
    QTest::newRow("absolute") << "http://h.com/photos//etc/a.jpg" << "";
    QTest::newRow("empty segment") << "http://h.com/photos/Tiles//a.jpg" << "";
    // The string holds a single backslash, which Windows would take as a folder separator.
    QTest::newRow("backslash") << "http://h.com/photos/..\\a.jpg" << "";
    QTest::newRow("drive") << "http://h.com/photos/C:/a.jpg" << "";
    QTest::newRow("other site") << "http://evil.com/photos/a.jpg" << "";
    // The base does occur in this address, but after another host. Looking for it anywhere in the
    // text would let the address through.
    QTest::newRow("base not at the start") << "http://evil.com/?http://h.com/photos/a.jpg" << "";
    QTest::newRow("not a picture") << "http://h.com/photos/run.sh" << "";
    // The ending of the whole name decides; a picture ending in the middle does not count.
    QTest::newRow("picture name inside") << "http://h.com/photos/a.jpg.desktop" << "";
    QTest::newRow("folder only") << "http://h.com/photos/" << "";
}

void TestDownloadProgress::relativePath()
{
    QFETCH(QString, url);
    QFETCH(QString, path);
    TfrmDownloadProgress dialog;
    dialog.ListURL = QStringLiteral("http://h.com/photos/?ver=6.2&a=velm&s=photos");
    dialog.TargetFolder = QStringLiteral("/bg/");
    QCOMPARE(dialog.RelativePath(url), path);
    // For a refused address LocalPath() must give nothing at all. A bare "/bg/" would name the
    // folder itself.
    QCOMPARE(dialog.LocalPath(url), path.isEmpty() ? QString() : QStringLiteral("/bg/") + path);
}

void TestDownloadProgress::amounts()
{
    QCOMPARE(DownloadAmount(0), QStringLiteral("0.0"));
    // 1572864 is 1.5 * 1048576, so amounts are in units of 1024 * 1024 bytes with one decimal.
    QCOMPARE(DownloadAmount(1572864), QStringLiteral("1.5"));
    // Beyond 32 bits.
    QCOMPARE(DownloadAmount(Q_INT64_C(5) << 30), QStringLiteral("5120.0"));
}

void TestDownloadProgress::downloadsMissingFiles()
{
    Fixture f;
    // The two missing files add up to 1048576 + 524288 = 1572864 bytes, the 1.5 MB expected at the
    // end. The 300 bytes already present are not part of the total.
    const QByteArray a(1048576, 'a'), tile(524288, 't'), present(300, 'p');
    f.File("a.png", a);
    f.File("Tiles/t.png", tile);
    f.File("present.png", present);
    TempFolders::Write(f.target + QStringLiteral("present.png"), present);
    // Three kinds of line: a size given, a size left out, and a file already on disk with the size
    // listed. The extra CR LF adds a blank line that must be skipped.
    f.List(f.Line("a.png", a.size()) + f.Line("Tiles/t.png") + f.Line("present.png", present.size()) + "\r\n");

    // The amounts after each file written.
    QStringList amounts;
    QList<int> bar;
    f.dialogs.onModal = nullptr;
    bool result = false;
    {
        f.dialogs.onModal = [&](QDialog &d) {
            auto &dialog = static_cast<TfrmDownloadProgress &>(d);
            // The run below is given no callback of its own, so this one both counts the files and
            // notes what the window shows just after each is written.
            dialog.FileWritten = [&] {
                amounts << dialog.Label2->text();
                bar << dialog.AdvProgressBar1->value() << dialog.AdvProgressBar1->maximum();
                ++f.written;
            };
            d.show();
            QEventLoop loop;
            QObject::connect(&d, &QDialog::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            loop.exec();
            return d.result();
        };
        // The folder is passed without its slash at the end, so this run also covers a target
        // written that way.
        result = RunBackgroundDownload(f.server.ListUrl(), f.target.chopped(1));
    }
    QVERIFY(result);
    QCOMPARE(f.written, 2);
    QCOMPARE(TempFolders::Read(f.target + QStringLiteral("a.png")), a);
    QCOMPARE(TempFolders::Read(f.target + QStringLiteral("Tiles/t.png")), tile);
    // The size of the tile came from HEAD; the present file was never fetched.
    QVERIFY(f.server.requests.contains(QStringLiteral("HEAD /photos/Tiles/t.png")));
    QCOMPARE(f.Gets(), (QStringList{"GET /photos/", "GET /photos/a.png", "GET /photos/Tiles/t.png"}));
    QCOMPARE(amounts.last(), QStringLiteral("1.5 MB / 1.5 MB"));
    // The bar counts in units of 1024 bytes: 1572864 / 1024 = 1536, for value and maximum alike.
    QCOMPARE(bar.mid(bar.size() - 2), (QList<int>{1536, 1536}));
    QVERIFY(f.dialogs.errors.isEmpty());
}

// With nothing to fetch the window does not close by itself: it turns to Done and waits for the
// button. After a real download it closes on its own, as unknownLength() expects.
void TestDownloadProgress::allPresentStaysOpen()
{
    Fixture f;
    // Five bytes, the size in the list, so the file counts as present.
    TempFolders::Write(f.target + QStringLiteral("a.png"), "12345");
    f.List(f.Line("a.png", 5));
    TfrmDownloadProgress dialog;
    dialog.ListURL = f.server.ListUrl();
    dialog.TargetFolder = f.target;
    dialog.show();
    QTRY_COMPARE(dialog.State(), TfrmDownloadProgress::Done);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.Label1->text(), QStringLiteral("Done"));
    QCOMPARE(dialog.Button1->text(), QStringLiteral("Close"));
    QCOMPARE(dialog.AdvProgressBar1->value(), dialog.AdvProgressBar1->maximum());
    // The maximum is 1 although there are no bytes to count, because a QProgressBar whose minimum
    // and maximum are both 0 shows a busy indicator instead of a full bar.
    QCOMPARE(dialog.AdvProgressBar1->maximum(), 1);
    // Pictures of the window are saved only when this variable names a folder.
    if (!qEnvironmentVariableIsEmpty("VELMORA_SCREENSHOTS"))
        dialog.grab().save(qEnvironmentVariable("VELMORA_SCREENSHOTS") + QStringLiteral("/download-done.png"));
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.Succeeded());
    QCOMPARE(f.Gets(), QStringList{"GET /photos/"});
}

void TestDownloadProgress::failingFile_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("headers");
    QTest::newRow("404") << 404 << QByteArray();
    // A redirect is not followed: the file it points to is never asked for.
    QTest::newRow("redirect") << 301 << QByteArray("Location: /photos/elsewhere.png\r\n");
}

void TestDownloadProgress::failingFile()
{
    QFETCH(int, status);
    QFETCH(QByteArray, headers);
    Fixture f;
    // The body "x" has the one byte that the list announces, so the status alone makes this file
    // fail.
    f.server.answers["/photos/bad.png"] = {status, "x", true, false, headers};
    // Served with 200, so that following the redirect would succeed and leave a GET in the
    // server's record.
    f.File("elsewhere.png", "elsewhere");
    f.File("good.png", "good");
    f.List(f.Line("bad.png", 1) + f.Line("good.png", 4));
    // OK goes on with the next file; the run comes to its end and counts as done.
    QVERIFY(f.Run(QMessageBox::Ok));
    // The failure box comes up once, while the progress window is running, and nothing else is
    // shown.
    QCOMPARE(f.dialogs.modals, (QStringList{"frmDownloadProgress", "DownloadFailed"}));
    QVERIFY(!QFile::exists(f.target + QStringLiteral("bad.png")));
    QCOMPARE(TempFolders::Read(f.target + QStringLiteral("good.png")), QByteArray("good"));
    QVERIFY(!f.server.requests.contains(QStringLiteral("GET /photos/elsewhere.png")));
    // The message names the file and the server's answer.
    QCOMPARE(f.failures.size(), 1);
    QVERIFY(f.failures.first().contains(QString::number(status)));
    QVERIFY(f.failures.first().contains(QLatin1String("/photos/bad.png")));

    // Cancel in the failure box stops the run.
    QFile::remove(f.target + QStringLiteral("good.png"));
    f.dialogs.modals.clear();
    // bad.png stands first in the list, so Cancel falls before good.png is due. That file was
    // removed above, and its absence shows that the run went no further.
    QVERIFY(!f.Run(QMessageBox::Cancel));
    QVERIFY(!QFile::exists(f.target + QStringLiteral("good.png")));
}

void TestDownloadProgress::listFails()
{
    Fixture f;
    f.server.answers["/photos/"] = {500, "down"};
    QVERIFY(!f.Run());
    // A failed list is told as an error message and not in the box used for single files, since
    // there is nothing to go on with.
    QCOMPARE(f.dialogs.errors.size(), 1);
    QCOMPARE(f.Gets(), QStringList{"GET /photos/"});
}

void TestDownloadProgress::listUnreachable()
{
    // No server at the list's address: the message says what could not be fetched, from
    // where, and why.
    Fixture f;
    // Listening and closing again yields a port where nothing answers, so the connection is
    // refused at once instead of timing out.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString address = QStringLiteral("http://127.0.0.1:%1/photos/?ver=6.2").arg(closed.serverPort());
    closed.close();
    f.dialogs.onModal = [](QDialog &d) {
        d.show();
        (void)QTest::qWaitFor([&d] { return !d.isVisible(); }, 20000);
        return d.result();
    };
    QVERIFY(!RunBackgroundDownload(address, f.target));
    QCOMPARE(f.dialogs.errors.size(), 1);
    const QString message = f.dialogs.errors.first();
    QVERIFY2(message.startsWith(QLatin1String("The list of background pictures cannot be fetched.")), qPrintable(message));
    QVERIFY2(message.contains(address), qPrintable(message));
    // The reason comes from the network layer's own error text, which for a closed port speaks of
    // a refused connection.
    QVERIFY2(message.contains(QLatin1String("refused")), qPrintable(message));
}

void TestDownloadProgress::cancelMidTransfer_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("Cancel button") << 0;
    QTest::newRow("close box") << 1;
    QTest::newRow("Escape") << 2;
    QTest::newRow("answered No, then Yes") << 3;
}

void TestDownloadProgress::cancelMidTransfer()
{
    QFETCH(int, how);
    Fixture f;
    const QByteArray big(200000, 'b');
    // The length is announced in full but only half the body is sent, so the transfer is still
    // open whenever the cancel comes.
    f.server.answers["/photos/big.png"] = {200, big, true, true};
    f.File("next.png", "next");
    f.List(f.Line("big.png", big.size()) + f.Line("next.png", 4));
    // Held by pointer so that the window can be destroyed before the test ends, while events are
    // still being handled.
    auto dialog = std::make_unique<TfrmDownloadProgress>();
    dialog->ListURL = f.server.ListUrl();
    dialog->TargetFolder = f.target;
    dialog->show();
    // Waits until bytes have been counted; cancelling earlier would test a run that is still
    // reading the list or has just begun.
    QTRY_VERIFY(dialog->DoneBytes > 0);
    QCOMPARE(dialog->Label1->text(), QStringLiteral("big.png (1 / 2)"));
    if (!qEnvironmentVariableIsEmpty("VELMORA_SCREENSHOTS"))
        dialog->grab().save(qEnvironmentVariable("VELMORA_SCREENSHOTS") + QStringLiteral("/download-running.png"));
    // In the last case the first question is answered No; the others confirm straight away.
    f.dialogs.answerYes = how != 3;
    if (how == 0 || how == 3)
        QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    else if (how == 1)
        dialog->close();
    else
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    // Every way of cancelling asks the same question, once. The second question of the last case
    // comes after this check.
    QCOMPARE(f.dialogs.questions, QStringList{QStringLiteral("Are you sure you want to cancel the process?")});
    if (how == 3) {
        // A No leaves the window open and the download running, so a second click must be able to
        // cancel it.
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->State(), TfrmDownloadProgress::Downloading);
        f.dialogs.answerYes = true;
        QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    }
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(!dialog->Succeeded());
    // Gives a late write or a request for the next file time to show up before both are ruled out.
    QTest::qWait(50);
    QVERIFY(!QFile::exists(f.target + QStringLiteral("big.png")));
    QVERIFY(!f.server.requests.contains(QStringLiteral("GET /photos/next.png")));
    // The window can go at once; nothing runs on under it.
    dialog.reset();
    // Handles events after the window is gone, so that a callback still aimed at it would be met
    // here and not in a later test.
    QTest::qWait(20);
}

void TestDownloadProgress::refusedNames()
{
    Fixture f;
    f.File("ok.png", "ok");
    // Two names that climb out of the folder, one other host with the same path, and one file that
    // is no picture, followed by a line that is accepted.
    f.List(f.Line("../evil.png", 3) + f.Line("Tiles/../../evil.png", 3) + "http://127.0.0.2/photos/x.png|3\r\n" +
           f.Line("script.sh", 3) + f.Line("ok.png", 2));
    // The refused lines are told; the run still counts as done.
    QVERIFY(f.Run());
    QCOMPARE(f.Gets(), (QStringList{"GET /photos/", "GET /photos/ok.png"}));
    // The refused lines are gathered into a single message instead of one each.
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY(f.dialogs.errors.first().contains(QLatin1String("evil.png")));
    QVERIFY(f.dialogs.errors.first().contains(QLatin1String("script.sh")));
    QCOMPARE(TempFolders::Read(f.target + QStringLiteral("ok.png")), QByteArray("ok"));
    // Both climbing names would have ended here, beside the Backgrounds folder.
    QVERIFY(!QFile::exists(f.folders.Path(QStringLiteral("evil.png"))));
    // Folders are listed too, so a Tiles folder made for a refused name, or a partial file left
    // behind, would be noticed.
    QCOMPARE(QDir(f.target).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"ok.png"});
}

void TestDownloadProgress::unknownLength()
{
    Fixture f;
    // withLength is false, so neither HEAD nor GET tells a size and the body ends when the
    // connection closes.
    f.server.answers["/photos/u.png"] = {200, QByteArray(5000, 'u'), false};
    f.List(f.Line("u.png"));
    TfrmDownloadProgress dialog;
    dialog.ListURL = f.server.ListUrl();
    dialog.TargetFolder = f.target;
    dialog.show();
    QTRY_VERIFY(!dialog.isVisible());
    // Fetched, but not counted: the total stays 0 and never wraps.
    QCOMPARE(dialog.TotalBytes, qint64(0));
    QCOMPARE(dialog.DoneBytes, qint64(0));
    QCOMPARE(TempFolders::Read(f.target + QStringLiteral("u.png")).size(), 5000);
    QVERIFY(dialog.Succeeded());
}

void TestDownloadProgress::sizeQueryFails()
{
    Fixture f;
    f.List(f.Line("gone.png")); // HEAD answers 404
    TfrmDownloadProgress dialog;
    dialog.ListURL = f.server.ListUrl();
    dialog.TargetFolder = f.target;
    dialog.show();
    // The failed size query leaves nothing to fetch, so the window stays at Done as it does when
    // all files are present.
    QTRY_COMPARE(dialog.State(), TfrmDownloadProgress::Done);
    // Left out silently; the run counts as done.
    QVERIFY(f.dialogs.errors.isEmpty());
    // After the failed HEAD the file itself is not asked for. A file whose size is listed goes
    // straight to GET, and there a 404 does bring up the failure box.
    QCOMPARE(f.Gets(), QStringList{"GET /photos/"});
    QVERIFY(dialog.Succeeded());
}

void TestDownloadProgress::sizesBeyondTheBound()
{
    // Sizes no background picture has, from the list or from the server, are refused; the
    // total stays that of the files fetched.
    Fixture f;
    f.File("ok.png", "okay");
    // HEAD answers a length of 2^63 - 1 for this one.
    f.server.answers["/photos/huge.png"] = {200, "", false, false, "Content-Length: 9223372036854775807\r\n"};
    // Two entries of 2^63 - 1 are listed because adding them would overflow a 64-bit total. The
    // digits.png line is put together by hand, since its number does not fit the qint64 that
    // Line() takes.
    f.List(f.Line("max.png", std::numeric_limits<qint64>::max()) + f.Line("max2.png", std::numeric_limits<qint64>::max()) +
           f.server.Url(QStringLiteral("digits.png")).toLatin1() + "|99999999999999999999999\r\n" + f.Line("huge.png") +
           f.Line("ok.png", 4));
    // Stays at -1 if the window never gets to Done, which the comparison with 4 then reports.
    qint64 total = -1;
    f.dialogs.onModal = [&](QDialog &d) {
        if (d.objectName() != QLatin1String("frmDownloadProgress"))
            return int(QMessageBox::Ok);
        auto &dialog = static_cast<TfrmDownloadProgress &>(d);
        d.show();
        if (!QTest::qWaitFor([&] { return dialog.State() == TfrmDownloadProgress::Done; }, 20000))
            return int(QDialog::Rejected);
        // Read here, while the window is at hand; the test does not own it and has no access after
        // the run.
        total = dialog.TotalBytes;
        return d.result();
    };
    QVERIFY(RunBackgroundDownload(f.server.ListUrl(), f.target));
    // Just the four bytes of ok.png: no refused size has been added in.
    QCOMPARE(total, qint64(4));
    QCOMPARE(f.Gets(), (QStringList{"GET /photos/", "GET /photos/ok.png"}));
    QCOMPARE(f.dialogs.errors.size(), 1);
    // These three are refused by the size in the list. huge.png, whose size came from HEAD, is
    // covered by the list of requests above.
    for (const char *name : {"max.png", "max2.png", "digits.png"})
        QVERIFY2(f.dialogs.errors.first().contains(QLatin1String(name)), name);
    QVERIFY(f.dialogs.errors.first().contains(QLatin1String("larger than 256 MB")));
    QVERIFY(!f.dialogs.errors.first().contains(QLatin1String("ok.png")));
    QCOMPARE(TempFolders::Read(f.target + QStringLiteral("ok.png")), QByteArray("okay"));
}

void TestDownloadProgress::proxyFromSettings()
{
    TestServices services;
    TKeyValues *values = services.SettingsStore()->Values();
    // The proxy is taken from the settings when a window is constructed. This one is made before
    // they change, the next one after.
    TfrmDownloadProgress direct;
    QCOMPARE(direct.IdHTTP1->proxy().type(), QNetworkProxy::NoProxy);
    values->SetValue(QStringLiteral("UseProxy"), 1);
    values->SetValue(QStringLiteral("ProxyServer"), QStringLiteral("proxy.example"));
    values->SetValue(QStringLiteral("ProxyPort"), 3128);
    TfrmDownloadProgress proxied;
    QCOMPARE(proxied.IdHTTP1->proxy().type(), QNetworkProxy::HttpProxy);
    QCOMPARE(proxied.IdHTTP1->proxy().hostName(), QStringLiteral("proxy.example"));
    QCOMPARE(proxied.IdHTTP1->proxy().port(), quint16(3128));
}

void TestDownloadProgress::titleFits()
{
    // The window keeps its fixed size, but a title longer than it (as another language's
    // may be) widens it to show the whole title.
    const QString program = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Velmora"));
    Fixture f;
    TfrmDownloadProgress dialog;
    const QString title = QStringLiteral("T\u00E9l\u00E9chargement des arri\u00E8re-plans en cours");
    dialog.setWindowTitle(title);
    QVERIFY(UserInput::Activate(&dialog));
    // Measured while the window is on screen, since widening for the title belongs to showing it.
    const int width = dialog.frameGeometry().width();
    dialog.hide();
    QGuiApplication::setApplicationDisplayName(program);
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The room demanded is the width of the title in bold, together with the program name that Qt
    // may append to it, plus seven line heights.
    const int need = metrics.horizontalAdvance(title + QStringLiteral(" \u2014 Velmora")) + 7 * metrics.height();
    QVERIFY2(width >= need, qPrintable(QStringLiteral("%1 px, %2 needed").arg(width).arg(need)));
    QCOMPARE(dialog.height(), 96);
    // Equal limits mean that the user still cannot resize the window after it was widened.
    QCOMPARE(dialog.minimumWidth(), dialog.maximumWidth());
}

void TestDownloadProgress::usersOwnFiles_data()
{
    QTest::addColumn<int>("answer"); // to the question about a file of the user's own
    QTest::addColumn<int>("questions");
    // Names that hold the site's picture after the run, whether they were replaced or newly
    // fetched.
    QTest::addColumn<QStringList>("replaced");
    QTest::addColumn<bool>("result");
    // A plain No settles one file, so the second of the user's files brings a second question. The
    // run goes on and still counts as done.
    QTest::newRow("No keeps each") << int(QMessageBox::No) << 2 << QStringList{"sample.png", "new.png"} << true;
    QTest::newRow("Yes replaces one") << int(QMessageBox::Yes) << 2
                                      << QStringList{"sample.png", "mine.png", "Tiles/mine.png", "new.png"} << true;
    // One question is enough: the answer also covers Tiles/mine.png, which comes later in the
    // list.
    QTest::newRow("Yes to All replaces the rest") << int(QMessageBox::YesToAll) << 1
                                                  << QStringList{"sample.png", "mine.png", "Tiles/mine.png", "new.png"}
                                                  << true;
    // sample.png comes before the first question in the list and has been replaced by then;
    // new.png comes after it and is not fetched.
    QTest::newRow("Cancel stops the run") << int(QMessageBox::Cancel) << 1 << QStringList{"sample.png"} << false;
}

void TestDownloadProgress::usersOwnFiles()
{
    // The backgrounds folder holds an installed sample, the user's own pictures under two
    // of the list's names, and misses one file: the sample is replaced by the full
    // picture without a word, the user's files only when the user says so.
    QFETCH(int, answer);
    QFETCH(int, questions);
    QFETCH(QStringList, replaced);
    QFETCH(bool, result);
    Fixture f;
    const QByteArray sample("installed sample"), mine("the user's own picture");
    // The same bytes lie in the seed folder and in the target, which sets sample.png apart from
    // the user's files: those have no counterpart in the seed folder.
    TempFolders::Write(f.folders.Path(QStringLiteral("seed/Backgrounds/sample.png")), sample);
    TempFolders::Write(f.target + QStringLiteral("sample.png"), sample);
    TempFolders::Write(f.target + QStringLiteral("mine.png"), mine);
    TempFolders::Write(f.target + QStringLiteral("Tiles/mine.png"), mine);
    const QByteArray full("the full picture from the site");
    for (const char *name : {"sample.png", "mine.png", "Tiles/mine.png", "new.png"})
        f.File(name, full);
    // The listed size is 30 bytes, while the files on disk have 16 (sample) and 22 (mine). None of
    // them counts as present, so each has to be replaced or asked about.
    f.List(f.Line("sample.png", full.size()) + f.Line("mine.png", full.size()) + f.Line("Tiles/mine.png", full.size()) +
           f.Line("new.png", full.size()));
    QStringList asked;
    bool ok = false;
    f.dialogs.onModal = [&](QDialog &d) {
        // The type tells the question boxes from the progress window, and the cast further down
        // relies on the boxes having returned here.
        if (auto *box = qobject_cast<QMessageBox *>(&d)) {
            asked << box->text();
            // A box that cannot be activated is answered with Cancel, so the run ends instead of
            // waiting for a click.
            if (!UserInput::Activate(box))
                return int(QMessageBox::Cancel);
            // A real click on the button makes the box's result the standard button itself, which
            // is what the caller gets back.
            UserInput::Click(box->button(QMessageBox::StandardButton(answer)));
            box->hide();
            return box->result();
        }
        auto &dialog = static_cast<TfrmDownloadProgress &>(d);
        d.show();
        (void)QTest::qWaitFor([&] { return !dialog.isVisible() || dialog.State() == TfrmDownloadProgress::Done; }, 20000);
        return d.result();
    };
    ok = RunBackgroundDownload(f.server.ListUrl(), f.target);
    QCOMPARE(ok, result);
    QCOMPARE(asked.size(), questions);
    QVERIFY2(asked.first().contains(f.target + QStringLiteral("mine.png")), qPrintable(asked.first()));
    for (const char *name : {"sample.png", "mine.png", "Tiles/mine.png", "new.png"}) {
        const QString path = f.target + QLatin1String(name);
        // A name in replaced must hold the site's picture. Otherwise new.png must have no content,
        // and the other files must still hold what was put there before the run.
        const QByteArray expected = replaced.contains(QLatin1String(name)) ? full
                                    : QLatin1String(name) == QLatin1String("new.png") ? QByteArray()
                                    : QLatin1String(name) == QLatin1String("sample.png") ? sample
                                                                                          : mine;
        QCOMPARE(TempFolders::Read(path), expected);
    }
    // Nothing is fetched for a file kept.
    if (answer == QMessageBox::No)
        QCOMPARE(f.Gets(), (QStringList{"GET /photos/", "GET /photos/sample.png", "GET /photos/new.png"}));
}

// main() needs just the class declaration, so test functions may still be defined below this line.
QTEST_MAIN(TestDownloadProgress)

void TestDownloadProgress::messagesInFrench_data()
{
    // Selects which failure the test sets up on the server: "list", "file" or "refused".
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("shown"); // parts of the message shown
    QTest::newRow("list answered 500")
        << "list" << QStringList{"La liste des images de fond ne peut pas être obtenue.", "Le serveur a répondu 500"};
    QTest::newRow("a file answered 404") << "file" << QStringList{"Le serveur a répondu 404"};
    // The colon is preceded by a no-break space, as French usage wants, so the expected text has
    // to contain that very character.
    QTest::newRow("refused entries")
        << "refused"
        << QStringList{"Ces éléments de la liste des fichiers sont ignorés\u00a0:",
                       "script.sh (pas une image dans le dossier des fonds)"};
}

// With French chosen, the window's messages about failures are French; the addresses and
// names in them stay as they are.
void TestDownloadProgress::messagesInFrench()
{
    QFETCH(QString, failure);
    QFETCH(QStringList, shown);
    // The dispatcher is shared by all tests, and others compare English texts. The guard resets it
    // even when a failed check leaves the function early.
    const auto reset = qScopeGuard([] { TLanguageDispatcher::Instance().Reset(); });
    TLanguageDispatcher &dispatcher = TLanguageDispatcher::Instance();
    QVERIFY(dispatcher.LoadFromFile(QStringLiteral(VELMORA_SOURCE_DIR "/data/French.sil")));
    QVERIFY(dispatcher.SetActiveLanguage(QStringLiteral("French")));
    Fixture f;
    // Each case brings out one message: a list answered with 500, a listed file the server does
    // not have, or an entry that is no picture. The size given for gone.png skips HEAD, whose
    // failure would be silent.
    if (failure == QLatin1String("list"))
        f.server.answers["/photos/"] = {500, "down"};
    else if (failure == QLatin1String("file"))
        f.List(f.Line("gone.png", 4));
    else
        f.List(f.Line("script.sh", 3));
    f.Run();
    // List failures and refused entries arrive in errors, the failed file in the box texts of
    // failures. Joined, one check serves all three cases.
    const QString message = (f.dialogs.errors + f.failures).join(QLatin1Char('\n'));
    for (const QString &part : shown)
        QVERIFY2(message.contains(part), qPrintable(message));
}

#include "tst_downloadprogress.moc"
