// Keeping windows on the screen: whatever a window was given (a stored size and place, long
// texts, a translation), its frame stays inside the screen's available area, so that every
// button of it can be reached.
#pragma once

#include <QtCore/QRect>
#include <QtCore/QString>

class QFontMetrics;
class QWidget;

// The available area (without panels and task bars) of the screen the window is on, or of
// the primary screen; an empty rectangle without a screen.
QRect AvailableArea(const QWidget *window);

// Brings a top-level window onto its screen's available area: its size is bounded by the
// area (less the frame the window system adds) and its place moved so that the whole frame
// lies inside. A window that fits keeps its size and place.
void PlaceOnScreen(QWidget *window);

// Places a window (not yet shown) centred over its owner's window, or over the screen's
// available area without an owner, within that area.
void CentreOver(QWidget *window, const QWidget *owner);

// Keeps a window on the screen each time it is shown and whenever its size grows past the
// screen: the window's maximum size follows the available area.
void KeepOnScreenWhenShown(QWidget *window);

// Holds a window's body so that a body larger than the screen (long translated texts)
// scrolls instead of pushing the window's buttons off the screen. It asks for the body's
// whole size, so a body that fits shows no scroll bars.
class QScrollArea;
QScrollArea *ScrollWhenTooLarge(QWidget *body, QWidget *parent);

// A text that fits width pixels in the font, cut in the middle with an ellipsis ("C:/Us…me.lbl")
// when it is too long; the start and end of a file name or an address stay readable.
QString FitText(const QString &text, const QFontMetrics &metrics, int width);

// A text with break opportunities (zero-width spaces) inside every word longer than three
// times maxRun characters, after path separators and every maxRun characters, so that a word-wrapping
// label wraps a long file name or address rather than growing past the screen.
QString BreakLongWords(const QString &text, int maxRun = 24);
