/*
 * Converts lengths to inches through one factor per unit and builds the label types that hold such
 * lengths.
 */
#include "model/layouts/PrintItem.h"

double LayoutUnitsPerInch(int units)
{
    switch (units) {
    case LayoutUnitCm:
        return 2.54;
    case LayoutUnitMm:
        return 25.4;
    default:
        return 1.0;
    }
}

TPrintItem::TPrintItem(int id, double width, double height, double spine, int units, const QString &name)
    : ID(id), Width(width), Height(height), Spine(spine), Name(name), Units(units)
{
}

double TPrintItem::UnitsToInches(double value) const
{
    // 25.4 mm times 1 / 25.4 gives 1 inch.
    return value * (1.0 / LayoutUnitsPerInch(Units));
}
