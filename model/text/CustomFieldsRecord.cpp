// The stored form of the data-merge table.
#include "model/text/CustomFields.h"

#include "platform/BinaryStream.h"
#include "platform/Cp1252.h"

namespace {
// Slack for the size check in TCustomFields::LoadFromStream: 1,048,576 values may exist beyond
// what the remaining bytes could store.
constexpr qint64 kSpareMergeValues = 1 << 20;

// The prefix is the length after conversion to Windows-1252, because ReadString32 uses it as a
// byte count.
void WriteString32(StreamWriter &out, const QString &text)
{
    const QByteArray bytes = StringToCp1252(text);
    out.WriteI32(static_cast<int32_t>(bytes.size()));
    out.WriteBytes(bytes);
}

// All n bytes are consumed even when the text is cut at its first NUL, so the next read starts at
// the right offset.
QString ReadString32(StreamReader &in)
{
    const int32_t n = in.ReadI32();
    if (n < 0 || n > in.Remaining())
        throw FormatError("merge table text length out of range");
    QByteArray bytes = in.ReadBytes(n);
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return Cp1252ToString(bytes);
}

// minBytes is the least space one entry can take. The product is formed in 64 bits so a huge count
// cannot wrap round: with 12 bytes left and minBytes 4, a count of 3 passes and 4 throws.
int32_t ReadCount(StreamReader &in, qint64 minBytes)
{
    const int32_t n = in.ReadI32();
    if (n < 0 || qint64(n) * minBytes > in.Remaining())
        throw FormatError("merge table count out of range");
    return n;
}
} // namespace

void TCustomRecord::SaveToStream(StreamWriter &out) const
{
    out.WriteBool(Printed);
    out.WriteI32(static_cast<int32_t>(m_values.size()));
    for (const QString &v : m_values)
        WriteString32(out, v);
}

void TCustomRecord::LoadFromStream(StreamReader &in)
{
    Printed = in.ReadBool();
    const int32_t n = ReadCount(in, 4);
    for (int32_t i = 0; i < n; ++i) {
        // Read before the index test, so that surplus values are still consumed and the next
        // record stays aligned.
        const QString value = ReadString32(in);
        if (i < m_values.size())
            m_values[i] = value;
    }
}

void TCustomFields::SaveToStream(StreamWriter &out) const
{
    out.WriteI32(FieldCount());
    for (const QString &name : m_fieldNames)
        WriteString32(out, name);
    out.WriteI32(RecordCount());
    for (const auto &r : m_records)
        r->SaveToStream(out);
}

void TCustomFields::LoadFromStream(StreamReader &in)
{
    // The old table goes first, so it is lost even if a later read throws.
    m_records.clear();
    m_fieldNames.clear();
    if (in.AtEnd())
        return;
    const int32_t fields = ReadCount(in, 4);
    QStringList names;
    names.reserve(fields);
    for (int32_t i = 0; i < fields; ++i)
        names << ReadString32(in);
    // A record holds at least its flag and its count; the values it leaves out are
    // empty. Each record still gets a value per field: the table may hold no more
    // values than its bytes could store, and a million empty ones besides.
    const int32_t records = ReadCount(in, 5);
    // For example, 2,000 records of 1,000 fields need 2,000,000 values; with 400,000 bytes left
    // the limit is 100,000 + 1,048,576, so the load throws before allocating them.
    if (qint64(records) * fields > in.Remaining() / 4 + kSpareMergeValues)
        throw FormatError("merge table larger than its bytes");
    // The field count must be set before records are added, since a record's LoadFromStream only
    // fills value slots that already exist. The stored names then replace the generated ones.
    SetFieldCount(fields);
    m_fieldNames = names;
    for (int32_t i = 0; i < records; ++i)
        AddRecord()->LoadFromStream(in);
}

void TCustomFields::TakeContentsFrom(TCustomFields &other)
{
    m_fieldNames = std::move(other.m_fieldNames);
    m_records = std::move(other.m_records);
    // A moved-from container is valid but not guaranteed empty, so other is cleared explicitly.
    other.m_fieldNames.clear();
    other.m_records.clear();
    // Records point back to their table; without this they would still name other as their owner.
    for (auto &r : m_records)
        r->m_owner = this;
}
