// Label stock sold under a brand and part number: the figures of each sheet (in
// StockBrandSheets.cpp) and the layouts made from them. Figures are millimetres on the
// sheet as it lies upright, origin at the top left.
#pragma once

#include "model/layouts/PrintLayout.h"

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <memory>
#include <vector>

// The kind of label a size of the sheet is used as.
enum TStockKind : int {
    skDisc,     // Width the outer, Height the hole diameter (hub rings and mini discs too)
    skCardDisc, // a business-card disc, Width x Height
    skFront,    // a jewel case front insert
    skBack,     // a jewel case back inlay; Spine each spine's width (0: the design's)
    skBooklet,  // an open booklet spread: both pages side by side (or one above the other)
    skDVDBox,   // a DVD box cover; Spine the spine's width (0: the design's)
    skAny       // spine strips, flaps and other sizes: any-size labels
};

// nx x ny labels, the first with its top-left corner at (X0, Y0), the next ones Dx
// further right and Dy further down.
struct TStockGrid
{
    int Nx;
    int Ny;
    double X0;
    double Y0;
    double Dx;
    double Dy;
};

// One size of label on a sheet, at the places of its grids.
struct TStockPiece
{
    TStockKind Kind;
    double Width; // as the label lies on the upright sheet
    double Height;
    double Spine;
    std::vector<TStockGrid> Grids;
};

struct TBrandSheet
{
    const char *Brand;
    const char *Part;  // the part number printed on the pack
    const char *Paper; // "A4", "Letter", or empty for a paper of its own size
    double PaperWidth; // upright
    double PaperHeight;
    std::vector<TStockPiece> Pieces;
    const char *AlsoSoldAs; // the part numbers the same sheet is also sold under, ", " between
    const char *Sources;    // the templates transcribed from the database, "|" between
};

// A sheet of the database that is not taken over, and why.
struct TLeftOutSheet
{
    const char *Brand;
    const char *Part;
    const char *Reason;
};

const std::vector<TBrandSheet> &BrandSheets();
const std::vector<TLeftOutSheet> &LeftOutSheets();

// A placed label of a stock sheet: its kind and where it lies on the upright sheet (mm;
// a disc its outer diameter's square).
struct TStockLabelPlace
{
    size_t Piece; // index in the sheet's Pieces
    TStockKind Kind;
    QRectF Area;
};
// Every label of a sheet, in the order the layout places them: piece by piece, each
// piece's labels from the top, left to right.
std::vector<TStockLabelPlace> SheetLabels(const TBrandSheet &sheet);

// A sheet is printed turned a quarter (landscape) when a booklet spread or a DVD box cover
// lies on it upright, since those labels are designed lying. The printing system turns a
// landscape page a quarter anticlockwise onto the upright sheet: the page's top edge runs
// along the sheet's left edge.
bool SheetTurned(const TBrandSheet &sheet);

// The layout of a sheet, built with the given label types.
std::unique_ptr<TPrintLayout> BrandLayout(const TBrandSheet &sheet, const TPrintItemArray &itemTypes);
