/*
 * Chooses at each call between the installed folder and a process-wide override.
 */
#include "editor/startup/ProgramData.h"

#include "model/globals/DataFolders.h"

namespace {
QString g_override;
} // namespace

QString SeedFolder()
{
    return g_override.isEmpty() ? ProgramDataFolder() : g_override;
}

void SetSeedFolder(const QString &folder)
{
    // Empty stays empty, as a lone "/" would count as an override; "/tmp/x" becomes "/tmp/x/".
    g_override = folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString LanguageFolder()
{
    return SeedFolder();
}
