/*
 * Sizes a label from the owner's AnyWidth and AnyHeight; the first UpdateRect with an owner sets
 * m_sized, which switches the print size over from the front's dimensions.
 */
#include "model/sides/AnySide.h"

#include "model/sides/SideOwner.h"

void TAnySide::UpdateRect()
{
    if (!Owner)
        return;
    Rect = TRect(0, 0, SidePx(Owner->Dim.AnyWidth), SidePx(Owner->Dim.AnyHeight));
    m_sized = true;
}

double TAnySide::PrintWidth() const
{
    if (!Owner)
        return TCDSide::PrintWidth();
    return m_sized ? Owner->Dim.AnyWidth : Owner->Dim.FrontWidth;
}

double TAnySide::PrintHeight() const
{
    if (!Owner)
        return TCDSide::PrintHeight();
    return m_sized ? Owner->Dim.AnyHeight : Owner->Dim.FrontHeight;
}
