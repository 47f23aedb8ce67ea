/*
 * Stores a group as its lock flag and a counted list of tagged members; members may be groups, so
 * reading and writing recurse through the tagged object functions.
 */
#include "model/format/ObjectKindRecords.h"

#include "model/format/ObjectRecords.h"
#include "model/objects/CDObjectGroup.h"
#include "platform/BinaryStream.h"

std::unique_ptr<TCDObject> ReadGroupObject(TFormatReader &r, TCDSide *side)
{
    if (r.GroupDepth >= kMaxGroupDepth)
        throw FormatError("groups nested too deeply");
    // The destructor runs on a throw too, so the depth counts enclosing groups, not siblings read
    // earlier.
    struct Nest
    {
        int &depth;
        explicit Nest(int &d) : depth(d) { ++depth; }
        ~Nest() { --depth; }
    } nest(r.GroupDepth);

    auto group = std::make_unique<TCDObjectGroup>(side);
    group->Locked = r.In.ReadBool();
    const int n = ReadCount(r, kMinTaggedObjectBytes, "group member");
    for (int i = 0; i < n; ++i)
        group->AddObject(ReadTaggedObject(r, side));
    group->UpdateBounds();
    return group;
}

void WriteGroupObject(TFormatWriter &w, TCDObject &object)
{
    auto &group = static_cast<TCDObjectGroup &>(object);
    w.Out.WriteBool(group.Locked);
    WriteObjectList(w, group.Children);
}
