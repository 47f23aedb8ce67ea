/*
 * Lists the gradient styles by number and paints each row with DrawGradient in the two current
 * colours.
 */
#include "editor/widgets/GradientList.h"

#include "platform/gradient/DrawGradient.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>

TGradientList::TGradientList(QWidget *parent) : TOwnerDrawnList(parent, 16)
{
    for (int i = GradientStyleFirst; i <= GradientStyleLast; ++i)
        addItem(QString::number(i));
    setMaxVisibleItems(12);
}

void TGradientList::SetColors(TColor begin, TColor end)
{
    m_begin = begin;
    m_end = end;
    update();
    // update() repaints only the closed box; an open drop-down is a separate view and needs its
    // own repaint.
    if (view())
        view()->viewport()->update();
}

void TGradientList::DrawItem(QPainter &painter, const QRect &rect, int index, const QColor &) const
{
    const TRect r(rect.left() + 5, rect.top() + 1, rect.left() + rect.width() - 5, rect.top() + rect.height() - 1);
    // Rows count from 0 and styles from 1, so row 0 draws style 1. A row 10 pixels wide or less
    // leaves no room and is skipped.
    if (r.Width() > 0 && r.Height() > 0)
        DrawGradient(painter, r, index + 1, m_begin, m_end);
}
