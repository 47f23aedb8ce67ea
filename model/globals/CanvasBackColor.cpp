/*
 * Picks the colour from the theme or from the user's settings.
 */
#include "model/globals/CanvasBackColor.h"

#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"

namespace {

bool NoneOrWhite(TColor color)
{
    return color == clNone || color == clWhite;
}

} // namespace

TColor CanvasBackColor()
{
    TRegistryCenter *store = SettingsStore();
    const QString useDefault = QStringLiteral("DefaultBackColor");
    const QString backColor = QStringLiteral("BackColor");
    // A missing "DefaultBackColor" counts as on, so an empty settings store gives the theme's
    // colour.
    if (!store->ValueExists(useDefault) || store->Values()->GetValue(useDefault).toBool()) {
        ModelServices &services = Services();
        TColor color = services.ThemeViewColor(0x4000);
        if (NoneOrWhite(color))
            color = services.ThemeViewColor(0x1000);
        if (NoneOrWhite(color))
            color = services.ThemeViewColor(0x1002);
        // Still none or white if the last fallback is too.
        return color;
    }
    // Without a stored "BackColor" a fixed light blue is used.
    return store->ValueExists(backColor) ? store->Values()->GetValue(backColor).toInt() : RGBColor(197, 212, 232);
}
