// What one window shows of a design, apart from what the file holds: the zoom, the side
// shown, the contents dividers and whether a redraw is under way. The document window owns
// one and attaches it to its design; a design without a window uses one of its own.
#pragma once

struct TLabelView
{
    int Zoom = 100;
    int CurrentSideIndex = 0;
    bool ShowContents = false;
    bool Busy = false;
};
