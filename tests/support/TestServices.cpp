/*
 * Installs the object on construction and clears it on destruction.
 */
#include "TestServices.h"

TestServices::TestServices() : m_store(CreateMainSettingsStore())
{
    SetServices(this);
}

TestServices::~TestServices()
{
    SetServices(nullptr);
}
