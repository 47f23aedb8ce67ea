// Where placed labels sit on the sheet, and the repair of AlignWith references.
#include "model/layouts/PrintLayout.h"

#include <vector>

namespace {

double TypeInches(const TPlacedPrintItem &item, double TPrintItem::*field)
{
    return item.ItemType ? item.ItemType->UnitsToInches((*item.ItemType).*field) : 0.0;
}

double ItemInches(const TPlacedPrintItem &item, double value)
{
    return item.Layout ? item.Layout->UnitsToInches(value) : value;
}

// Width of a label next to another: its own when set, else its type's.
double SideWidth(const TPlacedPrintItem &item)
{
    return item.Width > 0 ? ItemInches(item, item.Width) : TypeInches(item, &TPrintItem::Width);
}

// Height of a label above or below another; a disc is as high as its outer diameter.
double SideHeight(const TPlacedPrintItem &item)
{
    if (item.IsDisc())
        return SideWidth(item);
    return item.Height > 0 ? ItemInches(item, item.Height) : TypeInches(item, &TPrintItem::Height);
}

bool ValidAlignTo(int alignTo)
{
    return alignTo >= AlignRight && alignTo <= AlignAbove;
}

// The reference label of an aligned label, or nullptr when the label is placed by
// itself (not aligned, no reference, unknown side, or a reference out of range).
const TPlacedPrintItem *Reference(const TPlacedPrintItem &item)
{
    if (item.Aligned != PlaceAligned || item.AlignWith < 0 || !ValidAlignTo(item.AlignTo) || !item.Layout)
        return nullptr;
    const auto &items = item.Layout->Items;
    if (static_cast<size_t>(item.AlignWith) >= items.size())
        return nullptr;
    const TPlacedPrintItem *ref = items[item.AlignWith].get();
    return ref == &item ? nullptr : ref;
}

// Position in inches of a label that has no reference.
double OwnPosition(const TPlacedPrintItem &item, bool horizontal)
{
    const double base = ItemInches(item, horizontal ? item.Left : item.Top);
    if (item.Aligned == PlaceCentred) {
        const bool ownSize = item.Width != 0.0 && item.Height != 0.0;
        double size;
        if (horizontal || item.IsDisc())
            size = ownSize ? ItemInches(item, item.Width) : TypeInches(item, &TPrintItem::Width);
        else
            size = ownSize ? ItemInches(item, item.Height) : TypeInches(item, &TPrintItem::Height);
        return base - size / 2;
    }
    if (item.Aligned == PlaceAligned && item.AlignWith < 0)
        return 0.0;
    return base;
}

// How far a label lies from its reference label along one axis.
double Step(const TPlacedPrintItem &own, const TPlacedPrintItem &ref, bool horizontal)
{
    if (horizontal) {
        if (own.AlignTo == AlignRight)
            return SideWidth(ref);
        if (own.AlignTo == AlignLeft)
            return -SideWidth(own);
    } else {
        if (own.AlignTo == AlignBelow)
            return SideHeight(ref);
        if (own.AlignTo == AlignAbove)
            return -SideHeight(own);
    }
    return 0.0;
}

// A label placed by its own Left/Top (its chain runs in a circle).
double OwnBase(const TPlacedPrintItem &item, bool horizontal)
{
    const double base = ItemInches(item, horizontal ? item.Left : item.Top);
    return item.Layout ? item.Layout->InchesToUnits(base) : base;
}

double Placed(const TPlacedPrintItem &item, bool horizontal)
{
    // Follow the references to a label placed by itself; a chain longer than the list
    // runs in a circle, and the label is then placed by its own Left/Top.
    const size_t limit = item.Layout ? item.Layout->Items.size() + 1 : 1;
    std::vector<const TPlacedPrintItem *> chain{&item};
    while (const TPlacedPrintItem *ref = Reference(*chain.back())) {
        if (chain.size() > limit)
            return OwnBase(item, horizontal);
        chain.push_back(ref);
    }

    double pos = OwnPosition(*chain.back(), horizontal);
    for (size_t k = chain.size() - 1; k-- > 0;)
        pos += Step(*chain[k], *chain[k + 1], horizontal);
    return item.Layout ? item.Layout->InchesToUnits(pos) : pos;
}

// Placed for every label of layout, each reference chain walked once: a label's position
// is its reference's plus one step, added in the same order as Placed adds them.
std::vector<double> PlacedAll(const TPrintLayout &layout, bool horizontal)
{
    const auto &items = layout.Items;
    const size_t n = items.size();
    std::vector<double> out(n, 0.0);
    for (const auto &item : items) {
        if (item->Layout != &layout) { // labels of another list: one at a time
            for (size_t i = 0; i < n; ++i)
                out[i] = Placed(*items[i], horizontal);
            return out;
        }
    }
    enum : char { Unseen, OnWalk, Done, InCircle };
    std::vector<char> state(n, Unseen);
    std::vector<double> inches(n, 0.0);
    std::vector<size_t> walk;
    for (size_t start = 0; start < n; ++start) {
        walk.clear();
        size_t cur = start;
        char end = Done;
        for (;;) {
            if (state[cur] == Done || state[cur] == InCircle) {
                end = state[cur];
                break;
            }
            if (state[cur] == OnWalk) {
                end = InCircle;
                break;
            }
            state[cur] = OnWalk;
            if (!Reference(*items[cur])) {
                inches[cur] = OwnPosition(*items[cur], horizontal);
                state[cur] = Done;
                break;
            }
            walk.push_back(cur);
            cur = size_t(items[cur]->AlignWith);
        }
        for (size_t k = walk.size(); k-- > 0;) {
            const size_t i = walk[k];
            state[i] = end;
            if (end == Done)
                inches[i] = inches[size_t(items[i]->AlignWith)] + Step(*items[i], *items[size_t(items[i]->AlignWith)], horizontal);
        }
    }
    for (size_t i = 0; i < n; ++i)
        out[i] = state[i] == InCircle ? OwnBase(*items[i], horizontal) : layout.InchesToUnits(inches[i]);
    return out;
}

void MakeAbsolute(TPlacedPrintItem &item)
{
    item.Aligned = PlaceAbsolute;
    item.AlignWith = -1;
}

} // namespace

double PlacedLeft(const TPlacedPrintItem &item)
{
    return Placed(item, true);
}

double PlacedTop(const TPlacedPrintItem &item)
{
    return Placed(item, false);
}

std::vector<QPointF> PlacedPositions(const TPrintLayout &layout)
{
    const std::vector<double> left = PlacedAll(layout, true);
    const std::vector<double> top = PlacedAll(layout, false);
    std::vector<QPointF> out;
    out.reserve(left.size());
    for (size_t i = 0; i < left.size(); ++i)
        out.emplace_back(left[i], top[i]);
    return out;
}

void ValidateAlignment(TPrintLayout &layout)
{
    auto &items = layout.Items;
    const int n = static_cast<int>(items.size());
    for (int i = 0; i < n; ++i) {
        TPlacedPrintItem &item = *items[i];
        if (item.Aligned == PlaceAligned && item.AlignWith >= 0 && (item.AlignWith >= n || item.AlignWith == i))
            MakeAbsolute(item);
    }

    // Break circles: walk each chain once, marking the labels on the current walk; a
    // reference back into the walk closes a circle, and the label that closes it
    // becomes absolute.
    enum : char { Unseen, OnWalk, Done };
    std::vector<char> state(n, Unseen);
    std::vector<int> walk;
    for (int start = 0; start < n; ++start) {
        walk.clear();
        int cur = start;
        while (state[cur] == Unseen) {
            TPlacedPrintItem &item = *items[cur];
            if (item.Aligned != PlaceAligned || item.AlignWith < 0 || !ValidAlignTo(item.AlignTo))
                break;
            state[cur] = OnWalk;
            walk.push_back(cur);
            const int next = item.AlignWith;
            if (state[next] == OnWalk) {
                MakeAbsolute(item);
                break;
            }
            cur = next;
        }
        for (int i : walk)
            state[i] = Done;
    }
}
