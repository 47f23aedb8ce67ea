// A label type that print layouts can place (front inlay, disc, booklet, ...), and the
// length units that layouts and label types measure in.
#pragma once

#include <QtCore/QString>
#include <memory>
#include <vector>

class QImage;

// Units of a layout or a label type: 0 inches, 1 centimetres, 2 millimetres.
enum : int { LayoutUnitInches = 0, LayoutUnitCm = 1, LayoutUnitMm = 2 };

// Units per inch: 1, 2.54 or 25.4; any other unit value counts as inches.
double LayoutUnitsPerInch(int units);

class TPrintItem
{
public:
    TPrintItem(int id, double width, double height, double spine, int units, const QString &name);

    // A length in this type's units, in inches.
    double UnitsToInches(double value) const;

    int ID = 0;            // side index + 1 (1 Front ... 10 Any size)
    double Width = 0.0;    // designed size in Units; 0 until a rendering is handed in
    double Height = 0.0;
    double Spine = 0.0;
    const QImage *Picture = nullptr; // the side rendered at zoom 100; not owned
    QString Name;          // translated name of the type
    int Units = LayoutUnitInches;
};

// The ten label types of a print dialog, shared by every layout made with them.
using TPrintItemArray = std::vector<std::shared_ptr<TPrintItem>>;
