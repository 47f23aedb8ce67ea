// The zoom a design is rendered at for printing, and the factor the printer stretches
// that rendering by.
#pragma once

class TCDLabel;

// The smallest zoom in percent that gives at least 300 pixels per inch and at least one
// picture pixel per rendered pixel for every picture on the sides' current object lists.
int PrintRenderZoom(const TCDLabel &label);

// Zoom capped at the device's resolution, and the remaining stretch (>= 1) that makes a
// side of w inches w x dpi device pixels wide. dpi 0 counts as 300.
void RenderZoomAndScale(int dpi, int renderZoom, int &zoom, double &scale);
