#include "editor/startup/DataFileMoves.h"

#include "editor/startup/ProgramData.h"
#include "model/globals/DataFolders.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {
QString Canonical(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}
} // namespace

bool MoveMissingFiles(const QString &source, const QString &dest, const QStringList &masks, bool removeSource)
{
    if (source.isEmpty() || dest.isEmpty() || !QFileInfo(source).isDir())
        return true;
    // Moving a folder onto itself would copy each file over itself and then delete it.
    if (Canonical(source) == Canonical(dest))
        return true;
    if (!QDir().mkpath(dest))
        return false;
    bool ok = true;
    const QFileInfoList files = QDir(source).entryInfoList(masks, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : files) {
        const QString target = QDir(dest).filePath(file.fileName());
        // A file the user already has in dest is kept, and so is its source.
        if (QFileInfo::exists(target))
            continue;
        if (!QFile::copy(file.absoluteFilePath(), target)) {
            ok = false;
            continue;
        }
        if (removeSource)
            QFile::remove(file.absoluteFilePath());
    }
    return ok;
}

bool CopySeedDataFiles()
{
    const QString seed = SeedFolder();
    const QStringList all{QStringLiteral("*")};
    bool ok = MoveMissingFiles(seed + QStringLiteral("Layouts/"), LayoutsFolder(), all, false);
    ok = MoveMissingFiles(seed + QStringLiteral("Templates/"), TemplatesFolder(), {QStringLiteral("*.vlt")}, false) && ok;
    ok = MoveMissingFiles(seed, SharedDataFolder(), {QStringLiteral("Presets.ini")}, false) && ok;
    // The sample backgrounds and tiles go to the backgrounds folder the setting names.
    const QString backgrounds = BackgroundsFolder();
    if (!backgrounds.isEmpty()) {
        ok = MoveMissingFiles(seed + QStringLiteral("Backgrounds/"), backgrounds, all, false) && ok;
        ok = MoveMissingFiles(seed + QStringLiteral("Backgrounds/Tiles/"), backgrounds + QStringLiteral("Tiles/"), all,
                              false)
             && ok;
    }
    return ok;
}

bool MoveOldUserDataFiles()
{
    const QStringList all{QStringLiteral("*")};
    bool ok = MoveMissingFiles(UserDataFolder(), SharedDataFolder(), {QStringLiteral("Presets.ini")}, true);
    ok = MoveMissingFiles(UserLayoutsFolder(), LayoutsFolder(), all, true) && ok;
    ok = MoveMissingFiles(UserTemplatesFolder(), TemplatesFolder(), {QStringLiteral("*.vlt")}, true) && ok;
    return ok;
}
