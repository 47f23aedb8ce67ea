// The one-time moves of data files into the current data folders. Neither ever replaces
// a file the user already has, so a move that is tried again (after an error) cannot
// put stock files over the user's edited ones.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// Copies every file of source matching one of masks into dest (created when missing)
// unless dest already holds a file of that name; with removeSource, a source file is
// deleted once it is safely in dest. Nothing happens when both are the same folder.
// False when a copy failed; the files that could be handled are handled.
bool MoveMissingFiles(const QString &source, const QString &dest, const QStringList &masks, bool removeSource);

// Puts the stock layouts, templates, "Presets.ini" and sample backgrounds (with their
// "Tiles" folder) of the program's data folder into the user's data folders where they
// are missing, and notes that the user has been offered every stock layout. True when
// all went well.
bool CopySeedDataFiles();
// Every start after the first: puts the stock templates, "Presets.ini" and sample
// backgrounds that are missing back into the user's folders (a file of the user's is never
// replaced). True when all went well.
bool RestoreMissingDataFiles();
// Later starts: puts the stock layouts of releases newer than the last one offered to the
// user into the layouts folder, where the user has no file of that name. Each stock layout
// is offered once: one the user deleted stays deleted. The program's data folder lists its
// layouts with their release in "StockLayouts.txt" (release, a tab, the file name); a user
// offered no release yet has the first one, unless the layouts folder holds no layout at
// all (a new data folder): then every stock layout is offered. True when all went well (otherwise the next
// start tries again).
bool CopyNewStockLayouts();
// Moves "Presets.ini", layouts and templates from the older per-user folders into the
// current ones. True when all went well.
bool MoveOldUserDataFiles();
