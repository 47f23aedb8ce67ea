// Resampling with the Lanczos3 filter (support 3), separable, for shrinking and
// enlarging. Colour channels and alpha are filtered alike; results are clamped to 0..255.
#pragma once

#include <QtCore/QSize>
#include <QtGui/QImage>

// The filter's weight at distance x: sinc(x) sinc(x / 3) inside (-3, 3), else 0.
double Lanczos3(double x);

// Throws PictureError naming the size when a picture of that size cannot be made (below
// 1 x 1 or above the program's picture limits).
void CheckPictureSize(const QSize &size);

// A new image of size in the source's true-colour form (RGB32 stays RGB32, everything
// else becomes non-premultiplied ARGB32). Throws PictureError naming the size when the
// size is below 1 x 1, above the program's picture limits or cannot be allocated.
QImage Lanczos3Resize(const QImage &source, const QSize &size);
