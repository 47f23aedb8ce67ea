// The list of background pictures to download: parsing the server's list, the safe
// local path of each file, and the amounts shown while downloading.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

// The largest file the list may name: far beyond any background picture, and a bound
// that keeps the run's total (and a file held in memory while it arrives) in range.
constexpr qint64 kMaxDownloadBytes = 256 * 1024 * 1024;
// The largest file list: some hundred thousand lines.
constexpr qint64 kMaxFileListBytes = 8 * 1024 * 1024;

struct TDownloadEntry
{
    QString Url;
    // Bytes; 0 while not known (no size in the list and none from the server).
    qint64 Size = 0;
    // The list gave a size beyond kMaxDownloadBytes (Size is then 0): the line is refused.
    bool TooLarge = false;
};

// The address of the background-picture list on the maker's site, with the program's
// version and the topic.
QString BackgroundListAddress();

// The lines of a list body: blank lines are ignored; "address|size" gives the size
// (0 when missing or not a number; beyond kMaxDownloadBytes the entry is marked
// TooLarge); a doubled slash after ".com" is made single.
QList<TDownloadEntry> ParseFileList(const QString &text);

// The list address up to, not including, its first "?".
QString ListBase(const QString &listUrl);

// The path below the target folder ("/"-separated) of a file address: the address must
// begin with the base, and what follows must be plain folder and file names (no "..",
// ".", empty, absolute or backslashed parts) ending in a picture file name. Empty when the
// address is refused.
QString SafeRelativePath(const QString &base, const QString &url);

// bytes / 1048576 with one decimal in the locale's notation ("1.5").
QString DownloadAmount(qint64 bytes);
