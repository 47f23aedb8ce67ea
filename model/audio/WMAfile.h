// Audio properties and text tags of a WMA file, read from the ASF header objects
// without decoding any audio.
#pragma once

#include <QtCore/QString>
#include <cstdint>

class TWMAfile
{
public:
    TWMAfile() { Clear(); }

    // Every number 0, every string empty, not valid.
    void Clear();
    // True when the header could be read, whether or not its data passed the validity
    // test; false for unreadable and non-ASF files (every field then stays cleared).
    bool ReadFromFile(const QString &fileName);
    // The same from a whole file already in memory.
    bool ReadFromData(const char *data, qint64 size);

    // "Unknown", "Mono" or "Stereo".
    QString ChannelMode() const;

    bool Valid = false;
    qint64 FileSize = 0;
    int32_t ChannelModeID = 0;
    int32_t SampleRate = 0;
    double Duration = 0.0;
    int32_t BitRate = 0;
    QString Title;
    QString Artist;
    QString Album;
    int32_t Track = 0;
    QString Year;
    QString Genre;
    QString Comment;

private:
    // Reads the header from data, the first bytes of a file of fileSize bytes.
    bool Parse(const char *data, qint64 size, qint64 fileSize);
};

// Removes leading and trailing characters up to U+0020, NUL included.
QString TrimControl(const QString &text);
