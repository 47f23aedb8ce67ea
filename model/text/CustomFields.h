// The data-merge table of a document: named fields and records of values, each record
// with a printed mark; and the merge of a record's values into the placeholders
// ("%%NAME%%") of a text's RTF source.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <memory>
#include <vector>

class TCDLabel;
class TCustomFields;
class RichTextValue;
class StreamReader;
class StreamWriter;

class TCustomRecord
{
public:
    explicit TCustomRecord(TCustomFields *fields);

    TCustomFields *Owner() const { return m_owner; }

    // Empty when index lies outside the values.
    QString GetValue(int index) const;
    // The value of the field name names (which may carry its "%%"), or empty.
    QString GetValueByName(const QString &name) const;
    // Ignored when index lies outside the values.
    void SetValue(int index, const QString &value);

    // Stored record: bool printed flag, int32 value count, the values as string32.
    void SaveToStream(StreamWriter &out) const;
    // Reads the printed flag and the stored values into this record's values in
    // order; values beyond the record's fields are read and dropped. A value count
    // that cannot fit in the bytes left throws FormatError.
    void LoadFromStream(StreamReader &in);

    bool Printed = false;

private:
    friend class TCustomFields;
    TCustomFields *m_owner;
    QStringList m_values;
};

class TCustomFields
{
public:
    explicit TCustomFields(TCDLabel *owner = nullptr);
    ~TCustomFields();
    TCustomFields(const TCustomFields &) = delete;
    TCustomFields &operator=(const TCustomFields &) = delete;

    TCDLabel *Owner() const { return m_owner; }

    int FieldCount() const { return int(m_fieldNames.size()); }
    int RecordCount() const { return int(m_records.size()); }
    // Null when index lies outside the records.
    TCustomRecord *GetRecord(int index) const;
    // Empty for an index outside the fields.
    QString GetFieldName(int index) const;

    // Names and every record's values get n entries; new fields are named FIELD_<i+1>.
    void SetFieldCount(int n);
    TCustomRecord *AddRecord();
    void ClearRecords();
    TCustomRecord *FirstUnprintedRecord() const;

    // The field a name or a placeholder ("%%CITY%%", "CITY%%", "city") names, letters
    // A-Z compared without regard to case; -1 when none does.
    int IndexOfField(const QString &name) const;

    // No fields; or one field and no record; or one field and one record whose only
    // value is blank.
    bool IsEmpty() const;

    // Renames a field: RenameTexts (when set) rewrites the placeholders of every text
    // of the document, then the name is stored in upper case. Nothing happens for an
    // index outside the fields or a name equal to the current one.
    void RenameField(int index, const QString &newName);

    // Set by the document: applies RenameFieldInRtf(rtf, oldName, newName) to every text
    // of all ten sides, grouped texts, booklet pages and both spine texts included.
    std::function<void(const QString &oldName, const QString &newName)> RenameTexts;

    // Stored table: int32 field count, the names as string32, int32 record count and
    // the records. Documents store it only when the table is not IsEmpty().
    void SaveToStream(StreamWriter &out) const;
    // Empties the whole table (names and records); at the end of the stream that is
    // all. Counts that cannot fit in the bytes left throw FormatError.
    void LoadFromStream(StreamReader &in);
    // Takes other's names and records; other is left empty.
    void TakeContentsFrom(TCustomFields &other);

private:
    TCDLabel *m_owner;
    QStringList m_fieldNames;
    std::vector<std::unique_ptr<TCustomRecord>> m_records;
};

// The placeholders of rtf replaced by the record's values in one pass from left to
// right. A placeholder is "%%", a name typed in one run, "%%"; one naming no field is
// removed. A "%%" stays as it is when no "%%" follows it, when the span up to the next
// one holds groups or control words (text split by formatting), or when that span names
// no field and begins or ends with a blank ("50%% off, 20%% more"). Values are inserted
// as RTF text and are never searched for placeholders again.
QByteArray MergeFieldsInRtf(const QByteArray &rtf, const TCustomRecord &record);

// MergeFieldsInRtf over the source of lines; nothing happens without a record.
void MergeFields(RichTextValue &lines, const TCustomRecord *record);

// Every "%%" + oldName + "%%" of rtf (case-sensitive, as the text's RTF spells it)
// becomes "%%" + newName + "%%".
QByteArray RenameFieldInRtf(const QByteArray &rtf, const QString &oldName, const QString &newName);

// A value as RTF text that reads the same in a run of any font: backslashes and
// braces escaped, characters beyond ASCII as \uN in a group of their own.
QByteArray RtfEscapeMergeValue(const QString &value);
