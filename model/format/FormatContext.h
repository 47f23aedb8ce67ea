// What every record reader and writer of a document needs beside the stream: the
// file's version, undo mode, the document whose picture pools undo records refer to,
// and the nesting depth reached.
#pragma once

#include "model/document/SideKinds.h"
#include "model/format/FormatVersion.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

class StreamReader;
class StreamWriter;
class TCDLabel;
struct TRect;

// Deepest nesting of the disc-contents tree a document may hold.
constexpr int kMaxContentsDepth = 256;
// Largest label dimension, object coordinate and line width taken from a file. The
// design keeps its values within them, and the writer writes no value beyond them, so
// that whatever is saved reads back.
constexpr double kMaxDimensionInches = kMaxLabelLength;
constexpr int kMaxCoordinatePixels = 1 << 20;
constexpr int kMaxLineWidth = 10000;

// An object rectangle within +-kMaxCoordinatePixels, moved into the range with its size
// kept (its width and height at most twice the range).
TRect ClampStoredRect(const TRect &r);

struct TFormatReader
{
    StreamReader &In;
    TFileVersion Version;
    bool UndoMode = false;
    // Undo mode: the document whose pools hold the pictures (not owned; may be null,
    // then a pool index is refused).
    const TCDLabel *Pools = nullptr;
    // Groups around the record being read; the reader refuses more than kMaxGroupDepth.
    int GroupDepth = 0;
};

// A reader for object records read by themselves (the private clipboard): they are
// always records of the writer's version, whatever document was read last.
inline TFormatReader StandaloneRecordReader(StreamReader &in)
{
    return TFormatReader{in, TFileVersion{kWriterFormatVersion}};
}

struct TFormatWriter
{
    StreamWriter &Out;
    bool UndoMode = false;
    // Undo mode: the document whose pools receive changed pictures (not owned).
    TCDLabel *Pools = nullptr;
};

// Shared checks of the readers; each throws FormatError.
// A count of items of at least minBytes each that must fit in the bytes left.
int ReadCount(TFormatReader &r, int minBytes, const char *what);
// A string32 in Windows-1252, cut at its first zero byte.
QByteArray ReadString32Bytes(TFormatReader &r);

QString ReadString32(TFormatReader &r);
void WriteString32(TFormatWriter &w, const QString &text);
void WriteString32Bytes(TFormatWriter &w, const QByteArray &bytes);
// A finite length in inches within min..kMaxDimensionInches.
double ReadDimension(TFormatReader &r, double min, bool allowMin, const char *what);
// An int32 within lo..hi.
int ReadRangedInt(TFormatReader &r, int lo, int hi, const char *what);
