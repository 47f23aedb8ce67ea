/*
 * Passes the canvas's Qt events on to the document window, with mouse positions converted from
 * logical to canvas pixels on the way.
 */
#include "editor/document/DocCanvas.h"

#include "editor/document/Doc.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

TDocCanvas::TDocCanvas(TfrmDoc *doc, QWidget *parent) : QWidget(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("PaintBox1"));
    // Without tracking Qt reports moves only while a button is held, so hovering would not reach
    // the window.
    setMouseTracking(true);
    // Qt no longer erases the background first, so PaintBox1Paint has to cover the whole exposed
    // area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDocCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_doc->PaintBox1Paint(p);
}

void TDocCanvas::mousePressEvent(QMouseEvent *event)
{
    m_doc->PaintBox1MouseDown(event->button(), event->modifiers(), m_doc->CanvasPoint(event->position()), false);
}

void TDocCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_doc->PaintBox1MouseDown(event->button(), event->modifiers(), m_doc->CanvasPoint(event->position()), true);
}

void TDocCanvas::mouseMoveEvent(QMouseEvent *event)
{
    m_doc->PaintBox1MouseMove(event->buttons(), event->modifiers(), m_doc->CanvasPoint(event->position()));
}

void TDocCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    m_doc->PaintBox1MouseUp(event->button(), event->modifiers(), m_doc->CanvasPoint(event->position()));
}

void TDocCanvas::contextMenuEvent(QContextMenuEvent *event)
{
    // Stays in screen coordinates: the window places the menu there and derives the canvas point
    // itself.
    m_doc->PopupMenu1Popup(event->globalPos());
}
