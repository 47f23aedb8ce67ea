// The picture transforms of the image effects dialog, each on an image in place
// (the result is an opaque true-colour image). Each reports its progress in percent
// (0..100, only when it changes) when given a progress routine.
#pragma once

#include "platform/TColor.h"

#include <QtGui/QImage>
#include <functional>

using TEffectProgress = std::function<void(int percent)>;

// Adds percent x 255 / 100 to every channel.
void BrightnessEffect(QImage &image, int percent, const TEffectProgress &progress = {});
// Spreads (increase) or narrows the channels around 128 by amount percent.
void ContrastEffect(QImage &image, bool increase, int amount, const TEffectProgress &progress = {});
// Every channel c becomes 255 (c / 255)^(1 / gamma).
void GammaEffect(QImage &image, double gamma, const TEffectProgress &progress = {});
// Colour formats: 5 true colour, 4 256 colours, 3 16 colours, 2 256 greys, 1 16 greys,
// 0 black and white; the colours are chosen from the picture (median cut) and spread by
// error diffusion when dithering.
void ColorFormatEffect(QImage &image, int format, bool dithering, const TEffectProgress &progress = {});
// Blends the picture with its 3 x 3 average by factor percent.
void SmoothEffect(QImage &image, int factor, const TEffectProgress &progress = {});
void NegativeEffect(QImage &image, const TEffectProgress &progress = {});
// Turns by degrees anticlockwise on a larger canvas filled with background.
void RotateEffect(QImage &image, int degrees, TColor background, const TEffectProgress &progress = {});
// Shears horizontally (or vertically) by the angle, the uncovered corners in background.
void ShearEffect(QImage &image, int degrees, bool vertical, TColor background,
                 const TEffectProgress &progress = {});
// Emboss keeping the colours.
void EmbossColorEffect(QImage &image, const TEffectProgress &progress = {});
// The motion blur: each pixel (4 x itself + 3, 2, 1 x its diagonal neighbours towards the
// bottom right) / 10.
void MotionBlurEffect(QImage &image, const TEffectProgress &progress = {});
