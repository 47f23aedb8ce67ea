// What a side and its objects need of the design they belong to: its dimensions and the
// settings they draw with, read directly, plus the screen's zoom and the place to report
// changes. The design (TCDLabel) derives from this; sides and objects include only this
// header, never the design's.
#pragma once

#include "model/document/SideKinds.h"
#include "model/objects/ObjectChange.h"
#include "platform/TColor.h"

#include <QtCore/QPoint>
#include <QtCore/QString>

#include <array>
#include <cstdint>

class QImage;
class TCDSide;
class TCustomRecord;

class TSideOwner
{
public:
    virtual ~TSideOwner() = default;

    // The screen's zoom in percent (drawings for print or export carry their own): the
    // zoom of the canvas's pixels.
    virtual int ScreenZoom() const = 0;
    // Canvas pixels per logical pixel of the screen: grips, selection frames and the
    // other marks of editing keep their size on the screen by it.
    virtual double ScreenPixelRatio() const { return 1.0; }
    // The canvas point at the top-left of the screen's buffer: a canvas too large for one
    // buffer is drawn a window at a time, where the view shows it.
    virtual QPoint ScreenOrigin() const { return QPoint(); }
    // 0..9 for one of the ten sides; anything else (the scratch side, null) gives 3.
    virtual int IndexOfSide(const TCDSide *side) const = 0;
    // A side or object reports a change (TChange flags); the design tells its listeners,
    // and the window that shows it decides when to redraw.
    virtual void Changed(uint8_t what) = 0;
    // The data-merge record texts show; null without one.
    virtual const TCustomRecord *MergeRecord() const = 0;

    std::array<QString, kSideCount> SideText;
    TLabelDimensions Dim;
    QImage *Canvas = nullptr; // not owned
    // Colour of the area around the page (the scroll box's colour in the editor).
    TColor CanvasColor = 0xE8D4C5;
    int CutLineStyle = 0;
    int FoldLineStyle = 1;
    bool Bleed = false;
};
