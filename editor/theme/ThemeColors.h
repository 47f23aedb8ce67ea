// Colour arithmetic of the themes, on the RGB components of plain colours.
#pragma once

#include "platform/TColor.h"

// Weighted blend: with d = 100 for weight < 100, else 1000, each component is
// (c1 * weight + c2 * (d - weight) + d / 2) / d, so Blend(a, b, 150) takes 15% of a.
TColor Blend(TColor c1, TColor c2, int weight);

// Each component (a * weight + b * (255 - weight)) >> 8.
TColor Mix(TColor a, TColor b, int weight);

// Moves color away from background until their weighted distance exceeds threshold
// (raised on dark backgrounds): towards white on a dark background, towards black on a
// light one, to the nearest point at that distance. A colour far enough stays.
TColor Contrast(TColor color, TColor background, int threshold);

// The luminance of the silhouette test: 76 R + 150 G + 29 B (0 to 65025).
inline int SilhouetteLuminance(int r, int g, int b)
{
    return 76 * r + 150 * g + 29 * b;
}
// Pixels darker than this (about 180 of 255) belong to a disabled image's silhouette.
constexpr int SilhouetteThreshold = 46081;
