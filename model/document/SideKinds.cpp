/*
 * Answers what each kind of side is from one constant table and forces label dimensions into their
 * ranges. Table entries name dimensions by member pointer, so the same row serves any
 * TLabelDimensions. Clamping works on single values first and then on holes, whose limit depends
 * on the outer size.
 */
#include "model/document/SideKinds.h"

#include "model/document/LabelHoles.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
using D = TLabelDimensions;

// SideFacts indexes this table directly, so the rows must stay in the order of TSideIndex. Discs
// carry the outer diameter as width and the inner one as height, and both disc sides share the
// same two dimensions.
constexpr std::array<TSideFacts, kSideCount> kKinds{{
    // Disc   ring   rect   folds  width                    height                   spine
    {false, false, true, false, &D::FrontWidth, &D::FrontHeight, nullptr, "IDS_19"},                   // siFront
    {false, false, true, false, &D::FrontWidth, &D::FrontHeight, nullptr, "IDS_20"},                   // siInside
    {false, false, true, true, &D::BackWidth, &D::BackHeight, &D::BackSpine, "IDS_21"},                // siBack
    {true, true, false, false, &D::DiscOuterDiameter, &D::DiscInnerDiameter, nullptr, "IDS_22"},       // siDisc
    {false, false, true, true, &D::DVDWidth, &D::DVDHeight, &D::DVDSpine, "IDS_23"},                   // siDVDBox
    {false, false, false, true, &D::BookletWidth, &D::BookletHeight, nullptr, "IDS_24"},               // siBooklet
    {false, true, false, false, &D::BusinessWidth, &D::BusinessHeight, nullptr, "IDS_25"},             // siBusinessCard
    {false, false, false, true, &D::SleeveWidth, &D::SleeveHeight, nullptr, "IDS_26"},                 // siSleeve
    {true, true, false, false, &D::DiscOuterDiameter, &D::DiscInnerDiameter, nullptr, "IDS_30"},       // siDisc2
    {false, false, true, false, &D::AnyWidth, &D::AnyHeight, nullptr, "IDS_31"},                       // siAnySize
}};
} // namespace

const TSideFacts &SideFacts(TSideIndex side)
{
    return kKinds[size_t(side)];
}

std::optional<TSideIndex> SideOfItemId(int id)
{
    // IDs 1 to 10 map to indexes 0 to 9; 0 and 11 give none.
    if (id < 1 || id > kSideCount)
        return std::nullopt;
    return TSideIndex(id - 1);
}

double ClampLabelLength(double inches)
{
    // NaN is tested first because its comparisons are all false, so std::clamp would hand it back
    // unchanged.
    return std::isnan(inches) ? kMinLabelLength : std::clamp(inches, kMinLabelLength, kMaxLabelLength);
}

double ClampLabelGap(double inches)
{
    return std::isnan(inches) ? 0.0 : std::clamp(inches, 0.0, kMaxLabelLength);
}

void ClampLabelDimensions(TLabelDimensions &d)
{
    for (double *length : {&d.FrontWidth, &d.FrontHeight, &d.BackWidth, &d.BackHeight, &d.DiscOuterDiameter,
                           &d.DVDHeight, &d.DVDWidth, &d.BookletWidth, &d.BookletHeight, &d.BusinessWidth,
                           &d.BusinessHeight, &d.SleeveWidth, &d.SleeveHeight, &d.AnyWidth, &d.AnyHeight})
        *length = ClampLabelLength(*length);
    for (double *gap : {&d.BackSpine, &d.DiscInnerDiameter, &d.DVDSpine, &d.BusinessHoleDiameter,
                        &d.BusinessCornerRadius})
        *gap = ClampLabelGap(*gap);
    // This must follow both loops, as the limit is taken from an outer size already in range. With
    // an outer diameter of 4.6, an inner one of 5 becomes 4.5.
    d.DiscInnerDiameter = std::min(d.DiscInnerDiameter, MaxHoleDiameter(d.DiscOuterDiameter));
    // The shorter edge sets the limit: a 3.15 by 2.4 card allows a hole of 2.3.
    d.BusinessHoleDiameter =
        std::min(d.BusinessHoleDiameter, MaxHoleDiameter(std::min(d.BusinessWidth, d.BusinessHeight)));
}

double MaxHoleDiameter(double outer)
{
    // An outer size of kMinLabelLength or less leaves no room for a hole, so the result stops at
    // 0.
    return std::max(0.0, outer - kMinLabelLength);
}
