/*
 * Maps root handles to names and back, builds and compares typed values, splits and checks key
 * paths, and decides when a backend's writes are flushed. Floats have no type of their own and
 * become binary values. Backends report changes through Written, which flushes at once or leaves
 * that to the outermost EndUpdate.
 */
#include "platform/registry/Registry.h"

#include <QtCore/QtEndian>
#include <array>
#include <cstring>

namespace {
struct RootEntry
{
    HKEY handle;
    const char *name;
};

constexpr std::array<RootEntry, 7> kRoots{{
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
    {HKEY_USERS, "HKEY_USERS"},
    {HKEY_PERFORMANCE_DATA, "HKEY_PERFORMANCE_DATA"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
    {HKEY_DYN_DATA, "HKEY_DYN_DATA"},
}};
} // namespace

QString RootName(HKEY root)
{
    for (const RootEntry &entry : kRoots)
        if (entry.handle == root)
            return QString::fromLatin1(entry.name);
    return QString();
}

std::optional<HKEY> RootFromName(const QString &name)
{
    for (const RootEntry &entry : kRoots)
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.handle;
    return std::nullopt;
}

RegValue RegValue::DWord(uint32_t value)
{
    RegValue v;
    v.type = RegDataType::DWord;
    v.dword = value;
    return v;
}

RegValue RegValue::Binary(const QByteArray &value)
{
    RegValue v;
    v.type = RegDataType::Binary;
    v.bytes = value;
    return v;
}

RegValue RegValue::String(const QString &value)
{
    RegValue v;
    v.type = RegDataType::String;
    v.text = value;
    return v;
}

RegValue RegValue::Float(double value)
{
    // Going through an integer fixes the byte order whatever the machine's own: 1.0 has the bits
    // 0x3ff0000000000000 and is stored as 00 00 00 00 00 00 f0 3f.
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray bytes(8, '\0');
    qToLittleEndian(bits, bytes.data());
    return Binary(bytes);
}

int RegValue::DataSize() const
{
    switch (type) {
    case RegDataType::DWord:
        return 4;
    case RegDataType::Binary:
        return static_cast<int>(bytes.size());
    case RegDataType::String:
        // "abc" gives (3 + 1) * 2 = 8, and an empty string gives 2.
        return static_cast<int>((text.size() + 1) * 2);
    case RegDataType::None:
        break;
    }
    return 0;
}

bool RegValue::operator==(const RegValue &other) const
{
    // Fields the type does not select are left out of the comparison, so two None values are
    // equal.
    if (type != other.type)
        return false;
    switch (type) {
    case RegDataType::DWord:
        return dword == other.dword;
    case RegDataType::Binary:
        return bytes == other.bytes;
    case RegDataType::String:
        return text == other.text;
    case RegDataType::None:
        break;
    }
    return true;
}

QStringList SplitKeyPath(const QString &path)
{
    // Both "" and "\" give an empty list, which stands for the root itself.
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

void CheckKeyPath(const QStringList &path)
{
    for (const QString &part : path) {
        if (part.size() > 255)
            throw RegistryError(QStringLiteral("Key name too long: %1").arg(part.left(40)));
        for (QChar c : part)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                throw RegistryError(QStringLiteral("Key name with a control character: %1").arg(part));
    }
}

Registry::~Registry() = default;

void Registry::EndUpdate()
{
    // Testing the depth first makes an unmatched call do nothing. Nested updates go from 2 to 1
    // without a flush, then from 1 to 0 with one; the depth is already 0 if Flush throws, so no
    // CancelUpdate is due.
    if (m_updateDepth > 0 && --m_updateDepth == 0)
        Flush();
}

void Registry::CancelUpdate()
{
    if (m_updateDepth > 0)
        --m_updateDepth;
}

void Registry::Written()
{
    if (m_updateDepth == 0)
        Flush();
}
