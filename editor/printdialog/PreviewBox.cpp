/*
 * Passes the widget's paint, mouse and resize events to callbacks set by its owner and skips those
 * left unset. Mouse positions are rounded to whole pixels of the widget, the coordinates in which
 * the owner draws its picture.
 */
#include "editor/printdialog/PreviewBox.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

void TPreviewBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (OnPaint)
        OnPaint(painter);
}

void TPreviewBox::mousePressEvent(QMouseEvent *event)
{
    if (OnMouseDown)
        OnMouseDown(event->button(), event->position().toPoint());
}

void TPreviewBox::mouseMoveEvent(QMouseEvent *event)
{
    if (OnMouseMove)
        OnMouseMove(event->position().toPoint());
}

void TPreviewBox::mouseDoubleClickEvent(QMouseEvent *)
{
    if (OnDoubleClick)
        OnDoubleClick();
}

void TPreviewBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (OnResize)
        OnResize();
}
