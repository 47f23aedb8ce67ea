// Windows stay on a 1024×768 screen whatever they are given to show: long file names and
// addresses, stored sizes and places far off the screen, translations with long texts. Each
// window's frame lies inside the screen's available area and every button can be reached.

#include "MainWindowFixture.h"
#include "TestPaths.h"
#include "editor/about/About.h"
#include "editor/about/EXEVersionData.h"
#include "editor/contents/CDDBDlg.h"
#include "editor/contents/ChooseAlbum.h"
#include "editor/language/LanguageDispatcher.h"
#include "editor/main/SettingsLink.h"
#include "editor/options/Options.h"
#include "editor/picturedialogs/PicProp.h"
#include "editor/services/DialogServices.h"
#include "editor/texteditor/TextEdit.h"
#include "editor/widgets/ScreenFit.h"
#include "model/objects/CDImage.h"
#include "model/settings/RegistryCenter.h"
#include "model/text/CDText.h"
#include "platform/picture/Picture.h"
#include "support/OffscreenScreen.h"
#include "support/UserInput.h"

#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

namespace {

// What is wrong with a shown window's place: its frame past the available area, or a
// button outside it or hidden; empty when all is well.
QString OffScreen(QWidget *window)
{
    // The available area leaves out what the desktop reserves, such as panels, and frameGeometry
    // adds the title bar and borders to the client size. The window must therefore have been
    // shown, or the frame would not be known yet.
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (!area.contains(frame))
        return QStringLiteral("%1's frame %2,%3 %4×%5 is not inside %6×%7")
            .arg(window->objectName())
            .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
            .arg(area.width()).arg(area.height());
    // The client area alone, moved into global coordinates so that it can be compared with the
    // screen area and with the buttons below. It is smaller than the frame wherever the window has
    // borders.
    const QRect inner(window->mapToGlobal(QPoint(0, 0)), window->size());
    // findChildren goes through the whole tree, so it also finds buttons of dialogs owned by this
    // window; the window() test drops those. isHidden is true only for a button hidden on its own
    // account, so one that merely sits in a hidden parent goes on to the isVisible check and is
    // reported.
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->isHidden() || button->window() != window)
            continue;
        const QRect r(button->mapToGlobal(QPoint(0, 0)), button->size());
        // The width limit catches a button that a crowded layout has squeezed to almost nothing
        // while its rectangle still lies inside the window.
        if (!button->isVisible() || !inner.contains(r) || !area.contains(r) || r.width() < 10)
            return QStringLiteral("button \"%1\" lies at %2,%3 %4×%5, outside the window or the screen")
                .arg(button->text())
                .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    return {};
}

// Returns exactly length characters without a space, so word wrapping finds no place to break.
// LongName(200, ".vlm") repeats the 16-character word 13 times to 208, cuts that to 196 and adds
// the ending. An ending longer than length comes back alone.
QString LongName(int length, const QString &ending)
{
    QString name;
    while (name.size() < length - ending.size())
        name += QStringLiteral("Verylongfilename");
    return name.left(length - ending.size()) + ending;
}

// A language file whose texts of one window are three times as long as the French ones.
QString LongerLanguage(const QString &folder, const QString &window)
{
    QFile in(QStringLiteral(VELMORA_SOURCE_DIR "/data/French.sil"));
    // An empty path tells the caller that the file could not be read or written.
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    QString out;
    bool inside = false;
    for (const QString &line : lines) {
        // Any section header switches the flag, so the tripling ends at the header after the
        // wanted one. Trimming lets a header with a trailing carriage return match too.
        if (line.startsWith(QLatin1Char('[')))
            inside = line.trimmed() == QLatin1Char('[') + window + QLatin1Char(']');
        const int eq = line.indexOf(QLatin1Char('='));
        // Only lines with a key before the equals sign are lengthened. Texts with a percent sign
        // stay as they are, because repeating them would repeat their placeholders as well.
        if (inside && eq > 0 && !line.contains(QLatin1Char('%'))) {
            // "Key=Annuler" becomes "Key= Annuler Annuler Annuler".
            const QString text = line.mid(eq + 1).trimmed();
            out += line.left(eq + 1) + QLatin1Char(' ') + text + QLatin1Char(' ') + text + QLatin1Char(' ') + text;
        } else {
            out += line;
        }
        out += QLatin1Char('\n');
    }
    const QString path = folder + QStringLiteral("/Longer.sil");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // The new name inside the file is the one the caller passes to SetActiveLanguage. The file is
    // closed, and so flushed, when the function returns, which makes it complete before the
    // dispatcher loads it.
    file.write(out.replace(QStringLiteral("language French"), QStringLiteral("language Longer")).toUtf8());
    return path;
}

} // namespace

class TestScreenFit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs a slot once for each row that the slot of the same name ending in _data adds.
    void windowsStayOnScreen_data();
    void windowsStayOnScreen();
    void messageBoxesStayOnScreen_data();
    void messageBoxesStayOnScreen();
    void fitText();
};

void TestScreenFit::windowsStayOnScreen_data()
{
    // The value picks the branch in windowsStayOnScreen, so a new row needs a branch there with
    // the same text.
    QTest::addColumn<QString>("window");
    QTest::newRow("text editor, stored height 2147483647") << "text editor";
    QTest::newRow("picture properties, stored size and place off the screen") << "picture properties";
    QTest::newRow("main window, stored size 2147483647") << "main window";
    QTest::newRow("options, three times longer texts") << "options";
    QTest::newRow("about, long copyright and translation") << "about";
    QTest::newRow("CD database, long status and reply") << "cddb";
    QTest::newRow("choose album, long album name") << "choose album";
}

void TestScreenFit::windowsStayOnScreen()
{
    QFETCH(QString, window);
    QScreen *screen = QGuiApplication::primaryScreen();
    // The stored sizes and long texts prove something only against this screen size, so another
    // platform or screen skips the test rather than failing it.
    if (screen->availableGeometry().size() != QSize(1024, 768))
        QSKIP("needs the 1024×768 offscreen screen");
    TMainWindowFixture f;
    TRegistryCenter &rc = *f.main->RC();
    auto set = [&rc](const char *name, int value) { rc.Values()->SetValue(QLatin1String(name), value); };
    QTemporaryDir languages;
    TLanguageDispatcher &dispatcher = TLanguageDispatcher::Instance();
    // The dispatcher is shared by the whole program. The guard resets it on every way out,
    // including the early return of a failed QVERIFY, so the longer texts do not leak into the
    // next row.
    const auto english = qScopeGuard([&dispatcher] { dispatcher.Reset(); });

    // Declared after the fixture and the guard, so the window is destroyed before f.main, which it
    // was constructed with, and before the language is reset.
    std::unique_ptr<QWidget> shown;
    QWidget *target = nullptr;
    if (window == QLatin1String("text editor")) {
        set("TextDlgWidth", 800);
        set("TextDlgHeight", 2147483647);
        set("TextDlgLeft", 100);
        set("TextDlgTop", 50);
        auto text = std::make_unique<TCDText>(f.side());
        shown = std::make_unique<TfrmTextEdit>(f.doc, *text, f.main.get());
        target = shown.get();
        target->show();
        QVERIFY(QTest::qWaitForWindowExposed(target));
        // Being exposed does not mean that queued moves, resizes and layout requests are done; the
        // short wait lets them run before the window is measured.
        QTest::qWait(20);
        QVERIFY2(OffScreen(target).isEmpty(), qPrintable(OffScreen(target)));
        // The text ends with this block while shown lives until the function ends. Without the
        // reset, the return would destroy the text first and the window built on it last.
        shown.reset();
        return;
    }
    if (window == QLatin1String("picture properties")) {
        set("PicDlgWidth", 5000);
        set("PicDlgHeight", 2147483647);
        set("PicDlgLeft", -3000);
        set("PicDlgTop", 9000);
        TCDImage image(f.side());
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        image.SetPicture(Picture(PictureClass::Bitmap, picture), QImage());
        // On the stack after the image, so the dialog is destroyed first.
        TfrmPicProp dialog(f.doc, image, f.main.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(20);
        QVERIFY2(OffScreen(&dialog).isEmpty(), qPrintable(OffScreen(&dialog)));
        return;
    }
    if (window == QLatin1String("main window")) {
        // The main window's place is saved as a form position and read back by LoadStore, before
        // the window is first shown. Only the frame is checked in this branch, not the buttons.
        rc.SaveFormPosition({0, 0, 2147483647, 2147483647, false});
        rc.SaveValues();
        LoadStore(rc, f.main.get());
        f.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.main.get()));
        QTest::qWait(20);
        const QRect area = screen->availableGeometry();
        QVERIFY2(area.contains(f.main->frameGeometry()), qPrintable(QStringLiteral("%1×%2")
                                                                       .arg(f.main->frameGeometry().width())
                                                                       .arg(f.main->frameGeometry().height())));
        return;
    }
    if (window == QLatin1String("options")) {
        const QString file = LongerLanguage(languages.path(), QStringLiteral("frmOptions"));
        QVERIFY(!file.isEmpty());
        // The order matters: the language has to be loaded and made active before the window is
        // constructed, so that the window takes its texts from it.
        QVERIFY(dispatcher.LoadFromFile(file));
        QVERIFY(dispatcher.SetActiveLanguage(QStringLiteral("Longer")));
        shown = std::make_unique<TfrmOptions>(f.main.get());
    } else if (window == QLatin1String("about")) {
        auto about = std::make_unique<TfrmAbout>(f.main.get());
        TEXEVersionData version;
        version.Major = 8;
        version.LegalCopyright = QStringLiteral("Copyright ") + LongName(300, QStringLiteral(" Ltd"));
        about->FormShow(version);
        // Set after FormShow, so nothing FormShow writes can replace the long text, and before the
        // window is shown.
        about->findChild<QLabel *>(QStringLiteral("Label2"))->setText(LongName(200, QString()));
        shown = std::move(about);
    } else if (window == QLatin1String("cddb")) {
        auto cddb = std::make_unique<TfrmCDDBDlg>(f.main.get());
        cddb->Label1->setText(QStringLiteral("Connecting to ") + LongName(300, QStringLiteral(".example")));
        cddb->Memo1->setPlainText(LongName(2000, QStringLiteral(" end")));
        shown = std::move(cddb);
    } else if (window == QLatin1String("choose album")) {
        auto album = std::make_unique<TfrmChooseAlbum>(f.main.get());
        album->ComboBox1->addItem(QStringLiteral("rock 11111111 ") + LongName(400, QStringLiteral(" / Album")));
        shown = std::move(album);
    }
    // A row whose text matches no branch stops here instead of dereferencing a null window.
    QVERIFY(shown);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    QTest::qWait(20);
    QVERIFY2(OffScreen(shown.get()).isEmpty(), qPrintable(OffScreen(shown.get())));
}

// Message boxes with a long file name or address: the "not saved, save now?" question asked
// when the main window is closed through the window system, and an error with a server
// address. The box stays inside the screen with the whole name in it.
void TestScreenFit::messageBoxesStayOnScreen_data()
{
    QTest::addColumn<bool>("saveQuestion");
    QTest::newRow("save question, 200-character file name") << true;
    QTest::newRow("error, 600-character address") << false;
}

void TestScreenFit::messageBoxesStayOnScreen()
{
    QFETCH(bool, saveQuestion);
    if (QGuiApplication::primaryScreen()->availableGeometry().size() != QSize(1024, 768))
        QSKIP("needs the 1024×768 offscreen screen");
    TMainWindowFixture f;
    SetDialogs(nullptr); // the program's own message boxes
    f.main->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.main.get()));
    const QString name = saveQuestion ? LongName(200, QStringLiteral(".vlm"))
                                      : QStringLiteral("http://cddb.example/~cddb/cddb.cgi?cmd=") + LongName(560, QString());
    // Starts out as a failure, so the test cannot pass when the callback below never gets as far
    // as measuring a box.
    QString problem = QStringLiteral("no message box was shown");
    QString shownText;
    // Started before the box is opened because the code that opens it does not return until it is
    // answered; the timer runs in an event loop further in. QTRY_VERIFY keeps processing events
    // while it polls, so the box may also appear after the timer has fired. If it gives up, it
    // leaves only the callback.
    QTimer::singleShot(0, this, [&] {
        QWidget *box = nullptr;
        QTRY_VERIFY((box = QApplication::activeModalWidget()) != nullptr);
        QTest::qWait(20);
        problem = OffScreen(box);
        if (auto *message = qobject_cast<QMessageBox *>(box)) {
            // The zero-width spaces that BreakLongWords puts into long words are taken out, so the
            // name can be compared in one piece.
            shownText = message->text().remove(QChar(0x200B));
            // Cancel keeps the document; an error has only its OK.
            QAbstractButton *cancel = message->button(QMessageBox::Cancel);
            QAbstractButton *answer = cancel ? cancel : message->buttons().value(0);
            // The click goes to the box's QWindow, which takes positions relative to the window,
            // hence the mapping from the button.
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, answer->mapTo(box, answer->rect().center()));
        }
    });
    if (saveQuestion) {
        f.doc->setWindowTitle(name);
        // The modified flag is what makes closing ask, and the title set above is the name the
        // question is expected to show.
        f.doc->SetModified(true);
        UserInput::CloseFromTitleBar(f.main.get());
        QCoreApplication::processEvents();
        QVERIFY(f.main->isVisible()); // Cancel kept the window
    } else {
        Dialogs().ShowError(f.main.get(), QStringLiteral("Error occured while attempting to connect server!\n") + name);
    }
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY2(shownText.contains(name), qPrintable(shownText.left(300)));
    // With the flag cleared, closing the document later has no unsaved changes to ask about, when
    // nobody would answer the box.
    f.doc->SetModified(false);
}

void TestScreenFit::fitText()
{
    const QFontMetrics metrics(QApplication::font());
    const QString path = QStringLiteral("/home/user/") + LongName(120, QStringLiteral("/cover.vlm"));
    // Both ends of the path have to survive the shortening, so the cut falls in the middle; a text
    // that already fits comes back unchanged.
    const QString fitted = FitText(path, metrics, 200);
    QVERIFY(metrics.horizontalAdvance(fitted) <= 200);
    QVERIFY(fitted.startsWith(QStringLiteral("/home")));
    QVERIFY(fitted.endsWith(QStringLiteral(".vlm")));
    QCOMPARE(FitText(QStringLiteral("short"), metrics, 200), QStringLiteral("short"));
    // Break opportunities only inside long words; the text reads the same without them.
    const QString broken = BreakLongWords(QStringLiteral("File \"") + path + QStringLiteral("\" is gone"));
    QVERIFY(broken.contains(QChar(0x200B)));
    QCOMPARE(QString(broken).remove(QChar(0x200B)), QStringLiteral("File \"") + path + QStringLiteral("\" is gone"));
    QCOMPARE(BreakLongWords(QStringLiteral("a few short words")), QStringLiteral("a few short words"));
}

// Provides the screen size that the skip checks above ask for.
QTEST_MAIN_ON_SCREEN(TestScreenFit, 1024, 768)
#include "tst_screenfit.moc"
