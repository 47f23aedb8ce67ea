// Moving the files of a folder.
#pragma once

#include "model/globals/FileMask.h"

#include <QtCore/QString>

// Moves every file (not folder) of source matching mask into dest, which is created with
// its parents. Nothing happens when both are the same folder, also through a link. Each
// file is copied beside its destination, read back equal to its source and only then put
// in place, replacing a file of the same name; its source is deleted after that. A file
// that already is its own destination is left alone. From a folder that cannot be
// written (or the program's installed data) files are copied only, and never over an
// existing file. Returns false when any file was not moved as described; never throws.
bool MoveFolderFiles(const QString &source, const QString &dest, const QString &mask);
