// The image browser's list files and the small rules of its address box, favourites and
// history, kept apart from the window so that they are tested on their own.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

// The three list files in the user's data folder.
QString FolderFavoritesFile();
QString InternetFavoritesFile();
QString InternetHistoryFile();

// The bytes of a list file: UTF-16 little-endian with the signature U+FEFF, every line
// ended by CR LF.
QByteArray ListFileBytes(const QStringList &list);
// The lines of a list file's bytes, read by their signature (UTF-16 little- or
// big-endian, UTF-8), without one as Windows-1252; lines end with CR LF, LF or CR. Only
// the leading signature is taken away: a U+FEFF inside the text, even at the start of
// the first line, is part of an entry. At most kMaxListEntries lines are read.
QStringList ListFromBytes(const QByteArray &bytes);

// Bounds against files that are not lists: far beyond any list a user makes (the
// history of ten thousand searches), and a list within them is read and shown in its
// menus within a second and some tens of megabytes. Older history entries beyond the
// bound drop off when the file is read.
constexpr qint64 kMaxListFileBytes = 16 * 1024 * 1024;
constexpr qsizetype kMaxListEntries = 10000;

// A missing file gives an empty list. A file that cannot be read, or one larger than
// kMaxListFileBytes, gives an empty list too and the reason, naming the file, in error.
QStringList LoadListFile(const QString &fileName, QString *error = nullptr);
// Writes the list through a temporary file; false with the cause when it failed.
bool SaveListFile(const QString &fileName, const QStringList &list, QString *cause = nullptr);

// The image-search page for words typed in the address box.
constexpr const char *kImageSearchAddress = "https://duckduckgo.com/";
// What the address box's text goes to: the text as an address when it holds "://" or
// ".", else the image-search results for it, the words percent-encoded as UTF-8. An
// address without a scheme is taken as http. Empty for an empty text.
QUrl AddressForInput(const QString &text);

// The text goes to the top of the history; an entry equal to it without regard to case
// leaves. The history has no limit of its own: only its file's bounds apply when read.
void AddToHistory(QStringList &history, const QString &text);

// Moves every selected entry whose neighbour on that side is not selected by one place
// up (towards index 0) or down; a block of selected entries at the edge stays put.
// selected holds one flag per entry and follows the moves.
void MoveSelected(QStringList &entries, QList<bool> &selected, bool up);
