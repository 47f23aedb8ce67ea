// Range checks for label sizes that a print layout hands to a design, so that a typing
// slip or a damaged file never turns into an unusable design.
#pragma once

#include "model/document/SideKinds.h"

#include <optional>

class TPlacedPrintItem;

// Lengths a design accepts from a layout, in inches: the range the design keeps.
inline constexpr double MinDesignLength = kMinLabelLength;
inline constexpr double MaxDesignLength = kMaxLabelLength;
// A printed sleeve is two panels and a glue flap this high.
inline constexpr double SleeveFlapHeight = 0.8;

// The values a design stores for a placed label, in inches.
struct TLayoutDesignSize
{
    double Width = 0.0;  // the disc's outer diameter for discs
    double Height = 0.0; // the inner diameter for discs; one panel for the sleeve
    double Spine = 0.0;  // back inlay and DVD box only; 0 = keep the design's spine
};

// The design size of a label of type id (1..10) placed width x height inches with the
// given spine (0 = none): a sleeve's printed height becomes one panel,
// (height - 0.8) / 2. Empty when a value that would reach the design lies outside
// 0.1..50 inches, a disc's hole is not smaller than the disc, a spine is not smaller
// than the label's width, or the type is unknown.
std::optional<TLayoutDesignSize> CheckedDesignSize(int id, double widthInches, double heightInches,
                                                   double spineInches = 0.0);

// The same for a placed label, converted from its layout's units. Empty also when its
// Width or Height is 0 (the size comes from the design).
std::optional<TLayoutDesignSize> CheckedDesignSize(const TPlacedPrintItem &item);
