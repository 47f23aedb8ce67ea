/*
 * Feeds hand-built WMA files to TWMAfile and checks the tags and sound properties it reports.
 * Small helpers assemble the bytes from the inside out: numbers and strings become payloads,
 * payloads become objects with a GUID and a size, and a header wraps the list of objects. Each row
 * of the read test writes one such file to a temporary folder, reads it back and compares the
 * result. The rows keep two outcomes apart: whether the file could be read, and whether its sound
 * description is acceptable.
 */
#include "model/audio/WMAfile.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

// GUIDs in their stored byte order.
const QByteArray HeaderGuid = QByteArray::fromHex("3026B2758E66CF11A6D900AA0062CE6C");
const QByteArray FilePropsGuid = QByteArray::fromHex("A1DCAB8C47A9CF118EE400C00C205365");
const QByteArray StreamPropsGuid = QByteArray::fromHex("9107DCB7B7A9CF118EE600C00C205365");
const QByteArray ContentGuid = QByteArray::fromHex("3326B2758E66CF11A6D900AA0062CE6C");
const QByteArray ExtContentGuid = QByteArray::fromHex("40A4D0D207E3D21197F000A0C95EA850");
const QByteArray AudioMediaGuid = QByteArray::fromHex("409E69F84D5BCF11A8FD00805F5C442B");
const QByteArray VideoMediaGuid = QByteArray::fromHex("C0EFC1BC4D5BCF11A8FD00805F5C442B");
const QByteArray PaddingGuid = QByteArray::fromHex("74D40618DFCA0945A4BA9AABCB96AAE8");

// Writes the low bytes of v, least significant first: Le(0x161, 2) gives 61 01. Higher bytes that
// do not fit the width are dropped.
QByteArray Le(quint64 v, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
    return out;
}

// Copies the characters without a terminating zero, so a row that wants one must add it to the
// string itself.
QByteArray Utf16(const QString &s)
{
    return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
}

// The size field counts its own object header, 16 bytes of GUID plus 8 of size, so an empty
// payload gives 24. An override of 0 or more is stored instead of the real size, which lets a row
// lie about it; the payload is still written in full.
QByteArray Object(const QByteArray &guid, const QByteArray &payload, qint64 sizeOverride = -1)
{
    const quint64 size = sizeOverride >= 0 ? quint64(sizeOverride) : quint64(24 + payload.size());
    return guid + Le(size, 8) + payload;
}

// The fixed part is 16 + 8 + 4 + 2 = 30 bytes, which the stored size includes. The count can be
// overridden to promise more objects than follow.
QByteArray Header(const QList<QByteArray> &objects, int countOverride = -1)
{
    QByteArray body;
    for (const QByteArray &o : objects)
        body += o;
    const int count = countOverride >= 0 ? countOverride : int(objects.size());
    return HeaderGuid + Le(30 + body.size(), 8) + Le(count, 4) + QByteArray("\x01\x02", 2) + body;
}

// The 24 bytes of GUID and size plus 76 zero bytes lead up to that offset.
QByteArray FileProps(quint32 maxBitRate)
{
    // Maximum bit rate at offset 100 of the 104-byte object.
    return Object(FilePropsGuid, QByteArray(76, '\0') + Le(maxBitRate, 4));
}

// The 18 written in the first line is the length of the format block built in the second: 2 + 2 +
// 4 + 4 + 2 + 2 + 2 bytes. Changing that block means changing the number. The whole object takes
// 24 + 54 + 18 = 96 bytes.
QByteArray StreamProps(quint16 channels, quint32 rate, quint32 bytesPerSec, const QByteArray &type = AudioMediaGuid)
{
    QByteArray p = type + QByteArray(16, '\0') + Le(0, 8) + Le(18, 4) + Le(0, 4) + Le(1, 2) + Le(0, 4);
    p += Le(0x161, 2) + Le(channels, 2) + Le(rate, 4) + Le(bytesPerSec, 4) + Le(2, 2) + Le(16, 2) + Le(0, 2);
    return Object(StreamPropsGuid, p);
}

// All five lengths come first, in bytes, and the strings follow without gaps, so a reader finds
// each string by adding up the lengths before it. The order is title, artist, a string not checked
// here, comment, and another not checked.
QByteArray Content(const QStringList &five)
{
    QByteArray lengths, strings;
    for (const QString &s : five) {
        const QByteArray b = s.isEmpty() ? QByteArray() : Utf16(s);
        lengths += Le(b.size(), 2);
        strings += b;
    }
    return Object(ContentGuid, lengths + strings);
}

// One name and value pair of the extended content object. The value is kept as raw bytes so that
// rows can also store values that are not text.
struct Descriptor
{
    QString name;
    int type;
    QByteArray value;
};

// Each entry carries its own lengths, so the position of an entry depends on every entry before
// it. Without name and value an entry takes 6 bytes.
QByteArray ExtContent(const QList<Descriptor> &descriptors)
{
    QByteArray p = Le(descriptors.size(), 2);
    for (const Descriptor &d : descriptors) {
        const QByteArray name = Utf16(d.name);
        p += Le(name.size(), 2) + name + Le(d.type, 2) + Le(d.value.size(), 2) + d.value;
    }
    return Object(ExtContentGuid, p);
}

Descriptor Text(const QString &name, const QString &value)
{
    // Type 0 marks the value as UTF-16 text.
    return {name, 0, Utf16(value)};
}

// A sound description that passes the validity test.
QList<QByteArray> Sound()
{
    // 16000 bytes per second match the 128000 bits per second of the file properties. Each call
    // returns a new list, so rows can append to it freely.
    return {FileProps(128000), StreamProps(2, 44100, 16000)};
}

} // namespace

class TestWMAfile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void read_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("album");
        QTest::addColumn<int>("track");
        QTest::addColumn<QString>("comment");

        // Strings may be stored with a terminating zero, which must not end up in the tag.
        const QString nul(QChar(0));
        QTest::newRow("content description")
            << Header(Sound() << Content({"My Title" + nul, "Singer", "(c)", " Note ", "R"})) << true << true
            << "My Title" << "Singer" << "" << 0 << "Note";
        QTest::newRow("extended tags, names in any case, 4-byte size skip")
            << Header(Sound() << ExtContent({Text("WM/AlbumTitle", "Album"), Text("wm/track", "07"),
                                             Text(" WM/Genre ", "Rock"), Text("WM/Description", "Ext note")}))
            << true << true << "" << "" << "Album" << 7 << "Ext note";
        // Only fields the later object holds are replaced: the artist "A" survives. Within one
        // object the later entry wins too, so "First" gives way to "New".
        QTest::newRow("both objects: the later one wins")
            << Header(Sound() << Content({"Old", "A", "", "", ""})
                              << ExtContent({Text("WM/Title", "First"), Text("WM/TITLE", "New" + nul)}))
            << true << true << "New" << "A" << "" << 0 << "";
        // The title takes 600 bytes in the file. The reader must move on by that full length, not
        // by the 500 bytes it keeps, to find "After".
        QTest::newRow("600-byte title keeps 250 characters, next string intact")
            << Header(Sound() << Content({QString(300, 'x'), "After", "", "", ""})) << true << true
            << QString(250, 'x') << "After" << "" << 0 << "";
        // Five bytes hold "Ab" and one stray byte. The stray byte is left out of the text but
        // still counts in the position, or "Cd" would be read one byte off.
        QTest::newRow("odd string length")
            << Header(Sound() << Object(ContentGuid, Le(5, 2) + Le(4, 2) + Le(0, 6) + Utf16("Ab") + "!" + Utf16("Cd")))
            << true << true << "Ab" << "Cd" << "" << 0 << "";
        QTest::newRow("track with a slash is 0")
            << Header(Sound() << ExtContent({Text("WM/Track", "7/12")})) << true << true << "" << "" << "" << 0 << "";
        // The number 5 must not become the track, and its 4 bytes must be stepped over for the
        // title to be found.
        QTest::newRow("non-text value is skipped by its length")
            << Header(Sound() << ExtContent({{"WM/Track", 3, Le(5, 4)}, Text("WM/Year", "1999"), Text("WM/Title", "T")}))
            << true << true << "T" << "" << "" << 0 << "";
        // With 6 channels the video stream would make the file invalid if its values were taken
        // over.
        QTest::newRow("later video stream does not replace the audio format")
            << Header(Sound() << StreamProps(6, 1000, 1, VideoMediaGuid) << Content({"T", "", "", "", ""}))
            << true << true << "T" << "" << "" << 0 << "";

        // Shared by the rows below. Where the sound is not valid they expect an empty title,
        // although the object is there: the read succeeds, but no tags are reported.
        const QByteArray title = Content({"T", "", "", "", ""});
        QTest::newRow("384 kbit/s is not valid")
            << Header({FileProps(384000), StreamProps(2, 44100, 16000), title}) << true << false << "" << "" << ""
            << 0 << "";
        QTest::newRow("zero bit rate") << Header({FileProps(0), StreamProps(2, 44100, 16000), title}) << true << false
                                       << "" << "" << "" << 0 << "";
        QTest::newRow("three channels") << Header({FileProps(128000), StreamProps(3, 44100, 16000), title}) << true
                                        << false << "" << "" << "" << 0 << "";
        // This row and the next sit just outside the accepted sample rates, on either side.
        QTest::newRow("sample rate 7999") << Header({FileProps(128000), StreamProps(1, 7999, 16000), title}) << true
                                          << false << "" << "" << "" << 0 << "";
        QTest::newRow("sample rate 96001") << Header({FileProps(128000), StreamProps(1, 96001, 16000), title})
                                           << true << false << "" << "" << "" << 0 << "";
        QTest::newRow("40000 bytes per second") << Header({FileProps(128000), StreamProps(1, 8000, 40000), title})
                                                << true << false << "" << "" << "" << 0 << "";
        QTest::newRow("no stream properties") << Header({FileProps(128000), title}) << true << false << "" << ""
                                              << "" << 0 << "";

        // A walk stops at an object too small to be one and keeps what came before it; a
        // last object reaching past the end of the file is passed over.
        QTest::newRow("zero-size object stops the walk")
            << Header(Sound() << title << Object(PaddingGuid, QByteArray(8, '\0'), 0) << Content({"X", "", "", "", ""}))
            << true << true << "T" << "" << "" << 0 << "";
        // 23 is one less than the GUID and size fields alone take up.
        QTest::newRow("object size below 24") << Header(Sound() << title << Object(PaddingGuid, {}, 23)) << true
                                              << true << "T" << "" << "" << 0 << "";
        // The object claims 1000 bytes but has 34. Nothing needs to be read after it, so the file
        // still counts as read.
        QTest::newRow("last object reaching past the end")
            << Header(Sound() << title << Object(PaddingGuid, QByteArray(10, '\0'), 1000)) << true << true << "T"
            << "" << "" << 0 << "";
        // Only the low 4 bytes of an object's size count.
        QTest::newRow("object size of 4 GiB and more")
            << Header(Sound() << title << Object(PaddingGuid, QByteArray(16, '\0'), (qint64(1) << 32) + 40)
                              << Content({"X", "", "", "", ""}))
            << true << true << "X" << "" << "" << 0 << "";
        // A file that ends before its header does cannot be read.
        QTest::newRow("count beyond the objects present") << Header(Sound() << title, 1000) << false << false << ""
                                                          << "" << "" << 0 << "";
        // The same oversized object as above, but now the title is still due after it. The next
        // object would start beyond the end of the file, so the read fails.
        QTest::newRow("object reaching past the end before the next")
            << Header(Sound() << Object(PaddingGuid, QByteArray(10, '\0'), 1000) << title) << false << false << ""
            << "" << "" << 0 << "";
        // The missing byte is the second half of the title's "T", so a string that must be read is
        // cut short.
        QTest::newRow("header cut inside an object") << Header(Sound() << title).chopped(1) << false << false << ""
                                                     << "" << "" << 0 << "";

        // Malformed contents of an object, no header, short files.
        QTest::newRow("string longer than its object")
            << Header(Sound() << Object(ContentGuid, Le(200, 2) + Le(0, 8) + Utf16("short"))) << false << false << ""
            << "" << "" << 0 << "";
        // The six zero bytes make one complete empty entry; the second of the 65535 promised has
        // nothing left to read.
        QTest::newRow("descriptor count beyond the object")
            << Header(Sound() << Object(ExtContentGuid, Le(65535, 2) + Le(0, 6))) << false << false << "" << ""
            << "" << 0 << "";
        // The bit rate lies 76 bytes into the payload, and this payload has 40.
        QTest::newRow("file properties too short")
            << Header({Object(FilePropsGuid, QByteArray(40, '\0')), StreamProps(2, 44100, 16000)}) << false << false
            << "" << "" << "" << 0 << "";
        // At 205 bytes the data is long enough for a header, so it is the GUID that must turn it
        // down.
        QTest::newRow("MP3 data") << QByteArray("ID3\x03\x00", 5) + QByteArray(200, 'a') << false << false << ""
                                  << "" << "" << 0 << "";
        QTest::newRow("header GUID only") << HeaderGuid << false << false << "" << "" << "" << 0 << "";
        QTest::newRow("empty file") << QByteArray() << false << false << "" << "" << "" << 0 << "";
    }
    void read()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, result);
        QFETCH(bool, valid);
        QTemporaryDir dir;
        const QString path = dir.filePath("t.wma");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
        // Closing flushes the buffered bytes to disk before the reader opens the file by its path.
        f.close();

        TWMAfile wma;
        // Rows that fail expect an empty title, so this value shows that reading clears what an
        // earlier file left behind.
        wma.Title = "stale";
        QCOMPARE(wma.ReadFromFile(path), result);
        QCOMPARE(wma.Valid, valid);
        QTEST(wma.Title, "title");
        QTEST(wma.Artist, "artist");
        QTEST(wma.Album, "album");
        QTEST(wma.Track, "track");
        QTEST(wma.Comment, "comment");
        if (valid) {
            QCOMPARE(wma.FileSize, qint64(data.size()));
        } else {
            // Sizes and rates are cleared for unreadable files and for readable ones with
            // unacceptable sound alike.
            QCOMPARE(wma.FileSize, qint64(0));
            QCOMPARE(wma.SampleRate, 0);
        }
    }

    void properties()
    {
        // Audio packets follow the header; they count in the size but are not read.
        const QByteArray data = Header(Sound() << ExtContent({Text("WM/Year", " 2004 "), Text("WM/Author", "Me")}))
                                + QByteArray(5000, '\x7f');
        QTemporaryDir dir;
        QFile f(dir.filePath("p.wma"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.close();
        TWMAfile wma;
        QVERIFY(wma.ReadFromFile(f.fileName()));
        QCOMPARE(wma.FileSize, qint64(data.size()));
        QVERIFY(wma.Valid);
        QCOMPARE(wma.ChannelModeID, 2);
        QCOMPARE(wma.ChannelMode(), QString("Stereo"));
        QCOMPARE(wma.SampleRate, 44100);
        QCOMPARE(wma.BitRate, 128); // 16000 bytes/s
        // The duration comes from the size of the whole file, header included. The header takes 30
        // + 104 + 96 + 86 = 316 bytes, so 5316 * 8 / 128000 gives about 0.332 seconds.
        QCOMPARE(wma.Duration, data.size() * 8.0 / 128000.0);
        // The spaces around the stored year are trimmed.
        QCOMPARE(wma.Year, QString("2004"));
        QCOMPARE(wma.Artist, QString("Me"));
    }

    void missingFile()
    {
        TWMAfile wma;
        // A file that cannot be opened is reported by the return value, and Valid stays false.
        QVERIFY(!wma.ReadFromFile("/nonexistent/file.wma"));
        QVERIFY(!wma.Valid);
    }
};

// Reading files needs no application object, so none is created.
QTEST_APPLESS_MAIN(TestWMAfile)
#include "tst_wmafile.moc"
