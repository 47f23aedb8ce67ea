#include "model/format/ObjectKindRecords.h"

#include "model/format/ObjectRecords.h"
#include "model/objects/CDObject.h"
#include "platform/BinaryStream.h"

#include <string>

int StoredTypeTag(const TCDObject &object)
{
    switch (object.TypeTag()) {
    case otImage:
    case otCircledText:
    case otShape:
    case otGroup:
        return object.TypeTag();
    default:
        return otText;
    }
}

std::unique_ptr<TCDObject> ReadObjectOfTag(TFormatReader &r, int tag, TCDSide *side)
{
    throw FormatError("object kind " + std::to_string(tag) + " cannot be read");
}

void WriteObjectOfKind(TFormatWriter &w, TCDObject &object)
{
    WriteTextRecord(w, object);
}

std::unique_ptr<TCDObject> ReadOldObjectOfTag(TFormatReader &r, int tag, TCDSide *side)
{
    throw FormatError("object kind " + std::to_string(tag) + " cannot be read");
}

std::unique_ptr<TCDObject> ReadBackgroundPicture(TFormatReader &r, TCDSide *side)
{
    throw FormatError("background pictures cannot be read");
}

void WriteBackgroundPicture(TFormatWriter &w, TCDObject &background)
{
    throw FormatError("background pictures cannot be written");
}

std::unique_ptr<TCDObject> ReadOldBackgroundPicture(TFormatReader &r, TCDSide *side)
{
    throw FormatError("background pictures cannot be read");
}
