// Colour ramps between a begin and an end colour in 23 named styles, stretched into a
// rectangle and clipped to a region: shape fills and the gradient previews of the shape
// dialog and the toolbox.
#pragma once

#include "platform/GdiRect.h"
#include "platform/TColor.h"

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>

class QPainter;
class QPainterPath;

// The style numbers stored in documents (1..23).
enum class GradientStyle : int {
    Horizontal = 1, // begin at the left, end at the right
    Vertical, // begin at the top, end at the bottom
    ForwardDiagonal, // top left to bottom right
    BackwardDiagonal, // top right to bottom left
    HorizontalCenter, // begin at the left and right edges, end in the middle column
    VerticalCenter, // begin at the top and bottom edges, end in the middle row
    ForwardDiagonalCenter, // begin at the top-left and bottom-right corners, end on the other diagonal
    BackwardDiagonalCenter, // begin at the top-right and bottom-left corners, end on the other diagonal
    Radial, // begin in the centre, end at the corners (circles)
    Elliptic, // begin in the centre, end on the ellipse in the rectangle and beyond
    RadialTopLeft, // begin at the top-left corner, circles outwards
    RadialTopRight,
    RadialBottomLeft,
    RadialBottomRight,
    Rectangular, // begin in the centre, end on the edges (nested rectangles)
    Diamond, // begin in the centre, end at the edge midpoints' diamond and beyond
    Conical, // a sweep once around the centre, beginning at three o'clock
    ConicalSymmetric, // a sweep from three o'clock to nine o'clock and back, both ways round
    Cross, // begin on the centre lines, end in the corners
    HorizontalBands, // horizontal ramp there and back twice
    VerticalBands, // vertical ramp there and back twice
    Rings, // radial ramp there and back three times
    HorizontalSteps, // horizontal ramp in eight flat steps
};

constexpr int GradientStyleFirst = 1;
constexpr int GradientStyleLast = 23;

// The English name of a style ("Horizontal", ...); an empty string outside 1..23.
QString GradientStyleName(int style);

// The ramp of style (out-of-range styles are drawn as style 1) over an image of size:
// each pixel is begin and end mixed by the style's position value 0..1.
QImage GradientImage(const QSize &size, int style, const QColor &begin, const QColor &end);
// The part (within size) of that ramp, made without the rest.
QImage GradientImagePart(const QSize &size, const QRect &part, int style, const QColor &begin, const QColor &end);

// Paints the ramp stretched into rect; with a clip, only inside that region (aliased, as
// regions are). System colours are resolved.
void DrawGradient(QPainter &painter, const TRect &rect, int style, TColor begin, TColor end,
                  const QPainterPath *clip = nullptr);
