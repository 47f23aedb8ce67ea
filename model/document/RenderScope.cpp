/*
 * Lends each side of a label a render context for the life of a scope and draws single sides with
 * it. The constructor remembers the context each side had and sets the new one; the destructor
 * puts the old ones back, so nested scopes must end in reverse order. Draw and DrawRows record the
 * canvas size, prepare the mask and then let the label render.
 */
#include "model/document/RenderScope.h"

#include "model/document/CDLabel.h"
#include "model/objects/CDObject.h"
#include "model/sides/CDSide.h"

#include <QtGui/QImage>
#include <stdexcept>

TRenderScope::TRenderScope(const TCDLabel &label, const TRenderContext &context) : m_label(label)
{
    m_sides = label.AllSides();
    m_contexts.reserve(m_sides.size());
    for (TCDSide *side : m_sides) {
        TRenderContext own = context;
        own.Offset = side->CanvasOffset;
        m_contexts.push_back(own);
    }
    // A second loop, because the sides keep pointers into m_contexts, which must not grow any
    // more.
    for (size_t i = 0; i < m_sides.size(); ++i) {
        m_previous.push_back(m_sides[i]->Drawing());
        m_sides[i]->SetDrawing(&m_contexts[i]);
    }
}

TRenderScope::~TRenderScope()
{
    // A mask is released only where no outer context is restored.
    for (size_t i = 0; i < m_sides.size(); ++i) {
        m_sides[i]->SetDrawing(m_previous[i]);
        if (!m_previous[i])
            m_sides[i]->ReleaseDrawMask();
    }
    // What was rendered for this drawing is of no more use; the screen's stays.
    m_label.VisitObjects([](TCDObject &object) { object.DropOtherRenderings(); });
}

TRenderContext &TRenderScope::ContextOf(const TCDSide &side)
{
    for (size_t i = 0; i < m_sides.size(); ++i)
        if (m_sides[i] == &side)
            return m_contexts[i];
    throw std::invalid_argument("The side belongs to another document.");
}

void TRenderScope::Draw(QImage &picture, const TCDSide &side)
{
    TRenderContext &context = ContextOf(side);
    context.CanvasSize = picture.size();
    // The context's position in m_contexts is also the side's in m_sides, which yields the side as
    // non-const.
    TCDSide &drawn = *m_sides[static_cast<size_t>(&context - m_contexts.data())];
    // The booklet shows the context's page from now on.
    drawn.SetDrawing(&context);
    drawn.PrepareMask(false);
    m_label.Render(picture, m_label.IndexOfSide(&drawn));
}

void TRenderScope::DrawRows(QImage &band, const TCDSide &side, QSize whole, int top)
{
    TRenderContext &context = ContextOf(side);
    context.CanvasSize = whole;
    TCDSide &drawn = *m_sides[static_cast<size_t>(&context - m_contexts.data())];
    drawn.SetDrawing(&context);
    // Bands must therefore start with top 0; later ones reuse that mask.
    if (top == 0)
        drawn.PrepareMask(false);
    m_label.Render(band, m_label.IndexOfSide(&drawn), QPoint(0, top));
}
