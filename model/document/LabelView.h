// What one window shows of a design, apart from what the file holds: the zoom, the side
// shown, the contents dividers and whether a redraw is under way. The document window owns
// one and attaches it to its design; a design without a window uses one of its own.
#pragma once

#include "platform/DelphiMath.h"

#include <QtCore/QPoint>

#include <algorithm>

struct TLabelView
{
    int Zoom = 100;
    // Device pixels per logical pixel of the screen the window shows the design on (Qt's
    // device pixel ratio). The canvas is drawn, hit-tested and dragged at Zoom x PixelRatio,
    // so that a 2x screen shows it sharp instead of scaled.
    double PixelRatio = 1.0;
    // The canvas point (canvas pixels) at the top-left of the buffer the design is drawn
    // into: a canvas larger than one buffer is drawn a window at a time.
    QPoint Origin;
    int CurrentSideIndex = 0;
    bool ShowContents = false;
    bool Busy = false;

    // The zoom of the canvas's own pixels.
    int CanvasZoom() const { return PixelRatio == 1.0 ? Zoom : std::max(1, DelphiRoundInt(Zoom * PixelRatio)); }
};
