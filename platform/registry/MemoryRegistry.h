// A registry kept only in memory, every root writable: for tests and for a program run
// that must not touch the user's settings.
#pragma once

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryTree.h"

class MemoryRegistry : public Registry
{
public:
    bool KeyExists(HKEY root, const QString &path) const override;
    void CreateKey(HKEY root, const QString &path) override;
    bool DeleteKey(HKEY root, const QString &path) override;
    std::optional<RegValue> GetValue(HKEY root, const QString &path, const QString &name) const override;
    void SetValue(HKEY root, const QString &path, const QString &name, const RegValue &value,
                  WriteMode mode = WriteMode::Overwrite) override;
    bool DeleteValue(HKEY root, const QString &path, const QString &name) override;
    QStringList SubKeyNames(HKEY root, const QString &path) const override;
    QStringList ValueNames(HKEY root, const QString &path) const override;

    const RegistryTree &Tree() const { return m_tree; }

private:
    RegistryTree m_tree;
};
