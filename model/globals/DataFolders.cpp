/*
 * Works out where the program's files lie. Paths are put together as text from the system's
 * standard locations, the folder of the executable and one setting, and an empty result is passed
 * on instead of becoming a path under the root. Only the user data folder is created here,
 * whenever it is asked for; the folders inside it are just named, so callers cannot count on them
 * being there.
 */
#include "model/globals/DataFolders.h"

#include "model/globals/FileMask.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

QString WithSlash(const QString &path)
{
    // An empty path stays empty; with a "/" added it would mean the root folder.
    return path.isEmpty() || path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString WithoutSlash(QString path)
{
    // A lone "/" is kept, since it is the root itself.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

QString ExeFolder()
{
    return WithSlash(QCoreApplication::applicationDirPath());
}

QString UserDataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return QString();
    const QString folder = WithSlash(base) + QStringLiteral("Velmora/");
    QDir().mkpath(folder);
    return folder;
}

QString SharedDataFolder()
{
    return UserDataFolder();
}

QString UserLayoutsFolder()
{
    const QString user = UserDataFolder();
    return user.isEmpty() ? QString() : user + QStringLiteral("Layouts/");
}

QString UserTemplatesFolder()
{
    const QString user = UserDataFolder();
    return user.isEmpty() ? QString() : user + QStringLiteral("Templates/");
}

QString BuildTreeDataFolder(const QString &exeFolder)
{
    if (exeFolder.isEmpty())
        return QString();
    QFile marker(WithSlash(exeFolder) + QStringLiteral("velmora-build-tree"));
    if (!marker.open(QIODevice::ReadOnly))
        return QString();
    // trimmed takes off the line end, which readLine keeps.
    const QString path = QString::fromUtf8(marker.readLine(4096)).trimmed();
    return path.isEmpty() ? QString() : WithSlash(path);
}

QString ProgramDataFolder()
{
    const QString exe = ExeFolder();
    if (exe.isEmpty())
        return QString();
    // The marker comes before the installed place, so a program run from its build tree finds that
    // tree's data.
    const QString buildTree = BuildTreeDataFolder(exe);
    if (!buildTree.isEmpty())
        return buildTree;
    // cleanPath resolves the ".." and drops a final slash, so one is added again: "/opt/app/bin/"
    // leads to "/opt/app/share/velmora/".
    return WithSlash(QDir::cleanPath(exe + QStringLiteral("../share/velmora")));
}

QString ChooseLayoutsFolder(const QString &userDataFolder, const QString &sharedDataFolder)
{
    if (!userDataFolder.isEmpty()) {
        const QString user = WithSlash(userDataFolder) + QStringLiteral("Layouts/");
        // Ten matching entries are the least that will do. CountFiles ignores case and also counts
        // folders with such a name.
        if (QFileInfo(user).isDir() && CountFiles(user + QStringLiteral("*.xml")) > 9)
            return user;
    }
    return sharedDataFolder.isEmpty() ? QString() : WithSlash(sharedDataFolder) + QStringLiteral("Layouts/");
}

// Run from the build tree too, layouts and templates are the user's: the source tree's
// data/ only seeds them, as the installed data folder does.
QString LayoutsFolder()
{
    // Both arguments are the same folder, so either branch of the rule gives the user's
    // "Layouts/".
    return ChooseLayoutsFolder(UserDataFolder(), SharedDataFolder());
}

QString TemplatesFolder()
{
    const QString shared = SharedDataFolder();
    return shared.isEmpty() ? QString() : shared + QStringLiteral("Templates/");
}

QString DocumentsFolder()
{
    return SpecialFolderPath(QStandardPaths::DocumentsLocation);
}

QString TempFolder()
{
    return WithSlash(QDir::tempPath());
}

QString BackgroundsFolder()
{
    const QString name = QStringLiteral("BackgroundsHomeFolder");
    TRegistryCenter *store = SettingsStore();
    QString folder = store->ValueExists(name) ? store->Values()->GetValue(name).toString() : QString();
    if (folder.isEmpty()) {
        const QString user = UserDataFolder();
        folder = user.isEmpty() ? QString() : user + QStringLiteral("Backgrounds/");
        // A setting that is there but empty is filled in with the default; a missing one is not
        // created, and the default is just returned.
        if (store->ValueExists(name) && !folder.isEmpty())
            store->Values()->SetValue(name, folder);
    }
    return WithSlash(folder);
}

QString SpecialFolderPath(QStandardPaths::StandardLocation location)
{
    return WithoutSlash(QStandardPaths::writableLocation(location));
}
