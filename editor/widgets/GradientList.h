// The gradient-style list: items "1" .. "23", each drawn as its gradient between the
// begin and end colours given by SetColors.
#pragma once

#include "editor/widgets/OwnerDrawnList.h"
#include "platform/TColor.h"

class TGradientList : public TOwnerDrawnList
{
    Q_OBJECT
public:
    explicit TGradientList(QWidget *parent = nullptr);
    void SetColors(TColor begin, TColor end);
    void DrawItem(QPainter &painter, const QRect &rect, int index, const QColor &textColor) const override;

private:
    TColor m_begin = clWhite;
    TColor m_end = clBlack;
};
