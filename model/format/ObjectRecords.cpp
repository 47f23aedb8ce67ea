/*
 * Reads and writes what object records have in common: the type tag, the base fields and counted
 * lists. A tagged read takes the tag, lets ReadObjectOfTag create and fill the object, then widens
 * an empty rectangle; group members come back through the same path. Fields are read in the order
 * they are written, and version gates skip those an older file lacks, so a new field needs a gate
 * in the reader.
 */
#include "model/format/ObjectRecords.h"

#include "model/format/ObjectKindRecords.h"
#include "model/globals/Lengths.h"
#include "model/objects/CDObject.h"
#include "model/objects/CDObjectGroup.h"
#include "model/objects/CDObjectList.h"
#include "platform/BinaryStream.h"

#include <QtCore/QScopeGuard>

#include <cmath>
#include <cstdint>
#include <string>

TRect ReadPixelRect(TFormatReader &r)
{
    int v[4];
    for (int &c : v) {
        c = r.In.ReadI32();
        if (c < -kMaxCoordinatePixels || c > kMaxCoordinatePixels)
            throw FormatError("object rectangle out of range");
    }
    return TRect(v[0], v[1], v[2], v[3]);
}

void ReadObjectBase(TFormatReader &r, TCDObject &object)
{
    if (r.Version >= 7.1) {
        // The pixel limit in inches at 96 pixels each: 1048576 / 96 is about 10922.67.
        constexpr double limit = double(kMaxCoordinatePixels) / 96.0;
        for (double &c : object.SaveRect) {
            c = r.In.ReadDouble();
            if (!std::isfinite(c) || std::fabs(c) > limit)
                throw FormatError("object rectangle out of range");
        }
        object.Rect = InchRectToPixels({object.SaveRect[0], object.SaveRect[1], object.SaveRect[2], object.SaveRect[3]});
    } else {
        object.Rect = ReadPixelRect(r);
    }
    if (r.Version >= 1.5)
        object.Locked = r.In.ReadBool();
    if (r.Version >= 4) {
        object.SetTransparency(r.In.ReadI32());
        TShadowRec shadow;
        shadow.Active = r.In.ReadBool();
        // Passes over three filler bytes after the flag, which WriteObjectBase writes as zeros;
        // without this the offsets would be read three bytes early.
        r.In.Skip(3);
        shadow.OffsetX = r.In.ReadI32();
        shadow.OffsetY = r.In.ReadI32();
        shadow.Transparency = r.In.ReadI32();
        object.SetShadow(shadow);
    }
}

void WriteObjectBase(TFormatWriter &w, TCDObject &object)
{
    // Clamping here keeps the inches within the limit ReadObjectBase enforces, so what is saved
    // can be read. Rect itself stays as it is; SaveRect takes the clamped values.
    const TDoubleRect inches = PixelRectToInches(ClampStoredRect(object.Rect));
    object.SaveRect[0] = inches.Left;
    object.SaveRect[1] = inches.Top;
    object.SaveRect[2] = inches.Right;
    object.SaveRect[3] = inches.Bottom;
    for (double c : object.SaveRect)
        w.Out.WriteDouble(c);
    w.Out.WriteBool(object.Locked);
    w.Out.WriteI32(object.Transparency);
    w.Out.WriteBool(object.Shadow.Active);
    w.Out.WriteZeros(3);
    w.Out.WriteI32(object.Shadow.OffsetX);
    w.Out.WriteI32(object.Shadow.OffsetY);
    w.Out.WriteI32(object.Shadow.Transparency);
}

TRect AtLeastOnePixel(const TRect &r)
{
    auto axis = [](int &first, int &last) {
        // An empty or reversed axis becomes one pixel from its first edge: 10 and 4 give 10 and
        // 11. At INT32_MAX the first edge steps back so that adding 1 cannot overflow.
        if (last > first)
            return;
        if (first == INT32_MAX)
            --first;
        last = first + 1;
    };
    TRect out = r;
    axis(out.Left, out.Right);
    axis(out.Top, out.Bottom);
    return out;
}

namespace {
// Pictures, texts and shapes placed on a side (never spines, whose size follows the
// label's dimensions, nor groups).
void KeepSomeSize(TCDObject &object)
{
    if (!dynamic_cast<TCDObjectGroup *>(&object))
        object.Rect = AtLeastOnePixel(object.Rect);
}
} // namespace

std::unique_ptr<TCDObject> ReadTaggedObject(TFormatReader &r, TCDSide *side)
{
    const int32_t tag = r.In.ReadI32();
    std::unique_ptr<TCDObject> object = ReadObjectOfTag(r, tag, side);
    if (object)
        KeepSomeSize(*object);
    return object;
}

void WriteTaggedObject(TFormatWriter &w, TCDObject &object)
{
    // What is written is what the object is once read again; the object itself is left
    // as it is (a snapshot must not change what it records).
    const TRect held = object.Rect;
    KeepSomeSize(object);
    // The guard also restores the rectangle when writing throws.
    const auto restore = qScopeGuard([&object, held] { object.Rect = held; });
    w.Out.WriteI32(StoredTypeTag(object));
    WriteObjectOfKind(w, object);
}

void ReadObjectList(TFormatReader &r, TCDSide *side, TCDObjectList &list)
{
    // Each object needs at least kMinTaggedObjectBytes, so a count too large for the bytes left is
    // refused before the loop.
    const int n = ReadCount(r, kMinTaggedObjectBytes, "object");
    for (int i = 0; i < n; ++i)
        list.Add(ReadTaggedObject(r, side));
}

void WriteObjectList(TFormatWriter &w, const TCDObjectList &list)
{
    w.Out.WriteI32(list.Count());
    for (const auto &o : list)
        WriteTaggedObject(w, *o);
}

void ReadOldObjectBase(TFormatReader &r, TCDObject &object)
{
    // Old records hold pixels in every version and carry no transparency or shadow.
    object.Rect = ReadPixelRect(r);
    if (r.Version >= 1.5)
        object.Locked = r.In.ReadBool();
}

std::unique_ptr<TCDObject> ReadOldTaggedObject(TFormatReader &r, TCDSide *side)
{
    const int32_t tag = r.In.ReadI32();
    std::unique_ptr<TCDObject> object = ReadOldObjectOfTag(r, tag, side);
    if (object)
        KeepSomeSize(*object);
    return object;
}
