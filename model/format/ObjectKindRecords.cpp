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
    switch (tag) {
    case otImage: return ReadImageObject(r, side);
    case otShape: return ReadShapeObject(r, side);
    case otGroup: return ReadGroupObject(r, side);
    default: throw FormatError("object kind " + std::to_string(tag) + " cannot be read");
    }
}

void WriteObjectOfKind(TFormatWriter &w, TCDObject &object)
{
    switch (StoredTypeTag(object)) {
    case otImage: WriteImageObject(w, object); break;
    case otShape: WriteShapeObject(w, object); break;
    case otGroup: WriteGroupObject(w, object); break;
    default: WriteTextRecord(w, object); break;
    }
}

std::unique_ptr<TCDObject> ReadOldObjectOfTag(TFormatReader &r, int tag, TCDSide *side)
{
    if (tag == otImage)
        return ReadOldImageObject(r, side);
    throw FormatError("object kind " + std::to_string(tag) + " cannot be read");
}
