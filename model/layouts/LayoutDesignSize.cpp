/*
 * Turns a placed label's size into the lengths a design stores, or into nothing if one is
 * unusable. The item overload converts layout units to inches and leaves the range checks to the
 * other.
 */
#include "model/layouts/LayoutDesignSize.h"

#include "model/document/SideKinds.h"
#include "model/layouts/PrintLayout.h"

#include <cmath>

namespace {
bool InRange(double inches)
{
    return std::isfinite(inches) && inches >= MinDesignLength && inches <= MaxDesignLength;
}
} // namespace

std::optional<TLayoutDesignSize> CheckedDesignSize(int id, double widthInches, double heightInches, double spineInches)
{
    const std::optional<TSideIndex> side = SideOfItemId(id);
    if (!side)
        return std::nullopt;
    const TSideFacts &kind = SideFacts(*side);
    TLayoutDesignSize size{widthInches, heightInches, 0.0};
    // A sleeve 11.8 inches high gives panels of (11.8 - 0.8) / 2 = 5.5; one no higher than the
    // flap fails the range check below.
    if (*side == siSleeve)
        size.Height = (heightInches - SleeveFlapHeight) / 2;
    if (!InRange(size.Width) || !InRange(size.Height))
        return std::nullopt;
    if (kind.Disc && size.Height >= size.Width)
        return std::nullopt;
    // For other kinds a given spine is ignored, not refused, and Spine stays 0.
    if (kind.Spine && spineInches != 0.0) {
        if (!InRange(spineInches) || spineInches >= size.Width)
            return std::nullopt;
        size.Spine = spineInches;
    }
    return size;
}

std::optional<TLayoutDesignSize> CheckedDesignSize(const TPlacedPrintItem &item)
{
    // Also guards the pointers dereferenced below.
    if (item.Width == 0.0 || item.Height == 0.0 || !item.ItemType || !item.Layout)
        return std::nullopt;
    const TPrintLayout &layout = *item.Layout;
    return CheckedDesignSize(item.ItemType->ID, layout.UnitsToInches(item.Width), layout.UnitsToInches(item.Height),
                             layout.UnitsToInches(item.Spine));
}
