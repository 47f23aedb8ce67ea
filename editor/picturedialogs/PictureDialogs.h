// Sets the entry routines of the picture dialogs (properties, resize, effects and the
// large-picture question).
#pragma once

void RegisterPictureDialogs();
