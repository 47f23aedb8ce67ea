// One label placed on the sheet of a print layout.
#pragma once

#include <QtGui/QImage>
#include <memory>

class TPrintLayout;
class TPrintItem;

// How a placed label's Left and Top are read.
enum : int {
    PlaceAbsolute = 0, // Left/Top give the top-left corner
    PlaceAligned = 1,  // placed against the label at AlignWith; Left/Top unused
    PlaceCentred = 2,  // Left/Top give the centre
};

// Side of the reference label an aligned label sits on.
enum : int { AlignRight = 0, AlignBelow = 1, AlignLeft = 2, AlignAbove = 3 };

class TPlacedPrintItem
{
public:
    TPlacedPrintItem(TPrintLayout *layout, std::shared_ptr<TPrintItem> itemType)
        : Layout(layout), ItemType(std::move(itemType))
    {
    }

    // True for the disc and the second disc, whose Width is the outer diameter and
    // Height the inner one.
    bool IsDisc() const;

    TPrintLayout *Layout = nullptr; // the owning layout; not owned
    std::shared_ptr<TPrintItem> ItemType;
    double Left = 0.0; // layout units
    double Top = 0.0;
    double Width = 0.0; // 0 = size from the design
    double Height = 0.0;
    double Spine = 0.0;
    int Aligned = PlaceAbsolute;
    int AlignWith = -1; // index of the reference label in the layout's Items; < 0 none
    int AlignTo = AlignRight;
    QImage Picture;        // preview of the placed label, drawn by the print dialog
    bool Selected = true;  // only selected labels are printed
};
