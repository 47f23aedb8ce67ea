// Point and pen helpers of the shape object: corners of regular polygons and stars on
// the ellipse in a rectangle, stretching points onto a rectangle, and the dash patterns
// of dashed frames.
#pragma once

#include "platform/GdiRect.h"

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QVector>

// N points on the ellipse inscribed in r, anticlockwise on the screen, starting at the top
// when rotation is 0 (a positive rotation turns them clockwise); halfStep turns them by
// half a step further. n is taken as at least 1.
QVector<QPoint> PolygonPoints(int n, const TRect &r, bool halfStep, int rotation);
// 2N points alternating between the outer corners and the inner ones of a star whose
// points are adjust (-100..100) deep: -100 none, 0 a fixed depth, 100 the deepest.
QVector<QPoint> StarPoints(int n, const TRect &r, int rotation, int adjust);
// Stretches the points so that their bounding box becomes r. Points that span no width
// or height in a direction keep their coordinate in that direction.
void FitPointsToRect(QVector<QPoint> &points, const TRect &r);
// The dash pattern of a frame pen style in multiples of the pen width (dash, gap, ...):
// 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot; empty for the solid and clear styles.
QList<qreal> ShapeDashPattern(int penStyle);
