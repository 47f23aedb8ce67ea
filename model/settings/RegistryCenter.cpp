#include "model/settings/RegistryCenter.h"

#include "model/services/ModelServices.h"

#include <stdexcept>

void TKeyValue::SetDefaultValue(const QVariant &value)
{
    m_default = value;
    if (m_value.typeId() != value.typeId())
        m_value = value;
}

void TKeyValue::SetSubKey(const QString &subKey)
{
    m_subKey = subKey;
}

TKeyValue *TKeyValues::Add()
{
    m_items.push_back(std::make_unique<TKeyValue>(m_owner));
    return m_items.back().get();
}

TKeyValue *TKeyValues::FindValue(const QString &name) const
{
    for (const auto &item : m_items)
        if (item->Name() == name)
            return item.get();
    return nullptr;
}

QVariant TKeyValues::GetValue(const QString &name) const
{
    const TKeyValue *item = FindValue(name);
    if (!item)
        throw std::out_of_range("unknown setting: " + name.toStdString());
    return item->Value();
}

void TKeyValues::SetValue(const QString &name, const QVariant &value)
{
    TKeyValue *item = FindValue(name);
    if (!item)
        throw std::out_of_range("unknown setting: " + name.toStdString());
    item->SetValue(value);
}

TRegistryCenter::TRegistryCenter() : m_values(this) {}
TRegistryCenter::~TRegistryCenter() = default;

std::unique_ptr<TRegistryCenter> CreateMainSettingsStore()
{
    return std::make_unique<TRegistryCenter>();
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
