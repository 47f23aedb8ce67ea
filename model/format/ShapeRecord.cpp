/*
 * Reads and writes the record of a shape: the base record, then the fields one by one in the same
 * order on both sides. The reader passes over fields that older versions lack, while the writer
 * stores the full current set whatever the shape was read from.
 */
#include "model/format/ObjectKindRecords.h"

#include "model/format/ObjectRecords.h"
#include "model/objects/CDShape.h"
#include "platform/BinaryStream.h"

#include <algorithm>

namespace {
// Files before 4 numbered the kinds from the lines on without the four kinds added then.
int RenumberOldKind(int kind)
{
    // Kinds below 7 stay as they are. A 7 goes through all three steps: 10, then 12, then 14.
    if (kind >= 7) {
        kind += 3;
        if (kind > 7)
            kind += 2;
        if (kind > 10)
            kind += 2;
    }
    return kind;
}
} // namespace

std::unique_ptr<TCDObject> ReadShapeObject(TFormatReader &r, TCDSide *side)
{
    auto shape = std::make_unique<TCDShape>(side);
    ReadObjectBase(r, *shape);
    shape->Kind = r.In.ReadU8();
    shape->PenStyle = r.In.ReadU8();
    shape->FrameColor = r.In.ReadI32();
    shape->FrameWidth = ReadRangedInt(r, 0, kMaxLineWidth, "shape frame width");
    shape->FillStyle = r.In.ReadU8();
    shape->FillColor = r.In.ReadI32();
    shape->Rounding = r.In.ReadI32();
    shape->GradientKind = r.In.ReadU8();
    shape->GradientColor = r.In.ReadI32();
    // A field the file lacks keeps the value the new TCDShape started with.
    if (r.Version >= 4)
        shape->Points = r.In.ReadI32();
    if (r.Version >= 7.11) {
        shape->StarAdjust = r.In.ReadI32();
        shape->Rotation = r.In.ReadI32();
    }
    if (r.Version < 4)
        shape->Kind = uint8_t(RenumberOldKind(shape->Kind));
    return shape;
}

void WriteShapeObject(TFormatWriter &w, TCDObject &object)
{
    // Unchecked cast: the caller must already know that the object is a TCDShape.
    auto &shape = static_cast<TCDShape &>(object);
    WriteObjectBase(w, shape);
    w.Out.WriteU8(shape.Kind);
    w.Out.WriteU8(shape.PenStyle);
    w.Out.WriteI32(shape.FrameColor);
    // Clamped to the range that ReadShapeObject asks for when it reads the field back.
    w.Out.WriteI32(std::clamp(shape.FrameWidth, 0, kMaxLineWidth));
    w.Out.WriteU8(shape.FillStyle);
    w.Out.WriteI32(shape.FillColor);
    w.Out.WriteI32(shape.Rounding);
    w.Out.WriteU8(shape.GradientKind);
    w.Out.WriteI32(shape.GradientColor);
    w.Out.WriteI32(shape.Points);
    w.Out.WriteI32(shape.StarAdjust);
    w.Out.WriteI32(shape.Rotation);
}
