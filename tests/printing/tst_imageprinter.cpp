// The image printer's destination rectangles per size mode, and a print through the
// recorder with its own job.
#include "printing/imageprinter/DibGraphicPrinter.h"
#include "printing/target/RecorderTarget.h"

#include <QtTest/QTest>

Q_DECLARE_METATYPE(TRect)

class TestImagePrinter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A 600 dpi Letter page with quarter-inch margins: printing offset 150, printable
    // area 4800 x 6300.
    void destinationRect_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<double>("resolution");
        QTest::addColumn<TRect>("expected");
        // Left 1, Top 2 inches from the paper's corner: 600 - 150, 1200 - 150.
        QTest::newRow("0 own size") << 0 << QSize(600, 300) << 300.0 << TRect(450, 1050, 1650, 1650);
        QTest::newRow("0 shrunk to the page") << 0 << QSize(6000, 3000) << 300.0 << TRect(450, 1050, 5250, 3450);
        QTest::newRow("0 no resolution") << 0 << QSize(600, 300) << 0.0 << TRect(450, 1050, 4200, 2925);
        QTest::newRow("1 fit width") << 1 << QSize(600, 300) << 300.0 << TRect(0, 0, 4800, 2400);
        QTest::newRow("1 too tall") << 1 << QSize(300, 600) << 300.0 << TRect(0, 0, 3150, 6300);
        QTest::newRow("2 width") << 2 << QSize(600, 300) << 300.0 << TRect(450, 1050, 1650, 1650);
        QTest::newRow("3 height") << 3 << QSize(600, 300) << 300.0 << TRect(450, 1050, 2250, 1950);
        QTest::newRow("4 both") << 4 << QSize(600, 300) << 300.0 << TRect(450, 1050, 1650, 2850);
        QTest::newRow("5 printable area") << 5 << QSize(600, 300) << 300.0 << TRect(0, 0, 4799, 6299);
        QTest::newRow("unknown acts as 1") << 9 << QSize(600, 300) << 300.0 << TRect(0, 0, 4800, 2400);
        QTest::newRow("empty picture") << 1 << QSize(0, 0) << 300.0 << TRect();
    }
    void destinationRect()
    {
        QFETCH(int, mode);
        QFETCH(QSize, picture);
        QFETCH(double, resolution);
        QFETCH(TRect, expected);
        RecorderTarget target(600, false);
        TDibGraphicPrinter printer(target);
        printer.AutoDoc = false;
        printer.Width = 2.0;
        printer.Height = 3.0;
        if (mode == 3)
            printer.Height = 1.5;
        printer.Left = 1.0;
        printer.Top = 2.0;
        printer.SetSizeMode(mode);
        QCOMPARE(printer.PrintingOffset(), QPoint(150, 150));
        QCOMPARE(printer.PageWidth(), 4800);
        QCOMPARE(printer.RightMargin(), 150);
        QCOMPARE(printer.DestinationRect(picture, resolution, resolution), expected);
    }

    // With its own job, a wide picture turns the paper first and lands at its place on
    // the landscape page.
    void printRunsItsOwnJob()
    {
        RecorderTarget target(300, false);
        TDibGraphicPrinter printer(target);
        printer.Title = QStringLiteral("Disc");
        printer.SetSizeMode(0);
        printer.Left = 1.0;
        printer.Top = 1.0;
        QImage picture(600, 300, QImage::Format_RGB32);
        picture.fill(Qt::red);
        printer.Print(picture, 300, 300);

        QCOMPARE(target.PageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(target.EndCount(), 1);
        QCOMPARE(target.EndedTitles(), QStringList{QStringLiteral("Disc")});
        QCOMPARE(target.Pages().size(), size_t(1));
        const auto &calls = target.Pages()[0].calls;
        QCOMPARE(calls.size(), size_t(1));
        QCOMPARE(calls[0].kind, TDrawCall::Image);
        QCOMPARE(calls[0].target, QRectF(300 - 75, 300 - 75, 600, 300));
    }

    // A large picture goes as bands of rows: they meet on whole device rows, cover the
    // exact rectangle of the whole picture, and a second print draws the same bands.
    void largePictureGoesInBands()
    {
        RecorderTarget target(600, false);
        TDibGraphicPrinter printer(target);
        printer.AutoDoc = false;
        printer.SetSizeMode(0);
        printer.Left = 1.0;
        printer.Top = 1.0;
        QImage picture(2100, 2100, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        target.BeginDoc();
        // 2100 pixels at 599 per inch: 2103.5 device pixels, rounded from the exact edges.
        printer.Print(picture, 599, 599);
        printer.Print(picture, 599, 599);
        target.EndDoc();
        const TRect whole = printer.DestinationRect(picture.size(), 599, 599);
        const auto &calls = target.Pages()[0].calls;
        QVERIFY(calls.size() > 2 && calls.size() % 2 == 0);
        const size_t bands = calls.size() / 2;
        int y = whole.Top;
        int rows = 0;
        for (size_t i = 0; i < bands; ++i) {
            const QRectF band = calls[i].target;
            QCOMPARE(band.left(), double(whole.Left));
            QCOMPARE(band.width(), double(whole.Width()));
            QCOMPARE(band.top(), double(y));
            QCOMPARE(band, calls[i + bands].target);
            QCOMPARE(calls[i].sourceSize, calls[i + bands].sourceSize);
            y += int(band.height());
            rows += calls[i].sourceSize.height();
        }
        QCOMPARE(y, whole.Bottom);
        QCOMPARE(rows, picture.height());
    }

    // A picture drawn a band of rows at a time: each band is drawn once and printed at
    // every position before the next; at each position the bands meet on whole device
    // rows and cover the rectangle Print gives the whole picture there.
    void rowsPrintAtEachPosition()
    {
        RecorderTarget target(600, false);
        TDibGraphicPrinter printer(target);
        printer.AutoDoc = false;
        printer.SetSizeMode(0);
        const QSize size(2100, 2100);
        const std::vector<QPointF> positions{{1.0, 1.0}, {4.5, 1.25}};
        std::vector<int> tops;
        target.BeginDoc();
        printer.PrintRows(
            size, 599, 599, positions,
            [&](QImage &band, int top) {
                tops.push_back(top);
                band.fill(Qt::blue);
            },
            QImage::Format_RGB32);
        target.EndDoc();
        const auto &calls = target.Pages()[0].calls;
        QCOMPARE(calls.size(), tops.size() * positions.size());
        for (size_t p = 0; p < positions.size(); ++p) {
            printer.Left = positions[p].x();
            printer.Top = positions[p].y();
            const TRect whole = printer.DestinationRect(size, 599, 599);
            int y = whole.Top;
            int rows = 0;
            for (size_t b = 0; b < tops.size(); ++b) {
                QCOMPARE(rows, tops[b]);
                const auto &call = calls[b * positions.size() + p];
                QCOMPARE(call.target.left(), double(whole.Left));
                QCOMPARE(call.target.width(), double(whole.Width()));
                QCOMPARE(call.target.top(), double(y));
                y += int(call.target.height());
                rows += call.sourceSize.height();
            }
            QCOMPARE(y, whole.Bottom);
            QCOMPARE(rows, size.height());
        }
    }

    void emptyPictureFailsWithoutAJob()
    {
        RecorderTarget target(300, false);
        TDibGraphicPrinter printer(target);
        QVERIFY_THROWS_EXCEPTION(PrintError, printer.Print(QImage(), 300, 300));
        QCOMPARE(target.BeginCount(), 0);
    }
};

QTEST_APPLESS_MAIN(TestImagePrinter)
#include "tst_imageprinter.moc"
