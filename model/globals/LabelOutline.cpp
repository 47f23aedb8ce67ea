#include "model/globals/LabelOutline.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

void DrawLabelOutline(QPainter &painter, const TRect &rect, bool rounded, int radius)
{
    if (rect.IsEmpty())
        return;
    // Shapes cover right and bottom exclusive: a one-pixel pen at the outer coordinates
    // lands on the last column and row inside the rectangle.
    const QRect box(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1);
    if (rounded) {
        painter.drawRoundedRect(box, radius / 2.0, radius / 2.0);
        return;
    }
    const int width = rect.Width();
    const QRect circle(rect.Left, rect.Top + (rect.Height() - width) / 2, width - 1, width - 1);
    painter.save();
    // The disc, filled and outlined, cut at the rectangle's top and bottom...
    painter.setClipRect(rect.ToQRect(), Qt::IntersectClip);
    painter.drawEllipse(circle);
    // ...then the straight edges where it was cut, as far as the disc reaches.
    QPainterPath disc;
    disc.addEllipse(QRectF(circle).adjusted(-0.5, -0.5, 1.5, 1.5));
    painter.setClipPath(disc, Qt::IntersectClip);
    painter.drawLine(rect.Left, rect.Top, rect.Right - 1, rect.Top);
    painter.drawLine(rect.Left, rect.Bottom - 1, rect.Right - 1, rect.Bottom - 1);
    painter.restore();
}
