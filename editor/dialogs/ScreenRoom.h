// Windows that keep within the screen: a window never grows past the part of its screen
// that windows may take, and one that would reach past an edge is moved back inside, so
// that its buttons stay in reach whatever it shows.
#pragma once

#include <QtCore/QRect>
#include <QtWidgets/QScrollArea>

class QWidget;

// The part of the window's screen that windows may take (the panels left out).
QRect ScreenRoom(const QWidget &window);

// Bounds the window by ScreenRoom (with its frame) now and each time it is shown or
// resized: its largest size is the room, and a window reaching past an edge moves inside.
// A window the user moves stays where it is put.
void KeepWithinScreen(QWidget &window);

// A frameless scroll area for a window's pages: it asks for its content's whole size, so
// the window opens as large as the content wants, but it lets the window be smaller, and
// content wider or taller than the window then scrolls instead of widening the window.
class TPageScroller : public QScrollArea
{
public:
    explicit TPageScroller(QWidget *content, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
