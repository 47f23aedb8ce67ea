// The records of objects: the base record every kind starts with, the type-tagged
// object lists of sides, booklet pages and groups, and the old format's records.
#pragma once

#include "model/format/FormatContext.h"
#include "platform/GdiRect.h"

#include <memory>

class TCDObject;
class TCDObjectList;
class TCDSide;

// Smallest stored object with its tag: a tag and an empty group.
constexpr int kMinTaggedObjectBytes = 4 + 5;

// Rectangle (inches from 7.1, pixels before), lock (from 1.5), transparency and shadow
// (from 4).
void ReadObjectBase(TFormatReader &r, TCDObject &object);
// Always the current record; keeps the inches written in SaveRect.
void WriteObjectBase(TFormatWriter &w, TCDObject &object);

// A rectangle of at least one pixel each way: an edge at or before its opposite edge is
// put one pixel after it. A stored object of no size could not be seen, chosen or printed.
TRect AtLeastOnePixel(const TRect &r);

// A type tag and the record of its kind, the object created with side as its side. An
// object (other than a group, whose size is that of its members) of no size or a negative
// one is read, and written, with the size of AtLeastOnePixel.
std::unique_ptr<TCDObject> ReadTaggedObject(TFormatReader &r, TCDSide *side);
void WriteTaggedObject(TFormatWriter &w, TCDObject &object);

// An int32 count and that many tagged objects, appended to list.
void ReadObjectList(TFormatReader &r, TCDSide *side, TCDObjectList &list);
void WriteObjectList(TFormatWriter &w, const TCDObjectList &list);

// The type tag the writer stores for an object: picture, circled text, shape and group
// are tested in that order, anything else is a text.
int StoredTypeTag(const TCDObject &object);

// Old format: the rectangle as four int32 pixels, the lock from 1.5.
void ReadOldObjectBase(TFormatReader &r, TCDObject &object);
// An int32 tag (0 picture, 2 circled text, anything else text) and the old record.
std::unique_ptr<TCDObject> ReadOldTaggedObject(TFormatReader &r, TCDSide *side);

// A rectangle of four int32 pixels within the coordinate range.
TRect ReadPixelRect(TFormatReader &r);
