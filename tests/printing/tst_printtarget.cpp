// The print targets: the recorder's pages and draw calls, the preview's page pictures,
// and a PDF page read back through poppler's rasteriser.
#include "PdfFiles.h"
#include "printing/target/PreviewTarget.h"
#include "printing/target/PrinterTarget.h"
#include "printing/target/RecorderTarget.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>

namespace {

// Bounding box of the pixels close to colour; empty when there are none.
QRect FindColour(const QImage &image, QColor colour)
{
    // The limits start inside out, so the first matching pixel sets all four of them, and right
    // stays -1 when nothing matches. Each row is read as QRgb values, so the image must have 32
    // bits per pixel.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // A pixel counts when each channel is less than 40 away from the colour, which leaves
            // room for small shifts of colour in rasterised pages.
            if (qAbs(qRed(p) - colour.red()) < 40 && qAbs(qGreen(p) - colour.green()) < 40
                && qAbs(qBlue(p) - colour.blue()) < 40) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    // Both corners belong to the rectangle: columns 120 to 219 give a width of 100. Without a
    // match the result is the null QRect, whose width is 0, so comparisons with a real size fail.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// A test sheet: a 1-inch blue square 1 inch from the paper's left and 2 inches from its
// top, a red line and a text, drawn in device pixels of the printable area.
void DrawSheet(PrintTarget &target)
{
    // The painter's origin is the corner of the printable area, while the sheet is laid out in
    // inches from the paper's corner. Every position therefore has the printing offset taken off;
    // sizes do not.
    QPainter *p = target.Painter();
    const int dpi = target.DpiX();
    const QPoint offset = target.PrintingOffset();
    // At 300 dpi with an offset of (150, 75) the square starts at (150, 525) for the painter,
    // which is pixel (300, 600) of the whole paper.
    p->fillRect(QRect(dpi - offset.x(), 2 * dpi - offset.y(), dpi, dpi), QColor(0, 0, 255));
    // The pen's width is a whole division: 6 pixels at 300 dpi, 3 at 150. The line starts an inch
    // to the right of the square, so it cannot widen the box found for blue.
    p->setPen(QPen(QColor(255, 0, 0), dpi / 50));
    p->drawLine(QPoint(3 * dpi - offset.x(), 2 * dpi - offset.y()), QPoint(5 * dpi - offset.x(), 2 * dpi - offset.y()));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(24);
    p->setFont(font);
    p->setPen(Qt::black);
    p->drawText(QPoint(dpi - offset.x(), 4 * dpi - offset.y()), QStringLiteral("Velmora test sheet"));
}

} // namespace

// The recorder and the preview are checked through the data they keep in memory; the PDF has to be
// rasterised by another program, so only that check allows a pixel of rounding. DrawSheet gives
// both the recorder and the PDF the same drawing by inches.
class TestPrintTarget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Calls are made under a transform and must be recorded with it already applied, so that tests
    // can compare positions on the page without knowing the painter's state.
    void recorderKeepsCallsInDevicePixels()
    {
        RecorderTarget target(300);
        target.SetTitle(QStringLiteral("Sheet"));
        target.BeginDoc();
        QPainter *p = target.Painter();
        p->translate(100, 50);
        p->scale(2, 2);
        p->fillRect(QRectF(10, 10, 50, 25), Qt::green);
        // Width 0 makes a cosmetic pen: the line stays one pixel wide although the painter is
        // scaled by 2.
        p->setPen(QPen(Qt::black, 0, Qt::DashLine));
        p->drawLine(QPointF(0, 0), QPointF(100, 0));
        QImage picture(4, 2, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // From here on coordinates are device pixels again, so the picture's target is recorded
        // exactly as given.
        p->resetTransform();
        p->drawImage(QRect(400, 500, 40, 20), picture);
        target.NewPage();
        target.Painter()->drawEllipse(QRect(10, 20, 30, 40));
        target.EndDoc();

        // BeginDoc opens the first page by itself, so one NewPage makes two.
        QCOMPARE(target.Pages().size(), size_t(2));
        QCOMPARE(target.EndedTitles(), QStringList{QStringLiteral("Sheet")});
        const auto &calls = target.Pages()[0].calls;
        QCOMPARE(calls.size(), size_t(3));
        QCOMPARE(calls[0].kind, TDrawCall::Rects);
        // Scaled by 2 and then moved by (100, 50): 10 * 2 + 100 = 120 and 10 * 2 + 50 = 70, with
        // 50 x 25 grown to 100 x 50.
        QCOMPARE(calls[0].target, QRectF(120, 70, 100, 50));
        QCOMPARE(calls[1].kind, TDrawCall::Lines);
        QCOMPARE(calls[1].lines.at(0), QLineF(100, 50, 300, 50));
        QCOMPARE(calls[1].pen.style(), Qt::DashLine);
        QCOMPARE(calls[2].kind, TDrawCall::Image);
        QCOMPARE(calls[2].target, QRectF(400, 500, 40, 20));
        // The picture's own size is kept beside its target, so a test can tell the rendered
        // resolution from the size on paper.
        QCOMPARE(calls[2].sourceSize, QSize(4, 2));
        QCOMPARE(target.Pages()[1].calls.at(0).kind, TDrawCall::Ellipse);

        // The page picture shows what was drawn: 2400 x 3150 for Letter at 300 dpi
        // inside quarter-inch margins.
        const QImage &page = target.Pages()[0].image;
        QCOMPARE(page.size(), QSize(2400, 3150));
        QCOMPARE(FindColour(page, Qt::green), QRect(120, 70, 100, 50));
        QCOMPARE(FindColour(page, Qt::blue), QRect(400, 500, 40, 20));
        // The point is one pixel after the line's start at (100, 50), inside its first dash; a
        // point further on could fall into a gap.
        QCOMPARE(page.pixelColor(101, 50), QColor(Qt::black));
    }

    void recorderAbortDropsThePages()
    {
        // Two pages are open when the job is aborted. Both must go, the abort must not count as an
        // ended job, and the painter must be gone, so callers may not draw after Abort.
        RecorderTarget target(300, false);
        target.BeginDoc();
        target.NewPage();
        target.Abort();
        QVERIFY(target.Pages().empty());
        QCOMPARE(target.AbortCount(), 1);
        QCOMPARE(target.EndCount(), 0);
        QVERIFY(!target.Printing());
        QVERIFY(!target.Painter());
    }

    void recorderSheetForLook()
    {
        RecorderTarget target(150);
        target.BeginDoc();
        DrawSheet(target);
        target.EndDoc();
        const QImage page = target.Pages().at(0).image;
        // The square lies 1 inch from the paper's corner, less the printing offset.
        const QPoint offset = target.PrintingOffset();
        // A quarter inch at 150 dpi is 37.5 pixels, which comes out as 38.
        QCOMPARE(offset, QPoint(38, 38));
        QCOMPARE(FindColour(page, QColor(0, 0, 255)), QRect(150 - 38, 300 - 38, 150, 150));
        KeepForLook(page, QStringLiteral("recorder-page.png"));
    }

    // Preview pages are the printer's printable area at 96 pixels per inch; paper changes
    // go to the printer.
    void previewPagesFollowThePrinter()
    {
        RecorderTarget printer(600, false);
        PreviewTarget preview(printer);
        // The size follows the paper, not the printer's 600 dpi: 8 x 10.5 printable inches at 96
        // pixels each give 768 x 1008.
        QCOMPARE(preview.PageSizePixels(), QSize(768, 1008));
        QVERIFY(preview.SetOrientation(QPageLayout::Landscape));
        QCOMPARE(printer.PageLayout().orientation(), QPageLayout::Landscape);

        preview.BeginDoc();
        preview.NewPage();
        QCOMPARE(preview.PageCount(), 2);
        // The page index counts from 1 and follows the newest page; 0 means that there is no page.
        QCOMPARE(preview.PageIndex(), 2);
        QCOMPARE(preview.CurrentPage().size(), QSize(1008, 768));
        QCOMPARE(preview.CurrentPage().pixelColor(10, 10), QColor(Qt::white));
        // A preview picture begins at the printable area's corner, so it reports no offset of its
        // own.
        QCOMPARE(preview.PrintingOffset(), QPoint(0, 0));
        QCOMPARE(preview.DpiX(), 96);
        preview.EndDoc();
        // Ending the job keeps the pages, since they are there to be looked at afterwards.
        QCOMPARE(preview.PageCount(), 2);

        preview.BeginDoc();
        // A new job starts with a fresh list: one page, not three.
        QCOMPARE(preview.PageCount(), 1);
        preview.Abort();
        QCOMPARE(preview.PageCount(), 0);
        QCOMPARE(preview.PageIndex(), 0);
        QVERIFY(preview.CurrentPage().isNull());
    }

    // A PDF page at 300 dpi, rasterised by poppler: the square lands at its inch
    // position within one pixel.
    void pdfPageLandsAtItsInchPositions()
    {
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (pdftoppm.isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        SetPdfOutput(printer, pdf, 300);
        // The side margins differ from the top and bottom ones, so a mix-up of x and y would show
        // in the sizes below.
        QVERIFY(printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                                  QMarginsF(0.5, 0.25, 0.5, 0.25), QPageLayout::Inch)));
        PrinterTarget target(printer);
        QVERIFY(!target.CanCopy());
        QCOMPARE(target.PrintingOffset(), QPoint(150, 75));
        // The margins take an inch off the width and half an inch off the height: 7.5 * 300 = 2250
        // and 10.5 * 300 = 3150.
        QCOMPARE(target.PageSizePixels(), QSize(2250, 3150));
        QCOMPARE(target.PaperSizePixels(), QSize(2550, 3300));
        target.BeginDoc();
        DrawSheet(target);
        target.EndDoc();

        QProcess run;
        // Rasterising at the printer's own 300 dpi makes one picture pixel equal one device pixel.
        // With -singlefile the output is named sheet.png, without a page number.
        run.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                             QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("sheet"))});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);
        const QImage page(dir.filePath(QStringLiteral("sheet.png")));
        QCOMPARE(page.size(), QSize(2550, 3300));
        // The PNG may load in another pixel format, and FindColour needs 32-bit rows.
        const QRect square = FindColour(page.convertToFormat(QImage::Format_RGB32), QColor(0, 0, 255));
        QVERIFY2(qAbs(square.left() - 300) <= 1 && qAbs(square.top() - 600) <= 1, qPrintable(QString::number(square.x())));
        QVERIFY(qAbs(square.width() - 300) <= 1 && qAbs(square.height() - 300) <= 1);
        KeepForLook(page, QStringLiteral("pdf-page.png"));
    }

    void abortedPdfLeavesNoFile()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("cancelled.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        PrinterTarget target(printer);
        target.BeginDoc();
        // Something is drawn first, so the abort has a begun page to throw away.
        DrawSheet(target);
        target.Abort();
        QVERIFY(!target.Printing());
        QVERIFY(!QFile::exists(pdf));
    }
};

QTEST_MAIN(TestPrintTarget)
#include "tst_printtarget.moc"
