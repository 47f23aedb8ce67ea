// Finding printed labels on a rasterised page by their colour.
#pragma once

#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtGui/QImage>

// Bounding box of the pixels inside area (the whole image when area is empty) that are
// nearer the colour than white paper (more than half covered) and than black (cut lines);
// empty when there are none.
QRect FindColour(const QImage &image, const QColor &colour, QRect area = QRect());
