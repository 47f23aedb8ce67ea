// File names of new print layouts.
#pragma once

#include <QtCore/QString>

// The name of a layout's file: name without the characters " * / : < > ? \ |, plus
// ".xml". With unique, a name whose file already exists in folder (or an empty one)
// gets " (2)", " (3)", ... before ".xml". folder ends with "/" or is empty. A long name is
// cut at a character boundary so that the file name stays within the file system's limit
// (255 bytes in UTF-8).
QString MakeLayoutFileName(const QString &folder, const QString &name, bool unique);
