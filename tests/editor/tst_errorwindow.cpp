// The error report window: the e-mail rule, the window's choices and remembered values,
// the details panel, copying the report, sending it to a test server (and saying when
// that fails), and what the window shows for errors that reach the event loop.
#include "editor/about/ErrorWindow.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/startup/VelmoraApplication.h"
#include "support/TestServices.h"
#include "support/TinyHttpServer.h"
#include "ShellTestSupport.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QUrlQuery>
#include <QtGui/QClipboard>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QTcpServer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <stdexcept>

// Drives the error window along three paths: built directly for its texts, buttons and layout;
// opened by ExecuteErrorWindow while a scripted onModal handler plays the user; and reached from a
// thrown or reported error through DialogRoutines().ShowErrorReport. Reports come from
// MakeErrorReport, and sending talks to a local HTTP server or to a closed port. The remembered
// address and notes outlive a window, so values left by one test can be seen by a later one. The
// two tests that replace ShowErrorReport put a default TDialogRoutines back at their end.
class TestErrorWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void email_data();
    void email();
    void sendNeedsEmailOrAnonymous();
    void choicesAreRemembered();
    void unknownErrorObject();
    void details();
    void copyToClipboard();
    void sendToServer();
    void failedSendIsShown_data();
    void failedSendIsShown();
    void unhandledErrorShowsWindowOnce();
    void errorsReachingTheEventLoop_data();
    void errorsReachingTheEventLoop();
};

namespace {
// An object whose events throw what the test asks for.
class TThrower : public QObject
{
public:
    // The kinds pass through the test table as int, so the type needs no registration with Qt's
    // meta type system.
    enum TKind { Exception, NoException };
    explicit TThrower(TKind kind) : m_kind(kind) {}
    bool event(QEvent *e) override
    {
        // Only User events throw. Everything else Qt delivers to the object is handled as usual,
        // so the one event sent by the test is the only source of an error.
        if (e->type() != QEvent::User)
            return QObject::event(e);
        // Both ways out of here throw. The int 42 does not derive from std::exception, so a
        // handler for that type alone would miss it; only a catch-all takes it.
        if (m_kind == Exception)
            throw std::runtime_error("Division by zero");
        throw 42;
    }

private:
    TKind m_kind;
};
} // namespace

// The rows fix the rule: at least one character before the @, and after it a dot followed by at
// least one more character.
void TestErrorWindow::email_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "ann@example.org" << true;
    QTest::newRow("no dot after @") << "ann@example" << false;
    // A dot before the @ must not count; a plain search for any dot would accept this one.
    QTest::newRow("dot only before @") << "ann.lee@example" << false;
    // Together with the next row this marks the boundary: one character after the dot is enough,
    // none is refused.
    QTest::newRow("dot and one more") << "ann@example.o" << true;
    QTest::newRow("ends in a dot") << "ann@example." << false;
    QTest::newRow("begins with @") << "@example.org" << false;
    QTest::newRow("one character before @") << "a@b.c" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("no @") << "example.org" << false;
}

void TestErrorWindow::email()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(IsValidEmail(text), valid);
}

void TestErrorWindow::sendNeedsEmailOrAnonymous()
{
    TfrmErrorWindow window;
    window.SetRecord(MakeErrorReport(QStringLiteral("boom")));
    // setText emits textChanged but not textEdited, so the button has to follow changes made by
    // code as well as typing.
    window.Edit1()->setText(QStringLiteral("ann@example"));
    QVERIFY(!window.SendButton()->isEnabled());
    window.Edit1()->setText(QStringLiteral("ann@example.o"));
    QVERIFY(window.SendButton()->isEnabled());
    // Going back to an empty address disables the button again, so the next check can only pass
    // because of the check box.
    window.Edit1()->clear();
    QVERIFY(!window.SendButton()->isEnabled());
    window.CheckBox1()->setChecked(true);
    QVERIFY(window.SendButton()->isEnabled());
    QVERIFY(!window.Edit1()->isEnabled());
}

// Three windows run one after the other, and each relies on what the one before left: the first
// stores an address and notes, the second empties the address, the third must leave both alone.
// The order of the blocks matters.
void TestErrorWindow::choicesAreRemembered()
{
    RecordingDialogs dialogs;
    // Sending with an address remembers it and the notes; the next window starts with it.
    dialogs.onModal = [](QDialog &d) {
        // The cast is unchecked: it holds only while ExecuteErrorWindow opens nothing but a
        // TfrmErrorWindow.
        auto &w = static_cast<TfrmErrorWindow &>(d);
        w.Edit1()->setText(QStringLiteral("ann@example.org"));
        w.Memo1()->setPlainText(QStringLiteral("Clicked Print twice"));
        w.CheckBox2()->setChecked(true);
        // The click runs the window's own handler, which sets the result; returning that result
        // hands the user's choice to ExecuteErrorWindow.
        QTest::mouseClick(w.SendButton(), Qt::LeftButton);
        return w.result();
    };
    TErrorReport record = MakeErrorReport(QStringLiteral("boom"));
    QVERIFY(ExecuteErrorWindow(record));
    // The record is passed by reference and comes back with the screenshot choice and the notes
    // filled in.
    QVERIFY(record.AttachScreenshot);
    QCOMPARE(record.AddedText, QStringLiteral("Clicked Print twice"));
    QCOMPARE(LastErrorEmail(), QStringLiteral("ann@example.org"));
    QCOMPARE(LastErrorNotes(), QStringLiteral("Clicked Print twice"));

    // Anonymous forgets the address; "Don't Send" changes nothing.
    QString shownEmail;
    dialogs.onModal = [&shownEmail](QDialog &d) {
        auto &w = static_cast<TfrmErrorWindow &>(d);
        // Read before anything is changed, so this is the address the new window was given, not
        // one typed here.
        shownEmail = w.Edit1()->text();
        w.Memo1()->setPlainText(QStringLiteral("Second"));
        w.CheckBox1()->setChecked(true);
        QTest::mouseClick(w.SendButton(), Qt::LeftButton);
        return w.result();
    };
    record = MakeErrorReport(QStringLiteral("boom"));
    QVERIFY(ExecuteErrorWindow(record));
    QCOMPARE(shownEmail, QStringLiteral("ann@example.org"));
    QCOMPARE(LastErrorEmail(), QString());
    dialogs.onModal = [](QDialog &d) {
        auto &w = static_cast<TfrmErrorWindow &>(d);
        w.Memo1()->setPlainText(QStringLiteral("ignored"));
        QTest::mouseClick(w.DontSendButton(), Qt::LeftButton);
        return w.result();
    };
    // A fresh record is needed: the last one already carries notes, and the check below expects
    // AddedText to be still empty after "Don't Send".
    record = MakeErrorReport(QStringLiteral("boom"));
    QVERIFY(!ExecuteErrorWindow(record));
    QCOMPARE(record.AddedText, QString());
    QCOMPARE(LastErrorNotes(), QStringLiteral("Second"));
}

void TestErrorWindow::unknownErrorObject()
{
    TfrmErrorWindow window;
    // With false as the second argument the message is not shown, and "<Unknown>" takes its place.
    // Setting a second record on the same window then shows that the label is refreshed.
    window.SetRecord(MakeErrorReport(QStringLiteral("ignored"), false));
    QCOMPARE(window.Label2()->text(), QStringLiteral("<Unknown>"));
    window.SetRecord(MakeErrorReport(QStringLiteral("Division by zero")));
    QCOMPARE(window.Label2()->text(), QStringLiteral("Division by zero"));
    QCOMPARE(window.windowTitle(), QApplication::applicationDisplayName() + QStringLiteral(" Error"));
}

void TestErrorWindow::details()
{
    TfrmErrorWindow window;
    TErrorReport record = MakeErrorReport(QStringLiteral("boom"));
    window.SetRecord(record);
    window.show();
    QVERIFY(record.ReportText.contains(QLatin1String("Error: boom")));
    // The report must hold at least one stack frame, not just the heading.
    QVERIFY(record.ReportText.contains(QLatin1String("Call stack:\n  #0 ")));
    QVERIFY(window.Panel1()->isHidden());
    // Height and position are taken after show() and before the first click, as the baseline for
    // both clicks.
    const int shortHeight = window.height();
    const int top = window.y();
    QTest::mouseClick(window.DetailsButton(), Qt::LeftButton);
    QVERIFY(window.Panel1()->isVisible());
    QCOMPARE(window.DetailsButton()->text(), QStringLiteral("&Details <<"));
    QCOMPARE(window.Memo2()->toPlainText(), record.ReportText);
    // On a failure both heights are printed, the short one first.
    QVERIFY2(window.height() > shortHeight + 150, qPrintable(QStringLiteral("%1 %2").arg(shortHeight).arg(window.height())));
    // The window moves up by half the panel's height, so it grows to both sides. The division
    // drops a remainder: a panel 201 high moves it by 100.
    QCOMPARE(window.y(), top - window.Panel1()->height() / 2);
    QTest::mouseClick(window.DetailsButton(), Qt::LeftButton);
    QVERIFY(window.Panel1()->isHidden());
    QCOMPARE(window.DetailsButton()->text(), QStringLiteral("&Details >>"));
    // The second click must undo both the growth and the move exactly; otherwise the window would
    // creep over the screen with each opening and closing.
    QCOMPARE(window.height(), shortHeight);
    QCOMPARE(window.y(), top);
}

void TestErrorWindow::copyToClipboard()
{
    TfrmErrorWindow window;
    window.SetRecord(MakeErrorReport(QStringLiteral("boom")));
    // Emitting the signal stands in for a click on the link, so the test needs no pixel position
    // inside the label. The details panel stays closed: copying must not depend on it.
    Q_EMIT window.CopyLink()->linkActivated(QStringLiteral("copy"));
    QCOMPARE(QGuiApplication::clipboard()->text(), window.Memo2()->toPlainText());
}

void TestErrorWindow::sendToServer()
{
    TinyHttpServer server;
    server.Set(QStringLiteral("/report"), {200, "thanks"});
    // In a form body & parts the fields, = parts a name from its value and + may be read as a
    // space, so the message survives only if it is encoded.
    TErrorReport record = MakeErrorReport(QStringLiteral("a & b = c+d"));
    record.AddedText = QStringLiteral("notes");
    QNetworkReply *reply = SendErrorReport(record, server.Url(QStringLiteral("/report")));
    // The spy can be attached after sending, because the reply finishes from the event loop, which
    // first runs in wait().
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(server.Requests().size(), 1);
    QCOMPARE(server.Requests()[0].Method, QByteArray("POST"));
    const QUrlQuery fields(QString::fromLatin1(server.Requests()[0].Body));
    QCOMPARE(fields.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded), QStringLiteral("a & b = c+d"));
    // The expected text is built from LastErrorEmail(), so it holds whatever address earlier tests
    // left. With none remembered it is a line break followed by the notes.
    QCOMPARE(fields.queryItemValue(QStringLiteral("steps_to_reproduce"), QUrl::FullyDecoded),
             LastErrorEmail() + QStringLiteral("\nnotes"));
    QCOMPARE(fields.queryItemValue(QStringLiteral("report"), QUrl::FullyDecoded), record.ReportText);
}

void TestErrorWindow::unhandledErrorShowsWindowOnce()
{
    // The program-wide handler shows the window; an error while it is open is only logged.
    RecordingDialogs dialogs;
    QStringList shown;
    DialogRoutines().ShowErrorReport = [&shown](const QString &message, bool) {
        shown << message;
        ReportUnhandledException(QStringLiteral("second"));
    };
    // An expected message that never comes fails the test, so these two lines also prove that both
    // errors are logged.
    QTest::ignoreMessage(QtCriticalMsg, "Unhandled exception: first");
    QTest::ignoreMessage(QtCriticalMsg, "Unhandled exception: second");
    ReportUnhandledException(QStringLiteral("first"));
    QCOMPARE(shown, QStringList{QStringLiteral("first")});
    QVERIFY(dialogs.fatal.isEmpty());
    DialogRoutines() = TDialogRoutines();
}

// A report that cannot be sent is said in a message naming the cause, not only logged.
void TestErrorWindow::failedSendIsShown_data()
{
    QTest::addColumn<bool>("serverAnswers"); // with an error status; else nothing listens
    QTest::newRow("server error") << true;
    QTest::newRow("nothing listening") << false;
}

void TestErrorWindow::failedSendIsShown()
{
    QFETCH(bool, serverAnswers);
    RecordingDialogs dialogs;
    TinyHttpServer server;
    // Set for both rows, but in the second the port is changed below, so this answer is never
    // fetched.
    server.Set(QStringLiteral("/report"), {500, "broken"});
    QUrl address = server.Url(QStringLiteral("/report"));
    if (!serverAnswers) {
        // Listening without naming a port lets the system choose a free one. The server is
        // destroyed at the end of this block, after its port has been copied into the address.
        QTcpServer closed; // a port of this machine that is surely free once it closes
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        address.setPort(closed.serverPort());
    }
    QNetworkReply *reply = SendErrorReport(MakeErrorReport(QStringLiteral("boom")), address);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // Has to be registered before the wait, as the warning is logged while the event loop runs.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The error report could not be sent: ")));
    QVERIFY(finished.wait(10000));
    QCOMPARE(dialogs.errors.size(), 1);
    // The fixed beginning is 36 characters long, so a size above 40 asks for at least five
    // characters of cause after it.
    QVERIFY2(dialogs.errors[0].startsWith(QStringLiteral("The error report could not be sent: ")) &&
                 dialogs.errors[0].size() > 40,
             qPrintable(dialogs.errors[0]));
}

// What reaches the event loop shows the error window: an exception with its message, a
// thrown object that is no exception with "<Unknown>".
void TestErrorWindow::errorsReachingTheEventLoop_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    QTest::newRow("exception") << int(TThrower::Exception) << "Division by zero";
    QTest::newRow("no exception") << int(TThrower::NoException) << "<Unknown>";
}

void TestErrorWindow::errorsReachingTheEventLoop()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);
    RecordingDialogs dialogs;
    // The real routine is installed here, so the test covers the whole way from the throw to the
    // window's label.
    DialogRoutines().ShowErrorReport = &ShowErrorReport;
    QString label;
    dialogs.onModal = [&label](QDialog &d) {
        // Any other dialog leaves the label empty, which fails the comparison below instead of
        // reading through a wrong cast.
        if (auto *w = qobject_cast<TfrmErrorWindow *>(&d))
            label = w->Label2()->text();
        return int(QDialog::Rejected);
    };
    TThrower thrower{TThrower::TKind(kind)};
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Unhandled exception: ")));
    // The event may live on the stack, because sendEvent delivers it at once and does not take
    // ownership as postEvent does.
    QEvent event(QEvent::User);
    // Delivery goes through the application object's notify(). The lines below are reached only if
    // the throw was caught on the way back.
    QCoreApplication::sendEvent(&thrower, &event);
    QCOMPARE(dialogs.modals, QStringList{QStringLiteral("frmErrorWindow")});
    QCOMPARE(label, shown);
    DialogRoutines() = TDialogRoutines();
}

// The program's own application object, whose event loop guard is under test.
int main(int argc, char *argv[])
{
    // Built before the test object and destroyed after it, since widgets need a living application
    // object.
    TVelmoraApplication app(argc, argv);
    TestErrorWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_errorwindow.moc"
