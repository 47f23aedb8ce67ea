#include "model/objects/CDObjectList.h"

#include "model/objects/CDObject.h"

#include <algorithm>

TCDObjectList::TCDObjectList() = default;
TCDObjectList::~TCDObjectList() = default;

int TCDObjectList::Add(std::unique_ptr<TCDObject> object)
{
    m_items.push_back(std::move(object));
    return Count() - 1;
}

void TCDObjectList::Insert(int index, std::unique_ptr<TCDObject> object)
{
    index = std::clamp(index, 0, Count());
    m_items.insert(m_items.begin() + index, std::move(object));
}

int TCDObjectList::IndexOf(const TCDObject *object) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[static_cast<size_t>(i)].get() == object)
            return i;
    return -1;
}

std::unique_ptr<TCDObject> TCDObjectList::Extract(const TCDObject *object)
{
    const int i = IndexOf(object);
    if (i < 0)
        return nullptr;
    auto out = std::move(m_items[static_cast<size_t>(i)]);
    m_items.erase(m_items.begin() + i);
    return out;
}

void TCDObjectList::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    m_items.erase(m_items.begin() + index);
}

void TCDObjectList::Clear()
{
    m_items.clear();
}

void TCDObjectList::DrawAll(QPainter &canvas, int zoom)
{
    for (int i = 0; i < Count(); ++i) {
        TCDObject *o = GetItem(i);
        if (!o->IsCovered())
            o->Paint(canvas, zoom);
    }
}
