// The one owner of command states. The rows of the action table say when each action is
// enabled; this routine computes the context once and applies the rules to the main
// window's actions, the document window's own actions of the same names, the menus that
// follow them, the size toolbar's edits and the booklet page box. Buttons elsewhere (the
// toolbox) follow the actions they run.
#pragma once

#include "editor/main/CommandContext.h"

class TDocumentWindow;
class TfrmVelmoraMain;

// What the states are computed from: the document window's part (none without one) and
// the main window's (its recent files).
TCommandContext CommandContextOf(const TfrmVelmoraMain *main, const TDocumentWindow *doc);

// Applies the states for the active document doc to main's actions and controls and to
// doc's own actions. Either may be null: without main only doc's own actions are set,
// without doc every document command is off.
void ApplyCommandStates(TfrmVelmoraMain *main, TDocumentWindow *doc);
