#include "model/services/ModelServices.h"

#include "model/globals/CanvasBackColor.h"
#include "model/services/MainTexts.h"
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
    static TRegistryCenter *store = CreateMainSettingsStore().release();
    return store;
}

TColor ModelServices::ThemeViewColor(int viewType)
{
    TRegistryCenter *store = SettingsStore();
    const QString name = QStringLiteral("Style");
    const bool light = store->ValueExists(name) && store->Values()->GetValue(name).toString() == QLatin1String("Modern Light");
    return ModernThemeViewColor(light, viewType);
}

ModelServices &Services()
{
    static ModelServices fallback;
    return g_services ? *g_services : fallback;
}

void SetServices(ModelServices *services)
{
    g_services = services;
}
