#include "editor/progress/ProgressDialog.h"

#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

class TestProgressDialog : public QObject
{
    Q_OBJECT

    static int OpenWindows()
    {
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            count += qobject_cast<TF_Progress_Dialog *>(widget) ? 1 : 0;
        return count;
    }

private Q_SLOTS:
    void cleanup()
    {
        CloseProgress();
        SetProgressOwner(nullptr);
    }

    // The work that follows may keep the program busy: the window, its message and its
    // bar are drawn before ShowProgress returns, over a shown main window. A window system
    // that maps windows a moment later (X11 with a window manager, as under Xvfb with
    // openbox) is where this fails without waiting for the window to be on screen.
    void drawnAtOnce()
    {
        QWidget owner;
        owner.resize(600, 400);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        SetProgressOwner(&owner);
        struct PaintSpy : QObject
        {
            QStringList painted;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                auto *widget = qobject_cast<QWidget *>(watched);
                if (event->type() == QEvent::Paint && widget && qobject_cast<TF_Progress_Dialog *>(widget->window()))
                    painted << watched->objectName();
                return false;
            }
        } spy;
        qApp->installEventFilter(&spy);
        ShowProgress(QStringLiteral("Exporting..."), 1);
        qApp->removeEventFilter(&spy);
        QVERIFY(ProgressWindow()->windowHandle()->isExposed());
        QVERIFY2(spy.painted.contains(QStringLiteral("Label1")), qPrintable(spy.painted.join(u',')));
        QVERIFY2(spy.painted.contains(QStringLiteral("ProgressBar1")), qPrintable(spy.painted.join(u',')));
    }

    void withoutWindow()
    {
        QVERIFY(!ProgressWindow());
        // A caller that asks after the window is gone stops at once.
        QVERIFY(ProgressCancelled());
        StepProgress();
        CloseProgress();
        QVERIFY(!ProgressWindow());
    }

    void stepsUntilCancelled()
    {
        ShowProgress(QStringLiteral("Printing..."), 3);
        TF_Progress_Dialog *dialog = ProgressWindow();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->Label1()->text(), QStringLiteral("Printing..."));
        QCOMPARE(dialog->ProgressBar1()->value(), 0);
        StepProgress();
        QVERIFY(!ProgressCancelled());
        QTest::mouseClick(dialog->Button1(), Qt::LeftButton);
        QVERIFY(ProgressCancelled());
        // The bar is frozen and the window waits for its caller to close it.
        StepProgress();
        StepProgress();
        QCOMPARE(dialog->ProgressBar1()->value(), 1);
        QVERIFY(dialog->isVisible());
        CloseProgress();
        QVERIFY(!ProgressWindow());
        QCOMPARE(OpenWindows(), 0);
    }

    void escapeCancelsAndCloseBoxDoesNotClose()
    {
        ShowProgress(QStringLiteral("Exporting..."), 5);
        TF_Progress_Dialog *dialog = ProgressWindow();
        QVERIFY(!dialog->close());
        QVERIFY(dialog->isVisible());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        QVERIFY(ProgressCancelled());
    }

    void singleInstance()
    {
        ShowProgress(QStringLiteral("first"), 5);
        ShowProgress(QStringLiteral("second"), 7);
        QCOMPARE(OpenWindows(), 1);
        QCOMPARE(ProgressWindow()->Label1()->text(), QStringLiteral("second"));
        QCOMPARE(ProgressWindow()->ProgressBar1()->maximum(), 7);
        QVERIFY(!ProgressCancelled());
    }

    // The work processes events while the window is up: the main window must not take
    // input (and close the document being printed) meanwhile.
    void modalToMainWindow()
    {
        QWidget owner;
        owner.resize(600, 400);
        owner.show();
        SetProgressOwner(&owner);
        ShowProgress(QStringLiteral("Printing..."), 2);
        TF_Progress_Dialog *dialog = ProgressWindow();
        QCOMPARE(dialog->parentWidget(), &owner);
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QVERIFY(QApplication::activeModalWidget() == dialog);
        CloseProgress();
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestProgressDialog)
#include "tst_progressdialog.moc"
