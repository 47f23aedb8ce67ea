/*
 * Chooses the design's print zoom from a 300 dpi floor and its densest picture, then divides a
 * device's resolution between that zoom and a stretch factor.
 */
#include "printing/renderer/RenderZoom.h"

#include "model/document/CDLabel.h"
#include "platform/DelphiMath.h"
#include "platform/ScreenMetrics.h"

#include <algorithm>

int PrintRenderZoom(const TCDLabel &label)
{
    double z = 300.0 / ScreenPPI();
    for (int i = 0; i < kSideCount; ++i) {
        const TCDSide *side = label.GetSide(i);
        if (!side || !side->Objects)
            continue;
        for (const auto &object : *side->Objects) {
            const QSize picture = object->PicturePixelSize();
            if (picture.isEmpty())
                continue;
            const int w = object->Rect.Width();
            const int h = object->Rect.Height();
            if (w > 0)
                z = std::max(z, double(picture.width()) / w);
            if (h > 0)
                z = std::max(z, double(picture.height()) / h);
        }
    }
    // Truncating and adding one keeps the zoom from falling short: at 96 ppi, 312.5 becomes 313.
    return TruncInt(z * 100) + 1;
}

void RenderZoomAndScale(int dpi, int renderZoom, int &zoom, double &scale)
{
    if (dpi <= 0)
        dpi = 300;
    const int n = dpi * 100 / ScreenPPI();
    // At 96 ppi and renderZoom 313, 300 dpi gives zoom 312 unstretched; 600 dpi keeps 313 and
    // stretches by 625/313, about 2.
    if (n < renderZoom || renderZoom <= 0) {
        zoom = n;
        scale = 1.0;
    } else {
        zoom = renderZoom;
        scale = double(dpi) * 100 / ScreenPPI() / renderZoom;
    }
}
