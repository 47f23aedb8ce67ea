// What the print dialog does to the labels of a layout, apart from any window: their
// captions, shared sizes, alignment choices, removal, disc sides, grids, and how they
// compare with the design.
#pragma once

#include <QtCore/QStringList>
#include <vector>

class TCDLabel;
class TPrintLayout;
class TPlacedPrintItem;

// A label type's size in the design, in inches: width and height (a disc's outer and
// inner diameter) and the spine of the back inlay and the DVD/BD box (0 for others).
struct TDesignSize
{
    double Width = 0.0;
    double Height = 0.0;
    double Spine = 0.0;
};
TDesignSize DesignSizeOf(const TCDLabel &design, int id);

// One caption per placed label: the type's name, from the second label of a type on
// with " (n)" (Front, Front (2), Front (3)).
QStringList LabelCaptions(const TPrintLayout &layout);

// Gives every other label of the same type the width, height and spine of label index.
void CopySizeToSameType(TPrintLayout &layout, int index);

// Whether label candidate may be offered as the label that label selected aligns to:
// following the alignments from candidate must not lead back to selected. A chain that
// runs in a circle elsewhere ends where it closes.
bool MayAlignTo(const TPrintLayout &layout, int candidate, int selected);
// MayAlignTo for every label of the layout at once (false for selected itself).
std::vector<bool> AlignTargets(const TPrintLayout &layout, int selected);

// Takes label index out: labels aligned to it become absolute top-left where they are
// stored, references past it move up by one.
void RemovePlacedLabel(TPrintLayout &layout, int index);

// Gives the label the layout's label type with that ID; false when there is none.
bool SetPlacedItemType(TPlacedPrintItem &item, int id);
// Disc <-> second disc; other types stay. True when the type changed.
bool SwitchDiscLabel(TPlacedPrintItem &item);
// Disc places print the disc that has a design: both the first disc unless only the
// second disc has objects; with both designed and two or more places, the second place
// takes the second disc.
void AssignDiscSides(TPrintLayout &layout, bool discHasObjects, bool disc2HasObjects);
void AssignDiscSides(TPrintLayout &layout, const TCDLabel &design);

// The size of a label in its layout's units as used for positions: its own size when
// both lengths are set, else its type's; a disc is as high as it is wide.
void LabelSizeInUnits(const TPlacedPrintItem &item, double &width, double &height);
// How a label is placed, as its position box shows it: aligned (1) and centre (2) as
// stored, any other value is placed by its top-left corner (0).
int PlacementInUse(int aligned);
// The unit a layout's lengths are read in, as its units box shows it: cm (1) and mm (2)
// as stored, any other value is read as inches (0).
int UnitsInUse(int units);

// Left/Top of a label going from absolute top-left (0) to absolute centre (2) and back;
// other changes leave them alone.
void ConvertPosition(TPlacedPrintItem &item, int fromAligned, int toAligned);

// The first label with its own size (width and height both set) that differs from the
// design by 0.001 layout units or more; -1 when none.
int FindSizeMismatch(const TPrintLayout &layout, const TCDLabel &design);

// Replaces the layout's labels by rows x columns labels of type id, row by row, and
// stores the grid values. A disc occupies a square of its diameter (width).
void PlaceGrid(TPrintLayout &layout, int id, int rows, int columns, double left, double top, double width,
               double height, double distH, double distV);
