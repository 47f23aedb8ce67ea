/*
 * Keeps a table of named fields with records of values, and fills RTF text by replacing each
 * %%NAME%% mark with a record's value. A value belongs to the field name at the same index, so
 * changes to the field count have to resize the records too; records find that index through the
 * table that owns them. Merging works on the RTF bytes: a span between two marks is decoded to a
 * name, looked up without regard to ASCII case, and its value is escaped and put where the mark
 * stood. The RTF around it is copied unchanged.
 */
#include "model/text/CustomFields.h"
#include "platform/HexDigit.h"

#include "platform/Cp1252.h"
#include "platform/rtf/RichTextValue.h"
#include "platform/rtf/RtfWriter.h"

namespace {

// Folds a to z only and leaves other characters as they are, so the length of a text never changes
// and the result does not depend on the locale.
QChar AsciiUpper(QChar c)
{
    return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c;
}

QString AsciiUpper(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        c = AsciiUpper(c);
    return out;
}

bool AsciiEqualNoCase(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
            return false;
    return true;
}

// The text of a placeholder's inner span, or false when the span is not plain text of
// one run: it holds a brace, a line end or a control word other than \'hh and \uN.
bool DecodeSpan(const QByteArray &span, QString &text)
{
    QByteArray bytes;
    auto flush = [&] {
        text += Cp1252ToString(bytes);
        bytes.clear();
    };
    for (qsizetype i = 0; i < span.size(); ++i) {
        const char c = span[i];
        if (c == '{' || c == '}' || c == '\r' || c == '\n')
            return false;
        if (c != '\\') {
            bytes += c;
            continue;
        }
        if (i + 3 < span.size() && span[i + 1] == '\'' && HexValue(span[i + 2]) >= 0
            && HexValue(span[i + 3]) >= 0) {
            // For example \'e9 gives 14 * 16 + 9 = 233, which is é in code page 1252.
            bytes += char(HexValue(span[i + 2]) * 16 + HexValue(span[i + 3]));
            i += 3;
            continue;
        }
        if (i + 2 < span.size() && span[i + 1] == 'u'
            && ((span[i + 2] >= '0' && span[i + 2] <= '9') || span[i + 2] == '-')) {
            qsizetype j = i + 2;
            const bool negative = span[j] == '-';
            if (negative)
                ++j;
            int value = 0;
            // The limit keeps value below 1000000, so a long run of digits cannot overflow the
            // int.
            while (j < span.size() && span[j] >= '0' && span[j] <= '9' && value < 100000)
                value = value * 10 + (span[j++] - '0');
            if (negative)
                value = 65536 - value;
            if (j < span.size() && span[j] == ' ')
                ++j;
            // The one fallback character rich-edit writes after \uN.
            if (j < span.size() && span[j] != '\\')
                ++j;
            flush();
            text += QChar(char16_t(value & 0xFFFF));
            // The loop's own ++i then lands on j, the first byte not yet read.
            i = j - 1;
            continue;
        }
        return false;
    }
    flush();
    return true;
}

// A span between two "%%" is a placeholder when it names a field, or when it could be a
// name: not empty and without blanks at its ends. So the "%%" of "50%% off, 20%% more"
// stay text, while "%%UNKNOWN%%" is a placeholder that names no field.
bool IsPlaceholder(const TCustomRecord &record, const QString &name)
{
    const TCustomFields *fields = record.Owner();
    if (fields && fields->IndexOfField(QStringLiteral("%%") + name + QStringLiteral("%%")) >= 0)
        return true;
    return !name.isEmpty() && !name.front().isSpace() && !name.back().isSpace();
}

} // namespace

// ---------------------------------------------------------------- TCustomRecord

TCustomRecord::TCustomRecord(TCustomFields *fields) : m_owner(fields) {}

QString TCustomRecord::GetValue(int index) const
{
    return index >= 0 && index < m_values.size() ? m_values[index] : QString();
}

QString TCustomRecord::GetValueByName(const QString &name) const
{
    return m_owner ? GetValue(m_owner->IndexOfField(name)) : QString();
}

void TCustomRecord::SetValue(int index, const QString &value)
{
    if (index >= 0 && index < m_values.size())
        m_values[index] = value;
}

// ---------------------------------------------------------------- TCustomFields

TCustomFields::TCustomFields(TCDLabel *owner) : m_owner(owner) {}

TCustomFields::~TCustomFields() = default;

TCustomRecord *TCustomFields::GetRecord(int index) const
{
    return index >= 0 && index < RecordCount() ? m_records[size_t(index)].get() : nullptr;
}

QString TCustomFields::GetFieldName(int index) const
{
    return index >= 0 && index < m_fieldNames.size() ? m_fieldNames[index] : QString();
}

// Resizes the names and every record together. New fields are named by position, so growing from 2
// to 4 adds FIELD_3 and FIELD_4; shrinking discards the last names and their values. A negative
// count is taken as 0.
void TCustomFields::SetFieldCount(int n)
{
    n = std::max(n, 0);
    const int old = FieldCount();
    m_fieldNames.resize(n);
    for (int i = old; i < n; ++i)
        m_fieldNames[i] = QStringLiteral("FIELD_%1").arg(i + 1);
    for (auto &r : m_records)
        r->m_values.resize(n);
}

// The table owns the record. The returned pointer stays good while more records are added, since
// the vector holds pointers, but ClearRecords ends it.
TCustomRecord *TCustomFields::AddRecord()
{
    auto record = std::make_unique<TCustomRecord>(this);
    record->m_values.resize(FieldCount());
    m_records.push_back(std::move(record));
    return m_records.back().get();
}

void TCustomFields::ClearRecords()
{
    m_records.clear();
}

// Goes by the order in which records were added; null when there are none or all are marked
// Printed.
TCustomRecord *TCustomFields::FirstUnprintedRecord() const
{
    for (const auto &r : m_records)
        if (!r->Printed)
            return r.get();
    return nullptr;
}

// Accepts the name bare or inside its marks: "%%NAME%%" loses the first two characters, then the
// last two. The first match wins when names repeat, and -1 means no such field.
int TCustomFields::IndexOfField(const QString &name) const
{
    QString n = name;
    if (n.startsWith(QLatin1String("%%")))
        n.remove(0, 2);
    if (n.contains(QLatin1String("%%")))
        n.chop(2);
    for (int i = 0; i < FieldCount(); ++i)
        if (AsciiEqualNoCase(m_fieldNames[i], n))
            return i;
    return -1;
}

// Two or more fields count as content even without records, while a table without fields is empty
// whatever its records. A single field is empty with no record, or with one record whose value is
// blank.
bool TCustomFields::IsEmpty() const
{
    if (FieldCount() == 0)
        return true;
    if (FieldCount() != 1)
        return false;
    if (RecordCount() == 0)
        return true;
    if (RecordCount() != 1)
        return false;
    // Blanks and control characters do not count, as trimming goes.
    for (QChar c : m_records.front()->GetValue(0))
        if (c.unicode() > u' ')
            return false;
    return true;
}

void TCustomFields::RenameField(int index, const QString &newName)
{
    if (index < 0 || index >= FieldCount() || newName == m_fieldNames[index])
        return;
    // Runs before the name is stored, because the callback needs the old one. It gets newName as
    // typed; the stored name is in capitals, and lookup still matches the two.
    if (RenameTexts)
        RenameTexts(m_fieldNames[index], newName);
    m_fieldNames[index] = AsciiUpper(newName);
}

// ---------------------------------------------------------------- merging

QByteArray RtfEscapeMergeValue(const QString &value)
{
    QByteArray out;
    bool inGroup = false;
    for (QChar ch : value) {
        const char16_t u = ch.unicode();
        if (u >= 0x80) {
            // \uc0 in a group of its own: no fallback character whatever the text's \uc.
            if (!inGroup) {
                out += "{\\uc0";
                inGroup = true;
            }
            out += "\\u" + QByteArray::number(u >= 0x8000 ? int(u) - 65536 : int(u)) + ' ';
            continue;
        }
        if (inGroup) {
            out += '}';
            inGroup = false;
        }
        if (u == u'\r')
            continue;
        out += RtfEscapeText(QString(ch));
    }
    if (inGroup)
        out += '}';
    return out;
}

QByteArray MergeFieldsInRtf(const QByteArray &rtf, const TCustomRecord &record)
{
    QByteArray out;
    out.reserve(rtf.size());
    qsizetype pos = 0;
    while (true) {
        const qsizetype open = rtf.indexOf("%%", pos);
        if (open < 0)
            break;
        const qsizetype close = rtf.indexOf("%%", open + 2);
        // Fresh for each span, since DecodeSpan appends to it and may leave part of a name behind
        // when it fails.
        QString name;
        if (close < 0 || !DecodeSpan(rtf.mid(open + 2, close - open - 2), name) || !IsPlaceholder(record, name)) {
            // Not a placeholder: the "%%" is text, and the search goes on after it.
            out += rtf.mid(pos, open + 2 - pos);
            // Steps past the opening mark only, as the closing one may open a real placeholder: in
            // "50%% off, %%NAME%%" the second mark does.
            pos = open + 2;
            continue;
        }
        out += rtf.mid(pos, open - pos);
        // A name that matches no field yields an empty value, so its placeholder disappears. The
        // inserted value is not searched again, so a "%%" inside it stays text.
        out += RtfEscapeMergeValue(record.GetValueByName(QStringLiteral("%%") + name + QStringLiteral("%%")));
        pos = close + 2;
    }
    out += rtf.mid(pos);
    return out;
}

void MergeFields(RichTextValue &lines, const TCustomRecord *record)
{
    if (!record)
        return;
    const QByteArray rtf = lines.Rtf();
    const QByteArray merged = MergeFieldsInRtf(rtf, *record);
    // Text without placeholders is left untouched.
    if (merged != rtf)
        lines.SetRtf(merged);
}

// Both marks are part of the search, so renaming NAME leaves %%NAME2%% alone. Names are escaped
// first because the search compares RTF bytes.
QByteArray RenameFieldInRtf(const QByteArray &rtf, const QString &oldName, const QString &newName)
{
    if (oldName.isEmpty())
        return rtf;
    const QByteArray from = "%%" + RtfEscapeText(oldName) + "%%";
    const QByteArray to = "%%" + RtfEscapeText(newName) + "%%";
    QByteArray out = rtf;
    return out.replace(from, to);
}
