// Start-up registration of the disc-contents windows: the drive selection, the CDDB
// look-up and the contents editor.
#pragma once

void RegisterContentsDialogs();
