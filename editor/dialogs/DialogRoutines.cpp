/*
 * Hands out one shared routine table, built on first call.
 */
#include "editor/dialogs/DialogRoutines.h"

TDialogRoutines &DialogRoutines()
{
    static TDialogRoutines routines;
    return routines;
}
