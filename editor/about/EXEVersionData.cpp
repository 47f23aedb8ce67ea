/*
 * Turns the version stamped in at build time into the structure the rest of the program reads.
 * BuildVersionValues makes a key/value table from the build macros, ReadEXEVersionData parses it,
 * and ExeVersion keeps the result for the life of the process. ApplyProgramVersion and VersionText
 * then draw on that data, one for the application object and one for display.
 */
#include "editor/about/EXEVersionData.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

namespace {
// The string fields in order, with their keys.
struct TStringField
{
    const char *Key;
    QString TEXEVersionData::*Field;
};
// Pairs a source key with the member it fills, so the reader can copy the strings in a loop. A key
// the source lacks, such as "Comments" from BuildVersionValues, gives an empty string and no
// failure.
const TStringField kStringFields[] = {
    {"CompanyName", &TEXEVersionData::CompanyName},       {"FileDescription", &TEXEVersionData::FileDescription},
    {"FileVersion", &TEXEVersionData::FileVersion},       {"InternalName", &TEXEVersionData::InternalName},
    {"LegalCopyright", &TEXEVersionData::LegalCopyright}, {"LegalTrademarks", &TEXEVersionData::LegalTrademarks},
    {"OriginalFileName", &TEXEVersionData::OriginalFileName}, {"ProductName", &TEXEVersionData::ProductName},
    {"ProductVersion", &TEXEVersionData::ProductVersion}, {"Comments", &TEXEVersionData::Comments},
    {"PrivateBuild", &TEXEVersionData::PrivateBuild},     {"SpecialBuild", &TEXEVersionData::SpecialBuild},
};

#ifndef VELMORA_VERSION
// Must be a string literal, since it is passed to QStringLiteral.
#define VELMORA_VERSION "0.0.0"
#endif
#ifndef VELMORA_PRERELEASE
#define VELMORA_PRERELEASE 0
#endif
} // namespace

bool ReadEXEVersionData(const TVersionValues &source, TEXEVersionData &data)
{
    data = TEXEVersionData();
    // An absent "FixedVersion" splits into one empty part, which fails the number test below.
    // "8.1" is accepted and leaves release and build at 0.
    const QStringList parts = source.value(QStringLiteral("FixedVersion")).split(QLatin1Char('.'));
    if (parts.size() > 4)
        return false;
    int32_t numbers[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Each part is a 16-bit word of the fixed version.
        bool ok = false;
        const uint value = parts[i].trimmed().toUInt(&ok);
        if (!ok || value > 0xFFFF)
            return false;
        numbers[i] = int32_t(value);
    }
    // Filled aside and copied out at the end, so a failed parse leaves data in the cleared state
    // set above.
    TEXEVersionData read;
    read.Major = numbers[0];
    read.Minor = numbers[1];
    read.Release = numbers[2];
    read.Build = numbers[3];
    const QString pre = source.value(QStringLiteral("PreRelease")).trimmed().toLower();
    read.PreRelease = pre == QLatin1String("1") || pre == QLatin1String("true");
    // 8.1.2 gives 8 + 0.1 + 0.02 = 8.12.
    read.VersionNumber = read.Major + read.Minor / 10.0 + read.Release / 100.0;
    for (const TStringField &f : kStringFields)
        read.*f.Field = source.value(QLatin1String(f.Key));
    data = read;
    return true;
}

TVersionValues BuildVersionValues()
{
    QStringList parts = QStringLiteral(VELMORA_VERSION).split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    const QString fixed = parts.join(QLatin1Char('.'));
    return {
        {QStringLiteral("FixedVersion"), fixed},
        {QStringLiteral("PreRelease"), VELMORA_PRERELEASE ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("CompanyName"), QStringLiteral("Quillark Software")},
        {QStringLiteral("FileDescription"), QStringLiteral("Velmora: labels and covers for discs")},
        {QStringLiteral("FileVersion"), fixed},
        {QStringLiteral("InternalName"), QStringLiteral("velmora")},
        {QStringLiteral("LegalCopyright"), QStringLiteral("Copyright \u00A9 Quillark Software")},
        {QStringLiteral("OriginalFileName"), QStringLiteral("velmora")},
        {QStringLiteral("ProductName"), QStringLiteral("Velmora")},
        {QStringLiteral("ProductVersion"), QStringLiteral(VELMORA_VERSION)},
    };
}

const TEXEVersionData &ExeVersion()
{
    static const TEXEVersionData data = [] {
        TEXEVersionData d;
        // The result can be ignored because a failed read leaves d empty and zero.
        ReadEXEVersionData(BuildVersionValues(), d);
        return d;
    }();
    return data;
}

void ApplyProgramVersion()
{
    QCoreApplication::setApplicationVersion(ExeVersion().FileVersion);
}

std::optional<QString> VersionText(const TEXEVersionData &data, const QString &designText, const QString &buildFormat)
{
    QString text = designText + QLatin1Char(' ') + QString::number(data.Major) + QLatin1Char('.') +
                   QString::number(data.Minor);
    if (data.Release != 0)
        text += QLatin1Char('.') + QString::number(data.Release);
    if (data.Build != 0) {
        // Checked just when a build number has to be shown: 8.1 with build 0 gives "8.1" after the
        // design text, whatever the format holds.
        if (buildFormat.count(QLatin1String("%d")) != 1)
            return std::nullopt;
        QString build = buildFormat;
        build.replace(QLatin1String("%d"), QString::number(data.Build));
        text += QLatin1Char(' ') + build;
    }
    return text;
}
