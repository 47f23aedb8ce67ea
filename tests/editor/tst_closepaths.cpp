// Every way of closing a window that holds a changed design asks the same question and
// does what the answer says: the main window (its Exit command, the window system's close
// request, a logout) and a document's tab (its close button, Close in the tab's menu).
// The question is the real message box, answered by a click on its button.
#include "ShellTestSupport.h"
#include "support/UserInput.h"
#include "editor/document/Doc.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/VelmoraMain.h"
#include "model/document/CDLabel.h"
#include "model/objects/CDObjectList.h"
#include "model/objects/CDShape.h"
#include "model/sides/CDSide.h"
#include "platform/BinaryStream.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTabBar>

#include <memory>

namespace {

// The session manager's side of a logout.
struct TFakeLogout : TfrmVelmoraMain::TSessionRequest
{
    bool AllowsInteraction() override { return interaction; }
    void Cancel() override { cancelled = true; }
    bool interaction = true;
    bool cancelled = false;
};

// Answers each question box that comes up with a click on one button, and keeps the
// questions' texts.
class TAnswerer : public QObject
{
public:
    explicit TAnswerer(QMessageBox::StandardButton button) : m_button(button)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || m_answering)
                return;
            m_answering = true;
            questions << box->text();
            if (UserInput::Activate(box))
                UserInput::Click(box->button(m_button));
            m_answering = false;
        });
        m_timer.start(20);
    }
    QStringList questions;

private:
    QMessageBox::StandardButton m_button;
    QTimer m_timer;
    bool m_answering = false;
};

struct Fixture
{
    Fixture()
    {
        // A design in a file, opened and then changed.
        {
            TCDLabel label;
            TCDSide *side = label.GetSide(0);
            auto shape = std::make_unique<TCDShape>(side);
            shape->SetRect(TRect(10, 10, 60, 60));
            side->Objects->Insert(0, std::move(shape));
            StreamWriter out;
            label.SaveToStream(out, false);
            path = folders.Path(QStringLiteral("design.vlm"));
            TempFolders::Write(path, out.Data());
        }
        {
            // The first start's questions (the language) are answered at once; the
            // questions under test come up as the real message boxes.
            RecordingDialogs firstStart;
            main = std::make_unique<TfrmVelmoraMain>();
            mgr = new TDocumentManager(main.get());
            ok = mgr->OpenDocument(path, 0) && main->DocumentCount() == 1;
        }
        doc = mgr->ActiveDoc();
        if (!doc)
            return;
        doc->Label()->CurrentSide()->Objects->GetItem(0)->SetRect(TRect(70, 70, 90, 90));
        doc->SetModified(true);
        stored = TempFolders::Read(path);
        main->resize(900, 700);
        ok = ok && UserInput::Activate(main.get());
    }
    bool Saved() const { return TempFolders::Read(path) != stored; }

    TempFolders folders;
    QString path;
    QByteArray stored;
    std::unique_ptr<TfrmVelmoraMain> main;
    TDocumentManager *mgr = nullptr;
    TfrmDoc *doc = nullptr;
    bool ok = false;
};

// Runs a command of a main-window menu as the user does: the menu opened from the menu
// bar, the item clicked.
void ClickMenuItem(TfrmVelmoraMain &main, const QString &menuName, QAction *item)
{
    QMenu *menu = main.MainMenu(menuName);
    QMenuBar *bar = main.menuBar();
    UserInput::Click(bar, bar->actionGeometry(menu->menuAction()).center());
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
        return;
    UserInput::Click(menu, menu->actionGeometry(item).center());
}

} // namespace

class TestClosePaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { SetDialogs(nullptr); }

    void changedDesign_data();
    void changedDesign();
    void workAfterCancelledLogoutAsksAgain();
    void logoutWithoutLeaveToAskKeepsEverything();
};

void TestClosePaths::changedDesign_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");

    const struct
    {
        const char *path;
        const char *title;
    } paths[] = {
        {"exit", "main window, FILE > Exit"},
        {"close", "main window, close request"},
        {"logout", "main window, logout"},
        {"tabButton", "tab, close button"},
        {"tabMenu", "tab, Close in its menu"},
    };
    for (const auto &p : paths) {
        const QString logout = QLatin1String(p.path) == QLatin1String("logout") ? QStringLiteral(" (logout goes on)")
                                                                                  : QString();
        QTest::newRow(qPrintable(QStringLiteral("%1: Cancel").arg(QLatin1String(p.title))))
            << p.path << int(QMessageBox::Cancel) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1: No").arg(QLatin1String(p.title)) + logout))
            << p.path << int(QMessageBox::No) << true;
        QTest::newRow(qPrintable(QStringLiteral("%1: Yes").arg(QLatin1String(p.title)) + logout))
            << p.path << int(QMessageBox::Yes) << true;
    }
}

// Cancel keeps the window, the tab and the change; No closes without saving; Yes saves
// and closes. A logout closes nothing itself: it goes on (the session then ends the
// program) or is stopped.
void TestClosePaths::changedDesign()
{
    QFETCH(QString, path);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    Fixture f;
    QVERIFY(f.ok);
    const QString name = f.doc->windowTitle();

    TAnswerer answerer{QMessageBox::StandardButton(answer)};
    TFakeLogout logout;
    QTabBar *tabs = f.main->JvTabBar1();
    if (path == QLatin1String("exit")) {
        ClickMenuItem(*f.main, QStringLiteral("mnuFile"), f.main->Action(TActionId::AExit));
    } else if (path == QLatin1String("close")) {
        QCloseEvent request;
        QCoreApplication::sendEvent(f.main->windowHandle(), &request);
    } else if (path == QLatin1String("logout")) {
        f.main->CommitSessionData(logout);
    } else if (path == QLatin1String("tabButton")) {
        QWidget *button = tabs->tabButton(0, QTabBar::RightSide);
        QVERIFY(button);
        UserInput::Click(button);
    } else {
        UserInput::Click(tabs, tabs->tabRect(0).center(), Qt::RightButton);
        QMenu *popup = f.main->TabPopup();
        QTRY_VERIFY(popup->isVisible());
        UserInput::Click(popup, popup->actionGeometry(f.main->Action(TActionId::AClose)).center());
    }

    QTRY_COMPARE(answerer.questions.size(), 1);
    QVERIFY2(answerer.questions[0].contains(name), qPrintable(answerer.questions[0]));
    QVERIFY(answerer.questions[0].contains(QLatin1String("Do you want to save it now?")));
    QCOMPARE(f.Saved(), answer == QMessageBox::Yes);

    if (path == QLatin1String("logout")) {
        QCOMPARE(logout.cancelled, !closes);
        QVERIFY(f.main->isVisible());
        QCOMPARE(f.main->DocumentCount(), 1);
        QCOMPARE(f.doc->Modified(), answer != QMessageBox::Yes);
        // The session closes the window next: the answer given stands.
        if (closes) {
            QCloseEvent request;
            QCoreApplication::sendEvent(f.main->windowHandle(), &request);
            QVERIFY(!f.main->isVisible());
        }
    } else if (path.startsWith(QLatin1String("tab"))) {
        QVERIFY(f.main->isVisible());
        // The last tab closed leaves a new, empty design.
        QCOMPARE(f.main->DocumentCount(), 1);
        QCOMPARE(tabs->tabText(0).contains(name), !closes);
        if (!closes)
            QVERIFY(f.doc->Modified());
    } else {
        QCOMPARE(f.main->isVisible(), !closes);
        if (!closes) {
            QVERIFY(f.doc->Modified());
            QCOMPARE(f.main->DocumentCount(), 1);
        }
    }
    // One question, whichever way: nothing asks twice.
    QTest::qWait(60);
    QCOMPARE(answerer.questions.size(), 1);
}

// A logout answered No, then cancelled by the session: the answer holds while the same
// logout asks again or closes the window, and is forgotten once the user works again.
void TestClosePaths::workAfterCancelledLogoutAsksAgain()
{
    Fixture f;
    QVERIFY(f.ok);
    {
        TAnswerer no{QMessageBox::No};
        TFakeLogout logout;
        f.main->CommitSessionData(logout);
        QCOMPARE(no.questions.size(), 1);
        QVERIFY(!logout.cancelled);
        TFakeLogout again;
        f.main->CommitSessionData(again);
        QTest::qWait(60);
        QCOMPARE(no.questions.size(), 1);
        QVERIFY(!again.cancelled);
    }
    QVERIFY(f.doc->Modified());

    // The user goes on working.
    QVERIFY(UserInput::Activate(f.main.get()));
    UserInput::Click(f.doc->PaintBox1(), QPoint(3, 3));

    TAnswerer cancel{QMessageBox::Cancel};
    TFakeLogout logout;
    f.main->CommitSessionData(logout);
    QCOMPARE(cancel.questions.size(), 1);
    QVERIFY(logout.cancelled);
    // Nothing is remembered of a Cancel: a close request asks once more.
    QCloseEvent request;
    QCoreApplication::sendEvent(f.main->windowHandle(), &request);
    QTRY_COMPARE(cancel.questions.size(), 2);
    QVERIFY(f.main->isVisible());
    QVERIFY(!f.Saved());
}

// A session that does not let the program ask: nothing is saved or dropped unasked and
// the logout is not stopped.
void TestClosePaths::logoutWithoutLeaveToAskKeepsEverything()
{
    Fixture f;
    QVERIFY(f.ok);
    TAnswerer answerer{QMessageBox::Yes};
    TFakeLogout logout;
    logout.interaction = false;
    f.main->CommitSessionData(logout);
    QTest::qWait(60);
    QVERIFY(answerer.questions.isEmpty());
    QVERIFY(!logout.cancelled);
    QVERIFY(!f.Saved());
    QVERIFY(f.doc->Modified());
}

QTEST_MAIN(TestClosePaths)
#include "tst_closepaths.moc"
