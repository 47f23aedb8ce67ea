/*
 * Binds two functions of an outside launcher library at run time and calls them through file-wide
 * pointers. LoadLightScribe has to run first: it takes the library path from the registry and
 * fills the pointers through GetLauncherProc. Until then, or when loading fails, the query and the
 * print call simply return false.
 */
#include "printing/discprinter/LightScribe.h"

#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "platform/registry/Registry.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <cstdint>
#include <dlfcn.h>
#include <vector>

namespace {

using TLaunchPrintOptions = int32_t (*)(const char16_t *command);
using THaveLSDrive = int32_t (*)();

// Null means not loaded. This pointer alone decides whether LoadLightScribe tries again.
TLaunchPrintOptions launchPrintOptions = nullptr;
THaveLSDrive haveLSDrive = nullptr;

// Libraries this unit loaded itself. They are never unloaded: the launcher may keep
// threads or windows of its own.
std::vector<void *> &LoadedLibraries()
{
    static std::vector<void *> libraries;
    return libraries;
}

} // namespace

bool GetLauncherProc(const QString &path, const char *name, void *&proc)
{
    if (proc)
        return true;
    const QByteArray file = QFile::encodeName(path);
    // RTLD_NOLOAD only asks whether the library is already in the process, so one loaded elsewhere
    // is neither loaded again nor recorded here.
    void *module = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (module) {
        dlclose(module); // drop the reference RTLD_NOLOAD took; the library stays
    } else {
        module = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module)
            return false;
        LoadedLibraries().push_back(module);
    }
    proc = dlsym(module, name);
    return proc != nullptr;
}

bool LoadLightScribe(const Registry &registry)
{
    if (launchPrintOptions)
        return true;
    const std::optional<RegValue> value =
        registry.GetValue(HKEY_LOCAL_MACHINE, QStringLiteral("\\SOFTWARE\\LightScribe"), QStringLiteral("LsPrintLauncher"));
    if (!value || value->type != RegDataType::String)
        return true;
    const QString path = value->text.trimmed();
    // Only a full path: a bare or relative name would be looked for in the library
    // search path or the current folder.
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return true;
    void *launch = nullptr;
    if (!GetLauncherProc(path, "launchPrintOptions", launch))
        return true;
    launchPrintOptions = reinterpret_cast<TLaunchPrintOptions>(launch);
    // The drive query is optional: without it printing still works, but HaveLightScribeDrive
    // reports false.
    void *have = nullptr;
    if (GetLauncherProc(path, "haveLSDrive", have))
        haveLSDrive = reinterpret_cast<THaveLSDrive>(have);
    return true;
}

bool LoadLightScribe()
{
    return LoadLightScribe(SettingsStore()->GetRegistry());
}

bool HaveLightScribeDrive()
{
    if (!launchPrintOptions || !haveLSDrive)
        return false;
    return haveLSDrive() != 0;
}

std::u16string LightScribeCommand(const QString &fileName)
{
    const QString command = QStringLiteral("--filename \"") + fileName + QStringLiteral("\" --deleteImageFile 1");
    // QString holds UTF-16, so its units are copied unchanged; /tmp/a.png gives --filename
    // "/tmp/a.png" --deleteImageFile 1.
    return std::u16string(reinterpret_cast<const char16_t *>(command.utf16()), static_cast<size_t>(command.size()));
}

bool LaunchLightScribePrint(const QString &fileName)
{
    if (!launchPrintOptions)
        return false;
    const std::u16string command = LightScribeCommand(fileName);
    // The launcher answers 0 for success, unlike haveLSDrive, where 0 means no drive.
    return launchPrintOptions(command.c_str()) == 0;
}

void ForgetLightScribe()
{
    launchPrintOptions = nullptr;
    haveLSDrive = nullptr;
}
