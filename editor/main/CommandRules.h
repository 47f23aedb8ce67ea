// The arithmetic of the main window's commands on a design, kept apart from the widgets:
// zoom steps and fits, the zoom and page boxes' texts, aligning and the size toolbar's
// edits. Rectangles are pixels at 100% zoom.
#pragma once

#include "platform/GdiRect.h"

#include <QtCore/QSize>
#include <QtCore/QString>

constexpr int kMinZoom = 25;
constexpr int kMaxZoom = 500;

// Zoom Out (tag 1) and Zoom In (tag 2): the zoom rounded to the nearest step of 25
// (halves to even) and one step further, not yet clamped.
int ZoomStep(int zoom, int tag);
// The largest whole zoom at which r with a margin of 20 px fits into the client area
// (Floor); 0 when nothing can fit.
int FitZoom(const QSize &client, const TRect &r);
// A typed or chosen zoom: "%" signs dropped, the number read with a comma or a point as
// its decimal separator whatever the locale ("1,5" is never fifteen; unreadable counts as
// -99), rounded half to even and kept within 25..500.
int ZoomFromText(const QString &text);
// The scroll position that centres the span [start, start + length) (pixels at 100%
// with the canvas offset included) in a client of the given size at zoom.
int CentredScroll(int start, int length, int zoom, int client);
// The page box: the number before the first "/" (the whole text without one); -1 when
// it is not a number.
int PageFromText(const QString &text);

// Arrange tags: 1 centre horizontally, 2 vertically, 3 align left, 4 right, 5 top,
// 6 bottom within the selection bounds b; 7 and 8 centre b on the side's rectangle s
// horizontally or vertically, keeping the objects' relative places. The object keeps
// its size.
TRect ArrangedRect(int tag, const TRect &object, const TRect &b, const TRect &s);

// The size toolbar's edits (tag 1 left, 2 top, 3 width, 4 height) with a value in
// pixels at 100%: tags 1 and 2 move the object by the value less the selection bounds'
// left or top; tags 3 and 4 set its width or height, at least 1 px, and with lockRatio
// the other length by the old aspect (skipped when the old width or height is 0).
TRect PositionEditRect(int tag, int value, const TRect &object, const TRect &b, bool lockRatio);
