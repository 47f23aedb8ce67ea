// The toolbox's object list: one item per object of the current side, each drawn as the
// object's thumbnail beside its display text.
#pragma once

#include "editor/widgets/OwnerDrawnList.h"

#include <vector>

class TCDObject;
class TCDSide;

class TObjectChooser : public TOwnerDrawnList
{
    Q_OBJECT
public:
    explicit TObjectChooser(QWidget *parent = nullptr);

    // Empties the list and remembers the side whose objects the items will show.
    void Reset(TCDSide *side);
    void AddObject(const QString &text, TCDObject *object);
    // The object of an item, or null when it is no longer on the side (the list is refilled
    // after every change, but a repaint may come first).
    TCDObject *ObjectAt(int index) const;
    int IndexOfObject(const TCDObject *object) const;

    void DrawItem(QPainter &painter, const QRect &rect, int index, const QColor &textColor) const override;
    // The list drops down as wide as the box: a long text ends in an ellipsis instead of
    // stretching the list across the screen.
    void showPopup() override;

private:
    TCDSide *m_side = nullptr; // not owned
    std::vector<TCDObject *> m_objects; // not owned
};
