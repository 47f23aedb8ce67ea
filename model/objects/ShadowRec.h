// The drop shadow of an object. Documents store it as 16 bytes: Active (one byte and
// three of no meaning), OffsetX, OffsetY (pixels at 100%) and Transparency (percent).
#pragma once

#include <cstdint>

struct TShadowRec
{
    bool Active = false;
    int32_t OffsetX = 5;
    int32_t OffsetY = 5;
    int32_t Transparency = 50;

    bool operator==(const TShadowRec &) const = default;
};

// Ranges a shadow is kept in (a document may hold anything).
constexpr int32_t kShadowMaxOffsetX = 500;
constexpr int32_t kShadowMaxOffsetY = 300;
