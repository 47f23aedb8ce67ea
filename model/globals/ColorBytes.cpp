/*
 * Reorders colour bytes by masks and shifts: 0x112233 becomes 0x332211.
 */
#include "model/globals/ColorBytes.h"

uint32_t ColorToRGBQuad(TColor color)
{
    return SwapRedBlue(ColorToRGB(color));
}

uint32_t SwapRedBlue(TColor color)
{
    const uint32_t c = static_cast<uint32_t>(color);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
