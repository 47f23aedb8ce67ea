/*
 * Covers a tree of file and folder names in three ways: sorting it, filling it from a folder on
 * disk, and saving and loading it as bytes. initTestCase() writes one tree to disk, with tagged
 * music files and links, and scan() reads it once per row without changing it. Results are
 * compared through Describe(), which turns a tree into indented lines. TestServices answers the
 * question asked during a read and records questions and errors, so the tests can check what the
 * user would have seen. The stream tests work on bytes in memory and do not touch the disk.
 */
#include "model/contents/FileList.h"
#include "model/contents/ReadDriveContents.h"
#include "platform/BinaryStream.h"

#include "support/TestServices.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

// The tree as lines: two spaces per level, folders marked with a trailing "/".
QStringList Describe(const TFileList &list, int level = 0)
{
    // Walks depth first: a folder's line comes right before the lines of its children, so one
    // comparison checks order and nesting together. Children() is dereferenced only for folders.
    QStringList out;
    for (int i = 0; i < list.Count(); ++i) {
        out << QString(level * 2, ' ') + list.Name(i) + (list.IsFolder(i) ? "/" : "");
        if (list.IsFolder(i))
            out += Describe(*list.Children(i), level + 1);
    }
    return out;
}

void WriteFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // A failure here returns from this helper alone. The test is marked as failed, but the caller
    // goes on writing the remaining files.
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(data);
}

// An ID3v1 tag is the last 128 bytes of the file, so nothing may follow it here. The title field
// has 30 bytes: shorter titles are padded with NULs and longer ones cut.
QByteArray Id3v1(const QByteArray &title)
{
    QByteArray tag = "TAG" + title.leftJustified(30, '\0', true);
    return QByteArray(400, '\x55') + tag.leftJustified(128, '\0');
}

// Builds just enough of an ASF header to carry a title: three objects, one after the other, inside
// an outer header. The lengths must agree with the data, as a reader uses them to step from one
// object to the next.
QByteArray WmaWithTitle(const QString &title)
{
    // Gives the low n bytes of v, lowest first: le(0x161, 2) is 61 01.
    auto le = [](quint64 v, int n) {
        QByteArray b;
        for (int i = 0; i < n; ++i)
            b.append(char(v >> (8 * i)));
        return b;
    };
    // The length is in bytes, two per UTF-16 unit. The units are copied in the machine's byte
    // order, which has to be little-endian for the file to be right.
    const QByteArray t(reinterpret_cast<const char *>(title.utf16()), title.size() * 2);
    // The stated length includes the object's own header: 16 + 8 + 76 + 4 = 104.
    const QByteArray fp = QByteArray::fromHex("A1DCAB8C47A9CF118EE400C00C205365") + le(104, 8) + QByteArray(76, 0)
                          + le(128000, 4);
    QByteArray sp = QByteArray::fromHex("409E69F84D5BCF11A8FD00805F5C442B") + QByteArray(16, 0) + le(0, 8) + le(18, 4)
                    + le(0, 4) + le(1, 2) + le(0, 4) + le(0x161, 2) + le(2, 2) + le(44100, 4) + le(16000, 4)
                    + QByteArray(6, 0);
    // The contents are built first because the length in front of them must be known. The 24 added
    // are the 16-byte identifier and the 8-byte length itself.
    sp = QByteArray::fromHex("9107DCB7B7A9CF118EE600C00C205365") + le(24 + sp.size(), 8) + sp;
    QByteArray cd = le(t.size(), 2) + QByteArray(8, 0) + t;
    cd = QByteArray::fromHex("3326B2758E66CF11A6D900AA0062CE6C") + le(24 + cd.size(), 8) + cd;
    const QByteArray body = fp + sp + cd;
    // The outer header is 30 bytes long: 16 for the identifier, 8 for the length, 4 for the count
    // of three objects and 2 closing bytes.
    return QByteArray::fromHex("3026B2758E66CF11A6D900AA0062CE6C") + le(30 + body.size(), 8) + le(3, 4)
           + QByteArray("\x01\x02", 2) + body;
}

} // namespace

class TestFileList : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // A folder inside the temporary one and not that folder itself, so that a link can point to a
    // place outside the tree being read.
    QString m_root;

private Q_SLOTS:
    // A tree five levels deep with names in mixed case and audio files of every case.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.filePath("disc");
        QDir d;
        QVERIFY(d.mkpath(m_root + "/Beta/level2/Level3/level4/Level5"));
        QVERIFY(d.mkpath(m_root + "/alpha"));
        QVERIFY(d.mkpath(m_root + "/CHARLIE"));
        WriteFile(m_root + "/Beta/level2/Level3/level4/Level5/deep.txt", "x");
        WriteFile(m_root + "/Beta/level2/Level3/Tune.MP3", Id3v1("Third Level"));
        WriteFile(m_root + "/Beta/b.txt", "x");
        WriteFile(m_root + "/alpha/song.mp3", Id3v1("Alpha Song"));
        // Five bytes cannot hold a 128-byte tag, so this file is listed by its name, Zeta, even
        // when titles are wanted.
        WriteFile(m_root + "/Zeta.MP3", "short");
        // The spaces at the end of the title are trimmed in the listing.
        WriteFile(m_root + "/tune.Mp3", Id3v1("Tagged Tune   "));
        WriteFile(m_root + "/voice.wma", WmaWithTitle("Wma Title"));
        // The content cannot be read as a title, so the name is shown as "bad", and scan() expects
        // no error message for it.
        WriteFile(m_root + "/bad.WMA", "not asf at all");
        WriteFile(m_root + "/readme.txt", "x");
        // Unlike the music files, other files keep their extension in the listing.
        WriteFile(m_root + "/apple.TXT", "x");
        WriteFile(m_root + "/.hidden", "x");
        // The first argument is the target and the second the link to be made.
        QVERIFY(QFile::link(m_root + "/Beta", m_root + "/link"));
        QVERIFY(QFile::link(m_root + "/readme.txt", m_root + "/filelink.txt"));
        // Links that would list the read folder again, or a folder outside it, stay empty.
        QVERIFY(QFile::link(m_root, m_root + "/alpha/back"));
        QVERIFY(QFile::link(m_dir.path(), m_root + "/CHARLIE/outside"));
    }

    void sort()
    {
        TFileList list;
        list.Add("B.txt");
        list.AddFolder("Zed");
        list.AddFolder("Alpha")->Add("inner");
        list.Add("a2");
        list.AddFolder("beta");
        list.Sort();
        // Folders come before files, and case is ignored within both groups: a plain comparison by
        // character code would put Zed before beta and B.txt before a2.
        QCOMPARE(Describe(list), QStringList({"Alpha/", "  inner", "beta/", "Zed/", "a2", "B.txt"}));
    }

    // Accented capitals sort with their letter, as the user's language orders them, also
    // when the program runs in the C locale.
    void sortFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_GB";
        QTest::newRow("German") << "de_DE";
        QTest::newRow("C locale") << "C";
    }
    void sortFollowsTheLanguage()
    {
        QFETCH(QString, locale);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        TFileList list;
        for (const char *name : {"Zebra", "\xc3\x96sterreich", "apple", "ocean", "\xc3\x84pfel"})
            list.Add(QString::fromUtf8(name));
        list.Sort();
        // The default is put back before the comparison, because a failing QCOMPARE returns at
        // once and would leave later tests with the changed language.
        QLocale::setDefault(before);
        // Ä counts as A, so Äpfel is ordered like apfel and comes before apple, as f precedes p.
        QCOMPARE(Describe(list), QStringList({QString::fromUtf8("\xc3\x84pfel"), "apple", "ocean",
                                              QString::fromUtf8("\xc3\x96sterreich"), "Zebra"}));
    }

    void scan_data()
    {
        // The depth counts the levels read below the root. With 3, level4 is still listed, but
        // what it contains is not.
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("onlyFolders");
        QTest::addColumn<bool>("answer");
        // The question is about reading titles from the music files, so it is asked once for a
        // whole read and not at all when only folders are wanted.
        QTest::addColumn<int>("questions");
        QTest::addColumn<QStringList>("expected");

        const QStringList rootFiles = {".hidden", "apple.TXT", "bad", "filelink.txt", "readme.txt"};
        // The link to Beta lists Beta's folders and files as Beta does.
        const QStringList linkTitles = {"link/", "  level2/", "    Level3/", "      level4/", "      Third Level",
                                        "  b.txt"};
        QTest::newRow("depth 3, titles")
            << 3 << false << true << 1
            << (QStringList{"alpha/", "  back/", "  Alpha Song", "Beta/", "  level2/", "    Level3/", "      level4/",
                            "      Third Level", "  b.txt", "CHARLIE/", "  outside/"}
                + linkTitles + rootFiles + QStringList{"Tagged Tune", "Wma Title", "Zeta"});
        QTest::newRow("depth 3, no titles")
            << 3 << false << false << 1
            << (QStringList{"alpha/", "  back/", "  song", "Beta/", "  level2/", "    Level3/", "      level4/",
                            "      Tune", "  b.txt", "CHARLIE/", "  outside/", "link/", "  level2/", "    Level3/",
                            "      level4/", "      Tune", "  b.txt"}
                + rootFiles + QStringList{"tune", "voice", "Zeta"});
        // One level more brings in Level5, while deep.txt inside it stays out because only folders
        // are listed.
        QTest::newRow("depth 4 reaches the fifth level")
            << 4 << true << true << 0
            << QStringList{"alpha/",      "  back/",      "Beta/",         "  level2/",     "    Level3/",
                           "      level4/", "        Level5/", "CHARLIE/", "  outside/", "link/",
                           "  level2/",   "    Level3/",  "      level4/", "        Level5/"};
        // Folders are named but not opened, so Beta appears without children although it has some.
        QTest::newRow("depth 0") << 0 << false << true << 1
                                 << (QStringList{"alpha/", "Beta/", "CHARLIE/", "link/"} + rootFiles
                                     + QStringList{"Tagged Tune", "Wma Title", "Zeta"});
        QTest::newRow("folders only") << 3 << true << true << 0
                                      << QStringList{"alpha/",   "  back/",    "Beta/",         "  level2/",
                                                     "    Level3/", "      level4/", "CHARLIE/", "  outside/",
                                                     "link/",    "  level2/",  "    Level3/",   "      level4/"};
    }
    void scan()
    {
        QFETCH(int, depth);
        QFETCH(bool, onlyFolders);
        QFETCH(bool, answer);
        TestServices services;
        services.answerYes = answer;

        TFileList contents;
        // Reading has to replace the old contents; if it only added to them, this entry would show
        // up in the comparison.
        contents.Add("stale entry");
        // A trailing separator is ignored.
        ReadDriveContents(contents, m_root + "/", depth, onlyFolders);
        QTEST(Describe(contents), "expected");
        QTEST(int(services.questions.size()), "questions");
        // The check guards first(), which must not be called on an empty list, as happens in the
        // rows that read only folders.
        if (!services.questions.isEmpty())
            QCOMPARE(services.questions.first(), services.MainText("IDS_17"));
        QVERIFY(services.errors.isEmpty());
    }

    void emptyDrivePath()
    {
        TestServices services;
        TFileList contents;
        contents.AddFolder("old");
        ReadDriveContents(contents, QString(), 3, false);
        // Even without a path to read, the old entries are removed, and the user is not asked
        // anything.
        QVERIFY(contents.IsEmpty());
        QVERIFY(services.questions.isEmpty());
    }

    void roundTrip()
    {
        TFileList list;
        TFileList *a = list.AddFolder("Folder");
        a->AddFolder("Empty folder");
        a->Add("caf\u00e9.mp3");
        list.Add("file");
        StreamWriter out;
        // A list is written as a 4-byte count followed by its entries. An entry is a 4-byte name
        // length, the name and one byte that is 1 for a folder; the folder's own list comes
        // directly after that byte. The é takes the single byte e9, so café.mp3 has length 8.
        list.SaveToStream(out);
        // A folder with no children stays a folder.
        QCOMPARE(out.Data().toHex(), QByteArray("02000000"
                                               "06000000466f6c646572"
                                               "01"
                                               "02000000"
                                               "0c000000456d70747920666f6c646572"
                                               "01"
                                               "00000000"
                                               "08000000636166e92e6d7033"
                                               "00"
                                               "0400000066696c65"
                                               "00"));
        TFileList back;
        // Loading must clear this entry, or the comparison with the saved list fails.
        back.Add("stale");
        StreamReader in(out.Data());
        back.LoadFromStream(in);
        // Having reached the end shows that loading used up exactly the bytes that saving wrote.
        QVERIFY(in.AtEnd());
        QVERIFY(back == list);
        TFileList copy(list);
        QVERIFY(copy == list);
    }

    void malformedRecord_data()
    {
        QTest::addColumn<QByteArray>("data");
        auto i32 = [](qint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("negative count") << i32(-1);
        // The first entry is complete, but the count promises over two billion. Reading must stop
        // with an error when the data runs out.
        QTest::newRow("huge count") << i32(0x7FFFFFFF) + i32(1) + "a" + '\0';
        QTest::newRow("name beyond the end") << i32(1) + i32(100) + "abc";
        QTest::newRow("negative name length") << i32(1) + i32(-5) + '\0';
        // The last byte marks a folder, so a list of children must follow, but the data ends
        // there.
        QTest::newRow("child record missing") << i32(1) + i32(1) + "a" + '\1';
        QByteArray deep;
        // Each round adds a list with one entry, a folder with an empty name, whose own list is
        // the next round. The empty list appended below completes the record, so the depth is the
        // one thing left to reject.
        for (int i = 0; i < 2000; ++i)
            deep += i32(1) + i32(0) + '\1';
        QTest::newRow("nesting too deep") << deep + i32(0);
    }
    void malformedRecord()
    {
        QFETCH(QByteArray, data);
        StreamReader in(data);
        TFileList list;
        QVERIFY_THROWS_EXCEPTION(FormatError, list.LoadFromStream(in));
    }

    void nameStopsAtNul()
    {
        // The length is given because the literal contains NULs: 4 bytes of count, 4 of name
        // length, 5 of name and 1 flag make 14.
        const QByteArray data = QByteArray("\x01\0\0\0\x05\0\0\0ab\0cd\0", 14);
        StreamReader in(data);
        TFileList list;
        list.LoadFromStream(in);
        // The name is cut at the NUL, but its five bytes must still all be consumed; otherwise the
        // flag would be read from the middle of the name.
        QCOMPARE(Describe(list), QStringList{"ab"});
    }
};

QTEST_MAIN(TestFileList)
#include "tst_filelist.moc"
