/*
 * Serves reads from two parsed trees in memory, so what another copy saves shows up here only
 * after a flush that had changes to write. A write that alters the user tree takes effect there at
 * once, is added to the journal and then calls Written. Flush replays the journal in order on a
 * freshly read tree, saves the result and makes it the new user tree. The constructor and Flush
 * both load through ReadUserFile; a RegistryError it throws becomes a warning at start but reaches
 * the caller of Flush.
 */
#include "platform/registry/FileRegistry.h"

#include "platform/SaveFile.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QStandardPaths>

namespace {
const char kFileName[] = "Velmora/settings.reg";

bool ReadWholeFile(const QString &path, QByteArray *data, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.size() > RegistryTree::MaxTextSize) {
        // Read just past the limit so the parser reports the size.
        *data = file.read(RegistryTree::MaxTextSize + 1);
        return true;
    }
    *data = file.readAll();
    // readAll has no failure result of its own, so the error state is what tells an empty file
    // from a failed read.
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    return true;
}
} // namespace

FileRegistry::FileRegistry(const QString &userFile, const QString &systemFile)
    : m_userFile(userFile), m_systemFile(systemFile)
{
    // A machine-wide file that doesn't exist is normal and gives no warning; only one that is
    // there but fails to read or parse does.
    if (!m_systemFile.isEmpty() && QFileInfo::exists(m_systemFile)) {
        QByteArray data;
        QString error;
        if (!ReadWholeFile(m_systemFile, &data, &error) || !m_system.FromText(data, &error))
            AddWarning(QStringLiteral("The machine-wide settings file \"%1\" could not be read (%2); it is ignored.")
                           .arg(QDir::toNativeSeparators(m_systemFile), error));
    }

    // Reading needs no lock (the file is replaced atomically), but setting a damaged file
    // aside must not race with another copy writing it.
    const QString folder = QFileInfo(m_userFile).absolutePath();
    // The lock file sits beside the settings file, so the folder has to exist before the lock is
    // tried.
    QDir().mkpath(folder);
    QLockFile lock(m_userFile + QStringLiteral(".lock"));
    lock.tryLock(m_lockTimeoutMs);
    try {
        ReadUserFile(&m_user);
    } catch (const RegistryError &error) {
        AddWarning(QString::fromStdString(error.what()));
    }
}

FileRegistry::~FileRegistry()
{
    // An exception leaving a destructor would end the program, so a failed last flush must stop
    // here.
    try {
        Flush();
    } catch (const RegistryError &) {
    }
}

QString FileRegistry::DefaultUserFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
        + QLatin1String(kFileName);
}

QString FileRegistry::DefaultSystemFile()
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The standard locations include the user's own folder; skipping it keeps the user file from
    // being taken for the machine-wide one too.
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        if (dir == home)
            continue;
        const QString candidate = dir + QLatin1Char('/') + QLatin1String(kFileName);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    // This path need not exist: the constructor checks for the file before reading it.
    return QStringLiteral("/etc/xdg/") + QLatin1String(kFileName);
}

// Returns true only when a file was read and parsed. False means the tree has nothing from disk to
// merge with, because the file is missing or was just set aside.
bool FileRegistry::ReadUserFile(RegistryTree *tree)
{
    *tree = RegistryTree();
    if (!QFileInfo::exists(m_userFile))
        return false;
    QByteArray data;
    QString error;
    // An unreadable file may still hold good settings, so it stays in place and the throw stops
    // Flush before it can write over it.
    if (!ReadWholeFile(m_userFile, &data, &error))
        throw RegistryError(QStringLiteral("The settings file \"%1\" could not be read: %2")
                                .arg(QDir::toNativeSeparators(m_userFile), error));
    if (tree->FromText(data, &error))
        return true;
    KeepAside(error);
    return false;
}

void FileRegistry::KeepAside(const QString &reason)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = m_userFile + QStringLiteral(".damaged-") + stamp;
    // Two damaged files within one second would share a stamp; the second gets "-2" after it, the
    // next "-3", so no earlier copy is lost.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = m_userFile + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(m_userFile, target))
        throw RegistryError(QStringLiteral("The settings file \"%1\" is damaged (%2) and could not be set aside.")
                                .arg(QDir::toNativeSeparators(m_userFile), reason));
    m_keptAside = target;
    AddWarning(QStringLiteral("The settings file \"%1\" is damaged (%2). It was kept as \"%3\" and the default "
                              "settings are used.")
                   .arg(QDir::toNativeSeparators(m_userFile), reason, QDir::toNativeSeparators(target)));
}

void FileRegistry::AddWarning(const QString &text)
{
    // Warnings gather one per line until taken, so a machine-wide and a user file problem at the
    // same start are both reported.
    if (!m_warning.isEmpty())
        m_warning += QLatin1Char('\n');
    m_warning += text;
}

QString FileRegistry::TakeWarning()
{
    QString warning;
    // The swap leaves the stored text empty, so a second call returns nothing until a new warning
    // is added.
    warning.swap(m_warning);
    return warning;
}

const RegistryTree &FileRegistry::TreeOf(HKEY root) const
{
    // Static because a reference to it is returned and must outlive the call.
    static const RegistryTree empty;
    if (root == HKEY_CURRENT_USER)
        return m_user;
    if (root == HKEY_LOCAL_MACHINE)
        return m_system;
    return empty;
}

void FileRegistry::CheckWritable(HKEY root) const
{
    if (!IsWritable(root))
        throw RegistryError(QStringLiteral("%1 is read-only").arg(RootName(root)));
}

bool FileRegistry::KeyExists(HKEY root, const QString &path) const
{
    return TreeOf(root).KeyExists(root, SplitKeyPath(path));
}

std::optional<RegValue> FileRegistry::GetValue(HKEY root, const QString &path, const QString &name) const
{
    if (const RegValue *value = TreeOf(root).Value(root, SplitKeyPath(path), name))
        return *value;
    return std::nullopt;
}

QStringList FileRegistry::SubKeyNames(HKEY root, const QString &path) const
{
    return TreeOf(root).SubKeyNames(root, SplitKeyPath(path));
}

QStringList FileRegistry::ValueNames(HKEY root, const QString &path) const
{
    return TreeOf(root).ValueNames(root, SplitKeyPath(path));
}

void FileRegistry::CreateKey(HKEY root, const QString &path)
{
    CheckWritable(root);
    const QStringList parts = SplitKeyPath(path);
    CheckKeyPath(parts);
    // When the tree reports no change, nothing is journalled, so no save is caused.
    if (!m_user.CreateKey(root, parts))
        return;
    m_journal.push_back({Change::CreateKey, parts, QString(), RegValue()});
    Written();
}

bool FileRegistry::DeleteKey(HKEY root, const QString &path)
{
    CheckWritable(root);
    const QStringList parts = SplitKeyPath(path);
    if (!m_user.DeleteKey(root, parts))
        return false;
    m_journal.push_back({Change::DeleteKey, parts, QString(), RegValue()});
    Written();
    return true;
}

void FileRegistry::SetValue(HKEY root, const QString &path, const QString &name, const RegValue &value,
                            WriteMode mode)
{
    CheckWritable(root);
    const QStringList parts = SplitKeyPath(path);
    CheckKeyPath(parts);
    const RegValue *existing = m_user.Value(root, parts, name);
    // Rewriting what is already there is no change of ours; leaving it out of the journal
    // keeps a newer value of another copy from being overwritten with our older one.
    if (existing && (mode == WriteMode::KeepExisting || *existing == value))
        return;
    m_user.SetValue(root, parts, name, value);
    m_journal.push_back({Change::SetValue, parts, name, value, mode});
    Written();
}

bool FileRegistry::DeleteValue(HKEY root, const QString &path, const QString &name)
{
    CheckWritable(root);
    const QStringList parts = SplitKeyPath(path);
    if (!m_user.DeleteValue(root, parts, name))
        return false;
    m_journal.push_back({Change::DeleteValue, parts, name, RegValue()});
    Written();
    return true;
}

// Entries carry no root: each is journalled only after CheckWritable, which lets HKEY_CURRENT_USER
// alone through.
void FileRegistry::Apply(RegistryTree &tree, const Change &change)
{
    switch (change.kind) {
    case Change::CreateKey:
        tree.CreateKey(HKEY_CURRENT_USER, change.path);
        break;
    case Change::DeleteKey:
        tree.DeleteKey(HKEY_CURRENT_USER, change.path);
        break;
    case Change::SetValue:
        // KeepExisting is judged again against the file as it is now. If this copy found no value
        // and set 3 while another copy saved 5, the 5 stays and becomes this copy's value after
        // the flush.
        if (change.mode == WriteMode::KeepExisting && tree.Value(HKEY_CURRENT_USER, change.path, change.name))
            break;
        tree.SetValue(HKEY_CURRENT_USER, change.path, change.name, change.value);
        break;
    case Change::DeleteValue:
        tree.DeleteValue(HKEY_CURRENT_USER, change.path, change.name);
        break;
    }
}

void FileRegistry::Flush()
{
    // With nothing journalled the file isn't read either, so the user tree stays as it was.
    if (m_journal.empty())
        return;
    const QString folder = QFileInfo(m_userFile).absolutePath();
    if (!QDir().mkpath(folder))
        throw RegistryError(QStringLiteral("The settings folder \"%1\" could not be created.")
                                .arg(QDir::toNativeSeparators(folder)));
    // Must be the same name the constructor locks. The lock is held until this function returns,
    // covering the read, the merge and the save, so no other copy that takes it can write in
    // between.
    QLockFile lock(m_userFile + QStringLiteral(".lock"));
    if (!lock.tryLock(m_lockTimeoutMs)) {
        // Only a lock held by someone else means another program; a lock file that cannot
        // be made means the folder takes no files.
        if (lock.error() == QLockFile::LockFailedError)
            throw RegistryError(QStringLiteral("The settings file \"%1\" is locked by another program.")
                                    .arg(QDir::toNativeSeparators(m_userFile)));
        throw RegistryError(QStringLiteral("The settings folder \"%1\" is not writable.")
                                .arg(QDir::toNativeSeparators(folder)));
    }

    RegistryTree merged;
    if (ReadUserFile(&merged)) {
        // Order matters: a value set and then deleted must end up deleted.
        for (const Change &change : m_journal)
            Apply(merged, change);
    } else {
        // No file to merge with (never written, deleted or damaged and set aside): write
        // everything this copy holds, not only its own changes.
        merged = m_user;
    }

    QString cause;
    if (!SaveWholeFile(m_userFile, merged.ToText(), &cause))
        throw RegistryError(QStringLiteral("The settings file \"%1\" could not be written: %2")
                                .arg(QDir::toNativeSeparators(m_userFile), cause));
    // Reached only after a successful save. A throw earlier leaves the user tree and the journal
    // as they were, so the next Flush tries the same changes again.
    m_user = std::move(merged);
    m_journal.clear();
}
