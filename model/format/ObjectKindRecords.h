// The records of each object kind: text (also the spines), circled text, shape,
// picture and group, new and old format.
#pragma once

#include "model/format/FormatContext.h"

#include <memory>

class TCDObject;
class TCDSide;

// Creates the object a tag stands for (0 picture, 2 circled text, 3 shape, 4 group,
// anything else text) and reads its record.
std::unique_ptr<TCDObject> ReadObjectOfTag(TFormatReader &r, int tag, TCDSide *side);
// The record of the object's kind, without tag.
void WriteObjectOfKind(TFormatWriter &w, TCDObject &object);
// Old format: 0 picture, 2 circled text, anything else text.
std::unique_ptr<TCDObject> ReadOldObjectOfTag(TFormatReader &r, int tag, TCDSide *side);

// The records of each kind; the writers take an object of their kind.
std::unique_ptr<TCDObject> ReadImageObject(TFormatReader &r, TCDSide *side);
void WriteImageObject(TFormatWriter &w, TCDObject &object);
std::unique_ptr<TCDObject> ReadOldImageObject(TFormatReader &r, TCDSide *side);
std::unique_ptr<TCDObject> ReadShapeObject(TFormatReader &r, TCDSide *side);
void WriteShapeObject(TFormatWriter &w, TCDObject &object);
std::unique_ptr<TCDObject> ReadGroupObject(TFormatReader &r, TCDSide *side);
void WriteGroupObject(TFormatWriter &w, TCDObject &object);
std::unique_ptr<TCDObject> ReadTextObject(TFormatReader &r, TCDSide *side);
std::unique_ptr<TCDObject> ReadCircledTextObject(TFormatReader &r, TCDSide *side);
void WriteCircledTextObject(TFormatWriter &w, TCDObject &object);
std::unique_ptr<TCDObject> ReadOldTextObject(TFormatReader &r, TCDSide *side);
std::unique_ptr<TCDObject> ReadOldCircledTextObject(TFormatReader &r, TCDSide *side);

// Text record (base record and text fields) into or from any text object, spines
// included.
void ReadTextRecord(TFormatReader &r, TCDObject &text);
void WriteTextRecord(TFormatWriter &w, TCDObject &text);
void ReadOldTextRecord(TFormatReader &r, TCDObject &text);

// The picture record of a side's background.
std::unique_ptr<TCDObject> ReadBackgroundPicture(TFormatReader &r, TCDSide *side);
void WriteBackgroundPicture(TFormatWriter &w, TCDObject &background);
// Old format: the background's picture file after its JPEG flag or type code.
std::unique_ptr<TCDObject> ReadOldBackgroundPicture(TFormatReader &r, TCDSide *side);
