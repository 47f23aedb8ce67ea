/*
 * Reads and writes single registry values directly, without the list of settings held in the
 * store. The store supplies only the registry and the key path; the root is always
 * HKEY_CURRENT_USER, whatever RootHandle says. Reads check a value's type first and never create a
 * key. Writes create the key they need and end with a commit, whose failure reaches the caller.
 */
#include "model/settings/SettingsRawValues.h"

#include "platform/registry/RegistryKey.h"

#include <stdexcept>

namespace {
const QString kMruSubKey = QStringLiteral("\\MRU");
const QString kToolbarsStateName = QStringLiteral("MainWindowState");

std::optional<QByteArray> ReadRecord(const TRegistryCenter &store, const QString &name, qsizetype size)
{
    RegistryKey reg(store.GetRegistry(), HKEY_CURRENT_USER);
    // Type and size are checked before the bytes are fetched, so a caller that gets a record can
    // rely on its length.
    if (!reg.OpenKey(store.Key(), false) || reg.GetDataType(name) != RegDataType::Binary
        || reg.GetDataSize(name) != size)
        return std::nullopt;
    return reg.ReadBinaryData(name);
}

void WriteBinary(const TRegistryCenter &store, const QString &subKey, const QString &name, const QByteArray &data)
{
    RegistryUpdate update(store.GetRegistry());
    RegistryKey reg(store.GetRegistry(), HKEY_CURRENT_USER);
    // An empty subKey addresses the store's key itself, as the two fixed-size records do.
    if (!reg.OpenKey(store.Key() + subKey, true))
        throw RegistryError(QStringLiteral("The key \"%1\" cannot be written.").arg(store.Key() + subKey));
    reg.WriteBinaryData(name, data);
    update.Commit();
}

void CheckSize(const QByteArray &record, qsizetype size, const char *what)
{
    // The writers call this before touching the registry, so a record of the wrong length leaves
    // the stored one as it was.
    if (record.size() != size)
        throw std::invalid_argument(std::string(what) + " must hold exactly " + std::to_string(size) + " bytes");
}
} // namespace

QStringList ReadRecentFiles(const TRegistryCenter &store)
{
    QStringList files;
    RegistryKey reg(store.GetRegistry(), HKEY_CURRENT_USER);
    if (!reg.OpenKey(store.Key() + kMruSubKey, false))
        return files;
    for (int n = 1; n <= kMaxRecentFiles; ++n) {
        const QString name = QStringLiteral("MRU%1").arg(n);
        // A gap does not end the list: with only MRU1 and MRU3 stored, both are returned, as
        // entries 0 and 1.
        if (reg.GetDataType(name) != RegDataType::String)
            continue;
        const QString file = reg.ReadString(name);
        if (!file.isEmpty())
            files << file;
    }
    return files;
}

void WriteRecentFiles(const TRegistryCenter &store, const QStringList &files)
{
    RegistryUpdate update(store.GetRegistry());
    RegistryKey reg(store.GetRegistry(), HKEY_CURRENT_USER);
    // Deleted first so that a shorter list leaves no old entries: writing three files over ten
    // would otherwise keep MRU4 to MRU10.
    reg.DeleteKey(store.Key() + kMruSubKey);
    if (!files.isEmpty()) {
        if (!reg.OpenKey(store.Key() + kMruSubKey, true))
            throw RegistryError(QStringLiteral("The key \"%1\" cannot be written.").arg(store.Key() + kMruSubKey));
        for (int i = 0; i < files.size() && i < kMaxRecentFiles; ++i)
            reg.WriteString(QStringLiteral("MRU%1").arg(i + 1), files[i]);
    }
    update.Commit();
}

std::optional<QByteArray> ReadNewWizardData(const TRegistryCenter &store)
{
    return ReadRecord(store, QStringLiteral("NewWizardData"), kNewWizardDataSize);
}

void WriteNewWizardData(const TRegistryCenter &store, const QByteArray &record)
{
    CheckSize(record, kNewWizardDataSize, "NewWizardData");
    WriteBinary(store, QString(), QStringLiteral("NewWizardData"), record);
}

std::optional<QByteArray> ReadDefaultTextFont(const TRegistryCenter &store)
{
    return ReadRecord(store, QStringLiteral("DefaultTextFont"), kDefaultTextFontSize);
}

void WriteDefaultTextFont(const TRegistryCenter &store, const QByteArray &record)
{
    CheckSize(record, kDefaultTextFontSize, "DefaultTextFont");
    WriteBinary(store, QString(), QStringLiteral("DefaultTextFont"), record);
}

QByteArray ReadToolbarsState(const TRegistryCenter &store)
{
    RegistryKey reg(store.GetRegistry(), HKEY_CURRENT_USER);
    // Unlike the fixed-size records, the layout has no set length, so only its type is checked.
    if (!reg.OpenKey(store.Key() + kToolbarsSubKey, false) || reg.GetDataType(kToolbarsStateName) != RegDataType::Binary)
        return QByteArray();
    return reg.ReadBinaryData(kToolbarsStateName);
}

void WriteToolbarsState(const TRegistryCenter &store, const QByteArray &state)
{
    WriteBinary(store, kToolbarsSubKey, kToolbarsStateName, state);
}
