/*
 * Checks custom text fields from three sides: the table of fields and records, the merging of one
 * record's values into RTF text, and the rewriting of placeholders when a field gets a new name. A
 * slot ending in _data fills rows, and the slot of the same name then runs once per row. The merge
 * tests read the resulting RTF back through a QTextDocument, so they compare the text a reader
 * would see, not the markup. The test class has no data members, so its slots can run in any
 * order.
 */
#include "model/text/CustomFields.h"
#include "platform/rtf/RichTextValue.h"
#include "platform/rtf/RtfReader.h"

#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>

namespace {

// A table with the fields FIELD_1 and NAME and one record.
struct Table
{
    TCustomFields fields;
    // Comes from fields.AddRecord() and is not deleted here, so use it only while this Table
    // exists.
    TCustomRecord *record;
    explicit Table(const QString &name)
    {
        // The count has to be set first, because RenameField ignores an index beyond the existing
        // fields. Field 0 keeps its default name FIELD_1, and "name" is stored in capitals as
        // NAME.
        fields.SetFieldCount(2);
        fields.RenameField(1, QStringLiteral("name"));
        record = fields.AddRecord();
        record->SetValue(0, QStringLiteral("one"));
        record->SetValue(1, name);
    }
};

// Wraps the body in a small document with code page 1252 and one font at 12 points (\fs24 counts
// half points). The space after \fs24 ends that control word, so a body that starts with a digit
// is not read as part of it.
QByteArray Rtf(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs24 "
           + body + "\\par\r\n}\r\n";
}

QString PlainTextOf(const QByteArray &rtf)
{
    QTextDocument doc;
    ReadRtf(rtf, doc);
    return doc.toPlainText();
}

} // namespace

class TestCustomFields : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void indexOfField_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::newRow("placeholder") << "%%CITY%%" << 1;
        QTest::newRow("closing only") << "CITY%%" << 1;
        QTest::newRow("lower case") << "city" << 1;
        QTest::newRow("opening only") << "%%city" << 1;
        // Percent signs are dropped only at the ends of the name. If the pair in the middle were
        // dropped too, this would find CITY.
        QTest::newRow("split name") << "CI%%TY" << -1;
        QTest::newRow("unknown") << "TOWN" << -1;
        QTest::newRow("non-ASCII letters keep their case") << QString::fromUtf8("citÉ") << -1;
    }
    void indexOfField()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        TCustomFields fields;
        fields.SetFieldCount(3);
        fields.RenameField(1, QStringLiteral("City"));
        // Only ASCII letters are raised, so this is stored as CITé. The lookup of citÉ becomes
        // CITÉ and finds nothing; full Unicode capitals would make both names equal and return 2.
        fields.RenameField(2, QString::fromUtf8("cité"));
        QCOMPARE(fields.GetFieldName(1), QStringLiteral("CITY"));
        QCOMPARE(fields.IndexOfField(name), index);
    }

    void setFieldCount()
    {
        TCustomFields fields;
        fields.SetFieldCount(1);
        fields.RenameField(0, QStringLiteral("title"));
        // This pointer is used through all the count changes below, so resizing must adjust the
        // record in place and not replace it.
        TCustomRecord *r = fields.AddRecord();
        r->SetValue(0, QStringLiteral("Abbey Road"));
        fields.SetFieldCount(3);
        QCOMPARE(fields.GetFieldName(0), QStringLiteral("TITLE"));
        // Default names count from 1, so the field at index 1 is called FIELD_2.
        QCOMPARE(fields.GetFieldName(1), QStringLiteral("FIELD_2"));
        QCOMPARE(fields.GetFieldName(2), QStringLiteral("FIELD_3"));
        QCOMPARE(r->GetValue(0), QStringLiteral("Abbey Road"));
        // The record was made when there was one field; after the growth it has to accept a value
        // at index 2 as well.
        r->SetValue(2, QStringLiteral("x"));
        QCOMPARE(r->GetValue(2), QStringLiteral("x"));
        QCOMPARE(fields.AddRecord()->GetValue(2), QString());

        fields.SetFieldCount(1);
        QCOMPARE(r->GetValue(2), QString());
        // Writing past the last field must do no harm, as the record has one value left at this
        // point.
        r->SetValue(2, QStringLiteral("ignored"));
        QCOMPARE(fields.GetFieldName(1), QString());
        // A negative count is taken as 0. The record stays usable and answers with an empty string
        // even for index 0.
        fields.SetFieldCount(-4);
        QCOMPARE(fields.FieldCount(), 0);
        QCOMPARE(r->GetValue(0), QString());
    }

    // Empty means at most one field and at most one record, whose value is blank. A second field
    // or a second record counts as content even when nothing is filled in.
    void isEmpty_data()
    {
        QTest::addColumn<int>("fieldCount");
        QTest::addColumn<QStringList>("values"); // one record per value (of field 0)
        QTest::addColumn<bool>("empty");
        QTest::newRow("no fields") << 0 << QStringList{} << true;
        QTest::newRow("one field, no record") << 1 << QStringList{} << true;
        QTest::newRow("one blank value") << 1 << QStringList{" \t "} << true;
        QTest::newRow("one value") << 1 << QStringList{"x"} << false;
        QTest::newRow("two records") << 1 << QStringList{"", ""} << false;
        QTest::newRow("two fields") << 2 << QStringList{} << false;
    }
    void isEmpty()
    {
        QFETCH(int, fieldCount);
        QFETCH(QStringList, values);
        QFETCH(bool, empty);
        TCustomFields fields;
        fields.SetFieldCount(fieldCount);
        for (const QString &v : values)
            fields.AddRecord()->SetValue(0, v);
        QCOMPARE(fields.IsEmpty(), empty);
    }

    void firstUnprintedRecord()
    {
        TCustomFields fields;
        fields.SetFieldCount(1);
        TCustomRecord *a = fields.AddRecord();
        TCustomRecord *b = fields.AddRecord();
        QCOMPARE(fields.FirstUnprintedRecord(), a);
        a->Printed = true;
        QCOMPARE(fields.FirstUnprintedRecord(), b);
        b->Printed = true;
        QCOMPARE(fields.FirstUnprintedRecord(), nullptr);
        // Index 2 is one past the two records and gives null.
        QCOMPARE(fields.GetRecord(2), nullptr);

        // With every record printed the text keeps its placeholders.
        RichTextValue text(Rtf("Dear %%NAME%%,"));
        // FirstUnprintedRecord() returns null here, so MergeFields must accept a null record.
        MergeFields(text, fields.FirstUnprintedRecord());
        QCOMPARE(text.PlainText(), QStringLiteral("Dear %%NAME%%,"));
    }

    void merge_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("value"); // of NAME
        QTest::addColumn<QString>("shown");
        QTest::newRow("mixed case") << QByteArray("Dear %%name%%,") << "Ann" << "Dear Ann,";
        QTest::newRow("two placeholders") << QByteArray("%%FIELD_1%%/%%NAME%%") << "Ann" << "one/Ann";
        // The table's second field is called NAME, so FIELD_2 matches nothing. A well-formed
        // placeholder with an unknown name is replaced by nothing instead of being left in the
        // text.
        QTest::newRow("unknown field disappears") << QByteArray("a%%FIELD_2%%b") << "Ann" << "ab";
        // An inserted value is not searched for placeholders again; otherwise this one would refer
        // to itself.
        QTest::newRow("value naming a placeholder") << QByteArray("<%%NAME%%>") << "%%NAME%%" << "<%%NAME%%>";
        QTest::newRow("value with percent signs") << QByteArray("%%NAME%% off") << "50%%" << "50%% off";
        // The backslash must be escaped on insertion, or \new would be read as an RTF control word
        // and vanish from the text.
        QTest::newRow("value with backslash") << QByteArray("%%NAME%%") << "C:\\new" << "C:\\new";
        QTest::newRow("value with braces") << QByteArray("%%NAME%%") << "{\\b x}" << "{\\b x}";
        // The Hebrew letters do not exist in code page 1252, which Rtf() declares, so they need
        // Unicode escapes in the merged RTF.
        QTest::newRow("value beyond ASCII") << QByteArray("%%NAME%%!") << QString::fromUtf8("Zoë שלום")
                                            << QString::fromUtf8("Zoë שלום!");
        QTest::newRow("stray opening keeps the rest") << QByteArray("Save 50%% today") << "Ann" << "Save 50%% today";
        // The first pair must not be matched with the one that opens %%NAME%%. Taking " on " as an
        // unknown field would give "Save 50NAME%% now".
        QTest::newRow("stray before a placeholder")
            << QByteArray("Save 50%% on %%NAME%% now") << "Ann" << "Save 50%% on Ann now";
        // Two stray pairs enclose " off, 20", which must not pass for a field name, or the text
        // would shrink to "50 more".
        QTest::newRow("percent signs in prose") << QByteArray("50%% off, 20%% more") << "Ann" << "50%% off, 20%% more";
        QTest::newRow("split by formatting is no placeholder")
            << QByteArray("%%NA{\\b ME}%% x") << "Ann" << "%%NAME%% x";
        // \'41 is the letter A, so names are compared after the RTF escapes are decoded.
        QTest::newRow("escaped name") << QByteArray("%%N\\'41ME%%") << "Ann" << "Ann";
        // The first two signs open the placeholder, which makes the name %NAME. No field has that
        // name, so the whole of it disappears; opening at the second sign would give "%Ann".
        QTest::newRow("triple percent") << QByteArray("%%%NAME%%") << "Ann" << "";
    }
    void merge()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        Table t(value);
        RichTextValue text(Rtf(body));
        const QByteArray stored = text.Rtf();
        const QByteArray merged = MergeFieldsInRtf(stored, *t.record);
        QCOMPARE(PlainTextOf(merged), shown);
        QCOMPARE(text.Rtf(), stored); // the merge never changes the stored text
        // Unlike MergeFieldsInRtf, this replaces the text held by the object, so it has to come
        // after the comparison with the stored RTF.
        MergeFields(text, t.record);
        QCOMPARE(text.PlainText(), shown);
    }

    // Merged values take the format of the placeholder's run.
    void mergedValueKeepsRunFormat()
    {
        Table t(QString::fromUtf8("Zoë"));
        QTextDocument doc;
        // The first space after \b0 ends the control word and the second belongs to the text.
        ReadRtf(MergeFieldsInRtf(Rtf("a \\b %%NAME%%\\b0  z"), *t.record), doc);
        QTextCursor cursor(&doc);
        // The text is "a Zoë z", so position 4 lies between o and ë. charFormat() reports the
        // character before the cursor, here the o.
        cursor.setPosition(4); // inside the value
        QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(doc.toPlainText(), QString::fromUtf8("a Zoë z"));
    }

    void renameField()
    {
        TCustomFields fields;
        fields.SetFieldCount(2);
        QStringList calls;
        // The callback receives the old stored name and the new name as typed, "city", while the
        // field itself stores CITY.
        fields.RenameTexts = [&](const QString &from, const QString &to) { calls << from + "->" + to; };
        fields.RenameField(0, QStringLiteral("city"));
        QCOMPARE(fields.GetFieldName(0), QStringLiteral("CITY"));
        QCOMPARE(calls, QStringList{"FIELD_1->city"});
        fields.RenameField(0, QStringLiteral("CITY")); // the same name: nothing
        // Index 2 is one past the last field. Neither this nor the negative index may reach the
        // callback, so the number of calls stays at 1.
        fields.RenameField(2, QStringLiteral("x"));
        fields.RenameField(-1, QStringLiteral("x"));
        QCOMPARE(calls.size(), 1);
    }

    void renameFieldInRtf_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("every occurrence") << QByteArray("%%FIELD_1%% and {\\b %%FIELD_1%%}") << "FIELD_1" << "city"
                                         << QByteArray("%%city%% and {\\b %%city%%}");
        // Here the old name must match exactly, unlike in a merge, where %%name%% finds NAME.
        QTest::newRow("case-sensitive") << QByteArray("%%field_1%%") << "FIELD_1" << "city"
                                        << QByteArray("%%field_1%%");
        // Braces would open and close an RTF group, so they are escaped, and É is written as its
        // code page 1252 byte, c9.
        QTest::newRow("new name escaped") << QByteArray("%%A%%") << "A" << QString::fromUtf8("{É}")
                                          << QByteArray("%%\\{\\'c9\\}%%");
        // The old name has to be escaped in the same way before the search, since the RTF holds
        // \'c9 and not the letter É.
        QTest::newRow("old name as written") << QByteArray("%%CAF\\'c9%%") << QString::fromUtf8("CAFÉ") << "X"
                                             << QByteArray("%%X%%");
    }
    void renameFieldInRtf()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QByteArray, expected);
        QCOMPARE(RenameFieldInRtf(rtf, from, to), expected);
    }
};

QTEST_MAIN(TestCustomFields)
#include "tst_customfields.moc"
