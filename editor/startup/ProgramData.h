// The program's read-only data folder as the editor uses it: the installed one
// (ProgramDataFolder), or a folder a test puts in its place.
#pragma once

#include <QtCore/QString>

// Ends with "/".
QString SeedFolder();
// Replaces the folder (tests); an empty folder restores the installed one.
void SetSeedFolder(const QString &folder);
// The folder of the ".sil" language files.
QString LanguageFolder();
