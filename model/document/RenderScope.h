// Drawing a document for a print, an export or the preview without changing it: for as long
// as a scope lives, every side answers its zoom, print mode, bleed, offset, booklet page
// and mask from the scope's context, and objects keep what they render for it apart from
// the screen's renderings. A screen redraw in between (a window repainting while a print
// runs) still draws with the screen's state.
#pragma once

#include "model/sides/RenderContext.h"

#include <QtCore/QSize>
#include <array>
#include <vector>

class QImage;
class TCDLabel;
class TCDSide;

class TRenderScope
{
public:
    TRenderScope(const TCDLabel &label, const TRenderContext &context);
    ~TRenderScope();

    TRenderScope(const TRenderScope &) = delete;
    TRenderScope &operator=(const TRenderScope &) = delete;

    // The context one side is drawn with: the scope's, with the side's own canvas offset
    // until changed.
    TRenderContext &ContextOf(const TCDSide &side);
    // Prepares the side's mask for picture and draws the side into it.
    void Draw(QImage &picture, const TCDSide &side);
    // Draws the rows from top on of the side's picture of size whole into band, pixel for
    // pixel as Draw would make them; the side's mask is made for the whole picture when
    // top is 0 and serves the bands that follow.
    void DrawRows(QImage &band, const TCDSide &side, QSize whole, int top);

private:
    const TCDLabel &m_label;
    std::vector<TCDSide *> m_sides;
    std::vector<TRenderContext> m_contexts; // parallel to m_sides
    std::vector<const TRenderContext *> m_previous;
};
