// What goes to paper is what the screen shows: every side of every shipped template, and a
// dark photo under inside-out circled text, printed to a PDF at 144 dpi (a render zoom of
// 150 %) and exported at the same resolution, equals the side drawn for the screen at that
// zoom within a small tolerance per pixel. The printed picture is read out of the PDF as
// stored, so its encoding is seen too. Only the label's own pixels are compared, away from
// its edges: bleed, masks, the screen's outlines and cut lines are drawn on one side only.
#include "PdfFiles.h"
#include "RenderFixture.h"
#include "TestPaths.h"
#include "support/TestServices.h"

#include "model/export/ExportToImage.h"
#include "model/sides/Booklet.h"
#include "model/sides/RoundSide.h"
#include "model/sides/Sleeve.h"
#include "platform/DelphiMath.h"
#include "printing/renderer/PrintLabel.h"
#include "printing/target/PrinterTarget.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFontDatabase>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>

#include <algorithm>

namespace {

const QString kData = QStringLiteral(VELMORA_SOURCE_DIR "/data/");
constexpr int kDpi = 144; // the screen's 96 pixels per inch at 150 %
constexpr int kZoom = 150;
constexpr int kEdge = 3;      // pixels kept away from every edge of the label
constexpr int kTolerance = 2; // per channel

// The side as the screen draws it at the zoom, and where its label lies on that canvas.
struct TScreen
{
    QImage Canvas;
    QImage Mask; // the screen's mask of the side: 0 where the label shows
    QPoint Page; // the side's rectangle's top-left on the canvas
};

TScreen DrawForScreen(TCDLabel &label, TSideIndex index)
{
    TScreen screen;
    label.SetZoom(kZoom);
    TCDSide *side = label.GetSide(index);
    // The page at the canvas's corner: the side's caption goes below it.
    side->CanvasOffset = QPoint(0, 0);
    const QPoint o = side->GetZoomedCanvasOffset();
    const TRect z = side->GetZoomedRect();
    screen.Canvas = QImage(o.x() + z.Right + 60, o.y() + z.Bottom + 100, QImage::Format_RGB32);
    label.SetCanvas(&screen.Canvas);
    label.Render(screen.Canvas, index);
    label.SetCanvas(nullptr);
    screen.Mask = side->DrawMask().copy();
    screen.Page = o + QPoint(z.Left, z.Top);
    return screen;
}

// A folded sleeve (flap, left panel, right panel turned) laid open again as the screen
// shows it: both panels side by side.
QImage Unfolded(const QImage &folded, int panelRows)
{
    const int w = folded.width();
    const int f = folded.height() - 2 * panelRows;
    QImage open(2 * w, panelRows, QImage::Format_RGB32);
    for (int y = 0; y < panelRows; ++y)
        for (int x = 0; x < w; ++x) {
            open.setPixel(x, y, folded.pixel(x, f + y));
            open.setPixel(2 * w - 1 - x, panelRows - 1 - y, folded.pixel(x, f + panelRows + y));
        }
    return open;
}

// Pixels of the label that differ by more than the tolerance in a channel: picture's
// pixel (0, 0) lies on the screen's canvas at origin.
int Differences(const TScreen &screen, const QImage &picture, QPoint origin, QImage *look)
{
    const QImage &mask = screen.Mask;
    // A pixel is compared when the label shows all around it.
    auto inside = [&mask](int x, int y) {
        for (int dy = -kEdge; dy <= kEdge; ++dy)
            for (int dx = -kEdge; dx <= kEdge; ++dx)
                if (!mask.valid(x + dx, y + dy) || mask.constScanLine(y + dy)[x + dx] != 0)
                    return false;
        return true;
    };
    if (look)
        *look = screen.Canvas.copy();
    int count = 0;
    int compared = 0;
    for (int y = 0; y < screen.Canvas.height(); ++y)
        for (int x = 0; x < screen.Canvas.width(); ++x) {
            const QPoint at = QPoint(x, y) - origin;
            if (!picture.valid(at) || !inside(x, y))
                continue;
            ++compared;
            const QRgb a = screen.Canvas.pixel(x, y);
            const QRgb b = picture.pixel(at);
            if (std::abs(qRed(a) - qRed(b)) > kTolerance || std::abs(qGreen(a) - qGreen(b)) > kTolerance
                || std::abs(qBlue(a) - qBlue(b)) > kTolerance) {
                ++count;
                if (look)
                    look->setPixel(x, y, qRgb(255, 0, 255));
            }
        }
    // A label whose pixels were never compared shows nothing.
    return compared > 1000 ? count : -1;
}

// The pictures stored in a PDF (not their masks), in the order they were drawn.
QList<QImage> PicturesIn(const QString &pdf, const QString &folder)
{
    const QStringList lines = PdfImageList(pdf);
    if (lines.isEmpty())
        return {};
    QProcess extract;
    extract.start(QStandardPaths::findExecutable(QStringLiteral("pdfimages")),
                  {QStringLiteral("-png"), pdf, folder + QStringLiteral("/img")});
    if (!extract.waitForFinished(60000) || extract.exitCode() != 0)
        return {};
    QList<QImage> pictures;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].simplified().section(QLatin1Char(' '), 2, 2) != QLatin1String("image"))
            continue;
        pictures << QImage(folder + QStringLiteral("/img-%1.png").arg(i, 3, 10, QLatin1Char('0')))
                        .convertToFormat(QImage::Format_RGB32);
    }
    return pictures;
}

// Where the printed or exported picture's top-left lies on the screen's canvas.
QPoint PictureOrigin(const TCDLabel &label, const TCDSide &side, const TScreen &screen, bool printed)
{
    if (const auto *round = dynamic_cast<const TRoundSide *>(&side)) {
        // A print keeps the ring around the label; an export without bleed cuts it off.
        const int cut = printed ? 0 : DelphiRoundInt(round->BleedRing * kZoom / 100.0);
        return screen.Page + QPoint(cut, cut);
    }
    const int bleed = printed && label.Bleed ? side.BleedPixels(kZoom) : 0;
    return screen.Page - QPoint(bleed, bleed);
}

// A dark photo under light inside-out circled text.
void AddDarkPhotoAndText(TCDSide &side)
{
    AddDarkPhoto(side, 11, 3);
    AddInsideOutCircledText(side, QStringLiteral("Printed as the screen shows it"), 26, QColor(250, 250, 250));
}

} // namespace

class TestPrintEqualsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
            QSKIP("pdfimages (poppler-utils) is not installed");
        if (!QFontDatabase::families().contains(QStringLiteral("Liberation Sans")))
            QSKIP("the Arial twin (Liberation Sans) is not installed");
    }

    void sideOnPaperAndExported_data()
    {
        QTest::addColumn<QString>("templateFile");
        QTest::addColumn<int>("side");
        const QStringList templates = QDir(kData + QStringLiteral("Templates")).entryList({QStringLiteral("*.vlt")});
        QVERIFY(templates.size() >= 8);
        TestServices services;
        for (const QString &file : templates) {
            QFile in(kData + QStringLiteral("Templates/") + file);
            QVERIFY(in.open(QIODevice::ReadOnly));
            TCDLabel label;
            QVERIFY(label.LoadFromStream(in.readAll(), false));
            for (int index = 0; index < kSideCount; ++index)
                if (TCDSide *side = label.GetSide(index); side && side->Enabled)
                    QTest::addRow("%s, side %d", qPrintable(file), index) << file << index;
        }
        QTest::newRow("dark photo and circled text") << QString() << int(siDisc);
    }
    void sideOnPaperAndExported()
    {
        QFETCH(QString, templateFile);
        QFETCH(int, side);
        TestServices services;
        SetSetting(QStringLiteral("PrintBothSides"), false);
        // The screen's grid dots are the screen's alone.
        SetSetting(QStringLiteral("GridDots"), false);
        TCDLabel label;
        if (templateFile.isEmpty()) {
            AddDarkPhotoAndText(*label.DiscSide);
        } else {
            QFile in(kData + QStringLiteral("Templates/") + templateFile);
            QVERIFY(in.open(QIODevice::ReadOnly));
            QVERIFY(label.LoadFromStream(in.readAll(), false));
        }
        label.CutLineStyle = 5;
        label.FoldLineStyle = 5;
        const TSideIndex index = TSideIndex(side);
        TCDSide &drawn = *label.GetSide(index);
        if (index == siBooklet)
            label.BookletSide->SetPageIndex(0);
        const TScreen screen = DrawForScreen(label, index);

        // On paper: the label alone on a sheet a little larger than it.
        auto layout = TPrintLayout::CreateNew(QStringLiteral("one"), 1, LayoutUnitInches, TestItemTypes());
        layout->PrinterPageSize = false;
        layout->CustomPageWidth = 2 * drawn.PrintWidth() + 2;
        layout->CustomPageHeight = drawn.PrintHeight() + 2;
        Place(*layout, side + 1, 1.0, 1.0);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("side.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        SetPdfOutput(printer, pdf, kDpi);
        PrinterTarget target(printer);
        QCOMPARE(PrintLabel(label, *layout, 1, target), TPrintResult::Printed);
        const QList<QImage> pictures = PicturesIn(pdf, dir.path());
        QVERIFY(!pictures.isEmpty());
        // The booklet's first sheet holds its last page (or a blank one) on the left and
        // page 0 on the right, drawn second.
        QVERIFY(pictures.size() >= (index == siBooklet ? 2 : 1));
        QImage printed = pictures[index == siBooklet ? 1 : 0];

        // Exported at the same resolution, without bleed.
        const QString png = dir.filePath(QStringLiteral("side.png"));
        QCOMPARE(ExportToImage(drawn, png, kDpi, false, false, false), TExportResult::Done);
        QImage exported = QImage(png).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!exported.isNull());
        if (index == siSleeve) {
            const int panelRows = drawn.GetZoomedRect().Height();
            printed = Unfolded(printed, panelRows);
            exported = Unfolded(exported, panelRows);
        }

        const QString tag = QString(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        const bool keep = !qEnvironmentVariableIsEmpty("VELMORA_LOOK_DIR");
        QImage look;
        const int onPaper = Differences(screen, printed, PictureOrigin(label, drawn, screen, true), keep ? &look : nullptr);
        if (keep)
            look.save(qEnvironmentVariable("VELMORA_LOOK_DIR") + QStringLiteral("/equal-print-%1.png").arg(tag));
        const int inFile = Differences(screen, exported, PictureOrigin(label, drawn, screen, false), keep ? &look : nullptr);
        if (keep)
            look.save(qEnvironmentVariable("VELMORA_LOOK_DIR") + QStringLiteral("/equal-export-%1.png").arg(tag));
        QCOMPARE(onPaper, 0);
        QCOMPARE(inFile, 0);
    }
};

QTEST_MAIN(TestPrintEqualsScreen)
#include "tst_print_equals_screen.moc"
