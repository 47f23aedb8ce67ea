// Every shipped template opens and prints through a shipped layout that fits it: printed
// to a PDF and read back at 150 dpi, each label lies where its layout places it.
#include "support/ColourSearch.h"
#include "PdfFiles.h"
#include "RenderFixture.h"
#include "TestPaths.h"
#include "support/TestServices.h"

#include "model/sides/Booklet.h"
#include "model/sides/Sleeve.h"
#include "printing/renderer/PrintLabel.h"
#include "printing/target/PrinterTarget.h"

#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>

namespace {

// Loads a template and a layout from the data directory, gives each label type on the sheet its
// own flat colour, prints the first sheet to a PDF and rasterises it. Expected works out from the
// layout where each label belongs, and the test looks for the label's colour around that place.
// Printing, rasterising and Px share kDpi, so inches, PDF and page pixels agree. The layout's
// sizes must be applied to the design before printing, since Expected also reads the design's
// dimensions.
const QString kData = QStringLiteral(VELMORA_SOURCE_DIR "/data/");
constexpr int kDpi = 150; // enough to place labels to half a millimetre

// A colour per label type that no template uses, so each label can be found on paper.
QColor TestColour(int id)
{
    // Type ids count from 1, so id 1 takes the first entry and id 10 the last; an id outside that
    // range has no colour here.
    static const QColor colours[10] = {QColor(255, 0, 0),   QColor(0, 170, 0),   QColor(0, 0, 255),
                                       QColor(255, 0, 255), QColor(0, 170, 170), QColor(230, 120, 0),
                                       QColor(120, 0, 200), QColor(200, 180, 0), QColor(150, 60, 60),
                                       QColor(60, 120, 60)};
    return colours[id - 1];
}

// The first sheet of the design printed through the layout.
QImage PrintToPage(TCDLabel &label, const TPrintLayout &layout)
{
    // The directory and the PDF in it go when this function returns, so the page is read into an
    // image before then.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    SetPdfOutput(printer, pdf, kDpi);
    // Letter is only the starting paper. The test later compares the page with the layout's own
    // paper, so a layout size that was not taken over shows up on A4.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                      QMarginsF(0.1, 0.1, 0.1, 0.1), QPageLayout::Inch));
    PrinterTarget target(printer);
    // A job that does not finish gives a null image, which the caller checks before measuring
    // anything.
    if (PrintLabel(label, layout, 1, target) != TPrintResult::Printed)
        return QImage();
    return PdfFirstPage(pdf, kDpi);
}

int Px(double inches)
{
    // Rounds to the nearest pixel: 120 mm is 4.724 inches, or 708.7, which gives 709.
    return qRound(inches * kDpi);
}

// Where a placed label should print, in pixels of the page: a disc its diameter, the
// booklet its open spread centred on the sheet, the sleeve its folded form.
QRect Expected(const TCDLabel &label, const TPrintLayout &layout, const TPlacedPrintItem &item, QSize page)
{
    const int id = item.ItemType->ID;
    // One length of 0 is enough to mean the design's size. Here only the sleeve has that fallback;
    // the other types are measured from the layout's lengths.
    const bool own = item.Width != 0.0 && item.Height != 0.0;
    double w = layout.UnitsToInches(item.Width);
    double h = layout.UnitsToInches(item.Height);
    // A disc's second length is its hole, not its height: 117 mm with a 41 mm hole covers a square
    // of 117 mm.
    if (id == 4 || id == 9)
        h = w;
    if (id == 8 && !own) {
        w = label.Dim.SleeveWidth;
        // Unfolded, the two panels lie one above the other with the flap added, so the height is
        // twice the sleeve's plus the flap.
        h = 2 * label.Dim.SleeveHeight + kSleeveFlapInches;
    }
    if (id == 6) {
        // The layout gives the width of one page, and the item's left and top play no part. For
        // 120 x 120 mm pages on a 1754 x 1240 pixel sheet the spread is 1417 x 709 and starts at
        // (168, 265).
        w *= 2;
        return QRect((page.width() - Px(w)) / 2, (page.height() - Px(h)) / 2, Px(w), Px(h));
    }
    return QRect(Px(layout.UnitsToInches(PlacedLeft(item))), Px(layout.UnitsToInches(PlacedTop(item))), Px(w), Px(h));
}

} // namespace

class TestShippedTemplates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class, as no row can be checked without the
        // rasteriser.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
    }

    void printsThroughLayout_data()
    {
        QTest::addColumn<QString>("templateFile");
        QTest::addColumn<QString>("layoutName");
        // The second text is the layout's file name without its extension, so it must match the
        // file in the Layouts directory exactly.
        QTest::newRow("default, front and back") << "Default.vlt" << "Front insert 120 x 120 mm and back inlay 151 x 118 mm, A4";
        QTest::newRow("default, back and disc") << "Default.vlt" << "Back inlay 151 x 118 mm and disc 117 mm, 41 mm hole, Letter";
        QTest::newRow("disc") << "Disc.vlt" << "2 discs 118 mm, 17 mm hole (full face), A4";
        QTest::newRow("jewel case") << "Jewel Case Set.vlt" << "Folded insert 240 x 120 mm (inside and front), Letter";
        QTest::newRow("dvd box") << "DVD Box.vlt" << "DVD box cover 273 x 183 mm, 14 mm spine, A4";
        QTest::newRow("booklet") << "Booklet.vlt" << "Booklet 120 x 120 mm, A4";
        QTest::newRow("business card") << "Business Card.vlt" << "8 business-card discs 80 x 60 mm, Letter";
        QTest::newRow("sleeve") << "Sleeve.vlt" << "Disc sleeve with glue flap, A4";
        QTest::newRow("any size") << "Any Size.vlt" << "2 tray cards 138 x 118 mm without spines, A4";
    }
    void printsThroughLayout()
    {
        QFETCH(QString, templateFile);
        QFETCH(QString, layoutName);
        TestServices services;
        // Only the first sheet is read back, so the booklet's backs are kept out of the job.
        SetSetting(QStringLiteral("PrintBothSides"), false);

        QFile file(kData + QStringLiteral("Templates/") + templateFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        TCDLabel label;
        QVERIFY(label.LoadFromStream(file.readAll(), false));
        const auto layout = TPrintLayout::Create(kData + QStringLiteral("Layouts/") + layoutName + QStringLiteral(".xml"),
                                                 TestItemTypes());
        // With no items the loops below would check nothing and the row would pass.
        QVERIFY(!layout->Items.empty());
        // A side's index is its type id less one: id 1 is side 0.
        for (const auto &item : layout->Items)
            QVERIFY2(label.GetSide(item->ItemType->ID - 1)->Enabled, "the layout fits the template");

        // The design takes the layout's sizes, as the toolbox does; each label in a colour of
        // its own and no cut or fold lines, so only the labels mark the paper.
        label.ApplyLayoutSizes(*layout);
        label.CutLineStyle = 5;
        label.FoldLineStyle = 5;
        // Items of one type share a side, so two discs on a sheet are set to the same colour
        // twice, which does no harm.
        for (const auto &item : layout->Items)
            label.GetSide(item->ItemType->ID - 1)->Color = QColorToTColor(TestColour(item->ItemType->ID));

        const QImage page = PrintToPage(label, *layout);
        QVERIFY(!page.isNull());
        const double paperW = layout->UnitsToInches(layout->CustomPageWidth);
        const double paperH = layout->UnitsToInches(layout->CustomPageHeight);
        // The custom size is stored as for upright paper; any orientation but 1 swaps it, so A4
        // becomes 1754 x 1240 instead of 1240 x 1754.
        const QSize paper = layout->Orientation == 1 ? QSize(Px(paperW), Px(paperH)) : QSize(Px(paperH), Px(paperW));
        QVERIFY2(qAbs(page.width() - paper.width()) <= 2 && qAbs(page.height() - paper.height()) <= 2,
                 qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));

        for (const auto &item : layout->Items) {
            const QRect expected = Expected(label, *layout, *item, page.size());
            // Labels of one type have the same colour, so the search stays within 20 pixels, about
            // 3.4 mm, of this item's place instead of covering the page.
            const QRect found = FindColour(page, TestColour(item->ItemType->ID), expected.adjusted(-20, -20, 20, 20));
            // Three pixels at 150 dpi are 0.02 inches, about half a millimetre.
            const int tolerance = 3;
            // All four edges are compared, so a label of the wrong size fails even when its top
            // left corner is right.
            QVERIFY2(qAbs(found.left() - expected.left()) <= tolerance && qAbs(found.top() - expected.top()) <= tolerance
                         && qAbs(found.right() - expected.right()) <= tolerance
                         && qAbs(found.bottom() - expected.bottom()) <= tolerance,
                     qPrintable(QStringLiteral("label %1: found (%2, %3) %4 x %5, expected (%6, %7) %8 x %9")
                                    .arg(item->ItemType->ID)
                                    .arg(found.left())
                                    .arg(found.top())
                                    .arg(found.width())
                                    .arg(found.height())
                                    .arg(expected.left())
                                    .arg(expected.top())
                                    .arg(expected.width())
                                    .arg(expected.height())));
        }
        // The page is saved only when the variable is set, and only for rows that passed, as a
        // failed check has already returned. Spaces in the row's name become hyphens in the file
        // name.
        const QString look = qEnvironmentVariable("VELMORA_LOOK_DIR");
        if (!look.isEmpty())
            page.save(look + QStringLiteral("/shipped-%1.png").arg(QString(QTest::currentDataTag()).replace(' ', '-')));
    }
};

QTEST_MAIN(TestShippedTemplates)
#include "tst_shipped_templates.moc"
