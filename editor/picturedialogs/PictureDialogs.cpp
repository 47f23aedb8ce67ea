/*
 * Puts the entry functions of the picture dialogs into the table that DialogRoutines() returns, so
 * it has to run before anything calls through those four members.
 */
#include "editor/picturedialogs/PictureDialogs.h"

#include "editor/dialogs/DialogRoutines.h"
#include "editor/picturedialogs/ImgTransform.h"
#include "editor/picturedialogs/LargePictureAsk.h"
#include "editor/picturedialogs/PicProp.h"
#include "editor/picturedialogs/PicResize.h"

void RegisterPictureDialogs()
{
    TDialogRoutines &routines = DialogRoutines();
    routines.HandleLargePicture = HandleLargePicture;
    routines.RunPictureResize = RunObjectPictureResize;
    routines.RunPictureProperties = RunPictureProperties;
    routines.RunImageEffects = RunImageEffects;
}
