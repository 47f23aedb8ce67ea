// The outline of a business-card label for previews.
#pragma once

#include "platform/GdiRect.h"

class QPainter;

// Draws with the painter's current pen and brush, as a path (so it prints and previews
// alike). Rounded: a rounded rectangle over the rectangle with corner ellipses of
// radius x radius pixels. Otherwise a disc as wide as the rectangle, centred on it
// vertically and cut off at the rectangle's top and bottom: the pen draws the two arcs
// and the two straight edges between them, and the brush fills the shape.
void DrawLabelOutline(QPainter &painter, const TRect &rect, bool rounded, int radius);
