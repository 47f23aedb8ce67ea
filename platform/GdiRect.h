// Rectangles as the model computes them: left, top, right, bottom with right and bottom
// exclusive. Convert to QRect only at the edge (QRect::right() is inclusive).
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QRect>

class QPainter;
class QColor;
class QBrush;
class QPen;

struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr TRect() = default;
    constexpr TRect(int left, int top, int right, int bottom) : Left(left), Top(top), Right(right), Bottom(bottom) {}

    static constexpr TRect FromSize(int left, int top, int width, int height)
    {
        return TRect(left, top, left + width, top + height);
    }
    static TRect FromQRect(const QRect &r) { return TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    // PtInRect: left and top inclusive, right and bottom exclusive.
    constexpr bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    bool Contains(const QPoint &p) const { return Contains(p.x(), p.y()); }

    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }

    TRect Offset(int dx, int dy) const { return TRect(Left + dx, Top + dy, Right + dx, Bottom + dy); }
    TRect Inflate(int dx, int dy) const { return TRect(Left - dx, Top - dy, Right + dx, Bottom + dy); }
    // IntersectRect: an empty result is all zeros.
    TRect Intersect(const TRect &o) const;
    // UnionRect: an empty rectangle takes no part.
    TRect Union(const TRect &o) const;

    constexpr bool operator==(const TRect &o) const = default;
};

// FillRect: the brush over the rectangle, right and bottom edges excluded.
void GdiFillRect(QPainter &p, const TRect &r, const QBrush &brush);
// FrameRect: a one-pixel frame inside the rectangle in the brush's colour.
void GdiFrameRect(QPainter &p, const TRect &r, const QColor &color);
// Rectangle: outline with the painter's pen (inside the rectangle for a one-pixel pen)
// and fill with the painter's brush.
void GdiRectangle(QPainter &p, const TRect &r);
