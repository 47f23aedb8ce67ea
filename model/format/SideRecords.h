// The records of the sides: the side record with its kind's extra part, the booklet's
// own record, undo selections and the old format's side record.
#pragma once

#include "model/format/FormatContext.h"

class TCDObjectList;
class TCDSide;
class TBooklet;

// A side record read into side, which is emptied first (objects and background). The
// booklet reads its own record. Discs and business cards of files up to 5.01 get their
// objects moved from the old 2% margin onto the bleed ring.
void ReadSideRecord(TFormatReader &r, TCDSide &side);
void WriteSideRecord(TFormatWriter &w, TCDSide &side);

// Replaces every page; a page count of 0 or less gives one empty page. The page that was
// current stays current, clamped to the new pages.
void ReadBookletRecord(TFormatReader &r, TBooklet &booklet);
void WriteBookletRecord(TFormatWriter &w, TBooklet &booklet);

// Undo mode: the list indexes of the selected objects.
void ReadSelection(TFormatReader &r, TCDObjectList &list);
void WriteSelection(TFormatWriter &w, const TCDObjectList &list);

// Old format: colour, background and objects (spines and disc parts are read by the
// document).
void ReadOldSideRecord(TFormatReader &r, TCDSide &side);
