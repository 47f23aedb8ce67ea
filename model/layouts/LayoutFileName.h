// File names of new print layouts.
#pragma once

#include <QtCore/QString>

// The name of a layout's file: name without the characters " * / : < > ? \ |, plus
// ".xml". With unique, a name whose file already exists in folder (or an empty one)
// gets " (2)", " (3)", ... before ".xml". folder ends with "/" or is empty.
QString MakeLayoutFileName(const QString &folder, const QString &name, bool unique);
