// The picture transforms of the image effects dialog, each on an image in place
// (the result is an opaque true-colour image).
#pragma once

#include "platform/TColor.h"

#include <QtGui/QImage>

// Adds percent x 255 / 100 to every channel.
void BrightnessEffect(QImage &image, int percent);
// Spreads (increase) or narrows the channels around 128 by amount percent.
void ContrastEffect(QImage &image, bool increase, int amount);
// Every channel c becomes 255 (c / 255)^(1 / gamma).
void GammaEffect(QImage &image, double gamma);
// Colour formats: 5 true colour, 4 256 colours, 3 16 colours, 2 256 greys, 1 16 greys,
// 0 black and white; the colours are chosen from the picture (median cut) and spread by
// error diffusion when dithering.
void ColorFormatEffect(QImage &image, int format, bool dithering);
// Blends the picture with its 3 x 3 average by factor percent.
void SmoothEffect(QImage &image, int factor);
void NegativeEffect(QImage &image);
// Turns by degrees anticlockwise on a larger canvas filled with background.
void RotateEffect(QImage &image, int degrees, TColor background);
// Shears horizontally (or vertically) by the angle, the uncovered corners in background.
void ShearEffect(QImage &image, int degrees, bool vertical, TColor background);
// Emboss keeping the colours.
void EmbossColorEffect(QImage &image);
// The motion blur: each pixel (4 x itself + 3, 2, 1 x its diagonal neighbours towards the
// bottom right) / 10.
void MotionBlurEffect(QImage &image);
