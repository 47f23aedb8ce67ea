/*
 * Checks a registry-like settings store from its in-memory form up to its file. RegistryTree is
 * tested for its text form, RegistryKey over MemoryRegistry for paths and typed access, and
 * FileRegistry for writing, merging, damage, locks and failed writes. The file tests follow one
 * pattern: set up a file or folder in a fresh QTemporaryDir, open a FileRegistry on it, change
 * values, then look at the disk or open another FileRegistry on the same path. That second object
 * matters, because the first could answer from memory without having saved anything.
 */
#include "platform/SaveFile.h"
#include "platform/registry/FileRegistry.h"
#include "platform/registry/MemoryRegistry.h"
#include "platform/registry/RegistryKey.h"
#include "platform/registry/RegistryTree.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLockFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

// Lets a RegValue be a column of a test table: addColumn and QFETCH in typedReads go through Qt's
// metatype system. The declaration has to stay at global scope and ahead of that use.
Q_DECLARE_METATYPE(RegValue)

namespace {
// An unreadable file and an empty one both give an empty array, so a comparison with non-empty
// expected bytes fails in either case.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Finds out by creating a file, not by reading permission bits, because the superuser can write in
// spite of those bits.
bool CanCreateIn(const QString &folder)
{
    QFile probe(folder + QStringLiteral("/.probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.remove();
    return true;
}

// QVERIFY returns from the function it stands in, which is why this helper returns void. On
// failure it marks the running test as failed.
void WriteFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The data reaches the disk when the QFile goes out of scope at the end of the helper, so
    // callers can open the file straight afterwards.
    file.write(data);
}

// Byte i is 7 * i reduced to its low 8 bits: Bytes(5) is 0, 7, 14, 21, 28, and byte 37 is 259 -
// 256 = 3. As 7 is odd, 256 consecutive bytes hold every byte value once, so the 964-byte record
// in textRoundTrip covers them all.
QByteArray Bytes(int count)
{
    QByteArray bytes(count, '\0');
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(i * 7);
    return bytes;
}
} // namespace

// Qt Test runs the private slots as tests; a slot whose name ends in _data fills the table for the
// slot of the same name without that ending. Each test builds its own registry or tree, so none
// relies on values left by another.
class TestRegistry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void caseInsensitivePaths_data()
    {
        QTest::addColumn<QString>("writePath");
        QTest::addColumn<QString>("writeName");
        QTest::addColumn<QString>("readPath");
        QTest::addColumn<QString>("readName");
        QTest::newRow("same") << "\\SOFTWARE\\X" << "Grid" << "\\SOFTWARE\\X" << "Grid";
        QTest::newRow("case of key") << "\\SOFTWARE\\X" << "Grid" << "\\software\\x" << "Grid";
        QTest::newRow("case of name") << "\\SOFTWARE\\X" << "Grid" << "\\SOFTWARE\\X" << "GRID";
        QTest::newRow("no leading backslash") << "SOFTWARE\\X" << "Grid" << "\\SOFTWARE\\X" << "Grid";
        // Empty path parts are dropped: the written path comes down to SOFTWARE and X, the same
        // two keys the read path names.
        QTest::newRow("trailing and doubled backslashes") << "\\SOFTWARE\\\\X\\" << "Grid" << "SOFTWARE\\X" << "grid";
        // Folding only A to Z would fail here, as Ä and Ö have to match ä and ö. The ß is the same
        // in both spellings.
        QTest::newRow("non-ASCII") << "\\SOFTWARE\\Ärger" << "Größe" << "\\software\\ärger" << "GRÖßE";
    }
    void caseInsensitivePaths()
    {
        QFETCH(QString, writePath);
        QFETCH(QString, writeName);
        QFETCH(QString, readPath);
        QFETCH(QString, readName);
        MemoryRegistry registry;
        // Written under one spelling and looked up under the other; 7 is just a value that a
        // default of 0 could not be mistaken for.
        registry.SetValue(HKEY_CURRENT_USER, writePath, writeName, RegValue::DWord(7));
        const auto value = registry.GetValue(HKEY_CURRENT_USER, readPath, readName);
        QVERIFY(value.has_value());
        QCOMPARE(value->dword, 7u);
        // The name keeps the spelling it was first written with.
        QCOMPARE(registry.ValueNames(HKEY_CURRENT_USER, readPath), QStringList{writeName});
        // The root is part of the address, so the same path and name under another root find
        // nothing.
        QVERIFY(!registry.GetValue(HKEY_LOCAL_MACHINE, readPath, readName));
    }

    // The size column is what GetDataSize must report, with -1 for a missing value. The result
    // column is left empty where the read must throw, since it is not compared then.
    void typedReads_data()
    {
        QTest::addColumn<RegValue>("stored");
        QTest::addColumn<QString>("read");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<int>("size");
        // Its type is RegDataType::None, on which typedReads skips the write, so the rows using it
        // read a value that does not exist.
        const RegValue missing;
        // The stored 32 bits are unsigned but read back as a signed integer: 0xfffffffe is 2^32 -
        // 2, which becomes -2.
        QTest::newRow("integer") << RegValue::DWord(0xfffffffe) << "integer" << false << QVariant(-2) << 4;
        QTest::newRow("integer missing") << missing << "integer" << true << QVariant() << -1;
        // Text is not converted to a number, even when it looks like one. The size counts two
        // bytes per UTF-16 unit plus a terminator: (2 + 1) * 2 = 6.
        QTest::newRow("integer stored as text") << RegValue::String("42") << "integer" << true << QVariant() << 6;
        QTest::newRow("integer stored as binary") << RegValue::Binary(Bytes(4)) << "integer" << true << QVariant()
                                                  << 4;
        QTest::newRow("bool 2") << RegValue::DWord(2) << "bool" << false << QVariant(true) << 4;
        QTest::newRow("bool 0") << RegValue::DWord(0) << "bool" << false << QVariant(false) << 4;
        QTest::newRow("float") << RegValue::Float(45000.25) << "float" << false << QVariant(45000.25) << 8;
        QTest::newRow("float of 4 bytes") << RegValue::Binary(Bytes(4)) << "float" << true << QVariant() << 4;
        QTest::newRow("float stored as integer") << RegValue::DWord(1) << "float" << true << QVariant() << 4;
        // "Modern Dark" has 11 characters, so with the terminator its size is 12 * 2 = 24 bytes.
        QTest::newRow("string") << RegValue::String("Modern Dark") << "string" << false << QVariant("Modern Dark")
                                << 24;
        // A missing string reads as empty, while a missing integer or binary value throws. Only
        // the size of -1 tells this case from a stored empty string.
        QTest::newRow("string missing reads empty") << missing << "string" << false << QVariant(QString()) << -1;
        QTest::newRow("string stored as integer") << RegValue::DWord(1) << "string" << true << QVariant() << 4;
        QTest::newRow("binary") << RegValue::Binary(Bytes(5)) << "binary" << false << QVariant(Bytes(5)) << 5;
        QTest::newRow("binary missing") << missing << "binary" << true << QVariant() << -1;
    }
    void typedReads()
    {
        QFETCH(RegValue, stored);
        QFETCH(QString, read);
        QFETCH(bool, throws);
        QFETCH(QVariant, result);
        QFETCH(int, size);
        MemoryRegistry registry;
        RegistryKey key(registry);
        QVERIFY(key.OpenKey(QStringLiteral("\\SOFTWARE\\Test"), true));
        if (stored.type != RegDataType::None)
            key.WriteValue(QStringLiteral("V"), stored);
        // Checked ahead of the read, so that the size is also verified in the rows where the read
        // throws.
        QCOMPARE(key.GetDataSize(QStringLiteral("V")), size);
        QVariant got;
        try {
            if (read == QLatin1String("integer"))
                got = key.ReadInteger(QStringLiteral("V"));
            else if (read == QLatin1String("bool"))
                got = key.ReadBool(QStringLiteral("V"));
            else if (read == QLatin1String("float"))
                got = key.ReadFloat(QStringLiteral("V"));
            else if (read == QLatin1String("string"))
                got = key.ReadString(QStringLiteral("V"));
            else
                got = key.ReadBinaryData(QStringLiteral("V"));
            // Reached only if the read returned, which is a failure in the rows that expect a
            // throw. Only RegistryError counts as the expected failure; any other exception is not
            // caught here.
            QVERIFY2(!throws, "read should have failed");
        } catch (const RegistryError &) {
            QVERIFY2(throws, "read failed");
            // A row that expected the throw is finished here, as there is no result to compare.
            return;
        }
        QCOMPARE(got, result);
    }

    void keysAndListing()
    {
        MemoryRegistry registry;
        RegistryKey key(registry);
        QVERIFY(!key.OpenKey(QStringLiteral("\\A\\B"), false));
        // With true as the second argument the missing levels are created on the way, here both A
        // and B.
        QVERIFY(key.OpenKey(QStringLiteral("\\A\\B"), true));
        QVERIFY(key.OpenKey(QStringLiteral("C"), true)); // relative to \A\B
        QCOMPARE(key.CurrentPath(), QStringLiteral("\\A\\B\\C"));
        key.WriteInteger(QStringLiteral("x"), 1);
        key.WriteString(QStringLiteral("Y"), QStringLiteral("y"));
        QCOMPARE(key.GetValueNames(), (QStringList{"x", "Y"}));
        // The value was written as "x", so deleting "X" also shows that names match without regard
        // to case. The second call returns false because nothing is left to delete.
        QVERIFY(key.DeleteValue(QStringLiteral("X")));
        QVERIFY(!key.DeleteValue(QStringLiteral("X")));
        QVERIFY(key.OpenKey(QStringLiteral("\\A"), false));
        // Only direct children are listed: C lies below B and does not appear.
        QCOMPARE(key.GetKeyNames(), QStringList{"B"});
        // The name is relative to the open key \A and again differs in case. Deleting B takes its
        // subkey C along, as the next check shows.
        QVERIFY(key.DeleteKey(QStringLiteral("b")));
        QVERIFY(!registry.KeyExists(HKEY_CURRENT_USER, QStringLiteral("\\A\\B\\C")));
        // In the text form a key stands on a single bracketed line, which a line break inside a
        // name would split, so such a name is refused when the key is created.
        QVERIFY_THROWS_EXCEPTION(RegistryError, registry.CreateKey(HKEY_CURRENT_USER, QStringLiteral("\\A\\B\nC")));
    }

    void textRoundTrip()
    {
        RegistryTree tree;
        const QStringList key{"SOFTWARE", "Quillark Software", "Velmora"};
        // Quotes, backslashes, a line break and a tab have a meaning in the text form, so both
        // name and value come back intact only if they are escaped on writing and unescaped on
        // reading.
        tree.SetValue(HKEY_CURRENT_USER, key, QStringLiteral("Quote\"Back\\slash"),
                      RegValue::String(QStringLiteral("line1\nline2\t\"q\" \\ ünïcødé €")));
        // The empty name is the key's default value, which handWrittenFile shows in its text form
        // as @.
        tree.SetValue(HKEY_CURRENT_USER, key, QString(), RegValue::String(QStringLiteral("default value")));
        // A value without content must still come back as a value. The binary "NoBytes" below
        // tests the same for zero bytes.
        tree.SetValue(HKEY_CURRENT_USER, key, QStringLiteral("Empty"), RegValue::String(QString()));
        tree.SetValue(HKEY_CURRENT_USER, key, QStringLiteral("Max"), RegValue::DWord(0xffffffff));
        tree.SetValue(HKEY_CURRENT_USER, key, QStringLiteral("NoBytes"), RegValue::Binary(QByteArray()));
        tree.SetValue(HKEY_CURRENT_USER, key, QStringLiteral("Record"), RegValue::Binary(Bytes(964)));
        // A key that holds no values needs a line of its own in the text, or it would be lost.
        tree.CreateKey(HKEY_CURRENT_USER, key + QStringList{"Empty Key"});
        tree.SetValue(HKEY_LOCAL_MACHINE, {"SOFTWARE"}, QStringLiteral("M"), RegValue::DWord(3));

        const QByteArray text = tree.ToText();
        RegistryTree back;
        QString error;
        QVERIFY2(back.FromText(text, &error), qPrintable(error));
        // Equal texts alone would not reveal something that ToText leaves out both times, so the
        // sizes, the record's bytes and the empty key are then checked in the tree itself.
        QCOMPARE(back.ToText(), text);
        for (const QString &name : tree.ValueNames(HKEY_CURRENT_USER, key))
            QCOMPARE(back.Value(HKEY_CURRENT_USER, key, name)->DataSize(),
                     tree.Value(HKEY_CURRENT_USER, key, name)->DataSize());
        QVERIFY(*back.Value(HKEY_CURRENT_USER, key, QStringLiteral("Record")) == RegValue::Binary(Bytes(964)));
        QVERIFY(back.KeyExists(HKEY_CURRENT_USER, key + QStringList{"Empty Key"}));
        // Long binary values are wrapped; no line grows without bound.
        for (const QByteArray &line : text.split('\n'))
            QVERIFY(line.size() < 120);
    }

    void handWrittenFile()
    {
        // Covers what a person or an editor may put into the file and ToText need not produce: a
        // byte order mark, CRLF line ends, a comment, a blank line, a dword of one digit and hex
        // bytes continued on an indented line.
        const QByteArray text = "\xef\xbb\xbfVELMORA REGISTRY 1\r\n"
                                "; a comment\r\n"
                                "\r\n"
                                "[HKEY_CURRENT_USER\\Software\\Quillark Software\\Velmora\\Print]\r\n"
                                "\"PrintCutLine\"=dword:2\r\n"
                                "\"Font\"=hex:01,02,\\\r\n"
                                "  03\r\n"
                                "\"Name\"=\"a \\\"b\\\" \\x0a c\"\r\n"
                                "@=\"\"\r\n";
        RegistryTree tree;
        QString error;
        QVERIFY2(tree.FromText(text, &error), qPrintable(error));
        // The file spells this key "Software\Quillark Software\Velmora\Print", so the lookups also
        // check that parsed keys match without regard to case.
        const QStringList key{"SOFTWARE", "quillark software", "velmora", "print"};
        QCOMPARE(tree.Value(HKEY_CURRENT_USER, key, QStringLiteral("printcutline"))->dword, 2u);
        QCOMPARE(tree.Value(HKEY_CURRENT_USER, key, QStringLiteral("Font"))->bytes, QByteArray("\x01\x02\x03"));
        // \x takes two hex digits, so \x0a becomes a line break and the space and c after it stay
        // as text.
        QCOMPARE(tree.Value(HKEY_CURRENT_USER, key, QStringLiteral("Name"))->text, QStringLiteral("a \"b\" \n c"));
        // Tests that the default value exists at all; its text is empty, which is not the same as
        // no value.
        QVERIFY(tree.Value(HKEY_CURRENT_USER, key, QString()));
        QVERIFY(RegistryTree().FromText(QByteArray(" \n\n"), &error)); // blank file: nothing stored
    }

    void malformedText_data()
    {
        QTest::addColumn<QByteArray>("text");
        // These two lines are valid by themselves, so in the rows that use them the refusal comes
        // from the third line.
        const QByteArray head = "VELMORA REGISTRY 1\n[HKEY_CURRENT_USER\\K]\n";
        QTest::newRow("no header") << QByteArray("[HKEY_CURRENT_USER\\K]\n\"A\"=dword:1\n");
        QTest::newRow("other header") << QByteArray("REGEDIT4\n");
        QTest::newRow("value before key") << QByteArray("VELMORA REGISTRY 1\n\"A\"=dword:1\n");
        QTest::newRow("unknown root") << QByteArray("VELMORA REGISTRY 1\n[HKEY_NOWHERE\\K]\n");
        QTest::newRow("unclosed key") << QByteArray("VELMORA REGISTRY 1\n[HKEY_CURRENT_USER\\K\n");
        // The number itself would be just 1; it is the count of digits, more than the eight of a
        // 32-bit value, that is refused.
        QTest::newRow("dword of 9 digits") << head + "\"A\"=dword:000000001\n";
        QTest::newRow("dword not hex") << head + "\"A\"=dword:12g4\n";
        QTest::newRow("empty dword") << head + "\"A\"=dword:\n";
        QTest::newRow("bad hex byte") << head + "\"A\"=hex:01,0g\n";
        QTest::newRow("three-digit hex byte") << head + "\"A\"=hex:001\n";
        // The backslash announces another line, but the text ends there.
        QTest::newRow("unfinished continuation") << head + "\"A\"=hex:01,\\\n";
        QTest::newRow("unterminated string") << head + "\"A\"=\"abc\n";
        QTest::newRow("text after string") << head + "\"A\"=\"abc\" x\n";
        QTest::newRow("bad escape") << head + "\"A\"=\"a\\qb\"\n";
        QTest::newRow("short hex escape") << head + "\"A\"=\"a\\x4\"\n";
        QTest::newRow("unknown type") << head + "\"A\"=hex(2):00\n";
        QTest::newRow("missing equals") << head + "\"A\" dword:1\n";
        QTest::newRow("bare word") << head + "A=dword:1\n";
        QTest::newRow("invalid UTF-8") << head + "\"A\"=\"\xff\xfe\"\n";
        QTest::newRow("control character in key") << QByteArray("VELMORA REGISTRY 1\n[HKEY_CURRENT_USER\\K\x01]\n");
        // Blank text is accepted, as handWrittenFile shows, so it is the size, one byte over the
        // limit, that causes the refusal.
        QTest::newRow("huge") << QByteArray(RegistryTree::MaxTextSize + 1, ' ');
        // Each level would be written with its whole path: 20,000 levels made a 400 MB file,
        // 200,000 overflowed the stack.
        for (int depth : {RegistryTree::MaxKeyDepth + 1, 20000, 200000})
            QTest::newRow(qPrintable(QStringLiteral("keys %1 deep").arg(depth)))
                << "VELMORA REGISTRY 1\n[HKEY_CURRENT_USER" + QByteArray("\\k").repeated(depth) + "]\n\"A\"=dword:1\n";
        // 500 levels of long names on each of 200 lines: a file of 900 kB whose keys, written
        // back with their whole paths, would take 230 MB.
        QByteArray deepKeys = "VELMORA REGISTRY 1\n";
        // The number at the start of each path keeps the 200 chains of keys apart; with equal
        // paths they would merge into one. A level adds 9 bytes, so a line is about 4.5 kB long,
        // but writing each of its 500 levels with the whole path takes 9 * (1 + 2 + ... + 500),
        // about 1.1 MB.
        for (int line = 0; line < 200; ++line)
            deepKeys += "[HKEY_CURRENT_USER\\" + QByteArray::number(line) + QByteArray("\\key-name").repeated(500) + "]\n";
        QTest::newRow("keys too long to write back") << deepKeys;
    }
    void malformedText()
    {
        QFETCH(QByteArray, text);
        RegistryTree tree;
        // Stored ahead of the parse, so that a FromText which clears the tree before it finds the
        // error would be noticed.
        tree.SetValue(HKEY_CURRENT_USER, {"Keep"}, QStringLiteral("V"), RegValue::DWord(1));
        QString error;
        QVERIFY(!tree.FromText(text, &error));
        QVERIFY(!error.isEmpty());
        // A failed parse leaves what was there.
        QVERIFY(tree.Value(HKEY_CURRENT_USER, {"Keep"}, QStringLiteral("V")));
    }

    // A deep key that is read is written as a line per level; that text is read again.
    void deepKeyWrittenAndReadAgain()
    {
        // Each level adds 21 bytes, so the input is about 8.4 kB. Written with one line per level
        // it grows to 21 * (1 + 2 + ... + 400), about 1.7 MB, which must still fit the size limit
        // that FromText applies.
        const QByteArray text = "VELMORA REGISTRY 1\n[HKEY_CURRENT_USER" + QByteArray("\\a-key-name-of-twenty").repeated(400) + "]\n\"A\"=dword:1\n";
        RegistryTree tree;
        QString error;
        QVERIFY2(tree.FromText(text, &error), qPrintable(error));
        const QByteArray written = tree.ToText();
        RegistryTree again;
        QVERIFY2(again.FromText(written, &error), qPrintable(error));
        QCOMPARE(again.ToText(), written);
    }

    void fileRoundTrip()
    {
        QTemporaryDir dir;
        // Neither cfg nor cfg/Velmora exists yet, so the first write has to create the folders as
        // well.
        const QString file = dir.filePath(QStringLiteral("cfg/Velmora/settings.reg"));
        {
            FileRegistry registry(file, QString());
            RegistryKey key(registry);
            QVERIFY(key.OpenKey(QStringLiteral("\\SOFTWARE\\V"), true));
            key.WriteInteger(QStringLiteral("Zoom"), 150);
            key.WriteFloat(QStringLiteral("When"), 45000.5);
            key.WriteString(QStringLiteral("Style"), QStringLiteral("Modern Light"));
            QVERIFY(!registry.HasPendingChanges()); // written at once outside an update
            QVERIFY(QFile::exists(file));
        }
        // The first registry is gone by now, so these values can come only from the file. The key
        // and one name are spelled in another case than they were written.
        FileRegistry again(file, QString());
        RegistryKey key(again);
        QVERIFY(key.OpenKey(QStringLiteral("\\software\\v"), false));
        QCOMPARE(key.ReadInteger(QStringLiteral("zoom")), 150);
        QCOMPARE(key.ReadFloat(QStringLiteral("When")), 45000.5);
        QCOMPARE(key.ReadString(QStringLiteral("Style")), QStringLiteral("Modern Light"));
        QVERIFY(again.TakeWarning().isEmpty());
    }

    void updateFlushesOnce()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("settings.reg"));
        FileRegistry registry(file, QString());
        // While the update is open, changes stay in memory. Without it the first SetValue would
        // write the file at once, as fileRoundTrip shows, and the check below would fail.
        RegistryUpdate update(registry);
        registry.SetValue(HKEY_CURRENT_USER, QStringLiteral("\\K"), QStringLiteral("A"), RegValue::DWord(1));
        registry.SetValue(HKEY_CURRENT_USER, QStringLiteral("\\K"), QStringLiteral("B"), RegValue::DWord(2));
        QVERIFY(!QFile::exists(file));
        update.Commit();
        QVERIFY(QFile::exists(file));
        QVERIFY(!registry.HasPendingChanges());
    }

    // Two copies of the program each write their own values; neither erases the other's.
    void twoWritersMerge()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("settings.reg"));
        WriteFile(file, "VELMORA REGISTRY 1\n[HKEY_CURRENT_USER\\K]\n\"Shared\"=dword:1\n\"Gone\"=dword:1\n");
        // Both copies must be opened before either writes: the second then knows Shared as 1 and
        // has not seen the value First at all.
        FileRegistry first(file, QString());
        FileRegistry second(file, QString());
        // No update is open on the first copy, so both of its writes go to the file at once. The
        // file then holds Shared = 5, Gone = 1 and First = 1.
        first.SetValue(HKEY_CURRENT_USER, QStringLiteral("\\K"), QStringLiteral("Shared"), RegValue::DWord(5));
        first.SetValue(HKEY_CURRENT_USER, QStringLiteral("\\K"), QStringLiteral("First"), RegValue::DWord(1));
        // The second copy writes everything it read before the first copy's writes, in one update.
        RegistryUpdate update(second);
        second.SetValue(HKEY_CURRENT_USER, QStringLiteral("\\K"), QStringLiteral("Second"), RegValue::DWord(2));
        // Rewriting the value it read is no change: the first copy's 5 stays.
        second.SetValue(HKEY_CURRENT_USER, QStringLiteral("\\K"), QStringLiteral("Shared"), RegValue::DWord(1));
        // A deletion has to be carried over as a change of its own; merging only the values that
        // exist would bring Gone back from the file.
        second.DeleteValue(HKEY_CURRENT_USER, QStringLiteral("\\K"), QStringLiteral("Gone"));
        // Filling in a missing value does not replace one another copy wrote.
        second.SetValue(HKEY_CURRENT_USER, QStringLiteral("\\K"), QStringLiteral("First"), RegValue::DWord(9),
                        Registry::WriteMode::KeepExisting);
        // The changes are applied to the file as it is now, not to what the second copy read at
        // the start: Second = 2 is added, Gone is removed, Shared stays 5. First stays 1 because
        // KeepExisting is decided here, against the file; in the second copy's earlier view the
        // value was missing.
        update.Commit();

        FileRegistry check(file, QString());
        const QString k = QStringLiteral("\\K");
        QCOMPARE(check.GetValue(HKEY_CURRENT_USER, k, QStringLiteral("Shared"))->dword, 5u);
        QCOMPARE(check.GetValue(HKEY_CURRENT_USER, k, QStringLiteral("First"))->dword, 1u);
        QCOMPARE(check.GetValue(HKEY_CURRENT_USER, k, QStringLiteral("Second"))->dword, 2u);
        QVERIFY(!check.GetValue(HKEY_CURRENT_USER, k, QStringLiteral("Gone")));
        // After its flush each copy sees the merged file.
        QCOMPARE(second.GetValue(HKEY_CURRENT_USER, k, QStringLiteral("Shared"))->dword, 5u);
    }

    void damagedFileKeptAside()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("settings.reg"));
        // The fault is in the third line, which the warning has to name.
        const QByteArray garbage = "VELMORA REGISTRY 1\n[HKEY_CURRENT_USER\\K]\n\"A\"=dword:zz\n";
        WriteFile(file, garbage);
        FileRegistry registry(file, QString());
        const QString warning = registry.TakeWarning();
        QVERIFY(warning.contains(QStringLiteral("line 3")));
        QVERIFY(registry.TakeWarning().isEmpty()); // said once
        QVERIFY(!registry.KeptAsideFile().isEmpty());
        QVERIFY(warning.contains(registry.KeptAsideFile()));
        // The damaged file is kept byte for byte, so that its owner can still recover settings
        // from it by hand.
        QCOMPARE(ReadFile(registry.KeptAsideFile()), garbage);
        // The file was moved, not copied, which leaves its name free for the next write.
        QVERIFY(!QFile::exists(file));
        QVERIFY(!registry.KeyExists(HKEY_CURRENT_USER, QStringLiteral("\\K")));

        // This write starts a new settings file and must not touch the copy set aside.
        registry.SetValue(HKEY_CURRENT_USER, QStringLiteral("\\K"), QStringLiteral("B"), RegValue::DWord(1));
        QCOMPARE(ReadFile(registry.KeptAsideFile()), garbage);
        FileRegistry check(file, QString());
        QVERIFY(check.TakeWarning().isEmpty());
        QVERIFY(check.GetValue(HKEY_CURRENT_USER, QStringLiteral("\\K"), QStringLiteral("B")));
    }

    // A file damaged while the program runs is set aside at the next flush too.
    void damagedBeforeFlush()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("settings.reg"));
        // Opened while no file exists, so the damage can be noticed only when the write below
        // looks at the file again.
        FileRegistry registry(file, QString());
        WriteFile(file, "not a settings file");
        registry.SetValue(HKEY_CURRENT_USER, QStringLiteral("\\K"), QStringLiteral("B"), RegValue::DWord(1));
        QVERIFY(!registry.TakeWarning().isEmpty());
        QCOMPARE(ReadFile(registry.KeptAsideFile()), QByteArray("not a settings file"));
        // The change that met the damaged file is not lost: it is saved in a new file under the
        // old name.
        QVERIFY(FileRegistry(file, QString()).GetValue(HKEY_CURRENT_USER, QStringLiteral("\\K"), QStringLiteral("B")));
    }

    void machineWideValuesReadOnly()
    {
        QTemporaryDir dir;
        const QString user = dir.filePath(QStringLiteral("user/settings.reg"));
        const QString system = dir.filePath(QStringLiteral("settings.reg"));
        WriteFile(system, "VELMORA REGISTRY 1\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Disc]\n\"Library\"=\"/usr/lib/x.so\"\n");
        FileRegistry registry(user, system);
        RegistryKey key(registry, HKEY_LOCAL_MACHINE);
        // Asking to create is harmless for a key that already exists: it is simply opened. The
        // missing key below cannot be created, and OpenKey reports that by returning false,
        // whereas a write throws.
        QVERIFY(key.OpenKey(QStringLiteral("\\SOFTWARE\\Disc"), true));
        QCOMPARE(key.ReadString(QStringLiteral("Library")), QStringLiteral("/usr/lib/x.so"));
        QVERIFY(!key.OpenKey(QStringLiteral("\\SOFTWARE\\Other"), true));
        QVERIFY_THROWS_EXCEPTION(RegistryError, key.WriteInteger(QStringLiteral("X"), 1));
        QVERIFY(!registry.GetValue(HKEY_CURRENT_USER, QStringLiteral("\\SOFTWARE\\Disc"), QStringLiteral("Library")));
        // Neither reading machine-wide values nor the refused changes may leave a user file
        // behind.
        QVERIFY(!QFile::exists(user));
    }

    void failedFlushKeepsChanges()
    {
        QTemporaryDir dir;
        // A path that runs through a plain file cannot be created by anyone, the superuser
        // included, so this failure does not depend on permissions.
        WriteFile(dir.filePath(QStringLiteral("blocker")), "a file where a folder should be");
        FileRegistry registry(dir.filePath(QStringLiteral("blocker/settings.reg")), QString());
        registry.TakeWarning();
        QVERIFY_THROWS_EXCEPTION(RegistryError, registry.SetValue(HKEY_CURRENT_USER, QStringLiteral("\\K"),
                                                                  QStringLiteral("A"), RegValue::DWord(1)));
        // After the failed write the value can still be read and still counts as unsaved, so a
        // later Flush can try again, as lockedFileNotWritten does.
        QVERIFY(registry.HasPendingChanges());
        QCOMPARE(registry.GetValue(HKEY_CURRENT_USER, QStringLiteral("\\K"), QStringLiteral("A"))->dword, 1u);
    }

    // A folder that takes no files is reported as such, by name, not as a lock held by
    // another program; a full disk by its cause.
    void writeFailuresNamed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("read-only folder") << "read-only";
        QTest::newRow("full disk") << "full";
    }
    void writeFailuresNamed()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString folder = dir.filePath(QStringLiteral("settings"));
        QVERIFY(QDir().mkpath(folder));
        // A guard is needed because QVERIFY2 and QSKIP leave the function early; a simulated full
        // disk left switched on would make later tests fail. It is declared after dir, so it runs
        // before the temporary folder is removed.
        const auto restore = qScopeGuard([&] {
            SetFullDiskForTests(false);
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        QString expected;
        if (kind == QLatin1String("full")) {
            SetFullDiskForTests(true);
            expected = QStringLiteral("could not be written: No space left on device");
        } else {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
            // The superuser writes into read-only folders; sysfs takes no new files from anyone.
            if (CanCreateIn(folder))
                folder = QStringLiteral("/sys");
            // Asks again because folder may have just changed to /sys, which a system may lack or
            // treat differently. Without a folder that refuses files there is nothing to test.
            if (CanCreateIn(folder))
                QSKIP("no folder here refuses new files");
            // Built only after the folder is settled, since the message has to name the one really
            // used.
            expected = QStringLiteral("The settings folder \"%1\" is not writable.").arg(folder);
        }
        FileRegistry registry(folder + QStringLiteral("/settings.reg"), QString());
        registry.TakeWarning();
        registry.SetLockTimeout(50);
        QString message;
        try {
            // If nothing is thrown, message stays empty and the check for the expected text fails,
            // so a write that wrongly succeeds is noticed too.
            registry.SetValue(HKEY_CURRENT_USER, QStringLiteral("\\K"), QStringLiteral("A"), RegValue::DWord(1));
        } catch (const RegistryError &e) {
            message = QString::fromStdString(e.what());
        }
        QVERIFY2(message.contains(expected), qPrintable(message));
        QVERIFY(registry.HasPendingChanges());
    }

    void lockedFileNotWritten()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("settings.reg"));
        FileRegistry registry(file, QString());
        registry.SetLockTimeout(50);
        // The name has to be the one FileRegistry locks, the settings path plus ".lock". Two
        // QLockFile objects exclude each other even within one process, so this one can play the
        // other program.
        QLockFile other(file + QStringLiteral(".lock"));
        QVERIFY(other.tryLock(0));
        // The lock is not released during this call, so the write gives up after the short timeout
        // set above and throws.
        QVERIFY_THROWS_EXCEPTION(RegistryError, registry.SetValue(HKEY_CURRENT_USER, QStringLiteral("\\K"),
                                                                  QStringLiteral("A"), RegValue::DWord(1)));
        QVERIFY(!QFile::exists(file));
        other.unlock();
        // No value is set again: the flush writes the change left over from the failed attempt,
        // now that the lock is free.
        registry.Flush();
        QVERIFY(QFile::exists(file));
    }
};

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestRegistry)
#include "tst_registry.moc"
