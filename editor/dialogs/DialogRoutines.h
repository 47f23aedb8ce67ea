// Entry routines of the editing dialogs. Each dialog registers its routine here when it
// is linked into the program (see the dialog's own Register… function, called once at
// start-up); the commands that open a dialog are enabled only while its routine is set,
// so a command never runs without the window it needs.
#pragma once

#include <functional>

class QWidget;
class TCDObject;
class TCDLabel;

struct TDialogRoutines
{
    // Each member: the dialog's entry routine, or empty while the dialog is not built.
    // Members are added by the dialogs themselves; keep one line per routine.
};

// The one table of the program.
TDialogRoutines &DialogRoutines();
