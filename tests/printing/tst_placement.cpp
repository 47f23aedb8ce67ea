// Where labels land on paper: every kind printed to a PDF at 300 and 600 dpi, portrait and
// landscape, with and without bleed, read back through poppler's rasteriser; each edge of
// the label lies within one device pixel of its layout rectangle, on both passes of a
// booklet printed on both sides and through a CUPS queue too. The preview's pages place
// labels the same way at the screen's resolution.
#include "support/ColourSearch.h"
#include "PdfFiles.h"
#include "RenderFixture.h"
#include "support/TestServices.h"
#include "TestPaths.h"

#include "model/settings/RegistryCenter.h"
#include "model/sides/Booklet.h"
#include "model/sides/RoundSide.h"
#include "model/sides/Sleeve.h"
#include "platform/DelphiMath.h"
#include "platform/ScreenMetrics.h"
#include "printing/renderer/PrintLabel.h"
#include "printing/target/PreviewTarget.h"
#include "printing/target/PrinterTarget.h"

#include <QtCore/QFile>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>

#include <cmath>

#include <cups/cups.h>

namespace {

const QColor kFill(255, 0, 0);
constexpr double kPaperWidth = 12.0; // inches, portrait: room for the DVD box either way
constexpr double kPaperHeight = 12.5;

// A design whose label of the kind is covered by one colour, and a layout placing that
// label at an odd position on the custom paper.
struct TSheet
{
    TCDLabel label;
    std::unique_ptr<TPrintLayout> layout;
};

void MakeSheet(TSheet &sheet, int id, bool landscape, bool bleed, bool rounded = false)
{
    TCDLabel &label = sheet.label;
    label.Bleed = bleed;
    // A business card is a disc cut at its height, or a rectangle with rounded corners.
    if (rounded)
        label.BusinessSide->Rectangular = 1;
    label.CutLineStyle = 5;
    label.FoldLineStyle = 5;
    const TSideIndex index = TSideIndex(id - 1);
    // Round labels show their own outline: the colour covers their ring too.
    AddFill(label, index, label.GetSide(index)->Rect, kFill);
    sheet.layout = TPrintLayout::CreateNew(QStringLiteral("placement"), landscape ? 2 : 1, LayoutUnitInches,
                                           TestItemTypes());
    sheet.layout->PrinterPageSize = false;
    sheet.layout->CustomPageWidth = kPaperWidth;
    sheet.layout->CustomPageHeight = kPaperHeight;
    Place(*sheet.layout, id, 0.37, 0.61);
}

// The label's rectangle on the paper in inches (a round label printed with bleed shows
// its ring).
QRectF LayoutRect(const TCDLabel &label, int id, double paperWidth, double paperHeight)
{
    const TLabelDimensions &d = label.Dim;
    const double ring = label.Bleed ? kBleedInches : 0;
    switch (id) {
    case 4:
    case 9: return QRectF(0.37, 0.61, d.DiscOuterDiameter, d.DiscOuterDiameter).adjusted(-ring, -ring, ring, ring);
    case 7: return QRectF(0.37, 0.61, d.BusinessWidth, d.BusinessHeight).adjusted(-ring, -ring, ring, ring);
    case 8: return QRectF(0.37, 0.61, d.SleeveWidth, 2 * d.SleeveHeight + 0.8);
    case 6: {
        // The spread is centred on the paper by the booklet's drawn size; its first page
        // is the right half.
        const TCDSide *side = label.GetSide(siBooklet);
        const double left = (paperWidth - 2.0 * side->Rect.Width() / ScreenPPI()) / 2;
        const double top = (paperHeight - double(side->Rect.Height()) / ScreenPPI()) / 2;
        return QRectF(left + d.BookletWidth, top, d.BookletWidth, d.BookletHeight);
    }
    default: {
        const TCDSide *side = label.GetSide(id - 1);
        return QRectF(0.37, 0.61, side->PrintWidth(), side->PrintHeight());
    }
    }
}

// Edges in device pixels, rounded from the inches.
QRect DeviceRect(const QRectF &inches, int dpi)
{
    const int l = DelphiRoundInt(inches.left() * dpi);
    const int t = DelphiRoundInt(inches.top() * dpi);
    return QRect(QPoint(l, t), QPoint(DelphiRoundInt(inches.right() * dpi) - 1,
                                      DelphiRoundInt(inches.bottom() * dpi) - 1));
}

bool Within(const QRect &found, const QRect &expected, int tolerance)
{
    const bool near = qAbs(found.left() - expected.left()) <= tolerance
                   && qAbs(found.top() - expected.top()) <= tolerance
                   && qAbs(found.right() - expected.right()) <= tolerance
                   && qAbs(found.bottom() - expected.bottom()) <= tolerance;
    if (!near)
        qWarning("found (%d, %d)-(%d, %d), expected (%d, %d)-(%d, %d)", found.left(), found.top(), found.right(),
                 found.bottom(), expected.left(), expected.top(), expected.right(), expected.bottom());
    return near;
}

// Rasterises the part of the PDF's page that holds area (device pixels at dpi), with a
// margin, and returns it with area's top-left as its origin offset.
QImage Rasterise(const QString &pdf, int page, int dpi, const QRect &area, QPoint &origin)
{
    const QRect box = area.adjusted(-16, -16, 16, 16);
    origin = box.topLeft();
    QProcess run;
    const QString out = pdf + QStringLiteral(".crop");
    run.start(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")),
              {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
               QStringLiteral("-l"), QString::number(page), QStringLiteral("-x"), QString::number(box.x()),
               QStringLiteral("-y"), QString::number(box.y()), QStringLiteral("-W"), QString::number(box.width()),
               QStringLiteral("-H"), QString::number(box.height()), QStringLiteral("-singlefile"), pdf, out});
    if (!run.waitForFinished(60000) || run.exitCode() != 0)
        return QImage();
    return QImage(out + QStringLiteral(".ppm"));
}

// The label's extent across and down through a point inside it (a round label is only
// as wide as its diameter through the middle).
QRect Extent(const QImage &image, QPoint middle, const QColor &colour = kFill)
{
    const QRect across = FindColour(image, colour, QRect(0, middle.y() - 2, image.width(), 5));
    const QRect down = FindColour(image, colour, QRect(middle.x() - 2, 0, 5, image.height()));
    return QRect(QPoint(across.left(), down.top()), QPoint(across.right(), down.bottom()));
}

// A Letter queue with quarter-inch margins whose last filter passes the PDF on unchanged,
// so the file its job is written to reads back like a PDF file.
const char *const kQueue = "velmora-placement";
const char *const kPpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "VPLACE.PPD"
*Manufacturer: "Velmora"
*Product: "(Placement Test)"
*ModelName: "Velmora Placement Test Printer"
*ShortNickName: "Velmora Placement Test Printer"
*NickName: "Velmora Placement Test Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/vnd.cups-pdf 0 -"
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 5 AnySetup *Resolution
*DefaultResolution: 300dpi
*Resolution 300dpi/300 dpi: "<</HWResolution[300 300]>>setpagedevice"
*Resolution 600dpi/600 dpi: "<</HWResolution[600 600]>>setpagedevice"
*CloseUI: *Resolution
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
)ppd";

// Pixels at least margin pixels inside a round label's own outline (a disc, or a card:
// a disc cut at its height) and outside its hole that are not the colour; centre and
// sizes in pixels.
int SpoiltPixels(const QImage &image, QPointF centre, double width, double height, double hole, int margin,
                 const QColor &colour)
{
    int spoilt = 0;
    const double r = width / 2 - margin;
    const double h = height / 2 - margin;
    const double inner = hole / 2 + margin;
    for (int y = int(centre.y() - h); y <= int(centre.y() + h); ++y)
        for (int x = int(centre.x() - r); x <= int(centre.x() + r); ++x) {
            const double dx = x + 0.5 - centre.x();
            const double dy = y + 0.5 - centre.y();
            const double d = std::hypot(dx, dy);
            if (d > r || std::abs(dy) > h || d < inner || !image.valid(x, y))
                continue;
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                    + std::abs(c.blue() - colour.blue()) > 24) {
                ++spoilt;
            }
        }
    return spoilt;
}

} // namespace

class TestPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
    }

    void onPaper_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<bool>("bleed");
        QTest::addColumn<bool>("rounded");
        struct TRow
        {
            int id;
            int dpi;
            bool landscape;
            bool bleed;
            bool rounded = false;
        };
        // Every kind once and every resolution, orientation and bleed together at least
        // once; the largest kinds at 300 dpi to keep the run short.
        const TRow rows[] = {{1, 600, false, false}, {2, 600, false, true}, {3, 600, true, false}, {4, 600, true, true},
                             {5, 300, false, false}, {6, 300, false, true}, {7, 300, true, false}, {8, 300, true, true},
                             {9, 600, false, false}, {10, 300, true, true}, {4, 300, false, false},
                             {6, 600, true, false}, {7, 600, false, true}, {1, 300, true, true},
                             {7, 600, false, false, true}};
        for (const TRow &row : rows)
            QTest::addRow("kind %d, %d dpi, %s%s%s", row.id, row.dpi, row.landscape ? "landscape" : "portrait",
                          row.bleed ? ", bleed" : "", row.rounded ? ", rounded corners" : "")
                << row.id << row.dpi << row.landscape << row.bleed << row.rounded;
    }
    void onPaper()
    {
        QFETCH(int, id);
        QFETCH(int, dpi);
        QFETCH(bool, landscape);
        QFETCH(bool, bleed);
        QFETCH(bool, rounded);
        TestServices services;
        SetSetting(QStringLiteral("PrintBothSides"), false);
        TSheet sheet;
        MakeSheet(sheet, id, landscape, bleed, rounded);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        SetPdfOutput(printer, pdf, dpi);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                          QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
        PrinterTarget target(printer);
        QCOMPARE(PrintLabel(sheet.label, *sheet.layout, 1, target), TPrintResult::Printed);

        const double paperWidth = landscape ? kPaperHeight : kPaperWidth;
        const double paperHeight = landscape ? kPaperWidth : kPaperHeight;
        const QRect expected = DeviceRect(LayoutRect(sheet.label, id, paperWidth, paperHeight), dpi);
        QPoint origin;
        const QImage crop = Rasterise(pdf, 1, dpi, expected, origin);
        QVERIFY(!crop.isNull());
        // A disc's objects stop one rendered pixel (two device pixels at 600 dpi) inside its
        // ring where the ring's width at the render zoom rounds up.
        const int tolerance = SideFacts(TSideIndex(id - 1)).Disc && dpi == 600 && bleed ? 2 : 1;
        QVERIFY(Within(Extent(crop, expected.center() - origin).translated(origin), expected, tolerance));
    }

    // A sleeve of the layout's own size (its height holds both panels and the glue flap)
    // prints that size: one panel wide, not half of it.
    void sleeveOfItsOwnSize_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("the design's size") << 4.92 << 10.64;
        QTest::newRow("smaller") << 4.5 << 9.8;
        QTest::newRow("wider and lower") << 5.5 << 8.0;
        // No room for the panels under the flap: the design's size.
        QTest::newRow("flap only") << 3.0 << 0.5;
    }
    void sleeveOfItsOwnSize()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        TestServices services;
        TSheet sheet;
        MakeSheet(sheet, 8, false, false);
        sheet.layout->Items.front()->Width = width;
        sheet.layout->Items.front()->Height = height;
        if (height <= kSleeveFlapInches) {
            width = sheet.label.Dim.SleeveWidth;
            height = 2 * sheet.label.Dim.SleeveHeight + kSleeveFlapInches;
        }
        constexpr int dpi = 300;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("sleeve.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        SetPdfOutput(printer, pdf, dpi);
        PrinterTarget target(printer);
        QCOMPARE(PrintLabel(sheet.label, *sheet.layout, 1, target), TPrintResult::Printed);
        const QRect expected = DeviceRect(QRectF(0.37, 0.61, width, height), dpi);
        QPoint origin;
        const QImage crop = Rasterise(pdf, 1, dpi, expected, origin);
        QVERIFY(!crop.isNull());
        // Through the lower panel, below the flap's slanted ends.
        const QPoint middle = QPoint(expected.center().x(), expected.bottom() - expected.height() / 4) - origin;
        QVERIFY(Within(Extent(crop, middle).translated(origin), expected, 1));
    }

    // Both passes of a booklet printed on both sides into one PDF file, the backs on the
    // pages after the fronts and nobody asked to turn paper: every sheet shows its left page
    // and its right page each within a device pixel of its half of the spread.
    void bothPasses_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("300 dpi, portrait") << 300 << false;
        QTest::newRow("600 dpi, landscape") << 600 << true;
    }
    void bothPasses()
    {
        QFETCH(int, dpi);
        QFETCH(bool, landscape);
        TestServices services;
        SetSetting(QStringLiteral("PrintBothSides"), true);
        TSheet sheet;
        MakeSheet(sheet, 6, landscape, false);
        // Four pages, each of its own colour (the two on a sheet far apart): the first pass
        // prints pages 4 and 1 side by side, the second pages 2 and 3.
        TBooklet &booklet = *sheet.label.BookletSide;
        while (booklet.PageCount() < 4)
            booklet.AddPage();
        const QColor colours[] = {kFill, QColor(0, 0, 255), QColor(255, 255, 0), QColor(0, 160, 0)};
        for (int page = 1; page < 4; ++page)
            booklet.Page(page)->Add(std::make_unique<TFillObject>(&booklet, booklet.Rect, colours[page]));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("booklet.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        SetPdfOutput(printer, pdf, dpi);
        PrinterTarget target(printer);
        QCOMPARE(PrintLabel(sheet.label, *sheet.layout, 1, target), TPrintResult::Printed);
        QVERIFY(services.questions.isEmpty());

        const double paperWidth = landscape ? kPaperHeight : kPaperWidth;
        const double paperHeight = landscape ? kPaperWidth : kPaperHeight;
        const QRectF rightPage = LayoutRect(sheet.label, 6, paperWidth, paperHeight);
        const QRectF leftPage = rightPage.translated(-rightPage.width(), 0);
        struct TPass
        {
            int sheet; // the PDF's page
            int left;
            int right;
        };
        for (const TPass &pass : {TPass{1, 3, 0}, TPass{2, 1, 2}}) {
            for (const auto &[inches, page] : {std::pair{leftPage, pass.left}, std::pair{rightPage, pass.right}}) {
                const QRect expected = DeviceRect(inches, dpi);
                QPoint origin;
                const QImage crop = Rasterise(pdf, pass.sheet, dpi, expected, origin);
                QVERIFY(!crop.isNull());
                const QRect found = Extent(crop, expected.center() - origin, colours[page]).translated(origin);
                QVERIFY2(Within(found, expected, 1), qPrintable(QStringLiteral("page %1").arg(page + 1)));
            }
        }
    }

    // Round labels close together, which do not overlap, print whole: with bleed the
    // overlap crop takes only the rings' overlap, and no square picture paints its corners
    // over a neighbour. A 3 x 2 grid of cards 0.3 inch apart across and 0.2 inch down, and
    // discs 0.1 inch apart, on paper and in the preview.
    void roundLabelsStayWhole_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("bleed");
        QTest::addColumn<bool>("preview");
        for (const bool preview : {false, true})
            for (const int id : {7, 4})
                for (const bool bleed : {true, false})
                    QTest::addRow("%s, %s%s", id == 7 ? "cards" : "discs", bleed ? "bleed" : "no bleed",
                                  preview ? ", preview" : "")
                        << id << bleed << preview;
    }
    void roundLabelsStayWhole()
    {
        QFETCH(int, id);
        QFETCH(bool, bleed);
        QFETCH(bool, preview);
        TestServices services;
        TCDLabel label;
        label.Bleed = bleed;
        label.CutLineStyle = 5;
        const TSideIndex index = TSideIndex(id - 1);
        AddFill(label, index, label.GetSide(index)->Rect, kFill);
        const TLabelDimensions &d = label.Dim;
        const bool card = id == 7;
        const double w = card ? d.BusinessWidth : d.DiscOuterDiameter;
        const double h = card ? d.BusinessHeight : d.DiscOuterDiameter;
        const double hole = card ? d.BusinessHoleDiameter : d.DiscInnerDiameter;
        const int columns = 2;
        const int rows = card ? 3 : 1;
        const double across = card ? 0.3 : 0.1;
        const double down = 0.2;
        auto layout = TPrintLayout::CreateNew(QStringLiteral("grid"), 1, LayoutUnitInches, TestItemTypes());
        layout->PrinterPageSize = false;
        layout->CustomPageWidth = 0.8 + columns * w + across;
        layout->CustomPageHeight = 0.8 + rows * h + (rows - 1) * down;
        const int dpi = preview ? ScreenPPI() : 300;
        std::vector<QPointF> centres; // device pixels: from the label's corner as placed
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const QPointF at(0.4 + c * (w + across), 0.4 + r * (h + down));
                Place(*layout, id, at.x(), at.y());
                centres.push_back(QPointF(DelphiRoundInt(at.x() * dpi), DelphiRoundInt(at.y() * dpi))
                                  + QPointF(w, h) * dpi / 2);
            }

        QImage page;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("round.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        SetPdfOutput(printer, pdf, dpi);
        printer.setPageMargins(QMarginsF(0, 0, 0, 0));
        PrinterTarget paper(printer);
        if (preview) {
            PreviewTarget target(paper);
            QCOMPARE(PrintLabel(label, *layout, 1, target), TPrintResult::Printed);
            page = target.Page(0);
        } else {
            QCOMPARE(PrintLabel(label, *layout, 1, paper), TPrintResult::Printed);
            QPoint origin;
            page = Rasterise(pdf, 1, dpi,
                             QRect(16, 16, DelphiRoundInt(layout->CustomPageWidth * dpi) - 32,
                                   DelphiRoundInt(layout->CustomPageHeight * dpi) - 32),
                             origin);
            QCOMPARE(origin, QPoint(0, 0));
        }
        QVERIFY(!page.isNull());
        for (size_t i = 0; i < centres.size(); ++i) {
            const int spoilt = SpoiltPixels(page, centres[i], w * dpi, h * dpi, hole * dpi, 2, kFill);
            QVERIFY2(spoilt == 0, qPrintable(QStringLiteral("label %1: %2 pixels").arg(i + 1).arg(spoilt)));
        }
    }

    // The same through a CUPS queue of a private scheduler: the job's file read back.
    void onQueue_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("kind 4, 600 dpi, portrait") << 4 << 600 << false;
        QTest::newRow("kind 1, 300 dpi, landscape") << 1 << 300 << true;
    }
    void onQueue()
    {
        QFETCH(int, id);
        QFETCH(int, dpi);
        QFETCH(bool, landscape);
        QTemporaryDir dir(QStringLiteral("/tmp/velmora-cups-XXXXXX"));
        QVERIFY(dir.isValid());
        // Filters run as the "lp" user and must reach the folder.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        const QString ppd = dir.filePath(QStringLiteral("test.ppd"));
        {
            QFile file(ppd);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(kPpd);
        }
        // This process's CUPS clients talk to the private scheduler only, until the row ends.
        const QByteArray socket = QFile::encodeName(dir.filePath(QStringLiteral("cups.sock")));
        const QByteArray server = qgetenv("CUPS_SERVER");
        const bool hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
        qputenv("CUPS_SERVER", socket);
        cupsSetServer(socket.constData());
        const QString script = QStringLiteral(VELMORA_SOURCE_DIR "/tools/private-cups");
        QProcess start;
        start.setProcessChannelMode(QProcess::MergedChannels);
        start.start(script, {QStringLiteral("start"), dir.path(), QString::fromLatin1(kQueue), ppd});
        const bool running = start.waitForFinished(30000) && start.exitCode() == 0;
        const auto stop = qScopeGuard([&] {
            QProcess::execute(script, {QStringLiteral("stop"), dir.path()});
            if (hadServer)
                qputenv("CUPS_SERVER", server);
            else
                qunsetenv("CUPS_SERVER");
            cupsSetServer(nullptr);
        });
        if (!running)
            QSKIP("cupsd could not run here; printing to a queue needs a private CUPS scheduler");

        TestServices services;
        SetSetting(QStringLiteral("PrintBothSides"), false);
        TSheet sheet;
        MakeSheet(sheet, id, landscape, false);
        sheet.layout->PrinterPageSize = true;
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(QString::fromLatin1(kQueue));
        QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
        // The queue's paper and printable area, as the print dialog would set them.
        printer.setResolution(dpi);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                          QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
        PrinterTarget target(printer);
        QCOMPARE(PrintLabel(sheet.label, *sheet.layout, 1, target), TPrintResult::Printed);

        // The job's file is whole once the scheduler counts the job completed.
        auto completed = [] {
            cups_job_t *jobs = nullptr;
            const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue, 0, CUPS_WHICHJOBS_COMPLETED);
            cupsFreeJobs(count, jobs);
            return count > 0;
        };
        QElapsedTimer timer;
        timer.start();
        while (!completed() && timer.elapsed() < 30000)
            QThread::msleep(100);
        const QString out = dir.filePath(QStringLiteral("out.prn"));
        if (QFileInfo(out).size() == 0)
            QSKIP("the filters of the private scheduler did not finish the job; the job was queued");

        // The queue feeds its paper upright: a landscape sheet comes out turned a quarter
        // turn, its left edge at the bottom of the paper.
        QRectF inches = LayoutRect(sheet.label, id, landscape ? 11.0 : 8.5, landscape ? 8.5 : 11.0);
        if (landscape)
            inches = QRectF(QPointF(inches.top(), 11.0 - inches.right()), QPointF(inches.bottom(), 11.0 - inches.left()));
        const QRect expected = DeviceRect(inches, dpi);
        QPoint origin;
        const QImage crop = Rasterise(out, 1, dpi, expected, origin);
        QVERIFY(!crop.isNull());
        QVERIFY(Within(Extent(crop, expected.center() - origin).translated(origin), expected, 1));
    }

    void inPreview_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("bleed");
        for (int id = 1; id <= 10; ++id)
            QTest::addRow("kind %d", id) << id << (id % 2 == 0);
    }
    void inPreview()
    {
        QFETCH(int, id);
        QFETCH(bool, bleed);
        TestServices services;
        SetSetting(QStringLiteral("PrintBothSides"), false);
        TSheet sheet;
        MakeSheet(sheet, id, false, bleed);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        PrinterTarget paper(printer);
        PreviewTarget preview(paper);
        QCOMPARE(PrintLabel(sheet.label, *sheet.layout, 1, preview), TPrintResult::Printed);
        const QSize pageSize = preview.Page(0).size();
        const QRect expected = DeviceRect(LayoutRect(sheet.label, id, double(pageSize.width()) / preview.DpiX(),
                                                     double(pageSize.height()) / preview.DpiY()),
                                          preview.DpiX());
        QVERIFY(Within(Extent(preview.Page(0), expected.center()), expected, 1));
    }
};

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
