// A print layout: one sheet of paper with the labels placed on it, its paper size,
// orientation and media type, and the parameters of the grid that built it. Stored as
// one XML file (PrintLayoutFile.h).
#pragma once

#include "model/layouts/PlacedPrintItem.h"
#include "model/layouts/PrintItem.h"

#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>
#include <vector>

class TPrintLayout
{
public:
    // Shares itemTypes and reads fileName (nothing happens when it does not exist).
    // Reading errors propagate as LayoutFileError.
    static std::unique_ptr<TPrintLayout> Create(const QString &fileName, const TPrintItemArray &itemTypes);
    // Makes ten label types of its own, named from the main window's texts, then reads
    // fileName. For callers without a print dialog that only read label sizes.
    static std::unique_ptr<TPrintLayout> CreateWithOwnItems(const QString &fileName);
    // An empty layout on the printer's page size, never saved.
    static std::unique_ptr<TPrintLayout> CreateNew(const QString &name, int orientation, int units,
                                                   const TPrintItemArray &itemTypes);

    TPrintLayout(const TPrintLayout &) = delete;
    TPrintLayout &operator=(const TPrintLayout &) = delete;

    // Lengths in the layout's Units, in inches, and back.
    double UnitsToInches(double value) const;
    double InchesToUnits(double value) const;

    int Units() const { return m_units; }
    // Converts the grid lengths and every placed label's lengths to the new units; the
    // custom page size is left alone (the dialog converts it itself).
    void SetUnits(int newUnits);

    // Appends a selected label of the type with that ID; nothing when no type has it.
    // Returns the new label or nullptr.
    TPlacedPrintItem *AddPlacedItem(int id, int aligned, int alignTo, int alignWith, double spine,
                                    double height, double width, double top, double left);

    // Marks the grid values present and stores them (lengths in the layout's units).
    void SetGridInfo(int gridId, int rows, int columns, double left, double top, double width, double height,
                     double distH, double distV);

    // Takes every value of source except Name, FileName and Notes; the placed labels
    // become copies of their own in the same order.
    void Assign(const TPrintLayout &source);

    // Replaces the layout with the file at path (FileName stays as it is, so an imported
    // file is never written back). Nothing happens when the file does not exist. On an
    // error the layout is left exactly as it was and LayoutFileError is thrown.
    void Load(const QString &path);
    // Reads FileName.
    void Load() { Load(FileName); }
    // Writes FileName, first naming a new layout in the layouts folder after its Name.
    // Throws LayoutFileError when the folder or the file cannot be written.
    void Save();

    TPrintItemArray ItemTypes;
    std::vector<std::unique_ptr<TPlacedPrintItem>> Items; // file order; AlignWith indexes into it
    bool PrinterPageSize = true;
    double CustomPageWidth = 0.0; // layout units
    double CustomPageHeight = 0.0;
    int Orientation = 1; // 1 portrait, 2 landscape
    QString FileName;
    QString Name;
    bool GridInfoPresent = false;
    int GridID = 0;
    int GridRows = 0;
    int GridColumns = 0;
    double GridLeft = 0.0; // layout units
    double GridTop = 0.0;
    double GridWidth = 0.0;
    double GridHeight = 0.0;
    double GridDistH = 0.0;
    double GridDistV = 0.0;
    QString Notes;
    int MediaType = 0; // printer media type id; 0 none

private:
    TPrintLayout() = default;
    // Takes every field of other except FileName and ItemTypes.
    void TakeContents(TPrintLayout &other);

    int m_units = LayoutUnitInches;
};

// Position of a placed label's top-left corner in its layout's units. An aligned label
// sits against its reference label; a reference that is out of range or a chain that
// runs in a circle places the label by its own Left/Top.
double PlacedLeft(const TPlacedPrintItem &item);
double PlacedTop(const TPlacedPrintItem &item);
// PlacedLeft and PlacedTop of every label of layout, in the order of Items, each
// reference chain followed once (a sheet of many labels aligned one to the next).
std::vector<QPointF> PlacedPositions(const TPrintLayout &layout);

// Repairs AlignWith references after loading: an aligned label whose reference is out
// of range, itself, or part of a circle becomes absolute.
void ValidateAlignment(TPrintLayout &layout);
