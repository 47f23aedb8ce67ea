// The fill-style list: "Solid", "Clear", six hatches and "Gradient", each drawn as a
// sample of its fill (the gradient as a grey ramp from black to white).
#pragma once

#include "editor/widgets/OwnerDrawnList.h"

class TBrushStyleList : public TOwnerDrawnList
{
    Q_OBJECT
public:
    explicit TBrushStyleList(QWidget *parent = nullptr);
    void DrawItem(QPainter &painter, const QRect &rect, int index, const QColor &textColor) const override;
};
