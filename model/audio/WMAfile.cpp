#include "model/audio/WMAfile.h"

#include "platform/BinaryStream.h"

#include <QtCore/QFile>
#include <algorithm>
#include <array>
#include <cstring>

namespace {

using Guid = std::array<uint8_t, 16>;

// A GUID as stored: Data1 (4 bytes), Data2, Data3 (2 bytes each) little-endian, then
// the last 8 bytes as written.
constexpr Guid MakeGuid(uint32_t d1, uint16_t d2, uint16_t d3, uint64_t d4)
{
    return {uint8_t(d1), uint8_t(d1 >> 8), uint8_t(d1 >> 16), uint8_t(d1 >> 24), uint8_t(d2), uint8_t(d2 >> 8),
            uint8_t(d3), uint8_t(d3 >> 8), uint8_t(d4 >> 56), uint8_t(d4 >> 48), uint8_t(d4 >> 40), uint8_t(d4 >> 32),
            uint8_t(d4 >> 24), uint8_t(d4 >> 16), uint8_t(d4 >> 8), uint8_t(d4)};
}

constexpr Guid HeaderObject = MakeGuid(0x75B22630, 0x668E, 0x11CF, 0xA6D900AA0062CE6Cull);
constexpr Guid FilePropertiesObject = MakeGuid(0x8CABDCA1, 0xA947, 0x11CF, 0x8EE400C00C205365ull);
constexpr Guid StreamPropertiesObject = MakeGuid(0xB7DC0791, 0xA9B7, 0x11CF, 0x8EE600C00C205365ull);
constexpr Guid ContentDescriptionObject = MakeGuid(0x75B22633, 0x668E, 0x11CF, 0xA6D900AA0062CE6Cull);
constexpr Guid ExtendedContentDescriptionObject = MakeGuid(0xD2D0A440, 0xE307, 0x11D2, 0x97F000A0C95EA850ull);
constexpr Guid AudioMedia = MakeGuid(0xF8699E40, 0x5B4D, 0x11CF, 0xA8FD00805F5C442Bull);

// Smallest object: its GUID and its 64-bit size.
constexpr qint64 MinObjectSize = 24;
constexpr int MaxTagChars = 250;
// Headers carry cover pictures at most; anything past this is not read.
constexpr qint64 MaxHeaderBytes = qint64(64) << 20;

enum Tag { TagTitle, TagArtist, TagAlbum, TagTrack, TagYear, TagGenre, TagComment, TagCount };

struct WorkRecord
{
    qint64 fileSize = 0;
    uint32_t maxBitRate = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint32_t bytesPerSecond = 0;
    bool audioStreamSeen = false;
    QString tags[TagCount];
};

Guid ReadGuid(StreamReader &in)
{
    Guid g;
    in.ReadInto(g.data(), 16);
    return g;
}

// UTF-16LE text of n bytes; at most 250 characters are kept, the rest is skipped.
QString ReadWMAString(StreamReader &in, qsizetype byteLength)
{
    const qsizetype kept = std::min<qsizetype>(byteLength / 2, MaxTagChars);
    in.Require(byteLength);
    QString text = in.ReadUtf16(kept);
    in.Skip(byteLength - kept * 2);
    return text;
}

void ReadContentDescription(StreamReader &in, WorkRecord &rec)
{
    uint16_t lengths[5];
    for (uint16_t &length : lengths)
        length = in.ReadU16();
    static constexpr int target[5] = {TagTitle, TagArtist, -1, TagComment, -1};
    for (int i = 0; i < 5; ++i) {
        if (lengths[i] == 0)
            continue;
        QString text = ReadWMAString(in, lengths[i]);
        if (target[i] >= 0)
            rec.tags[target[i]] = text;
    }
}

int TagOfName(const QString &name)
{
    static const char *const names[TagCount] = {"WM/TITLE", "WM/AUTHOR", "WM/ALBUMTITLE", "WM/TRACK",
                                                "WM/YEAR",  "WM/GENRE",  "WM/DESCRIPTION"};
    const QString key = TrimControl(name).toUpper();
    for (int i = 0; i < TagCount; ++i)
        if (key == QLatin1String(names[i]))
            return i;
    return -1;
}

void ReadExtendedContentDescription(StreamReader &in, WorkRecord &rec)
{
    const uint16_t count = in.ReadU16();
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t nameLength = in.ReadU16();
        const QString name = ReadWMAString(in, nameLength);
        const uint16_t valueType = in.ReadU16();
        const uint16_t valueLength = in.ReadU16();
        if (valueType != 0) {
            in.Skip(valueLength);
            continue;
        }
        const QString value = ReadWMAString(in, valueLength);
        const int tag = TagOfName(name);
        if (tag >= 0)
            rec.tags[tag] = value;
    }
}

// Walks the header objects of data, the first bytes of the file (all of it when
// wholeFile). Returns false when the data are no ASF header, when an object's contents
// are malformed or cut off, or when the file ends before the objects the header counts.
// An object's size is read from the low 4 bytes of its 8-byte size. An object whose size
// is below the smallest possible ends the walk, and so does one reaching past what was
// read of a longer file: what was read before it is kept.
bool ReadHeader(const char *data, qint64 dataSize, bool wholeFile, WorkRecord &rec)
{
    StreamReader file(data, dataSize);
    if (file.Size() < 30 || ReadGuid(file) != HeaderObject)
        return false;
    file.Skip(8);
    const uint32_t objectCount = file.ReadU32();
    file.Skip(2);
    qint64 next = file.Pos();
    for (uint32_t n = 0; n < objectCount; ++n) {
        const qint64 start = next;
        if (start > dataSize - MinObjectSize) {
            if (wholeFile)
                return false; // the file ends where an object should start
            break;
        }
        file.Seek(start);
        const Guid guid = ReadGuid(file);
        const qint64 size = qint64(file.ReadU64() & 0xFFFFFFFFu);
        if (size < MinObjectSize)
            break;
        const qint64 available = dataSize - start;
        if (size > available && !wholeFile)
            break;
        // The object's own bytes: nothing inside it may read past its end (nor past the
        // end of the file, for an object cut off by it).
        StreamReader obj(data + start + MinObjectSize, qsizetype(std::min(size, available)) - MinObjectSize);
        next = start + size;
        if (guid == FilePropertiesObject) {
            obj.Skip(100 - MinObjectSize);
            rec.maxBitRate = obj.ReadU32();
        } else if (guid == StreamPropertiesObject) {
            // Only the first audio stream describes the sound.
            if (rec.audioStreamSeen || ReadGuid(obj) != AudioMedia)
                continue;
            obj.Seek(80 - MinObjectSize);
            rec.channels = obj.ReadU16();
            rec.sampleRate = obj.ReadU32();
            rec.bytesPerSecond = obj.ReadU32();
            rec.audioStreamSeen = true;
        } else if (guid == ContentDescriptionObject) {
            ReadContentDescription(obj, rec);
        } else if (guid == ExtendedContentDescriptionObject) {
            ReadExtendedContentDescription(obj, rec);
        }
    }
    return true;
}

bool IsValid(const WorkRecord &rec)
{
    return rec.maxBitRate > 0 && rec.maxBitRate < 320000 && (rec.channels == 1 || rec.channels == 2)
           && rec.sampleRate > 7999 && rec.sampleRate <= 96000 && rec.bytesPerSecond > 0 && rec.bytesPerSecond < 40000;
}

} // namespace

QString TrimControl(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

void TWMAfile::Clear()
{
    Valid = false;
    FileSize = 0;
    ChannelModeID = 0;
    SampleRate = 0;
    Duration = 0.0;
    BitRate = 0;
    Title.clear();
    Artist.clear();
    Album.clear();
    Track = 0;
    Year.clear();
    Genre.clear();
    Comment.clear();
}

QString TWMAfile::ChannelMode() const
{
    switch (ChannelModeID) {
    case 1:
        return QStringLiteral("Mono");
    case 2:
        return QStringLiteral("Stereo");
    default:
        return QStringLiteral("Unknown");
    }
}

bool TWMAfile::ReadFromFile(const QString &fileName)
{
    Clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 fileSize = file.size();
    // Only the header object is read: its declared size, within the file and a sane limit.
    const QByteArray head = file.read(30);
    if (head.size() < 30)
        return false;
    quint64 headerSize = 0;
    for (int i = 7; i >= 0; --i)
        headerSize = (headerSize << 8) | uint8_t(head[16 + i]);
    const qint64 wanted = qint64(std::clamp<quint64>(headerSize, 30, quint64(std::min(fileSize, MaxHeaderBytes))));
    if (!file.seek(0))
        return false;
    const QByteArray data = file.read(wanted);
    if (data.size() != wanted)
        return false;
    return Parse(data.constData(), data.size(), fileSize);
}

bool TWMAfile::ReadFromData(const char *data, qint64 size)
{
    return Parse(data, size, size);
}

bool TWMAfile::Parse(const char *data, qint64 size, qint64 fileSize)
{
    Clear();
    WorkRecord rec;
    rec.fileSize = fileSize;
    try {
        if (!ReadHeader(data, size, size >= fileSize, rec))
            return false;
    } catch (const FormatError &) {
        return false;
    }
    if (IsValid(rec)) {
        Valid = true;
        FileSize = rec.fileSize;
        ChannelModeID = rec.channels;
        SampleRate = int32_t(rec.sampleRate);
        BitRate = int32_t(rec.bytesPerSecond * 8 / 1000);
        Duration = double(rec.fileSize) * 8.0 / double(rec.maxBitRate);
        Title = TrimControl(rec.tags[TagTitle]);
        Artist = TrimControl(rec.tags[TagArtist]);
        Album = TrimControl(rec.tags[TagAlbum]);
        bool ok = false;
        const int track = TrimControl(rec.tags[TagTrack]).toInt(&ok, 10);
        Track = ok ? track : 0;
        Year = TrimControl(rec.tags[TagYear]);
        Genre = TrimControl(rec.tags[TagGenre]);
        Comment = TrimControl(rec.tags[TagComment]);
    }
    return true;
}
