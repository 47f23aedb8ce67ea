// Tutorial balloons: placement by kind, the step flow with its "Don't show again"
// setting and timer, one balloon at a time, and clicks while a modal dialog is open.
#include "ShellTestSupport.h"
#include "editor/about/RegisterAbout.h"
#include "editor/about/TutorialBalloon.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/MainCommands.h"
#include "editor/main/VelmoraMain.h"
#include "editor/printdialog/PrintLayoutForm.h"
#include "model/document/CDLabel.h"
#include "model/globals/DataFolders.h"
#include "support/TestServices.h"
#include "support/UserInput.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <functional>

Q_DECLARE_METATYPE(TPointerCorner)

namespace {
bool Setting(TestServices &services, const char *name)
{
    return services.SettingsStore()->Values()->GetValue(QLatin1String(name)).toBool();
}

// A click delivered as the window system delivers it, so that modal blocking applies.
void ClickThroughWindow(QWidget *widget)
{
    QWidget *top = widget->window();
    const QPoint at = widget->mapTo(top, widget->rect().center());
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

// A window with two buttons for the balloon to point at.
struct Targets
{
    Targets()
    {
        window.setGeometry(100, 100, 400, 300);
        a = new QPushButton(QStringLiteral("A"), &window);
        a->setGeometry(20, 30, 80, 24);
        b = new QPushButton(QStringLiteral("B"), &window);
        b->setGeometry(200, 150, 100, 40);
        window.show();
    }
    QWidget window;
    QPushButton *a;
    QPushButton *b;
};
} // namespace

class TestBalloon : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placement_data();
    void placement();
    void steps();
    void oneStepShowsClose();
    void timerClosesAndKeepsTutorial();
    void secondTutorialClosesFirst();
    void clicksReachBalloonOverModalDialog();
    void missingControl();
    void followsItsControl();
    void gettingStartedAtStart();
    void printTutorialOverTheModalPrintDialog();
    void gettingStartedWaitsForTheFirstStartQuestion();
    void cleanup() { CloseTutorial(); QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

void TestBalloon::placement_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<TPointerCorner>("pointer");
    // Control at (100, 200) sized 80 x 40, offset (5, 7), window 200 x 120, cursor
    // (300, 400), indent 15.
    QTest::newRow("0 left of top-left") << 0 << QPoint(105 - 200, 207 - 15) << TPointerCorner::RightTop;
    QTest::newRow("1 right of top-right") << 1 << QPoint(185, 207 - 15) << TPointerCorner::LeftTop;
    QTest::newRow("2 above top-left") << 2 << QPoint(105, 207 - 120) << TPointerCorner::BottomLeft;
    QTest::newRow("3 below bottom-left") << 3 << QPoint(105, 247) << TPointerCorner::TopLeft;
    QTest::newRow("4 above the centre") << 4 << QPoint(145, 227 - 120) << TPointerCorner::BottomLeft;
    QTest::newRow("5 above the cursor") << 5 << QPoint(305, 407 - 120) << TPointerCorner::BottomLeft;
}

void TestBalloon::placement()
{
    QFETCH(int, kind);
    QFETCH(QPoint, topLeft);
    QFETCH(TPointerCorner, pointer);
    const TBalloonPlacement p =
        PlaceBalloon(kind, QRect(100, 200, 80, 40), QPoint(300, 400), QPoint(5, 7), QSize(200, 120), 15);
    QCOMPARE(p.TopLeft, topLeft);
    QCOMPARE(p.Pointer, pointer);
    // The outline's pointer reaches the anchor's corner of the window.
    const QPainterPath path = BalloonPath(QSize(200, 120), pointer, 15);
    const QPointF tip = pointer == TPointerCorner::RightTop ? QPointF(199, 15)
                        : pointer == TPointerCorner::LeftTop ? QPointF(1, 15)
                        : pointer == TPointerCorner::TopLeft ? QPointF(1, 1)
                                                             : QPointF(1, 119);
    QVERIFY(path.contains(tip));
}

void TestBalloon::steps()
{
    TestServices services;
    Targets t;
    ShowTutorial({{QStringLiteral("<b>One</b>"), t.a, 0, 0, 3}, {QStringLiteral("Two"), t.b, 0, 0, 1}},
                 QStringLiteral("Getting Started"), QStringLiteral("TutStart"));
    QPointer<TfrmTutorialBalloon> balloon = CurrentTutorial();
    QVERIFY(balloon && balloon->isVisible());
    QCOMPARE(balloon->HTMLabel1()->text(), QStringLiteral("<b>One</b>"));
    QCOMPARE(balloon->TitleLabel()->text(), QStringLiteral("  Getting Started"));
    QCOMPARE(balloon->NextButton()->text(), QStringLiteral("Next"));
    QVERIFY(!balloon->DontShowAgain()->isChecked()); // "TutStart" is on
    QCOMPARE(balloon->pos(), t.a->mapToGlobal(QPoint(0, t.a->height())));
    QCOMPARE(balloon->Pointer(), TPointerCorner::TopLeft);

    QTest::mouseClick(balloon->NextButton(), Qt::LeftButton);
    QCOMPARE(balloon->HTMLabel1()->text(), QStringLiteral("Two"));
    QCOMPARE(balloon->TitleLabel()->text(), QStringLiteral("     Getting Started"));
    QCOMPARE(balloon->NextButton()->text(), QStringLiteral("Close"));
    QCOMPARE(balloon->pos(), t.b->mapToGlobal(QPoint(t.b->width(), 0)) - QPoint(0, 15));
    QVERIFY(balloon->Timer1()->isActive());

    // "Close" after the last step: the balloon goes, its box is written, and no timer
    // starts again on it.
    balloon->DontShowAgain()->setChecked(true);
    QTest::mouseClick(balloon->NextButton(), Qt::LeftButton);
    QVERIFY(!CurrentTutorial());
    QVERIFY(!balloon->Timer1()->isActive());
    QVERIFY(!Setting(services, "TutStart"));
    QTRY_VERIFY(!balloon);
}

void TestBalloon::oneStepShowsClose()
{
    TestServices services;
    Targets t;
    ShowTutorial({{QStringLiteral("Only"), t.a, 0, 0, 2}}, QString(), QStringLiteral("TutEdit"));
    TfrmTutorialBalloon *balloon = CurrentTutorial();
    QCOMPARE(balloon->NextButton()->text(), QStringLiteral("Close"));
    // No caption: no title panel.
    QVERIFY(!balloon->TitleLabel()->isVisibleTo(balloon));
    QCOMPARE(balloon->pos(), t.a->mapToGlobal(QPoint(0, 0)) - QPoint(0, balloon->height()));
}

void TestBalloon::timerClosesAndKeepsTutorial()
{
    TestServices services;
    Targets t;
    ShowTutorial({{QStringLiteral("One"), t.a, 0, 0, 0}, {QStringLiteral("Two"), t.b, 0, 0, 0}}, QStringLiteral("T"),
                 QStringLiteral("TutPrint"));
    TfrmTutorialBalloon *balloon = CurrentTutorial();
    QCOMPARE(balloon->Timer1()->interval(), 20000);
    balloon->Timer1()->start(10);
    QTRY_VERIFY(!CurrentTutorial());
    QVERIFY(Setting(services, "TutPrint"));
}

void TestBalloon::secondTutorialClosesFirst()
{
    TestServices services;
    Targets t;
    ShowTutorial({{QStringLiteral("One"), t.a, 0, 0, 0}}, QStringLiteral("First"), QStringLiteral("TutStart"));
    QPointer<TfrmTutorialBalloon> first = CurrentTutorial();
    first->DontShowAgain()->setChecked(true);
    ShowTutorial({{QStringLiteral("Two"), t.b, 0, 0, 4}}, QStringLiteral("Second"), QStringLiteral("TutEdit"));
    QVERIFY(CurrentTutorial() != first.data());
    QVERIFY(!Setting(services, "TutStart"));
    QVERIFY(Setting(services, "TutEdit"));
    QTRY_VERIFY(!first);
    // The close box closes it as well.
    QTest::mouseClick(CurrentTutorial()->CloseButton(), Qt::LeftButton);
    QVERIFY(!CurrentTutorial());
}

void TestBalloon::clicksReachBalloonOverModalDialog()
{
    TestServices services;
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setGeometry(200, 200, 300, 200);
    auto *target = new QPushButton(QStringLiteral("Print"), &dialog);
    target->setGeometry(10, 10, 80, 24);
    dialog.show();
    QTRY_COMPARE(QApplication::activeModalWidget(), &dialog);
    ShowTutorial({{QStringLiteral("One"), target, 0, 0, 3}, {QStringLiteral("Two"), target, 0, 0, 1}},
                 QStringLiteral("Print"), QStringLiteral("TutPrint"));
    TfrmTutorialBalloon *balloon = CurrentTutorial();
    QCOMPARE(balloon->parentWidget(), &dialog);
    QVERIFY(QTest::qWaitForWindowExposed(balloon));
    ClickThroughWindow(balloon->NextButton());
    QCOMPARE(balloon->StepIndex(), 1);

    // The same click on a window the modal dialog blocks goes nowhere.
    QWidget other;
    auto *button = new QPushButton(QStringLiteral("X"), &other);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    int clicked = 0;
    connect(button, &QPushButton::clicked, [&clicked] { ++clicked; });
    ClickThroughWindow(button);
    QCOMPARE(clicked, 0);
}

void TestBalloon::missingControl()
{
    TestServices services;
    Targets t;
    auto *hidden = new QPushButton(&t.window);
    hidden->hide();
    // A first step with a hidden control still shows the balloon as designed.
    ShowTutorial({{QStringLiteral("Hidden"), hidden, 0, 0, 0}, {QStringLiteral("Shown"), t.a, 0, 0, 3}}, QStringLiteral("T"),
                 QStringLiteral("TutStart"));
    TfrmTutorialBalloon *balloon = CurrentTutorial();
    QVERIFY(balloon->isVisible());
    QVERIFY(balloon->HTMLabel1()->text().isEmpty());
    QTest::mouseClick(balloon->NextButton(), Qt::LeftButton);
    QCOMPARE(balloon->HTMLabel1()->text(), QStringLiteral("Shown"));
    // A control deleted while its step waits is skipped in the same way.
    CloseTutorial();
    auto *gone = new QPushButton(&t.window);
    gone->show();
    ShowTutorial({{QStringLiteral("One"), t.a, 0, 0, 3}, {QStringLiteral("Gone"), gone, 0, 0, 3}}, QStringLiteral("T"),
                 QStringLiteral("TutStart"));
    delete gone;
    QTest::mouseClick(CurrentTutorial()->NextButton(), Qt::LeftButton);
    QCOMPARE(CurrentTutorial()->HTMLabel1()->text(), QStringLiteral("One"));
}

// A balloon placed while its window is still being laid out goes with its control, and
// with the window when that moves.
void TestBalloon::followsItsControl()
{
    TestServices services;
    Targets t;
    ShowTutorial({{QStringLiteral("Here"), t.b, 0, 0, 0}}, QStringLiteral("Getting Started"),
                 QStringLiteral("TutStart"));
    QPointer<TfrmTutorialBalloon> balloon = CurrentTutorial();
    QVERIFY(balloon);
    auto expected = [&] { return t.b->mapToGlobal(QPoint(0, 0)) - QPoint(balloon->width(), 15); };
    QCOMPARE(balloon->pos(), expected());
    t.b->move(200, 20);
    QTRY_COMPARE(balloon->pos(), expected());
    t.window.move(t.window.pos() + QPoint(30, 180));
    QTRY_COMPARE(balloon->pos(), expected());
}

// At the first start the "Getting Started" balloon points at the toolbox's print-layout
// list, also though the toolbox is laid out after the balloon appeared.
void TestBalloon::gettingStartedAtStart()
{
    TempFolders folders;
    RecordingDialogs dialogs;
    DialogRoutines() = TDialogRoutines();
    RegisterAboutDialogs();
    {
        TfrmVelmoraMain main;
        new TDocumentManager(&main);
        new TMainCommands(&main);
        main.resize(1100, 760);
        main.Start();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        auto *list = main.TBToolbox()->findChild<QComboBox *>(QStringLiteral("cmbLayout"));
        QVERIFY(list && list->isVisible());
        QPointer<TfrmTutorialBalloon> balloon = CurrentTutorial();
        QVERIFY(balloon && balloon->isVisible());
        QCOMPARE(balloon->TitleLabel()->text(), QStringLiteral("  Getting Started"));
        // Kind 0: the pointer at the window's right, 15 pixels down, on the list's top-left.
        QTRY_COMPARE(balloon->pos() + QPoint(balloon->width(), 15), list->mapToGlobal(QPoint(0, 0)));
        CloseTutorial();
    }
    DialogRoutines() = TDialogRoutines();
}

// The print dialog's tutorial over the dialog run modally, as the print command runs it:
// its balloon takes clicks through the window, its five steps are walked with Next, and
// "Don't show again" with the close box switches it off for the next opening.
void TestBalloon::printTutorialOverTheModalPrintDialog()
{
    TempFolders folders;
    TestServices services;
    RecordingDialogs dialogs;
    QDir().mkpath(LayoutsFolder());
    TCDLabel label;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folders.Path(QStringLiteral("sheet.pdf")));
    QVERIFY(Setting(services, "TutPrint"));

    // Runs the dialog modally; `walk` acts once the dialog is the modal window, then the
    // dialog is cancelled.
    auto run = [&](const std::function<void(TPrintLayoutForm &)> &walk) {
        TPrintLayoutForm form(label, printer);
        form.LoadLayouts();
        QTimer::singleShot(0, &form, [&] {
            if (QTest::qWaitFor([&] { return QApplication::activeModalWidget() == &form; }))
                walk(form);
            form.reject();
        });
        form.exec();
    };

    QStringList texts;
    bool stillOpen = false;
    run([&](TPrintLayoutForm &form) {
        QPointer<TfrmTutorialBalloon> balloon = CurrentTutorial();
        QVERIFY(balloon);
        QVERIFY(QTest::qWaitForWindowExposed(balloon));
        for (int i = 0; i < 5 && balloon; ++i) {
            QTRY_VERIFY(balloon->isVisible());
            texts << balloon->HTMLabel1()->text();
            UserInput::Click(balloon->NextButton());
        }
        QTRY_VERIFY(!balloon);
        stillOpen = form.isVisible();
    });
    QVERIFY(!QTest::currentTestFailed());
    const char *words[] = {"<b>Print Layout</b>", "individual labels", "positions and dimensions", "quick preview",
                           "save your layout"};
    QCOMPARE(texts.size(), 5);
    for (int i = 0; i < 5; ++i)
        QVERIFY2(texts[i].contains(QLatin1String(words[i])), qPrintable(texts[i]));
    QVERIFY(stillOpen);
    QVERIFY(Setting(services, "TutPrint"));

    bool ticked = false;
    run([&](TPrintLayoutForm &) {
        QPointer<TfrmTutorialBalloon> balloon = CurrentTutorial();
        QVERIFY(balloon);
        QVERIFY(QTest::qWaitForWindowExposed(balloon));
        UserInput::Click(balloon->DontShowAgain());
        // The choice counts at once: a program closed now keeps it.
        ticked = balloon->DontShowAgain()->isChecked() && !Setting(services, "TutPrint");
        UserInput::Click(balloon->CloseButton());
        QTRY_VERIFY(!balloon);
    });
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(ticked);
    QVERIFY(!Setting(services, "TutPrint"));

    bool shown = true;
    run([&](TPrintLayoutForm &) { shown = CurrentTutorial() != nullptr; });
    QVERIFY(!shown);
}

// On a first start the "Getting Started" balloon waits while the update-check question is
// open: hidden, it covers none of the question's buttons, and the question is answered by
// a click. Then the balloon shows again and takes clicks; its fourth step names the file
// manager.
void TestBalloon::gettingStartedWaitsForTheFirstStartQuestion()
{
    TempFolders folders;
    struct AskingDialogs : RecordingDialogs
    {
        bool AskYesNo(QWidget *parent, const QString &text) override
        {
            questions << text;
            return DialogServices::AskYesNo(parent, text); // a real modal question
        }
    } dialogs;
    DialogRoutines() = TDialogRoutines();
    RegisterAboutDialogs();
    {
        TfrmVelmoraMain main;
        new TDocumentManager(&main);
        new TMainCommands(&main);
        main.resize(1100, 760);
        QVERIFY(main.RC()->Values()->GetValue(QStringLiteral("FirstStart")).toBool());

        bool balloonShownWhileAsked = true;
        QString answered;
        QTimer watch;
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !QTest::qWaitForWindowExposed(box))
                return;
            watch.stop();
            QTest::qWait(50);
            balloonShownWhileAsked = CurrentTutorial() && CurrentTutorial()->isVisible();
            connect(box, &QMessageBox::buttonClicked, [&](QAbstractButton *b) { answered = b->text(); });
            UserInput::Click(box->button(QMessageBox::No));
            // A click that went elsewhere leaves the question: end it so the test goes on.
            QTimer::singleShot(3000, box, [box] { box->done(QMessageBox::No); });
        });
        watch.start();
        main.Start();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QPointer<TfrmTutorialBalloon> balloon = CurrentTutorial();
        QVERIFY(balloon);
        QTRY_COMPARE(dialogs.questions.size(), 1);
        QVERIFY(!balloonShownWhileAsked);
        QCOMPARE(answered.remove(QLatin1Char('&')), QStringLiteral("No"));

        QVERIFY(balloon);
        QTRY_VERIFY(balloon->isVisible());
        QCOMPARE(balloon->StepIndex(), 0);
        for (int step = 1; step <= 3; ++step) {
            UserInput::Click(balloon->NextButton());
            QTRY_COMPARE(balloon->StepIndex(), step);
        }
        QTRY_VERIFY(balloon->isVisible());
        const QString fourth = balloon->HTMLabel1()->text();
        QVERIFY2(fourth.contains(QLatin1String("file manager")) && !fourth.contains(QLatin1String("Windows")),
                 qPrintable(fourth));
        CloseTutorial();
    }
    DialogRoutines() = TDialogRoutines();
}

QTEST_MAIN(TestBalloon)
#include "tst_balloon.moc"
