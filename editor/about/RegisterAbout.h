// Puts the about box, the tip of the day, the help, the tutorial balloons, the error
// report window and the update check into the dialog routines; called once at start-up.
#pragma once

void RegisterAboutDialogs();
