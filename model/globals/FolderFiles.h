// Moving the files of a folder, or a whole folder's contents.
#pragma once

#include "model/globals/FileMask.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

// Moves every file (not folder) of source matching mask into dest, which is created with
// its parents. Nothing happens when both are the same folder, also through a link. Each
// file is copied beside its destination, read back equal to its source and only then put
// in place, replacing a file of the same name; its source is deleted after that. A file
// that already is its own destination is left alone. From a folder that cannot be
// written (or the program's installed data) files are copied only, and never over an
// existing file. Returns false when any file was not moved as described; never throws.
bool MoveFolderFiles(const QString &source, const QString &dest, const QString &mask);

// Moves everything source holds (files, folders with all they hold, symbolic links as
// links) into dest, which is created with its parents; folders merge into folders of the
// same name there, and files replace files of the same name as above. Nothing is deleted
// from source before its copy is complete and read back equal; a folder of source is
// removed once it is empty. From a folder that cannot be written things are copied only.
// Returns the full paths of source that could not be moved and are still there (their
// copies may have been made), in the order met; empty when everything moved, also when
// source is missing or is dest. Never throws.
// keep (when given) is asked about every file or link of source that would replace one
// of the same name in dest; true leaves both where they are (the source's path is then
// among those returned). step (when given) is called after each file or link; false
// stops the move there, and what was not moved yet stays and is returned.
QStringList MoveFolderContents(const QString &source, const QString &dest,
                               const std::function<bool(const QString &sourcePath)> &keep = {},
                               const std::function<bool()> &step = {});
