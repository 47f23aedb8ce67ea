// The stock table: label sizes of common disc and case stock in millimetres, and the
// sheets that carry them. Each sheet is made for A4 (millimetres) and US Letter (inches).
// Positions follow one rule, so a wrong figure is mended in one place: the rows of a sheet
// are spread evenly down the page and each row is centred across it; labels that touch
// on the stock (a folded insert, spine strips) are aligned to their neighbour.
#include "tools/datagen/ShippedData.h"

#include "model/document/CDLabel.h"
#include "model/layouts/PlacedPrintItem.h"
#include "model/sides/Sleeve.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMmPerInch = 25.4;

// One label of stock. Width and Height in mm; for discs the outer and the hole diameter.
// A size of 0 takes the design's size (the sleeve, whose printed form the design makes).
struct TStockLabel
{
    int Id;
    double Width;
    double Height;
    double Spine = 0.0;
};

enum : int { idFront = 1, idInside = 2, idBack = 3, idDisc = 4, idDVD = 5, idBooklet = 6, idCard = 7,
             idSleeve = 8, idAny = 10 };

// Label sizes.
const TStockLabel Disc117{idDisc, 117.0, 41.0};      // standard hole
const TStockLabel Disc118Full{idDisc, 118.0, 17.0};  // full face, small hole
const TStockLabel MiniDisc78{idDisc, 78.0, 17.0};    // 8 cm discs
const TStockLabel Front120{idFront, 120.0, 120.0};   // jewel case front insert, one page
const TStockLabel Inside120{idInside, 120.0, 120.0}; // its inner page
const TStockLabel Back151{idBack, 151.0, 118.0, 6.5}; // jewel case tray inlay with two spines
const TStockLabel Tray138{idAny, 138.0, 118.0};      // tray card without spines
const TStockLabel SpineStrip{idAny, 6.0, 118.0};     // spine strip of a jewel case
const TStockLabel Booklet120{idBooklet, 120.0, 120.0}; // one page; printed as an open spread
const TStockLabel DVD14{idDVD, 273.0, 183.0, 14.0};  // DVD box, 14 mm spine
const TStockLabel DVD9{idDVD, 268.0, 183.0, 9.0};    // slim DVD box
const TStockLabel DVD7{idDVD, 265.0, 183.0, 7.0};    // slimmer DVD box
const TStockLabel BD11{idDVD, 273.0, 148.0, 11.0};   // Blu-ray box
const TStockLabel Card80{idCard, 80.0, 60.0};        // business-card disc
// Paper sleeve as the design's default one prints: one panel wide, both panels and the glue
// flap tall.
const TStockLabel Sleeve{idSleeve, TLabelDimensions{}.SleeveWidth * kMmPerInch,
                         (2 * TLabelDimensions{}.SleeveHeight + kSleeveFlapInches) * kMmPerInch};

// One label in a row; GapBefore is the space to the label before it (0: touching).
struct TRowLabel
{
    TStockLabel Label;
    double GapBefore = 0.0;
};
using TSheetRow = std::vector<TRowLabel>;

struct TStockSheet
{
    QString What;    // the layout's name before the paper's
    int Orientation; // 1 portrait, 2 landscape
    std::vector<TSheetRow> Rows;
    QString Notes;
};

TSheetRow Row(std::initializer_list<TRowLabel> labels)
{
    return TSheetRow(labels);
}

// Two spine strips, touching.
TSheetRow WithStrips(const TStockLabel &middle, double gap)
{
    return {{SpineStrip}, {SpineStrip, 0.0}, {middle, gap}, {SpineStrip, gap}, {SpineStrip, 0.0}};
}

const std::vector<TStockSheet> &Sheets()
{
    static const std::vector<TStockSheet> sheets = {
        {QStringLiteral("2 discs 117 mm, 41 mm hole"), 1, {Row({{Disc117}}), Row({{Disc117}})},
         QStringLiteral("Disc labels with the standard 41 mm hole, two per sheet. CD DVD")},
        {QStringLiteral("2 discs 118 mm, 17 mm hole (full face)"), 1, {Row({{Disc118Full}}), Row({{Disc118Full}})},
         QStringLiteral("Full-face disc labels with a small hole, two per sheet. CD DVD")},
        {QStringLiteral("1 disc 117 mm, 41 mm hole"), 1, {Row({{Disc117}})},
         QStringLiteral("One disc label with the standard 41 mm hole. CD DVD")},
        {QStringLiteral("1 disc 118 mm, 17 mm hole (full face)"), 1, {Row({{Disc118Full}})},
         QStringLiteral("One full-face disc label with a small hole. CD DVD")},
        {QStringLiteral("2 discs 117 mm, 41 mm hole, 8 spine strips 6 x 118 mm"), 1,
         {WithStrips(Disc117, 10.0), WithStrips(Disc117, 10.0)},
         QStringLiteral("Two disc labels and eight spine strips for jewel cases (the strips are any-size labels). "
                        "CD DVD")},
        {QStringLiteral("6 mini discs 78 mm, 17 mm hole"), 1,
         {Row({{MiniDisc78}, {MiniDisc78, 12.0}}), Row({{MiniDisc78}, {MiniDisc78, 12.0}}),
          Row({{MiniDisc78}, {MiniDisc78, 12.0}})},
         QStringLiteral("Labels for 8 cm mini discs, six per sheet. CD")},
        {QStringLiteral("Front insert 120 x 120 mm and disc 117 mm, 41 mm hole"), 1, {Row({{Front120}}), Row({{Disc117}})},
         QStringLiteral("A jewel case front insert and a disc label on one sheet. CD")},
        {QStringLiteral("Front insert 120 x 120 mm and disc 118 mm, 17 mm hole"), 1,
         {Row({{Front120}}), Row({{Disc118Full}})},
         QStringLiteral("A jewel case front insert and a full-face disc label on one sheet. CD")},
        {QStringLiteral("2 front inserts 120 x 120 mm"), 1, {Row({{Front120}}), Row({{Front120}})},
         QStringLiteral("Two jewel case front inserts. CD")},
        {QStringLiteral("Folded insert 240 x 120 mm (inside and front)"), 2, {Row({{Inside120}, {Front120, 0.0}})},
         QStringLiteral("A two-page jewel case insert: the inside on the left, the front on the right; folded in "
                        "the middle. CD")},
        {QStringLiteral("2 back inlays 151 x 118 mm, 6.5 mm spines"), 1, {Row({{Back151}}), Row({{Back151}})},
         QStringLiteral("Jewel case tray inlays with both spines. CD")},
        {QStringLiteral("2 tray cards 138 x 118 mm without spines"), 1, {Row({{Tray138}}), Row({{Tray138}})},
         QStringLiteral("Jewel case tray cards without spines (any-size labels). CD")},
        {QStringLiteral("Front insert 120 x 120 mm and back inlay 151 x 118 mm"), 1,
         {Row({{Front120}}), Row({{Back151}})},
         QStringLiteral("A jewel case front insert and tray inlay with spines on one sheet. CD")},
        {QStringLiteral("Back inlay 151 x 118 mm and disc 117 mm, 41 mm hole"), 1, {Row({{Back151}}), Row({{Disc117}})},
         QStringLiteral("A jewel case tray inlay with spines and a disc label on one sheet. CD")},
        {QStringLiteral("Booklet 120 x 120 mm"), 2, {Row({{Booklet120}})},
         QStringLiteral("Jewel case booklet: each sheet holds an open spread of two pages, centred; fold in the "
                        "middle. CD")},
        {QStringLiteral("DVD box cover 273 x 183 mm, 14 mm spine"), 2, {Row({{DVD14}})},
         QStringLiteral("Cover for standard DVD boxes with a 14 mm spine. DVD")},
        {QStringLiteral("Slim DVD box cover 268 x 183 mm, 9 mm spine"), 2, {Row({{DVD9}})},
         QStringLiteral("Cover for slim DVD boxes with a 9 mm spine. DVD")},
        {QStringLiteral("Slim DVD box cover 265 x 183 mm, 7 mm spine"), 2, {Row({{DVD7}})},
         QStringLiteral("Cover for slim DVD boxes with a 7 mm spine. DVD")},
        {QStringLiteral("Blu-ray box cover 273 x 148 mm, 11 mm spine"), 2, {Row({{BD11}})},
         QStringLiteral("Cover for Blu-ray boxes with an 11 mm spine. BD Bluray")},
        {QStringLiteral("Disc sleeve with glue flap"), 1, {Row({{Sleeve}})},
         QStringLiteral("A paper sleeve for one disc, 125 x 125 mm: both panels one above the other and a glue "
                        "flap. CD DVD")},
        {QStringLiteral("8 business-card discs 80 x 60 mm"), 1,
         {Row({{Card80}, {Card80, 10.0}}), Row({{Card80}, {Card80, 10.0}}), Row({{Card80}, {Card80, 10.0}}),
          Row({{Card80}, {Card80, 10.0}})},
         QStringLiteral("Labels for business-card discs, eight per sheet. CD")},
    };
    return sheets;
}

struct TPaper
{
    QString Name;
    double Width; // portrait, mm
    double Height;
    int Units;
};

const std::vector<TPaper> &Papers()
{
    static const std::vector<TPaper> papers = {
        {QStringLiteral("A4"), 210.0, 297.0, LayoutUnitMm},
        {QStringLiteral("Letter"), 215.9, 279.4, LayoutUnitInches},
    };
    return papers;
}

// The space a label takes on the sheet, in mm: a disc its diameter square, the booklet
// its open spread, the sleeve its printed form in the design's default size.
void Footprint(const TStockLabel &label, double &width, double &height)
{
    if (label.Id == idSleeve && label.Width == 0.0) {
        const TLabelDimensions defaults;
        width = defaults.SleeveWidth * kMmPerInch;
        height = (2 * defaults.SleeveHeight + kSleeveFlapInches) * kMmPerInch;
        return;
    }
    width = label.Id == idBooklet ? 2 * label.Width : label.Width;
    height = label.Id == idDisc ? label.Width : label.Height;
}

// A length in the paper's units, rounded as the file writes it.
double InUnits(double mm, const TPaper &paper)
{
    const double value = paper.Units == LayoutUnitInches ? mm / kMmPerInch : mm;
    return std::nearbyint(value * 1000.0) / 1000.0;
}

std::unique_ptr<TPrintLayout> BuildLayout(const TStockSheet &sheet, const TPaper &paper,
                                          const TPrintItemArray &itemTypes)
{
    auto layout = TPrintLayout::CreateNew(sheet.What + QStringLiteral(", ") + paper.Name, sheet.Orientation,
                                          paper.Units, itemTypes);
    layout->PrinterPageSize = false;
    layout->CustomPageWidth = InUnits(paper.Width, paper);
    layout->CustomPageHeight = InUnits(paper.Height, paper);
    layout->Notes = sheet.Notes;

    const bool landscape = sheet.Orientation != 1;
    const double sheetW = landscape ? paper.Height : paper.Width;
    const double sheetH = landscape ? paper.Width : paper.Height;

    std::vector<double> rowHeights;
    double used = 0.0;
    for (const TSheetRow &row : sheet.Rows) {
        double h = 0.0;
        for (const TRowLabel &l : row) {
            double w = 0.0, lh = 0.0;
            Footprint(l.Label, w, lh);
            h = std::max(h, lh);
        }
        rowHeights.push_back(h);
        used += h;
    }
    const double space = (sheetH - used) / double(sheet.Rows.size() + 1);

    double top = space;
    for (size_t r = 0; r < sheet.Rows.size(); ++r) {
        const TSheetRow &row = sheet.Rows[r];
        double rowW = 0.0;
        for (size_t i = 0; i < row.size(); ++i) {
            double w = 0.0, h = 0.0;
            Footprint(row[i].Label, w, h);
            rowW += w + (i > 0 ? row[i].GapBefore : 0.0);
        }
        double left = (sheetW - rowW) / 2.0;
        for (size_t i = 0; i < row.size(); ++i) {
            const TStockLabel &label = row[i].Label;
            double w = 0.0, h = 0.0;
            Footprint(label, w, h);
            if (i > 0)
                left += row[i].GapBefore;
            const double labelTop = top + (rowHeights[r] - h) / 2.0;
            const double width = InUnits(label.Width, paper);
            const double height = InUnits(label.Height, paper);
            const double spine = InUnits(label.Spine, paper);
            if (i > 0 && row[i].GapBefore == 0.0) {
                // Touching its neighbour on the stock: placed against it.
                const int previous = int(layout->Items.size()) - 1;
                layout->AddPlacedItem(label.Id, PlaceAligned, AlignRight, previous, spine, height, width, 0.0, 0.0);
            } else if (label.Id == idDisc) {
                layout->AddPlacedItem(label.Id, PlaceCentred, AlignRight, -1, spine, height, width,
                                      InUnits(labelTop + h / 2.0, paper), InUnits(left + w / 2.0, paper));
            } else {
                layout->AddPlacedItem(label.Id, PlaceAbsolute, AlignRight, -1, spine, height, width,
                                      InUnits(labelTop, paper), InUnits(left, paper));
            }
            left += w;
        }
        top += rowHeights[r] + space;
    }
    return layout;
}

} // namespace

void TakeJewelCaseStockSizes(TLabelDimensions &dimensions)
{
    dimensions.FrontWidth = Front120.Width / kMmPerInch;
    dimensions.FrontHeight = Front120.Height / kMmPerInch;
    dimensions.BookletWidth = Booklet120.Width / kMmPerInch;
    dimensions.BookletHeight = Booklet120.Height / kMmPerInch;
    dimensions.BackWidth = Back151.Width / kMmPerInch;
    dimensions.BackHeight = Back151.Height / kMmPerInch;
    dimensions.BackSpine = Back151.Spine / kMmPerInch;
    dimensions.DiscOuterDiameter = Disc117.Width / kMmPerInch;
    dimensions.DiscInnerDiameter = Disc117.Height / kMmPerInch;
}

std::vector<std::unique_ptr<TPrintLayout>> StockLayouts(const TPrintItemArray &itemTypes)
{
    std::vector<std::unique_ptr<TPrintLayout>> layouts;
    for (const TStockSheet &sheet : Sheets())
        for (const TPaper &paper : Papers())
            layouts.push_back(BuildLayout(sheet, paper, itemTypes));
    return layouts;
}
