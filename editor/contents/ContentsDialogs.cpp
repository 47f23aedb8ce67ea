/*
 * Enters the disc-contents functions in the shared routines table, through which the contents
 * editor, for one, reaches the CD look-up.
 */
#include "editor/contents/ContentsDialogs.h"

#include "editor/contents/CDDBDlg.h"
#include "editor/contents/FileListEditor.h"
#include "editor/contents/SelectDrive.h"
#include "editor/dialogs/DialogRoutines.h"

void RegisterContentsDialogs()
{
    TDialogRoutines &routines = DialogRoutines();
    routines.RunSelectDrive = RunSelectDrive;
    routines.CDDBLookup = CDDBLookup;
    routines.EditFileList = EditFileList;
}
