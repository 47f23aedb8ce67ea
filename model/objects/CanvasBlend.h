// Drawing object renderings onto the editing canvas without the general painter path:
// the pixels are exactly those QPainter gives, at a fraction of the cost (the painter
// blends onto the canvas's non-premultiplied ARGB32 in 16 bits per channel and hands
// large images to its thread pool).
#pragma once

#include "platform/GdiRect.h"

#include <QtCore/QPoint>
#include <QtGui/QImage>

class QPainter;

// Draws an image with its top-left at (x, y) as canvas.drawImage(QPoint(x, y), copy) draws
// its premultiplied copy (a premultiplied image is its own copy); no copy is made when
// the painter draws straight onto an ARGB32 image.
void DrawImageAt(QPainter &canvas, int x, int y, const QImage &image);

// The premultiplied copy of an RGBA image that DrawPNGMasked draws at rect: every alpha
// weakened by the mask pixel of its canvas pixel.
QImage MaskedPremultiplied(const QImage &rgba, const QImage &mask, const TRect &rect);
