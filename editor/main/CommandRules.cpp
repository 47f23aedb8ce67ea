/*
 * Turns zoom levels, typed box texts and rectangles into new zooms, scroll positions, page numbers
 * and rectangles. The functions keep no state and none relies on another, so they can be called in
 * any order, and the caller applies what they return. FitZoom, ZoomFromText and CentredScroll
 * compute in a wider type and clamp before narrowing to int.
 */
#include "editor/main/CommandRules.h"

#include "editor/widgets/LengthText.h"
#include "model/objects/CDObject.h"
#include "platform/DelphiMath.h"

#include <cstdint>
#include <algorithm>
#include <cmath>

int ZoomStep(int zoom, int tag)
{
    // From 110 the nearest step is 100, so Zoom Out gives 75 and Zoom In 125. From 25 Zoom Out
    // gives 0, which is why the caller has to clamp.
    const int step = int(DelphiRound(zoom / 25.0)) * 25;
    return tag == 1 ? step - 25 : step + 25;
}

int FitZoom(const QSize &client, const TRect &r)
{
    const double w = double(r.Width()) + 20;
    const double h = double(r.Height()) + 20;
    if (w <= 0 || h <= 0 || client.width() <= 0 || client.height() <= 0)
        return 0;
    // The tighter direction decides: a 480 x 280 rectangle becomes 500 x 300 with its margin, and
    // a client of 800 x 600 allows 160 by width and 200 by height, so 160 is returned.
    const double fit = 100.0 * std::min(client.height() / h, client.width() / w);
    return int(std::clamp(std::floor(fit), 0.0, 1e6));
}

int ZoomFromText(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char('%'));
    t = t.trimmed();
    // Past the limits the exact size no longer matters; within them rounding is exact.
    const double value = std::clamp(ReadLength(t).value_or(-99), -1e9, 1e9);
    // Unreadable text arrives here as -99 and so ends as the smallest zoom, 25.
    return int(std::clamp<int64_t>(DelphiRound(value), kMinZoom, kMaxZoom));
}

int CentredScroll(int start, int length, int zoom, int client)
{
    // A span from 100 of length 200 has its centre at 200; at zoom 150 that is 300, less 201 for a
    // client of 400, giving 99. The result is negative when the centre lies nearer the origin than
    // half the client.
    const int64_t centre = int64_t(start) + length / 2;
    return int(std::clamp<int64_t>(centre * zoom / 100 - (client / 2 + 1), INT32_MIN, INT32_MAX));
}

int PageFromText(const QString &text)
{
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    // "3 / 12" gives 3, as typed and not checked against the number of pages.
    const QString number = (slash < 0 ? text : text.left(slash)).trimmed();
    bool ok = false;
    const int page = number.toInt(&ok);
    return ok ? page : -1;
}

TRect ArrangedRect(int tag, const TRect &object, const TRect &b, const TRect &s)
{
    const int w = object.Width();
    const int h = object.Height();
    int left = object.Left;
    int top = object.Top;
    switch (tag) {
    case 1: left = b.Left + (b.Width() - w) / 2; break;
    case 2: top = b.Top + (b.Height() - h) / 2; break;
    case 3: left = b.Left; break;
    case 4: left = b.Right - w; break;
    case 5: top = b.Top; break;
    case 6: top = b.Bottom - h; break;
    // The same shift applies to each object of a selection: with s from 0 to 1000 and b from 100
    // to 300, an object at 150 goes to 400 + 50 = 450.
    case 7: left = s.Left + (s.Width() - b.Width()) / 2 + (object.Left - b.Left); break;
    case 8: top = s.Top + (s.Height() - b.Height()) / 2 + (object.Top - b.Top); break;
    default: break;
    }
    return TRect(left, top, left + w, top + h);
}

TRect PositionEditRect(int tag, int value, const TRect &object, const TRect &b, bool lockRatio)
{
    TRect r = object;
    const int oldW = object.Width();
    const int oldH = object.Height();
    // Without an old width or height there is no aspect to keep.
    const bool keepAspect = lockRatio && oldW != 0 && oldH != 0;
    switch (tag) {
    // With the selection starting at 100, a typed 50 shifts an object at 130 to 80, so spacing
    // within the selection survives.
    case 1: r = object.Offset(value - b.Left, 0); break;
    case 2: r = object.Offset(0, value - b.Top); break;
    case 3: {
        // The top left corner stays put. A 200 x 100 object given width 300 becomes 150 high when
        // the ratio is locked.
        const int w = std::max(1, value);
        r.Right = r.Left + w;
        if (keepAspect)
            r.Bottom = r.Top + std::max(1, DelphiRoundInt(w / (double(oldW) / oldH)));
        break;
    }
    case 4: {
        const int h = std::max(1, value);
        r.Bottom = r.Top + h;
        if (keepAspect)
            r.Right = r.Left + std::max(1, DelphiRoundInt(double(h) * oldW / oldH));
        break;
    }
    default: break;
    }
    // A typed size is taken only up to the longest an object may be.
    return tag == 3 || tag == 4 ? BoundedObjectSize(r, keepAspect) : r;
}
