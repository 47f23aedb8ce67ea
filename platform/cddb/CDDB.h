// Track lists of audio CDs from a CDDB server: the disc's table of contents, its disc
// id, the two request addresses and the reading of the server's replies. No network
// here; the look-up dialog sends the requests.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>
#include <vector>

// One track of the table of contents. Positions are in frames (75 per second) and count
// the 2-second lead-in, as the disc's own table does.
struct TTOCEntry
{
    int32_t StartMin = 0;    // FrameOffset div 75 div 60
    int32_t StartSec = 0;    // (FrameOffset div 75) mod 60
    int32_t LengthMin = 0;   // minutes of the track's length
    int32_t LengthSec = 0;   // seconds within the minute of the track's length
    int32_t FrameOffset = 0; // track start
    QString Title;           // empty
};

struct TTOC
{
    std::vector<TTOCEntry> Entries; // one per track in track order
    int32_t LeadOut = 0;            // the lead-out's position in frames; 0 without tracks
};

// The table of contents of the disc in a device node, or of a disc image (".cue"); no
// entries for anything else. error (when given) receives why nothing was read.
TTOC ReadTOC(const QString &drivePath, QString *error = nullptr);
// Whether track starts and a lead-out (frames, lead-in included) are a table a disc can
// have: 1 to 99 tracks, starts from 0 on in rising order, the lead-out after the last
// start and below 100 minutes.
bool TOCInRange(const std::vector<int32_t> &frameOffsets, int32_t leadOut);
// Builds a table from track starts and the lead-out; empty unless TOCInRange.
TTOC MakeTOC(const std::vector<int32_t> &frameOffsets, int32_t leadOut);

// Sum of the decimal digits of a positive number; 0 for 0 or less.
int32_t DigitSum(int32_t value);
// Whole seconds of the disc: the lead-out position div 75.
int32_t DiscLengthSeconds(const TTOC &toc);
// The CDDB disc id: (sum of the digit sums of the track starts in seconds) mod 255 in the
// top byte, the playing time in seconds in the middle two, the track count in the
// lowest. 0 for a table without tracks.
uint32_t DiscID(const TTOC &toc);

// "http://server/~cddb/cddb.cgi?cmd=cddb+query+<id>+<n>+<offsets>+<seconds>" in lower
// case, then the unchanged hello and protocol part. A table no disc can have is sent as
// one without tracks (id 0, no offsets).
QString QueryURL(const QString &server, const TTOC &toc);
// "http://server/~cddb/cddb.cgi?cmd=cddb+read+<category>+<id>" in lower case, then the
// hello and protocol part.
QString ReadURL(const QString &server, const QString &category, const QString &id);
// The hello and protocol part both requests end with.
QString CDDBHello();

// Server replies: UTF-8 when the bytes are valid UTF-8, else ISO-8859-1 (protocol 4).
QString DecodeReply(const QByteArray &bytes);
// The lines of a reply: line breaks may be CR LF or LF; the terminating "." line of a
// multi-line reply and a trailing empty line are dropped.
QStringList ReplyLines(const QString &reply);
// The three-digit code of a reply's status line; -1 when it has none.
int ReplyCode(const QString &reply);

// A match of a query: the category ([a-z]+) and the disc id (8 hexadecimal digits).
struct TCDDBMatch
{
    QString Category;
    QString Id;
};
// Reads "category id title" (a match line, or a 200 status line without its code).
// False when the category or the id has another form: they go into the next request.
bool ParseMatchLine(const QString &line, TCDDBMatch &match);
// The match lines of a 210 or 211 reply: the status line and the terminator removed.
QStringList MatchLines(const QString &reply);

// Reads a 210 read reply: the disc title split at the first " / " into artist and album
// (both empty without it), and the track titles by their key number "TTITLEn=" with
// continued lines joined. tracks gets trackCount titles (empty where the reply has none);
// numbers outside 0..trackCount-1 are ignored. With trackCount 0 the list is as long as
// the highest number read (at most 99 tracks, the most a disc holds). False, with
// nothing changed, when the reply is not a 210 reply.
bool ParseReadReply(const QString &reply, QString &artist, QString &album, QStringList &tracks,
                    int trackCount = 0);
