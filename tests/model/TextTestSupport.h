// Helpers of the text tests: where the ink of a rendering lies.
#pragma once

#include "model/text/CDText.h"

#include <QtCore/QRect>
#include <QtGui/QFontDatabase>
#include <QtGui/QImage>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

// Dark pixels of an image: opaque text drawn in black.
struct Ink
{
    QRect box;
    double cx = 0;
    double cy = 0;
    int count = 0;
};

inline bool IsInk(QRgb p)
{
    return qAlpha(p) > 128 && qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100;
}

inline Ink InkOf(const QImage &image, const QRect &area = QRect())
{
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    const QRect r = area.isNull() ? img.rect() : area.intersected(img.rect());
    Ink ink;
    int l = INT_MAX, t = INT_MAX, rr = INT_MIN, b = INT_MIN;
    double sx = 0, sy = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (IsInk(img.pixel(x, y))) {
                l = std::min(l, x);
                t = std::min(t, y);
                rr = std::max(rr, x);
                b = std::max(b, y);
                sx += x;
                sy += y;
                ++ink.count;
            }
    if (ink.count) {
        ink.box = QRect(QPoint(l, t), QPoint(rr, b));
        ink.cx = sx / ink.count;
        ink.cy = sy / ink.count;
    }
    return ink;
}

// Every character of the text at a point size.
inline void SetPointSize(TCDText &text, double points)
{
    QTextCursor c(&text.Editor.Edit());
    c.select(QTextCursor::Document);
    QTextCharFormat f;
    f.setFontPointSize(points);
    c.mergeCharFormat(f);
    text.InvalidateCache();
}

// Text tests measure glyphs: they need the Arial twin to be installed.
inline bool HaveArial()
{
    return QFontDatabase::families().contains(QStringLiteral("Liberation Sans"))
           || QFontDatabase::families().contains(QStringLiteral("Arial"));
}
