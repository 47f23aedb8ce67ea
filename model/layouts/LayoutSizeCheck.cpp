#include "model/layouts/LayoutSizeCheck.h"

#include "model/layouts/LayoutDesignSize.h"
#include "model/layouts/PrintLayout.h"
#include "platform/DelphiMath.h"

#include <cmath>

namespace {

// Lengths converted from other units land a hair beside the limit (2.54 mm is 0.0999...
// inches): that much is still taken as the limit itself.
constexpr double kSlack = 1e-9;

// Cause of one length in inches, least..kMaxLabelLength. A value that is no number counts
// as below zero.
TSizeCause LengthCause(double inches, double least, double *leastInches)
{
    if (std::isnan(inches) || inches < 0)
        return TSizeCause::Negative;
    if (inches < least - kSlack) {
        if (leastInches)
            *leastInches = least;
        return TSizeCause::TooSmall;
    }
    if (inches > MaxDesignLength + kSlack)
        return TSizeCause::TooLarge;
    return TSizeCause::None;
}

} // namespace

bool UsesCustomPage(const TPrintLayout &layout)
{
    return !layout.PrinterPageSize && !FloatEqual(layout.CustomPageWidth, 0.0)
        && !FloatEqual(layout.CustomPageHeight, 0.0);
}

TSizeCause LabelSizeCause(const TPlacedPrintItem &item, bool withSpine, double *leastInches)
{
    if (item.Width == 0.0 || item.Height == 0.0 || !item.ItemType || !item.Layout)
        return TSizeCause::None;
    const TPrintLayout &layout = *item.Layout;
    const int id = item.ItemType->ID;
    const double w = layout.UnitsToInches(item.Width);
    const double h = layout.UnitsToInches(item.Height);
    // Below zero first, whichever length it is.
    if (std::isnan(w) || std::isnan(h) || w < 0 || h < 0)
        return TSizeCause::Negative;
    // A sleeve too low for its panels under the flap prints at the design's size; only the
    // lengths that cannot be a label at all are refused.
    for (const double inches : {w, h}) {
        const TSizeCause cause = LengthCause(inches, MinDesignLength, leastInches);
        if (cause != TSizeCause::None)
            return cause;
    }
    if (item.IsDisc() && h >= w)
        return TSizeCause::HoleNotSmaller;
    if (withSpine && item.Spine != 0.0 && (id == ItemIdOf(siBack) || id == ItemIdOf(siDVDBox))) {
        const double spine = layout.UnitsToInches(item.Spine);
        const TSizeCause cause = LengthCause(spine, MinDesignLength, leastInches);
        if (cause != TSizeCause::None)
            return cause;
        if (spine >= w)
            return TSizeCause::SpineNotSmaller;
    }
    return TSizeCause::None;
}

std::optional<TSizeProblem> FindSizeProblem(const TPrintLayout &layout, TSizeCheck check)
{
    const bool print = check == TSizeCheck::Print;
    if (print && !layout.PrinterPageSize) {
        TSizeProblem page;
        const double w = layout.UnitsToInches(layout.CustomPageWidth);
        const double h = layout.UnitsToInches(layout.CustomPageHeight);
        if (std::isnan(w) || std::isnan(h) || w < 0 || h < 0)
            page.Cause = TSizeCause::Negative;
        else if (layout.CustomPageWidth != 0.0 && layout.CustomPageHeight != 0.0
                 && (w < kMinPaperLength - kSlack || h < kMinPaperLength - kSlack)) {
            // Any length but 0 itself asks for a paper of its own, however close to 0.
            page.Cause = TSizeCause::TooSmall;
            page.LeastInches = kMinPaperLength;
        }
        if (page.Cause != TSizeCause::None)
            return page;
    }
    for (size_t i = 0; i < layout.Items.size(); ++i) {
        const TPlacedPrintItem &item = *layout.Items[i];
        if (print && !item.Selected)
            continue;
        TSizeProblem problem;
        problem.Item = int(i);
        problem.Cause = LabelSizeCause(item, !print, &problem.LeastInches);
        if (problem.Cause != TSizeCause::None)
            return problem;
    }
    return std::nullopt;
}
