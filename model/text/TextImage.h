// Image steps of text renderings: cropping a working image to its text and turning it
// by any angle, both against the working image's background colour.
#pragma once

#include <QtGui/QImage>

// The working images of texts are filled with this colour, which becomes transparent.
constexpr QRgb kTextKeyColor = 0xFFFEFEFE;

// Crops the image to the pixels that differ from background on the asked sides, keeping
// one pixel on the left and top and two rows at the bottom; an image without any such
// pixel becomes its top-left pixel (1 x 1).
QImage CropToContent(const QImage &image, QRgb background, bool left, bool right, bool top, bool bottom);

// The image turned anticlockwise by degrees, on a canvas just large enough, the corners
// filled with background. Quarter turns are exact; other angles take the nearest pixel,
// so no colour is made up between the text and the background.
QImage RotateImage(const QImage &image, int degrees, QRgb background);
