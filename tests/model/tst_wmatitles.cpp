/*
 * Tests the readers that turn an MP3 or WMA file into a display title. Each test writes bytes into
 * a temporary folder and passes the path to the reader. For MP3 the title comes from a 128-byte
 * tag ending the file, and the file name without its extension stands in when there is no usable
 * tag. TestServices is created before the MP3 reader runs and collects the errors it reports, so a
 * fallback to the name can be told apart from a failed read.
 */
#include "model/audio/AudioTitles.h"

#include "support/TestServices.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

// An ID3 version 1 tag: "TAG", 30 bytes of title, then artist, album, year, comment, genre.
QByteArray Tag(const QByteArray &title30)
{
    // The parts add up to 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes, provided the caller pads the
    // title to 30. A shorter title would shift the other fields and the tag's start.
    return "TAG" + title30 + QByteArray(30, 'A') + QByteArray(30, 'B') + "1999" + QByteArray(30, 'C') + '\x11';
}

} // namespace

class TestAudioTitles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mp3Title_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("expected");
        const QByteArray audio(300, '\xFF');
        QTest::newRow("NUL padded") << audio + Tag(QByteArray("Song").leftJustified(30, '\0')) << "Song";
        QTest::newRow("space padded") << audio + Tag(QByteArray("Song").leftJustified(30, ' ')) << "Song";
        // The explicit length 7 is needed because the literal contains a NUL; without it the array
        // would stop at "Ab" and the junk would never be tested.
        QTest::newRow("NUL inside") << audio + Tag(QByteArray("Ab\0junk", 7).leftJustified(30, ' ')) << "Ab";
        QTest::newRow("full 30 bytes") << audio + Tag(QByteArray(30, 'x')) << QString(30, 'x');
        // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so this
        // row separates the two decodings.
        QTest::newRow("Windows-1252 text") << audio + Tag(QByteArray("Caf\xe9 \x80").leftJustified(30, '\0'))
                                           << QString::fromUtf8("Café €");
        QTest::newRow("empty title") << audio + Tag(QByteArray(30, '\0')) << "My Song";
        QTest::newRow("spaces only") << audio + Tag(QByteArray(30, ' ')) << "My Song";
        QTest::newRow("no tag") << audio + audio << "My Song";
        QTest::newRow("tag not at the end") << Tag(QByteArray("Song").leftJustified(30, '\0')) + audio << "My Song";
        QTest::newRow("just a tag") << Tag(QByteArray("Song").leftJustified(30, '\0')) << "Song";
        QTest::newRow("shorter than a tag") << QByteArray("TAGSong") << "My Song";
        QTest::newRow("empty file") << QByteArray() << "My Song";
    }
    void mp3Title()
    {
        QFETCH(QByteArray, data);
        TestServices services;
        QTemporaryDir dir;
        const QString path = dir.filePath("My Song.mp3");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.close();
        QTEST(ReadMP3Title(path), "expected");
        QVERIFY(services.errors.isEmpty());
    }

    void mp3Unreadable()
    {
        TestServices services;
        const QString path = "/nonexistent/Missing.mp3";
        const QString title = ReadMP3Title(path);
        // For a file that cannot be opened the returned title is the error message itself,
        // reported exactly once and naming the path.
        QCOMPARE(services.errors, QStringList{title});
        QVERIFY(title.contains(path));
    }

    void wmaTitleFallsBackToName()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Track 01.WMA");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // These bytes form no WMA header, so the title has to come from the name, and the
        // upper-case extension is removed as well.
        f.write(QByteArray(300, 'x'));
        f.close();
        QCOMPARE(ReadWMATitle(path), QString("Track 01"));
        QCOMPARE(ReadWMATitle(dir.filePath("gone.wma")), QString("gone"));
    }
};

QTEST_APPLESS_MAIN(TestAudioTitles)
#include "tst_wmatitles.moc"
