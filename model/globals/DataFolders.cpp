#include "model/globals/DataFolders.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

namespace {
QString WithSlash(const QString &path)
{
    return path.isEmpty() || path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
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
    return UserDataFolder() + QStringLiteral("Layouts/");
}

QString UserTemplatesFolder()
{
    return UserDataFolder() + QStringLiteral("Templates/");
}

QString LayoutsFolder()
{
    return SharedDataFolder() + QStringLiteral("Layouts/");
}

QString TemplatesFolder()
{
    return SharedDataFolder() + QStringLiteral("Templates/");
}

QString DocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString TempFolder()
{
    return WithSlash(QDir::tempPath());
}

QString BackgroundsFolder()
{
    return UserDataFolder() + QStringLiteral("Backgrounds/");
}
