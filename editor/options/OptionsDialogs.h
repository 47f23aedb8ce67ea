// Links the options dialog and the configuration wizard to the main window's commands.
#pragma once

class TfrmVelmoraMain;

// Sets the ShowOptions and ShowConfigWizard routines. After every apply of the options
// dialog the main window re-captions itself, its position fields follow the display unit,
// and the active document takes the settings and redraws; a browser that showed the old
// backgrounds folder goes to the new one.
void RegisterOptionsDialogs(TfrmVelmoraMain &main);
