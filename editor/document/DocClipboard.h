// The private clipboard block of copied objects: a UInt32 byte count, an Int32 object
// count, then each object's type tag and document record (little-endian, current format).
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <memory>
#include <vector>

class TCDObject;
class TCDSide;

QByteArray EncodeClipboardBlock(const std::vector<TCDObject *> &objects);
// Reads every object of a block for side; a block that is short, overlong, holds a bad
// count or a record running past its end gives false and no objects.
bool DecodeClipboardBlock(const QByteArray &block, TCDSide *side, std::vector<std::unique_ptr<TCDObject>> &objects,
                          QString *error = nullptr);
