/*
 * Offers pen styles as sample lines, with the row number as the only link between a name and its
 * pen.
 */
#include "editor/widgets/PenStyleList.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>

TPenStyleList::TPenStyleList(QWidget *parent) : TOwnerDrawnList(parent, 16)
{
    addItems({tr("Solid"), tr("Dash"), tr("Dot"), tr("Dash Dot"), tr("Dash Dot Dot"), tr("Clear")});
    setProperty("TranslatedItems", true); // the window's language file names them
}

void TPenStyleList::DrawItem(QPainter &painter, const QRect &rect, int index, const QColor &textColor) const
{
    // Must keep the order of addItems: row 3 is "Dash Dot" and Qt::DashDotLine. Row 5 uses NoPen,
    // so its line leaves no mark.
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                          Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
    if (index < 0 || index > 5)
        return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(textColor, 1, styles[index]));
    const int y = rect.top() + rect.height() / 2;
    painter.drawLine(rect.left() + 5, y, rect.right() - 5, y);
}
