/*
 * Creates print layouts, converts their lengths between units and copies or moves their contents.
 * The factories hand a new layout its label types before a file is read, because AddPlacedItem can
 * only place labels whose ID is among ItemTypes. Lengths are plain numbers in the unit m_units
 * names, so SetUnits rescales the grid and label lengths together with it. Each label points back
 * to the layout holding it, and Assign and TakeContents keep that pointer right.
 */
#include "model/layouts/PrintLayout.h"

#include "model/globals/DataFolders.h"
#include "model/layouts/LayoutFileName.h"
#include "model/services/ModelServices.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

std::unique_ptr<TPrintLayout> TPrintLayout::Create(const QString &fileName, const TPrintItemArray &itemTypes)
{
    std::unique_ptr<TPrintLayout> layout(new TPrintLayout);
    layout->FileName = fileName;
    layout->ItemTypes = itemTypes;
    layout->Load();
    return layout;
}

std::unique_ptr<TPrintLayout> TPrintLayout::CreateWithOwnItems(const QString &fileName)
{
    // Ordered by type ID: entry i names the type with ID i + 1, so the first is ID 1 and the last
    // ID 10.
    static const char *const nameIds[10] = {"IDS_19", "IDS_20", "IDS_21", "IDS_22", "IDS_23",
                                            "IDS_24", "IDS_25", "IDS_26", "IDS_30", "IDS_31"};
    TPrintItemArray types;
    for (int i = 0; i < 10; ++i)
        types.push_back(std::make_shared<TPrintItem>(i + 1, 0.0, 0.0, 0.0, LayoutUnitInches,
                                                     Services().MainText(QLatin1String(nameIds[i]))));
    return Create(fileName, types);
}

std::unique_ptr<TPrintLayout> TPrintLayout::CreateNew(const QString &name, int orientation, int units,
                                                      const TPrintItemArray &itemTypes)
{
    std::unique_ptr<TPrintLayout> layout(new TPrintLayout);
    layout->Name = name;
    layout->Orientation = orientation;
    layout->ItemTypes = itemTypes;
    // Only zero lengths exist yet, so this just sets the unit.
    layout->SetUnits(units);
    return layout;
}

double TPrintLayout::UnitsToInches(double value) const
{
    return value * (1.0 / LayoutUnitsPerInch(m_units));
}

double TPrintLayout::InchesToUnits(double value) const
{
    return value * LayoutUnitsPerInch(m_units);
}

void TPrintLayout::SetUnits(int newUnits)
{
    // Taken before m_units changes, as it needs both units: from centimetres to millimetres 25.4 /
    // 2.54 = 10, so a Left of 2.5 becomes 25.
    const double r = LayoutUnitsPerInch(newUnits) / LayoutUnitsPerInch(m_units);
    m_units = newUnits;
    for (double *v : {&GridLeft, &GridTop, &GridWidth, &GridHeight, &GridDistH, &GridDistV})
        *v *= r;
    for (const auto &item : Items) {
        item->Left *= r;
        item->Top *= r;
        item->Width *= r;
        item->Height *= r;
        item->Spine *= r;
    }
}

TPlacedPrintItem *TPrintLayout::AddPlacedItem(int id, int aligned, int alignTo, int alignWith, double spine,
                                              double height, double width, double top, double left)
{
    for (const auto &type : ItemTypes) {
        if (!type || type->ID != id)
            continue;
        auto item = std::make_unique<TPlacedPrintItem>(this, type);
        item->Aligned = aligned;
        item->AlignTo = alignTo;
        item->AlignWith = alignWith;
        item->Spine = spine;
        item->Height = height;
        item->Width = width;
        item->Top = top;
        item->Left = left;
        Items.push_back(std::move(item));
        // Items holds the labels by pointer, so this address stays good while the list grows,
        // until the label itself is removed.
        return Items.back().get();
    }
    return nullptr;
}

void TPrintLayout::SetGridInfo(int gridId, int rows, int columns, double left, double top, double width,
                               double height, double distH, double distV)
{
    GridInfoPresent = true;
    GridID = gridId;
    GridRows = rows;
    GridColumns = columns;
    GridLeft = left;
    GridTop = top;
    GridWidth = width;
    GridHeight = height;
    GridDistH = distH;
    GridDistV = distV;
}

void TPrintLayout::Assign(const TPrintLayout &source)
{
    if (&source == this)
        return;
    // Sets the unit before the grid and labels are copied below; a later call would rescale values
    // already in source's unit.
    SetUnits(source.m_units);
    MediaType = source.MediaType;
    ItemTypes = source.ItemTypes;
    Items.clear();
    for (const auto &from : source.Items) {
        // The copy points to this layout, not to source, and shares the label type. Its Picture
        // stays empty.
        auto item = std::make_unique<TPlacedPrintItem>(this, from->ItemType);
        item->Left = from->Left;
        item->Top = from->Top;
        item->Width = from->Width;
        item->Height = from->Height;
        item->Spine = from->Spine;
        item->Aligned = from->Aligned;
        // Stays valid as an index because the labels are copied in the same order and none is left
        // out.
        item->AlignWith = from->AlignWith;
        item->AlignTo = from->AlignTo;
        item->Selected = from->Selected;
        Items.push_back(std::move(item));
    }
    PrinterPageSize = source.PrinterPageSize;
    CustomPageWidth = source.CustomPageWidth;
    CustomPageHeight = source.CustomPageHeight;
    Orientation = source.Orientation;
    GridInfoPresent = source.GridInfoPresent;
    GridID = source.GridID;
    GridRows = source.GridRows;
    GridColumns = source.GridColumns;
    GridLeft = source.GridLeft;
    GridTop = source.GridTop;
    GridWidth = source.GridWidth;
    GridHeight = source.GridHeight;
    GridDistH = source.GridDistH;
    GridDistV = source.GridDistV;
}

void TPrintLayout::TakeContents(TPrintLayout &other)
{
    // Frees this layout's former labels, so pointers to them end here; the moved ones still point
    // to other until the loop below relinks them.
    Items = std::move(other.Items);
    for (const auto &item : Items)
        item->Layout = this;
    PrinterPageSize = other.PrinterPageSize;
    CustomPageWidth = other.CustomPageWidth;
    CustomPageHeight = other.CustomPageHeight;
    Orientation = other.Orientation;
    Name = other.Name;
    GridInfoPresent = other.GridInfoPresent;
    GridID = other.GridID;
    GridRows = other.GridRows;
    GridColumns = other.GridColumns;
    GridLeft = other.GridLeft;
    GridTop = other.GridTop;
    GridWidth = other.GridWidth;
    GridHeight = other.GridHeight;
    GridDistH = other.GridDistH;
    GridDistV = other.GridDistV;
    Notes = other.Notes;
    // Set directly, since the lengths taken over are already in this unit and SetUnits would scale
    // them a second time.
    m_units = other.m_units;
    MediaType = other.MediaType;
}

