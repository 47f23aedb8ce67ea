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
// big-endian, UTF-8), without one as Windows-1252; lines end with CR LF, LF or CR.
QStringList ListFromBytes(const QByteArray &bytes);

// A missing or unreadable file gives an empty list.
QStringList LoadListFile(const QString &fileName);
// Writes the list through a temporary file; false with the cause when it failed.
bool SaveListFile(const QString &fileName, const QStringList &list, QString *cause = nullptr);

// The image-search page for words typed in the address box.
constexpr const char *kImageSearchAddress = "https://duckduckgo.com/";
// What the address box's text goes to: the text as an address when it holds "://" or
// ".", else the image-search results for it, the words percent-encoded as UTF-8. An
// address without a scheme is taken as http. Empty for an empty text.
QUrl AddressForInput(const QString &text);

// The history keeps at most this many entries, most recent first.
constexpr int kMaxHistory = 100;
// The text goes to the top of the history; an entry equal to it without regard to case
// leaves; entries beyond kMaxHistory drop off the end.
void AddToHistory(QStringList &history, const QString &text);

// Moves every selected entry whose neighbour on that side is not selected by one place
// up (towards index 0) or down; a block of selected entries at the edge stays put.
// selected holds one flag per entry and follows the moves.
void MoveSelected(QStringList &entries, QList<bool> &selected, bool up);
