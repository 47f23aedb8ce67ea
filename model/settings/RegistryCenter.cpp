/*
 * Moves typed settings between memory and the registry. A TRegistryCenter owns the list of values,
 * and each value reaches the registry, root handle and key through its list's owner. The type of a
 * value's default, not of its current value, decides how it is read and written, so defaults must
 * be set before LoadValues. Loading falls back to defaults and swallows registry errors, while
 * saving lets them reach the caller. Window positions bypass the list and are read and written
 * directly.
 */
#include "model/settings/RegistryCenter.h"

#include "platform/DelphiMath.h"
#include "platform/registry/MemoryRegistry.h"
#include "platform/registry/RegistryKey.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {
TSettingsWarningSink g_warningSink = nullptr;
// Indexed by TRootKey, so the order here must match the enumerators.
constexpr std::array<HKEY, 7> kRootHandles{HKEY_CLASSES_ROOT,     HKEY_CURRENT_USER,   HKEY_LOCAL_MACHINE,
                                           HKEY_USERS,            HKEY_PERFORMANCE_DATA, HKEY_CURRENT_CONFIG,
                                           HKEY_DYN_DATA};

// A value converted to a 32-bit integer; fallback when it holds no number.
int32_t ToInt32(const QVariant &value, int32_t fallback)
{
    // Floating-point values are rounded here rather than left to toLongLong, so that they go
    // through the same Delphi rounding as text such as "2.5" does below.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return DelphiRoundInt(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        break;
    }
    bool ok = false;
    const qlonglong whole = value.toLongLong(&ok);
    // Out-of-range numbers stop at the nearest limit instead of wrapping: 3000000000 becomes
    // 2147483647.
    if (ok)
        return static_cast<int32_t>(std::clamp<qlonglong>(whole, std::numeric_limits<int32_t>::min(),
                                                          std::numeric_limits<int32_t>::max()));
    // Reached by text that is no whole number: "2.5" fails toLongLong but parses as a double. Text
    // such as "abc" fails both and gives the fallback.
    const double real = value.toDouble(&ok);
    return ok ? DelphiRoundInt(real) : fallback;
}

double ToDouble(const QVariant &value, double fallback)
{
    bool ok = false;
    const double result = value.toDouble(&ok);
    return ok ? result : fallback;
}
} // namespace

HKEY RootKeyHandle(TRootKey rootKey)
{
    return kRootHandles.at(static_cast<size_t>(rootKey));
}

TValueClass ValueClassOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return TValueClass::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return TValueClass::Float;
    case QMetaType::Bool:
        return TValueClass::Boolean;
    case QMetaType::QString:
        return TValueClass::String;
    default:
        return TValueClass::Other;
    }
}

QString NormaliseKey(const QString &key)
{
    QString result = key;
    if (!result.isEmpty()) {
        // This form lets paths be joined by plain concatenation: "\SOFTWARE\X" + "\MRU" needs no
        // separator, and an empty subkey adds nothing.
        if (!result.startsWith(QLatin1Char('\\')))
            result.prepend(QLatin1Char('\\'));
        if (result.endsWith(QLatin1Char('\\')))
            result.chop(1);
    }
    return result;
}

// ---- TKeyValue ----

void TKeyValue::SetDefaultValue(const QVariant &value)
{
    m_default = value;
    // A missing default is the empty string; a string default keeps its text.
    if (!value.isValid() || value.typeId() == QMetaType::Nullptr)
        m_default = QString();
    // A new item holds an empty string, so a first default of 10 also becomes its value, while a
    // text default leaves the value empty until Load or SetValue.
    if (m_value.typeId() != m_default.typeId())
        m_value = m_default;
}

QString TKeyValue::DisplayName() const
{
    return m_subKey.isEmpty() ? m_name : m_subKey + QLatin1Char('\\') + m_name;
}

void TKeyValue::SetLimits(int minimum, int maximum)
{
    m_limited = true;
    m_minimum = minimum;
    m_maximum = maximum;
}

TRegistryCenter *TKeyValue::Store() const
{
    return m_collection ? m_collection->Owner() : nullptr;
}

void TKeyValue::Load()
{
    TRegistryCenter *store = Store();
    if (!store)
        return;
    RegistryKey reg(store->GetRegistry(), store->RootHandle());
    // Opened with creation allowed, and before the class is checked, so loading asks for the key
    // even for a value that is never read.
    const bool opened = reg.OpenKey(store->Key() + m_subKey, true);
    const TValueClass valueClass = ValueClass();
    if (valueClass == TValueClass::Other)
        return;
    try {
        // Joins the path of a failed read, so that one handler below supplies the default for
        // both.
        if (!opened)
            throw RegistryError(QStringLiteral("key missing"));
        switch (valueClass) {
        case TValueClass::Integer: {
            int32_t number = reg.ReadInteger(m_name);
            // With limits 1 to 10, a stored 50 loads as 10. Only loading clamps; SetValue and Save
            // pass a number outside the limits through.
            if (m_limited)
                number = std::clamp(number, m_minimum, m_maximum);
            m_value = number;
            break;
        }
        case TValueClass::Float: {
            const double number = reg.ReadFloat(m_name);
            // A stored NaN or infinity counts as unreadable and gives way to the default.
            if (!std::isfinite(number))
                throw RegistryError(QStringLiteral("not a number"));
            m_value = number;
            break;
        }
        case TValueClass::Boolean:
            m_value = reg.ReadBool(m_name);
            break;
        case TValueClass::String: {
            const QString text = reg.ReadString(m_name);
            m_value = text.isEmpty() ? m_default : QVariant(text);
            break;
        }
        case TValueClass::Other:
            break;
        }
    } catch (const RegistryError &) {
        m_value = m_default;
    }
    // A value that exists but could not be read does not count as missing, so the next Save
    // overwrites it.
    m_loadedMissing = !opened || !reg.ValueExists(m_name);
    m_loaded = m_value;
}

void TKeyValue::Save()
{
    TRegistryCenter *store = Store();
    if (!store)
        return;
    RegValue stored;
    switch (ValueClass()) {
    case TValueClass::Integer:
        // A value that holds no number is saved as its default, or as 0 if that holds none either.
        // The cast keeps the bit pattern of negative numbers: -1 is stored as 0xFFFFFFFF.
        stored = RegValue::DWord(static_cast<uint32_t>(ToInt32(m_value, ToInt32(m_default, 0))));
        break;
    case TValueClass::Float:
        stored = RegValue::Float(ToDouble(m_value, ToDouble(m_default, 0)));
        break;
    case TValueClass::Boolean:
        stored = RegValue::DWord(m_value.toBool() ? 1 : 0);
        break;
    case TValueClass::String:
        stored = RegValue::String(m_value.toString());
        break;
    case TValueClass::Other:
        return;
    }
    RegistryKey reg(store->GetRegistry(), store->RootHandle());
    if (!reg.OpenKey(store->Key() + m_subKey, true))
        throw RegistryError(QStringLiteral("The key \"%1\" cannot be written.").arg(store->Key() + m_subKey));
    // Say the default is 100, Load found nothing, and another copy has since stored 80. If the
    // value here is still 100, KeepExisting leaves the 80 alone; if the user chose 90, it
    // overwrites the 80.
    const bool untouchedDefault = m_loadedMissing && m_value == m_loaded;
    reg.WriteValue(m_name, stored,
                   untouchedDefault ? Registry::WriteMode::KeepExisting : Registry::WriteMode::Overwrite);
}

// ---- TKeyValues ----

TKeyValue *TKeyValues::Add()
{
    int number = 1;
    // Gaps are filled first: with KeyValue1 and KeyValue3 in use, the new item is KeyValue2.
    while (FindValue(QStringLiteral("KeyValue%1").arg(number)))
        ++number;
    auto item = std::make_unique<TKeyValue>(this);
    item->SetName(QStringLiteral("KeyValue%1").arg(number));
    m_items.push_back(std::move(item));
    // The list holds pointers to its items, so this one stays valid as the list grows, until Clear
    // or Assign drops the item.
    return m_items.back().get();
}

void TKeyValues::Assign(const TKeyValues &other)
{
    // Without this check, assigning a list to itself would clear the source before it is copied.
    if (&other == this)
        return;
    m_items.clear();
    for (const auto &source : other.m_items) {
        auto item = std::make_unique<TKeyValue>(this);
        item->Assign(*source);
        m_items.push_back(std::move(item));
    }
}

TKeyValue *TKeyValues::FindValue(const QString &name) const
{
    for (const auto &item : m_items)
        if (item->Name() == name)
            return item.get();
    return nullptr;
}

QVariant TKeyValues::GetValue(const QString &name) const
{
    const TKeyValue *item = FindValue(name);
    if (!item)
        throw std::out_of_range("unknown setting: " + name.toStdString());
    return item->Value();
}

void TKeyValues::SetValue(const QString &name, const QVariant &value)
{
    TKeyValue *item = FindValue(name);
    if (!item)
        throw std::out_of_range("unknown setting: " + name.toStdString());
    item->SetValue(value);
}

// ---- TRegistryCenter ----

TRegistryCenter::TRegistryCenter(std::shared_ptr<Registry> registry)
    : m_registry(registry ? std::move(registry) : std::make_shared<MemoryRegistry>()), m_values(this)
{
}

TRegistryCenter::~TRegistryCenter() = default;

void TRegistryCenter::SetRootKey(TRootKey rootKey)
{
    // The handle is cached beside the enum value, so both must change together; registry access
    // uses only the handle.
    m_rootKey = rootKey;
    m_rootHandle = RootKeyHandle(rootKey);
}

void TRegistryCenter::ReportRegistryWarning()
{
    const QString warning = m_registry->TakeWarning();
    if (!warning.isEmpty()) {
        // Kept before the sink is called, so the sink can already find it in LoadWarning. An empty
        // report leaves the earlier warning in place.
        m_loadWarning = warning;
        if (g_warningSink)
            g_warningSink(warning);
    }
}

void TRegistryCenter::LoadValues()
{
    ReportRegistryWarning();
    RegistryUpdate update(*m_registry);
    for (int i = 0; i < m_values.Count(); ++i)
        m_values.GetItem(i)->Load();
    try {
        update.Commit();
    } catch (const RegistryError &) {
        // Only created keys were pending; they are written with the next save.
    }
}

void TRegistryCenter::SaveValues()
{
    RegistryUpdate update(*m_registry);
    // The first refused write ends the loop by its exception: later values are not saved and
    // Commit is not reached.
    for (int i = 0; i < m_values.Count(); ++i)
        m_values.GetItem(i)->Save();
    // A file damaged while the program ran is set aside when the values are written.
    try {
        update.Commit();
    } catch (const RegistryError &) {
        // Reported before rethrowing, so that the warning is passed on even when the save itself
        // fails.
        ReportRegistryWarning();
        throw;
    }
    ReportRegistryWarning();
}

bool TRegistryCenter::LoadFormPosition(TFormPosition &form)
{
    bool complete = true;
    {
        // The inner block ends this update and closes the key before SaveFormPosition starts an
        // update of its own.
        RegistryUpdate update(*m_registry);
        RegistryKey reg(*m_registry, m_rootHandle);
        reg.OpenKey(m_key + QStringLiteral("\\WindowPos"), true);
        auto readInteger = [&](const char *name, int &field) {
            try {
                // A failed read throws before the assignment, so the field keeps what the caller
                // put there. The caller should therefore fill form with usable bounds first: if
                // only "Width" is missing, its own Width stays and the other fields are still
                // read.
                field = reg.ReadInteger(QLatin1String(name));
            } catch (const RegistryError &) {
                complete = false;
            }
        };
        readInteger("Left", form.Left);
        readInteger("Top", form.Top);
        readInteger("Width", form.Width);
        readInteger("Height", form.Height);
        try {
            form.Maximized = reg.ReadBool(QStringLiteral("Maximized"));
        } catch (const RegistryError &) {
            complete = false;
        }
        try {
            update.Commit();
        } catch (const RegistryError &) {
        }
    }
    if (!complete) {
        try {
            // A failure here is dropped, since the caller already has a usable form and the result
            // still says that something was missing.
            SaveFormPosition(form);
        } catch (const RegistryError &) {
        }
    }
    return complete;
}

void TRegistryCenter::SaveFormPosition(const TFormPosition &form)
{
    RegistryUpdate update(*m_registry);
    RegistryKey reg(*m_registry, m_rootHandle);
    if (!reg.OpenKey(m_key + QStringLiteral("\\WindowPos"), true))
        throw RegistryError(QStringLiteral("The key \"%1\\WindowPos\" cannot be written.").arg(m_key));
    reg.WriteBool(QStringLiteral("Maximized"), form.Maximized);
    // Bounds stored earlier are left alone while the window is maximised, so its last normal size
    // and place remain available.
    if (!form.Maximized) {
        reg.WriteInteger(QStringLiteral("Left"), form.Left);
        reg.WriteInteger(QStringLiteral("Top"), form.Top);
        reg.WriteInteger(QStringLiteral("Width"), form.Width);
        reg.WriteInteger(QStringLiteral("Height"), form.Height);
    }
    update.Commit();
}

void SetSettingsWarningSink(TSettingsWarningSink sink)
{
    // One sink serves all stores; a later call replaces the earlier sink, and nullptr turns
    // reporting off.
    g_warningSink = sink;
}
