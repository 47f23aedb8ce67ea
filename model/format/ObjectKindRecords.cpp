/*
 * Dispatches between type tags and the record functions of each kind. Writing takes both the tag
 * and the choice of writer from StoredTypeTag, so the two agree, and reading switches on the same
 * tags with text as the fallback.
 */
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
    // Any other tag is written as text, which the reader's default case reads back.
    default:
        return otText;
    }
}

std::unique_ptr<TCDObject> ReadObjectOfTag(TFormatReader &r, int tag, TCDSide *side)
{
    switch (tag) {
    case otImage: return ReadImageObject(r, side);
    case otShape: return ReadShapeObject(r, side);
    case otCircledText: return ReadCircledTextObject(r, side);
    case otGroup: return ReadGroupObject(r, side);
    default: return ReadTextObject(r, side);
    }
}

void WriteObjectOfKind(TFormatWriter &w, TCDObject &object)
{
    switch (StoredTypeTag(object)) {
    case otImage: WriteImageObject(w, object); break;
    case otShape: WriteShapeObject(w, object); break;
    case otCircledText: WriteCircledTextObject(w, object); break;
    case otGroup: WriteGroupObject(w, object); break;
    default: WriteTextRecord(w, object); break;
    }
}

std::unique_ptr<TCDObject> ReadOldObjectOfTag(TFormatReader &r, int tag, TCDSide *side)
{
    // Shapes and groups have no old record here, so their tags also lead to the text reader.
    if (tag == otImage)
        return ReadOldImageObject(r, side);
    if (tag == otCircledText)
        return ReadOldCircledTextObject(r, side);
    return ReadOldTextObject(r, side);
}
