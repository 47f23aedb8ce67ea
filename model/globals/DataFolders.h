// The program's data folders. Every folder path ends with "/" unless said otherwise; a
// folder the system does not give is an empty path, never an error.
#pragma once

#include <QtCore/QStandardPaths>
#include <QtCore/QString>

// The folder of the executable.
QString ExeFolder();

// $XDG_DATA_HOME/Velmora/ (by default ~/.local/share/Velmora/), created with its parents
// when missing; returned even when creating it failed.
QString UserDataFolder();
// There is no writable all-users folder: the shared data folder is the user's.
QString SharedDataFolder();
QString UserLayoutsFolder();
QString UserTemplatesFolder();

// The read-only data installed with the program (layouts, templates, presets, tips,
// languages, help, sample backgrounds), copied into the user's folders when missing.
// From the build tree: the source tree's data/ named by the marker file beside the
// executable; otherwise <prefix>/share/velmora/ beside the executable's bin folder.
QString ProgramDataFolder();
// The data folder the marker file "velmora-build-tree" in exeFolder names (its first
// line, with "/" added); empty when there is no such marker or it names nothing.
QString BuildTreeDataFolder(const QString &exeFolder);

// The user's layouts folder when it holds more than 9 "*.xml" files; else the shared one.
// Also from the build tree: the program's own data/ only seeds the user's folders.
QString LayoutsFolder();
// The rule of LayoutsFolder over given folders.
QString ChooseLayoutsFolder(const QString &userDataFolder, const QString &sharedDataFolder);
// The shared templates folder (also from the build tree).
QString TemplatesFolder();

QString DocumentsFolder(); // no trailing "/"
QString TempFolder();

// The setting "BackgroundsHomeFolder"; when it is empty it is first set to the user
// data folder + "Backgrounds/" (the program's own folder is not writable).
QString BackgroundsFolder();

// A standard folder of the desktop, without a trailing "/"; empty when there is none.
QString SpecialFolderPath(QStandardPaths::StandardLocation location);
