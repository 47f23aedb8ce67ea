// One open key of a registry, with typed reads and writes of its values: the access
// object callers create for a few reads or writes and then drop.
#pragma once

#include "platform/registry/Registry.h"

class RegistryKey
{
public:
    // Starts at the root itself (no key open).
    explicit RegistryKey(Registry &registry, HKEY root = HKEY_CURRENT_USER);

    HKEY RootKey() const { return m_root; }
    // Also closes the current key.
    void SetRootKey(HKEY root);

    // A path beginning with "\" is taken from the root, any other from the current key.
    // Returns false when the key is missing and may not or cannot be created.
    bool OpenKey(const QString &key, bool canCreate);
    void CloseKey() { m_path.clear(); }
    // The full path of the open key, such as "\SOFTWARE\X"; empty at the root.
    QString CurrentPath() const;

    bool KeyExists(const QString &key) const;
    bool DeleteKey(const QString &key);
    QStringList GetKeyNames() const;
    QStringList GetValueNames() const;

    bool ValueExists(const QString &name) const;
    // RegDataType::None when the value is missing.
    RegDataType GetDataType(const QString &name) const;
    // Size in bytes (RegValue::DataSize); -1 when the value is missing.
    int GetDataSize(const QString &name) const;

    // Reads throw RegistryError when the value is missing (strings excepted: a missing
    // string reads as empty), of another type or of the wrong size.
    int32_t ReadInteger(const QString &name) const;
    bool ReadBool(const QString &name) const;     // an integer, non-zero is true
    double ReadFloat(const QString &name) const;  // 8 binary bytes holding the double
    QString ReadString(const QString &name) const;
    QByteArray ReadBinaryData(const QString &name) const;

    // Writes create the key when missing; they throw RegistryError when the root is read-only.
    void WriteInteger(const QString &name, int32_t value);
    void WriteBool(const QString &name, bool value); // 1 or 0
    void WriteFloat(const QString &name, double value);
    void WriteString(const QString &name, const QString &value);
    void WriteBinaryData(const QString &name, const QByteArray &value);
    void WriteValue(const QString &name, const RegValue &value,
                    Registry::WriteMode mode = Registry::WriteMode::Overwrite);
    bool DeleteValue(const QString &name);

private:
    QStringList Resolve(const QString &key) const;
    RegValue Require(const QString &name, RegDataType type) const;

    Registry &m_registry;
    HKEY m_root;
    QStringList m_path;
};
