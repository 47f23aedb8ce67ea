/*
 * Passes each call, with its path split, to a single RegistryTree that holds all roots, and
 * nothing is loaded or saved here. Calls that change something run Written only when the tree
 * reports a change, so repeating a deletion has no further effect.
 */
#include "platform/registry/MemoryRegistry.h"

bool MemoryRegistry::KeyExists(HKEY root, const QString &path) const
{
    return m_tree.KeyExists(root, SplitKeyPath(path));
}

void MemoryRegistry::CreateKey(HKEY root, const QString &path)
{
    const QStringList parts = SplitKeyPath(path);
    CheckKeyPath(parts);
    if (m_tree.CreateKey(root, parts))
        Written();
}

bool MemoryRegistry::DeleteKey(HKEY root, const QString &path)
{
    if (!m_tree.DeleteKey(root, SplitKeyPath(path)))
        return false;
    Written();
    return true;
}

std::optional<RegValue> MemoryRegistry::GetValue(HKEY root, const QString &path, const QString &name) const
{
    // The tree gives a pointer to its own value; returning a copy keeps the result usable after
    // later changes.
    if (const RegValue *value = m_tree.Value(root, SplitKeyPath(path), name))
        return *value;
    return std::nullopt;
}

void MemoryRegistry::SetValue(HKEY root, const QString &path, const QString &name, const RegValue &value,
                              WriteMode mode)
{
    const QStringList parts = SplitKeyPath(path);
    CheckKeyPath(parts);
    // A value already present wins in this mode, whatever it holds, and Written isn't called.
    if (mode == WriteMode::KeepExisting && m_tree.Value(root, parts, name)) {
        return;
    }
    if (m_tree.SetValue(root, parts, name, value))
        Written();
}

bool MemoryRegistry::DeleteValue(HKEY root, const QString &path, const QString &name)
{
    if (!m_tree.DeleteValue(root, SplitKeyPath(path), name))
        return false;
    Written();
    return true;
}

QStringList MemoryRegistry::SubKeyNames(HKEY root, const QString &path) const
{
    return m_tree.SubKeyNames(root, SplitKeyPath(path));
}

QStringList MemoryRegistry::ValueNames(HKEY root, const QString &path) const
{
    return m_tree.ValueNames(root, SplitKeyPath(path));
}
