// Named sets of label sizes ("Presets.ini") and their exchange with a design.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>
#include <QtCore/QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class TCDLabel;
class TPrintLayout;

// One kind of label in a preset: visible, up to four lengths (in the preset's units) and
// one integer (the business card's rectangular flag).
struct TPresetEntry
{
    bool Visible = false;
    double Dim1 = 0.0;
    double Dim2 = 0.0;
    double Dim3 = 0.0;
    double Dim4 = 0.0;
    int32_t Val1 = 0;

    double &Dim(int i) { return i == 0 ? Dim1 : i == 1 ? Dim2 : i == 2 ? Dim3 : Dim4; }
    double Dim(int i) const { return const_cast<TPresetEntry *>(this)->Dim(i); }
    bool operator==(const TPresetEntry &) const = default;
};

// Entries: 0 Front, 1 Inside, 2 Back, 3 DVD/BD box, 4 Booklet, 5 Disc, 6 Business card,
// 7 Sleeve, 8 Any size.
enum TPresetKind : int {
    pkFront = 0,
    pkInside,
    pkBack,
    pkDVDBox,
    pkBooklet,
    pkDisc,
    pkBusiness,
    pkSleeve,
    pkAnySize,
};
inline constexpr int kPresetEntries = 9;

struct TPreset
{
    QString Name;
    int32_t Units = 0; // 0 inches, 1 centimetres, 2 millimetres
    std::array<TPresetEntry, kPresetEntries> Entries{};
    bool operator==(const TPreset &) const = default;
};
using TPresetArray = std::vector<TPreset>;

// The side index of the design for an entry, and the entry of a side (the second disc
// shares the disc's).
int PresetEntrySide(int entry);
int PresetEntryOfSide(int side);

// Bounds against damaged or hostile presets files: a larger file is refused before it is
// read (a preset takes under a kilobyte), and no more presets than this are made of one.
inline constexpr qint64 kMaxPresetsFileSize = 1024 * 1024;
inline constexpr int kMaxPresets = 10000;

// The design's values in inches (Units 0).
TPreset PresetFromLabel(const TCDLabel &label);
// Writes a preset (in its units) into the design: sides enabled, dimensions (the front's
// for the inside), the card's shape; then the side rectangles are recomputed.
void PresetToLabel(const TPreset &preset, TCDLabel &label);
// Every length multiplied by the factor from the preset's unit to newUnits.
void ConvertPresetUnits(TPreset &preset, int newUnits);
// The factor from one unit to another (0 inches, 1 cm, 2 mm).
double UnitFactor(int from, int to);

// The lengths a length box accepts: 0.1 to 20 inches in the unit.
double ClampLength(double value, int units);
// Keeps the hole of a disc entry (Dim2) or of a card entry (Dim3) smaller than the label,
// as the design keeps it (MaxHoleDiameter); true when the hole had to shrink.
bool KeepHoleInside(TPresetEntry &entry, int kind, int units);

// A number as the presets file stores it: up to 15 significant digits with the locale's
// decimal separator.
QString PresetFloatToText(double value);
// Read with the locale's separator only; empty when it is no number.
std::optional<double> PresetTextToFloat(const QString &text);

// The presets of an INI text: every "Preset<i>" section below "NrOfPresets", a missing
// one with the defaults. A missing or unreadable value takes the one of design (converted
// from inches into the preset's units); a length outside what a length box accepts is
// limited to it, a hole to the label. The count ends at the last section present and at kMaxPresets.
TPresetArray ReadPresets(const QByteArray &ini, const TPreset &design);
QByteArray WritePresets(const TPresetArray &presets);

// SharedDataFolder() + "Presets.ini".
QString PresetsFileName();
// Reads the presets file, first copying the program's own "Presets.ini" there when it is
// missing. A missing file gives no presets; false (and the cause) when it cannot be read
// or is larger than kMaxPresetsFileSize.
bool LoadPresetsFile(const QString &fileName, const QString &seedFileName, const TPreset &design,
                     TPresetArray &presets, QString *cause);
// Replaces the file only when the whole new text was written.
bool SavePresetsFile(const QString &fileName, const TPresetArray &presets, QString *cause);

// Takes the sizes of the labels a layout places into a preset: every placed label's entry
// becomes visible, and one with a size of its own sets that entry's width and height (a
// sleeve's printed height becomes one panel; sizes a design would refuse are left out).
// Spine widths are not changed.
void ApplyLayoutSizesToPreset(const TPrintLayout &layout, TPreset &preset);
