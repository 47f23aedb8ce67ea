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
// are missing. True when all went well.
bool CopySeedDataFiles();
// Moves "Presets.ini", layouts and templates from the older per-user folders into the
// current ones. True when all went well.
bool MoveOldUserDataFiles();
