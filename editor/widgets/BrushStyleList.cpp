/*
 * Fills a nine-row list in the constructor and paints a row by its index alone: rows 0 to 7 look
 * up their fill in a table and row 8 is a grey ramp, so the captions and the table must keep the
 * same order.
 */
#include "editor/widgets/BrushStyleList.h"

#include "platform/DelphiMath.h"

#include <QtGui/QPainter>

TBrushStyleList::TBrushStyleList(QWidget *parent) : TOwnerDrawnList(parent, 16)
{
    addItems({tr("Solid"), tr("Clear"), tr("Horizontal"), tr("Vertical"), tr("Forward Diagonal"),
              tr("Back Diagonal"), tr("Cross"), tr("Diagonal Cross"), tr("Gradient")});
    setProperty("TranslatedItems", true); // the window's language file names them
    setMaxVisibleItems(9);
}

void TBrushStyleList::DrawItem(QPainter &painter, const QRect &rect, int index, const QColor &textColor) const
{
    // Forward diagonal runs from top left to bottom right, as Qt's FDiagPattern.
    static const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,
                                            Qt::VerPattern,   Qt::FDiagPattern, Qt::BDiagPattern,
                                            Qt::CrossPattern, Qt::DiagCrossPattern};
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int left = rect.left() + 5;
    const int right = rect.left() + rect.width() - 5; // exclusive
    if (index >= 0 && index < 8) {
        // A QRect built from two points includes both corners, hence right - 1 for the exclusive
        // right edge.
        painter.fillRect(QRect(QPoint(left, rect.top() + 1), QPoint(right - 1, rect.top() + rect.height() - 2)),
                         QBrush(textColor, styles[index]));
    } else if (index == 8) {
        const int height = rect.height();
        for (int b = 0; b <= height - 2; ++b) {
            // Height 16 gives lines b = 0 to 14, with greys from 0 up to 14 * 255 / 14 = 255.
            // Height 2 gives one black line, and the test avoids a division by zero.
            const int g = height > 2 ? DelphiRoundInt(b * 255.0 / (height - 2)) : 0;
            painter.setPen(QColor(g, g, g));
            painter.drawLine(left, rect.top() + 1 + b, right - 1, rect.top() + 1 + b);
        }
    }
}
