// Sizes in the print dialog as a user types them and as layout files hold them: the size
// boxes take no value below zero, Print, Preview and OK refuse a layout whose labels or
// paper cannot be printed and say why, the paper preview draws each label at its own size
// and nothing for one of no size, and Grid Layout places only labels that print.
#include "support/ColourSearch.h"
#include "support/OffscreenScreen.h"
#include "support/TestServices.h"
#include "support/UserInput.h"
#include "PrintDialogFixture.h"
#include "ShellTestSupport.h"

#include "editor/printdialog/GridLayout.h"
#include "editor/printdialog/LengthEdit.h"
#include "editor/printdialog/PreviewBox.h"
#include "editor/printdialog/PreviewGeometry.h"
#include "editor/printdialog/PrintLayoutForm.h"
#include "model/document/CDLabel.h"
#include "model/globals/DataFolders.h"
#include "model/services/ModelServices.h"
#include "platform/ScreenMetrics.h"

#include <QtCore/QLocale>
#include <QtGui/QAction>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <cmath>
#include <memory>

namespace {

// A layout file in inches on a custom Letter page unless the attributes say otherwise.
QByteArray LayoutXml(const QString &labels, const QString &page = QString(), const QString &grid = QString())
{
    const QString attributes = page.isEmpty() ? QStringLiteral("Units=\"0\" PrinterPageSize=\"False\" "
                                                               "CustomPageWidth=\"8.500\" CustomPageHeight=\"11.000\"")
                                              : page;
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Layout Name=\"Sizes\" Orientation=\"1\" %1 %2>\n%3</Layout>\n")
        .arg(attributes, grid, labels)
        .toUtf8();
}

QString Label(int id, double left, double top, const QString &size)
{
    return QStringLiteral("<L ID=\"%1\" Aligned=\"0\" Left=\"%2\" Top=\"%3\" %4 AlignWith=\"-1\" AlignTo=\"0\"/>\n")
        .arg(id)
        .arg(left)
        .arg(top)
        .arg(size);
}

QToolButton *ButtonOf(QWidget *parent, QAction *action)
{
    for (QToolButton *b : parent->findChildren<QToolButton *>())
        if (b->defaultAction() == action && b->isVisible())
            return b;
    return nullptr;
}

const QColor kPicture(0, 160, 0);

struct Fixture : PrintFormFixture
{
    Fixture()
    {
        SetSetting(QStringLiteral("TutPrint"), false);
        SetSetting(QStringLiteral("ShowSizeWarning"), false);
    }
    // The dialog over the design with the one layout file, shown and active, its first
    // label selected by a click.
    TPrintLayoutForm &Open(const QByteArray &xml, bool dimensionsOnly = false)
    {
        Write(QStringLiteral("sizes.xml"), xml);
        NewForm(kPicture);
        form->DimensionsOnly = dimensionsOnly;
        form->LoadLayouts();
        UserInput::Activate(form.get());
        if (form->ListView1->topLevelItemCount() > 0)
            ClickLabel(0);
        return *form;
    }
    TPrintLayout &Layout() const { return *form->Layouts.front(); }
    void ClickLabel(int index) { ClickEntry(form->ListView1, form->ListView1->topLevelItem(index)); }
    // Clicks into the box, selects what it shows, types and leaves it with Tab.
    void TypeInto(QLineEdit *box, const QString &text)
    {
        // On a small screen the dialog's groups scroll: bring the box into view first, as
        // the user scrolls to it.
        for (QWidget *w = box->parentWidget(); w; w = w->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(w)) {
                area->ensureWidgetVisible(box);
                break;
            }
        UserInput::Click(box);
        box->selectAll();
        UserInput::Type(text);
        UserInput::Key(Qt::Key_Tab);
    }
    // A layout the dialog takes closes it as accepted, without a message; one it refuses
    // shows the message alone and keeps the dialog open.
    void CheckTakenOrRefused(const QString &message) const
    {
        if (message.isEmpty()) {
            QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join('\n')));
            QTRY_VERIFY(!form->isVisible());
            QCOMPARE(form->result(), int(QDialog::Accepted));
            return;
        }
        QCOMPARE(dialogs.errors, QStringList{message});
        QVERIFY(form->isVisible());
    }
};

// Runs the locale given for one test and brings the program's back.
struct LocaleScope
{
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

} // namespace

class TestPrintSizes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale::c()); }

    // What each length box of the print dialog shows and keeps after a value is typed and
    // the box is left with Tab. Sizes take no minus (the key is swallowed), text that is
    // no number brings back the last value, "1,5" and "1.5" are one and a half in either
    // locale; a position may lie below zero.
    void typedValues_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("french");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("kept");
        // label width (was 4.75)
        QTest::newRow("width -2") << "mbTBXEdit1" << "-2" << false << "2.000" << 2.0;
        QTest::newRow("width 0") << "mbTBXEdit1" << "0" << false << "0.000" << 0.0;
        QTest::newRow("width 0.001") << "mbTBXEdit1" << "0.001" << false << "0.001" << 0.001;
        QTest::newRow("width abc") << "mbTBXEdit1" << "abc" << false << "4.750" << 4.75;
        QTest::newRow("width 1,5") << "mbTBXEdit1" << "1,5" << false << "1.500" << 1.5;
        QTest::newRow("width 1.5 fr") << "mbTBXEdit1" << "1.5" << true << "1,500" << 1.5;
        QTest::newRow("width 1,5 fr") << "mbTBXEdit1" << "1,5" << true << "1,500" << 1.5;
        // label height (was 4.7), spine of no type shown here
        QTest::newRow("height -3") << "mbTBXEdit2" << "-3" << false << "3.000" << 3.0;
        QTest::newRow("height 1.5") << "mbTBXEdit2" << "1.5" << false << "1.500" << 1.5;
        // page width (was 8.5)
        QTest::newRow("page -2") << "Edit2" << "-2" << false << "2.000" << 2.0;
        QTest::newRow("page 0") << "Edit2" << "0" << false << "0.000" << 0.0;
        QTest::newRow("page abc") << "Edit2" << "abc" << false << "8.500" << 8.5;
        QTest::newRow("page 1,5") << "Edit2" << "1,5" << false << "1.500" << 1.5;
        // label left (was 1): off the paper is a place
        QTest::newRow("left -2") << "Edit4" << "-2" << false << "-2.000" << -2.0;
        QTest::newRow("left abc") << "Edit4" << "abc" << false << "1.000" << 1.0;
        QTest::newRow("left 1.5 fr") << "Edit4" << "1.5" << true << "1,500" << 1.5;
    }
    void typedValues()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, french);
        QFETCH(QString, shown);
        QFETCH(double, kept);
        LocaleScope locale(french ? QLocale(QLocale::French, QLocale::France) : QLocale::c());
        Fixture f;
        TPrintLayoutForm &form = f.Open(LayoutXml(Label(1, 1, 1, QStringLiteral("Width=\"4.750\" Height=\"4.700\""))));
        auto *edit = form.findChild<TLengthEdit *>(box);
        QVERIFY(edit && edit->isEnabled());
        f.TypeInto(edit, typed);
        QCOMPARE(edit->text(), shown);
        const TPrintLayout &layout = f.Layout();
        const TPlacedPrintItem &item = *layout.Items.front();
        const double value = box == QLatin1String("mbTBXEdit1")   ? item.Width
                           : box == QLatin1String("mbTBXEdit2") ? item.Height
                           : box == QLatin1String("Edit2")      ? layout.CustomPageWidth
                                                                : item.Left;
        QCOMPARE(value, kept);
    }

    // Layout files holding sizes that cannot be printed: Print and Preview each say which
    // label (or the paper) and why, the dialog stays open and no preview is shown. One
    // length 0 is the design's size and prints.
    void storedSizes_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message"); // empty: the dialog closes with Print
        const QString letter;
        QTest::newRow("front -4 x -4, print")
            << LayoutXml(Label(1, 1, 1, QStringLiteral("Width=\"-4\" Height=\"-4\""))) << "OKB"
            << "The label \"Front\" cannot be printed at its size: a width or height is below zero.";
        QTest::newRow("front -4 x -4, preview")
            << LayoutXml(Label(1, 1, 1, QStringLiteral("Width=\"-4\" Height=\"-4\""))) << "mbTBXButton1"
            << "The label \"Front\" cannot be printed at its size: a width or height is below zero.";
        QTest::newRow("second front a thousandth")
            << LayoutXml(Label(1, 1, 1, QString()) + Label(1, 1, 6, QStringLiteral("Width=\"0.001\" Height=\"0.001\"")))
            << "OKB" << "The label \"Front (2)\" cannot be printed at its size: a length is smaller than 0.100 inches.";
        QTest::newRow("disc outer 0.01 cm")
            << LayoutXml(Label(4, 1, 1, QStringLiteral("Width=\"0.01\" Height=\"0.005\"")),
                         QStringLiteral("Units=\"1\" PrinterPageSize=\"True\" CustomPageWidth=\"0\" CustomPageHeight=\"0\""))
            << "OKB" << "The label \"Disc\" cannot be printed at its size: a length is smaller than 0.254 cm.";
        QTest::newRow("disc hole as large as the disc")
            << LayoutXml(Label(4, 1, 1, QStringLiteral("Width=\"4.6\" Height=\"4.6\""))) << "mbTBXButton1"
            << "The label \"Disc\" cannot be printed at its size: the inner diameter is not smaller than the outer one.";
        QTest::newRow("front 80 in")
            << LayoutXml(Label(1, 1, 1, QStringLiteral("Width=\"80\" Height=\"4\""))) << "OKB"
            << "The label \"Front\" of the print layout is too large to print: 80.000 x 4.000 inches.";
        QTest::newRow("paper 0.001 mm")
            << LayoutXml(Label(1, 1, 1, QString()), QStringLiteral("Units=\"2\" PrinterPageSize=\"False\" "
                                                                  "CustomPageWidth=\"0.001\" CustomPageHeight=\"0.001\""))
            << "OKB"
            << "The paper size cannot be used: a length is smaller than 25.400 mm. A width or height of 0 prints on "
               "the printer's paper.";
        QTest::newRow("paper below zero")
            << LayoutXml(Label(1, 1, 1, QString()), QStringLiteral("Units=\"0\" PrinterPageSize=\"False\" "
                                                                  "CustomPageWidth=\"-8.5\" CustomPageHeight=\"-11\""))
            << "mbTBXButton1"
            << "The paper size cannot be used: a width or height is below zero. A width or height of 0 prints on the "
               "printer's paper.";
        QTest::newRow("front -4 x 0 is the design's")
            << LayoutXml(Label(1, 1, 1, QStringLiteral("Width=\"-4\" Height=\"0\""))) << "OKB" << QString();
        QTest::newRow("paper 0 x 11 is the printer's")
            << LayoutXml(Label(1, 1, 1, QString()), QStringLiteral("Units=\"0\" PrinterPageSize=\"False\" "
                                                                  "CustomPageWidth=\"0\" CustomPageHeight=\"11\""))
            << "OKB" << QString();
    }
    void storedSizes()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, button);
        QFETCH(QString, message);
        Fixture f;
        TPrintLayoutForm &form = f.Open(xml);
        QCOMPARE(form.Layouts.size(), size_t(1));
        UserInput::Click(form.findChild<QPushButton *>(button));
        f.CheckTakenOrRefused(message);
        if (message.isEmpty() || QTest::currentTestFailed())
            return;
        QVERIFY(!f.dialogs.modals.contains(QStringLiteral("frmPrintPreview")));
        QVERIFY(!QFile::exists(f.folders.Path(QStringLiteral("sheet.pdf"))));
        // The label named is the one shown for editing.
        if (message.contains(QStringLiteral("(2)")))
            QCOMPARE(form.SelectedLabel(), 1);
    }

    // Two fronts of their own sizes side by side on the paper, each drawn at its size; a
    // disc of a thousandth of an inch and a front of -2 x -3 inches draw nothing at all,
    // neither a dot nor a mirrored picture beside their place.
    void previewDrawsEachLabelAtItsSize()
    {
        Fixture f;
        TPrintLayoutForm &form = f.Open(LayoutXml(Label(1, 1, 1, QStringLiteral("Width=\"2\" Height=\"1\""))
                                                  + Label(1, 4, 1, QStringLiteral("Width=\"1\" Height=\"2\""))
                                                  + Label(4, 2, 6, QStringLiteral("Width=\"0.001\" Height=\"0.0005\""))
                                                  + Label(1, 5, 6, QStringLiteral("Width=\"-2\" Height=\"-3\""))));
        const QImage &shown = form.PreviewBitmap;
        const TPreviewMapping map(ScreenPPI(), form.pb->size(), form.PaperInches());
        const struct
        {
            double left, top, width, height;
        } fronts[] = {{1, 1, 2, 1}, {4, 1, 1, 2}};
        for (const auto &front : fronts) {
            const QPoint corner = map.Map(front.left, front.top);
            const QRect area(corner - QPoint(4, 4), QSize(map.Length(front.width) + 8, map.Length(front.height) + 8));
            const QRect found = FindColour(shown, kPicture, area);
            QVERIFY2(qAbs(found.width() - (map.Length(front.width) - 2)) <= 1
                         && qAbs(found.height() - (map.Length(front.height) - 2)) <= 1,
                     qPrintable(QStringLiteral("%1 x %2 at %3,%4").arg(found.width()).arg(found.height())
                                    .arg(found.x()).arg(found.y())));
        }
        // Around the places of the two labels of no size the paper stays white.
        for (const QPointF &place : {QPointF(2, 6), QPointF(5, 6)}) {
            const QPoint at = map.Map(place.x(), place.y());
            const QRect around = QRect(at - QPoint(60, 60), QSize(120, 120)).intersected(map.PaperRect().adjusted(1, 1, -2, -2));
            for (int y = around.top(); y <= around.bottom(); ++y)
                for (int x = around.left(); x <= around.right(); ++x)
                    QVERIFY2(shown.pixelColor(x, y) == Qt::white,
                             qPrintable(QStringLiteral("(%1, %2) near %3, %4").arg(x).arg(y).arg(place.x()).arg(place.y())));
        }
    }

    // Grid Layout through its window: OK keeps the dialog open with the grid's own message
    // for a label size that cannot print or a gap below zero (stored by an older grid),
    // and the layout keeps its labels; a minus typed in a size is swallowed.
    void gridTakesOnlySizesThatPrint_data()
    {
        QTest::addColumn<int>("type");     // entry of the type box
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("distance");
        QTest::addColumn<QString>("storedGap"); // GridDistH of the file; empty: no grid stored
        QTest::addColumn<QString>("message");   // empty: the grid is placed
        QTest::addColumn<double>("placedWidth");
        const QString range = QStringLiteral("The label size must be from 0.100 inches to 50.000 inches.");
        QTest::newRow("width 2") << 0 << "2" << "0.1" << QString() << QString() << 2.0;
        QTest::newRow("width -2 types 2") << 0 << "-2" << "0" << QString() << QString() << 2.0;
        QTest::newRow("width 0") << 0 << "0" << "0.1" << QString() << range << 0.0;
        QTest::newRow("width 0.001") << 0 << "0.001" << "0.1" << QString() << range << 0.0;
        QTest::newRow("width 60") << 0 << "60" << "0.1" << QString() << range << 0.0;
        QTest::newRow("disc smaller than its hole")
            << 5 << "0.5" << "0.1" << QString() << "The inner diameter must be smaller than the diameter." << 0.0;
        QTest::newRow("stored gap -50")
            << 0 << "2" << QString() << "-50" << "The distances between labels cannot be below zero." << 0.0;
    }
    void gridTakesOnlySizesThatPrint()
    {
        QFETCH(int, type);
        QFETCH(QString, width);
        QFETCH(QString, distance);
        QFETCH(QString, storedGap);
        QFETCH(QString, message);
        QFETCH(double, placedWidth);
        Fixture f;
        const QString grid = storedGap.isEmpty()
                               ? QString()
                               : QStringLiteral("GridInfoPresent=\"True\" GridID=\"1\" GridRows=\"2\" GridColumns=\"2\" "
                                                "GridLeft=\"0.5\" GridTop=\"0.5\" GridWidth=\"4\" GridHeight=\"4\" "
                                                "GridDistH=\"%1\" GridDistV=\"0.2\"")
                                     .arg(storedGap);
        TPrintLayoutForm &form = f.Open(LayoutXml(Label(1, 1, 1, QStringLiteral("Width=\"4.75\" Height=\"4.7\"")),
                                                  QString(), grid));
        f.dialogs.answerYes = true; // existing labels go
        bool refusedWhileOpen = false;
        f.dialogs.onModal = [&](QDialog &dialog) {
            auto &gridDialog = static_cast<TfrmGridLayout &>(dialog);
            dialog.show();
            if (!UserInput::Activate(&dialog))
                return int(QDialog::Rejected);
            QComboBox *types = gridDialog.ComboBox1;
            if (type != types->currentIndex()) {
                UserInput::Click(types);
                QTest::qWaitFor([types] { return types->view()->isVisible(); });
                UserInput::Click(types->view()->viewport(),
                                 types->view()->visualRect(types->model()->index(type, 0)).center());
            }
            f.TypeInto(gridDialog.LabWidth, width);
            if (!distance.isEmpty())
                f.TypeInto(gridDialog.DistHor, distance);
            UserInput::Click(gridDialog.findChild<QPushButton *>(QStringLiteral("OKB")));
            if (dialog.isVisible()) {
                refusedWhileOpen = true;
                UserInput::Click(gridDialog.findChild<QPushButton *>(QStringLiteral("CancelB")));
            }
            return dialog.result();
        };
        UserInput::Click(ButtonOf(form.GroupBox3, form.Action(QStringLiteral("AGridLayout"))));
        QVERIFY(f.dialogs.modals.contains(QStringLiteral("frmGridLayout")));
        const TPrintLayout &layout = f.Layout();
        if (message.isEmpty()) {
            QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join('\n')));
            QVERIFY(!refusedWhileOpen);
            QVERIFY(!layout.Items.empty());
            for (const auto &item : layout.Items)
                QCOMPARE(item->Width, placedWidth);
            return;
        }
        QCOMPARE(f.dialogs.errors, QStringList{message});
        QVERIFY(refusedWhileOpen);
        QCOMPARE(layout.Items.size(), size_t(1));
        QCOMPARE(layout.Items.front()->Width, 4.75);
    }

    // "Get From Print Layout": OK hands the design only label sizes it can take (a spine
    // narrower than its label, a hole smaller than its disc); the paper plays no part.
    void getFromPrintLayoutTakesOnlySizesThatPrint_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("message"); // empty: OK closes the dialog
        QTest::newRow("front a thousandth")
            << LayoutXml(Label(1, 1, 1, QStringLiteral("Width=\"0.001\" Height=\"0.001\"")))
            << "The label \"Front\" cannot be printed at its size: a length is smaller than 0.100 inches.";
        QTest::newRow("back spine wider than the back")
            << LayoutXml(Label(3, 1, 1, QStringLiteral("Width=\"5.5\" Height=\"4.7\" Spine=\"6\"")))
            << "The label \"Back\" cannot be printed at its size: the spine is not narrower than the label.";
        QTest::newRow("second label, a disc below zero")
            << LayoutXml(Label(1, 1, 1, QString()) + Label(4, 1, 6, QStringLiteral("Width=\"-4.6\" Height=\"-1.6\"")))
            << "The label \"Disc\" cannot be printed at its size: a width or height is below zero.";
        QTest::newRow("paper below zero, labels fine")
            << LayoutXml(Label(1, 1, 1, QStringLiteral("Width=\"5\" Height=\"5\"")),
                         QStringLiteral("Units=\"0\" PrinterPageSize=\"False\" CustomPageWidth=\"-1\" "
                                        "CustomPageHeight=\"-1\""))
            << QString();
    }
    void getFromPrintLayoutTakesOnlySizesThatPrint()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, message);
        Fixture f;
        TPrintLayoutForm &form = f.Open(xml, true);
        UserInput::Click(form.OKB);
        f.CheckTakenOrRefused(message);
    }

    // The dialog goes while a size box holds the focus and a value typed into it: the box
    // reports its value as it loses the focus, after the layouts are gone.
    void goesWithALengthBoxFocused()
    {
        Fixture f;
        TPrintLayoutForm &form = f.Open(LayoutXml(Label(1, 1, 1, QStringLiteral("Width=\"4.75\" Height=\"4.7\""))));
        UserInput::Click(form.mbTBXEdit1);
        form.mbTBXEdit1->selectAll();
        UserInput::Type(QStringLiteral("3"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.mbTBXEdit1));
        f.form.reset();
        QVERIFY(!f.form);
    }
};

QTEST_MAIN_ON_SCREEN(TestPrintSizes, 1024, 768)
#include "tst_printsizes.moc"
