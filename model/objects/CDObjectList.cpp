/*
 * Keeps objects in a vector of unique pointers, so leaving the list means either a transfer
 * through Extract or destruction. Insertion and removal also maintain the attached flag and report
 * the change, which is why callers go through these methods.
 */
#include "model/objects/CDObjectList.h"

#include "model/objects/CDObject.h"
#include "model/objects/ObjectChange.h"

#include <algorithm>

namespace {
// An object coming or going: the canvas changes, and the selection with a selected one.
void ReportPresence(const TCDObject &object)
{
    object.ReportChange(chRendering | chBounds | (object.Selected ? chSelection : 0));
}
} // namespace

TCDObjectList::TCDObjectList() = default;
TCDObjectList::~TCDObjectList() = default;

int TCDObjectList::Add(std::unique_ptr<TCDObject> object)
{
    Insert(Count(), std::move(object));
    return Count() - 1;
}

void TCDObjectList::Insert(int index, std::unique_ptr<TCDObject> object)
{
    if (!object)
        return;
    // An index past the end appends, and a negative one inserts at the bottom.
    index = std::clamp(index, 0, Count());
    // The raw pointer is kept because object is null once moved into the vector.
    TCDObject *added = object.get();
    m_items.insert(m_items.begin() + index, std::move(object));
    added->SetAttached(true);
    ReportPresence(*added);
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
    // Reported after the list has let go of the object but before it is marked detached.
    ReportPresence(*out);
    out->SetAttached(false);
    return out;
}

void TCDObjectList::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    // The report needs the object alive, so it precedes the erase that frees it.
    ReportPresence(*m_items[static_cast<size_t>(index)]);
    m_items.erase(m_items.begin() + index);
}

void TCDObjectList::Clear()
{
    // One report for the whole list (its objects share a side).
    uint8_t what = 0;
    for (const auto &o : m_items)
        what |= chRendering | chBounds | (o->Selected ? chSelection : 0);
    // The first object speaks for all, with the flags of every object merged, and must do so
    // before clear frees it.
    if (!m_items.empty())
        m_items.front()->ReportChange(what);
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
