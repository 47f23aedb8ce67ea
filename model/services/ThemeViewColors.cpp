#include "model/services/ThemeViewColors.h"

namespace {

constexpr TColor Rgb(uint32_t rrggbb)
{
    return RGBColor((rrggbb >> 16) & 0xFF, (rrggbb >> 8) & 0xFF, rrggbb & 0xFF);
}

} // namespace

TColor ModernThemeViewColor(bool light, int viewType)
{
    // Toolbars first, then popups, then dock panels (the order the themes test them in).
    if (viewType & 0x1000) {
        if ((viewType & 0x1002) == 0x1002)
            return light ? Rgb(0x6389A8) : Rgb(0x4C5054); // menu bar
        return light ? Rgb(0xF5F5F5) : Rgb(0x4C5054); // toolbar
    }
    if (viewType & 0x4000)
        return light ? Rgb(0xF5F5F5) : Rgb(0x606468); // popup
    if (viewType & 0x2000) {
        if ((viewType & 0x2002) == 0x2002)
            return ColorToRGB(clWindow);
        return light ? Rgb(0xFFFFFF) : Rgb(0x4C5054); // dock panel
    }
    return light ? Rgb(0xFFFFFF) : Rgb(0x1C1D1E); // base colour 1
}
