#include "model/layouts/PlacedPrintItem.h"

#include "model/layouts/PrintItem.h"

bool TPlacedPrintItem::IsDisc() const
{
    return ItemType && (ItemType->ID == 4 || ItemType->ID == 9);
}
