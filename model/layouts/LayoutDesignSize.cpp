#include "model/layouts/LayoutDesignSize.h"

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
    if (id < 1 || id > 10)
        return std::nullopt;
    TLayoutDesignSize size{widthInches, heightInches, 0.0};
    if (id == 8)
        size.Height = (heightInches - SleeveFlapHeight) / 2;
    if (!InRange(size.Width) || !InRange(size.Height))
        return std::nullopt;
    const bool disc = id == 4 || id == 9;
    if (disc && size.Height >= size.Width)
        return std::nullopt;
    const bool hasSpine = id == 3 || id == 5;
    if (hasSpine && spineInches != 0.0) {
        if (!InRange(spineInches) || spineInches >= size.Width)
            return std::nullopt;
        size.Spine = spineInches;
    }
    return size;
}

std::optional<TLayoutDesignSize> CheckedDesignSize(const TPlacedPrintItem &item)
{
    if (item.Width == 0.0 || item.Height == 0.0 || !item.ItemType || !item.Layout)
        return std::nullopt;
    const TPrintLayout &layout = *item.Layout;
    return CheckedDesignSize(item.ItemType->ID, layout.UnitsToInches(item.Width), layout.UnitsToInches(item.Height),
                             layout.UnitsToInches(item.Spine));
}
