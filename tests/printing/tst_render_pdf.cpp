// Print runs to a PDF file at 300 dpi, read back through poppler's rasteriser: labels land
// at their inch positions, cut lines follow their style, the booklet's spread is centred
// on the sheet as it lies, the printer's paper comes back after a custom size, label
// pictures are stored losslessly, and circled text prints with hard edges.
#include "support/ColourSearch.h"
#include "PdfFiles.h"
#include "RenderFixture.h"
#include "support/TestServices.h"

#include "model/export/ExportToImage.h"
#include "model/sides/Booklet.h"
#include "model/sides/RoundSide.h"
#include "printing/renderer/PrintLabel.h"
#include "platform/DelphiMath.h"
#include "model/layouts/PrintLayoutFile.h"
#include "printing/target/PrinterTarget.h"

#include <QtGui/QFontDatabase>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>

#include <algorithm>
#include <cmath>

namespace {

bool Near(const QRect &found, int left, int top, int size, int tolerance = 1)
{
    const bool near = qAbs(found.left() - left) <= tolerance && qAbs(found.top() - top) <= tolerance
                   && qAbs(found.width() - size) <= tolerance && qAbs(found.height() - size) <= tolerance;
    if (!near)
        qWarning("found (%d, %d) %d x %d, expected (%d, %d) %d x %d", found.left(), found.top(), found.width(),
                 found.height(), left, top, size, size);
    return near;
}

// Prints the design to a PDF at 300 dpi (quarter-inch margins on Letter until the layout
// says otherwise) and returns its first page at 300 dpi.
QImage PrintToPage(TCDLabel &label, const TPrintLayout &layout, QPageSize *paperAfter = nullptr)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    SetPdfOutput(printer, pdf, 300);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                      QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
    PrinterTarget target(printer);
    if (PrintLabel(label, layout, 1, target) != TPrintResult::Printed)
        return QImage();
    if (paperAfter)
        *paperAfter = printer.pageLayout().pageSize();
    return PdfFirstPage(pdf, 300);
}

// Rows of x-band [x0, x1] between y0 and y1 holding a dark pixel, as a share of the rows.
double DarkRowShare(const QImage &page, int x0, int x1, int y0, int y1)
{
    int dark = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                ++dark;
                break;
            }
    return double(dark) / (y1 - y0);
}

// Black inside-out circled text of a size the rasteriser draws as outlines.
void AddCircledText(TCDSide &side)
{
    AddInsideOutCircledText(side, QStringLiteral("Hollow letters under the hole"), 28, QColor(0, 0, 0));
}

// Pixels of a disc picture's label (inside its outline and outside its hole, a few pixels
// off both) paler than the dark photo by far: where black letters have a fringe.
int PalePixels(const QImage &disc, double holeShare)
{
    const double centre = disc.width() / 2.0;
    const double outer = centre - 6;
    const double inner = centre * holeShare + 6;
    int pale = 0;
    for (int y = 0; y < disc.height(); ++y)
        for (int x = 0; x < disc.width(); ++x) {
            const double r = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            if (r < outer && r > inner && qGray(disc.pixel(x, y)) > 90)
                ++pale;
        }
    return pale;
}

// How dark the leftmost line across the middle of the page is at its palest, as grey (0
// black, 255 white, 255 when there is none). A line stroked with a one-pixel pen is black
// at any resolution; a hairline strip filled instead is grey, paler the coarser the raster.
int LeftLineGrey(const QImage &page)
{
    const int mid = page.height() / 2;
    int line = -1;
    for (int x = 0; x < page.width() && line < 0; ++x)
        if (qGray(page.pixel(x, mid)) < 250)
            line = x;
    if (line < 0)
        return 255;
    int palest = 0;
    for (int y = mid - 100; y <= mid + 100; ++y) {
        int darkest = 255;
        for (int x = std::max(0, line - 2); x <= std::min(page.width() - 1, line + 2); ++x)
            darkest = std::min(darkest, qGray(page.pixel(x, y)));
        palest = std::max(palest, darkest);
    }
    return palest;
}

} // namespace

class TestRenderPdf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
    }

    // Two fronts and a disc on a custom 10 x 11 inch sheet.
    void labelsAndCutLines_data()
    {
        QTest::addColumn<int>("cutLineStyle");
        QTest::addColumn<double>("minShare");
        QTest::addColumn<double>("maxShare");
        QTest::newRow("solid") << 0 << 0.95 << 1.0;
        QTest::newRow("dashed") << 1 << 0.2 << 0.9;
        QTest::newRow("none") << 5 << 0.0 << 0.0;
    }
    void labelsAndCutLines()
    {
        QFETCH(int, cutLineStyle);
        QFETCH(double, minShare);
        QFETCH(double, maxShare);
        TestServices services;
        TCDLabel label;
        label.CutLineStyle = cutLineStyle;
        AddFill(label, siFront, TRect(96, 96, 192, 192), QColor(255, 0, 0));
        // The disc's side begins with its ring: 12 + 96 pixels is one inch into the label.
        AddFill(label, siDisc, TRect(108, 108, 204, 204), QColor(0, 0, 255));
        auto layout = TPrintLayout::CreateNew(QStringLiteral("pdf"), 1, LayoutUnitInches, TestItemTypes());
        layout->PrinterPageSize = false;
        layout->CustomPageWidth = 10;
        layout->CustomPageHeight = 11;
        Place(*layout, 1, 0.5, 0.5);
        Place(*layout, 1, 0.5, 5.6);
        Place(*layout, 4, 5.3, 0.5);

        QPageSize paperAfter;
        const QImage page = PrintToPage(label, *layout, &paperAfter);
        QVERIFY(!page.isNull());
        QCOMPARE(page.size(), QSize(3000, 3300));
        QVERIFY(paperAfter.isEquivalentTo(QPageSize(QPageSize::Letter)));

        const QRect front1 = FindColour(page, QColor(255, 0, 0), QRect(0, 0, 1500, 1650));
        const QRect front2 = FindColour(page, QColor(255, 0, 0), QRect(0, 1650, 1500, 1650));
        const QRect disc = FindColour(page, QColor(0, 0, 255), QRect(1500, 0, 1500, 1650));
        QVERIFY2(Near(front1, 450, 450, 300), qPrintable(QStringLiteral("%1 %2 %3 %4").arg(front1.x()).arg(front1.y()).arg(front1.width()).arg(front1.height())));
        QVERIFY2(Near(front2, 450, 1980, 300), qPrintable(QStringLiteral("%1 %2").arg(front2.x()).arg(front2.y())));
        QVERIFY2(Near(disc, 1890, 450, 300), qPrintable(QStringLiteral("%1 %2").arg(disc.x()).arg(disc.y())));

        // The front's left cut line runs just outside the label at x = 150.
        const double share = DarkRowShare(page, 146, 152, 200, 1500);
        QVERIFY2(share >= minShare && share <= maxShare, qPrintable(QString::number(share)));
        KeepForLook(page, QStringLiteral("render-cutlines-%1.png").arg(cutLineStyle));
    }

    // Every page of a job draws its cut lines alike: on the program's printer, at its own
    // resolution, the left cut edge is black on the first page as on the second, read back
    // at 100 dpi. Two copies of a front (one sheet after the other) and a two-sided booklet
    // (its fronts, then its backs).
    void cutLinesAreAlikeOnEveryPage_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("copies");
        QTest::newRow("front, two copies") << 1 << 1 << 2;
        QTest::newRow("booklet, both sides") << 6 << 2 << 1;
    }
    void cutLinesAreAlikeOnEveryPage()
    {
        QFETCH(int, id);
        QFETCH(int, orientation);
        QFETCH(int, copies);
        TestServices services;
        SetSetting(QStringLiteral("PrintBothSides"), true);
        SetSetting(QStringLiteral("PrintReverse"), false);
        TCDLabel label;
        auto layout = TPrintLayout::CreateNew(QStringLiteral("lines"), orientation, LayoutUnitInches, TestItemTypes());
        layout->PrinterPageSize = false;
        layout->CustomPageWidth = 8.5;
        layout->CustomPageHeight = 11;
        Place(*layout, id, 0.5, 3);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("lines.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        PrinterTarget target(printer);
        QCOMPARE(PrintLabel(label, *layout, copies, target), TPrintResult::Printed);
        for (int n = 1; n <= 2; ++n) {
            const QImage page = PdfPage(pdf, 100, n);
            QVERIFY2(!page.isNull(), qPrintable(QStringLiteral("page %1").arg(n)));
            KeepForLook(page, QStringLiteral("render-lines-%1-page%2.png").arg(id).arg(n));
            const int grey = LeftLineGrey(page);
            QVERIFY2(grey <= 64, qPrintable(QStringLiteral("page %1: the left cut edge is grey %2").arg(n).arg(grey)));
        }
    }

    // Label pictures go into the PDF as they are: no JPEG, whose ringing would show at
    // every text and line edge.
    void picturesAreLossless()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
            QSKIP("pdfimages (poppler-utils) is not installed");
        TestServices services;
        TCDLabel label;
        AddDarkPhoto(*label.FrontSide, 7);
        AddDarkPhoto(*label.DiscSide, 7);
        auto layout = TPrintLayout::CreateNew(QStringLiteral("photos"), 1, LayoutUnitInches, TestItemTypes());
        Place(*layout, 1, 0.5, 0.5);
        Place(*layout, 4, 0.5, 5.5);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("photos.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        SetPdfOutput(printer, pdf, 300);
        PrinterTarget target(printer);
        QCOMPARE(PrintLabel(label, *layout, 1, target), TPrintResult::Printed);
        const QStringList images = PdfImageList(pdf);
        QVERIFY(images.size() >= 2);
        for (const QString &line : images)
            QVERIFY2(!line.contains(QLatin1String(" jpeg ")), qPrintable(line));
    }

    // Black inside-out circled text on a dark photo, on paper and exported: its letters
    // have no pale fringe (their edges blended with the text's transparent key colour).
    void circledTextHasNoFringe_data()
    {
        QTest::addColumn<bool>("exported");
        QTest::newRow("printed") << false;
        QTest::newRow("exported") << true;
    }
    void circledTextHasNoFringe()
    {
        QFETCH(bool, exported);
        if (!QFontDatabase::families().contains(QStringLiteral("Liberation Sans")))
            QSKIP("the Arial twin (Liberation Sans) is not installed");
        TestServices services;
        TCDLabel label;
        label.CutLineStyle = 5;
        AddDarkPhoto(*label.DiscSide, 7);
        AddCircledText(*label.DiscSide);
        QImage picture;
        QTemporaryDir dir;
        if (exported) {
            const QString png = dir.filePath(QStringLiteral("disc.png"));
            QCOMPARE(ExportToImage(*label.DiscSide, png, 300, false, false, false), TExportResult::Done);
            picture = QImage(png).convertToFormat(QImage::Format_RGB32);
        } else {
            auto layout = TPrintLayout::CreateNew(QStringLiteral("disc"), 1, LayoutUnitInches, TestItemTypes());
            Place(*layout, 4, 0.5, 0.5);
            const QImage page = PrintToPage(label, *layout);
            picture = page.copy(150, 150, DelphiRoundInt(label.Dim.DiscOuterDiameter * 300),
                                DelphiRoundInt(label.Dim.DiscOuterDiameter * 300));
        }
        QVERIFY(!picture.isNull());
        KeepForLook(picture, QStringLiteral("circled-%1.png").arg(exported ? "exported" : "printed"));
        QCOMPARE(PalePixels(picture, label.Dim.DiscInnerDiameter / label.Dim.DiscOuterDiameter), 0);
    }

    // A disc, a front and a booklet; the spread is centred on the portrait sheet.
    void discFrontAndBooklet()
    {
        TestServices services;
        SetSetting(QStringLiteral("PrintBothSides"), false);
        TCDLabel label;
        AddFill(label, siFront, TRect(96, 96, 192, 192), QColor(255, 0, 0));
        AddFill(label, siDisc, TRect(108, 108, 204, 204), QColor(0, 0, 255));
        AddFill(label, siBooklet, TRect(96, 96, 192, 192), QColor(0, 160, 0));
        auto layout = TPrintLayout::CreateNew(QStringLiteral("look"), 1, LayoutUnitInches, TestItemTypes());
        layout->PrinterPageSize = false;
        layout->CustomPageWidth = 12;
        layout->CustomPageHeight = 16;
        Place(*layout, 1, 0.5, 0.5);
        Place(*layout, 4, 6, 0.5);
        Place(*layout, 6, 0, 0);
        const QImage page = PrintToPage(label, *layout);
        QVERIFY(!page.isNull());
        QCOMPARE(page.size(), QSize(3600, 4800));
        KeepForLook(page, QStringLiteral("render-sheet.png"));
        QVERIFY(Near(FindColour(page, QColor(255, 0, 0), page.rect()), 450, 450, 300));
        QVERIFY(Near(FindColour(page, QColor(0, 0, 255), page.rect()), 2100, 450, 300));
        // Page 1 is the spread's right half: it begins at the sheet's middle, 6 inches in,
        // and the spread's middle lies 8 inches down.
        const QRect booklet = FindColour(page, QColor(0, 160, 0), QRect(1850, 1750, 1000, 1000));
        QVERIFY2(Near(booklet, 1800 + 300, 2400 - 705 + 300, 300, 2),
                 qPrintable(QStringLiteral("%1 %2").arg(booklet.x()).arg(booklet.y())));
    }

    // Sizes that cannot be printed stop the job before it starts: no file is written and
    // the failure names what is wrong, never a page with a mirrored, tiny or huge picture
    // or the printer's paper in place of the layout's. One length 0 still means the
    // design's size, whatever the other holds.
    void sizesThatCannotPrintWriteNothing_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("units");
        QTest::addColumn<double>("pageWidth"); // 0: the printer's paper
        QTest::addColumn<double>("pageHeight");
        QTest::addColumn<QString>("cause"); // empty: the sheet prints
        QTest::newRow("front below zero") << 1 << -2.0 << -3.0 << 0 << 0.0 << 0.0 << "below zero";
        QTest::newRow("front width below zero") << 1 << -2.0 << 3.0 << 0 << 0.0 << 0.0 << "below zero";
        QTest::newRow("front a thousandth") << 1 << 0.001 << 0.001 << 0 << 0.0 << 0.0 << "smaller than 0.100 inches";
        QTest::newRow("front 1 mm") << 1 << 1.0 << 1.0 << 2 << 0.0 << 0.0 << "smaller than 0.100 inches";
        QTest::newRow("front 60 in") << 1 << 60.0 << 4.0 << 0 << 0.0 << 0.0 << "too large to print: 60.000 x 4.000";
        QTest::newRow("disc outer a thousandth") << 4 << 0.001 << 0.0005 << 0 << 0.0 << 0.0 << "smaller";
        QTest::newRow("disc hole as large") << 4 << 4.6 << 4.7 << 0 << 0.0 << 0.0 << "inner diameter";
        QTest::newRow("sleeve a thousandth high") << 8 << 4.9 << 0.001 << 0 << 0.0 << 0.0 << "smaller than 0.100 inches";
        // Too low for its panels under the flap: the design's size prints.
        QTest::newRow("sleeve without panels") << 8 << 4.9 << 0.9 << 0 << 0.0 << 0.0 << "";
        QTest::newRow("paper a thousandth of a mm") << 1 << 0.0 << 0.0 << 2 << 0.001 << 0.001 << "paper size";
        QTest::newRow("paper below zero") << 1 << 0.0 << 0.0 << 0 << -8.5 << -11.0 << "paper size";
        QTest::newRow("paper half an inch") << 1 << 0.0 << 0.0 << 0 << 0.5 << 11.0 << "paper size";
        QTest::newRow("one length 0 is the design's") << 1 << -4.0 << 0.0 << 0 << 0.0 << 0.0 << "";
        QTest::newRow("2.54 mm is the least") << 1 << 2.54 << 2.54 << 2 << 0.0 << 0.0 << "";
    }
    void sizesThatCannotPrintWriteNothing()
    {
        QFETCH(int, id);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, units);
        QFETCH(double, pageWidth);
        QFETCH(double, pageHeight);
        QFETCH(QString, cause);
        TestServices services;
        TCDLabel label;
        AddFill(label, siFront, TRect(96, 96, 192, 192), QColor(255, 0, 0));
        auto layout = TPrintLayout::CreateNew(QStringLiteral("sizes"), 1, units, TestItemTypes());
        layout->PrinterPageSize = pageWidth == 0;
        layout->CustomPageWidth = pageWidth;
        layout->CustomPageHeight = pageHeight;
        Place(*layout, id, 0.5, 0.5, width, height);
        // A label not checked for printing is never looked at.
        Place(*layout, 1, 0.5, 0.5, -1, -1)->Selected = false;

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        SetPdfOutput(printer, pdf, 300);
        PrinterTarget target(printer);
        QString error;
        try {
            QCOMPARE(PrintLabel(label, *layout, 1, target), TPrintResult::Printed);
        } catch (const PrintError &e) {
            error = QString::fromStdString(e.what());
        }
        if (cause.isEmpty()) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QVERIFY(QFileInfo(pdf).size() > 0);
            return;
        }
        QVERIFY2(error.contains(cause), qPrintable(error));
        if (pageWidth == 0)
            QVERIFY2(error.contains(QStringLiteral("\"%1\"").arg(LayoutTypeName(id))), qPrintable(error));
        QVERIFY(!QFileInfo::exists(pdf));
        QVERIFY(printer.printerState() != QPrinter::Active);
    }
};

QTEST_MAIN(TestRenderPdf)
#include "tst_render_pdf.moc"
