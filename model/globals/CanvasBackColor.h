// The colour around the page in the document window.
#pragma once

#include "platform/TColor.h"

// With the setting "DefaultBackColor" on: the theme's view colour for popups (0x4000),
// falling back to the toolbar colour (0x1000) and then the menu bar colour (0x1002)
// while the colour is none or white. With it off: the setting "BackColor".
TColor CanvasBackColor();
