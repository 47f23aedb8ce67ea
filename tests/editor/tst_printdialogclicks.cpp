// The print dialog driven with clicks and keys through its window: leaving a changed
// layout by any route, hand-written layout files with odd and extreme values, the list
// scrolled to the layout chosen, and controls that stay where they are.
#include "support/TestServices.h"
#include "support/UserInput.h"
#include "PrintDialogFixture.h"
#include "ShellTestSupport.h"
#include "printing/PdfFiles.h"

#include "editor/dialogs/TitleFit.h"
#include "editor/language/LanguageDispatcher.h"
#include "editor/printdialog/GridLayout.h"
#include "editor/printdialog/LengthEdit.h"
#include "editor/printdialog/PreviewBox.h"
#include "editor/printdialog/PreviewGeometry.h"
#include "editor/printdialog/PrintLayoutForm.h"
#include "model/document/CDLabel.h"
#include "model/globals/DataFolders.h"
#include "model/services/ModelServices.h"
#include "platform/ScreenMetrics.h"
#include "printing/target/CupsOptions.h"
#include "TestPaths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtTest/QTest>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <cups/cups.h>
#include <memory>

namespace {

// A layout file as a user or another program may write it; page and label attributes as
// given.
QByteArray LayoutXml(const QString &name, const QString &labels, const QString &layoutAttributes = QString(),
                     const QString &notes = QString())
{
    const QString attributes = layoutAttributes.isEmpty()
                                   ? QStringLiteral("Units=\"0\" MediaType=\"0\" Orientation=\"1\" PrinterPageSize=\"False\" "
                                                    "CustomPageWidth=\"8.500\" CustomPageHeight=\"11.000\"")
                                   : layoutAttributes;
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Layout Name=\"%1\" %2 Notes=\"%3\">\n%4</Layout>\n")
        .arg(name.toHtmlEscaped(), attributes, notes.toHtmlEscaped(), labels)
        .toUtf8();
}

// A label element; attributes other than ID as given (the reader requires Aligned, Left,
// Top, AlignWith and AlignTo).
QString Label(int id, const QString &attributes = QStringLiteral("Aligned=\"0\" Left=\"1\" Top=\"1\" AlignWith=\"-1\" "
                                                                 "AlignTo=\"0\""))
{
    return QStringLiteral("<L ID=\"%1\" %2/>\n").arg(id).arg(attributes);
}

QStringList Captions(QTreeWidget *list)
{
    QStringList captions;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        captions << list->topLevelItem(i)->text(0);
    return captions;
}

// Opens the box's list with a click and clicks the entry.
bool Choose(QComboBox *box, int index)
{
    UserInput::Click(box);
    QAbstractItemView *view = box->view();
    if (!QTest::qWaitFor([view] { return view->isVisible(); }))
        return false;
    UserInput::Click(view->viewport(), view->visualRect(box->model()->index(index, 0)).center());
    return !view->isVisible() && box->currentIndex() == index;
}

// Clicks the menu's entry as soon as the menu shows (from within the loop of a menu
// that a press opens and runs itself); gives up after a few seconds.
void ClickWhenShown(QMenu *menu, QAction *entry)
{
    auto *poll = new QTimer(menu);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, menu, [=] {
        if (menu->isVisible()) {
            poll->deleteLater();
            UserInput::Click(menu, menu->actionGeometry(entry).center());
        } else if (++*tries > 200) {
            poll->deleteLater();
        }
    });
    poll->start(20);
}

QToolButton *ButtonOf(QWidget *parent, QAction *action)
{
    for (QToolButton *b : parent->findChildren<QToolButton *>())
        if (b->defaultAction() == action && b->isVisible())
            return b;
    return nullptr;
}

// A private CUPS scheduler with one PPD queue whose driver declares trays and media
// types (its defaults: the lower tray, plain paper); this process's CUPS clients talk to
// it while the object lives.
struct PrivateQueue
{
    static constexpr const char *Name = "velmora-clicks";
    PrivateQueue()
    {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        const QString ppd = dir.filePath(QStringLiteral("trays.ppd"));
        TempFolders::Write(ppd, R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "VCLICKS.PPD"
*Manufacturer: "Velmora"
*Product: "(Clicks)"
*ModelName: "Velmora Clicks Printer"
*ShortNickName: "Velmora Clicks Printer"
*NickName: "Velmora Clicks Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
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
*ImageableArea Letter/US Letter: "18 36 594 756"
*DefaultPaperDimension: Letter
*PaperDimension Letter/US Letter: "612 792"
*OpenUI *InputSlot/Paper Source: PickOne
*OrderDependency: 20 AnySetup *InputSlot
*DefaultInputSlot: Lower
*InputSlot Upper/Upper Tray: "<</MediaPosition 0>>setpagedevice"
*InputSlot Lower/Lower Tray: "<</MediaPosition 1>>setpagedevice"
*InputSlot DiscTray/Disc Tray: "<</MediaPosition 3>>setpagedevice"
*CloseUI: *InputSlot
*OpenUI *MediaType/Media Type: PickOne
*OrderDependency: 30 AnySetup *MediaType
*DefaultMediaType: Plain
*MediaType Plain/Plain Paper: "<</MediaType (Plain)>>setpagedevice"
*MediaType Glossy/Glossy Photo: "<</MediaType (Glossy)>>setpagedevice"
*MediaType CDLabel/Printable Disc: "<</MediaType (CDLabel)>>setpagedevice"
*CloseUI: *MediaType
)ppd");
        const QByteArray socket = QFile::encodeName(dir.filePath(QStringLiteral("cups.sock")));
        qputenv("CUPS_SERVER", socket);
        cupsSetServer(socket.constData());
        QProcess start;
        start.setProcessChannelMode(QProcess::MergedChannels);
        start.start(QStringLiteral(VELMORA_SOURCE_DIR "/tools/private-cups"),
                    {QStringLiteral("start"), dir.path(), QString::fromLatin1(Name), ppd});
        running = start.waitForFinished(30000) && start.exitCode() == 0;
    }
    ~PrivateQueue()
    {
        QProcess::execute(QStringLiteral(VELMORA_SOURCE_DIR "/tools/private-cups"), {QStringLiteral("stop"), dir.path()});
        qunsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }
    QTemporaryDir dir{QStringLiteral("/tmp/velmora-cups-XXXXXX")};
    bool running = false;
};

struct Fixture : PrintFormFixture
{
    Fixture()
    {
        SetSetting(QStringLiteral("TutPrint"), false); // no balloon over the controls clicked
    }
    static QByteArray Read(const QString &file) { return TempFolders::Read(LayoutsFolder() + file); }
    // The dialog over the design with every layout of the folder, shown and active.
    TPrintLayoutForm &Open(const QString &last = QString())
    {
        NewForm();
        form->LastLayoutName = last;
        form->LoadLayouts();
        UserInput::Activate(form.get());
        return *form;
    }
    void ClickLayout(const QString &name) { ClickEntry(form->LayoutsLB, Entry(form->LayoutsLB, name)); }
    void ClickLabel(int index) { ClickEntry(form->ListView1, form->ListView1->topLevelItem(index)); }
    void ClickToolbar(const char *action)
    {
        UserInput::Click(form->ToolBar->widgetForAction(form->Action(QLatin1String(action))));
    }
    // Add label, then the label type's entry of the menu that opens.
    void AddLabel(int id)
    {
        UserInput::Click(ButtonOf(form->GroupBox3, form->Action(QStringLiteral("AddItemA"))));
        QMenu *menu = form->AddLabelMenu;
        QTRY_VERIFY(menu->isVisible());
        QAction *item = menu->findChild<QAction *>(QStringLiteral("AddLabel%1").arg(id));
        UserInput::Click(menu, menu->actionGeometry(item).center());
    }
    void TypeInto(QLineEdit *box, const QString &text)
    {
        UserInput::Click(box);
        box->selectAll();
        UserInput::Type(text);
    }
};

} // namespace

class TestPrintDialogClicks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Layout A gets a Back label and its Front is aligned to it. A search or another tab
    // keeps A listed and shown (no question pops up while typing); leaving A, by clicking
    // another layout, New or Copy, asks about A first: Yes writes A's file, No brings A
    // back from it. A copy takes A as edited. Nothing is asked about A again on Close.
    void leavingAChangedLayoutAsks_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("shown"); // the layout shown after leaving A
        QTest::newRow("find, yes") << "find" << true << "Beta";
        QTest::newRow("find, no") << "find" << false << "Beta";
        QTest::newRow("tab, no") << "tab" << false << "Beta";
        QTest::newRow("new, yes") << "new" << true << "New Layout";
        QTest::newRow("copy, no") << "copy" << false << "Layout A - Copy";
    }
    void leavingAChangedLayoutAsks()
    {
        QFETCH(QString, route);
        QFETCH(bool, yes);
        QFETCH(QString, shown);
        Fixture f;
        const QByteArray a = LayoutXml(QStringLiteral("Layout A"), Label(1));
        f.Write(QStringLiteral("a.xml"), a);
        f.Write(QStringLiteral("b.xml"), LayoutXml(QStringLiteral("Beta"), Label(4)));
        TPrintLayoutForm &form = f.Open(QStringLiteral("Layout A"));
        QCOMPARE(form.LayoutName->text(), QStringLiteral("Layout A"));
        f.AddLabel(3);
        QCOMPARE(Captions(form.ListView1), QStringList({"Front", "Back"}));
        f.ClickLabel(0);
        QVERIFY(Choose(form.ComboBox1, 1));
        QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("Back"));
        QVERIFY(form.Action(QStringLiteral("ASave"))->isEnabled());

        f.dialogs.answerYes = yes;
        if (route == QLatin1String("find") || route == QLatin1String("tab")) {
            if (route == QLatin1String("find")) {
                UserInput::Click(form.mbTBXEdit4);
                UserInput::Type(QStringLiteral("bet"));
            } else {
                UserInput::Click(form.TabSet1, form.TabSet1->tabRect(2).center());
            }
            QTRY_VERIFY(!form.SearchTimer.isActive());
            QVERIFY(f.dialogs.questions.isEmpty());
            QCOMPARE(Captions(form.LayoutsLB), QStringList({"Beta", "Layout A"}));
            QCOMPARE(form.LayoutName->text(), QStringLiteral("Layout A"));
            QCOMPARE(Captions(form.ListView1), QStringList({"Front", "Back"}));
            QVERIFY(form.Action(QStringLiteral("ASave"))->isEnabled());
            f.ClickLayout(QStringLiteral("Beta"));
        } else {
            f.ClickToolbar(route == QLatin1String("new") ? "ANew" : "ACopy");
        }
        QCOMPARE(f.dialogs.questions,
                 QStringList{QStringLiteral("You have changed print layout \"Layout A\".\nDo you want to save the changes?")});
        QCOMPARE(form.LayoutName->text(), shown);
        if (yes) {
            const QByteArray saved = Fixture::Read(QStringLiteral("a.xml"));
            QVERIFY2(saved.contains("ID=\"3\"") && saved.contains("Aligned=\"1\""), saved.constData());
        } else {
            QCOMPARE(Fixture::Read(QStringLiteral("a.xml")), a);
            QCOMPARE(f.Layout(QStringLiteral("Layout A"))->Items.size(), size_t(1));
        }
        if (route == QLatin1String("copy"))
            QCOMPARE(Captions(form.ListView1), QStringList({"Front", "Back"}));
        // Only a layout made by New or Copy is left to ask about.
        f.dialogs.threeWayAnswer = DialogServices::No;
        UserInput::Click(form.CancelB);
        QVERIFY(!form.isVisible());
        const int more = route == QLatin1String("new") || route == QLatin1String("copy") ? 1 : 0;
        QCOMPARE(f.dialogs.questions.size(), 1 + more);
        if (more)
            QVERIFY(f.dialogs.questions.last().contains(QLatin1Char('"') + shown + QLatin1Char('"')));
    }

    // A changed layout kept through a search is the one Save writes.
    void saveAfterASearchWritesTheChangedLayout()
    {
        Fixture f;
        f.Write(QStringLiteral("a.xml"), LayoutXml(QStringLiteral("Layout A"), Label(1)));
        f.Write(QStringLiteral("b.xml"), LayoutXml(QStringLiteral("New layout for CDs"), Label(4)));
        TPrintLayoutForm &form = f.Open(QStringLiteral("Layout A"));
        f.AddLabel(3);
        UserInput::Click(form.mbTBXEdit4);
        UserInput::Type(QStringLiteral("new layout"));
        QTRY_VERIFY(!form.SearchTimer.isActive());
        QCOMPARE(form.LayoutName->text(), QStringLiteral("Layout A"));
        f.ClickToolbar("ASave");
        QVERIFY(Fixture::Read(QStringLiteral("a.xml")).contains("ID=\"3\""));
        QVERIFY(!form.Action(QStringLiteral("ASave"))->isEnabled());
        UserInput::Click(form.CancelB);
        QVERIFY(!form.isVisible());
        QVERIFY(f.dialogs.questions.isEmpty());
        // Without changes a search lists only what it finds.
        form.show();
        QVERIFY(UserInput::Activate(&form));
        form.mbTBXEdit4->clear();
        UserInput::Click(form.mbTBXEdit4);
        UserInput::Type(QStringLiteral("new layout"));
        QTRY_VERIFY(!form.SearchTimer.isActive());
        QCOMPARE(Captions(form.LayoutsLB), QStringList{"New layout for CDs"});
    }

    // A copy edited and then left by New is asked about; Yes saves the copy into a file
    // of its own and leaves the copied layout's file alone.
    void editedCopyIsAskedAboutOnNew()
    {
        Fixture f;
        const QByteArray a = LayoutXml(QStringLiteral("Layout A"), Label(4));
        f.Write(QStringLiteral("a.xml"), a);
        TPrintLayoutForm &form = f.Open(QStringLiteral("Layout A"));
        f.ClickToolbar("ACopy");
        QCOMPARE(form.LayoutName->text(), QStringLiteral("Layout A - Copy"));
        f.ClickLabel(0);
        QVERIFY(Choose(form.ComboBox1, 2));
        f.dialogs.answerYes = true;
        f.ClickToolbar("ANew");
        QCOMPARE(f.dialogs.questions.size(), 1);
        QVERIFY(f.dialogs.questions[0].contains(QStringLiteral("\"Layout A - Copy\"")));
        QVERIFY(Fixture::Read(QStringLiteral("Layout A - Copy.xml")).contains("Aligned=\"2\""));
        QCOMPARE(Fixture::Read(QStringLiteral("a.xml")), a);
        QCOMPARE(form.LayoutName->text(), QStringLiteral("New Layout"));
    }

    // Values a hand-written file may hold: the boxes show what the dialog works with.
    // An unknown unit is read as inches, an unknown placement as top-left, an unknown side
    // to align to as none; lengths past seven digits show in exponent form.
    void oddValuesShowAsTheyAreUsed_data()
    {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("unitsShown");
        QTest::addColumn<QString>("placementShown");
        QTest::addColumn<QString>("sideShown");
        QTest::addColumn<QString>("widthShown");
        QTest::newRow("unknown unit") << "3"
                                      << "Aligned=\"0\" Left=\"1\" Top=\"1\" AlignWith=\"-1\" AlignTo=\"0\""
                                      << "inches" << "Absolute (Top-Left)" << "" << "0.000";
        QTest::newRow("unknown placement") << "0"
                                           << "Aligned=\"5\" Left=\"1\" Top=\"1\" AlignWith=\"-1\" AlignTo=\"0\""
                                           << "inches" << "Absolute (Top-Left)" << "" << "0.000";
        QTest::newRow("unknown side") << "2"
                                      << "Aligned=\"1\" Left=\"1\" Top=\"1\" Width=\"0\" Height=\"0\" AlignWith=\"1\" "
                                         "AlignTo=\"7\""
                                      << "mm" << "Aligned to other label" << "" << "0.000";
        QTest::newRow("huge size") << "0"
                                   << "Aligned=\"0\" Left=\"1\" Top=\"1\" Width=\"1E+300\" Height=\"12345678.9\" "
                                      "AlignWith=\"-1\" AlignTo=\"0\""
                                   << "inches" << "Absolute (Top-Left)" << "" << "1E+300";
    }
    void oddValuesShowAsTheyAreUsed()
    {
        QFETCH(QString, units);
        QFETCH(QString, label);
        QFETCH(QString, unitsShown);
        QFETCH(QString, placementShown);
        QFETCH(QString, sideShown);
        QFETCH(QString, widthShown);
        Fixture f;
        f.Write(QStringLiteral("odd.xml"),
                LayoutXml(QStringLiteral("Odd"), Label(1, label) + Label(4),
                          QStringLiteral("Units=\"%1\" Orientation=\"1\" PrinterPageSize=\"False\" "
                                         "CustomPageWidth=\"8.5\" CustomPageHeight=\"11\"")
                              .arg(units)));
        TPrintLayoutForm &form = f.Open(QStringLiteral("Odd"));
        f.ClickLabel(0);
        QCOMPARE(form.UnitsCB->currentText(), unitsShown);
        QCOMPARE(form.ComboBox1->currentText(), placementShown);
        if (form.ComboBox3->isVisible())
            QCOMPARE(form.ComboBox3->currentText(), sideShown);
        QCOMPARE(form.mbTBXEdit1->text(), widthShown);
        if (widthShown == QLatin1String("1E+300"))
            QCOMPARE(form.mbTBXEdit2->text(), QStringLiteral("1.234568E+007"));
        QVERIFY(!form.Action(QStringLiteral("ASave"))->isEnabled());
    }

    // Choosing "Absolute (Center)" for a label stored with an unknown placement moves its
    // Left/Top from the top-left corner it is placed by; choosing the unit shown again
    // changes nothing.
    void unknownPlacementConvertsFromTopLeft()
    {
        Fixture f;
        f.Write(QStringLiteral("odd.xml"),
                LayoutXml(QStringLiteral("Odd"),
                          Label(1, QStringLiteral("Aligned=\"5\" Left=\"1\" Top=\"1\" Width=\"4\" Height=\"2\" "
                                                  "AlignWith=\"-1\" AlignTo=\"0\"")),
                          QStringLiteral("Units=\"3\" Orientation=\"1\" PrinterPageSize=\"True\" "
                                         "CustomPageWidth=\"0\" CustomPageHeight=\"0\"")));
        TPrintLayoutForm &form = f.Open(QStringLiteral("Odd"));
        QVERIFY(Choose(form.UnitsCB, 0));
        QVERIFY(!form.Action(QStringLiteral("ASave"))->isEnabled());
        QVERIFY(Choose(form.ComboBox1, 2));
        QCOMPARE(form.Edit4->text(), QStringLiteral("3.000"));
        QCOMPARE(form.Edit5->text(), QStringLiteral("2.000"));
        QVERIFY(Choose(form.ComboBox1, 0));
        QCOMPARE(form.Edit4->text(), QStringLiteral("1.000"));
        QCOMPARE(form.Edit5->text(), QStringLiteral("1.000"));
    }

    // A sheet a fraction of an inch across, or a label of 1E+300 inches: the preview
    // stays a picture of the paper with its labels, and the dialog answers at once.
    void extremeSizesKeepThePreviewSane_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("front");
        QTest::newRow("half-inch sheet") << "CustomPageWidth=\"0.500\" CustomPageHeight=\"0.500\""
                                         << "Aligned=\"0\" Left=\"0\" Top=\"0\" AlignWith=\"-1\" AlignTo=\"0\"";
        QTest::newRow("huge label") << "CustomPageWidth=\"8.500\" CustomPageHeight=\"11.000\""
                                    << "Aligned=\"0\" Left=\"1\" Top=\"1\" Width=\"1E+300\" Height=\"1E+300\" "
                                       "AlignWith=\"-1\" AlignTo=\"0\"";
    }
    void extremeSizesKeepThePreviewSane()
    {
        QFETCH(QString, page);
        QFETCH(QString, front);
        Fixture f;
        f.Write(QStringLiteral("odd.xml"),
                LayoutXml(QStringLiteral("Odd"), Label(1, front),
                          QStringLiteral("Units=\"0\" Orientation=\"1\" PrinterPageSize=\"False\" ") + page));
        TPrintLayoutForm &form = f.Open(QStringLiteral("Odd"));
        QCOMPARE(form.LayoutName->text(), QStringLiteral("Odd"));
        const TPlacedPrintItem &item = *f.Layout(QStringLiteral("Odd"))->Items[0];
        // The picture is never larger than the box that shows it.
        QVERIFY2(item.Picture.width() <= form.pb->width() && item.Picture.height() <= form.pb->height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(item.Picture.width()).arg(item.Picture.height())));
        const QImage &shown = form.PreviewBitmap;
        KeepForLook(shown, QStringLiteral("print-dialog-extreme-%1.png").arg(QTest::currentDataTag()).replace(' ', '-'));
        // The label starts at its corner of the paper, framed in red, its picture inside,
        // and runs off the box to the right and bottom; nothing is drawn above or left of it.
        const TPreviewMapping map(ScreenPPI(), form.pb->size(), form.PaperInches());
        const QPoint corner = map.Map(item.Left, item.Top);
        QCOMPARE(shown.pixelColor(corner), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(corner + QPoint(3, 3)), QColor(0, 160, 0));
        QCOMPARE(shown.pixelColor(QPoint(shown.width() - 1, corner.y())), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(QPoint(corner.x(), shown.height() - 1)), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(shown.width() - 2, shown.height() - 2), QColor(0, 160, 0));
        for (int x = 0; x < corner.x() - 1; ++x)
            QVERIFY2(shown.pixelColor(x, shown.height() / 2) != QColor(Qt::red), qPrintable(QString::number(x)));
        for (int y = 0; y < corner.y() - 1; ++y)
            QVERIFY2(shown.pixelColor(shown.width() / 2, y) != QColor(Qt::red), qPrintable(QString::number(y)));
        // Clicking the label selects it; clicking left of it selects nothing.
        UserInput::Click(form.pb, corner + QPoint(10, 10));
        QCOMPARE(form.SelectedLabel(), 0);
        if (corner.x() > 3) {
            UserInput::Click(form.pb, QPoint(1, corner.y() + 10));
            QCOMPARE(form.SelectedLabel(), -1);
        }
    }

    // The layout chosen last is selected and shown in the list on opening, wherever it
    // sorts, in the full and the compact dialog.
    void lastLayoutIsScrolledIntoView_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::newRow("full") << false;
        QTest::newRow("compact") << true;
    }
    void lastLayoutIsScrolledIntoView()
    {
        QFETCH(bool, compact);
        Fixture f;
        for (int i = 100; i < 240; ++i)
            Fixture::Write(QStringLiteral("l%1.xml").arg(i), LayoutXml(QStringLiteral("Layout %1").arg(i), Label(1)));
        f.form.reset();
        auto form = std::make_unique<TPrintLayoutForm>(f.label, f.printer);
        form->CompactMode = compact;
        form->LastLayoutName = QStringLiteral("layout 230");
        form->LoadLayouts();
        QVERIFY(UserInput::Activate(form.get()));
        QTreeWidgetItem *chosen = Entry(form->LayoutsLB, QStringLiteral("Layout 230"));
        QVERIFY(chosen && chosen->isSelected());
        const QRect row = form->LayoutsLB->visualItemRect(chosen);
        QVERIFY2(form->LayoutsLB->viewport()->rect().contains(row),
                 qPrintable(QStringLiteral("row %1..%2, list %3 high").arg(row.top()).arg(row.bottom())
                                .arg(form->LayoutsLB->viewport()->height())));
    }

    // Choosing layouts and labels of every kind leaves the dialog's height and its buttons
    // where they were, and the name box shows each name from its start.
    void controlsStayWhereTheyAre()
    {
        Fixture f;
        const QString longName = QStringLiteral("Avery 5931 — 2 discs 117.5 mm, 41.3 mm hole, 4 spine strips 5.6 x "
                                                "119.1 mm, Letter");
        Fixture::Write(QStringLiteral("a.xml"), LayoutXml(QStringLiteral("A front"), Label(1)));
        Fixture::Write(QStringLiteral("b.xml"),
                       LayoutXml(QStringLiteral("B back and box"), Label(3) + Label(5) + Label(4),
                                 QString(), QStringLiteral("Back inlays and a DVD box")));
        Fixture::Write(QStringLiteral("c.xml"), LayoutXml(longName, Label(4) + Label(10)));
        Fixture::Write(QStringLiteral("d.xml"),
                       LayoutXml(QStringLiteral("D aligned"),
                                 Label(1) + Label(3, QStringLiteral("Aligned=\"1\" Left=\"0\" Top=\"0\" Width=\"0\" "
                                                                    "Height=\"0\" AlignWith=\"0\" AlignTo=\"1\""))));
        Fixture::Write(QStringLiteral("e.xml"),
                       LayoutXml(QStringLiteral("E with long notes"), Label(1), QString(),
                                 QStringLiteral("Strips and other labels of odd sizes are any-size labels. Also sold "
                                                "as: 5691, 5692, 5694, 5698, 6692, 8536, 8691, 8692, 8694, 8695, "
                                                "8699, 8831, 8832, 8842, 8844, 8846, 8847, 8931, 8941, 8942. "
                                                "Print a test sheet on plain paper first.")));
        TPrintLayoutForm &form = f.Open(QStringLiteral("A front"));
        const QRect dialog = form.geometry();
        const QRect print = form.OKB->geometry();
        const QRect group = form.GroupBox4->geometry();
        const QRect list = form.LayoutsLB->geometry();
        auto same = [&](const QString &where) {
            const QString seen = QStringLiteral("%1: dialog %2 high, Print at %3, position group at %4, list %5 high")
                                     .arg(where)
                                     .arg(form.height())
                                     .arg(form.OKB->geometry().top())
                                     .arg(form.GroupBox4->geometry().top())
                                     .arg(form.LayoutsLB->height());
            return std::make_pair(form.geometry() == dialog && form.OKB->geometry() == print
                                      && form.GroupBox4->geometry() == group && form.LayoutsLB->geometry() == list,
                                  seen);
        };
        for (const QString name : {QStringLiteral("B back and box"), longName, QStringLiteral("D aligned"),
                                   QStringLiteral("E with long notes"), QStringLiteral("A front")}) {
            f.ClickLayout(name);
            QCOMPARE(form.LayoutName->text(), name);
            QCOMPARE(form.LayoutName->cursorPosition(), 0);
            for (int i = 0; i < form.ListView1->topLevelItemCount(); ++i) {
                f.ClickLabel(i);
                const auto [ok, seen] = same(name + QStringLiteral(", label %1").arg(i));
                QVERIFY2(ok, qPrintable(seen));
            }
        }
        // The spine box shows for the back inlay and the DVD box only.
        f.ClickLayout(QStringLiteral("B back and box"));
        f.ClickLabel(0);
        QVERIFY(form.mbTBXEdit3->isVisible());
        f.ClickLabel(2);
        QVERIFY(!form.mbTBXEdit3->isVisible());
        // The long name begins with the brand and part number in its box.
        f.ClickLayout(longName);
        KeepForLook(form.grab().toImage(), QStringLiteral("print-dialog-long-name.png"));
        QVERIFY(form.LayoutName->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < form.LayoutName->width() / 4);
    }

    // The layouts list sorts as a reader expects: letter case aside, numbers by value.
    void layoutsSortByName()
    {
        Fixture f;
        const QStringList names{"DVD box cover", "DataBecker 0335", "avery 10", "Avery 9", "10 labels", "2 discs",
                                "Étiquette"};
        for (int i = 0; i < names.size(); ++i)
            Fixture::Write(QStringLiteral("%1.xml").arg(i), LayoutXml(names[i], Label(1)));
        TPrintLayoutForm &form = f.Open();
        QCOMPARE(Captions(form.LayoutsLB), QStringList({"2 discs", "10 labels", "Avery 9", "avery 10", "DataBecker 0335",
                                                        "DVD box cover", "Étiquette"}));
        // The first entry is the one selected on opening without a last layout.
        QCOMPARE(form.LayoutName->text(), QStringLiteral("2 discs"));
    }

    // The page size boxes have their captions, enabled while a layout is selected.
    void pageSizeBoxesHaveCaptions()
    {
        Fixture f;
        Fixture::Write(QStringLiteral("a.xml"), LayoutXml(QStringLiteral("Layout A"), Label(1)));
        TPrintLayoutForm &form = f.Open();
        auto *width = form.findChild<QLabel *>(QStringLiteral("lblPageWidth"));
        auto *height = form.findChild<QLabel *>(QStringLiteral("lblPageHeight"));
        QVERIFY(width && height);
        QCOMPARE(width->text(), QStringLiteral("Width"));
        QCOMPARE(height->text(), QStringLiteral("Height"));
        // Each caption stands over its box.
        QVERIFY(qAbs(width->mapTo(&form, QPoint(0, 0)).x() - form.Edit2->mapTo(&form, QPoint(0, 0)).x()) < 10);
        QVERIFY(qAbs(height->mapTo(&form, QPoint(0, 0)).x() - form.Edit3->mapTo(&form, QPoint(0, 0)).x()) < 10);
        QVERIFY(width->isEnabled() && height->isEnabled());
        UserInput::Click(form.mbTBXEdit4);
        UserInput::Type(QStringLiteral("zzz"));
        QTRY_VERIFY(!form.SearchTimer.isActive());
        QVERIFY(!width->isEnabled() && !height->isEnabled());
    }

    // Compact dialog: the dialog is centred again over its owner and the pointer keeps its
    // place in the dialog, so it rests on the same command.
    void compactKeepsThePointerOnTheCommand()
    {
        Fixture f;
        Fixture::Write(QStringLiteral("a.xml"), LayoutXml(QStringLiteral("Layout A"), Label(1)));
        QWidget owner;
        owner.resize(1400, 1000);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        TPrintLayoutForm form(f.label, f.printer, &owner);
        form.LoadLayouts();
        QVERIFY(UserInput::Activate(&form));
        QWidget *compact = form.ToolBar->widgetForAction(form.Action(QStringLiteral("ACompact")));
        for (bool on : {true, false}) {
            const QPoint at = compact->mapTo(&form, compact->rect().center());
            QCursor::setPos(form.mapToGlobal(at));
            const QPoint before = form.mapToGlobal(QPoint(0, 0));
            UserInput::Click(compact, compact->rect().center());
            QCOMPARE(form.CompactMode, on);
            QVERIFY(form.mapToGlobal(QPoint(0, 0)) != before);
            QCOMPARE(QCursor::pos() - form.mapToGlobal(QPoint(0, 0)), at);
        }
    }

    // A label added, or a grid laid out, shows its picture at once.
    void addedLabelShowsItsPicture()
    {
        Fixture f;
        Fixture::Write(QStringLiteral("a.xml"), LayoutXml(QStringLiteral("Layout A"), Label(4)));
        TPrintLayoutForm &form = f.Open(QStringLiteral("Layout A"));
        f.AddLabel(1);
        QCOMPARE(Captions(form.ListView1), QStringList({"Disc", "Front"}));
        const TPreviewMapping map(ScreenPPI(), form.pb->size(), form.PaperInches());
        const QRect front = map.LabelRect(*f.Layout(QStringLiteral("Layout A"))->Items[1]);
        QCOMPARE(form.PreviewBitmap.pixelColor(front.topLeft()), QColor(Qt::red));
        QCOMPARE(form.PreviewBitmap.pixelColor(front.topLeft() + QPoint(4, 4)), QColor(0, 160, 0));

        // A grid of one front replaces the labels.
        f.dialogs.answerYes = true;
        f.dialogs.onModal = [](QDialog &d) {
            auto &grid = static_cast<TfrmGridLayout &>(d);
            grid.SpinRows->setValue(1);
            grid.SpinColumns->setValue(1);
            grid.EdgeLeft->SetValue(2);
            grid.EdgeTop->SetValue(3);
            return int(QDialog::Accepted);
        };
        UserInput::Click(ButtonOf(form.GroupBox3, form.Action(QStringLiteral("AGridLayout"))));
        QCOMPARE(Captions(form.ListView1), QStringList{"Front"});
        const QRect grid = map.LabelRect(*f.Layout(QStringLiteral("Layout A"))->Items[0]);
        QCOMPARE(grid.topLeft(), map.Map(2, 3));
        QCOMPARE(form.PreviewBitmap.pixelColor(grid.topLeft() + QPoint(4, 4)), QColor(0, 160, 0));
    }

    // Print and Preview place the checked labels: with none checked, or none on the layout,
    // they are disabled (a double click on the layout prints nothing either) until a label
    // is checked or added. LightScribe prints the design's disc and stays enabled.
    void printWaitsForACheckedLabel()
    {
        Fixture f;
        Fixture::Write(QStringLiteral("a.xml"), LayoutXml(QStringLiteral("Two labels"), Label(1) + Label(4)));
        Fixture::Write(QStringLiteral("b.xml"), LayoutXml(QStringLiteral("No labels"), QString()));
        TPrintLayoutForm &form = f.Open(QStringLiteral("Two labels"));
        auto buttons = [&form] {
            return QList<bool>{form.OKB->isEnabled(), form.mbTBXButton1->isEnabled(), form.Button1->isEnabled()};
        };
        const QList<bool> all{true, true, true};
        const QList<bool> lightScribeOnly{false, false, true};
        QCOMPARE(buttons(), all);
        // Each entry's check box clicked where it shows.
        auto clickCheck = [&form](int row) {
            QTreeWidgetItem *entry = form.ListView1->topLevelItem(row);
            QStyleOptionViewItem option;
            option.initFrom(form.ListView1->viewport());
            option.rect = form.ListView1->visualItemRect(entry);
            option.features |= QStyleOptionViewItem::HasCheckIndicator;
            const QRect box = form.ListView1->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option,
                                                                       form.ListView1);
            UserInput::Click(form.ListView1->viewport(), box.center());
        };
        clickCheck(0);
        QCOMPARE(buttons(), all);
        clickCheck(1);
        QCOMPARE(form.ListView1->topLevelItem(1)->checkState(0), Qt::Unchecked);
        QCOMPARE(buttons(), lightScribeOnly);
        QTreeWidgetItem *entry = Entry(form.LayoutsLB, QStringLiteral("Two labels"));
        UserInput::DoubleClick(form.LayoutsLB->viewport(), form.LayoutsLB->visualItemRect(entry).center());
        QVERIFY(form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
        clickCheck(1);
        QCOMPARE(buttons(), all);

        f.ClickLayout(QStringLiteral("No labels"));
        QCOMPARE(buttons(), lightScribeOnly);
        f.AddLabel(1);
        QCOMPARE(buttons(), all);
    }

    // On a queue whose driver has its own defaults: the Tray box shows the driver's
    // default tray, a tray chosen goes with the job, and a media type chosen for one
    // layout is taken back when a layout with "Default" is shown, as the box says.
    void traysAndMediaTypesOfAQueue()
    {
        Fixture f;
        PrivateQueue queue;
        if (!queue.running)
            QSKIP("cupsd could not run here; trays and media types need a private CUPS scheduler");
        f.printer.setPrinterName(QString::fromLatin1(PrivateQueue::Name));
        Fixture::Write(QStringLiteral("g.xml"), LayoutXml(QStringLiteral("Glossy"), Label(1),
                                                          QStringLiteral("Units=\"0\" MediaType=\"3\" Orientation=\"1\" "
                                                                         "PrinterPageSize=\"True\" CustomPageWidth=\"0\" "
                                                                         "CustomPageHeight=\"0\"")));
        Fixture::Write(QStringLiteral("p.xml"), LayoutXml(QStringLiteral("Plain"), Label(4)));
        TPrintLayoutForm &form = f.Open(QStringLiteral("Glossy"));
        QCOMPARE(form.TrayCB->currentText(), QStringLiteral("Lower Tray"));
        QCOMPARE(form.MediaTypeCB->currentText(), QStringLiteral("Glossy Photo"));
        QCOMPARE(CupsOption(f.printer, QStringLiteral("media-type")), QStringLiteral("photographic-glossy"));

        f.ClickLayout(QStringLiteral("Plain"));
        QCOMPARE(form.MediaTypeCB->currentText(), QStringLiteral("Default"));
        QVERIFY(CupsOption(f.printer, QStringLiteral("media-type")).isNull());

        QVERIFY(Choose(form.TrayCB, 0));
        QCOMPARE(CupsOption(f.printer, QStringLiteral("media-source")), QStringLiteral("top"));
        f.ClickLayout(QStringLiteral("Glossy"));
        QCOMPARE(form.TrayCB->currentText(), QStringLiteral("Upper Tray"));
        QVERIFY(!form.Action(QStringLiteral("ASave"))->isEnabled());
    }

    // Delete label and Grid Layout are pictures with their captions as hints; a click on
    // the picture acts.
    void labelButtonsArePictures()
    {
        Fixture f;
        Fixture::Write(QStringLiteral("a.xml"), LayoutXml(QStringLiteral("Layout A"), Label(1) + Label(4)));
        TPrintLayoutForm &form = f.Open(QStringLiteral("Layout A"));
        QToolButton *remove = ButtonOf(form.GroupBox3, form.Action(QStringLiteral("DeleteItemA")));
        QToolButton *grid = ButtonOf(form.GroupBox3, form.Action(QStringLiteral("AGridLayout")));
        for (QToolButton *b : {remove, grid}) {
            QVERIFY(b);
            QVERIFY2(b->width() <= b->height() + 8, qPrintable(b->toolTip()));
            QVERIFY(!b->icon().isNull());
        }
        QCOMPARE(remove->toolTip(), QStringLiteral("Delete label"));
        QCOMPARE(grid->toolTip(), QStringLiteral("Grid Layout"));
        f.dialogs.answerYes = true;
        UserInput::Click(remove);
        QCOMPARE(Captions(form.ListView1), QStringList{"Disc"});
        UserInput::Click(grid);
        QCOMPARE(f.dialogs.modals, QStringList{QStringLiteral("frmGridLayout")});
    }

    // Closing the dialog while an import waits for a server that does not answer ends the
    // import without a word and gives the pointer back.
    void closingDuringAnImportSaysNothing()
    {
        Fixture f;
        Fixture::Write(QStringLiteral("a.xml"), LayoutXml(QStringLiteral("Layout A"), Label(1)));
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        TPrintLayoutForm &form = f.Open();
        const QString address = QStringLiteral("127.0.0.1:%1/slow.xml").arg(silent.serverPort());
        f.dialogs.onModal = [&address](QDialog &d) {
            static_cast<QInputDialog &>(d).setTextValue(address);
            return int(QDialog::Accepted);
        };
        auto *exchange = form.findChild<QToolButton *>(QStringLiteral("ExchangeButton"));
        ClickWhenShown(exchange->menu(), form.Action(QStringLiteral("AImportURL")));
        UserInput::Click(exchange);
        QVERIFY(form.UrlImportRunning());
        QVERIFY(QGuiApplication::overrideCursor());
        QTRY_VERIFY(silent.hasPendingConnections() || silent.findChildren<QTcpSocket *>().size() > 0);
        UserInput::Click(form.CancelB);
        QVERIFY(!form.isVisible());
        QVERIFY(!form.UrlImportRunning());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        f.form.reset();
        QCoreApplication::processEvents();
        QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join('\n')));
        QCOMPARE(QDir(LayoutsFolder()).entryList({QStringLiteral("*.xml")}), QStringList{"a.xml"});
    }

    // The dialog's own messages come in the user's language: an address of another scheme
    // is refused in French.
    void messagesInUsersLanguage()
    {
        Fixture f;
        Fixture::Write(QStringLiteral("a.xml"), LayoutXml(QStringLiteral("Layout A"), Label(1)));
        TLanguageDispatcher &languages = TLanguageDispatcher::Instance();
        const auto reset = qScopeGuard([&languages] { languages.Reset(); });
        TempFolders::Write(f.folders.Path(QStringLiteral("French.sil")),
                           "Velmora language file 1\n"
                           "language French\n"
                           "[PrintLayoutForm]\n"
                           "IDS_122 = L'adresse \u00ab %1 \u00bb n'est pas une adresse http ou https.\n");
        QVERIFY(languages.LoadFromFile(f.folders.Path(QStringLiteral("French.sil"))));
        QVERIFY(languages.SetActiveLanguage(QStringLiteral("French")));
        TPrintLayoutForm &form = f.Open();
        f.dialogs.onModal = [](QDialog &d) {
            static_cast<QInputDialog &>(d).setTextValue(QStringLiteral("ftp://example.com/a.xml"));
            return int(QDialog::Accepted);
        };
        auto *exchange = form.findChild<QToolButton *>(QStringLiteral("ExchangeButton"));
        ClickWhenShown(exchange->menu(), form.Action(QStringLiteral("AImportURL")));
        UserInput::Click(exchange);
        QTRY_COMPARE(f.dialogs.errors,
                     QStringList{QString::fromUtf8("L'adresse \u00ab ftp://example.com/a.xml \u00bb n'est pas une "
                                                   "adresse http ou https.")});
        QVERIFY(!form.UrlImportRunning());
    }

    // The orientations are two page pictures: clicking the other one turns the paper in
    // the preview and changes the layout; clicking the chosen one changes nothing.
    void orientationPictures()
    {
        Fixture f;
        Fixture::Write(QStringLiteral("a.xml"), LayoutXml(QStringLiteral("Layout A"), Label(1)));
        TPrintLayoutForm &form = f.Open(QStringLiteral("Layout A"));
        for (QToolButton *b : {form.Image1, form.Image2}) {
            QVERIFY(!b->icon().isNull());
            QVERIFY2(b->width() <= b->height() + 8, qPrintable(b->toolTip()));
        }
        QCOMPARE(form.Image1->toolTip(), QStringLiteral("Portrait"));
        QCOMPARE(form.Image2->toolTip(), QStringLiteral("Landscape"));
        QVERIFY(form.Image1->isChecked() && !form.Image2->isChecked());
        UserInput::Click(form.Image1);
        QVERIFY(form.Image1->isChecked() && !form.Image2->isChecked());
        QVERIFY(!form.Action(QStringLiteral("ASave"))->isEnabled());
        UserInput::Click(form.Image2);
        QVERIFY(!form.Image1->isChecked() && form.Image2->isChecked());
        QVERIFY(form.Action(QStringLiteral("ASave"))->isEnabled());
        const QRect paper = TPreviewMapping(ScreenPPI(), form.pb->size(), form.PaperInches()).PaperRect();
        QVERIFY(paper.width() > paper.height());
        QCOMPARE(form.PreviewBitmap.pixelColor(paper.topLeft()), QColor(Qt::black));
        QCOMPARE(form.PreviewBitmap.pixelColor(paper.right() - 1, paper.top()), QColor(Qt::black));
    }

    // Exchange layouts > Import from URL: the address box shows its whole title.
    void urlBoxShowsItsTitle()
    {
        Fixture f;
        Fixture::Write(QStringLiteral("a.xml"), LayoutXml(QStringLiteral("Layout A"), Label(1)));
        TPrintLayoutForm &form = f.Open();
        QString seen;
        f.dialogs.onModal = [&seen](QDialog &d) {
            d.show();
            seen = QStringLiteral("%1|%2|%3").arg(d.windowTitle()).arg(d.width() >= TitleWidth(d) ? "fits" : "cut").arg(d.width());
            return int(QDialog::Rejected);
        };
        auto *exchange = form.findChild<QToolButton *>(QStringLiteral("ExchangeButton"));
        // The button's menu runs its own loop while it is open: its entry is clicked from
        // inside that loop.
        ClickWhenShown(exchange->menu(), form.Action(QStringLiteral("AImportURL")));
        UserInput::Click(exchange);
        QVERIFY2(seen.startsWith(QStringLiteral("Enter URL|fits|")), qPrintable(seen));
    }
};

QTEST_MAIN(TestPrintDialogClicks)
#include "tst_printdialogclicks.moc"
