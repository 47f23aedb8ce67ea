#include "editor/startup/ProgramData.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

namespace {
QString g_override;

QString WithSlash(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}
} // namespace

QString ProgramDataFolder()
{
    if (!g_override.isEmpty())
        return g_override;
    const QString exeFolder = QCoreApplication::applicationDirPath();
    QFile marker(exeFolder + QStringLiteral("/velmora-build-tree"));
    if (marker.open(QIODevice::ReadOnly)) {
        const QString folder = QString::fromUtf8(marker.readLine(4096)).trimmed();
        if (!folder.isEmpty())
            return WithSlash(folder);
    }
    return WithSlash(QDir::cleanPath(exeFolder + QStringLiteral("/../share/velmora")));
}

void SetProgramDataFolder(const QString &folder)
{
    g_override = folder.isEmpty() ? QString() : WithSlash(folder);
}

QString LanguageFolder()
{
    return ProgramDataFolder();
}
