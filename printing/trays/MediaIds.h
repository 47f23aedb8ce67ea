// Stable integer ids for the CUPS keywords of paper trays ("media-source") and media
// types ("media-type"). Layouts store media type ids, so an id must mean the same
// keyword on every run and every machine: the three standard media types keep 1 plain
// paper ("stationery"), 2 transparency and 3 glossy ("photographic-glossy"); any other
// keyword gets an id derived from its text alone (256 and above).
#pragma once

#include <QtCore/QString>

inline constexpr int FirstDerivedMediaId = 256;

int MediaTypeIdForKeyword(const QString &keyword);
// The keyword of a fixed media type id (1, 2, 3); empty for any other id.
QString StandardMediaTypeKeyword(int id);
// Tray ids fit in 16 bits: 256..32766.
int BinIdForKeyword(const QString &keyword);

// The next id after a clash within one printer's list (ids stay in their range).
int NextMediaTypeId(int id);
int NextBinId(int id);
