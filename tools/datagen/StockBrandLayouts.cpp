// Layouts of the label stock sold by brand and part number. Every label is placed where
// the sheet has it (no rule spreads them): discs by their centre, other labels by their
// top-left corner; the name says what the sheet holds in our words.
#include "tools/datagen/StockBrands.h"

#include "tools/datagen/ShippedData.h"

#include "model/layouts/PlacedPrintItem.h"

#include <QtCore/QStringList>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Turns the brand sheet table into print layouts, one per sheet. BrandLayout composes a name from
// the sizes and counts of the labels, sets the page, then places the labels that SheetLabels
// lists. Figures stay in millimetres on the upright sheet until the last step: OnPage first turns
// a place when SheetTurned says so, and InUnits then converts and rounds it. Keeping that order
// means a length is rounded once, in the layout's own units.
constexpr double kMmPerInch = 25.4;

// Maps a kind to the number AddPlacedItem takes, the same numbers as the id enum of
// StockLayouts.cpp; the two must agree. A kind without a number of its own falls through to 10,
// the any-size label.
int LabelTypeId(TStockKind kind)
{
    switch (kind) {
    case skDisc:
        return 4;
    case skCardDisc:
        return 7;
    case skFront:
        return 1;
    case skBack:
        return 3;
    case skBooklet:
        return 6;
    case skDVDBox:
        return 5;
    case skAny:
        break;
    }
    return 10;
}

// A length for a name: millimetres to one decimal, without a trailing ".0".
QString Mm(double value)
{
    // Rounding comes before the test for a whole number, so 12.04 reads "12" and not "12.0", while
    // 6.5 stays "6.5".
    const double tenths = std::nearbyint(value * 10.0) / 10.0;
    return QString::number(tenths, 'f', std::fmod(tenths, 1.0) == 0.0 ? 0 : 1);
}

QString Counted(size_t n, const QString &one, const QString &many)
{
    // A single label gets no number: "disc" against "2 discs".
    return n == 1 ? one : QString::number(n) + QLatin1Char(' ') + many;
}

// What one size of label is, as it lies in the layout, n times.
QString Describe(const TStockPiece &piece, size_t n, double width, double height)
{
    const QString size = Mm(width) + QStringLiteral(" x ") + Mm(height) + QStringLiteral(" mm");
    switch (piece.Kind) {
    // Discs read the piece itself, not width and height: a disc's Height is its hole, and the
    // caller exchanges the two on a turned sheet.
    case skDisc: {
        const QString hole = QStringLiteral(", ") + Mm(piece.Height) + QStringLiteral(" mm hole");
        if (piece.Width < 50.0)
            return Counted(n, QStringLiteral("hub label"), QStringLiteral("hub labels")) + QLatin1Char(' ')
                   + Mm(piece.Width) + QStringLiteral(" mm") + hole;
        if (piece.Width < 100.0)
            return Counted(n, QStringLiteral("mini disc"), QStringLiteral("mini discs")) + QLatin1Char(' ')
                   + Mm(piece.Width) + QStringLiteral(" mm") + hole;
        return Counted(n, QStringLiteral("disc"), QStringLiteral("discs")) + QLatin1Char(' ') + Mm(piece.Width)
               + QStringLiteral(" mm") + hole;
    }
    case skCardDisc:
        return Counted(n, QStringLiteral("business-card disc"), QStringLiteral("business-card discs"))
               + QLatin1Char(' ') + size;
    case skFront:
        return Counted(n, QStringLiteral("front insert"), QStringLiteral("front inserts")) + QLatin1Char(' ') + size;
    case skBack:
        return Counted(n, QStringLiteral("back inlay"), QStringLiteral("back inlays")) + QLatin1Char(' ') + size
               + (piece.Spine > 0.0 ? QStringLiteral(", ") + Mm(piece.Spine) + QStringLiteral(" mm spines")
                                    : QString());
    // The page is named as a square of the spread's height: a spread of 240 x 120 reads "120 x 120
    // mm (open spread 240 x 120 mm)".
    case skBooklet:
        return Counted(n, QStringLiteral("booklet"), QStringLiteral("booklets")) + QLatin1Char(' ') + Mm(height)
               + QStringLiteral(" x ") + Mm(height) + QStringLiteral(" mm (open spread ") + size + QLatin1Char(')');
    case skDVDBox:
        return Counted(n, QStringLiteral("DVD box cover"), QStringLiteral("DVD box covers")) + QLatin1Char(' ')
               + size
               + (piece.Spine > 0.0 ? QStringLiteral(", ") + Mm(piece.Spine) + QStringLiteral(" mm spine")
                                    : QString());
    case skAny:
        break;
    }
    // Long narrow labels go on the spines of cases.
    if (std::min(width, height) < 10.0 && std::max(width, height) >= 80.0)
        return Counted(n, QStringLiteral("spine strip"), QStringLiteral("spine strips")) + QLatin1Char(' ') + size;
    // Strips must be narrower than 10 mm and at least 80 mm long: 6 x 118 is a spine strip, 10 x
    // 118 is a label.
    return Counted(n, QStringLiteral("label"), QStringLiteral("labels")) + QLatin1Char(' ') + size;
}

QString PaperName(const TBrandSheet &sheet)
{
    const QString paper = QString::fromLatin1(sheet.Paper);
    return paper.isEmpty() ? Mm(sheet.PaperWidth) + QStringLiteral(" x ") + Mm(sheet.PaperHeight) + QStringLiteral(" mm")
                           : paper;
}

// A length in the layout's units, rounded as the stock files keep it.
double InUnits(double mm, int units)
{
    // Three decimals in either unit: 215.9 mm becomes 8.5 inches, and 6.5 mm becomes 0.256.
    const double value = units == LayoutUnitInches ? mm / kMmPerInch : mm;
    return std::nearbyint(value * 1000.0) / 1000.0;
}

// A place on the upright sheet as it lies on the layout's page.
QRectF OnPage(const TBrandSheet &sheet, const QRectF &upright)
{
    // Example on A4 (210 x 297): a spread at left 10, top 20, 120 wide and 240 high has its bottom
    // at 260, so it lands at left 297 - 260 = 37, top 10, 240 wide and 120 high.
    if (!SheetTurned(sheet))
        return upright;
    // Turned a quarter anticlockwise: the page's top edge lies along the sheet's left edge.
    return QRectF(sheet.PaperHeight - upright.bottom(), upright.left(), upright.height(), upright.width());
}

} // namespace

bool SheetTurned(const TBrandSheet &sheet)
{
    // One upright spread or cover turns the whole sheet, with whatever else lies on it. A square
    // one, or one already lying, does not.
    return std::any_of(sheet.Pieces.begin(), sheet.Pieces.end(), [](const TStockPiece &piece) {
        return (piece.Kind == skBooklet || piece.Kind == skDVDBox) && piece.Height > piece.Width;
    });
}

std::vector<TStockLabelPlace> SheetLabels(const TBrandSheet &sheet)
{
    std::vector<TStockLabelPlace> labels;
    for (const TStockPiece &piece : sheet.Pieces) {
        const double w = piece.Width;
        // A disc's Height is its hole, so its square takes the outer diameter on both sides.
        const double h = piece.Kind == skDisc ? piece.Width : piece.Height;
        std::vector<QRectF> areas;
        for (const TStockGrid &grid : piece.Grids)
            for (int j = 0; j < grid.Ny; ++j)
                for (int i = 0; i < grid.Nx; ++i)
                    areas.emplace_back(grid.X0 + i * grid.Dx, grid.Y0 + j * grid.Dy, w, h);
        // Sorts the labels of the piece's grids together, so two grids side by side are read row
        // by row and not one after the other. Tops are compared exactly: a label a fraction lower
        // counts as a later row.
        std::stable_sort(areas.begin(), areas.end(), [](const QRectF &a, const QRectF &b) {
            return std::make_pair(a.top(), a.left()) < std::make_pair(b.top(), b.left());
        });
        // The index is the distance from the start of Pieces, which works because piece is a
        // reference into that vector; a copy in the loop would break it.
        for (const QRectF &area : areas)
            labels.push_back({size_t(&piece - sheet.Pieces.data()), piece.Kind, area});
    }
    return labels;
}

std::unique_ptr<TPrintLayout> BrandLayout(const TBrandSheet &sheet, const TPrintItemArray &itemTypes)
{
    const bool turned = SheetTurned(sheet);
    // Inches are for Letter paper; A4 and papers of their own size are kept in millimetres.
    const int units = QByteArray(sheet.Paper) == "Letter" ? LayoutUnitInches : LayoutUnitMm;

    // The name counts the labels of each size as they lie in the layout.
    QStringList what;
    for (const TStockPiece &piece : sheet.Pieces) {
        size_t n = 0;
        for (const TStockGrid &grid : piece.Grids)
            n += size_t(grid.Nx) * size_t(grid.Ny);
        // Width and height change places on a turned sheet, so the name gives sizes as the user
        // sees them on the page.
        const double w = turned ? piece.Height : piece.Width;
        const double h = turned ? piece.Width : piece.Height;
        what << Describe(piece, n, w, h);
    }
    const QString name = QString::fromLatin1(sheet.Brand) + QLatin1Char(' ') + QString::fromLatin1(sheet.Part)
                         + QStringLiteral(" \u2014 ") + what.join(QStringLiteral(", ")) + QStringLiteral(", ")
                         + PaperName(sheet);

    auto layout = TPrintLayout::CreateNew(name, turned ? 2 : 1, units, itemTypes);
    layout->PrinterPageSize = false;
    // The page size stays upright even for a turned sheet; the orientation passed to CreateNew (2
    // for landscape) carries the turn.
    layout->CustomPageWidth = InUnits(sheet.PaperWidth, units);
    layout->CustomPageHeight = InUnits(sheet.PaperHeight, units);

    QStringList notes;
    if (std::any_of(sheet.Pieces.begin(), sheet.Pieces.end(), [](const TStockPiece &p) { return p.Kind == skAny; }))
        notes << QStringLiteral("Strips and other labels of odd sizes are any-size labels.");
    // Reads the first character, so AlsoSoldAs must point to a string, an empty one when there are
    // no other part numbers.
    if (*sheet.AlsoSoldAs)
        notes << QStringLiteral("Also sold as: ") + QString::fromLatin1(sheet.AlsoSoldAs) + QLatin1Char('.');
    layout->Notes = notes.join(QLatin1Char(' '));

    for (const TStockLabelPlace &label : SheetLabels(sheet)) {
        const TStockPiece &piece = sheet.Pieces[label.Piece];
        const QRectF area = OnPage(sheet, label.Area);
        const int id = LabelTypeId(piece.Kind);
        // A spine is a thickness of the label itself, so turning the sheet leaves it alone.
        const double spine = InUnits(piece.Spine, units);
        if (piece.Kind == skDisc) {
            // The height argument carries the hole and the width argument the outer diameter. The
            // place is the centre, y before x, and -1 stands where an aligned label would name its
            // neighbour.
            layout->AddPlacedItem(id, PlaceCentred, AlignRight, -1, spine, InUnits(piece.Height, units),
                                  InUnits(piece.Width, units), InUnits(area.center().y(), units),
                                  InUnits(area.center().x(), units));
            continue;
        }
        // A booklet label is one page; it prints as the open spread.
        const double width = piece.Kind == skBooklet ? area.width() / 2.0 : area.width();
        // The spread was halved after OnPage, when an upright spread already has its pages side by
        // side: 120 x 240 turns to 240 x 120 and gives a page 120 wide. Left remains the left edge
        // of the spread.
        layout->AddPlacedItem(id, PlaceAbsolute, AlignRight, -1, spine, InUnits(area.height(), units),
                              InUnits(width, units), InUnits(area.top(), units), InUnits(area.left(), units));
    }
    return layout;
}

std::vector<std::unique_ptr<TPrintLayout>> BrandStockLayouts(const TPrintItemArray &itemTypes)
{
    std::vector<std::unique_ptr<TPrintLayout>> layouts;
    for (const TBrandSheet &sheet : BrandSheets())
        layouts.push_back(BrandLayout(sheet, itemTypes));
    return layouts;
}
