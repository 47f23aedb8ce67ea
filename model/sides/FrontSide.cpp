/*
 * Sizes a page and its print measurements from the front dimensions, both multiplied by the
 * constructor's scale.
 */
#include "model/sides/FrontSide.h"

#include "model/sides/SideOwner.h"

TFrontSide::TFrontSide(TSideOwner *owner, int scale) : TCDSide(owner), m_scale(scale)
{
    TFrontSide::UpdateRect();
}

void TFrontSide::UpdateRect()
{
    // Scaling follows the rounding, so scale 2 gives exactly twice the pixels.
    if (Owner)
        Rect = TRect(0, 0, SidePx(Owner->Dim.FrontWidth) * m_scale, SidePx(Owner->Dim.FrontHeight) * m_scale);
}

double TFrontSide::PrintWidth() const
{
    return Owner ? Owner->Dim.FrontWidth * m_scale : TCDSide::PrintWidth();
}

double TFrontSide::PrintHeight() const
{
    return Owner ? Owner->Dim.FrontHeight * m_scale : TCDSide::PrintHeight();
}
