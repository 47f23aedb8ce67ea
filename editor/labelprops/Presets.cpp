#include "editor/labelprops/Presets.h"

#include "editor/labelprops/IniFile.h"
#include "model/document/CDLabel.h"
#include "model/globals/DataFolders.h"
#include "model/globals/Lengths.h"
#include "model/sides/RoundSide.h"
#include "platform/SaveFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <cmath>

namespace {

constexpr int kEntrySide[kPresetEntries] = {siFront,    siInside,       siBack,   siDVDBox, siBooklet,
                                            siDisc,     siBusinessCard, siSleeve, siAnySize};

// The design values an entry mirrors (null for lengths it does not keep).
std::array<double *, 4> EntryDims(TLabelDimensions &d, int entry)
{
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

TPreset PresetFromLabel(const TCDLabel &label)
{
    TPreset preset;
    TLabelDimensions dims = label.Dim;
    for (int j = 0; j < kPresetEntries; ++j) {
        TPresetEntry &e = preset.Entries[j];
        const TCDSide *side = label.GetSide(kEntrySide[j]);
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
        if (j == pkInside) // the inside takes the front's size
            continue;
        const auto values = EntryDims(label.Dim, j);
        for (int i = 0; i < 4; ++i)
            if (values[i])
                *values[i] = MeasUnitToInches(preset.Units, e.Dim(i));
    }
    if (label.BusinessSide)
        label.BusinessSide->Rectangular = preset.Entries[pkBusiness].Val1;
    label.UpdateSideRects();
}

double UnitFactor(int from, int to)
{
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
    const double factor = UnitFactor(preset.Units, newUnits);
    for (TPresetEntry &e : preset.Entries)
        for (int i = 0; i < 4; ++i)
            e.Dim(i) *= factor;
    preset.Units = newUnits;
}

double ClampLength(double value, int units)
{
    const double low = InchesToMeasUnit(units, 0.1);
    const double high = InchesToMeasUnit(units, 20.0);
    return value < low ? low : value > high ? high : value;
}

QString PresetFloatToText(double value)
{
    QString text = QString::number(value, 'g', 15);
    // Exponents as "1E-5" and "1.5E20": capital E, no plus sign, no leading zeros.
    const qsizetype e = text.indexOf(QLatin1Char('e'));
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

TPresetArray ReadPresets(const QByteArray &bytes, const TPreset &design)
{
    const TIniFile ini = TIniFile::FromBytes(bytes);
    const int count = ini.ReadInteger(QStringLiteral("General"), QStringLiteral("NrOfPresets"), 0);
    TPresetArray presets;
    for (int i = 0; i < count; ++i) {
        const QString section = QStringLiteral("Preset") + QString::number(i);
        if (!ini.SectionExists(section))
            break;
        TPreset p;
        p.Name = ini.ReadString(section, QStringLiteral("Name"), QStringLiteral("Preset"));
        p.Units = ini.ReadInteger(section, QStringLiteral("Units"), 0);
        if (p.Units < muInches || p.Units > muMillimeters)
            p.Units = muInches;
        TPreset fallback = design;
        ConvertPresetUnits(fallback, p.Units);
        for (int j = 0; j < kPresetEntries; ++j) {
            TPresetEntry &e = p.Entries[j];
            const TPresetEntry &d = fallback.Entries[j];
            e.Visible = ini.ReadInteger(section, Key("Visible", j), d.Visible ? 1 : 0) != 0;
            static const char *const dimKeys[4] = {"Dim1", "Dim2", "Dim3", "Dim4"};
            for (int k = 0; k < 4; ++k)
                e.Dim(k) = PresetTextToFloat(ini.ReadString(section, Key(dimKeys[k], j))).value_or(d.Dim(k));
            e.Val1 = ini.ReadInteger(section, Key("Val1", j), d.Val1);
        }
        presets.push_back(p);
    }
    return presets;
}

QByteArray WritePresets(const TPresetArray &presets)
{
    TIniFile ini;
    ini.WriteInteger(QStringLiteral("General"), QStringLiteral("NrOfPresets"), int(presets.size()));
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

bool LoadPresetsFile(const QString &fileName, const QString &seedFileName, const TPreset &design,
                     TPresetArray &presets, QString *cause)
{
    presets.clear();
    if (!QFileInfo::exists(fileName)) {
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        if (!seedFileName.isEmpty() && QFileInfo::exists(seedFileName))
            QFile::copy(seedFileName, fileName);
        if (!QFileInfo::exists(fileName))
            return true;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (cause)
            *cause = file.errorString();
        return false;
    }
    presets = ReadPresets(file.readAll(), design);
    return true;
}

bool SavePresetsFile(const QString &fileName, const TPresetArray &presets, QString *cause)
{
    return SaveWholeFile(fileName, WritePresets(presets), cause);
}

void ApplyLayoutSizesToPreset(const TPrintLayout &layout, TPreset &preset)
{
    // The design's own mapping decides: a scratch design takes the sizes, and every value
    // it changed comes back into the preset.
    TCDLabel scratch;
    PresetToLabel(preset, scratch);
    const TPreset before = PresetFromLabel(scratch);
    scratch.ApplyLayoutSizes(layout);
    const TPreset after = PresetFromLabel(scratch);
    for (int j = 0; j < kPresetEntries; ++j) {
        TPresetEntry &e = preset.Entries[j];
        if (after.Entries[j].Visible)
            e.Visible = true;
        for (int i = 0; i < 4; ++i)
            if (after.Entries[j].Dim(i) != before.Entries[j].Dim(i))
                e.Dim(i) = InchesToMeasUnit(preset.Units, after.Entries[j].Dim(i));
    }
}
