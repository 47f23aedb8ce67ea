// The program's own read-only data folder: layouts, templates, presets, tips and
// language files as installed beside the program. Running from the build tree (a marker
// file beside the executable names the source tree's data folder) uses that folder.
#pragma once

#include <QtCore/QString>

// Ends with "/".
QString ProgramDataFolder();
// Replaces the folder (tests); an empty folder restores the default.
void SetProgramDataFolder(const QString &folder);
// The folder of the ".sil" language files.
QString LanguageFolder();
