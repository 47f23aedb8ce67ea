#include "platform/GdiRect.h"

#include <QtCore/QList>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtGui/QTransform>
#include <algorithm>

TRect TRect::Intersect(const TRect &o) const
{
    TRect r(std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom));
    return r.IsEmpty() ? TRect() : r;
}

TRect TRect::Union(const TRect &o) const
{
    if (IsEmpty())
        return o.IsEmpty() ? TRect() : o;
    if (o.IsEmpty())
        return *this;
    return TRect(std::min(Left, o.Left), std::min(Top, o.Top), std::max(Right, o.Right), std::max(Bottom, o.Bottom));
}

void GdiFillRect(QPainter &p, const TRect &r, const QBrush &brush)
{
    if (r.IsEmpty())
        return;
    p.fillRect(r.ToQRect(), brush);
}

void GdiFrameRect(QPainter &p, const TRect &r, const QColor &color)
{
    if (r.IsEmpty())
        return;
    const int w = r.Width();
    const int h = r.Height();
    p.fillRect(QRect(r.Left, r.Top, w, 1), color);
    p.fillRect(QRect(r.Left, r.Bottom - 1, w, 1), color);
    p.fillRect(QRect(r.Left, r.Top, 1, h), color);
    p.fillRect(QRect(r.Right - 1, r.Top, 1, h), color);
}

void GdiRectangle(QPainter &p, const TRect &r)
{
    if (r.IsEmpty())
        return;
    const QPen pen = p.pen();
    if (p.brush().style() != Qt::NoBrush)
        p.fillRect(r.ToQRect().adjusted(1, 1, -1, -1), p.brush());
    if (pen.style() == Qt::SolidLine && pen.widthF() <= 1.0 && pen.brush().style() == Qt::SolidPattern
        && pen.color().alpha() == 255 && !p.testRenderHint(QPainter::Antialiasing)
        && p.worldTransform().type() <= QTransform::TxTranslate && r.Width() > 2 && r.Height() > 2) {
        // The same outer ring as four solid fills: a stroke of a large rectangle is
        // spread over threads span by span, which costs more than the drawing itself.
        const QColor c = pen.color();
        p.fillRect(QRect(r.Left, r.Top, r.Width(), 1), c);
        p.fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), c);
        p.fillRect(QRect(r.Left, r.Top + 1, 1, r.Height() - 2), c);
        p.fillRect(QRect(r.Right - 1, r.Top + 1, 1, r.Height() - 2), c);
        return;
    }
    if (pen.style() == Qt::CustomDashLine && pen.dashPattern() == QList<qreal>{1, 1} && pen.dashOffset() == 0 &&
        pen.widthF() == 1.0 && pen.brush().style() == Qt::SolidPattern && pen.color().alpha() == 255 &&
        !p.testRenderHint(QPainter::Antialiasing) && p.worldTransform().type() <= QTransform::TxTranslate &&
        r.Width() > 2 && r.Height() > 2) {
        // The dotted ring as checkerboard fills: walking the ring from the top-left
        // corner, every second pixel is set, which are those whose x + y differs in parity
        // from the top-left corner's. A dashed stroke would be handed to the thread pool;
        // a fill of fewer than 96 rows is drawn on this thread.
        const QBrush dots(pen.color(), Qt::Dense4Pattern); // set where x + y is odd
        const QPointF origin = p.brushOrigin();
        p.setBrushOrigin(QPointF((r.Left + r.Top) & 1, 0));
        const int w = r.Width();
        p.fillRect(QRect(r.Left, r.Top, w, 1), dots);
        p.fillRect(QRect(r.Left, r.Bottom - 1, w, 1), dots);
        constexpr int kRows = 64;
        for (int y = r.Top + 1; y < r.Bottom - 1; y += kRows) {
            const int rows = std::min(kRows, r.Bottom - 1 - y);
            p.fillRect(QRect(r.Left, y, 1, rows), dots);
            p.fillRect(QRect(r.Right - 1, y, 1, rows), dots);
        }
        p.setBrushOrigin(origin);
        return;
    }
    if (pen.style() != Qt::NoPen) {
        p.save();
        p.setBrush(Qt::NoBrush);
        // With antialiasing off, a cosmetic rectangle of w-1 x h-1 covers exactly the
        // outer ring of the GDI rectangle.
        p.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
        p.restore();
    }
}
