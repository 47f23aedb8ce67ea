/*
 * Exports label sides to real files and reads them back with QImage, libtiff and Poppler to check
 * size, resolution, page order and colours. init() makes fresh services and a label that draws on
 * the canvas member, and cleanup() destroys the label before the services. Most booklet tests
 * start from Booklet(), which gives each page a colour of its own, so a single pixel tells which
 * page landed where. The temporary folder lasts for the whole run, so tests use different file
 * names. The later tests cover what must hold after an export, a cancel or a failure: restored
 * view state, and which files remain.
 */
#include "ModelTestSupport.h"
#include "model/document/CDLabel.h"
#include "model/export/ExportToImage.h"
#include "model/sides/AnySide.h"
#include "model/sides/Booklet.h"
#include "model/sides/RoundSide.h"
#include "model/sides/Sleeve.h"
#include "platform/picture/Picture.h"
#include "support/SmallDisk.h"
#include "support/TestServices.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <poppler-qt6.h>
#include <tiffio.h>

namespace {

// Booklet() picks its colour by page index, so it can make at most four pages. The values are
// opaque, written as alpha, red, green, blue.
const QRgb PageColours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};

// Counts the pages of a TIFF file and, if asked, collects their sizes in pixels. Returns -1 when
// the file cannot be opened, which no expected count can match.
int TiffDirectories(const QString &path, QList<QSize> *sizes = nullptr)
{
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tif)
        return -1;
    int n = 0;
    // TIFFOpen has already loaded the first directory, so the loop body runs once before moving
    // on.
    do {
        // TIFFGetField writes through untyped variable arguments, so these must be exactly 32 bits
        // wide.
        uint32_t w = 0, h = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
        if (sizes)
            sizes->append(QSize(int(w), int(h)));
        ++n;
    } while (TIFFReadDirectory(tif));
    TIFFClose(tif);
    return n;
}

int Dpi(const QImage &image)
{
    // Image files store whole dots per metre, so the result has to be rounded: 300 dpi is stored
    // as 11811, which gives 299.9994 on the way back.
    return qRound(image.dotsPerMeterX() * 0.0254);
}

} // namespace

class TestExport : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestServices> services;
    // The label is given this object's address and stateIsRestored() compares against it, so it
    // must stay in place while a label exists.
    QImage canvas;
    std::unique_ptr<TCDLabel> label;
    QTemporaryDir dir;

    QString Path(const QString &name) const { return dir.filePath(name); }
    // A booklet of pages, each covered by an object of its own colour.
    TBooklet *Booklet(int pages)
    {
        TBooklet *booklet = label->BookletSide.get();
        // Pages are only added here; a booklet that already had more would keep them.
        while (booklet->PageCount() < pages)
            booklet->AddPage();
        for (int i = 0; i < pages; ++i) {
            // The page is selected before Objects is used, so that the fill lands on that page.
            booklet->SetPageIndex(i);
            booklet->Objects->Add(std::make_unique<TFillObject>(booklet, booklet->Rect, PageColours[i]));
        }
        booklet->SetPageIndex(0);
        return booklet;
    }
    // The colours at the middles of the left and right halves of a spread.
    static QPair<QRgb, QRgb> Halves(const QImage &spread)
    {
        // Samples at a quarter and three quarters of the width keep clear of the fold and the
        // edges: x is 228 and 684 for a spread of 912. Forcing the alpha byte leaves just the
        // colour to compare.
        const int y = spread.height() / 2;
        return {spread.pixel(spread.width() / 4, y) | 0xFF000000, spread.pixel(spread.width() * 3 / 4, y) | 0xFF000000};
    }

private Q_SLOTS:
    // Qt Test calls this before each test and again for each data row, so no row sees the label of
    // the one before.
    void init()
    {
        services = std::make_unique<TestServices>();
        canvas = QImage(800, 800, QImage::Format_ARGB32);
        label = std::make_unique<TCDLabel>(&canvas);
        label->SetZoom(100);
    }
    void cleanup()
    {
        // The label goes first, so the services still exist while it is destroyed.
        label.reset();
        services.reset();
    }

    void frontAt300Dpi()
    {
        TCDSide *front = label->FrontSide.get();
        front->Objects->Add(std::make_unique<TFillObject>(front, TRect(0, 0, 100, 100), 0xFFFF0000));
        const QString file = Path("front.png");
        QCOMPARE(ExportToImage(*front, file, 300, false, false, false), TExportResult::Done);
        const QImage image(file);
        // The width is not the screen width scaled up: 456 * 300 / 96 would be 1425.
        QCOMPARE(image.size(), QSize(1423, 1407));
        QCOMPARE(Dpi(image), 300);
        // The fill is 100 screen pixels wide, about 312 at 300 dpi, so 150 lies inside it and 1000
        // outside.
        QCOMPARE(image.pixel(150, 150), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(1000, 1000), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(0, 0), qRgb(255, 0, 0)); // no frame, no offset in print
    }

    void sizesPerSideAndBleed_data()
    {
        QTest::addColumn<int>("sideIndex");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<bool>("bleed");
        QTest::addColumn<QSize>("size");
        QTest::newRow("front at screen resolution") << int(siFront) << 0 << false << QSize(456, 451);
        // Bleed adds 12 pixels at each edge: 456 + 24 by 451 + 24.
        QTest::newRow("front with bleed") << int(siFront) << 96 << true << QSize(480, 475);
        QTest::newRow("disc cut to the label") << int(siDisc) << 96 << false << QSize(442, 442);
        // The disc gains 24 pixels at each edge, twice as much as the front: 442 + 48.
        QTest::newRow("disc with bleed") << int(siDisc) << 96 << true << QSize(490, 490);
        // Only one of the two side edges has bleed, so the width is 456 + 12, while the height has
        // it at both ends: 451 + 24.
        QTest::newRow("booklet page without its inner bleed") << int(siBooklet) << 96 << true << QSize(468, 475);
        QTest::newRow("sleeve folded") << int(siSleeve) << 96 << true << QSize(472, 1021);
        QTest::newRow("any size at 1200 rendered at 600, enlarged") << int(siAnySize) << 1200 << false
                                                                     << QSize(1200, 600);
    }
    void sizesPerSideAndBleed()
    {
        QFETCH(int, sideIndex);
        QFETCH(int, dpi);
        QFETCH(bool, bleed);
        QFETCH(QSize, size);
        // The size is in inches: 1.0 by 0.5 at 1200 dpi gives the expected 1200 by 600 pixels.
        label->Dim.AnyWidth = 1.0;
        label->Dim.AnyHeight = 0.5;
        label->UpdateSideRects();
        const QString file = Path("side.bmp");
        QCOMPARE(ExportToImage(*label->GetSide(sideIndex), file, dpi, bleed, false, false), TExportResult::Done);
        const QImage image(file);
        QCOMPARE(image.size(), size);
        // A resolution of 0 stands for the screen's, and the file then records 96 dpi.
        QCOMPARE(Dpi(image), dpi == 0 ? 96 : dpi);
    }

    void joinedBookletGivesSpreadsInPrintOrder_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QList<QRgb>>("halves");
        const QRgb white = 0xFFFFFFFF;
        const QRgb *c = PageColours;
        // On a folded sheet, pages 4 and 1 lie side by side on the outside and pages 2 and 3 on
        // the inside, so the first spread shows c[3] and c[0].
        QTest::newRow("4 pages") << 4 << QList<QRgb>{c[3], c[0], c[1], c[2]};
        // Every page is exported; the place of the missing fourth page stays blank.
        QTest::newRow("3 pages") << 3 << QList<QRgb>{white, c[0], c[1], c[2]};
        // A single page still fills a whole sheet, so a second spread is written although it is
        // blank.
        QTest::newRow("1 page") << 1 << QList<QRgb>{white, c[0], white, white};
    }
    void joinedBookletGivesSpreadsInPrintOrder()
    {
        QFETCH(int, pages);
        QFETCH(QList<QRgb>, halves);
        TBooklet *booklet = Booklet(pages);
        const QString file = Path("booklet.png");
        QCOMPARE(ExportToImage(*booklet, file, 0, false, true, false), TExportResult::Done);
        const QImage first(file);
        // The first file keeps the name asked for; later ones get their number before the
        // extension.
        const QImage second(Path("booklet (2).png"));
        QCOMPARE(first.size(), QSize(912, 451));
        QCOMPARE(second.size(), QSize(912, 451));
        QCOMPARE(Halves(first), qMakePair(halves[0], halves[1]));
        QCOMPARE(Halves(second), qMakePair(halves[2], halves[3]));
        QVERIFY(!QFile::exists(Path("booklet (3).png")));

        // The same spreads as pages of one TIFF file.
        QList<QSize> sizes;
        QVERIFY(ExportToImage(*booklet, Path("booklet.tif"), 0, false, true, false) == TExportResult::Done);
        QCOMPARE(TiffDirectories(Path("booklet.tif"), &sizes), 2);
        QCOMPARE(sizes.first(), QSize(912, 451));
    }

    void spreadsLoseTheInnerBleed()
    {
        TBooklet *booklet = Booklet(4);
        const QString file = Path("bleed.png");
        QCOMPARE(ExportToImage(*booklet, file, 0, true, true, false), TExportResult::Done);
        const QImage spread(file);
        // Each page keeps 12 pixels of bleed on its outer side and 12 at the top and bottom, none
        // at the fold: 936 by 475.
        QCOMPARE(spread.size(), QSize(2 * (456 + 12), 451 + 24));
        const int y = spread.height() / 2;
        const int middle = spread.width() / 2;
        // The pages meet at the fold; the outer edges keep their bleed.
        QCOMPARE(spread.pixel(middle - 1, y), PageColours[3]);
        QCOMPARE(spread.pixel(middle, y), PageColours[0]);
        // The fills cover the page but not its bleed, which therefore stays white. Column 11 is
        // the last of the left bleed and column 12 the first of the page.
        QCOMPARE(spread.pixel(11, y), qRgb(255, 255, 255));
        QCOMPARE(spread.pixel(12, y), PageColours[3]);
        QCOMPARE(spread.pixel(spread.width() - 12, y), qRgb(255, 255, 255));
    }

    void pagesOfMultiPageFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("tiff") << "pages.tif";
        QTest::newRow("pdf") << "pages.pdf";
        QTest::newRow("png") << "pages.png";
    }
    void pagesOfMultiPageFiles()
    {
        QFETCH(QString, name);
        TBooklet *booklet = Booklet(3);
        const QString file = Path(name);
        QCOMPARE(ExportToImage(*booklet, file, 0, false, false, false), TExportResult::Done);
        if (name.endsWith(QLatin1String(".tif"))) {
            QCOMPARE(TiffDirectories(file), 3);
        } else if (name.endsWith(QLatin1String(".pdf"))) {
            std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(file);
            QVERIFY(pdf);
            QCOMPARE(pdf->numPages(), 3);
            // Each page is the booklet page's size in inches.
            const QSizeF points = pdf->page(0)->pageSizeF();
            // PDF sizes are in points, 72 to the inch, so 456 pixels at 96 dpi are 342 points. The
            // tolerance allows for rounding.
            QVERIFY(qAbs(points.width() - 456 * 72.0 / 96) < 1.0);
        } else {
            // PNG holds one picture per file, so the three pages become three numbered files,
            // while TIFF and PDF keep them in one.
            QCOMPARE(QImage(file).pixel(200, 200), PageColours[0]);
            QCOMPARE(QImage(Path("pages (2).png")).pixel(200, 200), PageColours[1]);
            QCOMPARE(QImage(Path("pages (3).png")).pixel(200, 200), PageColours[2]);
        }
    }

    void stateIsRestored()
    {
        TBooklet *booklet = Booklet(3);
        // Page, zoom and current side are moved off their starting values first, so that a plain
        // reset by the export would not pass as restoring them.
        booklet->SetPageIndex(2);
        label->SetZoom(150);
        label->View().CurrentSideIndex = siInside;
        QCOMPARE(ExportToImage(*booklet, Path("state.jpg"), 300, true, true, true), TExportResult::Done);
        QCOMPARE(label->View().Zoom, 150);
        QCOMPARE(label->View().CurrentSideIndex, int(siInside));
        QCOMPARE(booklet->PageIndex, 2);
        QVERIFY(!label->Bleed);
        QCOMPARE(label->Canvas, &canvas);
        QCOMPARE(booklet->CanvasOffset, QPoint(20, 20));
        QCOMPARE(services->progressTexts, QStringList{QStringLiteral("Exporting...")});
        QCOMPARE(services->progressSteps, 8);
        // Objects render again at the document's zoom.
        QCOMPARE(booklet->Objects->GetItem(0)->Rendering.isNull(), true);
    }

    void cancelIsReported()
    {
        TBooklet *booklet = Booklet(4);
        // A page takes two steps, rendering and saving. Stopping at the third step leaves the
        // first page's file in place and the second unwritten.
        services->cancelAfterSteps = 3; // after rendering the second page
        const QString file = Path("cancel.png");
        QCOMPARE(ExportToImage(*booklet, file, 0, false, false, true), TExportResult::Cancelled);
        QVERIFY(QFile::exists(file));
        QVERIFY(!QFile::exists(Path("cancel (2).png")));
        QCOMPARE(label->View().Zoom, 100);
        // Cancel before anything is saved leaves no file at all.
        services->progressSteps = 0;
        // The reset above matters because the earlier export has already counted steps. One step
        // covers the rendering of the first page, so the stop comes before it is saved.
        services->cancelAfterSteps = 1;
        QCOMPARE(ExportToImage(*booklet, Path("none.tif"), 0, false, false, true), TExportResult::Cancelled);
        QVERIFY(!QFile::exists(Path("none.tif")));
    }

    void unwritableTypesAndFailuresRaise()
    {
        QVERIFY_THROWS_EXCEPTION(PictureError,
                                 ExportToImage(*label->FrontSide, Path("x.gif"), 0, false, false, false));
        QVERIFY_THROWS_EXCEPTION(PictureError, ExportToImage(*label->FrontSide, Path("no/such/folder/x.png"), 0,
                                                             false, false, false));
        // The canvas has to be put back when the export ends in an exception too, not just on a
        // normal return.
        QCOMPARE(label->Canvas, &canvas);
    }

    // A disk that fills while a picture is written: the message names the file and the
    // system's cause, and no file is left behind.
    void fullDiskNamesFileAndCause_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("PNG") << "full.png";
        QTest::newRow("TIFF") << "full.tif";
        QTest::newRow("PDF") << "full.pdf";
    }
    void fullDiskNamesFileAndCause()
    {
        QFETCH(QString, name);
        const QString file = Path(name);
        QString message;
        {
            // The limit applies only inside this block, and the message is declared outside it so
            // that it can be checked afterwards.
            SmallDisk disk(256);
            if (!disk.Active())
                QSKIP("the file size limit cannot be set here");
            try {
                ExportToImage(*label->FrontSide, file, 300, false, false, false);
            } catch (const PictureError &e) {
                // If the export does not throw, the message stays empty and the checks below fail.
                message = e.Message();
            }
        }
        QVERIFY2(message.contains(QLatin1Char('"') + file + QLatin1Char('"')), qPrintable(message));
        QVERIFY2(message.endsWith(SmallDisk::Cause()), qPrintable(message));
        QVERIFY(!QFile::exists(file));
    }

    void orderAndNames()
    {
        // Read the numbers in pairs, left and right half of each spread, counted from 0: page 8
        // beside page 1, then 2 beside 7, 6 beside 3 and 4 beside 5.
        QCOMPARE(BookletOnePassOrder(8), (std::vector<int>{7, 0, 1, 6, 5, 2, 3, 4}));
        // Five pages are rounded up to the next multiple of four, so the order names pages that do
        // not exist; those places stay blank. No pages at all still give one sheet.
        QCOMPARE(BookletOnePassOrder(5), (std::vector<int>{7, 0, 1, 6, 5, 2, 3, 4}));
        QCOMPARE(BookletOnePassOrder(0), (std::vector<int>{3, 0, 1, 2}));
        // The folder's name contains a dot too, which must not be taken for the start of the
        // extension. The next case has no extension, so its number goes at the end.
        QCOMPARE(NumberedExportName(QStringLiteral("/a.b/c.png"), 2), QStringLiteral("/a.b/c (2).png"));
        QCOMPARE(NumberedExportName(QStringLiteral("/a.b/c"), 3), QStringLiteral("/a.b/c (3)"));
    }
};

QTEST_MAIN(TestExport)
#include "tst_export.moc"
