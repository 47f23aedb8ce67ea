// The program's own version data: strings and numbers that the build stamps into the
// program (the CMake project version and the pre-release flag), read once at start.
#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <cstdint>
#include <optional>

struct TEXEVersionData
{
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString OriginalFileName;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
    QString PrivateBuild;
    QString SpecialBuild;
    int32_t Major = 0;
    int32_t Minor = 0;
    int32_t Release = 0;
    int32_t Build = 0;
    bool PreRelease = false;
    // Major + Minor / 10 + Release / 100.
    double VersionNumber = 0.0;
};

// A key/value source of version data: the twelve strings under their field names,
// "FixedVersion" ("major.minor.release.build", missing parts 0) and "PreRelease"
// ("1" or "true" when set).
using TVersionValues = QHash<QString, QString>;

// Fills data from the source. A missing or malformed "FixedVersion" leaves every field
// empty and zero and returns false.
bool ReadEXEVersionData(const TVersionValues &source, TEXEVersionData &data);

// The values the build stamped into the program.
TVersionValues BuildVersionValues();

// The program's version data, read from BuildVersionValues on first use.
const TEXEVersionData &ExeVersion();

// Makes the file version the application's version, which the layout files it writes and
// the requests it sends carry.
void ApplyProgramVersion();

// The about box's version line: designText, a blank, major.minor, ".release" unless 0,
// and a blank and buildFormat with its "%d" replaced by the build unless the build is 0
// ("version 8.1.2 (build 345)"). Empty when buildFormat is needed and holds no single
// "%d" (a broken translation).
std::optional<QString> VersionText(const TEXEVersionData &data, const QString &designText, const QString &buildFormat);
