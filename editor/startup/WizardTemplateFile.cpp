/*
 * Reads the wizard record from the settings store, maps its template path to the user's folder and
 * writes the record back only if the path changed and was accepted.
 */
#include "editor/startup/WizardTemplateFile.h"

#include "editor/labelprops/NewWizardRec.h"
#include "editor/startup/ProgramData.h"
#include "model/globals/DataFolders.h"
#include "model/settings/RegistryCenter.h"
#include "model/settings/SettingsRawValues.h"

#include <exception>
#include <optional>

QString MovedTemplatePath(const QString &path, const QString &oldFolder, const QString &newFolder)
{
    // An empty oldFolder has to be refused because every path starts with it.
    if (oldFolder.isEmpty() || newFolder.isEmpty() || oldFolder == newFolder || !path.startsWith(oldFolder))
        return path;
    // With "/a/T/" and "/h/", "/a/T/x/y" becomes "/h/x/y".
    return (newFolder + path.mid(oldFolder.size())).left(TNewWizardRec::MaxPath);
}

void MoveWizardTemplateFile(TRegistryCenter &store)
{
    const std::optional<QByteArray> stored = ReadNewWizardData(store);
    TNewWizardRec rec;
    if (!stored || !TNewWizardRec::FromBytes(*stored, rec))
        return;
    const QString path = rec.GetTemplateFile();
    const QString moved = MovedTemplatePath(path, SeedFolder() + QStringLiteral("Templates/"), TemplatesFolder());
    if (moved == path || !rec.SetTemplateFile(moved))
        return;
    // A failed write is swallowed, so it cannot stop the caller.
    try {
        WriteNewWizardData(store, rec.ToBytes());
    } catch (const std::exception &) {
        // The wizard then starts from the old path, as before; nothing else depends on it.
    }
}
