#include "model/services/ModelServices.h"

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

ModelServices &Services()
{
    static ModelServices fallback;
    return g_services ? *g_services : fallback;
}

void SetServices(ModelServices *services)
{
    g_services = services;
}
