// How one drawing of a side is made: for the screen, a printed sheet, an exported picture
// or the print preview, at a zoom and a device resolution, with the page's place on the
// canvas and with or without bleed.
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QSize>

enum class TRenderPurpose { Screen, Print, Export, Preview };

struct TRenderContext
{
    TRenderPurpose Purpose = TRenderPurpose::Screen;
    int Zoom = 100; // percent
    int Dpi = 0;    // resolution of the device drawn for; 0 is the screen's
    QPoint Offset;  // the page's top-left on the canvas, pixels at 100%
    bool Bleed = false;
    int Page = -1;    // the booklet page drawn; -1 the booklet's current page
    int Ring = -1;    // the ring around discs and cards, pixels at 100%; -1 the side's own
    QSize CanvasSize; // the picture drawn into; empty: the document's canvas

    bool ForScreen() const { return Purpose == TRenderPurpose::Screen; }
    // Print mode: no captions, grips, guides or shadows of the page; the page in white.
    bool Printing() const { return !ForScreen(); }
    bool Exporting() const { return Purpose == TRenderPurpose::Export; }
};
