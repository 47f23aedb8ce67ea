// The view colours of the program's two own themes.
#pragma once

#include "platform/TColor.h"

// The view colour of the program's two own themes for a view type, as plain RGB.
TColor ModernThemeViewColor(bool light, int viewType);
