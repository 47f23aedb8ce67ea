#include "model/format/ObjectKindRecords.h"

#include "model/format/ObjectRecords.h"
#include "model/objects/CDObject.h"
#include "platform/BinaryStream.h"
#include "platform/TColor.h"

namespace {
// The fields of a text record after the base record.
struct TTextFields
{
    QByteArray Rtf;
    TColor BackColor = clWhite;
    bool Transparent = true;
    uint8_t VAlign = 0;
    bool AutoSize = false;
    bool Stretch = false;
    int32_t Angle = 0;
    TColor FrameColor = clBlack;
    int32_t FrameWidth = 0;
};

TTextFields FieldsOf(const TCDObject &)
{
    return {};
}

void ApplyFields(const TTextFields &, TCDObject &)
{
}
} // namespace

void ReadTextRecord(TFormatReader &r, TCDObject &text)
{
    ReadObjectBase(r, text);
    TTextFields f;
    f.Rtf = ReadString32Bytes(r);
    f.BackColor = r.In.ReadI32();
    f.Transparent = r.In.ReadBool();
    f.VAlign = r.In.ReadU8();
    f.AutoSize = r.In.ReadBool();
    if (r.Version >= 4)
        f.Stretch = r.In.ReadBool();
    f.Angle = r.In.ReadI32();
    f.FrameColor = r.In.ReadI32();
    f.FrameWidth = ReadRangedInt(r, 0, kMaxLineWidth, "text frame width");
    ApplyFields(f, text);
}

void WriteTextRecord(TFormatWriter &w, TCDObject &text)
{
    WriteObjectBase(w, text);
    const TTextFields f = FieldsOf(text);
    WriteString32Bytes(w, f.Rtf);
    w.Out.WriteI32(f.BackColor);
    w.Out.WriteBool(f.Transparent);
    w.Out.WriteU8(f.VAlign);
    w.Out.WriteBool(f.AutoSize);
    w.Out.WriteBool(f.Stretch);
    w.Out.WriteI32(f.Angle);
    w.Out.WriteI32(f.FrameColor);
    w.Out.WriteI32(f.FrameWidth);
}

void ReadOldTextRecord(TFormatReader &r, TCDObject &text)
{
    throw FormatError("old text records cannot be read");
}
