#include "ShellTestSupport.h"

#include "editor/startup/VelmoraApplication.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <stdexcept>

// Runs under the program's own application object, so that its event-loop guard is the
// one under test.
class TestExceptionGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exceptionInAnEventIsReportedAndTheLoopGoesOn()
    {
        RecordingDialogs dialogs;
        bool later = false;
        QTimer::singleShot(0, this, [] { throw std::runtime_error("disk full"); });
        QTimer::singleShot(5, this, [&later] { later = true; });
        QTRY_VERIFY(later);
        QCOMPARE(dialogs.fatal.size(), 1);
        QVERIFY(dialogs.fatal.first().contains(QStringLiteral("disk full")));
    }
};

int main(int argc, char *argv[])
{
    TVelmoraApplication app(argc, argv);
    TestExceptionGuard test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_exceptionguard.moc"
