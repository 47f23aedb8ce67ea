// Print jobs started from the main window as a user starts them: File > Print, the print
// dialog, the PDF file chosen, the progress window's Cancel.
#include "PrintDialogFixture.h"
#include "ShellTestSupport.h"
#include "printing/RenderFixture.h"
#include "support/UserInput.h"

#include "editor/document/Doc.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/PrintCommands.h"
#include "editor/main/VelmoraMain.h"
#include "editor/printdialog/PrintLayoutForm.h"
#include "editor/progress/ProgressDialog.h"
#include "model/globals/DataFolders.h"
#include "model/services/ModelServices.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>

#include <memory>

namespace {

// Drives whole print jobs through the real windows and judges them by the PDF file left on disk.
// Each test sets dialogs.onModal first, because the click made by ChoosePrint opens the dialogs
// and runs the job before it returns. The handler tells the dialogs apart by their class: the file
// dialog gets the PDF's path, the print dialog gets a layout chosen and Print clicked. Afterwards
// the tests compare the collected errors and the file's bytes.
QByteArray LayoutXml(const QString &name, const QString &labels)
{
    // The name goes in without escaping, so it must be free of &, < and quotes. Filling in both
    // texts with one arg call keeps a %2 inside the name from being taken for the place of the
    // labels.
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Layout Name=\"%1\" Units=\"0\" Orientation=\"1\" "
                          "PrinterPageSize=\"False\" CustomPageWidth=\"8.500\" CustomPageHeight=\"11.000\" "
                          "Notes=\"\">\n%2</Layout>\n")
        .arg(name, labels)
        .toUtf8();
}

QString Label(int id, double left, double top, const QString &size = QString())
{
    // The size is ready-made attribute text, such as a Width and a Height; without it the file
    // gives the label no size of its own.
    return QStringLiteral("<L ID=\"%1\" Aligned=\"0\" Left=\"%2\" Top=\"%3\" %4 AlignWith=\"-1\" AlignTo=\"0\"/>\n")
        .arg(id)
        .arg(left)
        .arg(top)
        .arg(size);
}

struct MainFixture : PrintMainFixture
{
    MainFixture()
    {
        TempFolders::Write(LayoutsFolder() + QStringLiteral("e2e.xml"),
                           LayoutXml(QStringLiteral("Front and disc"), Label(1, 1, 1) + Label(4, 1, 6)));
        TCDLabel &label = *documents->ActiveDoc()->Label();
        AddFill(label, siFront, TRect(-50, -50, 600, 600), QColor(0, 0, 255));
        AddFill(label, siDisc, TRect(-50, -50, 600, 600), QColor(255, 0, 0));
        // At 150 dots per inch the layout's 8.5 x 11 inch page is 1275 x 1650 dots.
        printer.setResolution(150);
    }
    // File > Print through the menu bar.
    void ChoosePrint()
    {
        QMenu *menu = main->MainMenu(QStringLiteral("mnuFile"));
        QMenuBar *bar = main->menuBar();
        // A failed check in here returns from this helper alone; the calling test goes on to its
        // own checks.
        QVERIFY(menu && UserInput::Activate(main.get()));
        UserInput::Click(bar, bar->actionGeometry(menu->menuAction()).center());
        // The entry is clicked at its place in the open menu, so the menu has to be on the screen
        // first.
        QTRY_VERIFY(menu->isVisible());
        QAction *print = main->Action(QStringLiteral("APrint"));
        QVERIFY(print && print->isEnabled());
        UserInput::Click(menu, menu->actionGeometry(print).center());
    }
};

// Answers the print dialog: the layout "Front and disc", then Print, clicked in the window.
int PrintFrontAndDisc(QDialog &d)
{
    auto *form = qobject_cast<TPrintLayoutForm *>(&d);
    if (!form || !UserInput::Activate(form))
        return int(QDialog::Rejected);
    form->SelectLayoutByName(QStringLiteral("Front and disc"));
    UserInput::Click(form->OKB);
    return form->result();
}

} // namespace

// Every test builds its own MainFixture, so the files and printer settings of one do not reach the
// next.
class TestPrintJobs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Printing over a PDF file of the user's and pressing Cancel in the progress window
    // leaves that file as it was; a job that ends replaces it, keeping its permissions.
    void cancelledJobKeepsTheFileItWouldReplace()
    {
        MainFixture f;
        const QString folder = f.folders.Path(QStringLiteral("mine"));
        const QString pdf = folder + QStringLiteral("/labels.pdf");
        const QByteArray own("%PDF-1.4 the user's own file");
        TempFolders::Write(pdf, own);
        // Rights for the owner and the group but none for others, so that a file replaced with
        // common default rights would show.
        const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(pdf, permissions));
        f.printer.setOutputFileName(pdf);
        // The handler captures this by reference, so it serves both runs: clearing it turns the
        // second into a job that ends.
        bool cancel = true;
        bool cancelClicked = false;
        f.dialogs.onModal = [&](QDialog &d) {
            if (auto *file = qobject_cast<QFileDialog *>(&d)) {
                file->selectFile(pdf);
                // The progress window is there once the job runs: Cancel it then.
                if (cancel)
                    QTimer::singleShot(0, [&cancelClicked] {
                        // The zero timer waits for the event loop to run again, after this handler
                        // has accepted the file dialog. With no progress window by then,
                        // cancelClicked stays false and the check after ChoosePrint fails.
                        if (TF_Progress_Dialog *progress = ProgressWindow()) {
                            UserInput::Click(progress->Button1());
                            cancelClicked = progress->Cancelled();
                        }
                    });
                return int(QDialog::Accepted);
            }
            return PrintFrontAndDisc(d);
        };
        f.ChoosePrint();
        // An untouched file alone would prove little, as a job that did not begin leaves it
        // untouched too.
        QVERIFY(cancelClicked);
        QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(QLatin1Char('\n'))));
        QCOMPARE(TempFolders::Read(pdf), own);
        // Hidden files are listed as well, so a partial file left beside the PDF under a dot name
        // would be found.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("labels.pdf")});

        cancel = false;
        f.ChoosePrint();
        QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(QLatin1Char('\n'))));
        const QByteArray printed = TempFolders::Read(pdf);
        // The user's text starts with %PDF as well, so the start alone tells nothing; the greater
        // size and the %%EOF end mark show a finished new file.
        QVERIFY(printed.startsWith("%PDF") && printed.size() > own.size() && printed.contains("%%EOF"));
        // The User bits tell what the current user may do and can be reported beside the Owner
        // bits that were set, so they are masked out on both sides.
        QCOMPARE(QFile::permissions(pdf) & ~(QFile::ReadUser | QFile::WriteUser), permissions & ~(QFile::ReadUser | QFile::WriteUser));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("labels.pdf")});
    }

    // A PDF file the user made read-only is not replaced: the job stops with a message
    // naming it.
    void readOnlyFileIsNotReplaced()
    {
        MainFixture f;
        const QString pdf = f.folders.Path(QStringLiteral("kept.pdf"));
        TempFolders::Write(pdf, "%PDF-1.4 kept");
        QVERIFY(QFile::setPermissions(pdf, QFile::ReadOwner | QFile::ReadGroup));
        f.printer.setOutputFileName(pdf);
        f.dialogs.onModal = [&](QDialog &d) {
            if (auto *file = qobject_cast<QFileDialog *>(&d)) {
                file->selectFile(pdf);
                return int(QDialog::Accepted);
            }
            return PrintFrontAndDisc(d);
        };
        f.ChoosePrint();
        QCOMPARE(f.dialogs.errors, QStringList{QStringLiteral("The file %1 could not be written: it is read-only").arg(pdf)});
        QCOMPARE(TempFolders::Read(pdf), QByteArray("%PDF-1.4 kept"));
        QCOMPARE(QDir(f.folders.Path(QString())).entryList({QStringLiteral("*.pdf")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("kept.pdf")});
    }

    // A layout written by hand with a label far larger than any picture (1E+300 inches) is
    // refused in the preview and on paper with a message naming the label and its size; the
    // PDF file it would have replaced stays as it was.
    void labelTooLargeToPrintIsNamed_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("message");
        // One huge length is enough for a refusal: the disc row has only a huge width, the sleeve
        // row only a huge height. 1E+300 still fits a double, so the number itself can be read.
        QTest::newRow("front") << 1 << "Width=\"1E+300\" Height=\"1E+300\""
                               << "The label \"Front\" of the print layout is too large to print: 1E+300 x 1E+300 "
                                  "inches.";
        QTest::newRow("disc") << 4 << "Width=\"1E+300\" Height=\"1.600\""
                              << "The label \"Disc\" of the print layout is too large to print: 1E+300 x 1.600 "
                                 "inches.";
        QTest::newRow("sleeve") << 8 << "Width=\"4.920\" Height=\"1E+300\""
                                << "The label \"Sleeve\" of the print layout is too large to print: 4.920 x 1E+300 "
                                   "inches.";
    }
    void labelTooLargeToPrintIsNamed()
    {
        QFETCH(int, id);
        QFETCH(QString, size);
        QFETCH(QString, message);
        MainFixture f;
        TempFolders::Write(LayoutsFolder() + QStringLiteral("huge.xml"),
                           LayoutXml(QStringLiteral("Huge"), Label(id, 1, 1, size)));
        const QString pdf = f.folders.Path(QStringLiteral("labels.pdf"));
        TempFolders::Write(pdf, "%PDF-1.4 the user's own file");
        f.printer.setOutputFileName(pdf);
        f.dialogs.onModal = [&](QDialog &d) {
            if (auto *file = qobject_cast<QFileDialog *>(&d)) {
                file->selectFile(pdf);
                return int(QDialog::Accepted);
            }
            auto *form = qobject_cast<TPrintLayoutForm *>(&d);
            if (!form)
                return int(QDialog::Accepted); // the size check: print anyway
            if (!UserInput::Activate(form))
                return int(QDialog::Rejected);
            form->SelectLayoutByName(QStringLiteral("Huge"));
            // Preview and Print each add one message, which is why the list below holds the same
            // text twice. The form must stay open after the refused preview for Print to be
            // clicked.
            UserInput::Click(form->mbTBXButton1); // Preview
            UserInput::Click(form->OKB);          // Print
            return form->result();
        };
        f.ChoosePrint();
        QCOMPARE(f.dialogs.errors, (QStringList{message, message}));
        QVERIFY(!f.dialogs.modals.contains(QStringLiteral("frmPrintPreview")));
        QCOMPARE(TempFolders::Read(pdf), QByteArray("%PDF-1.4 the user's own file"));
    }
};

QTEST_MAIN(TestPrintJobs)
#include "tst_printjobs.moc"
