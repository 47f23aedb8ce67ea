/*
 * Converts between TColor, which may also be a system colour index or a marker, and plain RGB or
 * QColor. Negative values select an entry of kSystemColors by their low byte.
 */
#include "platform/TColor.h"

namespace {
// The classic values of the 31 system colour indexes, as RGB.
constexpr uint32_t kSystemColors[31] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};
} // namespace

TColor ColorToRGB(TColor color)
{
    if (color == clNone || color == clDefault)
        return clBlack;
    if (color < 0) {
        const int index = color & 0xFF;
        if (index >= 31)
            return clBlack;
        const uint32_t rgb = kSystemColors[index];
        // The table has red in the high byte: index 13, 0x3399FF, gives red 0x33, green 0x99, blue
        // 0xFF.
        return RGBColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    return color & 0x00FFFFFF;
}

QColor TColorToQColor(TColor color)
{
    // Must come before ColorToRGB, which would turn clNone into opaque black.
    if (color == clNone)
        return QColor(0, 0, 0, 0);
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor QColorToTColor(const QColor &color)
{
    // Full transparency becomes clNone; any other alpha is dropped, so a half-transparent red
    // comes back opaque.
    if (color.alpha() == 0)
        return clNone;
    return RGBColor(color.red(), color.green(), color.blue());
}
