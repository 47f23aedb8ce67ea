/*
 * Routes the model's requests to one current services object. Services() returns the installed
 * object or a built-in fallback, and the setting shorthands follow that choice to its store.
 * Registry warnings take the same path, so they reach whichever services are current when they
 * arrive.
 */
#include "model/services/ModelServices.h"

#include "model/services/MainTexts.h"
#include "model/services/ThemeViewColors.h"
#include "model/settings/RegistryCenter.h"

namespace {
ModelServices *g_services = nullptr;
}

ModelServices::~ModelServices() = default;

QString ModelServices::MainText(const QString &id)
{
    return EnglishMainText(id);
}

TRegistryCenter *ModelServices::SettingsStore()
{
    // Released from its unique_ptr, the store is never destroyed, so pointers to it hold until the
    // program ends.
    static TRegistryCenter *store = CreateMainSettingsStore().release();
    return store;
}

TColor ModelServices::ThemeViewColor(int viewType)
{
    TRegistryCenter *store = SettingsStore();
    const QString name = QStringLiteral("Style");
    // ValueExists comes first because GetValue throws for a name the list lacks.
    const bool light = store->ValueExists(name) && store->Values()->GetValue(name).toString() == QLatin1String("Modern Light");
    return ModernThemeViewColor(light, viewType);
}

namespace {
void ShowSettingsWarning(const QString &warning)
{
    Services().ShowError(TranslatedCause(warning));
}
} // namespace

ModelServices &Services()
{
    static ModelServices fallback = [] {
        SetSettingsWarningSink(&ShowSettingsWarning);
        return ModelServices();
    }();
    return g_services ? *g_services : fallback;
}

void SetServices(ModelServices *services)
{
    SetSettingsWarningSink(&ShowSettingsWarning);
    g_services = services;
}

TRegistryCenter *SettingsStore()
{
    return Services().SettingsStore();
}

QVariant GetSetting(const QString &name)
{
    return SettingsStore()->Values()->GetValue(name);
}

void SetSetting(const QString &name, const QVariant &value)
{
    SettingsStore()->Values()->SetValue(name, value);
}
