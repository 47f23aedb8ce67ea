/*
 * Reads a disc's table of contents through libcdio, derives the CDDB disc id and request addresses
 * from it, and parses the server's replies. ReadTOC collects track starts and passes them to
 * MakeTOC, which accepts what TOCInRange allows; QueryURL applies the same test again before it
 * computes an id. Replies are meant to go through DecodeReply first. ReplyCode then tells their
 * kind, ParseMatchLine yields the category and id for ReadURL, and ParseReadReply extracts the
 * titles.
 */
#include "platform/cddb/CDDB.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringDecoder>
#include <algorithm>
#include <map>

#include <cdio/cdio.h>
#include <cdio/logging.h>

namespace {
constexpr int kFramesPerSecond = 75;
constexpr int kFramesPerMinute = 60 * kFramesPerSecond;
// The most tracks a disc holds.
constexpr int kMaxTracks = 99;
// The most characters one title line contributes.
constexpr int kMaxTitle = 1024;

// Positions on a disc are minute:second:frame with at most 99 minutes: every track start
// and the lead-out lie below this.
constexpr int32_t kMaxDiscFrames = 100 * kFramesPerMinute;

// Takes libcdio's log messages and drops them.
void QuietLog(cdio_log_level_t, const char *) {}

// A cue sheet that libcdio refuses only after taking memory it never gives back (the
// name of a FILE line that no TRACK line follows, as in a sheet of just "FILE d"): false.
// The memory is lost inside cdio_open, which returns nothing to free, so such a sheet is
// refused before libcdio sees it. Anything else is left to libcdio.
bool CueFilesHaveTracks(const QString &cuePath)
{
    QFile file(cuePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Cue sheets are a few kilobytes; libcdio reads no more of a larger file either.
    const QByteArray text = file.read(1 << 20);
    // True from a FILE line until the next TRACK line. "FILE a", "TRACK 01", "FILE b" ends with it
    // set, so the sheet is refused.
    bool fileWithoutTrack = false;
    for (const QByteArray &raw : text.split('\n')) {
        // Removes indentation and a trailing CR and makes the keywords independent of case.
        const QByteArray line = raw.simplified().toUpper();
        const QByteArray word = line.left(line.indexOf(' ') < 0 ? line.size() : line.indexOf(' '));
        if (word == "FILE") {
            if (fileWithoutTrack)
                return false;
            fileWithoutTrack = true;
        } else if (word == "TRACK") {
            fileWithoutTrack = false;
        }
    }
    return !fileWithoutTrack;
}

bool IsLowerWord(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('a') || c > QLatin1Char('z'))
            return false;
    return true;
}

bool IsHexId(const QString &s)
{
    if (s.size() != 8)
        return false;
    for (const QChar c : s) {
        // Characters outside Latin-1 become 0 here and fail the range tests.
        const char a = c.toLatin1();
        if (!((a >= '0' && a <= '9') || (a >= 'a' && a <= 'f') || (a >= 'A' && a <= 'F')))
            return false;
    }
    return true;
}
} // namespace

bool TOCInRange(const std::vector<int32_t> &frameOffsets, int32_t leadOut)
{
    if (frameOffsets.empty() || frameOffsets.size() > size_t(kMaxTracks) || leadOut >= kMaxDiscFrames)
        return false;
    // Starting at -1 lets a first track begin at frame 0 but refuses negative starts. Equal starts
    // fail as well: 150 followed by 150 is no table.
    int32_t previous = -1;
    for (const int32_t offset : frameOffsets) {
        if (offset <= previous)
            return false;
        previous = offset;
    }
    return leadOut > previous;
}

TTOC MakeTOC(const std::vector<int32_t> &frameOffsets, int32_t leadOut)
{
    TTOC toc;
    if (!TOCInRange(frameOffsets, leadOut))
        return toc;
    for (size_t i = 0; i < frameOffsets.size(); ++i) {
        TTOCEntry e;
        e.FrameOffset = frameOffsets[i];
        // Frame 17500 is second 233, so the track starts at 3:53.
        e.StartMin = e.FrameOffset / kFramesPerSecond / 60;
        e.StartSec = (e.FrameOffset / kFramesPerSecond) % 60;
        // The last track runs up to the lead-out. The length is taken in frames before it is cut
        // to seconds: from 150 to 17500 are 17350 frames, or 3:51.
        const int32_t next = i + 1 < frameOffsets.size() ? frameOffsets[i + 1] : leadOut;
        const int32_t length = std::max<int32_t>(0, next - e.FrameOffset);
        e.LengthMin = length / kFramesPerMinute;
        e.LengthSec = (length / kFramesPerSecond) % 60;
        toc.Entries.push_back(e);
    }
    toc.LeadOut = frameOffsets.empty() ? 0 : leadOut;
    return toc;
}

TTOC ReadTOC(const QString &drivePath, QString *error)
{
    const QFileInfo info(drivePath);
    if (drivePath.isEmpty() || !info.exists() || info.isDir()) {
        if (error)
            *error = QStringLiteral("no disc or disc image at \"%1\"").arg(drivePath);
        return {};
    }
    if (info.suffix().compare(QLatin1String("cue"), Qt::CaseInsensitive) == 0 && !CueFilesHaveTracks(drivePath)) {
        if (error)
            *error = QStringLiteral("\"%1\" holds no table of contents").arg(drivePath);
        return {};
    }
    // The static initialiser installs the handler once, before the first cdio_open, however often
    // ReadTOC is called.
    static const bool quiet = [] {
        cdio_log_set_handler(QuietLog);
        return true;
    }();
    (void)quiet;
    CdIo_t *cdio = cdio_open(QFile::encodeName(drivePath).constData(), DRIVER_UNKNOWN);
    if (!cdio) {
        if (error)
            *error = QStringLiteral("\"%1\" holds no readable disc").arg(drivePath);
        return {};
    }
    std::vector<int32_t> offsets;
    const track_t count = cdio_get_num_tracks(cdio);
    const track_t first = cdio_get_first_track_num(cdio);
    int32_t leadOut = 0;
    if (count != CDIO_INVALID_TRACK && first != CDIO_INVALID_TRACK && count <= kMaxTracks) {
        for (track_t t = first; t < first + count; ++t) {
            // libcdio's LBA includes the 150 frames of the lead-in, which the disc id needs; its
            // LSN does not.
            const lba_t lba = cdio_get_track_lba(cdio, t);
            // Stopping early leaves fewer offsets than count, and the comparison after the loop
            // then rejects the whole table instead of keeping part of it.
            if (lba == CDIO_INVALID_LBA)
                break;
            offsets.push_back(lba);
        }
        const lba_t end = cdio_get_track_lba(cdio, CDIO_CDROM_LEADOUT_TRACK);
        // A missing lead-out becomes 0, which TOCInRange refuses because no start can lie below
        // it.
        leadOut = end == CDIO_INVALID_LBA ? 0 : end;
    }
    // Everything needed has been copied, so the handle is released before any of the returns
    // below.
    cdio_destroy(cdio);
    // A table whose tracks are not in order, end before they start or lie outside what a
    // disc holds is no table.
    const TTOC toc = offsets.size() == count ? MakeTOC(offsets, leadOut) : TTOC();
    if (toc.Entries.empty()) {
        if (error)
            *error = QStringLiteral("\"%1\" holds no table of contents").arg(drivePath);
        return {};
    }
    return toc;
}

int32_t DigitSum(int32_t value)
{
    int32_t sum = 0;
    while (value > 0) {
        sum += value % 10;
        value /= 10;
    }
    return sum;
}

int32_t DiscLengthSeconds(const TTOC &toc)
{
    return toc.LeadOut / kFramesPerSecond;
}

// Example with starts 150 and 17500 and the lead-out at 30000: the starts are seconds 2 and 233,
// with digit sums 2 + 8 = 10 (0x0A). The playing time is 400 - 2 = 398 seconds (0x018E), and there
// are 2 tracks, so the id is 0x0A018E02.
uint32_t DiscID(const TTOC &toc)
{
    const int n = int(toc.Entries.size());
    if (n == 0)
        return 0;
    int32_t sum = 0;
    for (const TTOCEntry &e : toc.Entries)
        sum += DigitSum(e.StartMin * 60 + e.StartSec);
    const TTOCEntry &firstTrack = toc.Entries.front();
    // Both positions are cut to whole seconds before the subtraction. In a table that passes
    // TOCInRange the lead-out lies after the first start, so the difference is not negative.
    const uint32_t seconds =
        uint32_t(toc.LeadOut / kFramesPerSecond - (firstTrack.StartMin * 60 + firstTrack.StartSec));
    return (uint32_t(sum % 255) << 24) | ((seconds & 0xFFFF) << 8) | uint32_t(n & 0xFF);
}

QString CDDBHello()
{
    return QStringLiteral("&hello=username+hostname+Velmora+1.2&proto=4");
}

QString QueryURL(const QString &server, const TTOC &given)
{
    // Only a table a disc can have is sent; any other goes out as one without tracks.
    std::vector<int32_t> offsets;
    for (const TTOCEntry &e : given.Entries)
        offsets.push_back(e.FrameOffset);
    const TTOC toc = TOCInRange(offsets, given.LeadOut) ? given : TTOC();
    // The id is padded with zeros to eight digits. The disc of the DiscID example gives
    // "0a018e02+2+150+17500+400"; the last number is the lead-out's second, not the 398 seconds
    // inside the id.
    QString url = QStringLiteral("http://") + server + QStringLiteral("/~cddb/cddb.cgi?cmd=cddb+query+") +
                  QStringLiteral("%1").arg(DiscID(toc), 8, 16, QLatin1Char('0')) + QLatin1Char('+') +
                  QString::number(toc.Entries.size());
    for (const TTOCEntry &e : toc.Entries)
        url += QLatin1Char('+') + QString::number(e.FrameOffset);
    url += QLatin1Char('+') + QString::number(DiscLengthSeconds(toc));
    return url.toLower() + CDDBHello();
}

// Category and id are inserted without escaping, so they should be ones ParseMatchLine has
// accepted.
QString ReadURL(const QString &server, const QString &category, const QString &id)
{
    const QString url = QStringLiteral("http://") + server + QStringLiteral("/~cddb/cddb.cgi?cmd=cddb+read+") +
                        category + QLatin1Char('+') + id;
    return url.toLower() + CDDBHello();
}

QString DecodeReply(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens in the conversion to QString. With auto here, hasError() would be asked
    // before any byte was read.
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

QStringList ReplyLines(const QString &reply)
{
    QStringList lines = reply.split(QLatin1Char('\n'));
    // CRs go first, since the two tests below compare whole lines. "210 OK", "." and the empty
    // piece after the last line break leave just "210 OK".
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // A reply that is nothing but "." keeps its line, as that is the status line.
    if (lines.size() > 1 && lines.last() == QLatin1String("."))
        lines.removeLast();
    return lines;
}

int ReplyCode(const QString &reply)
{
    if (reply.size() < 3)
        return -1;
    // isDigit() also accepts the digits of other scripts; the comparison with '9' excludes them.
    for (int i = 0; i < 3; ++i)
        if (!reply.at(i).isDigit() || reply.at(i).unicode() > '9')
            return -1;
    // The code must end after three digits: "2100" gives -1.
    if (reply.size() > 3 && reply.at(3) != QLatin1Char(' ') && reply.at(3) != QLatin1Char('\r') &&
        reply.at(3) != QLatin1Char('\n'))
        return -1;
    return reply.left(3).toInt();
}

bool ParseMatchLine(const QString &line, TCDDBMatch &match)
{
    const int blank = line.indexOf(QLatin1Char(' '));
    // Covers both a line without a blank and one that starts with a blank.
    if (blank <= 0)
        return false;
    const QString category = line.left(blank);
    // The title may be missing; the id then runs to the end of the line. "rock 0A018E02 Some
    // title" gives "rock" and "0a018e02".
    int end = line.indexOf(QLatin1Char(' '), blank + 1);
    if (end < 0)
        end = line.size();
    const QString id = line.mid(blank + 1, end - blank - 1);
    if (!IsLowerWord(category) || !IsHexId(id))
        return false;
    match.Category = category;
    match.Id = id.toLower();
    return true;
}

QStringList MatchLines(const QString &reply)
{
    QStringList lines = ReplyLines(reply);
    // Drops the first line whatever it says, so callers check ReplyCode beforehand.
    if (!lines.isEmpty())
        lines.removeFirst();
    return lines;
}

bool ParseReadReply(const QString &reply, QString &artist, QString &album, QStringList &tracks, int trackCount)
{
    // Tested before any output is touched, which keeps the caller's values on failure.
    if (ReplyCode(reply) != 210)
        return false;
    const QStringList lines = ReplyLines(reply);
    const int limit = trackCount > 0 ? std::min(trackCount, kMaxTracks) : kMaxTracks;
    QString title;
    // Ordered by track number, so the last key is the highest number read.
    std::map<int, QString> titles;
    static const QLatin1String dtitle("DTITLE=");
    static const QLatin1String ttitle("TTITLE");
    for (int i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.startsWith(dtitle)) {
            // Continued lines are joined as they stand, without a separator; the length limit
            // applies to each line.
            title += line.mid(dtitle.size(), kMaxTitle);
        } else if (line.startsWith(ttitle)) {
            const int eq = line.indexOf(QLatin1Char('='), ttitle.size());
            // Requires one or two characters for the number: "TTITLE=" and "TTITLE100=" are
            // skipped. It also guarantees that digits.at(0) below exists.
            if (eq <= ttitle.size() || eq > ttitle.size() + 2)
                continue;
            bool ok = false;
            const QString digits = line.mid(ttitle.size(), eq - ttitle.size());
            const int number = digits.toInt(&ok);
            // toInt() accepts a sign, so "+5" would pass as 5 without the test of the first
            // character.
            if (!ok || !digits.at(0).isDigit() || number < 0 || number >= limit)
                continue;
            titles[number] += line.mid(eq + 1, kMaxTitle);
        }
    }
    artist.clear();
    album.clear();
    // Searched after joining, because the separator may be spread over two DTITLE lines.
    const int split = title.indexOf(QLatin1String(" / "));
    if (split >= 0) {
        artist = title.left(split).left(kMaxTitle);
        album = title.mid(split + 3, kMaxTitle);
    }
    // Without a track count, titles for numbers 0 and 2 give a list of three, the middle one
    // empty.
    const int count = trackCount > 0 ? limit : (titles.empty() ? 0 : titles.rbegin()->first + 1);
    tracks.clear();
    for (int k = 0; k < count; ++k) {
        const auto it = titles.find(k);
        tracks << (it == titles.end() ? QString() : it->second);
    }
    return true;
}
