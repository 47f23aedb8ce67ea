/*
 * Remembers a root and a list of path components, and turns calls on names and relative paths into
 * full-path calls on the registry it refers to. Nothing is held open there: the path is looked up
 * again on each access, so a key deleted in the meantime reads as missing and a later write
 * creates it again. The typed writes end in WriteValue, and the reads refuse a value of another
 * type instead of converting it. The registry is held by reference and has to outlive the object.
 */
#include "platform/registry/RegistryKey.h"

#include <QtCore/QtEndian>
#include <cstring>

namespace {
QString Join(const QStringList &path)
{
    return path.isEmpty() ? QString() : QLatin1Char('\\') + path.join(QLatin1Char('\\'));
}
} // namespace

RegistryKey::RegistryKey(Registry &registry, HKEY root) : m_registry(registry), m_root(root) {}

void RegistryKey::SetRootKey(HKEY root)
{
    m_root = root;
    m_path.clear();
}

// With \A\B open, "C" gives A, B, C, while "\C" gives C alone and an empty key gives the open key
// itself.
QStringList RegistryKey::Resolve(const QString &key) const
{
    const QStringList parts = SplitKeyPath(key);
    return key.startsWith(QLatin1Char('\\')) ? parts : m_path + parts;
}

QString RegistryKey::CurrentPath() const
{
    return Join(m_path);
}

bool RegistryKey::OpenKey(const QString &key, bool canCreate)
{
    const QStringList path = Resolve(key);
    const QString full = Join(path);
    if (!m_registry.KeyExists(m_root, full)) {
        if (!canCreate || !m_registry.IsWritable(m_root))
            return false;
        try {
            m_registry.CreateKey(m_root, full);
        } catch (const RegistryError &) {
            // The key can be there although CreateKey threw, since a failed flush keeps the
            // writes; it is then opened all the same.
            if (!m_registry.KeyExists(m_root, full))
                return false;
        }
    }
    // Set on success, so a failed open leaves the previous key current.
    m_path = path;
    return true;
}

bool RegistryKey::KeyExists(const QString &key) const
{
    return m_registry.KeyExists(m_root, Join(Resolve(key)));
}

bool RegistryKey::DeleteKey(const QString &key)
{
    // An empty key names the open key, which is then deleted with its subkeys; m_path stays as it
    // was.
    return m_registry.DeleteKey(m_root, Join(Resolve(key)));
}

QStringList RegistryKey::GetKeyNames() const
{
    return m_registry.SubKeyNames(m_root, CurrentPath());
}

QStringList RegistryKey::GetValueNames() const
{
    return m_registry.ValueNames(m_root, CurrentPath());
}

bool RegistryKey::ValueExists(const QString &name) const
{
    return m_registry.GetValue(m_root, CurrentPath(), name).has_value();
}

RegDataType RegistryKey::GetDataType(const QString &name) const
{
    const auto value = m_registry.GetValue(m_root, CurrentPath(), name);
    return value ? value->type : RegDataType::None;
}

int RegistryKey::GetDataSize(const QString &name) const
{
    const auto value = m_registry.GetValue(m_root, CurrentPath(), name);
    // -1 keeps a missing value apart from an empty binary one, whose size is 0.
    return value ? value->DataSize() : -1;
}

RegValue RegistryKey::Require(const QString &name, RegDataType type) const
{
    const auto value = m_registry.GetValue(m_root, CurrentPath(), name);
    if (!value)
        throw RegistryError(QStringLiteral("The value \"%1\" is missing.").arg(name));
    if (value->type != type)
        throw RegistryError(QStringLiteral("The value \"%1\" has another data type.").arg(name));
    return *value;
}

int32_t RegistryKey::ReadInteger(const QString &name) const
{
    // The bits are kept, so -1 is stored as 0xffffffff and comes back as -1.
    return static_cast<int32_t>(Require(name, RegDataType::DWord).dword);
}

bool RegistryKey::ReadBool(const QString &name) const
{
    return ReadInteger(name) != 0;
}

double RegistryKey::ReadFloat(const QString &name) const
{
    const QByteArray bytes = Require(name, RegDataType::Binary).bytes;
    // Checked first because qFromLittleEndian reads 8 bytes from the pointer without knowing the
    // array's length.
    if (bytes.size() != 8)
        throw RegistryError(QStringLiteral("The value \"%1\" has the wrong size.").arg(name));
    const quint64 bits = qFromLittleEndian<quint64>(bytes.constData());
    double result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

QString RegistryKey::ReadString(const QString &name) const
{
    // Require is not used here because it throws for a missing value; a value of another type
    // still throws.
    const auto value = m_registry.GetValue(m_root, CurrentPath(), name);
    if (!value)
        return QString();
    if (value->type != RegDataType::String)
        throw RegistryError(QStringLiteral("The value \"%1\" has another data type.").arg(name));
    return value->text;
}

QByteArray RegistryKey::ReadBinaryData(const QString &name) const
{
    return Require(name, RegDataType::Binary).bytes;
}

void RegistryKey::WriteValue(const QString &name, const RegValue &value, Registry::WriteMode mode)
{
    m_registry.SetValue(m_root, CurrentPath(), name, value, mode);
}

void RegistryKey::WriteInteger(const QString &name, int32_t value)
{
    WriteValue(name, RegValue::DWord(static_cast<uint32_t>(value)));
}

void RegistryKey::WriteBool(const QString &name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

void RegistryKey::WriteFloat(const QString &name, double value)
{
    WriteValue(name, RegValue::Float(value));
}

void RegistryKey::WriteString(const QString &name, const QString &value)
{
    WriteValue(name, RegValue::String(value));
}

void RegistryKey::WriteBinaryData(const QString &name, const QByteArray &value)
{
    WriteValue(name, RegValue::Binary(value));
}

bool RegistryKey::DeleteValue(const QString &name)
{
    return m_registry.DeleteValue(m_root, CurrentPath(), name);
}
