// Several objects of a side bound into one: selected, moved, locked, ordered and stored
// as a unit. The members keep their own properties and renderings; the group's
// rectangle is the union of theirs.
#pragma once

#include "model/objects/CDObject.h"
#include "model/objects/CDObjectList.h"

#include <memory>

// Deepest nesting of groups a design may hold: the reader refuses a file with deeper
// groups, so the editor never makes one (a group of plain objects nests 1 deep).
constexpr int kMaxGroupDepth = 64;

class TCDObjectGroup : public TCDObject
{
public:
    explicit TCDObjectGroup(TCDSide *side);
    ~TCDObjectGroup() override;

    int TypeTag() const override { return otGroup; }

    // Appends an object that no list owns (the document reader's members).
    void AddObject(std::unique_ptr<TCDObject> o);
    // Takes an object out of the side's object list and appends it; does nothing for
    // one not in that list.
    void AddObject(TCDObject *o);
    // Every selected object of the side's list, in list order, deselected and moved in.
    void GroupSelected();
    // Rect := union of the members' rectangles; members that cover nothing (empty
    // groups) take no part; (0, 0, 0, 0) without any.
    void UpdateBounds();
    // Moves the members into the side's list at the group's place, selected and in
    // their group order; the empty group stays in the list for the caller to delete.
    void Ungroup();

    // Moves every member by the change of the top-left corner; the size is not used.
    void SetRect(const TRect &r) override;
    void Draw(QPainter &canvas, int zoom) override;
    void DropOtherRenderings() override;
    // A group is only ever moved: a hit always reports the body.
    bool HitTest(const QPoint &p, uint8_t &handle) override;
    // Passed on to every member, so that they render again at a new zoom.
    void InvalidateCache() override;
    // Members leave gaps, so a group hides nothing below it.
    bool IsSeeThrough() const override { return true; }
    void ResetImagePool() override;
    // The members, so walks over every text of a document reach grouped texts.
    TCDObjectList *ChildObjects() const override { return const_cast<TCDObjectList *>(&Children); }

    // True when the group has no member that covers anything (nested empty groups).
    bool IsEmptyGroup() const;

    TCDObjectList Children;
};

// How deep groups nest in o: 0 for an object that is no group, 1 for a group of plain
// objects, one more for each level of groups inside.
int GroupNesting(const TCDObject &o);
// True when the selected objects of the side's list can be bound into one more group
// without nesting groups deeper than kMaxGroupDepth.
bool SelectionGroupable(const TCDSide &side);
