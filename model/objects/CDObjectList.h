// The owning list of the objects of a side, a booklet page or a group, in drawing
// order: index 0 at the bottom, the last on top.
#pragma once

#include <memory>
#include <vector>

class QPainter;
class TCDObject;

class TCDObjectList
{
public:
    TCDObjectList();
    ~TCDObjectList();

    int Count() const { return static_cast<int>(m_items.size()); }
    TCDObject *GetItem(int index) const { return m_items.at(static_cast<size_t>(index)).get(); }
    TCDObject *operator[](int index) const { return GetItem(index); }
    // Takes ownership; returns the new index.
    int Add(std::unique_ptr<TCDObject> object);
    // Index clamped into 0..Count.
    void Insert(int index, std::unique_ptr<TCDObject> object);
    // -1 when the object is not in the list.
    int IndexOf(const TCDObject *object) const;
    // Removes without freeing; null when not in the list.
    std::unique_ptr<TCDObject> Extract(const TCDObject *object);
    // Removes and frees.
    void Delete(int index);
    void Clear();

    // Draws every object that is not wholly covered, from the bottom up.
    void DrawAll(QPainter &canvas, int zoom);

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<TCDObject>> m_items;
};
