// The disc-printing launcher: an outside library, named by the system-wide settings,
// that tells whether a disc-labelling drive is present and takes a picture of the disc
// label to print it with its own options window.
//
// The library path is read only from HKEY_LOCAL_MACHINE, which the file registry fills
// from the read-only system file: a user's settings can never name a library to load.
#pragma once

#include <QtCore/QString>
#include <string>

class Registry;

// Loads the two entry points once, from the library named by the value
// "LsPrintLauncher" of HKEY_LOCAL_MACHINE\SOFTWARE\LightScribe. Always true; when
// anything is missing nothing is loaded. The first form reads the program's registry.
bool LoadLightScribe();
bool LoadLightScribe(const Registry &registry);

// proc := the address of name in the library at path (a library already in the process is
// used as it is); true at once when proc is already set. False when the library cannot
// be loaded or lacks the name.
bool GetLauncherProc(const QString &path, const char *name, void *&proc);

// True when both entry points are loaded and the launcher reports a drive.
bool HaveLightScribeDrive();

// Hands the picture file to the launcher, which then deletes it itself; true when the
// launcher took it. False without a launcher.
bool LaunchLightScribePrint(const QString &fileName);

// The command text handed to the launcher: --filename "<file>" --deleteImageFile 1.
std::u16string LightScribeCommand(const QString &fileName);

// Forgets the entry points so that the next LoadLightScribe reads the settings again
// (the libraries stay loaded). For tests.
void ForgetLightScribe();
