/*
 * Tells whether a placed label is a disc by mapping its type's ID to a side.
 */
#include "model/layouts/PlacedPrintItem.h"

#include "model/document/SideKinds.h"
#include "model/layouts/PrintItem.h"

bool TPlacedPrintItem::IsDisc() const
{
    if (!ItemType)
        return false;
    const std::optional<TSideIndex> side = SideOfItemId(ItemType->ID);
    return side && SideFacts(*side).Disc;
}
