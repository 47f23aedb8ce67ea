// The one screen resolution the model computes with. Stored lengths, grips, shadows and
// grids are defined against it; HiDPI screens are served by Qt's device pixel ratio.
#pragma once

int ScreenPPI();

// Tests may use another resolution; 0 restores the default of 96.
void SetScreenPPIForTests(int ppi);
