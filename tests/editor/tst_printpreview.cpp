// The print preview window: pages of a booklet preview, paging, actual size and full
// page, print and close; a cancelled render shows no window.
#include "../printing/RenderFixture.h"
#include "ShellTestSupport.h"
#include "support/TestServices.h"
#include "support/UserInput.h"

#include "editor/preview/PrintPreview.h"
#include "model/sides/Booklet.h"
#include "printing/renderer/PrintLabel.h"
#include "printing/target/RecorderTarget.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolBar>
#include <QtTest/QTest>

namespace {

// A booklet of five pages (two sheets in the preview: four page sides).
struct BookletDesign
{
    TCDLabel label;
    std::unique_ptr<TPrintLayout> layout = TPrintLayout::CreateNew(QStringLiteral("Booklet"), 2, LayoutUnitInches,
                                                                   TestItemTypes());
    BookletDesign()
    {
        for (int i = 1; i < 5; ++i)
            label.BookletSide->AddPage();
        label.BookletSide->SetPageIndex(0);
        AddFill(label, siBooklet, TRect(96, 96, 192, 192), QColor(0, 160, 0));
        Place(*layout, 6, 0, 0);
    }
};

} // namespace

class TestPrintPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagingAndViews()
    {
        TestServices services;
        BookletDesign d;
        RecorderTarget printer(300, false);
        TfrmPrintPreview window(printer);
        QCOMPARE(PrintLabel(d.label, *d.layout, 1, window.Preview()), TPrintResult::Printed);
        QCOMPARE(window.Preview().PageCount(), 4);
        window.setWindowState(Qt::WindowNoState);
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.Preview().PageIndex(), 1);
        QVERIFY(!window.APrevPage->isEnabled());
        QVERIFY(window.ANextPage->isEnabled());
        QVERIFY(window.AActual->isChecked());
        const QSize page = window.Preview().CurrentPage().size();
        QCOMPARE(window.BackBuffer().height(), page.height() + 40);

        QTest::keyClick(&window, Qt::Key_PageDown);
        QCOMPARE(window.Preview().PageIndex(), 2);
        QVERIFY(window.APrevPage->isEnabled());
        for (int i = 0; i < 5; ++i)
            window.ANextPage->trigger();
        QCOMPARE(window.Preview().PageIndex(), 4);
        QVERIFY(!window.ANextPage->isEnabled());
        window.APrevPage->trigger();
        QCOMPARE(window.Preview().PageIndex(), 3);

        window.ShowPage(1);
        window.AFull->trigger();
        QVERIFY(window.FullPage());
        QVERIFY(window.BackBuffer().height() < page.height() + 40);
        KeepLook(window);

        window.APrint->trigger();
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }

    void closeCancels()
    {
        TestServices services;
        BookletDesign d;
        RecorderTarget printer(300, false);
        TfrmPrintPreview window(printer);
        PrintLabel(d.label, *d.layout, 1, window.Preview());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(window.result(), int(QDialog::Rejected));
    }

    void cancelledRenderShowsNoWindow()
    {
        TestServices services;
        services.cancelAfterSteps = 1;
        BookletDesign d;
        RecorderTarget printer(300, false);
        // Anything shown would block: close it and let the test fail instead.
        bool shown = false;
        QTimer::singleShot(2000, [&shown] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                shown = true;
                modal->close();
            }
        });
        QVERIFY(!TfrmPrintPreview::Execute(d.label, *d.layout, printer));
        QVERIFY(!shown);
        QCOMPARE(GetSetting(QStringLiteral("LastPrintLayout")).toString(), QStringLiteral("Booklet"));
    }

    // A custom paper no larger than the printer's margins (a layout written by hand, 0.05 by
    // 0.05 inches) cannot be printed: the preview is refused with a message naming the paper,
    // never a page of one pixel nor a message about memory.
    void paperSmallerThanItsMarginsIsRefused()
    {
        TestServices services;
        RecordingDialogs dialogs;
        TCDLabel label;
        auto layout = TPrintLayout::CreateNew(QStringLiteral("Tiny"), 1, LayoutUnitInches, TestItemTypes());
        layout->PrinterPageSize = false;
        layout->CustomPageWidth = 0.05;
        layout->CustomPageHeight = 0.05;
        Place(*layout, 1, 0, 0);
        RecorderTarget printer(300, false);
        bool shown = false;
        dialogs.onModal = [&](QDialog &d) {
            shown = qobject_cast<TfrmPrintPreview *>(&d) != nullptr;
            return int(QDialog::Rejected);
        };
        QString error;
        try {
            TfrmPrintPreview::Execute(label, *layout, printer);
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
        }
        QVERIFY2(error.contains(QStringLiteral("paper size")), qPrintable(error));
        QVERIFY(!shown);
    }

    // A landscape page fitted to the height of a narrow window is wider than the window: it
    // scrolls sideways to its right edge, as the actual size does.
    void fullPageScrollsSideways()
    {
        TestServices services;
        TCDLabel label;
        auto layout = TPrintLayout::CreateNew(QStringLiteral("Wide"), 2, LayoutUnitInches, TestItemTypes());
        Place(*layout, 1, 0, 0);
        RecorderTarget printer(300, false);
        TfrmPrintPreview window(printer);
        QCOMPARE(PrintLabel(label, *layout, 1, window.Preview()), TPrintResult::Printed);
        window.setWindowState(Qt::WindowNoState);
        window.resize(500, 700);
        QVERIFY(UserInput::Activate(&window));
        auto *toolbar = window.findChild<QToolBar *>(QStringLiteral("ToolBar1"));
        UserInput::Click(toolbar->widgetForAction(window.AFull));
        QVERIFY(window.FullPage());
        auto *box = window.findChild<QScrollArea *>(QStringLiteral("ScrollBox1"));
        const int pageWidth = window.BackBuffer().width() - 40;
        QVERIFY2(pageWidth > box->viewport()->width(), "the fitted page is narrower than the window");
        QScrollBar *bar = box->horizontalScrollBar();
        QVERIFY(bar->isVisible());
        // Clicks in the bar's track, right of its handle, page to the right end.
        for (int i = 0; i < 20 && bar->value() < bar->maximum(); ++i)
            UserInput::Click(bar, QPoint(bar->width() - 20, bar->height() / 2));
        QCOMPARE(bar->value(), bar->maximum());
        // The page's shadow beside its right edge, then the window colour, are in view.
        const QImage shown = box->viewport()->grab().toImage();
        QCOMPARE(shown.pixelColor(shown.width() - 18, 100), QColor(Qt::black));
        QCOMPARE(shown.pixelColor(shown.width() - 10, 100), QColor(0xA0, 0xA0, 0xA4));
    }

private:
    static void KeepLook(QWidget &window)
    {
        const QString dir = qEnvironmentVariable("VELMORA_LOOK_DIR");
        if (!dir.isEmpty())
            window.grab().save(dir + QStringLiteral("/print-preview.png"));
    }
};

QTEST_MAIN(TestPrintPreview)
#include "tst_printpreview.moc"
