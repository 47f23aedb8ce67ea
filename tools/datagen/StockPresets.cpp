// "Presets.ini": named sets of label sizes for the label properties dialog. Each preset
// holds all nine kinds of label (in millimetres) and says which of them are visible.
#include "tools/datagen/ShippedData.h"

#include <array>

namespace {

// One kind of label in a preset: Visible, Dim1..Dim4, Val1.
struct TEntry
{
    bool Visible = false;
    double Dim[4] = {0, 0, 0, 0};
    int Val1 = 0;
};

// The entries in the file's order: front, inside, back, DVD/BD box, booklet, disc,
// business card, sleeve, any size.
enum : int { eFront, eInside, eBack, eDVD, eBooklet, eDisc, eCard, eSleeve, eAny, eCount };
using TEntries = std::array<TEntry, eCount>;

// The stock sizes every preset starts from (the figures of the stock layouts).
TEntries StockSizes()
{
    TEntries e;
    e[eFront] = {false, {120, 120, 0, 0}, 0};
    e[eInside] = {false, {120, 120, 0, 0}, 0};
    e[eBack] = {false, {151, 118, 6.5, 0}, 0};
    e[eDVD] = {false, {273, 183, 14, 0}, 0};
    e[eBooklet] = {false, {120, 120, 0, 0}, 0};
    e[eDisc] = {false, {117, 41, 0, 0}, 0};
    e[eCard] = {false, {80, 60, 15, 5}, 1};
    e[eSleeve] = {false, {125, 125, 0, 0}, 0};
    e[eAny] = {false, {152.4, 101.6, 0, 0}, 0};
    return e;
}

struct TStockPreset
{
    const char *Name;
    std::initializer_list<int> Visible;
    void (*Adjust)(TEntries &) = nullptr;
};

// The standard float-to-text form: up to 15 significant digits, "." as separator.
QByteArray Number(double value)
{
    return QByteArray::number(value, 'g', 15);
}

} // namespace

QByteArray StockPresetsIni()
{
    static const TStockPreset presets[] = {
        {"Standard jewel case", {eFront, eInside, eBack, eDisc}},
        {"Slim jewel case", {eFront, eInside, eDisc}},
        {"DVD box", {eDVD, eDisc}},
        {"Slim DVD box", {eDVD, eDisc}, [](TEntries &e) { e[eDVD] = {false, {268, 183, 9, 0}, 0}; }},
        {"Business card disc", {eCard}},
        {"Disc sleeve", {eSleeve, eDisc}},
    };
    QByteArray out;
    out += "[General]\n";
    out += "NrOfPresets=" + QByteArray::number(int(std::size(presets))) + "\n";
    for (size_t i = 0; i < std::size(presets); ++i) {
        const TStockPreset &preset = presets[i];
        TEntries entries = StockSizes();
        if (preset.Adjust)
            preset.Adjust(entries);
        for (int visible : preset.Visible)
            entries[size_t(visible)].Visible = true;
        out += "\n[Preset" + QByteArray::number(qulonglong(i)) + "]\n";
        out += "Name=" + QByteArray(preset.Name) + "\n";
        out += "Units=2\n"; // millimetres
        for (int j = 0; j < eCount; ++j) {
            const TEntry &e = entries[size_t(j)];
            const QByteArray n = QByteArray::number(j);
            out += "Visible" + n + "=" + (e.Visible ? "1" : "0") + "\n";
            for (int d = 0; d < 4; ++d)
                out += "Dim" + QByteArray::number(d + 1) + n + "=" + Number(e.Dim[d]) + "\n";
            out += "Val1" + n + "=" + QByteArray::number(e.Val1) + "\n";
        }
    }
    return out;
}
