// Colour byte orders for the picture routines, which keep blue in the low byte.
#pragma once

#include "platform/TColor.h"

#include <cstdint>

// The colour with system colours resolved, red and blue exchanged and the top byte
// cleared (blue in bits 0-7).
uint32_t ColorToRGBQuad(TColor color);

// Bytes 0 and 2 exchanged and the top byte cleared; system colours are not resolved.
uint32_t SwapRedBlue(TColor color);
