// The registry over files: HKEY_CURRENT_USER lives in the user's settings file, read at
// start and written atomically (QSaveFile) under a lock file; HKEY_LOCAL_MACHINE is read
// from a machine-wide file that is never written. Other roots are empty and read-only.
//
// Two running copies of the program share the user file: on each flush the file is read
// again under the lock and only the changes this object made since its last flush are
// applied to it, so values another copy wrote meanwhile survive.
//
// A user file that cannot be parsed is renamed aside (never overwritten), the registry
// starts empty and TakeWarning reports it once.
#pragma once

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryTree.h"

#include <vector>

class FileRegistry : public Registry
{
public:
    explicit FileRegistry(const QString &userFile = DefaultUserFile(),
                          const QString &systemFile = DefaultSystemFile());
    // Flushes pending changes; a failure is dropped here (call Flush to see it).
    ~FileRegistry() override;

    // "$XDG_CONFIG_HOME/Velmora/settings.reg".
    static QString DefaultUserFile();
    // "Velmora/settings.reg" in the first of $XDG_CONFIG_DIRS holding one, else in /etc/xdg.
    static QString DefaultSystemFile();

    const QString &UserFile() const { return m_userFile; }
    const QString &SystemFile() const { return m_systemFile; }
    // Where the last damaged user file was moved; empty when none was.
    const QString &KeptAsideFile() const { return m_keptAside; }
    bool HasPendingChanges() const { return !m_journal.empty(); }
    // How long a flush waits for another copy's lock (5 s unless set).
    void SetLockTimeout(int milliseconds) { m_lockTimeoutMs = milliseconds; }

    bool KeyExists(HKEY root, const QString &path) const override;
    void CreateKey(HKEY root, const QString &path) override;
    bool DeleteKey(HKEY root, const QString &path) override;
    std::optional<RegValue> GetValue(HKEY root, const QString &path, const QString &name) const override;
    void SetValue(HKEY root, const QString &path, const QString &name, const RegValue &value,
                  WriteMode mode = WriteMode::Overwrite) override;
    bool DeleteValue(HKEY root, const QString &path, const QString &name) override;
    QStringList SubKeyNames(HKEY root, const QString &path) const override;
    QStringList ValueNames(HKEY root, const QString &path) const override;
    bool IsWritable(HKEY root) const override { return root == HKEY_CURRENT_USER; }

    void Flush() override;
    QString TakeWarning() override;

private:
    struct Change
    {
        enum Kind { CreateKey, DeleteKey, SetValue, DeleteValue } kind;
        QStringList path;
        QString name;
        RegValue value;
        WriteMode mode = WriteMode::Overwrite;
    };

    const RegistryTree &TreeOf(HKEY root) const;
    void CheckWritable(HKEY root) const;
    // Reads the user file into tree; a damaged file is set aside and gives an empty tree.
    // Throws RegistryError when the file exists but cannot be read or set aside.
    void ReadUserFile(RegistryTree *tree);
    void KeepAside(const QString &reason);
    void AddWarning(const QString &text);
    static void Apply(RegistryTree &tree, const Change &change);

    QString m_userFile;
    QString m_systemFile;
    QString m_keptAside;
    QString m_warning;
    RegistryTree m_user;
    RegistryTree m_system;
    std::vector<Change> m_journal;
    int m_lockTimeoutMs = 5000;
};
