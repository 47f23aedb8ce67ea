// The spine titles: TCDSpine is drawn on both spine strips of the back inlay, each strip
// turned its own way; TDVDSpine is drawn once on the DVD box's spine strip.
#pragma once

#include "model/text/CDText.h"

#include <memory>

enum class TSpineKind;

class TCDSpine : public TCDText
{
public:
    explicit TCDSpine(TCDSide *side);
    ~TCDSpine() override;

    void Draw(QPainter &canvas, int zoom) override;
    void InvalidateCache() override;

    // Non-zero: the text on that strip is turned +90 degrees (reads bottom to top),
    // else -90.
    int32_t LeftSpineUp = 1;
    int32_t RightSpineUp = 0;

protected:
    // The rendering of one strip, swapped in while that strip is drawn.
    struct StripCache
    {
        QImage Rendering;
        QImage ShadowRendering;
        TRect CachedRect;
        int Angle = 0; // the angle the rendering was made at
    };
    // The strips' renderings go with the spine's.
    void SwapRenderSlot(TRenderSlot &slot) override;
    // Draws the text on the strip rect at the angle with the strip's own rendering.
    void DrawStrip(QPainter &canvas, int zoom, const TRect &strip, int angle, StripCache &cache);

    StripCache m_left;
    StripCache m_right;
};

class TDVDSpine : public TCDSpine
{
public:
    explicit TDVDSpine(TCDSide *side);

    void Draw(QPainter &canvas, int zoom) override;
};

// The spine object of a side kind (installed as the model's spine factory).
std::unique_ptr<TCDObject> CreateTextSpine(TCDSide *side, TSpineKind kind);
