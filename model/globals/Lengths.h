// Conversions between inches, pixels and the display unit chosen in the settings.
#pragma once

#include "platform/GdiRect.h"

#include <QtCore/QString>
#include <cstdint>

// A rectangle of lengths in inches: left, top, right, bottom.
struct TDoubleRect
{
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;

    constexpr bool operator==(const TDoubleRect &o) const = default;
};

// Display units of the setting "MeasUnit".
enum TMeasUnit : int {
    muCurrent = -1, // the setting "MeasUnit"
    muInches = 0,
    muCentimeters = 1,
    muMillimeters = 2,
};

// Round(ppi x inches); ppi 0 means the screen's pixels per inch.
int64_t InchesToPixels(int ppi, double inches);
// pixels / ppi; ppi 0 means the screen's pixels per inch.
double PixelsToInches(double pixels, int ppi);

// Rectangles between inches and pixels, always at the screen's pixels per inch (the ppi
// argument is kept for the callers' sake and not used). Coordinates beyond the 32-bit
// range are clamped.
TRect InchRectToPixels(const TDoubleRect &inches, int ppi = 0);
TDoubleRect PixelRectToInches(const TRect &pixels, int ppi = 0);

// The setting "MeasUnit" (inches when the store has no such value).
int CurrentMeasUnit();

// Inches to the unit and back: centimetres use 2.54, millimetres 25.4; inches and any
// unknown unit leave the value unchanged. muCurrent takes the setting.
double InchesToMeasUnit(int unit, double value);
double MeasUnitToInches(int unit, double value);

// The text shown after a length in the current unit: the inch sign, " cm", " mm".
QString MeasUnitSuffix();

// Screen pixels to the current unit, at the active document's zoom when useZoom, else at
// 100%. An unknown unit gives the pixels unchanged.
double PixelsToMeasUnit(double pixels, bool useZoom);
// The reverse, rounded half to even and clamped to the 32-bit range.
int MeasUnitToPixels(bool useZoom, double value);
