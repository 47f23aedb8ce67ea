// Titles shown for audio files in a disc-contents listing.
#pragma once

#include <QtCore/QString>

// The ID3 version 1 title of an MP3 file, or the file's name without folder and
// without its last four characters when it has none. A file that cannot be opened
// shows its error in a message box and is named by that message.
QString ReadMP3Title(const QString &fileName);

// The title tag of a WMA file, or the file's name without folder and without its last
// four characters when the header gives none.
QString ReadWMATitle(const QString &fileName);
