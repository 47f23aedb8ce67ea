// What a change of an object, a side or a design touched; a report may combine several.
#pragma once

#include <cstdint>

enum TChange : uint8_t {
    chRendering = 1, // what is drawn (a picture, an effect, a text)
    chBounds = 2,    // a rectangle, so the canvas may need another size
    chSelection = 4, // which objects are selected
    // An object sized itself to its content while the screen drew it (an auto-sized
    // text): the drawing is current, but what shows the bounds must follow.
    chFitted = 8,
};
