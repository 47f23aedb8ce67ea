/*
 * Reads and edits the placed labels of a print layout with no window involved. Labels are
 * addressed by their position in layout.Items, and an alignment stores such a position too, so
 * taking a label out means rewriting the references of the others. A type ID is the side index
 * plus one, and ItemId is the common way to read it from a label. Lengths of the design are in
 * inches and are converted to layout units before they are compared with a label's own size.
 */
#include "editor/printdialog/LayoutLabels.h"

#include "model/document/CDLabel.h"
#include "model/layouts/PrintLayout.h"
#include "model/layouts/PrintLayoutFile.h"
#include "model/objects/CDObjectList.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
bool IsDiscId(int id)
{
    return id == siDisc + 1 || id == siDisc2 + 1;
}

// A label without a type counts as ID 0, so two untyped labels compare as the same type.
int ItemId(const TPlacedPrintItem &item)
{
    return item.ItemType ? item.ItemType->ID : 0;
}

bool SideHasObjects(const TCDLabel &design, int index)
{
    const TCDSide *side = design.GetSide(index);
    return side && side->Objects && side->Objects->Count() > 0;
}
} // namespace

TDesignSize DesignSizeOf(const TCDLabel &design, int id)
{
    TDesignSize size;
    if (IsDiscId(id)) {
        size.Width = design.Dim.DiscOuterDiameter;
        size.Height = design.Dim.DiscInnerDiameter;
    } else if (id == siBusinessCard + 1) {
        size.Width = design.Dim.BusinessWidth;
        size.Height = design.Dim.BusinessHeight;
    } else if (const TCDSide *side = design.GetSide(id - 1)) {
        size.Width = side->PrintWidth();
        size.Height = side->PrintHeight();
    }
    // The spine is added after the size is known because these two types take width and height
    // from their sides like other types.
    if (id == siBack + 1)
        size.Spine = design.Dim.BackSpine;
    else if (id == siDVDBox + 1)
        size.Spine = design.Dim.DVDSpine;
    return size;
}

QStringList LabelCaptions(const TPrintLayout &layout)
{
    QStringList captions;
    // Slots 1 to 10 match the type IDs and slot 0 stays unused. Two Front labels and a Disc end
    // with the counts 2 and 1, which gives "Front", "Front (2)" and "Disc".
    int counts[11] = {};
    for (const auto &item : layout.Items) {
        const int id = ItemId(*item);
        QString caption = LayoutTypeName(id);
        if (id >= 1 && id <= 10 && ++counts[id] > 1)
            caption += QStringLiteral(" (%1)").arg(counts[id]);
        captions << caption;
    }
    return captions;
}

// The three lengths are copied as stored, zeros included, so a label without a size of its own
// passes that state on as well.
void CopySizeToSameType(TPrintLayout &layout, int index)
{
    if (index < 0 || index >= int(layout.Items.size()))
        return;
    const TPlacedPrintItem &from = *layout.Items[index];
    for (const auto &item : layout.Items) {
        if (item.get() == &from || ItemId(*item) != ItemId(from))
            continue;
        item->Width = from.Width;
        item->Height = from.Height;
        item->Spine = from.Spine;
    }
}

// Follows each label's alignments until the end of the chain is known, then marks the whole walk
// with that end. If label 2 is aligned to 1 and 1 to 0, then with 0 selected the walk from 1 ends
// in Leads, the walk from 2 stops at 1 with the same answer, and neither may be offered. With 2
// selected, both 0 and 1 are Free and may be.
std::vector<bool> AlignTargets(const TPrintLayout &layout, int selected)
{
    // Each label's walk stops at a label whose answer is known, so every chain is
    // followed once: a sheet of labels each aligned to the one before stays linear.
    const int n = int(layout.Items.size());
    enum : char { Unknown, OnWalk, Leads, Free };
    std::vector<char> state(size_t(std::max(n, 0)), Unknown);
    std::vector<int> walk;
    for (int start = 0; start < n; ++start) {
        walk.clear();
        int k = start;
        char end = Free;
        for (;;) {
            if (k == selected) {
                end = Leads;
                break;
            }
            if (k < 0 || k >= n) // a reference past the list ends the chain
                break;
            if (state[size_t(k)] == Leads || state[size_t(k)] == Free) {
                end = state[size_t(k)];
                break;
            }
            if (state[size_t(k)] == OnWalk) // a circle elsewhere ends where it closes
                break;
            state[size_t(k)] = OnWalk;
            walk.push_back(k);
            if (layout.Items[size_t(k)]->Aligned != PlaceAligned)
                break;
            k = layout.Items[size_t(k)]->AlignWith;
        }
        // Every label on the walk leads to the same end, so one answer serves them all and later
        // walks can stop here.
        for (int i : walk)
            state[size_t(i)] = end;
    }
    std::vector<bool> may(size_t(std::max(n, 0)));
    for (int k = 0; k < n; ++k)
        may[size_t(k)] = k != selected && state[size_t(k)] != Leads;
    return may;
}

// A candidate outside the list has no chain to follow, so it is refused only when it equals
// selected.
bool MayAlignTo(const TPrintLayout &layout, int candidate, int selected)
{
    const std::vector<bool> may = AlignTargets(layout, selected);
    return candidate >= 0 && candidate < int(may.size()) ? may[size_t(candidate)] : candidate != selected;
}

void RemovePlacedLabel(TPrintLayout &layout, int index)
{
    if (index < 0 || index >= int(layout.Items.size()))
        return;
    // References are corrected before the erase, while index still names the label to go. With
    // index 1, a label aligned to 1 becomes absolute with AlignWith 0, and a reference to 3
    // becomes 2.
    for (const auto &item : layout.Items) {
        if (item->Aligned == PlaceAligned && item->AlignWith == index) {
            item->Aligned = PlaceAbsolute;
            item->AlignWith = 0;
            item->AlignTo = 0;
        }
        if (item->AlignWith > index)
            --item->AlignWith;
    }
    layout.Items.erase(layout.Items.begin() + index);
}

bool SetPlacedItemType(TPlacedPrintItem &item, int id)
{
    if (!item.Layout)
        return false;
    for (const auto &type : item.Layout->ItemTypes) {
        if (type && type->ID == id) {
            item.ItemType = type;
            return true;
        }
    }
    return false;
}

bool SwitchDiscLabel(TPlacedPrintItem &item)
{
    const int id = ItemId(item);
    if (id == siDisc + 1)
        return SetPlacedItemType(item, siDisc2 + 1);
    if (id == siDisc2 + 1)
        return SetPlacedItemType(item, siDisc + 1);
    return false;
}

void AssignDiscSides(TPrintLayout &layout, bool discHasObjects, bool disc2HasObjects)
{
    // With both discs designed, three disc places become disc, second disc, disc. With only the
    // second designed, firstId is already the second disc and every place gets it.
    const int firstId = discHasObjects || !disc2HasObjects ? siDisc + 1 : siDisc2 + 1;
    int count = 0;
    for (const auto &item : layout.Items) {
        if (!IsDiscId(ItemId(*item)))
            continue;
        ++count;
        SetPlacedItemType(*item, count == 2 && disc2HasObjects ? siDisc2 + 1 : firstId);
    }
}

void AssignDiscSides(TPrintLayout &layout, const TCDLabel &design)
{
    AssignDiscSides(layout, SideHasObjects(design, siDisc), SideHasObjects(design, siDisc2));
}

void LabelSizeInUnits(const TPlacedPrintItem &item, double &width, double &height)
{
    const bool disc = item.IsDisc();
    if (item.Width != 0.0 && item.Height != 0.0) {
        width = item.Width;
        height = disc ? item.Width : item.Height;
        return;
    }
    width = height = 0.0;
    if (!item.ItemType || !item.Layout)
        return;
    width = item.Layout->InchesToUnits(item.ItemType->UnitsToInches(item.ItemType->Width));
    height = disc ? width : item.Layout->InchesToUnits(item.ItemType->UnitsToInches(item.ItemType->Height));
}

int PlacementInUse(int aligned)
{
    return aligned == PlaceAligned || aligned == PlaceCentred ? aligned : PlaceAbsolute;
}

int UnitsInUse(int units)
{
    return units == LayoutUnitCm || units == LayoutUnitMm ? units : LayoutUnitInches;
}

// The shift is half the label's size: a disc 120 mm wide at Left 10 gets the centre 70, and going
// back gives 10 again.
void ConvertPosition(TPlacedPrintItem &item, int fromAligned, int toAligned)
{
    double w, h;
    LabelSizeInUnits(item, w, h);
    if (fromAligned == PlaceAbsolute && toAligned == PlaceCentred) {
        item.Left += w / 2;
        item.Top += h / 2;
    } else if (fromAligned == PlaceCentred && toAligned == PlaceAbsolute) {
        item.Left -= w / 2;
        item.Top -= h / 2;
    }
}

int FindSizeMismatch(const TPrintLayout &layout, const TCDLabel &design)
{
    for (size_t i = 0; i < layout.Items.size(); ++i) {
        const TPlacedPrintItem &item = *layout.Items[i];
        // Own size means both lengths set, as everywhere else; one zero length means the
        // size comes from the design.
        if (item.Width == 0.0 || item.Height == 0.0)
            continue;
        const TDesignSize size = DesignSizeOf(design, ItemId(item));
        const double w = layout.InchesToUnits(size.Width);
        const double h = layout.InchesToUnits(size.Height);
        if (std::fabs(item.Width - w) >= 0.001 || std::fabs(item.Height - h) >= 0.001)
            return int(i);
    }
    return -1;
}

// The old labels go first, so zero rows or columns leave an empty layout that still stores the
// grid values. With left 10, width 50 and distH 5 the columns start at 10, 65 and 120.
void PlaceGrid(TPrintLayout &layout, int id, int rows, int columns, double left, double top, double width,
               double height, double distH, double distV)
{
    layout.Items.clear();
    const double rowStep = (IsDiscId(id) ? width : height) + distV;
    double y = top;
    for (int r = 0; r < rows; ++r) {
        double x = left;
        for (int c = 0; c < columns; ++c) {
            // The arguments put height before width and top before left, the reverse of this
            // function's own parameters.
            layout.AddPlacedItem(id, PlaceAbsolute, 0, 0, 0.0, height, width, y, x);
            x += width + distH;
        }
        y += rowStep;
    }
    layout.SetGridInfo(id, rows, columns, left, top, width, height, distH, distV);
}
