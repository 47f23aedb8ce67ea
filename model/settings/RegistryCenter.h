// The settings store: a fixed list of named, typed values with defaults under one
// registry key, kept in memory while the program runs and loaded from / saved to the
// registry as a whole.
#pragma once

#include "platform/registry/Registry.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <memory>
#include <vector>

class TKeyValues;
class TRegistryCenter;

enum TRootKey {
    RC_HKEY_CLASSES_ROOT,
    RC_HKEY_CURRENT_USER,
    RC_HKEY_LOCAL_MACHINE,
    RC_HKEY_USERS,
    RC_HKEY_PERFORMANCE_DATA,
    RC_HKEY_CURRENT_CONFIG,
    RC_HKEY_DYN_DATA,
};

// The predefined root handle of a root key.
HKEY RootKeyHandle(TRootKey rootKey);

// How a value is kept in the registry, decided by the type of its default.
enum class TValueClass {
    Integer, // 32-bit integer value
    Float,   // 8-byte binary value holding the double
    Boolean, // 32-bit integer value, 1 or 0
    String,  // string value
    Other,   // read and written nowhere
};
TValueClass ValueClassOf(const QVariant &value);

// Key and subkey paths: a leading "\" is added to a non-empty path without one, then one
// trailing "\" is removed ("SOFTWARE\X\" -> "\SOFTWARE\X", "\" -> "").
QString NormaliseKey(const QString &key);

// A window's position and state, as the store keeps it under "\WindowPos".
struct TFormPosition
{
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Maximized = false;
};

class TKeyValue
{
public:
    explicit TKeyValue(TKeyValues *collection = nullptr) : m_collection(collection) {}

    const QString &Name() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    const QVariant &DefaultValue() const { return m_default; }
    // An empty or null default becomes the empty string. When the type of the current
    // value differs from the new default's, the current value becomes the default.
    void SetDefaultValue(const QVariant &value);
    const QString &SubKey() const { return m_subKey; }
    void SetSubKey(const QString &subKey) { m_subKey = NormaliseKey(subKey); }
    const QVariant &Value() const { return m_value; }
    void SetValue(const QVariant &value) { m_value = value; }

    TValueClass ValueClass() const { return ValueClassOf(m_default); }
    // SubKey + "\" + Name, or Name when there is no subkey.
    QString DisplayName() const;
    // Copies the name only.
    void Assign(const TKeyValue &other) { m_name = other.m_name; }
    // Integer values read from the registry are clamped to [minimum, maximum], so a
    // hand-edited file cannot give a setting a value its users do not expect.
    void SetLimits(int minimum, int maximum);

    TKeyValues *Collection() const { return m_collection; }
    TRegistryCenter *Store() const;

    // One value from the registry; a value that cannot be read takes the default, and so
    // does a stored empty string. Never throws.
    void Load();
    // One value to the registry. Throws RegistryError when the registry refuses the write.
    void Save();

private:
    TKeyValues *m_collection;
    QString m_name;
    QVariant m_default = QString();
    QVariant m_value = QString();
    QString m_subKey;
    bool m_limited = false;
    int m_minimum = 0;
    int m_maximum = 0;
    // Load found no value stored: saving the untouched default then fills it in without
    // replacing a value another running copy stored meanwhile.
    bool m_loadedMissing = false;
    QVariant m_loaded;
};

class TKeyValues
{
public:
    explicit TKeyValues(TRegistryCenter *owner) : m_owner(owner) {}

    TRegistryCenter *Owner() const { return m_owner; }
    int Count() const { return static_cast<int>(m_items.size()); }
    TKeyValue *GetItem(int index) const { return m_items.at(static_cast<size_t>(index)).get(); }
    // A new item named "KeyValue" + the lowest number from 1 that no item uses.
    TKeyValue *Add();
    void Clear() { m_items.clear(); }
    // Replaces the items by new ones copied with TKeyValue::Assign (names only).
    void Assign(const TKeyValues &other);
    // The first item of that name (case-sensitive); nullptr when none.
    TKeyValue *FindValue(const QString &name) const;
    // Throw std::out_of_range naming the setting when it is not in the list.
    QVariant GetValue(const QString &name) const;
    void SetValue(const QString &name, const QVariant &value);

private:
    TRegistryCenter *m_owner;
    std::vector<std::unique_ptr<TKeyValue>> m_items;
};

class TRegistryCenter
{
public:
    // With no registry given, the store works on a registry of its own in memory.
    explicit TRegistryCenter(std::shared_ptr<Registry> registry = nullptr);
    virtual ~TRegistryCenter();

    TRootKey RootKey() const { return m_rootKey; }
    void SetRootKey(TRootKey rootKey);
    HKEY RootHandle() const { return m_rootHandle; }
    const QString &Key() const { return m_key; }
    void SetKey(const QString &key) { m_key = NormaliseKey(key); }
    TKeyValues *Values() { return &m_values; }
    const TKeyValues *Values() const { return &m_values; }
    void SetValues(const TKeyValues &values) { m_values.Assign(values); }
    Registry &GetRegistry() const { return *m_registry; }
    const std::shared_ptr<Registry> &RegistryPtr() const { return m_registry; }

    // Loads every value in list order (and creates the keys). Never throws. A problem the
    // registry found with its file is passed once to the warning sink and kept in
    // LoadWarning.
    void LoadValues();
    // Saves every value in list order, then makes the writes durable. Throws RegistryError.
    // A damaged file found and set aside on the way is reported as LoadValues does.
    void SaveValues();
    // Reads "Left", "Top", "Width", "Height" and "Maximized" from Key + "\WindowPos" into
    // form, each on its own; when any of them could not be read, stores the whole of form
    // at once. Returns true when all five were read.
    bool LoadFormPosition(TFormPosition &form);
    // Writes "Maximized" and, only for a window that is not maximised, its bounds.
    void SaveFormPosition(const TFormPosition &form);
    bool ValueExists(const QString &name) const { return m_values.FindValue(name) != nullptr; }

    // The registry's last report (such as a damaged settings file that was set aside);
    // empty when all was well.
    const QString &LoadWarning() const { return m_loadWarning; }

private:
    void ReportRegistryWarning();

    std::shared_ptr<Registry> m_registry;
    TRootKey m_rootKey = RC_HKEY_CURRENT_USER;
    HKEY m_rootHandle = HKEY_CURRENT_USER;
    QString m_key = QStringLiteral("\\SOFTWARE\\MyCompanyName\\MyProductName");
    TKeyValues m_values;
    QString m_loadWarning;
};

// The main window's store: key "\SOFTWARE\Quillark Software\Velmora" with the program's
// settings and their defaults, over the given registry (a new in-memory one when null).
// Nothing is loaded yet.
std::unique_ptr<TRegistryCenter> CreateMainSettingsStore(std::shared_ptr<Registry> registry = nullptr);

// Where every store passes a problem the registry found with its file (such as a
// damaged settings file that was set aside); the program's services install it. None
// installed: the warning is only kept in LoadWarning.
using TSettingsWarningSink = void (*)(const QString &warning);
void SetSettingsWarningSink(TSettingsWarningSink sink);
