// A small registry: keys in a tree below a few predefined roots, each key holding named
// values of three types (32-bit integer, binary, string). Key paths are "\"-separated and
// compared without regard to case, as are value names. Backends: MemoryRegistry (tests)
// and FileRegistry (the user's settings file plus a read-only machine-wide file).
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>
#include <optional>
#include <stdexcept>

// The predefined root handles.
using HKEY = uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
inline constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

// "HKEY_CURRENT_USER" and so on; empty for an unknown handle.
QString RootName(HKEY root);
// The handle of a root name (case-insensitive); nullopt when unknown.
std::optional<HKEY> RootFromName(const QString &name);

enum class RegDataType { None = 0, String = 1, Binary = 3, DWord = 4 };

struct RegValue
{
    RegDataType type = RegDataType::None;
    uint32_t dword = 0;
    QByteArray bytes;
    QString text;

    static RegValue DWord(uint32_t value);
    static RegValue Binary(const QByteArray &value);
    static RegValue String(const QString &value);
    // A binary value of 8 bytes holding the IEEE double, little-endian.
    static RegValue Float(double value);

    // Size in bytes as the registry reports it: 4 for an integer, the byte count of a
    // binary value, and UTF-16 code units plus the terminating zero, times 2, for a string.
    int DataSize() const;
    bool operator==(const RegValue &other) const;
};

class RegistryError : public std::runtime_error
{
public:
    explicit RegistryError(const QString &what) : std::runtime_error(what.toStdString()) {}
};

// The components of a key path: "\SOFTWARE\\X\" gives {"SOFTWARE", "X"}.
QStringList SplitKeyPath(const QString &path);
// Throws RegistryError when a component cannot be a key name (control characters, over
// 255 characters).
void CheckKeyPath(const QStringList &path);

class Registry
{
public:
    // How SetValue treats a value that is already there.
    enum class WriteMode {
        Overwrite,
        // Writes only when the value is missing: filling in a default must not replace
        // what another running copy of the program stored meanwhile.
        KeepExisting,
    };

    virtual ~Registry();

    // Paths are full paths below the root; a leading "\" is optional.
    virtual bool KeyExists(HKEY root, const QString &path) const = 0;
    // Creates the key and its parents. Throws RegistryError when the root is read-only.
    virtual void CreateKey(HKEY root, const QString &path) = 0;
    // Deletes the key with everything below it; false when it did not exist.
    virtual bool DeleteKey(HKEY root, const QString &path) = 0;
    virtual std::optional<RegValue> GetValue(HKEY root, const QString &path, const QString &name) const = 0;
    // Creates the key when missing. Throws RegistryError when the root is read-only.
    virtual void SetValue(HKEY root, const QString &path, const QString &name, const RegValue &value,
                          WriteMode mode = WriteMode::Overwrite) = 0;
    virtual bool DeleteValue(HKEY root, const QString &path, const QString &name) = 0;
    virtual QStringList SubKeyNames(HKEY root, const QString &path) const = 0;
    virtual QStringList ValueNames(HKEY root, const QString &path) const = 0;
    virtual bool IsWritable(HKEY root) const { return true; }

    // Makes the writes so far durable. Throws RegistryError when that fails; the writes
    // are then kept and tried again at the next flush.
    virtual void Flush() {}
    // A problem found while opening the backing store (such as a damaged file that was
    // set aside), returned once and then cleared; empty when there was none.
    virtual QString TakeWarning() { return QString(); }

    // Writes between BeginUpdate and the matching EndUpdate are flushed once, at the end.
    // Outside an update every write is flushed at once.
    void BeginUpdate() { ++m_updateDepth; }
    // Throws what Flush throws.
    void EndUpdate();
    // Ends an update without flushing (after a failure); the writes stay pending.
    void CancelUpdate();

protected:
    // Backends call this after each write that changed something.
    void Written();

private:
    int m_updateDepth = 0;
};

// Scope of an update: Commit flushes; leaving the scope without Commit cancels.
class RegistryUpdate
{
public:
    explicit RegistryUpdate(Registry &registry) : m_registry(registry) { m_registry.BeginUpdate(); }
    ~RegistryUpdate()
    {
        if (!m_done)
            m_registry.CancelUpdate();
    }
    void Commit()
    {
        m_done = true;
        m_registry.EndUpdate();
    }
    RegistryUpdate(const RegistryUpdate &) = delete;
    RegistryUpdate &operator=(const RegistryUpdate &) = delete;

private:
    Registry &m_registry;
    bool m_done = false;
};
