// The print dialog as a user drives it: the layout list with search and tabs, unsaved
// changes, units, imports from a file and from an HTTP server, the size check, the
// labels group, the preview, and File > Print from the main window onto a PDF file and a
// private CUPS queue.
#include "support/UrlRecorder.h"
#include "support/UserInput.h"
#include "support/ColourSearch.h"
#include "support/SmallDisk.h"
#include "PrintDialogFixture.h"
#include "ShellTestSupport.h"
#include "TestPaths.h"
#include "printing/PdfFiles.h"
#include "printing/RenderFixture.h"

#include "editor/about/EXEVersionData.h"
#include "editor/about/Help.h"
#include "editor/about/TutorialBalloon.h"
#include "editor/document/Doc.h"
#include "editor/labelprops/LabelProperties.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/PrintCommands.h"
#include "editor/main/VelmoraMain.h"
#include "editor/printdialog/CorrectSize.h"
#include "editor/printdialog/GridLayout.h"
#include "editor/printdialog/LengthEdit.h"
#include "editor/printdialog/MyInputQuery.h"
#include "editor/printdialog/PreviewBox.h"
#include "editor/printdialog/PreviewGeometry.h"
#include "editor/printdialog/PrintLayoutForm.h"
#include "editor/services/EditorServices.h"
#include "editor/startup/ProgramData.h"
#include "model/globals/DataFolders.h"
#include "model/layouts/PrintLayoutFile.h"
#include "model/sides/Booklet.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "platform/ScreenMetrics.h"
#include "platform/registry/Registry.h"
#include "printing/discprinter/LightScribe.h"
#include "support/TestServices.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtGui/QAction>
#include <QtGui/QScreen>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>

#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolBar>

#include <algorithm>
#include <cups/cups.h>
#include <memory>

namespace {

// The same name goes to the script that sets up the private scheduler, to QPrinter::setPrinterName
// and to the job count, so one constant keeps the three in step. With a different name in one
// place the printer would not be found, or its jobs would be counted as none.
const char *const Queue = "velmora-print-dialog";

// A queue whose last filter passes the PDF on unchanged, so the file it writes can be
// read back like a PDF file.
const char *const Ppd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "VPDF.PPD"
*Manufacturer: "Velmora"
*Product: "(PDF Test)"
*ModelName: "Velmora PDF Test Printer"
*ShortNickName: "Velmora PDF Test Printer"
*NickName: "Velmora PDF Test Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/vnd.cups-pdf 0 -"
*OpenUI *PageSize/Page Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Letter
*PageRegion Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter/US Letter: "18 18 594 774"
*DefaultPaperDimension: Letter
*PaperDimension Letter/US Letter: "612 792"
*OpenUI *InputSlot/Paper Source: PickOne
*OrderDependency: 20 AnySetup *InputSlot
*DefaultInputSlot: Lower
*InputSlot Upper/Upper Tray: "<</MediaPosition 0>>setpagedevice"
*InputSlot Lower/Lower Tray: "<</MediaPosition 1>>setpagedevice"
*CloseUI: *InputSlot
*OpenUI *MediaType/Media Type: PickOne
*OrderDependency: 30 AnySetup *MediaType
*DefaultMediaType: Plain
*MediaType Plain/Plain Paper: "<</MediaType (Plain)>>setpagedevice"
*MediaType Glossy/Glossy Photo: "<</MediaType (Glossy)>>setpagedevice"
*MediaType CDLabel/Printable Disc: "<</MediaType (CDLabel)>>setpagedevice"
*CloseUI: *MediaType
)ppd";

// A layout file in inches on a custom Letter page.
QByteArray LayoutXml(const QString &name, const QString &labels, const QString &notes = QString(),
                     const QString &page = QStringLiteral("PrinterPageSize=\"False\" CustomPageWidth=\"8.500\" "
                                                          "CustomPageHeight=\"11.000\""))
{
    // The four texts go in with one arg call, which replaces all markers in a single pass, so a
    // percent sign inside a name or a note is not taken for a marker. Nothing is escaped: a quote
    // or an ampersand in name or notes would make the file unreadable. The glossy layout in
    // printsToACupsQueue is made by replacing the exact text MediaType="0", so that spelling has
    // to stay as it is.
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Layout Name=\"%1\" Units=\"0\" MediaType=\"0\" Orientation=\"1\" "
                          "%2 Notes=\"%3\">\n%4</Layout>\n")
        .arg(name, page, notes, labels)
        .toUtf8();
}

// Builds one label element for LayoutXml; several are joined with +. A width of 0 stands for the
// size the design has, which the dialog shows as a ticked box. alignWith is the zero-based place
// of another label in the same file, so Label(4, 0, 0, 0, 0, 1, 3, 1) is aligned to the fourth
// label; the default -1 names no label.
QString Label(int id, double left, double top, double width = 0, double height = 0, int aligned = 0,
              int alignWith = -1, int alignTo = 0)
{
    // The chained arg calls fill the lowest free marker first, so their order follows the marker
    // numbers and not the order in the text, where %6 comes second. Label(4, 1.25, 2.5, 4.7, 1.5)
    // gives ID 4, Aligned 0, Left 1.25, Top 2.5, Width 4.7, Height 1.5, AlignWith -1 and AlignTo
    // 0. Numbers get a decimal point whatever the locale, as the markers have no L.
    return QStringLiteral("<L ID=\"%1\" Aligned=\"%6\" Left=\"%2\" Top=\"%3\" Width=\"%4\" Height=\"%5\" "
                          "Spine=\"0\" AlignWith=\"%7\" AlignTo=\"%8\"/>\n")
        .arg(id)
        .arg(left)
        .arg(top)
        .arg(width)
        .arg(height)
        .arg(aligned)
        .arg(alignWith)
        .arg(alignTo);
}

// Reads the first column of the top-level rows in the order shown, so comparing the result checks
// the sorting of a list as well as its contents. It serves both the layouts list and the labels
// list.
QStringList Captions(QTreeWidget *list)
{
    QStringList captions;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        captions << list->topLevelItem(i)->text(0);
    return captions;
}

// A one-request HTTP server on 127.0.0.1 answering every GET with status and body.
class OneFileServer : public QTcpServer
{
public:
    // Starts listening at once and answers from the event loop of the test, so a test has to keep
    // processing events, as the QTRY macros do, until the transfer is over.
    OneFileServer(QByteArray status, QByteArray body) : m_status(std::move(status)), m_body(std::move(body))
    {
        // No port is given, so the system picks a free one. Url reads it back with serverPort,
        // which lets two servers live side by side in one test.
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = nextPendingConnection();
            // A request may arrive in several pieces, so what has come so far is kept between
            // readyRead signals. The buffer belongs to one connection and is held by its lambda,
            // so it goes away together with the socket.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                // The first byte is enough to decide: GET starts with G, a TLS greeting does not.
                // Without the hang-up the server would wait for an empty line that a TLS client
                // does not send, and the https import would end only by a timeout.
                if (!buffer->startsWith("G")) { // not HTTP (a TLS greeting): hang up
                    socket->abort();
                    return;
                }
                // The empty line ends the headers. Until it is there nothing is answered, so
                // request holds the complete headers when a test looks at it.
                if (!buffer->contains("\r\n\r\n"))
                    return;
                request = *buffer;
                socket->write("HTTP/1.0 " + m_status + "\r\nContent-Type: text/xml\r\nContent-Length: "
                              + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                // The socket sends what is still waiting to be written before it closes, so the
                // body is not cut off by this call.
                socket->disconnectFromHost();
            });
        });
    }
    QString Url(const char *path) const { return QStringLiteral("127.0.0.1:%1%2").arg(serverPort()).arg(path); }
    QByteArray request;

private:
    QByteArray m_status, m_body;
};

// The set-up for the dialog tests, with a design, temporary folders and recorded message boxes
// from PrintFormFixture. A test writes its layout files first, then calls Open, and drives the
// form through its public controls.
struct Fixture : PrintFormFixture
{
    Fixture() { printer.setResolution(300); }
    // Opens the dialog over the design with every layout of the folder and shows it.
    TPrintLayoutForm &Open(const QString &last = QString())
    {
        // The order matters: LastLayoutName has to be set before LoadLayouts, which reads the
        // folder and selects the layout of that name. The tests pass "layout a" and get "Layout
        // A", so case makes no difference. With no name the first layout of the list is selected.
        // Files written after this call are not in the list.
        NewForm();
        form->LastLayoutName = last;
        form->LoadLayouts();
        form->show();
        return *form;
    }
    void Select(const QString &name) { form->SelectLayoutByName(name); }
    static void TypeInto(TLengthEdit *edit, const QString &text)
    {
        // Typing with key clicks passes through the key filter of the box, which setText would
        // bypass. The focus-out event is also sent by hand, because in a window that is not active
        // the box has no real focus to lose; the box would then keep the raw text and the layout
        // the old value.
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, text);
        edit->clearFocus(); // leaving the box formats it
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(edit, &out);
    }

    QString pdf = folders.Path(QStringLiteral("sheet.pdf"));
};

} // namespace

// QtTest runs the private slots in the order of declaration and calls the _data slot of a test
// first, to get its rows. Each test builds a Fixture of its own, and does so again for each row,
// so no test depends on what an earlier one left behind.
class TestPrintDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searchAndTabsFilterTheList_data()
    {
        // The tab numbers are 0 for all layouts, 1 for paper and 2 for printing directly on a
        // disc. The expected names are in sorted order, not in the order of the files a.xml to
        // d.xml.
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("listed");
        const QStringList all{"Disc only", "Front and Disc", "Fronts", "Second disc"};
        QTest::newRow("all") << "" << 0 << all;
        // A comma separates words like a blank, and a layout is listed only if all words are found
        // in its name or notes, in any case. "cd,DVD" finds the notes "cd/dvd printer tray" and
        // "For CD and DVD cases", but not "Second disc", which has no notes.
        QTest::newRow("two words, any case") << "cd,DVD" << 0 << QStringList{"Disc only", "Fronts"};
        QTest::newRow("word in the name") << "disc" << 0 << QStringList{"Disc only", "Front and Disc", "Second disc"};
        QTest::newRow("paper") << "" << 1 << QStringList{"Front and Disc", "Fronts"};
        // A layout counts as direct printing when its one label is a disc. "Front and Disc" holds
        // a front too and so is on the paper tab, and in firstLabelIsShownAfterEveryRefill a
        // layout with two discs is found under paper as well.
        QTest::newRow("direct CD") << "" << 2 << QStringList{"Disc only", "Second disc"};
        // Tab and words work together: "Fronts" has both words in its notes but is a paper layout,
        // so only "Disc only" is left.
        QTest::newRow("direct CD and words") << "cd dvd" << 2 << QStringList{"Disc only"};
        QTest::newRow("nothing") << "zzz" << 0 << QStringList{};
    }
    void searchAndTabsFilterTheList()
    {
        QFETCH(QString, search);
        QFETCH(int, tab);
        QFETCH(QStringList, listed);
        Fixture f;
        f.Write("a.xml", LayoutXml("Fronts", Label(1, 0, 0) + Label(1, 5, 0), "For CD and DVD cases"));
        f.Write("b.xml", LayoutXml("Disc only", Label(4, 1, 1), "cd/dvd printer tray"));
        f.Write("c.xml", LayoutXml("Second disc", Label(9, 1, 1)));
        f.Write("d.xml", LayoutXml("Front and Disc", Label(1, 0, 0) + Label(4, 1, 6)));
        TPrintLayoutForm &form = f.Open();
        QCOMPARE(Captions(form.LayoutsLB), QStringList({"Disc only", "Front and Disc", "Fronts", "Second disc"}));
        form.TabSet1->setCurrentIndex(tab);
        QTest::keyClicks(form.mbTBXEdit4, search);
        // Typing only starts the timer; the list is refilled when it fires, so reading the list
        // before that would show the old contents. With an empty search no key is typed and the
        // tab alone has already refilled the list.
        QTRY_VERIFY(!form.SearchTimer.isActive());
        QCOMPARE(Captions(form.LayoutsLB), listed);
        // After a refill the first entry is selected.
        QCOMPARE(form.SelectedLayout() != nullptr, !listed.isEmpty());
    }

    void typingRefillsOnce300msAfterTheFirstKey()
    {
        Fixture f;
        f.Write("a.xml", LayoutXml("Fronts", Label(1, 0, 0)));
        f.Write("b.xml", LayoutXml("Disc only", Label(4, 1, 1)));
        TPrintLayoutForm &form = f.Open();
        QElapsedTimer clock;
        // The clock starts before the first key, so the time measured cannot be shorter than the
        // real wait of the timer. The limit further down is a little under 300 because Qt timers
        // may fire slightly early.
        clock.start();
        QTest::keyClicks(form.mbTBXEdit4, QStringLiteral("fro"));
        QTest::qWait(100);
        QTest::keyClicks(form.mbTBXEdit4, QStringLiteral("nts"));
        QVERIFY(form.SearchTimer.isActive());
        // About 100 ms after the first key both layouts are still listed although "fronts" would
        // match just one: the keys themselves do not filter, only the timer does.
        QCOMPARE(form.LayoutsLB->topLevelItemCount(), 2);
        QTRY_COMPARE(form.LayoutsLB->topLevelItemCount(), 1);
        QVERIFY(clock.elapsed() >= 290);
        // The arrows in the search box move the list's selection.
        form.mbTBXEdit4->clear();
        // Emptying the box also goes through the timer. Selecting a layout before the refill could
        // be undone by it, so the test waits until both rows are back.
        QTRY_COMPARE(form.LayoutsLB->topLevelItemCount(), 2);
        form.SelectLayoutByName(QStringLiteral("Disc only"));
        // The key goes to the search box, not to the list. The list is sorted, so one step down
        // from "Disc only" is "Fronts".
        QTest::keyClick(form.mbTBXEdit4, Qt::Key_Down);
        QCOMPARE(form.SelectedLayout()->Name, QStringLiteral("Fronts"));
    }

    // Two broken files lie beside a good one. The good one has to load, and the broken ones have
    // to share one message that names both, so that a folder with many bad files does not open a
    // row of boxes.
    void unreadableLayoutIsSkippedWithOneWarning()
    {
        Fixture f;
        f.Write("good.xml", LayoutXml("Good", Label(1, 0, 0)));
        f.Write("bad1.xml", "<Layout Name=");
        f.Write("bad2.xml", "not xml at all");
        TPrintLayoutForm &form = f.Open();
        QCOMPARE(Captions(form.LayoutsLB), QStringList({"Good"}));
        QCOMPARE(f.dialogs.errors.size(), 1);
        QVERIFY(f.dialogs.errors[0].contains(QStringLiteral("bad1.xml")));
        QVERIFY(f.dialogs.errors[0].contains(QStringLiteral("bad2.xml")));
    }

    void unsavedChangesAreAskedFor()
    {
        Fixture f;
        // The exact bytes are kept, since closing with No later has to leave the file as it was to
        // the byte, not merely with the same values.
        const QByteArray a = LayoutXml("Layout A", Label(1, 1, 1));
        f.Write("a.xml", a);
        f.Write("b.xml", LayoutXml("Layout B", Label(4, 1, 1)));
        TPrintLayoutForm &form = f.Open(QStringLiteral("layout a"));
        QCOMPARE(form.SelectedLayout()->Name, QStringLiteral("Layout A"));
        QAction *save = form.Action(QStringLiteral("ASave"));
        QVERIFY(!save->isEnabled());

        // Renaming counts as a change; switching layouts and answering No reloads the file.
        QVERIFY(UserInput::Activate(&form));
        UserInput::Click(form.LayoutName);
        UserInput::Key(Qt::Key_End); // the box shows the name from its start
        UserInput::Type(QStringLiteral(" edited"));
        QVERIFY(save->isEnabled());
        // ChangedLayout points to the layout with unsaved changes and is null when there is none.
        // Save is enabled together with it, so the test checks the two side by side at each stage.
        QCOMPARE(form.ChangedLayout, f.Layout(QStringLiteral("Layout A edited")));
        QVERIFY(Captions(form.LayoutsLB).contains(QStringLiteral("Layout A edited")));
        f.dialogs.answerYes = false;
        // Selecting another layout is what brings up the question. The answer has to be set before
        // this call, because the box is answered while the call runs.
        f.Select(QStringLiteral("Layout B"));
        QCOMPARE(f.dialogs.questions.size(), 1);
        QVERIFY(f.dialogs.questions[0].contains(QStringLiteral("You have changed print layout \"Layout A edited\".")));
        // After No the layout has its old name again, as read from the file. It is looked up by
        // name once more instead of through a kept pointer, so the check holds whether the reload
        // fills the old object or puts a new one in its place.
        QVERIFY(f.Layout(QStringLiteral("Layout A")));
        QVERIFY(Captions(form.LayoutsLB).contains(QStringLiteral("Layout A")));
        QCOMPARE(form.ChangedLayout, nullptr);
        QVERIFY(!save->isEnabled());

        // Close with No leaves the file as it was; Cancel keeps the dialog open.
        f.Select(QStringLiteral("Layout A"));
        Fixture::TypeInto(form.Edit2, QStringLiteral("9"));
        QCOMPARE(f.Layout(QStringLiteral("Layout A"))->CustomPageWidth, 9.0);
        // A comma is a decimal separator as well, never a group separator.
        Fixture::TypeInto(form.Edit2, QStringLiteral("9,25"));
        QCOMPARE(f.Layout(QStringLiteral("Layout A"))->CustomPageWidth, 9.25);
        QCOMPARE(form.Edit2->text(), TLengthEdit::Format(9.25));
        // The three answers of the closing question are tried one after the other on the same
        // change. Cancel has to come first, as it leaves the dialog open and the change in place
        // for the No that follows.
        f.dialogs.threeWayAnswer = DialogServices::Cancel;
        form.CancelB->click();
        QVERIFY(form.isVisible());
        QVERIFY(save->isEnabled());
        f.dialogs.threeWayAnswer = DialogServices::No;
        form.CancelB->click();
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(TempFolders::Read(LayoutsFolder() + QStringLiteral("a.xml")), a);

        // Yes saves the layout into its own file.
        form.show();
        Fixture::TypeInto(form.Edit3, QStringLiteral("7.5"));
        f.dialogs.threeWayAnswer = DialogServices::Yes;
        form.CancelB->click();
        QVERIFY(TempFolders::Read(LayoutsFolder() + QStringLiteral("a.xml")).contains("CustomPageHeight=\"7.500\""));
    }

    // Save on a disk that fills: the box names the file and the system's cause, the old
    // file stays whole and the layout stays changed, ready to be saved again.
    void saveOnAFullDiskSaysWhy()
    {
        Fixture f;
        const QByteArray a = LayoutXml("Layout A", Label(1, 1, 1));
        f.Write("a.xml", a);
        TPrintLayoutForm &form = f.Open(QStringLiteral("layout a"));
        // The typed text adds 43 characters to the name, while the limit set below leaves just 8
        // bytes more than the old file needs. The new file therefore cannot fit, and the failure
        // comes in the middle of writing and not when the file is opened.
        QTest::keyClicks(form.LayoutName, QStringLiteral(" edited with a much longer name than it had"));
        QAction *save = form.Action(QStringLiteral("ASave"));
        QWidget *button = form.ToolBar->widgetForAction(save);
        QVERIFY(button && save->isEnabled());
        {
            // The limit holds only inside this block. It has to be gone before the checks, which
            // read the file, and before other code of the test process writes anything.
            SmallDisk disk(a.size() + 8);
            if (!disk.Active())
                QSKIP("the file size limit cannot be set here");
            QTest::mouseClick(button, Qt::LeftButton);
        }
        const QString file = LayoutsFolder() + QStringLiteral("a.xml");
        QCOMPARE(f.dialogs.errors.size(), 1);
        QVERIFY2(f.dialogs.errors[0].contains(QLatin1Char('"') + file + QLatin1Char('"'))
                     && f.dialogs.errors[0].contains(SmallDisk::Cause()),
                 qPrintable(f.dialogs.errors[0]));
        // The old bytes are still there after a save that broke off, so the new contents must not
        // go straight over the old file. Save stays enabled, which lets the user try again once
        // there is room.
        QCOMPARE(TempFolders::Read(file), a);
        QVERIFY(save->isEnabled());
    }

    // However a layout comes to be applied (opening, a search, another tab), its first
    // label is shown selected with its position and size; when a refill leaves no layout
    // selected (a search finding nothing), the label boxes are empty.
    void firstLabelIsShownAfterEveryRefill_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("opening") << "opening";
        QTest::newRow("search") << "search";
        QTest::newRow("tab") << "tab";
    }
    void firstLabelIsShownAfterEveryRefill()
    {
        QFETCH(QString, how);
        Fixture f;
        // The first labels differ in left, top and width, so values left over from another layout
        // would show up in the comparison. Gamma gives no size, which covers the case of width 0
        // and the ticked box.
        f.Write("a.xml", LayoutXml("Alpha discs", Label(4, 1.25, 2.5, 4.7, 1.5) + Label(4, 1.25, 6)));
        f.Write("b.xml", LayoutXml("Beta fronts", Label(1, 0.5, 0.75, 4.75, 4.7)));
        f.Write("c.xml", LayoutXml("Gamma disc", Label(9, 2, 3)));
        // The dialog opens on the last layout of the sorted list. A refill that simply went to the
        // first row would therefore fail the "opening" row.
        TPrintLayoutForm &form = f.Open(QStringLiteral("Gamma disc"));
        QString expected = QStringLiteral("Gamma disc");
        if (how == QLatin1String("search")) {
            QTest::keyClicks(form.mbTBXEdit4, QStringLiteral("fronts"));
            expected = QStringLiteral("Beta fronts");
        } else if (how == QLatin1String("tab")) {
            // A click on the paper tab removes Gamma, a single disc, from the list, and the
            // selection goes to the first one left. Alpha has two discs and is listed as paper.
            QTest::mouseClick(form.TabSet1, Qt::LeftButton, {}, form.TabSet1->tabRect(1).center());
            expected = QStringLiteral("Alpha discs");
        }
        QTRY_VERIFY(!form.SearchTimer.isActive());
        QVERIFY(form.SelectedLayout());
        QCOMPARE(form.SelectedLayout()->Name, expected);
        const TPlacedPrintItem &first = *form.SelectedLayout()->Items.front();
        const QList<QTreeWidgetItem *> shown = form.ListView1->selectedItems();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(form.ListView1->indexOfTopLevelItem(shown.first()), 0);
        QCOMPARE(form.Edit4->text().toDouble(), first.Left);
        QCOMPARE(form.Edit5->text().toDouble(), first.Top);
        QCOMPARE(form.mbTBXEdit1->text().toDouble(), first.Width);
        // Width 0 in the layout means the size of the design, and the box is ticked in that case.
        // The width box then shows 0 as a number, so the comparison above holds for this layout
        // too.
        QCOMPARE(form.mbTBXCheckBox1->isChecked(), first.Width == 0.0);
        QVERIFY(form.Action(QStringLiteral("DeleteItemA"))->isEnabled());

        // A search that leaves nothing shows no label values at all.
        form.mbTBXEdit4->clear();
        QTest::keyClicks(form.mbTBXEdit4, QStringLiteral("zzz"));
        QTRY_VERIFY(!form.SearchTimer.isActive());
        QCOMPARE(form.SelectedLayout(), nullptr);
        // With no layout there is no label either. A value left in one of these boxes would look
        // as if it still belonged to something and could be edited.
        for (QLineEdit *box : std::initializer_list<QLineEdit *>{form.Edit4, form.Edit5, form.mbTBXEdit1,
                                                                  form.mbTBXEdit2, form.mbTBXEdit3})
            QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName() + QLatin1Char(' ') + box->text()));
        QVERIFY(!form.Action(QStringLiteral("DeleteItemA"))->isEnabled());
    }

    // New and Copy while a search hides them: the new layout is listed, selected and the
    // one with unsaved changes.
    void newAndCopyStayVisibleDuringASearch_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("name");
        QTest::newRow("new") << "ANew" << "New Layout";
        QTest::newRow("copy") << "ACopy" << "Disc only - Copy";
    }
    void newAndCopyStayVisibleDuringASearch()
    {
        QFETCH(QString, action);
        QFETCH(QString, name);
        Fixture f;
        f.Write("a.xml", LayoutXml("Disc only", Label(4, 1, 1), "tray printer"));
        f.Write("b.xml", LayoutXml("Fronts", Label(1, 0, 0)));
        TPrintLayoutForm &form = f.Open();
        // Copy's source is found by its notes; the copy has none.
        QTest::keyClicks(form.mbTBXEdit4, QStringLiteral("tray"));
        QTRY_VERIFY(!form.SearchTimer.isActive());
        QCOMPARE(Captions(form.LayoutsLB), QStringList({"Disc only"}));
        // The search "tray" is still in the box when the action runs. The word stands only in the
        // notes of "Disc only", and neither new layout has notes, so a plain refill with this
        // search would hide the layout just made.
        form.Action(action)->trigger();
        // The action may itself start the search timer. Waiting for it makes sure that the checks
        // see the list after the last refill and not one that is about to change.
        QTRY_VERIFY(!form.SearchTimer.isActive());
        TPrintLayout *created = form.SelectedLayout();
        QVERIFY(created);
        QCOMPARE(created->Name, name);
        QVERIFY(Captions(form.LayoutsLB).contains(name));
        QCOMPARE(form.ChangedLayout, created);
        QCOMPARE(form.LayoutName->text(), name);
        QVERIFY(form.Action(QStringLiteral("ASave"))->isEnabled());
    }

    // The print tutorial's five balloons, from the layouts list to the toolbar, walked with
    // Next; its setting stays on unless "Don't show again" is ticked, and the dialog closes it.
    void printTutorial()
    {
        Fixture f;
        f.Write("a.xml", LayoutXml("Layout A", Label(1, 1, 1)));
        // The setting is read when the dialog is shown, so it has to be on before Open.
        SetSetting(QStringLiteral("TutPrint"), true);
        TPrintLayoutForm &form = f.Open();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        TfrmTutorialBalloon *balloon = CurrentTutorial();
        QVERIFY(balloon);
        QVERIFY(balloon->isVisible());
        QCOMPARE(balloon->TitleLabel()->text().trimmed(), QStringLiteral("Print Layouts"));
        KeepForLook(form.grab().toImage(), QStringLiteral("print-dialog-tutorial-dialog.png"));
        KeepForLook(balloon->grab().toImage(), QStringLiteral("print-dialog-tutorial.png"));
        // Pairs the control a balloon points at with words from its text, in the order in which
        // Next walks through them. The loop checks text, position and button before each click, so
        // a balloon that comes out of turn fails at its own step.
        struct TStep
        {
            QWidget *control;
            const char *words;
        };
        const TStep steps[] = {{form.LayoutsLB, "<b>Print Layout</b>"},  {form.ListView1, "individual labels"},
                               {form.GroupBox4, "positions and dimensions"}, {form.MainPanel, "quick preview"},
                               {form.ToolBar, "save your layout"}};
        for (int i = 0; i < 5; ++i) {
            QVERIFY2(balloon->HTMLabel1()->text().contains(QLatin1String(steps[i].words)),
                     qPrintable(balloon->HTMLabel1()->text()));
            // The balloon points at its control: right of the list (kind 1), above the
            // position group (kind 2), left of the preview (kind 0), below the toolbar (kind 3).
            const QRect control(steps[i].control->mapToGlobal(QPoint(0, 0)), steps[i].control->size());
            const QRect shown = balloon->frameGeometry();
            switch (i) {
            case 0:
            case 1: QCOMPARE(shown.left(), control.right() + 1); break;
            case 2: QCOMPARE(shown.bottom() + 1, control.top()); break;
            case 3: QCOMPARE(shown.right() + 1, control.left()); break;
            default: QCOMPARE(shown.top(), control.bottom() + 1);
            }
            // The ampersand that marks the shortcut is taken out before comparing. The fifth
            // balloon, with index 4, has Close in place of Next, and clicking it ends the
            // tutorial.
            QCOMPARE(balloon->NextButton()->text().remove(QLatin1Char('&')), i == 4 ? QStringLiteral("Close")
                                                                                    : QStringLiteral("Next"));
            QTest::mouseClick(balloon->NextButton(), Qt::LeftButton);
        }
        // The balloon may go away only when the event loop runs, hence the wait. Reading to the
        // end does not switch the tutorial off; that takes the tick box, tried next.
        QTRY_VERIFY(!CurrentTutorial());
        QVERIFY(GetSetting(QStringLiteral("TutPrint")).toBool());

        // "Don't show again", then Close: the balloon goes with the dialog and stays away.
        form.close();
        // Opening again shows that the tutorial comes back as long as its setting is on. The third
        // opening below shows that the tick has turned it off.
        TPrintLayoutForm &again = f.Open();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QVERIFY(CurrentTutorial());
        QTest::mouseClick(CurrentTutorial()->DontShowAgain(), Qt::LeftButton);
        QTest::mouseClick(again.CancelB, Qt::LeftButton);
        QVERIFY(!CurrentTutorial());
        QVERIFY(!GetSetting(QStringLiteral("TutPrint")).toBool());
        TPrintLayoutForm &third = f.Open();
        QVERIFY(QTest::qWaitForWindowExposed(&third));
        QVERIFY(!CurrentTutorial());
    }

    // The LightScribe button reaches the launcher the system settings name, loaded when the
    // dialog opens: it gets the disc side as a picture file; without a drive the user is told.
    void lightScribeButtonReachesTheLauncher()
    {
        Fixture f;
        f.Write("a.xml", LayoutXml("Layout A", Label(4, 1, 1)));
        ForgetLightScribe();
        const auto forget = qScopeGuard([] {
            ForgetLightScribe();
            qunsetenv("LS_STUB_DRIVE");
            qunsetenv("LS_STUB_RECORD");
        });
        // The launcher is loaded when the dialog opens, so its path has to be in the registry
        // store before Open. A value set afterwards would come too late for this form.
        f.services.SettingsStore()->GetRegistry().SetValue(HKEY_LOCAL_MACHINE, QStringLiteral("\\SOFTWARE\\LightScribe"),
                                                          QStringLiteral("LsPrintLauncher"),
                                                          RegValue::String(QStringLiteral(LS_STUB_FULL)));
        const QString record = f.folders.Path(QStringLiteral("launcher.txt"));
        qputenv("LS_STUB_RECORD", QFile::encodeName(record));
        qputenv("LS_STUB_DRIVE", "0");
        TPrintLayoutForm &form = f.Open();
        QVERIFY(UserInput::Activate(&form));
        UserInput::Click(form.Button1);
        // Without a drive the user is warned; nothing went wrong.
        QVERIFY(f.dialogs.errors.isEmpty());
        QCOMPARE(f.dialogs.warnings.size(), 1);
        QVERIFY(f.dialogs.warnings[0].startsWith(QStringLiteral("LightScribe device or driver is not available.")));
        // No record file means that the launcher was not asked to print. Its absence also makes
        // sure that the record read after the second click comes from that click.
        QVERIFY(!QFile::exists(record));

        qputenv("LS_STUB_DRIVE", "1");
        UserInput::Click(form.Button1);
        QVERIFY(f.dialogs.errors.isEmpty());
        // The list still holds the warning from the first click, so a count of 1 means that the
        // second click added none.
        QCOMPARE(f.dialogs.warnings.size(), 1);
        const QByteArray raw = TempFolders::Read(record);
        // The record holds UTF-16 text, two bytes to a character, so the number of bytes is halved
        // for the length.
        const QString command = QString::fromUtf16(reinterpret_cast<const char16_t *>(raw.constData()), raw.size() / 2);
        // Anchored at both ends, so an extra or missing argument fails. The picture has to be a
        // .bmp file with a name of eight capital letters, and the brackets catch its path for the
        // check that it can really be loaded.
        static const QRegularExpression form1(QStringLiteral("^--filename \"(.*/[A-Z]{8}\\.bmp)\" --deleteImageFile 1$"));
        const QRegularExpressionMatch m = form1.match(command);
        QVERIFY2(m.hasMatch(), qPrintable(command));
        // The launcher deletes the picture once it has printed it; this stand-in leaves it.
        QVERIFY(!QImage(m.captured(1)).isNull());
        QFile::remove(m.captured(1));
    }

    // F1 opens the printing help from the print dialog and from its preview.
    void f1OpensThePrintingHelp()
    {
        Fixture f;
        f.Write("a.xml", LayoutXml("Layout A", Label(1, 1, 1)));
        SetSeedFolder(QStringLiteral(VELMORA_SOURCE_DIR "/data/"));
        InstallHelpKey();
        QWidget owner;
        // While the recorder is installed, an address that the program wants to open is noted in
        // urls and no browser starts.
        UrlRecorder recorder(f.services.SettingsStore(), &owner);
        SetServices(&recorder);
        // The recorder is a local object, so the services must not point to it once the test is
        // left. The guard is declared after the recorder and so runs before it is destroyed, also
        // when a check fails and returns early.
        const auto restore = qScopeGuard([&f] { SetServices(&f.services); });
        const QString page = QUrl::fromLocalFile(QStringLiteral(VELMORA_SOURCE_DIR "/data/help/printing-and-layouts.html")).toString();

        TPrintLayoutForm &form = f.Open();
        QApplication::setActiveWindow(&form);
        form.LayoutsLB->setFocus();
        // F1 is sent to the focused widget, so the test waits until the list really has the focus.
        // Otherwise focusWidget could still be null or belong to another window.
        QTRY_COMPARE(QApplication::focusWidget(), form.LayoutsLB);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QCOMPARE(recorder.urls, QStringList{page});

        // onModal runs in place of the modal loop, and its return value is the result of the
        // dialog. The preview therefore has to be shown and made active here before it can take
        // the key, and the key goes to the dialog itself when no widget in it has the focus.
        f.dialogs.onModal = [](QDialog &preview) {
            preview.show();
            QApplication::setActiveWindow(&preview);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &preview, Qt::Key_F1);
            return int(QDialog::Rejected);
        };
        QTest::mouseClick(form.mbTBXButton1, Qt::LeftButton);
        QCOMPARE(f.dialogs.modals, QStringList{QStringLiteral("frmPrintPreview")});
        QCOMPARE(recorder.urls, QStringList({page, page}));
    }

    // The preview takes the whole screen, also where nothing maximises it.
    void previewFillsTheScreen()
    {
        Fixture f;
        f.Write("a.xml", LayoutXml("Layout A", Label(1, 1, 1)));
        TPrintLayoutForm &form = f.Open();
        // The preview exists only while onModal runs, so its measurements are copied into these
        // variables and compared after the click has returned.
        QRect maximised, restored, screen;
        f.dialogs.onModal = [&](QDialog &preview) {
            screen = preview.screen()->availableGeometry();
            preview.show();
            if (!QTest::qWaitForWindowExposed(&preview))
                qWarning("the preview was not exposed");
            maximised = preview.frameGeometry();
            KeepForLook(preview.grab().toImage(), QStringLiteral("print-preview-window.png"));
            // Taking the maximised state away shows the size the window has of its own accord,
            // which is what counts where no window manager maximises it. The limits of 20 and 60
            // pixels leave room for a frame and a title bar.
            preview.setWindowState(Qt::WindowNoState);
            restored = preview.geometry();
            return int(QDialog::Rejected);
        };
        QTest::mouseClick(form.mbTBXButton1, Qt::LeftButton);
        QCOMPARE(maximised, screen);
        QVERIFY2(restored.width() >= screen.width() - 20 && restored.height() >= screen.height() - 60,
                 qPrintable(QStringLiteral("%1 x %2").arg(restored.width()).arg(restored.height())));
    }

    void newCopyAndDeleteLayouts()
    {
        Fixture f;
        f.Write("a.xml", LayoutXml("Layout A", Label(1, 1, 1) + Label(4, 1, 6)));
        TPrintLayoutForm &form = f.Open();
        TPrintLayout *a = f.Layout(QStringLiteral("Layout A"));
        form.Action(QStringLiteral("ACopy"))->trigger();
        TPrintLayout *copy = form.SelectedLayout();
        QCOMPARE(copy->Name, QStringLiteral("Layout A - Copy"));
        // A copy counts as unsaved from the start and has no file name until it is saved, so
        // deleting it has no file to remove.
        QCOMPARE(form.ChangedLayout, copy);
        QVERIFY(copy->FileName.isEmpty());
        QCOMPARE(int(copy->Items.size()), 2);
        // The copy's labels are its own.
        f.dialogs.answerYes = true;
        form.SelectLabel(0);
        form.Action(QStringLiteral("DeleteItemA"))->trigger();
        // Deleting a label from the copy leaves two in the original. If both shared their label
        // objects, an edit in the copy would change the original without marking it as changed.
        QCOMPARE(int(copy->Items.size()), 1);
        QCOMPARE(int(a->Items.size()), 2);
        // A never-saved layout goes without touching any file; nothing is left to ask.
        form.Action(QStringLiteral("ADelete"))->trigger();
        QCOMPARE(int(form.Layouts.size()), 1);
        // With the unsaved copy gone, ChangedLayout has to be null. A pointer left behind would
        // refer to a deleted layout and raise a question about it at the next change of selection.
        QCOMPARE(form.ChangedLayout, nullptr);
        QVERIFY(QFile::exists(LayoutsFolder() + QStringLiteral("a.xml")));

        form.Action(QStringLiteral("ANew"))->trigger();
        TPrintLayout *created = form.SelectedLayout();
        QCOMPARE(created->Name, QStringLiteral("New Layout"));
        QVERIFY(created->PrinterPageSize);
        QVERIFY(created->Items.empty());
        form.Action(QStringLiteral("ASave"))->trigger();
        // The file name is made from the name of the layout at the first save. Before that a new
        // layout has none, just like a copy.
        QCOMPARE(created->FileName, LayoutsFolder() + QStringLiteral("New Layout.xml"));
        // The file carries the program's version.
        QVERIFY(TempFolders::Read(created->FileName).contains(" Version=\"" + ExeVersion().FileVersion.toLatin1() + "\" "));
        // Three dots mean a version of four parts. The check guards the comparison above, which an
        // empty version on both sides would also pass.
        QCOMPARE(ExeVersion().FileVersion.count(QLatin1Char('.')), 3);
        f.Select(QStringLiteral("Layout A"));
        form.Action(QStringLiteral("ADelete"))->trigger();
        QVERIFY(!QFile::exists(LayoutsFolder() + QStringLiteral("a.xml")));
        QCOMPARE(Captions(form.LayoutsLB), QStringList({"New Layout"}));
    }

    void unitsRoundTrip()
    {
        Fixture f;
        f.Write("a.xml", LayoutXml("Layout A", Label(1, 1, 2, 4.75, 4.7)));
        TPrintLayoutForm &form = f.Open();
        TPrintLayout *layout = form.SelectedLayout();
        // The arguments are the label kind, rows, columns, left, top, width, height and the two
        // distances. The stored grid is given in the units of the layout too, so a change of units
        // has to convert it along with the page and the labels.
        layout->SetGridInfo(1, 1, 1, 0.5, 0.25, 4.75, 4.7, 0.1, 0.2);
        form.UnitsCB->setCurrentIndex(2);
        // Setting the index from code does not emit activated, which a combo box sends only for a
        // choice by the user. The test emits it to have the dialog react.
        Q_EMIT form.UnitsCB->activated(2);
        QCOMPARE(layout->Units(), 2);
        // One inch is 25.4 mm: the page of 8.5 x 11 becomes 215.9 x 279.4, the label width 4.75
        // becomes 120.65 and the grid top 0.25 becomes 6.35. The fuzzy comparison allows for
        // rounding in the last digits of a double, which the way back to inches needs as well.
        QVERIFY(qFuzzyCompare(layout->CustomPageWidth, 215.9));
        QVERIFY(qFuzzyCompare(layout->CustomPageHeight, 279.4));
        QVERIFY(qFuzzyCompare(layout->Items[0]->Left, 25.4));
        QVERIFY(qFuzzyCompare(layout->Items[0]->Width, 120.65));
        QVERIFY(qFuzzyCompare(layout->GridTop, 6.35));
        QCOMPARE(form.Edit2->text(), QStringLiteral("215.900"));
        QCOMPARE(form.Edit4->text(), QStringLiteral("25.400"));
        QCOMPARE(form.mbTBXEdit1->text(), QStringLiteral("120.650"));
        QCOMPARE(form.ChangedLayout, layout);
        form.UnitsCB->setCurrentIndex(0);
        Q_EMIT form.UnitsCB->activated(0);
        QVERIFY(qFuzzyCompare(layout->CustomPageWidth, 8.5));
        QVERIFY(qFuzzyCompare(layout->Items[0]->Top, 2.0));
        QVERIFY(qFuzzyCompare(layout->Items[0]->Height, 4.7));
        QVERIFY(qFuzzyCompare(layout->GridDistV, 0.2));
    }

    void lengthBoxesKeepTheLastGoodValue_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("stored");
        QTest::newRow("number") << "2.5" << "2.500" << 2.5;
        // The key filter drops characters that cannot belong to a number at their place. From
        // "x1y" only 1 is left, the second separator in "1.2.3" is dropped and gives 1.23, and the
        // second minus in "-4-" is not taken because it is not at the start.
        QTest::newRow("letters are swallowed") << "x1y" << "1.000" << 1.0;
        QTest::newRow("one separator only") << "1.2.3" << "1.230" << 1.23;
        QTest::newRow("minus only first") << "-4-" << "-4.000" << -4.0;
        // An empty box counts as 0 and does not bring back the previous value, unlike text that is
        // no number at all.
        QTest::newRow("empty") << "" << "0.000" << 0.0;
    }
    void lengthBoxesKeepTheLastGoodValue()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, stored);
        Fixture f;
        f.Write("a.xml", LayoutXml("Layout A", Label(1, 1, 2)));
        TPrintLayoutForm &form = f.Open();
        Fixture::TypeInto(form.Edit4, typed);
        QCOMPARE(form.Edit4->text(), shown);
        // Box and layout are checked separately: the shown text is rounded to three decimals,
        // while the layout holds the number itself.
        QCOMPARE(form.SelectedLayout()->Items[0]->Left, stored);
    }

    void textThatIsNoNumberBringsBackThePreviousValue()
    {
        Fixture f;
        f.Write("a.xml", LayoutXml("Layout A", Label(1, 1, 2)));
        TPrintLayoutForm &form = f.Open();
        // Pasted text passes the key filter; leaving the box restores the value.
        form.Edit4->setFocus();
        // setText goes round the key filter as pasting does, so "abc" really gets into the box.
        // When the box is left the text turns out to be no number, and both the box and the layout
        // go back to 1.
        form.Edit4->setText(QStringLiteral("abc"));
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(form.Edit4, &out);
        QCOMPARE(form.Edit4->text(), QStringLiteral("1.000"));
        QCOMPARE(form.SelectedLayout()->Items[0]->Left, 1.0);
        // The other separator is taken when leaving.
        form.Edit4->setText(QStringLiteral("3,25"));
        QCoreApplication::sendEvent(form.Edit4, &out);
        QCOMPARE(form.Edit4->text(), QStringLiteral("3.250"));
        QCOMPARE(form.SelectedLayout()->Items[0]->Left, 3.25);
    }

    void importFromFile()
    {
        Fixture f;
        f.Write("existing.xml", LayoutXml("Shared", Label(1, 0, 0)));
        const QString source = f.folders.Path(QStringLiteral("download/Shared.xml"));
        const QByteArray bytes = LayoutXml("Shared", Label(4, 2, 2), "from a friend");
        TempFolders::Write(source, bytes);
        // Two layouts named "Shared" are already in the folder, and one of them has the file name
        // the import would take. The import therefore has to go to "Shared (2).xml" and must not
        // overwrite a layout of the user.
        f.Write("Shared.xml", LayoutXml("Shared", Label(1, 0, 0)));
        // The files beside the program are listed before and after the import. The two lists have
        // to be equal, so the import must not leave anything in the program folder.
        const QStringList besideExe = QDir(QCoreApplication::applicationDirPath()).entryList(QDir::Files);
        TPrintLayoutForm &form = f.Open();
        f.dialogs.onModal = [source](QDialog &d) {
            static_cast<QFileDialog &>(d).selectFile(source);
            return int(QDialog::Accepted);
        };
        form.Action(QStringLiteral("AImportFile"))->trigger();
        TPrintLayout *imported = form.SelectedLayout();
        QVERIFY(imported);
        // All three layouts have the same name, so the notes tell which one is selected: only the
        // downloaded file says "from a friend".
        QCOMPARE(imported->Notes, QStringLiteral("from a friend"));
        QCOMPARE(imported->FileName, LayoutsFolder() + QStringLiteral("Shared (2).xml"));
        QVERIFY(TempFolders::Read(imported->FileName).contains("from a friend"));
        // The imported layout is already written to the folder, so it does not count as changed
        // and closing the dialog has nothing to ask about it.
        QCOMPARE(form.ChangedLayout, nullptr);
        QCOMPARE(TempFolders::Read(source), bytes);
        QCOMPARE(QDir(QCoreApplication::applicationDirPath()).entryList(QDir::Files), besideExe);

        // A file the reader refuses adds nothing and names the file.
        TempFolders::Write(source, "<Layout");
        form.Action(QStringLiteral("AImportFile"))->trigger();
        // The count is still three: the two layouts that were there and the first import. The
        // refused file adds no half-read entry, and the message names its full path.
        QCOMPARE(int(form.Layouts.size()), 3);
        QVERIFY(f.dialogs.errors.last().contains(source));
    }

    void importFromHttpServer()
    {
        Fixture f;
        const QStringList besideExe = QDir(QCoreApplication::applicationDirPath()).entryList(QDir::Files);
        TPrintLayoutForm &form = f.Open();
        OneFileServer server("200 OK", LayoutXml("From the web", Label(1, 0.5, 0.5)));
        QVERIFY(server.isListening());
        f.dialogs.onModal = [&server](QDialog &d) {
            static_cast<QInputDialog &>(d).setTextValue(server.Url("/layouts/web.xml"));
            return int(QDialog::Accepted);
        };
        form.Action(QStringLiteral("AImportURL"))->trigger();
        // The import runs in the background: the action returns while the transfer is still going
        // on. The server lives in the same thread, so the wait below also has to let it answer.
        QVERIFY(form.UrlImportRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!form.UrlImportRunning(), 30000);
        QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join('\n')));
        QVERIFY(server.request.startsWith("GET /layouts/web.xml HTTP/1."));
        QVERIFY2(server.request.contains("\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n")
                     && server.request.contains("\r\nAccept: text/html, */*\r\n"),
                 server.request.constData());
        QCOMPARE(form.SelectedLayout()->Name, QStringLiteral("From the web"));
        // The file is named after the layout inside it, "From the web", and not after web.xml in
        // the address.
        QCOMPARE(form.SelectedLayout()->FileName, LayoutsFolder() + QStringLiteral("From the web.xml"));
        QCOMPARE(QDir(QCoreApplication::applicationDirPath()).entryList(QDir::Files), besideExe);

        // A failed transfer reports the address; an https address stays https.
        OneFileServer missing("404 Not Found", "gone");
        QVERIFY(form.StartUrlImport(missing.Url("/none.xml")));
        QTRY_VERIFY_WITH_TIMEOUT(!form.UrlImportRunning(), 30000);
        QCOMPARE(f.dialogs.errors.size(), 1);
        QVERIFY(f.dialogs.errors[0].contains(QStringLiteral("http://") + missing.Url("/none.xml")));
        // The server speaks no TLS and hangs up at the greeting, so this import has to fail. What
        // counts is that the message still says https: falling back to http without a word would
        // have been answered by the server and reported with another address.
        QVERIFY(form.StartUrlImport(QStringLiteral("https://") + missing.Url("/secure.xml")));
        QTRY_VERIFY_WITH_TIMEOUT(!form.UrlImportRunning(), 30000);
        QCOMPARE(f.dialogs.errors.size(), 2);
        QVERIFY(f.dialogs.errors[1].contains(QStringLiteral("\"https://127.0.0.1")));
        QCOMPARE(int(form.Layouts.size()), 1);
        // An empty address is refused before a transfer starts, so nothing has to be waited for
        // here.
        QVERIFY(!form.StartUrlImport(QString()));
    }

    void sizeCheckAnswers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stillOpen");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("note"); // shown as information, never as an error
        QTest::newRow("cancel") << int(csCancel) << true << 0 << QString();
        // The result 0 in the rows where the dialog stays open is the value from before any
        // answer. Resizing the design closes the dialog as rejected, because the user is to look
        // at the design before printing.
        QTest::newRow("print anyway") << int(csPrintAnyway) << false << int(QDialog::Accepted) << QString();
        QTest::newRow("resize the design") << int(csResizeDesign) << false << int(QDialog::Rejected)
                                           << QStringLiteral("Please check your design and select Print again");
        QTest::newRow("resize the layout") << int(csResizeLayout) << true << 0
                                           << QStringLiteral("Please check your layout and select Print again");
    }
    void sizeCheckAnswers()
    {
        QFETCH(int, answer);
        QFETCH(bool, stillOpen);
        QFETCH(int, result);
        QFETCH(QString, note);
        Fixture f;
        // The design's front is 4.75 wide and the layout says 4.76, so a difference of 0.01 inch
        // is enough to ask. Both labels are fronts with the same difference, and the list of modal
        // dialogs below shows that the question comes once and not for each label.
        f.Write("a.xml", LayoutXml("Layout A", Label(1, 0, 0, 4.76, 4.7) + Label(1, 5, 0, 4.76, 4.7)));
        TPrintLayoutForm &form = f.Open();
        f.dialogs.onModal = [answer](QDialog &d) {
            auto &dialog = static_cast<TfrmCorrectSize &>(d);
            if (!dialog.Label1->text().contains(QStringLiteral("(Front)")))
                return int(QDialog::Rejected);
            QRadioButton *choice[] = {dialog.RadioButton1, dialog.RadioButton2, dialog.RadioButton3};
            // Cancel has a negative value and so has no radio button. The other answers serve
            // directly as the index into the three buttons, which ties the order of the array to
            // the values of the enum.
            if (answer < 0)
                return int(QDialog::Rejected);
            choice[answer]->setChecked(true);
            return int(QDialog::Accepted);
        };
        QVERIFY(UserInput::Activate(&form));
        UserInput::Click(form.OKB);
        QCOMPARE(f.dialogs.modals, QStringList({"frmCorrectSize"}));
        QCOMPARE(form.isVisible(), stillOpen);
        QCOMPARE(form.result(), result);
        QCOMPARE(f.dialogs.informations, note.isEmpty() ? QStringList() : QStringList{note});
        QVERIFY(f.dialogs.errors.isEmpty());
        TPrintLayout *layout = form.SelectedLayout();
        if (answer == csResizeDesign) {
            // The design has taken the width from the layout. The name of the layout is remembered
            // although nothing was printed, so the next Print opens on the same layout.
            QCOMPARE(f.label.Dim.FrontWidth, 4.76);
            QCOMPARE(GetSetting(QStringLiteral("LastPrintLayout")).toString(), QStringLiteral("Layout A"));
        } else {
            QCOMPARE(f.label.Dim.FrontWidth, 4.75);
        }
        if (answer == csResizeLayout) {
            // The layout is not given the numbers of the design but 0 for both fronts, so it
            // follows the design from now on. That is a change to the layout and has to be saved,
            // which is why ChangedLayout is set.
            for (const auto &item : layout->Items)
                QCOMPARE(item->Width, 0.0);
            QCOMPARE(form.ChangedLayout, layout);
            QVERIFY(form.mbTBXCheckBox1->isChecked());
        }
        // The same size as the design asks nothing.
        f.dialogs.modals.clear();
        f.dialogs.threeWayAnswer = DialogServices::No;
        // The old form has to go before the file is rewritten and a new one opened, as a form
        // reads the folder only when it loads its layouts. The width now comes from the design,
        // 4.76 after "resize the design" and 4.75 in the other rows, so the sizes are equal in all
        // cases.
        f.form.reset();
        f.Write("a.xml", LayoutXml("Layout A", Label(1, 0, 0, f.label.Dim.FrontWidth, 4.7)));
        f.Open().OKB->click();
        QVERIFY(f.dialogs.modals.isEmpty());
        QCOMPARE(f.form->result(), int(QDialog::Accepted));
    }

    // The shipped default design and the shipped layouts of its stock agree: printing it
    // asks about no size, from a new user's first print (the first layout of the list) on;
    // stock of another size still asks.
    void defaultDesignFitsTheShippedLayouts_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("asks");
        QTest::newRow("first print") << QString() << false;
        QTest::newRow("front and disc") << "Front insert 120 x 120 mm and disc 117 mm, 41 mm hole, A4" << false;
        QTest::newRow("front and back") << "Front insert 120 x 120 mm and back inlay 151 x 118 mm, Letter" << false;
        QTest::newRow("back and disc") << "Back inlay 151 x 118 mm and disc 117 mm, 41 mm hole, A4" << false;
        QTest::newRow("two fronts") << "2 front inserts 120 x 120 mm, Letter" << false;
        // The disc of the default design fits the stock with 117 mm and a 41 mm hole. This sheet
        // has 118 mm and a 17 mm hole, so the question has to come and Print does not go through.
        QTest::newRow("full-face disc") << "2 discs 118 mm, 17 mm hole (full face), A4" << true;
    }
    void defaultDesignFitsTheShippedLayouts()
    {
        QFETCH(QString, layout);
        QFETCH(bool, asks);
        Fixture f;
        const QDir shipped(QStringLiteral(VELMORA_SOURCE_DIR "/data/Layouts"));
        for (const QString &file : shipped.entryList({QStringLiteral("*.xml")}, QDir::Files))
            QVERIFY(QFile::copy(shipped.filePath(file), LayoutsFolder() + file));
        QFile design(QStringLiteral(VELMORA_SOURCE_DIR "/data/Templates/Default.vlt"));
        QVERIFY(design.open(QIODevice::ReadOnly));
        QVERIFY(f.label.LoadFromStream(design.readAll(), false));
        // The size question can be turned off by this setting. It is switched on here, since
        // otherwise the rows that expect no question would pass without having checked a size.
        SetSetting(QStringLiteral("ShowSizeWarning"), true);

        TPrintLayoutForm &form = f.Open(layout);
        QVERIFY(UserInput::Activate(&form));
        if (layout.isEmpty())
            QCOMPARE(form.SelectedLayout()->Name, QStringLiteral("1 disc 117 mm, 41 mm hole, A4"));
        else
            QCOMPARE(form.SelectedLayout()->Name, layout);
        UserInput::Click(form.OKB);
        QCOMPARE(f.dialogs.modals, asks ? QStringList{QStringLiteral("frmCorrectSize")} : QStringList());
        QCOMPARE(form.result(), asks ? 0 : int(QDialog::Accepted));
    }

    void labelsGroup()
    {
        Fixture f;
        // The labels have the places 0 to 4: three fronts, a disc, and a second disc that is
        // aligned to the one at place 3. Those places are what SelectLabel and layout->Items use
        // below.
        f.Write("a.xml", LayoutXml("Layout A", Label(1, 0.2, 0.2) + Label(1, 5, 0.2) + Label(1, 0.2, 5) + Label(4, 5, 5)
                                                   + Label(4, 0, 0, 0, 0, 1, 3, 1)));
        TPrintLayoutForm &form = f.Open();
        TPrintLayout *layout = form.SelectedLayout();
        QCOMPARE(Captions(form.ListView1), QStringList({"Front", "Front (2)", "Front (3)", "Disc", "Disc (2)"}));
        QCOMPARE(form.SelectedLabel(), 0);

        // A width typed for the second front goes to all three.
        form.SelectLabel(1);
        QVERIFY(form.mbTBXCheckBox1->isChecked());
        // Unticking the box replaces the 0 in the layout by the size of the design, so that there
        // is a number to edit. That is where the height 4.7 checked below comes from, as only the
        // width is typed.
        form.mbTBXCheckBox1->click();
        QVERIFY(!form.mbTBXCheckBox1->isChecked());
        Fixture::TypeInto(form.mbTBXEdit1, QStringLiteral("5"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(layout->Items[i]->Width, 5.0);
        QCOMPARE(layout->Items[0]->Height, 4.7);
        form.SelectLabel(2);
        QVERIFY(!form.mbTBXCheckBox1->isChecked());
        QCOMPARE(form.mbTBXEdit1->text(), QStringLiteral("5.000"));

        // A disc shows its diameters; the label aligned to it is not offered to it.
        form.SelectLabel(3);
        QCOMPARE(form.LabelWidth->text(), QStringLiteral("Outer"));
        QVERIFY(form.Action(QStringLiteral("ASwitchDiscLabel"))->isEnabled());
        QStringList offered;
        for (int i = 0; i < form.ComboBox2->count(); ++i)
            offered << form.ComboBox2->itemText(i);
        // The label itself is left out of the list, and so is the second disc, which is aligned to
        // it: choosing that one would make the two depend on each other, with no place to start
        // from.
        QCOMPARE(offered, QStringList({"Front", "Front (2)", "Front (3)"}));

        // Top-left to centre and back.
        form.SelectLabel(0);
        // The label stays where it is and only the point that the boxes describe changes. With a
        // left edge of 0.2 and a width of 5 the centre is 0.2 + 2.5 = 2.7, and with a top of 0.2
        // and a height of 4.7 it is 0.2 + 2.35 = 2.55. Going back to index 0 has to give 0.2
        // again.
        form.ComboBox1->setCurrentIndex(2);
        Q_EMIT form.ComboBox1->activated(2);
        QCOMPARE(form.Edit4->text(), QStringLiteral("2.700"));
        QCOMPARE(form.Edit5->text(), QStringLiteral("2.550"));
        form.ComboBox1->setCurrentIndex(0);
        Q_EMIT form.ComboBox1->activated(0);
        QCOMPARE(form.Edit4->text(), QStringLiteral("0.200"));
        QVERIFY(!form.ComboBox2->isVisible());

        // Removing the disc that the second disc is aligned to leaves it where it was stored.
        f.dialogs.answerYes = true;
        form.SelectLabel(3);
        form.Action(QStringLiteral("DeleteItemA"))->trigger();
        QVERIFY(f.dialogs.questions.last().contains(QStringLiteral("remove label \"Disc\"")));
        // The numbers in brackets are worked out anew: the disc that was "Disc (2)" is now the
        // only one and is called "Disc". It has moved from place 3 + 1 to place 3, and its link to
        // the removed label has become a fixed position.
        QCOMPARE(Captions(form.ListView1), QStringList({"Front", "Front (2)", "Front (3)", "Disc"}));
        QCOMPARE(layout->Items[3]->Aligned, int(PlaceAbsolute));
        QVERIFY(!form.Action(QStringLiteral("DeleteItemA"))->isEnabled());

        // Print checks.
        form.Action(QStringLiteral("ADeselectAll"))->trigger();
        QVERIFY(std::none_of(layout->Items.begin(), layout->Items.end(), [](auto &i) { return i->Selected; }));
        // A tick in the list goes straight into Selected of the label, which tells whether it is
        // printed. It is a different thing from the highlighted row that SelectedLabel returns.
        form.ListView1->topLevelItem(1)->setCheckState(0, Qt::Checked);
        QVERIFY(layout->Items[1]->Selected);
        form.Action(QStringLiteral("AInvertSelection"))->trigger();
        QVERIFY(!layout->Items[1]->Selected && layout->Items[0]->Selected);

        // Adding a label selects it at the end.
        form.AddLabel(7);
        // Four labels were left after the removal, so the new one has place 4.
        QCOMPARE(form.SelectedLabel(), 4);
        QCOMPARE(Captions(form.ListView1).last(), QStringLiteral("Bus.Card"));
        QCOMPARE(form.ChangedLayout, layout);
    }

    void gridLayoutFromTheDialog()
    {
        Fixture f;
        f.Write("a.xml", LayoutXml("Layout A", Label(4, 1, 1)));
        TPrintLayoutForm &form = f.Open();
        TPrintLayout *layout = form.SelectedLayout();
        f.dialogs.answerYes = true;
        f.dialogs.onModal = [](QDialog &d) {
            auto &grid = static_cast<TfrmGridLayout &>(d);
            // The design's front size is offered for the chosen type.
            if (grid.LabWidth->text() != QStringLiteral("4.750"))
                return int(QDialog::Rejected);
            grid.SpinRows->setValue(2);
            grid.SpinColumns->setValue(3);
            grid.EdgeLeft->SetValue(0.2);
            grid.EdgeTop->SetValue(0.3);
            grid.DistHor->SetValue(0.1);
            grid.DistVer->SetValue(0.2);
            return int(QDialog::Accepted);
        };
        form.Action(QStringLiteral("AGridLayout"))->trigger();
        // The layout already has a disc, so making a grid asks first. Afterwards there are exactly
        // 2 x 3 = 6 labels, which shows that the disc was replaced and not kept as a seventh.
        QCOMPARE(f.dialogs.questions.size(), 1);
        QCOMPARE(Captions(form.ListView1).size(), 6);
        // The labels are laid out row by row, so place 5 is the third column of the second row.
        // Its left is 0.2 + 2 x (4.75 + 0.1) = 9.9 and its top is 0.3 + 1 x (4.7 + 0.2) = 5.2.
        QVERIFY(qFuzzyCompare(layout->Items[5]->Left, 9.9));
        QVERIFY(qFuzzyCompare(layout->Items[5]->Top, 5.2));
        QCOMPARE(form.ChangedLayout, layout);

        // The stored grid is shown again; a type the box does not list shows "Business Card".
        layout->SetGridInfo(9, 1, 2, 0.5, 0.5, 4.6, 1.6, 0.2, 0.3);
        TfrmGridLayout dialog(*layout, &f.label);
        dialog.ShowStoredValues();
        QCOMPARE(dialog.ComboBox1->currentText(), QStringLiteral("Business Card"));
        QCOMPARE(dialog.SelectedSideIndex(), int(siBusinessCard));
        QCOMPARE(dialog.LabWidth->text(), QStringLiteral("4.600"));
        QCOMPARE(dialog.LabelWidth->text(), QStringLiteral("Width"));
        QCOMPARE(dialog.SpinColumns->value(), 2);
        // The kind 9 is not in the box, so the dialog shows the business card in its place.
        // Applying the grid writes what was shown, and both the labels and the stored grid then
        // have kind 7.
        dialog.ApplyGrid();
        QCOMPARE(layout->Items[0]->ItemType->ID, 7);
        QCOMPARE(layout->GridID, 7);
    }

    void notesAreEditedInTheMultiLineInput()
    {
        Fixture f;
        f.Write("a.xml", LayoutXml("Layout A", Label(1, 1, 1)));
        TPrintLayoutForm &form = f.Open();
        // Without notes the label shows the word "Notes", so there is still something to see and
        // click. The blank lines at the end of the typed text are cut off, which the comparison
        // below relies on.
        QCOMPARE(form.Label15->text(), QStringLiteral("Notes"));
        f.dialogs.onModal = [](QDialog &d) {
            auto &input = static_cast<TfrmMyInputQuery &>(d);
            input.Memo1->setPlainText(QStringLiteral("Glossy A4\n\n"));
            return int(QDialog::Accepted);
        };
        form.EditNotes();
        QCOMPARE(form.SelectedLayout()->Notes, QStringLiteral("Glossy A4"));
        QCOMPARE(form.Label15->text(), QStringLiteral("Glossy A4"));
        QCOMPARE(form.ChangedLayout, form.SelectedLayout());
    }

    // The printer, tray and copies boxes show what they hold in the compact and in the full
    // arrangement, switched as a user does with "Compact dialog".
    void printerBoxesStayReadableInBothArrangements()
    {
        Fixture f;
        f.Write("a.xml", LayoutXml("Layout A", Label(1, 1, 1)));
        TPrintLayoutForm &form = f.Open();
        QVERIFY(UserInput::Activate(&form));
        QWidget *compact = form.ToolBar->widgetForAction(form.Action(QStringLiteral("ACompact")));
        QVERIFY(compact);
        // Collects all problems in one text and does not stop at the first, so a failure names
        // each box that is cut off. An empty text means that there was none.
        const auto problems = [&form]() {
            QStringList found;
            const auto shown = [&](QWidget *box) {
                // The box may sit inside a group, so its place is first translated into the
                // coordinates of the form. A box that is visible but reaches past the edge of the
                // window counts as cut off.
                const QRect inForm(box->mapTo(&form, QPoint()), box->size());
                if (!box->isVisible() || !form.rect().contains(inForm))
                    found << box->objectName() + QStringLiteral(" is not shown whole");
                if (box->width() < box->minimumSizeHint().width())
                    found << box->objectName() + QStringLiteral(" is narrower than its contents");
            };
            shown(form.PrinterName);
            shown(form.TrayCB);
            shown(form.CopiesSE);
            QStyleOptionFrame frame;
            frame.initFrom(form.PrinterName);
            // The style tells which part of the box is left for text inside its frame. QLineEdit
            // keeps 2 more pixels free on either side, hence the 4 taken off before the width of
            // the text is compared.
            const QRect text = form.PrinterName->style()->subElementRect(QStyle::SE_LineEditContents, &frame,
                                                                        form.PrinterName);
            const int needed = form.PrinterName->fontMetrics().horizontalAdvance(form.PrinterName->text());
            if (text.width() - 4 < needed)
                found << QStringLiteral("the Printer box shows %1 of the %2 pixels of \"%3\"")
                             .arg(text.width() - 4)
                             .arg(needed)
                             .arg(form.PrinterName->text());
            return found.join(QLatin1Char('\n'));
        };
        QCOMPARE(form.PrinterName->text(), QStringLiteral("Print to PDF file"));
        // The dialog starts in the full arrangement, so the first click makes it compact and the
        // second brings the full one back. The full arrangement is thus measured after a switch,
        // when sizes left over from the compact one could do harm.
        for (const bool on : {true, false}) {
            UserInput::Click(compact);
            QTRY_COMPARE(form.CompactMode, on);
            // The new arrangement is only laid out when the waiting events are handled. Measured
            // before that, the boxes would still have their old places.
            QCoreApplication::processEvents();
            KeepForLook(form.grab().toImage(), QStringLiteral("print-dialog-boxes-%1.png").arg(on ? "compact" : "full"));
            const QString seen = problems();
            QVERIFY2(seen.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(on ? "compact" : "full", seen)));
        }
    }

    void previewShowsPaperAndLabels()
    {
        Fixture f;
        f.Write("a.xml", LayoutXml("Layout A", Label(1, 1, 1) + Label(4, 1, 6)));
        TPrintLayoutForm &form = f.Open();
        form.resize(1000, 700);
        QTRY_VERIFY(form.pb->width() > 300);
        // The size of the preview has just changed, so scale and picture are brought up to date
        // before the pixels are read. The scale has to be first, because the drawing uses it.
        form.UpdatePreviewScale();
        form.DrawPreview();
        // Works out the same mapping as the dialog from the same three values: screen resolution,
        // size of the preview and paper size in inches. The equal zoom checked next is what allows
        // the test to find labels in the picture by this mapping.
        const TPreviewMapping map(ScreenPPI(), form.pb->size(), QSizeF(8.5, 11));
        QCOMPARE(form.PreviewZoom, map.Zoom);
        const QImage &image = form.PreviewBitmap;
        const QRect paper = map.PaperRect();
        // The point lies 3 pixels above the middle of the lower edge of the paper, inside the
        // black outline and below both labels, so it shows bare paper.
        QCOMPARE(image.pixelColor(paper.center() + QPoint(0, paper.height() / 2 - 3)), QColor(Qt::white));
        QCOMPARE(image.pixelColor(paper.topLeft()), QColor(Qt::black));
        // The front: its picture inside a red frame (it is the selected label).
        const QRect front = map.LabelRect(*form.SelectedLayout()->Items[0]);
        QCOMPARE(image.pixelColor(front.topLeft()), QColor(Qt::red));
        QCOMPARE(image.pixelColor(front.center()), QColor(0, 160, 0));
        const QRect disc = map.LabelRect(*form.SelectedLayout()->Items[1]);
        QCOMPARE(image.pixelColor(disc.topLeft()), QColor(Qt::black));
        KeepForLook(form.grab().toImage(), QStringLiteral("print-dialog.png"));

        // Clicks select the label under the pointer; between labels nothing.
        QTest::mouseClick(form.pb, Qt::LeftButton, {}, disc.center());
        QCOMPARE(form.SelectedLabel(), 1);
        // The point at 7.5, 10.5 inches is on the paper but outside both labels, which start at 1
        // inch from the left and are less than 5 inches wide. A click there takes the selection
        // away, and Delete is disabled with it.
        QTest::mouseClick(form.pb, Qt::LeftButton, {}, map.Map(7.5, 10.5));
        QCOMPARE(form.SelectedLabel(), -1);
        QVERIFY(!form.Action(QStringLiteral("DeleteItemA"))->isEnabled());
        // An unprinted label is not drawn.
        form.ListView1->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(form.PreviewBitmap.pixelColor(front.center()), QColor(Qt::white));

        // In compact mode only the list and the preview are left, and clicks select nothing.
        form.Action(QStringLiteral("ACompact"))->trigger();
        QVERIFY(form.CompactMode);
        QVERIFY(!form.GroupBox1->isVisible() && !form.GroupBox3->isVisible());
        QVERIFY(!form.Action(QStringLiteral("ANew"))->isVisible());
        // The compact arrangement gives the preview another size, so the old mapping no longer
        // fits and a new one is made. Without it the click might miss the disc, and the check that
        // clicks select nothing would prove little.
        const TPreviewMapping compact(ScreenPPI(), form.pb->size(), QSizeF(8.5, 11));
        QTest::mouseClick(form.pb, Qt::LeftButton, {}, compact.LabelRect(*form.SelectedLayout()->Items[1]).center());
        QCOMPARE(form.SelectedLabel(), -1);
        KeepForLook(form.grab().toImage(), QStringLiteral("print-dialog-compact.png"));
    }
};

// File > Print from the main window onto real print targets.
class TestPrintCommand : public QObject
{
    Q_OBJECT

    struct MainFixture
    {
        // The members are built before this body runs, so the temporary folders and the recorded
        // message boxes are in place when the main window is made. Both helpers get the window as
        // their parent and are not deleted here.
        MainFixture()
        {
            QDir().mkpath(LayoutsFolder());
            main = std::make_unique<TfrmVelmoraMain>();
            documents = new TDocumentManager(main.get());
            commands = new TPrintCommands(main.get());
            // There has to be an open document before the fills below, which go into the design of
            // the active one.
            documents->ANewExecute();
            TempFolders::Write(LayoutsFolder() + QStringLiteral("e2e.xml"),
                               LayoutXml("Front and disc", Label(1, 1, 1) + Label(4, 1, 6)));
            TempFolders::Write(LayoutsFolder() + QStringLiteral("other.xml"), LayoutXml("Other", Label(1, 2, 2)));
            // A blue front and a red disc, each covering its whole side and bleed.
            TCDLabel &label = *documents->ActiveDoc()->Label();
            // The rectangle starts at -50 and is larger than the side, so the colour also covers
            // the bleed. CheckSheet can then take the middle of the coloured area for the middle
            // of the label.
            AddFill(label, siFront, TRect(-50, -50, 600, 600), QColor(0, 0, 255));
            AddFill(label, siDisc, TRect(-50, -50, 600, 600), QColor(255, 0, 0));
            // The command prints to the printer of the fixture. A test sets that printer up as a
            // file or a queue afterwards, before it triggers APrint.
            commands->Printer = &printer;
        }
        // The dialog picks the layout and presses Print (or Close); the PDF printer's file
        // dialog takes the file it offers.
        void Answer(bool print)
        {
            // A file dialog is accepted with the file it offers, which is noted. Any other dialog
            // is taken for the print dialog without a check, so this handler is only for layouts
            // that raise no size question. "Front and disc" gives no sizes and so follows the
            // design.
            dialogs.onModal = [print, this](QDialog &d) {
                if (auto *file = qobject_cast<QFileDialog *>(&d)) {
                    offeredFiles << file->selectedFiles().value(0);
                    return int(QDialog::Accepted);
                }
                auto &form = static_cast<TPrintLayoutForm &>(d);
                form.show();
                form.SelectLayoutByName(QStringLiteral("Front and disc"));
                KeepForLook(form.grab().toImage(), QStringLiteral("print-dialog-e2e.png"));
                shown = form.SelectedLayout() && form.SelectedLayout()->Items.size() == 2;
                (print ? form.OKB : form.CancelB)->click();
                return form.result();
            };
        }
        // The front's centre at 3.375, 3.35 inches and the disc's at 3.3, 8.3 inches on
        // Letter at 100 dpi (both printed with their bleed). A queue may fit the sheet into
        // its printable area: then the disc is checked against the front at that scale.
        void CheckSheet(const QString &pdf, bool fitted = false)
        {
            const QImage page = PdfFirstPage(pdf, 100);
            QVERIFY(!page.isNull());
            // Letter at 100 dpi is 850 x 1100 pixels, so one inch is 100 pixels in all the numbers
            // below.
            QCOMPARE(page.size(), QSize(850, 1100));
            KeepForLook(page, QStringLiteral("print-dialog-sheet.png"));
            const QPointF blue = QRectF(FindColour(page, QColor(0, 0, 255))).center();
            const QPointF red = QRectF(FindColour(page, QColor(255, 0, 0))).center();
            const QString found = QStringLiteral("front centre %1,%2, disc centre %3,%4")
                                      .arg(blue.x()).arg(blue.y()).arg(red.x()).arg(red.y());
            if (!fitted) {
                // The front starts at 1, 1 and is 4.75 x 4.7 inches, so its centre is at 1 + 2.375
                // = 3.375 and 1 + 2.35 = 3.35 inches, or 337.5 and 335 pixels. The 3 pixels
                // allowed are 0.03 inch.
                QVERIFY2(qAbs(blue.x() - 337.5) <= 3 && qAbs(blue.y() - 335) <= 3, qPrintable(found));
                QVERIFY2(qAbs(red.x() - 330) <= 3 && qAbs(red.y() - 830) <= 3, qPrintable(found));
                return;
            }
            // At full size the centres are 830 - 335 = 495 pixels apart from top to bottom, so the
            // distance found gives the scale. From left to right the disc is 7.5 pixels to the
            // left of the front, so at a scale of 0.94 the test expects about 465 down and 7 to
            // the left, wherever the sheet has been moved.
            const double s = (red.y() - blue.y()) / 495.0;
            QVERIFY2(s > 0.8 && s < 1.05, qPrintable(found));
            QVERIFY2(qAbs(red.x() - blue.x() + 7.5 * s) <= 4, qPrintable(found));
        }

        // The folders and the message boxes are declared before the main window and so are
        // destroyed after it. The window can still use both while it closes.
        TempFolders folders;
        RecordingDialogs dialogs;
        std::unique_ptr<TfrmVelmoraMain> main;
        TDocumentManager *documents = nullptr;
        TPrintCommands *commands = nullptr;
        QPrinter printer{QPrinter::HighResolution};
        bool shown = false;
        QStringList offeredFiles;
    };

    // A private CUPS scheduler with one queue (the PDF-passing test printer), which this
    // process's CUPS clients talk to for as long as the object lives.
    struct PrivateQueue
    {
        PrivateQueue()
        {
            // A temporary folder of Qt is open to its owner only. Programs of the scheduler may
            // run as another user and have to be able to enter the folder and read the files in
            // it.
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
            const QString ppd = dir.filePath(QStringLiteral("test.ppd"));
            TempFolders::Write(ppd, Ppd);
            // The script is given the folder and not the name of the socket, so the name used here
            // has to be the one under which the scheduler listens there.
            const QByteArray socket = QFile::encodeName(dir.filePath(QStringLiteral("cups.sock")));
            // The variable reaches the script and clients that read the environment, while
            // cupsSetServer switches the CUPS library inside this process, which may have settled
            // on a server already. Both are needed, or some calls would go to the scheduler of the
            // machine.
            qputenv("CUPS_SERVER", socket);
            cupsSetServer(socket.constData());
            QProcess start;
            start.setProcessChannelMode(QProcess::MergedChannels);
            start.start(Script(), {QStringLiteral("start"), dir.path(), QString::fromLatin1(Queue), ppd});
            // The script has to end within 30 seconds and report success. Otherwise running stays
            // false and the tests that need the queue are skipped, as a machine without cupsd is
            // no error of the program.
            running = start.waitForFinished(30000) && start.exitCode() == 0;
        }
        ~PrivateQueue()
        {
            // The scheduler is stopped while its folder still exists: dir is a member and is
            // removed only after this body. The address is reset last, so that later printing in
            // this process goes back to the default server.
            QProcess::execute(Script(), {QStringLiteral("stop"), dir.path()});
            qunsetenv("CUPS_SERVER");
            cupsSetServer(nullptr);
        }
        static QString Script() { return QStringLiteral(VELMORA_SOURCE_DIR "/tools/private-cups"); }
        // Jobs the queue was given, done or not.
        static int Jobs()
        {
            cups_job_t *jobs = nullptr;
            // Finished jobs are counted too, since a small job may be done before the test looks.
            // The count therefore only grows while a queue lives, and a test compares it with the
            // total so far.
            const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, Queue, 0, CUPS_WHICHJOBS_ALL);
            cupsFreeJobs(count, jobs);
            return count;
        }
        // The path of a Unix socket may only be about a hundred bytes long, so the folder is
        // directly under /tmp and not in a deeper temporary folder.
        QTemporaryDir dir{QStringLiteral("/tmp/velmora-cups-XXXXXX")};
        bool running = false;
    };

private Q_SLOTS:
    // With no printer set up anywhere, File > Print opens with the PDF printer, asks for the
    // file when the job starts and offers the same file next time; a named printer that
    // cannot be reached still stops with the message. Get From Print Layout opens as well.
    void printsWithoutAnyPrinter()
    {
        MainFixture f;
        // No scheduler listens at this path, so CUPS reports no printers whatever is installed on
        // the machine.
        const QByteArray nowhere = QFile::encodeName(f.folders.Path(QStringLiteral("no-cups.sock")));
        qputenv("CUPS_SERVER", nowhere);
        cupsSetServer(nowhere.constData());
        const auto restore = qScopeGuard([] {
            qunsetenv("CUPS_SERVER");
            cupsSetServer(nullptr);
        });
        // The printer is made after the server has been redirected. One made earlier, like the one
        // in the fixture, might already have taken the default printer of the machine.
        QPrinter fresh(QPrinter::HighResolution);
        f.commands->Printer = &fresh;
        const QString pdf = f.folders.Path(QStringLiteral("chosen/labels.pdf"));
        QDir().mkpath(f.folders.Path(QStringLiteral("chosen")));
        QString printerBox;
        QStringList fileDialogs;
        bool cancelFile = false;
        // The lambda takes everything by reference, so setting cancelFile later changes the answer
        // of the second job without a new handler. Title and offered file are noted together for a
        // check of both.
        f.dialogs.onModal = [&](QDialog &d) {
            if (auto *file = qobject_cast<QFileDialog *>(&d)) {
                fileDialogs << file->windowTitle() + QLatin1Char('|') + file->selectedFiles().value(0);
                if (cancelFile)
                    return int(QDialog::Rejected);
                file->selectFile(pdf);
                return int(QDialog::Accepted);
            }
            auto &form = static_cast<TPrintLayoutForm &>(d);
            form.show();
            printerBox = form.PrinterName->text();
            form.SelectLayoutByName(QStringLiteral("Front and disc"));
            QTest::mouseClick(form.OKB, Qt::LeftButton);
            return form.result();
        };
        f.main->Action(QStringLiteral("APrint"))->trigger();
        QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join('\n')));
        QCOMPARE(printerBox, QStringLiteral("Print to PDF file"));
        QCOMPARE(fileDialogs.size(), 1);
        QVERIFY(fileDialogs[0].startsWith(QStringLiteral("Print to PDF file|")));
        QVERIFY(fileDialogs[0].endsWith(QStringLiteral(".pdf")));
        f.CheckSheet(pdf);

        // The next job offers the same file; Cancel there prints nothing.
        QFile::remove(pdf);
        cancelFile = true;
        f.main->Action(QStringLiteral("APrint"))->trigger();
        // value(1) gives an empty text if no second file dialog came up, so the comparison fails
        // cleanly and does not read past the end of the list.
        QCOMPARE(fileDialogs.value(1), QStringLiteral("Print to PDF file|") + pdf);
        QVERIFY(!QFile::exists(pdf));

        // The toolbox's and the label properties' "Get From Print Layout" open on any machine.
        QPrinter other(QPrinter::HighResolution);
        f.commands->Printer = &other;
        f.dialogs.onModal = [](QDialog &) { return int(QDialog::Rejected); };
        f.dialogs.modals.clear();
        f.main->Action(QStringLiteral("AGetDimFromLayout"))->trigger();
        QCOMPARE(f.dialogs.modals, QStringList{QStringLiteral("PrintLayoutForm")});

        // A queue chosen while its scheduler ran, which has gone since, keeps the message.
        QPrinter gone(QPrinter::HighResolution);
        {
            PrivateQueue queue;
            if (!queue.running)
                QSKIP("cupsd could not run here; a queue that goes away needs a private CUPS scheduler");
            gone.setPrinterName(QString::fromLatin1(Queue));
            QCOMPARE(gone.printerName(), QString::fromLatin1(Queue));
        }
        // The destructor of the private queue has set the address back to the default, so it has
        // to be pointed at the empty place again. Otherwise the scheduler of the machine would be
        // asked.
        qputenv("CUPS_SERVER", nowhere);
        cupsSetServer(nowhere.constData());
        f.commands->Printer = &gone;
        f.dialogs.modals.clear();
        f.main->Action(QStringLiteral("APrint"))->trigger();
        // The check comes before the print dialog: the message is shown and no dialog opens,
        // unlike the case above in which no printer was set up at all.
        QVERIFY(f.dialogs.modals.isEmpty());
        QCOMPARE(f.dialogs.errors, QStringList{QStringLiteral("Printer cannot be selected. Please check if it's installed properly.")});
    }

    // A booklet printed on both sides to a printer: between the passes a note with OK and
    // Cancel; OK sends the backs as a second job, Cancel leaves the fronts alone.
    void turnPaperQuestionHasOkAndCancel()
    {
        MainFixture f;
        PrivateQueue queue;
        if (!queue.running)
            QSKIP("cupsd could not run here; printing to a queue needs a private CUPS scheduler");
        f.printer.setPrinterName(QString::fromLatin1(Queue));
        TempFolders::Write(LayoutsFolder() + QStringLiteral("booklet.xml"), LayoutXml("Booklet", Label(6, 0, 0)));
        TCDLabel &label = *f.documents->ActiveDoc()->Label();
        // Four pages make one folded sheet printed on both sides, so there are backs to print and
        // a reason to turn the paper. With fewer there might be no second pass and no question.
        while (label.BookletSide->PageCount() < 4)
            label.BookletSide->AddPage();
        SetSetting(QStringLiteral("PrintBothSides"), true);
        QStringList notes;
        bool ok = true;
        f.dialogs.onModal = [&](QDialog &d) {
            // The box between the passes is answered with a real click on one of its buttons. Its
            // text and the captions in their order are noted first, and ok is read at that moment,
            // so the second run can cancel with the same handler.
            if (auto *box = qobject_cast<QMessageBox *>(&d)) {
                box->show();
                QStringList buttons;
                for (QAbstractButton *b : box->buttons())
                    buttons << b->text();
                notes << box->text() + QLatin1Char('|') + buttons.join(QLatin1Char(','));
                for (QAbstractButton *b : box->buttons())
                    if (b->text() == QLatin1String(ok ? "&Ok" : "&Cancel"))
                        QTest::mouseClick(b, Qt::LeftButton);
                return box->result();
            }
            auto &form = static_cast<TPrintLayoutForm &>(d);
            form.show();
            form.SelectLayoutByName(QStringLiteral("Booklet"));
            QTest::mouseClick(form.OKB, Qt::LeftButton);
            return form.result();
        };
        f.main->Action(QStringLiteral("APrint"))->trigger();
        QCOMPARE(notes, QStringList{QStringLiteral("Flip printed pages and feed them to the printer again.\nPress OK "
                                                   "when ready|&Ok,&Cancel")});
        // The first run makes two jobs, fronts and backs. The second is cancelled at the note and
        // adds only its fronts, and as finished jobs count too the total becomes 2 + 1 = 3.
        QCOMPARE(PrivateQueue::Jobs(), 2);
        ok = false;
        f.main->Action(QStringLiteral("APrint"))->trigger();
        QCOMPARE(notes.size(), 2);
        QCOMPARE(PrivateQueue::Jobs(), 3);
        QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join('\n')));
    }

    void printsToAPdfFile()
    {
        MainFixture f;
        const QString pdf = f.folders.Path(QStringLiteral("out/sheet.pdf"));
        // The folder has to exist, since the printer writes the file there and does not ask for a
        // place: its format and file name are both set beforehand.
        QDir().mkpath(f.folders.Path(QStringLiteral("out")));
        f.printer.setOutputFormat(QPrinter::PdfFormat);
        f.printer.setOutputFileName(pdf);
        f.printer.setResolution(300);

        // Close prints nothing.
        f.Answer(false);
        f.main->Action(QStringLiteral("APrint"))->trigger();
        // The flag is set only if the layout was found with both labels. It shows that no file was
        // written because Close was pressed, and not because the dialog failed to open.
        QVERIFY(f.shown);
        QVERIFY(!QFile::exists(pdf));

        f.Answer(true);
        f.main->Action(QStringLiteral("APrint"))->trigger();
        QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join('\n')));
        QVERIFY(QFile::exists(pdf));
        // Printing remembers the layout, and the name stored here is what the dialog can open with
        // next time.
        QCOMPARE(GetSetting(QStringLiteral("LastPrintLayout")).toString(), QStringLiteral("Front and disc"));
        f.CheckSheet(pdf);
    }

    // Three documents open: Ctrl+P prints the document of the tab shown. The dialog's
    // preview shows that design's pictures and offers to add only the labels it uses.
    void printDialogShowsTheActiveDocument()
    {
        MainFixture f;
        f.printer.setOutputFormat(QPrinter::PdfFormat);
        f.printer.setOutputFileName(f.folders.Path(QStringLiteral("sheet.pdf")));
        f.documents->ANewExecute();
        TCDLabel &green = *f.documents->ActiveDoc()->Label();
        AddFill(green, siFront, TRect(-50, -50, 600, 600), QColor(0, 255, 0));
        // Switching off the back makes this design differ from the other two in the sides it uses
        // as well as in its colour.
        green.GetSide(siBack)->Enabled = false;
        f.documents->ANewExecute();
        AddFill(*f.documents->ActiveDoc()->Label(), siFront, TRect(-50, -50, 600, 600), QColor(255, 255, 0));
        f.main->resize(1200, 800);
        QVERIFY(UserInput::Activate(f.main.get()));
        QColor front;
        bool backOffered = false;
        f.dialogs.onModal = [&](QDialog &d) {
            auto &form = static_cast<TPrintLayoutForm &>(d);
            form.show();
            form.SelectLayoutByName(QStringLiteral("Front and disc"));
            const TPreviewMapping map(ScreenPPI(), form.pb->size(), form.PaperInches());
            // The colour in the middle of the first label tells whose design is drawn, as each
            // document has a front of another colour.
            front = form.PreviewBitmap.pixelColor(map.LabelRect(*form.SelectedLayout()->Items[0]).center());
            backOffered = form.AddLabelMenu->findChild<QAction *>(QStringLiteral("AddLabel3"))->isVisible();
            return int(QDialog::Rejected);
        };
        QTabBar *tabs = f.main->JvTabBar1();
        // The third document is the active one at the start, so the cases begin with another tab
        // and come back to it last. A dialog that took the newest or the first document would fail
        // at least one of them.
        const struct
        {
            int tab;
            QColor front;
            bool back;
        } cases[] = {{1, QColor(0, 255, 0), false}, {0, QColor(0, 0, 255), true}, {2, QColor(255, 255, 0), true}};
        for (const auto &c : cases) {
            QVERIFY(UserInput::Activate(f.main.get())); // back from the last dialog
            UserInput::Click(tabs, tabs->tabRect(c.tab).center());
            QCoreApplication::processEvents();
            // The colour of the case before is wiped out first. If Ctrl+P opened no dialog, the
            // old value would otherwise still be there and might be taken for the new one.
            front = QColor();
            UserInput::Key(Qt::Key_P, Qt::ControlModifier);
            QCOMPARE(front, c.front);
            QCOMPARE(backOffered, c.back);
        }
    }

    void getFromPrintLayoutTakesTheLabelSizes()
    {
        MainFixture f;
        f.printer.setOutputFormat(QPrinter::PdfFormat);
        f.printer.setOutputFileName(f.folders.Path(QStringLiteral("out/sheet.pdf")));
        TempFolders::Write(LayoutsFolder() + QStringLiteral("sized.xml"),
                           LayoutXml("Sized", Label(1, 0, 0, 5, 4.5) + Label(4, 0, 5, 4.7, 1.5)));
        QStringList buttons;
        f.dialogs.onModal = [&buttons](QDialog &d) {
            auto &form = static_cast<TPrintLayoutForm &>(d);
            form.show();
            form.SelectLayoutByName(QStringLiteral("Sized"));
            buttons << form.OKB->text() << form.CancelB->text();
            // In this mode the dialog only hands over sizes, so the LightScribe button is hidden
            // and the buttons say Ok and Cancel. If that is not so the handler rejects, and the
            // sizes checked below stay at their old values.
            if (!form.Button1->isHidden() || !form.DimensionsOnly)
                return int(QDialog::Rejected);
            form.OKB->click(); // no size question in this mode
            return form.result();
        };
        f.main->Action(QStringLiteral("AGetDimFromLayout"))->trigger();
        QCOMPARE(buttons, QStringList({"&Ok", "&Cancel"}));
        QCOMPARE(f.dialogs.modals.count(QStringLiteral("PrintLayoutForm")), 1);
        QVERIFY2(!f.dialogs.modals.contains(QStringLiteral("frmCorrectSize")), qPrintable(f.dialogs.modals.join(' ')));
        const TCDLabel &label = *f.documents->ActiveDoc()->Label();
        // The sizes of the layout go straight into the active design, 5 x 4.5 for the front and
        // 4.7 for the disc, and the document counts as modified. No file is printed.
        QCOMPARE(label.Dim.FrontWidth, 5.0);
        QCOMPARE(label.Dim.FrontHeight, 4.5);
        QCOMPARE(label.Dim.DiscOuterDiameter, 4.7);
        QVERIFY(f.documents->ActiveDoc()->Modified());
        QVERIFY(!QFile::exists(f.folders.Path(QStringLiteral("out/sheet.pdf"))));
    }

    void getFromPrintLayoutFillsOpenLabelProperties()
    {
        MainFixture f;
        f.printer.setOutputFormat(QPrinter::PdfFormat);
        f.printer.setOutputFileName(f.folders.Path(QStringLiteral("out/sheet.pdf")));
        TempFolders::Write(LayoutsFolder() + QStringLiteral("sized.xml"),
                           LayoutXml("Sized", Label(6, 0, 0, 5.5, 8.5)));
        f.dialogs.onModal = [](QDialog &d) {
            auto &form = static_cast<TPrintLayoutForm &>(d);
            form.show();
            form.SelectLayoutByName(QStringLiteral("Sized"));
            form.OKB->click();
            return form.result();
        };
        const TCDLabel &label = *f.documents->ActiveDoc()->Label();
        // The old width is kept to show that the design itself is left alone. The modified mark is
        // also cleared, as the new document might already have it.
        const double bookletWidth = label.Dim.BookletWidth;
        f.documents->ActiveDoc()->SetModified(false);
        TfrmLabelProperties properties;
        properties.Fill(label, {}, 0, siFront);
        // The command finds an open properties dialog through this global pointer. It has to be
        // null again right after the call, because the dialog is a local object and the pointer
        // would outlive it.
        frmLabelProperties = &properties;
        f.main->Action(QStringLiteral("AGetDimFromLayout"))->trigger();
        frmLabelProperties = nullptr;
        // The dialog's values take the sizes; the design waits for the dialog's OK.
        QCOMPARE(properties.Current.Entries[pkBooklet].Dim1, 5.5);
        QCOMPARE(properties.Current.Entries[pkBooklet].Dim2, 8.5);
        QVERIFY(properties.Current.Entries[pkBooklet].Visible);
        QCOMPARE(label.Dim.BookletWidth, bookletWidth);
        QVERIFY(!f.documents->ActiveDoc()->Modified());
        QVERIFY(f.dialogs.errors.isEmpty());
    }

    void printsToACupsQueue()
    {
        MainFixture f;
        PrivateQueue queue;
        if (!queue.running)
            QSKIP("cupsd could not run here; printing to a queue needs a private CUPS scheduler");
        f.printer.setPrinterName(QString::fromLatin1(Queue));
        QCOMPARE(f.printer.outputFormat(), QPrinter::NativeFormat);

        // Trays and media types come from the queue; a layout's media type is chosen by id.
        QByteArray glossy = LayoutXml("Glossy", Label(1, 1, 1));
        // Changes the text that LayoutXml writes into a media type of 3, which the boxes show as
        // "Glossy Photo". If LayoutXml wrote the attribute differently, nothing would be replaced
        // and the layout would show "Default".
        glossy.replace("MediaType=\"0\"", "MediaType=\"3\"");
        TempFolders::Write(LayoutsFolder() + QStringLiteral("glossy.xml"), glossy);
        QStringList boxes;
        f.dialogs.onModal = [&boxes](QDialog &d) {
            auto &form = static_cast<TPrintLayoutForm &>(d);
            form.show();
            form.SelectLayoutByName(QStringLiteral("Glossy"));
            for (int i = 0; i < form.MediaTypeCB->count(); ++i)
                boxes << form.MediaTypeCB->itemText(i);
            boxes << form.MediaTypeCB->currentText();
            for (int i = 0; i < form.TrayCB->count(); ++i)
                boxes << form.TrayCB->itemText(i);
            // The queue names no tray of its own: the PPD's default is the one a job takes.
            boxes << form.TrayCB->currentText();
            // This layout has media type 0, so the box has to go back to "Default". A choice left
            // over from the glossy layout would send the wrong paper to the printer.
            form.SelectLayoutByName(QStringLiteral("Front and disc"));
            boxes << form.MediaTypeCB->currentText();
            return int(QDialog::Rejected);
        };
        f.main->Action(QStringLiteral("APrint"))->trigger();
        // The nine entries are the four media types, the one chosen for the glossy layout, the two
        // trays, the tray chosen, and the media type after changing the layout. Apart from
        // "Default", the names come from the PPD text at the top, so a change there has to be made
        // here too.
        QCOMPARE(boxes, QStringList({"Default", "Plain Paper", "Glossy Photo", "Printable Disc", "Glossy Photo",
                                     "Upper Tray", "Lower Tray", "Lower Tray", "Default"}));

        f.Answer(true);
        f.main->Action(QStringLiteral("APrint"))->trigger();
        QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join('\n')));
        cups_job_t *jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, Queue, 0, CUPS_WHICHJOBS_ALL);
        // The id is copied before the list is freed, as the jobs belong to the CUPS library. The
        // queue is new and the first dialog was rejected, so exactly one job is expected.
        const int id = count > 0 ? jobs[0].id : 0;
        cupsFreeJobs(count, jobs);
        QCOMPARE(count, 1);
        QElapsedTimer timer;
        timer.start();
        const QString out = queue.dir.filePath(QStringLiteral("out.prn"));
        // The filters work in processes of their own, so the file is looked at again every 100 ms
        // for up to 30 seconds. A new QFileInfo is made each time, because a kept one could go on
        // returning the size it read first.
        while (QFileInfo(out).size() == 0 && timer.elapsed() < 30000)
            QThread::msleep(100);
        if (QFileInfo(out).size() == 0)
            QSKIP("the filters of the private scheduler did not finish the job; the job was queued");
        // The first bytes have arrived but the rest may still be on its way, so the test waits a
        // little longer before it reads the PDF.
        QThread::msleep(300);
        QVERIFY(id > 0);
        // The queue has margins of 18 points and may shrink the sheet to fit inside them, so the
        // places are checked relative to each other and not to the paper.
        f.CheckSheet(out, true);
    }
};

// Runs the two test classes one after the other in one application, with the same arguments for
// both. Each object is gone before the next is made.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // As the program does at start.
    ApplyProgramVersion();
    int status = 0;
    {
        TestPrintDialog dialog;
        status |= QTest::qExec(&dialog, argc, argv);
    }
    {
        TestPrintCommand command;
        status |= QTest::qExec(&command, argc, argv);
    }
    // qExec returns 0 when all tests of a class pass. Joining the two values with or keeps the
    // exit status different from 0 if either class had a failure, even when the second one passes.
    return status;
}
#include "tst_printdialog.moc"
