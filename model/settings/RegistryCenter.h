// The settings store: a fixed list of named, typed values with defaults, kept in memory
// while the program runs and loaded from / saved to the registry layer as a whole.
#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <memory>
#include <vector>

class TRegistryCenter;

class TKeyValue
{
public:
    explicit TKeyValue(TRegistryCenter *store = nullptr) : m_store(store) {}

    const QString &Name() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    const QVariant &DefaultValue() const { return m_default; }
    void SetDefaultValue(const QVariant &value);
    const QString &SubKey() const { return m_subKey; }
    void SetSubKey(const QString &subKey);
    const QVariant &Value() const { return m_value; }
    void SetValue(const QVariant &value) { m_value = value; }

private:
    TRegistryCenter *m_store;
    QString m_name;
    QVariant m_default = QString();
    QVariant m_value = QString();
    QString m_subKey;
};

class TKeyValues
{
public:
    explicit TKeyValues(TRegistryCenter *owner) : m_owner(owner) {}

    int Count() const { return static_cast<int>(m_items.size()); }
    TKeyValue *GetItem(int index) const { return m_items.at(static_cast<size_t>(index)).get(); }
    TKeyValue *Add();
    TKeyValue *FindValue(const QString &name) const;
    // Throws std::out_of_range naming the setting when it is not in the list.
    QVariant GetValue(const QString &name) const;
    void SetValue(const QString &name, const QVariant &value);

private:
    TRegistryCenter *m_owner;
    std::vector<std::unique_ptr<TKeyValue>> m_items;
};

class TRegistryCenter
{
public:
    TRegistryCenter();
    virtual ~TRegistryCenter();

    TKeyValues *Values() { return &m_values; }
    const TKeyValues *Values() const { return &m_values; }
    bool ValueExists(const QString &name) const { return m_values.FindValue(name) != nullptr; }

private:
    TKeyValues m_values;
};

// The main window's store with the program's schema, over an in-memory registry.
std::unique_ptr<TRegistryCenter> CreateMainSettingsStore();

// Shorthands for the one store of the program (Services().SettingsStore()).
TRegistryCenter *SettingsStore();
QVariant GetSetting(const QString &name);
void SetSetting(const QString &name, const QVariant &value);
