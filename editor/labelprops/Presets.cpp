/*
 * Keeps sets of label sizes and moves them between INI text, a design and a print layout.
 * PresetFromLabel and PresetToLabel both go through EntryDims, which pairs an entry's lengths with
 * the design's fields, so one table serves both directions. ReadPresets takes a design's preset as
 * the fallback, converts it to the units of each section and limits what it reads with ClampLength
 * and KeepHoleInside; WritePresets writes the same key names. Lengths stand in the preset's own
 * Units, while the design's are in inches.
 */
#include "editor/labelprops/Presets.h"

#include "editor/labelprops/IniFile.h"
#include "model/document/CDLabel.h"
#include "model/document/LabelHoles.h"
#include "model/globals/DataFolders.h"
#include "model/globals/Lengths.h"
#include "model/layouts/LayoutDesignSize.h"
#include "model/layouts/PrintLayout.h"
#include "model/sides/RoundSide.h"
#include "platform/SaveFile.h"

#include <QtCore/QLocale>
#include <algorithm>
#include <cmath>

namespace {

// Indexed by TPresetKind, so both must keep the same order. The index is also the last digit of
// the keys in the presets file; moving an entry would give stored sizes to another kind of label.
constexpr int kEntrySide[kPresetEntries] = {siFront,    siInside,       siBack,   siDVDBox, siBooklet,
                                            siDisc,     siBusinessCard, siSleeve, siAnySize};

// The design values an entry mirrors (null for lengths it does not keep).
std::array<double *, 4> EntryDims(TLabelDimensions &d, int entry)
{
    // The pointers go into d itself, so writing through them changes the design and they last no
    // longer than d. Front and inside get the same two fields.
    switch (entry) {
    case pkFront:
    case pkInside:
        return {&d.FrontWidth, &d.FrontHeight, nullptr, nullptr};
    case pkBack:
        return {&d.BackWidth, &d.BackHeight, &d.BackSpine, nullptr};
    case pkDVDBox:
        return {&d.DVDWidth, &d.DVDHeight, &d.DVDSpine, nullptr};
    case pkBooklet:
        return {&d.BookletWidth, &d.BookletHeight, nullptr, nullptr};
    case pkDisc:
        return {&d.DiscOuterDiameter, &d.DiscInnerDiameter, nullptr, nullptr};
    case pkBusiness:
        return {&d.BusinessWidth, &d.BusinessHeight, &d.BusinessHoleDiameter, &d.BusinessCornerRadius};
    case pkSleeve:
        return {&d.SleeveWidth, &d.SleeveHeight, nullptr, nullptr};
    case pkAnySize:
        return {&d.AnyWidth, &d.AnyHeight, nullptr, nullptr};
    default:
        return {nullptr, nullptr, nullptr, nullptr};
    }
}

QString Key(const char *name, int j)
{
    return QLatin1String(name) + QString::number(j);
}

} // namespace

int PresetEntrySide(int entry)
{
    return entry >= 0 && entry < kPresetEntries ? kEntrySide[entry] : siFront;
}

int PresetEntryOfSide(int side)
{
    // The second disc is not in kEntrySide; without this test it would fall through to the front.
    if (side == siDisc2)
        return pkDisc;
    for (int j = 0; j < kPresetEntries; ++j)
        if (kEntrySide[j] == side)
            return j;
    return pkFront;
}

TPreset PresetFromLabel(const TCDLabel &label)
{
    TPreset preset;
    // A copy, because EntryDims needs a dimension record it may write to and the label is const
    // here.
    TLabelDimensions dims = label.Dim;
    for (int j = 0; j < kPresetEntries; ++j) {
        TPresetEntry &e = preset.Entries[j];
        const TCDSide *side = label.GetSide(kEntrySide[j]);
        // A side the label does not have counts as not visible.
        e.Visible = side && side->GetEnabled();
        const auto values = EntryDims(dims, j);
        for (int i = 0; i < 4; ++i)
            e.Dim(i) = values[i] ? *values[i] : 0.0;
    }
    if (label.BusinessSide)
        preset.Entries[pkBusiness].Val1 = label.BusinessSide->Rectangular;
    return preset;
}

void PresetToLabel(const TPreset &preset, TCDLabel &label)
{
    for (int j = 0; j < kPresetEntries; ++j) {
        const TPresetEntry &e = preset.Entries[j];
        if (TCDSide *side = label.GetSide(kEntrySide[j]))
            side->Enabled = e.Visible;
        // EntryDims gives the front's fields for the inside too, and the inside comes after the
        // front in this loop: without the skip its lengths would overwrite the front's.
        if (j == pkInside) // the inside takes the front's size
            continue;
        const auto values = EntryDims(label.Dim, j);
        for (int i = 0; i < 4; ++i)
            if (values[i])
                *values[i] = MeasUnitToInches(preset.Units, e.Dim(i));
    }
    if (label.BusinessSide)
        label.BusinessSide->Rectangular = preset.Entries[pkBusiness].Val1;
    // Last, once all the dimensions are in place.
    label.UpdateSideRects();
}

double UnitFactor(int from, int to)
{
    // An unknown unit on either side also gives 1, leaving lengths as they are. From inches to
    // millimetres, 2 becomes 2 * 25.4 = 50.8.
    if (from == to)
        return 1.0;
    switch (from) {
    case muInches:
        return to == muCentimeters ? 2.54 : to == muMillimeters ? 25.4 : 1.0;
    case muCentimeters:
        return to == muInches ? 0.3937007874015748 : to == muMillimeters ? 10.0 : 1.0;
    case muMillimeters:
        return to == muInches ? 0.03937007874015748 : to == muCentimeters ? 0.1 : 1.0;
    default:
        return 1.0;
    }
}

void ConvertPresetUnits(TPreset &preset, int newUnits)
{
    // Taken before Units changes, since it depends on the old unit. Val1 is a flag, not a length,
    // and is not scaled.
    const double factor = UnitFactor(preset.Units, newUnits);
    for (TPresetEntry &e : preset.Entries)
        for (int i = 0; i < 4; ++i)
            e.Dim(i) *= factor;
    preset.Units = newUnits;
}

double ClampLength(double value, int units)
{
    // The limits are converted rather than the value, so a length within them comes back exactly
    // as given. In millimetres they are 2.54 and 508.
    const double low = InchesToMeasUnit(units, 0.1);
    const double high = InchesToMeasUnit(units, 20.0);
    return value < low ? low : value > high ? high : value;
}

bool KeepHoleInside(TPresetEntry &entry, int kind, int units)
{
    double *hole = kind == pkDisc ? &entry.Dim2 : kind == pkBusiness ? &entry.Dim3 : nullptr;
    if (!hole)
        return false;
    // A card's hole is limited by its shorter side, a disc's by its outer diameter.
    // MaxHoleDiameter works in inches, so the length is converted on the way in and the result on
    // the way out.
    const double outer = kind == pkDisc ? entry.Dim1 : std::min(entry.Dim1, entry.Dim2);
    const double largest = InchesToMeasUnit(units, MaxHoleDiameter(MeasUnitToInches(units, outer)));
    if (!(*hole > largest))
        return false;
    *hole = largest;
    return true;
}

QString PresetFloatToText(double value)
{
    QString text = QString::number(value, 'g', 15);
    // Exponents as "1E-5" and "1.5E20": capital E, no plus sign, no leading zeros.
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    // For 0.00001 the text is "1e-05"; toInt reads "-05" as -5, which gives "1E-5".
    if (e >= 0) {
        const int exponent = text.mid(e + 1).toInt();
        text = text.left(e) + QLatin1Char('E') + QString::number(exponent);
    }
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

std::optional<double> PresetTextToFloat(const QString &text)
{
    const QString point = QLocale().decimalPoint();
    QString plain = text.trimmed();
    // Only the locale's separator counts: a point under a comma locale is no number.
    if (point != QLatin1String(".")) {
        // Under a comma locale "1,5" reads as 1.5 while "1.5" gives no value, so the caller's
        // fallback applies.
        if (plain.contains(QLatin1Char('.')))
            return std::nullopt;
        plain.replace(point, QLatin1String("."));
    }
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {

// The lengths an entry gives the design (and shows in its boxes): width and height always,
// the spine of the back inlay and the DVD box, the card's hole and corner.
bool EntryUsesDim(int entry, int dim)
{
    // For the disc these two are the outer and the inner diameter.
    if (dim < 2)
        return true;
    if (dim == 2)
        return entry == pkBack || entry == pkDVDBox || entry == pkBusiness;
    return entry == pkBusiness;
}

// The key names of one preset section, built once.
struct TPresetKeys
{
    // The entry's number follows the name of the value: Dims[5][1] is "Dim25", the second length
    // of entry 5, the disc's hole.
    std::array<QString, kPresetEntries> Visible;
    std::array<std::array<QString, 4>, kPresetEntries> Dims;
    std::array<QString, kPresetEntries> Val1;
    TPresetKeys()
    {
        static const char *const dimKeys[4] = {"Dim1", "Dim2", "Dim3", "Dim4"};
        for (int j = 0; j < kPresetEntries; ++j) {
            Visible[j] = Key("Visible", j);
            for (int k = 0; k < 4; ++k)
                Dims[j][k] = Key(dimKeys[k], j);
            Val1[j] = Key("Val1", j);
        }
    }
};

// The number of the section "Preset<i>" (any letter case), or -1.
qint64 PresetSectionNumber(const QString &name)
{
    static const QString prefix = QStringLiteral("Preset");
    if (!name.startsWith(prefix, Qt::CaseInsensitive) || name.size() == prefix.size())
        return -1;
    const QStringView digits = QStringView(name).mid(prefix.size());
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    // Too many digits for 64 bits leave ok false. "Preset007" gives 7, one digit against three,
    // and is turned down as well.
    bool ok = false;
    const qint64 number = digits.toLongLong(&ok);
    // The section name the writer would give it: no leading zeros.
    return ok && QString::number(number).size() == digits.size() ? number : -1;
}

} // namespace

TPresetArray ReadPresets(const QByteArray &bytes, const TPreset &design)
{
    const TIniFile ini = TIniFile::FromBytes(bytes);
    const qint64 count = ini.ReadInteger(QStringLiteral("General"), QStringLiteral("NrOfPresets"), 0);
    // Every preset up to the count, a missing section with the defaults; the count is
    // bounded by the last section present (later presets would be defaults alone) and by
    // kMaxPresets, so that a damaged count cannot make up presets.
    qint64 last = -1;
    // With a count of 1000 and only Preset0 and Preset4 present, last is 4 and five presets are
    // made, 1 to 3 from the defaults. A count of 0 or less matches no section and gives none.
    for (const QString &name : ini.SectionNames())
        if (const qint64 number = PresetSectionNumber(name); number >= 0 && number < count)
            last = std::max(last, number);
    const qint64 n = std::min<qint64>(last + 1, kMaxPresets);
    // Static, so that the 54 names are not built again for every preset.
    static const TPresetKeys keys;
    // What a missing section gives: the design's values in inches, named "Preset".
    TPreset missing = design;
    missing.Name = QStringLiteral("Preset");
    ConvertPresetUnits(missing, muInches);
    TPresetArray presets;
    presets.reserve(size_t(std::max<qint64>(n, 0)));
    for (qint64 i = 0; i < n; ++i) {
        const QString section = QStringLiteral("Preset") + QString::number(i);
        if (!ini.SectionExists(section)) {
            presets.push_back(missing);
            continue;
        }
        TPreset p;
        p.Name = ini.ReadString(section, QStringLiteral("Name"), QStringLiteral("Preset"));
        p.Units = ini.ReadInteger(section, QStringLiteral("Units"), 0);
        // Settled before any length is read, because the fallback and the limits below both depend
        // on the unit.
        if (p.Units < muInches || p.Units > muMillimeters)
            p.Units = muInches;
        // A fresh copy for each preset: converting one shared copy from unit to unit would pile up
        // rounding errors.
        TPreset fallback = design;
        ConvertPresetUnits(fallback, p.Units);
        for (int j = 0; j < kPresetEntries; ++j) {
            TPresetEntry &e = p.Entries[j];
            const TPresetEntry &d = fallback.Entries[j];
            e.Visible = ini.ReadInteger(section, keys.Visible[j], d.Visible ? 1 : 0) != 0;
            for (int k = 0; k < 4; ++k) {
                // Lengths the entry does not use are kept as read; limiting them would turn the 0
                // stored as the front's Dim3 into 0.1 inch.
                const std::optional<double> read = PresetTextToFloat(ini.ReadString(section, keys.Dims[j][k]));
                // A length from the file is limited as a length box limits a typed one.
                e.Dim(k) = !read ? d.Dim(k) : EntryUsesDim(j, k) ? ClampLength(*read, p.Units) : *read;
            }
            e.Val1 = ini.ReadInteger(section, keys.Val1[j], d.Val1);
            // Only after all four lengths are read, since the limit for the hole comes from the
            // label's size.
            KeepHoleInside(e, j, p.Units);
        }
        presets.push_back(p);
    }
    return presets;
}

QByteArray WritePresets(const TPresetArray &presets)
{
    TIniFile ini;
    ini.WriteInteger(QStringLiteral("General"), QStringLiteral("NrOfPresets"), int(presets.size()));
    // Sections are numbered by position from 0 without gaps, as ReadPresets looks them up;
    // removing a preset renumbers those after it.
    for (size_t i = 0; i < presets.size(); ++i) {
        const TPreset &p = presets[i];
        const QString section = QStringLiteral("Preset") + QString::number(i);
        ini.WriteString(section, QStringLiteral("Name"), p.Name);
        ini.WriteInteger(section, QStringLiteral("Units"), p.Units);
        for (int j = 0; j < kPresetEntries; ++j) {
            const TPresetEntry &e = p.Entries[j];
            ini.WriteString(section, Key("Visible", j), e.Visible ? QStringLiteral("1") : QStringLiteral("0"));
            static const char *const dimKeys[4] = {"Dim1", "Dim2", "Dim3", "Dim4"};
            for (int k = 0; k < 4; ++k)
                ini.WriteString(section, Key(dimKeys[k], j), PresetFloatToText(e.Dim(k)));
            ini.WriteInteger(section, Key("Val1", j), e.Val1);
        }
    }
    return ini.ToBytes();
}

QString PresetsFileName()
{
    return SharedDataFolder() + QStringLiteral("Presets.ini");
}

bool SavePresetsFile(const QString &fileName, const TPresetArray &presets, QString *cause)
{
    return SaveWholeFile(fileName, WritePresets(presets), cause);
}

void ApplyLayoutSizesToPreset(const TPrintLayout &layout, TPreset &preset)
{
    for (const auto &item : layout.Items) {
        // Items without a type name no side and are passed over. Entries the layout does not place
        // keep their visibility and sizes.
        if (!item->ItemType)
            continue;
        const std::optional<TSideIndex> side = SideOfItemId(item->ItemType->ID);
        if (!side)
            continue;
        // Both discs lead to one entry, so when several items share an entry the last one with an
        // accepted size decides it.
        const int entry = PresetEntryOfSide(*side);
        TPresetEntry &e = preset.Entries[entry];
        e.Visible = true;
        // A label of its own size sets its entry's width and height only (a spine width
        // stays as it is); sizes the design would not take are left out.
        if (item->Width == 0.0 || item->Height == 0.0 || !item->Layout)
            continue;
        // The item's lengths are in its own layout's units: they go to inches for the check, then
        // to the preset's units.
        const TPrintLayout &owner = *item->Layout;
        if (const auto size = CheckedDesignSize(item->ItemType->ID, owner.UnitsToInches(item->Width),
                                                owner.UnitsToInches(item->Height))) {
            e.Dim1 = InchesToMeasUnit(preset.Units, size->Width);
            e.Dim2 = InchesToMeasUnit(preset.Units, size->Height);
        }
    }
}
