// The ten printable sides by index, the label dimensions in inches, and one table of
// what each kind of side is: its shape, its spine, the dimensions that size it and the
// caption that names it.
#pragma once

#include <optional>

// Side indexes; a print item's ID is the index plus 1.
enum TSideIndex : int {
    siFront = 0,
    siInside = 1,
    siBack = 2,
    siDisc = 3,
    siDVDBox = 4,
    siBooklet = 5,
    siBusinessCard = 6,
    siSleeve = 7,
    siDisc2 = 8,
    siAnySize = 9,
};
constexpr int kSideCount = 10;

// The label dimensions in inches.
struct TLabelDimensions
{
    double FrontWidth = 4.75;
    double FrontHeight = 4.7;
    double BackWidth = 5.95;
    double BackHeight = 4.625;
    double BackSpine = 0.25;
    double DiscOuterDiameter = 4.6;
    double DiscInnerDiameter = 1.6;
    double DVDHeight = 7.205;
    double DVDWidth = 10.433;
    double DVDSpine = 0.315;
    double BookletWidth = 4.75;
    double BookletHeight = 4.7;
    double BusinessWidth = 3.15;
    double BusinessHeight = 2.4;
    double BusinessHoleDiameter = 0.59;
    double BusinessCornerRadius = 0.2;
    double SleeveWidth = 4.92;
    double SleeveHeight = 4.92;
    double AnyWidth = 6.0;
    double AnyHeight = 4.0;
};

// The range every dimension of a design is kept in, in inches: what the document reader
// accepts. Widths, heights and diameters are at least kMinLabelLength; spines, holes and
// corner radii may be 0.
inline constexpr double kMinLabelLength = 0.1;
inline constexpr double kMaxLabelLength = 50.0;

// A label's length within kMinLabelLength..kMaxLabelLength; one that is no number becomes
// kMinLabelLength.
double ClampLabelLength(double inches);
// A spine, hole or corner within 0..kMaxLabelLength; one that is no number becomes 0.
double ClampLabelGap(double inches);
// Every dimension into its range.
void ClampLabelDimensions(TLabelDimensions &d);

// What a kind of side is. The dimension members point into TLabelDimensions; Spine is
// null for sides without one.
struct TSideFacts
{
    // A disc: sized by its outer and inner diameter.
    bool Disc;
    // Printed inside a bleed ring of its own (discs and business cards) instead of a
    // bleed rectangle.
    bool BleedRing;
    // Printed with a bleed rectangle around it when the design has bleed.
    bool BleedRect;
    // Has fold lines when printed.
    bool Folds;
    double TLabelDimensions::*Width;
    double TLabelDimensions::*Height;
    double TLabelDimensions::*Spine;
    // The main window's text naming the side.
    const char *CaptionId;
};

const TSideFacts &SideFacts(TSideIndex side);

// The side of a print item's ID (the index plus 1); none for an ID of no side.
std::optional<TSideIndex> SideOfItemId(int id);
constexpr int ItemIdOf(TSideIndex side)
{
    return int(side) + 1;
}
