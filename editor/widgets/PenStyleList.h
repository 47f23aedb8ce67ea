// The frame-style list: "Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot", "Clear", each
// drawn as a line in its style.
#pragma once

#include "editor/widgets/OwnerDrawnList.h"

class TPenStyleList : public TOwnerDrawnList
{
    Q_OBJECT
public:
    explicit TPenStyleList(QWidget *parent = nullptr);
    void DrawItem(QPainter &painter, const QRect &rect, int index, const QColor &textColor) const override;
};
