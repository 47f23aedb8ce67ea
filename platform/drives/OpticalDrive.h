// Optical discs as the program reads them: a device node (or a disc image such as a
// ".cue" file) that may hold an audio CD, which is never mounted and so is no folder.
#pragma once

#include <QtCore/QString>
#include <vector>

struct TDiscToc
{
    bool Valid = false;  // a disc (or image) was found and its table read
    int TrackCount = 0;
    int AudioTracks = 0; // tracks of the audio format
    std::vector<int> AudioTrackNumbers; // their numbers on the disc, in order
};

// The table of contents of the disc in a device node or of a disc image; not Valid for
// folders, missing paths and anything libcdio cannot open.
TDiscToc ReadDiscToc(const QString &path);
// True when path names a disc or disc image holding audio tracks.
bool IsAudioCD(const QString &path);
