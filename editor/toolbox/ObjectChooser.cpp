/*
 * Keeps a vector of object pointers parallel to the combo box's items, so that an item's index
 * finds its object. Reset starts a fill, AddObject extends both lists together, and ObjectAt
 * checks a pointer against the side's own list before drawing or selection code gets it.
 */
#include "editor/toolbox/ObjectChooser.h"

#include "model/objects/CDObject.h"
#include "model/objects/CDObjectList.h"
#include "model/sides/CDSide.h"
#include "platform/GdiRect.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <algorithm>

namespace {

constexpr int kItemHeight = 32;

} // namespace

TObjectChooser::TObjectChooser(QWidget *parent) : TOwnerDrawnList(parent, kItemHeight)
{
    setMinimumHeight(kItemHeight + 6);
}

void TObjectChooser::Reset(TCDSide *side)
{
    clear();
    m_objects.clear();
    m_side = side;
}

void TObjectChooser::AddObject(const QString &text, TCDObject *object)
{
    // Stored before addItem, because the first item added to an empty combo box becomes current
    // and signals it; its index already has an object then.
    m_objects.push_back(object);
    addItem(text);
}

TCDObject *TObjectChooser::ObjectAt(int index) const
{
    if (index < 0 || index >= int(m_objects.size()) || !m_side || !m_side->Objects)
        return nullptr;
    TCDObject *object = m_objects[size_t(index)];
    return m_side->Objects->IndexOf(object) >= 0 ? object : nullptr;
}

int TObjectChooser::IndexOfObject(const TCDObject *object) const
{
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i] == object)
            return int(i);
    return -1;
}

void TObjectChooser::DrawItem(QPainter &painter, const QRect &rect, int index, const QColor &textColor) const
{
    // A row 32 high gives the thumbnail a square from 1 to 31 and starts the text at 37.
    const int h = rect.height();
    painter.setPen(textColor);
    const QRect textRect(rect.left() + h + 5, rect.top(), std::max(0, rect.width() - h - 5), h);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(itemText(index), Qt::ElideRight, textRect.width()));
    if (TCDObject *object = ObjectAt(index)) {
        object->EnsureThumbnail();
        object->DrawThumbnail(painter, TRect(rect.left() + 1, rect.top() + 1, rect.left() + h - 1, rect.top() + h - 1));
    }
}

void TObjectChooser::showPopup()
{
    TOwnerDrawnList::showPopup();
    QWidget *popup = view()->window();
    if (!popup || popup == window() || popup->width() <= width())
        return;
    // Only the left edge and the width change, so the list stays above or below the box as Qt
    // placed it.
    popup->setGeometry(mapToGlobal(QPoint(0, 0)).x(), popup->y(), width(), popup->height());
}
