/*
 * Binds objects of a side into one object that owns them through its Children list. Members arrive
 * either from outside any list or by extraction from the side's list, and Ungroup sends them back
 * there. Rect is derived from the members, so each change to Children or to a member's position is
 * followed by UpdateBounds. Drawing, cache and image pool calls are passed down to the members,
 * which recurses through nested groups.
 */
#include "model/objects/CDObjectGroup.h"

#include "model/objects/ObjectChange.h"
#include "model/sides/CDSide.h"

#include <algorithm>

namespace {

// False for null too, since dynamic_cast of a null pointer gives null.
bool TakesNoPart(const TCDObject *o)
{
    const auto *g = dynamic_cast<const TCDObjectGroup *>(o);
    return g && g->IsEmptyGroup();
}

} // namespace

int GroupNesting(const TCDObject &o)
{
    const auto *group = dynamic_cast<const TCDObjectGroup *>(&o);
    if (!group)
        return 0;
    int deepest = 0;
    for (const auto &member : group->Children)
        deepest = std::max(deepest, GroupNesting(*member));
    return deepest + 1;
}

bool SelectionGroupable(const TCDSide &side)
{
    if (!side.Objects)
        return false;
    // The new group adds one level: a selected object nesting 63 deep makes 64 and passes, one
    // already at 64 is refused.
    for (const auto &o : *side.Objects)
        if (o->Selected && GroupNesting(*o) >= kMaxGroupDepth)
            return false;
    return true;
}

TCDObjectGroup::TCDObjectGroup(TCDSide *side) : TCDObject(side) {}

TCDObjectGroup::~TCDObjectGroup() = default;

void TCDObjectGroup::AddObject(std::unique_ptr<TCDObject> o)
{
    if (!o || o.get() == this)
        return;
    o->SetSide(Side);
    Children.Add(std::move(o));
    UpdateBounds();
}

void TCDObjectGroup::AddObject(TCDObject *o)
{
    if (!o || o == this || !Side || !Side->Objects)
        return;
    // Extract hands over ownership, so the object is never in two lists. Its side stays the same
    // and needs no SetSide.
    std::unique_ptr<TCDObject> taken = Side->Objects->Extract(o);
    if (!taken)
        return;
    Children.Add(std::move(taken));
    UpdateBounds();
}

void TCDObjectGroup::GroupSelected()
{
    if (!Side || !Side->Objects)
        return;
    // Collected first because AddObject extracts from the list being walked, which would
    // invalidate the iterators.
    std::vector<TCDObject *> selected;
    for (const auto &o : *Side->Objects)
        if (o->Selected && o.get() != this)
            selected.push_back(o.get());
    for (TCDObject *o : selected) {
        o->SetSelected(false);
        AddObject(o);
    }
    UpdateBounds();
}

bool TCDObjectGroup::IsEmptyGroup() const
{
    for (const auto &o : Children)
        if (!TakesNoPart(o.get()))
            return false;
    return true;
}

void TCDObjectGroup::UpdateBounds()
{
    // Without this flag the union would start from an empty rectangle at the origin and stretch to
    // it.
    bool any = false;
    TRect r;
    for (const auto &o : Children) {
        if (TakesNoPart(o.get()))
            continue;
        const TRect c = o->Rect;
        if (!any) {
            r = c;
            any = true;
        } else {
            r = TRect(std::min(r.Left, c.Left), std::min(r.Top, c.Top), std::max(r.Right, c.Right),
                      std::max(r.Bottom, c.Bottom));
        }
    }
    Rect = any ? r : TRect();
}

void TCDObjectGroup::Ungroup()
{
    if (!Side || !Side->Objects)
        return;
    TCDObjectList &list = *Side->Objects;
    const int index = list.IndexOf(this);
    if (index < 0)
        return;
    // The last member goes in first, so that the members end up in group order.
    while (Children.Count() > 0) {
        std::unique_ptr<TCDObject> o = Children.Extract(Children.GetItem(Children.Count() - 1));
        o->SetSelected(true);
        o->SetSide(Side);
        // Each insert at the same index pushes the earlier ones up: with the group at 2 and
        // members A, B, C, the result is A 2, B 3, C 4, group 5.
        list.Insert(index, std::move(o));
    }
    UpdateBounds();
}

void TCDObjectGroup::SetRect(const TRect &r)
{
    // Moving a group from (10, 10) to (25, 5) shifts each member by 15 and -5.
    const int dx = r.Left - Rect.Left;
    const int dy = r.Top - Rect.Top;
    for (const auto &o : Children)
        o->SetRect(o->Rect.Offset(dx, dy));
    UpdateBounds();
}

void TCDObjectGroup::Draw(QPainter &canvas, int zoom)
{
    // Members are painted in list order without the IsCovered test that DrawAll makes.
    for (const auto &o : Children)
        o->Paint(canvas, zoom);
    // A member that sized itself to its content while drawn (an auto-sized text) moves the
    // group's edges with it.
    const TRect before = Rect;
    UpdateBounds();
    if (Rect != before)
        ReportChange(chFitted);
}

void TCDObjectGroup::DropOtherRenderings()
{
    TCDObject::DropOtherRenderings();
    for (const auto &o : Children)
        o->DropOtherRenderings();
}

bool TCDObjectGroup::HitTest(const QPoint &p, uint8_t &handle)
{
    if (!TCDObject::HitTest(p, handle))
        return false;
    handle = hBody;
    return true;
}

void TCDObjectGroup::InvalidateCache()
{
    TCDObject::InvalidateCache();
    for (const auto &o : Children)
        o->InvalidateCache();
}

void TCDObjectGroup::ResetImagePool()
{
    for (const auto &o : Children)
        o->ResetImagePool();
}
