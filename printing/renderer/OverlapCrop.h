// Cuts the bleed of a label picture where it would cover a label already on the sheet.
#pragma once

#include <QtGui/QImage>
#include <vector>

// A label picture's place on the sheet in inches.
struct TPlacedRect
{
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Inches cut from each edge.
struct TCropInches
{
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Any() const { return Left != 0 || Top != 0 || Right != 0 || Bottom != 0; }
};

// Whether two extents overlap once each has lost the bleed at both ends.
bool ExtentsOverlap(double a1, double a2, double b1, double b2);

// What r must lose so that it reaches no more than the bleed into placed.
TCropInches OverlapCrop(const TPlacedRect &r, const TPlacedRect &placed);

// Crops picture against every rectangle of placed, in order, and adds its final place to
// placed. left and top (inches) are where it is drawn and follow the crop; resolution is
// the device's pixels per inch and scale the stretch the picture is drawn with.
void CropToPlacedLabels(QImage &picture, double &left, double &top, double resolution, double scale,
                        std::vector<TPlacedRect> &placed);
