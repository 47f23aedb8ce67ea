/*
 * Converts lengths between inches, pixels and the display unit. Unit conversions multiply or
 * divide by the units in one inch, taken from UnitFactor, and the last two functions can also
 * apply the active document's zoom. The chosen unit is read from the settings store at each call
 * and not cached here, so a changed setting counts from the next call on.
 */
#include "model/globals/Lengths.h"

#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "platform/DelphiMath.h"
#include "platform/ScreenMetrics.h"

namespace {

int EffectivePPI(int ppi)
{
    return ppi == 0 ? ScreenPPI() : ppi;
}

// Zoom in percent; a document reporting no sensible zoom counts as 100%, so a length
// never becomes infinite.
double Zoom(bool useZoom)
{
    if (!useZoom)
        return 100.0;
    const int zoom = Services().ActiveDocumentZoom();
    return zoom > 0 ? zoom : 100.0;
}

double UnitFactor(int unit)
{
    switch (unit) {
    case muCentimeters:
        return 2.54;
    case muMillimeters:
        return 25.4;
    default:
        return 1.0;
    }
}

// Only muCurrent is looked up; an unknown unit passes through and gets the factor 1 from
// UnitFactor.
int ResolveUnit(int unit)
{
    return unit == muCurrent ? CurrentMeasUnit() : unit;
}

} // namespace

int64_t InchesToPixels(int ppi, double inches)
{
    return DelphiRound(static_cast<double>(EffectivePPI(ppi)) * inches);
}

double PixelsToInches(double pixels, int ppi)
{
    return pixels / EffectivePPI(ppi);
}

TRect InchRectToPixels(const TDoubleRect &inches, int)
{
    const double ppi = ScreenPPI();
    return TRect(DelphiRoundInt(ppi * inches.Left), DelphiRoundInt(ppi * inches.Top),
                 DelphiRoundInt(ppi * inches.Right), DelphiRoundInt(ppi * inches.Bottom));
}

TDoubleRect PixelRectToInches(const TRect &pixels, int)
{
    return TDoubleRect{PixelsToInches(pixels.Left, 0), PixelsToInches(pixels.Top, 0),
                       PixelsToInches(pixels.Right, 0), PixelsToInches(pixels.Bottom, 0)};
}

int CurrentMeasUnit()
{
    TRegistryCenter *store = SettingsStore();
    const QString name = QStringLiteral("MeasUnit");
    // A stored value that is not a number converts to 0, which is muInches.
    return store->ValueExists(name) ? store->Values()->GetValue(name).toInt() : muInches;
}

double InchesToMeasUnit(int unit, double value)
{
    return value * UnitFactor(ResolveUnit(unit));
}

double MeasUnitToInches(int unit, double value)
{
    return value / UnitFactor(ResolveUnit(unit));
}

QString MeasUnitSuffix()
{
    switch (CurrentMeasUnit()) {
    case muInches:
        return Services().MainText(QStringLiteral("IDS_34"));
    case muCentimeters:
        return QLatin1Char(' ') + Services().MainText(QStringLiteral("IDS_32"));
    case muMillimeters:
        return QLatin1Char(' ') + Services().MainText(QStringLiteral("IDS_33"));
    default:
        return QString();
    }
}

double PixelsToMeasUnit(double pixels, bool useZoom)
{
    const int unit = CurrentMeasUnit();
    // An unknown unit has no length to convert to, so neither zoom nor resolution is applied.
    if (unit != muInches && unit != muCentimeters && unit != muMillimeters)
        return pixels;
    // At 200% zoom and 96 pixels per inch, 192 pixels give 192 / 200 / 96 * 100 = 1 inch, or 2.54
    // in centimetres.
    return pixels / Zoom(useZoom) / ScreenPPI() * 100.0 * UnitFactor(unit);
}

int MeasUnitToPixels(bool useZoom, double value)
{
    const int unit = CurrentMeasUnit();
    if (unit != muInches && unit != muCentimeters && unit != muMillimeters)
        return DelphiRoundInt(value);
    // With the same zoom and resolution, 2.54 cm give 200 * 2.54 * 96 / 2.54 / 100 = 192 pixels.
    return DelphiRoundInt(Zoom(useZoom) * value * ScreenPPI() / UnitFactor(unit) / 100.0);
}
