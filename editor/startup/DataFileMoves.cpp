#include "editor/startup/DataFileMoves.h"

#include "editor/startup/ProgramData.h"
#include "model/globals/DataFolders.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <QtCore/QSaveFile>

#include <algorithm>

namespace {
QString Canonical(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

bool SameFolder(const QString &a, const QString &b)
{
    return Canonical(a) == Canonical(b);
}

// The stock layouts of the program's data folder by release: file name -> release.
QMap<QString, int> ReadStockIndex()
{
    QMap<QString, int> index;
    QFile file(SeedFolder() + QStringLiteral("StockLayouts.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return index;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine(4096)).trimmed();
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (line.startsWith(QLatin1Char('#')) || tab < 0)
            continue;
        bool ok = false;
        const int release = line.left(tab).toInt(&ok);
        const QString name = line.mid(tab + 1);
        // Only plain names of layout files inside the layouts folder.
        if (ok && release > 0 && name.endsWith(QLatin1String(".xml")) && !name.contains(QLatin1Char('/'))
            && name != QLatin1String(".xml"))
            index.insert(name, release);
    }
    return index;
}

int LatestRelease(const QMap<QString, int> &index)
{
    int latest = 1;
    for (const int release : index)
        latest = std::max(latest, release);
    return latest;
}

// The user's note of the latest stock release offered, beside the user's data.
QString OfferedReleaseFile()
{
    const QString folder = SharedDataFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("StockLayoutsOffered.txt");
}

int OfferedRelease()
{
    QFile file(OfferedReleaseFile());
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    bool ok = false;
    const int release = QString::fromUtf8(file.readLine(64)).trimmed().toInt(&ok);
    return ok && release > 0 ? release : 1;
}

bool NoteOfferedRelease(int release)
{
    const QString path = OfferedReleaseFile();
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    const QByteArray text = QByteArray::number(release) + '\n';
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}
} // namespace

bool MoveMissingFiles(const QString &source, const QString &dest, const QStringList &masks, bool removeSource)
{
    if (source.isEmpty() || dest.isEmpty() || !QFileInfo(source).isDir())
        return true;
    // Moving a folder onto itself would copy each file over itself and then delete it.
    if (SameFolder(source, dest))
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
    // Running on the stock folder itself (from the build tree) offers nothing to note.
    if (ok && !SameFolder(seed + QStringLiteral("Layouts/"), LayoutsFolder()))
        ok = NoteOfferedRelease(LatestRelease(ReadStockIndex()));
    return RestoreMissingDataFiles() && ok;
}

bool RestoreMissingDataFiles()
{
    const QString seed = SeedFolder();
    const QStringList all{QStringLiteral("*")};
    bool ok = MoveMissingFiles(seed + QStringLiteral("Templates/"), TemplatesFolder(), {QStringLiteral("*.vlt")}, false);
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

bool CopyNewStockLayouts()
{
    const QString source = SeedFolder() + QStringLiteral("Layouts/");
    const QString dest = LayoutsFolder();
    if (dest.isEmpty() || !QFileInfo(source).isDir() || SameFolder(source, dest))
        return true;
    const QMap<QString, int> index = ReadStockIndex();
    int offered = OfferedRelease();
    // A new or emptied data folder (no note, no layout) is offered every stock layout.
    if (!QFileInfo::exists(OfferedReleaseFile())
        && QDir(dest).entryList({QStringLiteral("*.xml")}, QDir::Files).isEmpty())
        offered = 0;
    const int latest = LatestRelease(index);
    if (latest <= offered)
        return true;
    if (!QDir().mkpath(dest))
        return false;
    bool ok = true;
    for (auto it = index.cbegin(); it != index.cend(); ++it) {
        const QString from = source + it.key();
        const QString to = QDir(dest).filePath(it.key());
        // A file of the user's of that name is never replaced; a missing stock file has
        // nothing to offer.
        if (it.value() <= offered || QFileInfo::exists(to) || !QFileInfo::exists(from))
            continue;
        if (!QFile::copy(from, to))
            ok = false;
    }
    return ok && NoteOfferedRelease(latest);
}
