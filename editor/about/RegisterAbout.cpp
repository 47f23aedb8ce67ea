/*
 * Fills the shared dialog routines with pointers to this folder's window functions and then
 * installs the F1 filter; callers that go through the table depend on this having run first.
 */
#include "editor/about/RegisterAbout.h"

#include "editor/about/About.h"
#include "editor/about/CheckUpdates.h"
#include "editor/about/ErrorWindow.h"
#include "editor/about/Help.h"
#include "editor/about/TipOfTheDay.h"
#include "editor/about/TutorialBalloon.h"
#include "editor/dialogs/DialogRoutines.h"

void RegisterAboutDialogs()
{
    TDialogRoutines &routines = DialogRoutines();
    routines.ShowAbout = &ShowAbout;
    routines.ShowHelp = &ShowHelp;
    routines.ShowTutorial = &ShowTutorial;
    routines.ShowCheckUpdates = &ShowCheckUpdates;
    routines.RunTipOfTheDay = &RunTipOfTheDay;
    routines.ShowErrorReport = &ShowErrorReport;
    InstallHelpKey();
}
