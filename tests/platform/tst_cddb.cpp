// CDDB routines: disc ids and request addresses from tables of contents, the reading of
// server replies (CR LF and LF, continued lines, keys out of range, malformed replies),
// and the table of contents libcdio reads from a BIN/CUE audio image.
#include "platform/cddb/CDDB.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

using Offsets = std::vector<int32_t>;
// Lets the vector travel through QVariant, which addColumn and QFETCH rely on to carry a table's
// offsets.
Q_DECLARE_METATYPE(Offsets)

namespace {
// Tail shared by the query and read addresses. The tests compare whole addresses, so its letter
// case counts too.
const QString Hello = QStringLiteral("&hello=username+hostname+Velmora+1.2&proto=4");

// A cue sheet of audio tracks starting at the given frames (lead-in included) and a sparse
// bin file that ends at the lead-out.
QString WriteCue(const QTemporaryDir &dir, const Offsets &starts, int32_t leadOut)
{
    QByteArray cue = "FILE \"disc.bin\" BINARY\n";
    for (size_t i = 0; i < starts.size(); ++i) {
        // Takes off the 150 lead-in frames, two seconds at 75 frames a second, because a cue sheet
        // counts from the start of the image file. A start of 15000 becomes 14850, written as
        // 03:18:00: 14850 / 4500 = 3 minutes, 198 % 60 = 18 seconds and 0 frames. A start below
        // 150 would give a negative time.
        const int32_t f = starts[i] - 150;
        cue += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2:%3:%4\n")
                   .arg(i + 1, 2, 10, QLatin1Char('0'))
                   .arg(f / 4500, 2, 10, QLatin1Char('0'))
                   .arg(f / 75 % 60, 2, 10, QLatin1Char('0'))
                   .arg(f % 75, 2, 10, QLatin1Char('0'))
                   .toLatin1();
    }
    QFile file(dir.filePath(QStringLiteral("disc.cue")));
    // An empty string tells the caller that a file could not be created; tocFromImage checks for
    // it before it reads the sheet.
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(cue);
    file.close();
    QFile bin(dir.filePath(QStringLiteral("disc.bin")));
    // The length alone carries the lead-out: 2352 bytes for each raw audio sector. Resizing sets
    // it without writing the roughly 105 MB that a lead-out of 45000 stands for.
    if (!bin.open(QIODevice::WriteOnly) || !bin.resize(qint64(leadOut - 150) * 2352))
        return QString();
    return file.fileName();
}
} // namespace

// Qt Test runs a slot once for each row built by the slot of the same name ending in _data, so a
// new case normally needs only a new row there. The remaining slots run once and hold their own
// values.
class TestCDDB : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void discId_data();
    void discId();
    void addresses();
    void matchLine_data();
    void matchLine();
    void replyLines_data();
    void replyLines();
    void readReply_data();
    void readReply();
    void decodeReply();
    void tocFromImage();
    void hostileCueSheets_data();
    void hostileCueSheets();
    void tocOfNoDisc();
};

void TestCDDB::discId_data()
{
    QTest::addColumn<Offsets>("offsets");
    QTest::addColumn<int>("leadOut");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("query");

    // The tracks start at seconds 2, 200 and 400, whose digit sums 2 + 2 + 4 give the first byte
    // 08. The middle four digits are 600 - 2 = 598 seconds, 0256 in hexadecimal, and the last byte
    // is the track count 03. The query lists the count, the starts in frames and the full 600
    // seconds.
    QTest::newRow("three tracks") << Offsets{150, 15000, 30000} << 45000 << "08025603"
                                  << "+3+150+15000+30000+600";
    // Start seconds 2 and 61: digit sums 2 and 7; 40 minutes minus the first 2 seconds.
    QTest::newRow("two tracks") << Offsets{150, 4575} << 180000 << "09095e02" << "+2+150+4575+2400";
    // Digit sums above 255 wrap: 99 tracks a minute apart (starts 2, 62, 122, ... seconds)
    // have digit sums of 1278, which is 3 modulo 255.
    Offsets many;
    for (int i = 0; i < 99; ++i)
        many.push_back(150 + i * 4500);
    // The lead-out lies at second 5942, so the length is 5940 seconds, 1734 in hexadecimal, and 99
    // tracks give 63. The empty query column makes the test skip the long address.
    QTest::newRow("99 tracks") << many << 150 + 99 * 4500 << "03173463" << QString();
    QTest::newRow("no tracks") << Offsets{} << 0 << "00000000" << "+0+0";
    // Tables no disc has are sent as tables without tracks: never a negative offset.
    QTest::newRow("negative start") << Offsets{-971570430, 150} << 45000 << "00000000" << "+0+0";
    QTest::newRow("lead-out beyond 99 minutes") << Offsets{150} << 100 * 4500 << "00000000" << "+0+0";
    QTest::newRow("starts out of order") << Offsets{150, 15000, 9000} << 45000 << "00000000" << "+0+0";
    // The parentheses build 100 entries of zero; braces would make a list of the two numbers 100
    // and 0.
    QTest::newRow("100 tracks") << Offsets(100, 0) << 45000 << "00000000" << "+0+0";
}

void TestCDDB::discId()
{
    QFETCH(Offsets, offsets);
    QFETCH(int, leadOut);
    QFETCH(QString, id);
    QFETCH(QString, query);
    const TTOC toc = MakeTOC(offsets, leadOut);
    // Padding to eight digits keeps the leading zero of ids such as 08025603, which the address
    // must contain as well.
    QCOMPARE(QStringLiteral("%1").arg(DiscID(toc), 8, 16, QLatin1Char('0')), id);
    if (!query.isEmpty())
        QCOMPARE(QueryURL(QStringLiteral("cddb.example.org"), toc),
                 "http://cddb.example.org/~cddb/cddb.cgi?cmd=cddb+query+" + id + query + Hello);
}

void TestCDDB::addresses()
{
    const TTOC toc = MakeTOC({150, 15000, 30000}, 45000);
    // Host and the hexadecimal id in lower case; the hello part keeps its case.
    QCOMPARE(QueryURL(QStringLiteral("CDDB.Example.ORG:8880"), toc),
             "http://cddb.example.org:8880/~cddb/cddb.cgi?cmd=cddb+query+08025603+3+150+15000+30000+600" + Hello);
    QCOMPARE(ReadURL(QStringLiteral("Host"), QStringLiteral("rock"), QStringLiteral("940AAC0D")),
             "http://host/~cddb/cddb.cgi?cmd=cddb+read+rock+940aac0d" + Hello);
    // Zero and negative numbers both sum to 0, while 598 gives 5 + 9 + 8 = 22.
    QCOMPARE(DigitSum(0), 0);
    QCOMPARE(DigitSum(-12), 0);
    QCOMPARE(DigitSum(598), 22);
}

void TestCDDB::matchLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("id");

    QTest::newRow("title") << "rock 940aac0d Some Artist / Some Album" << true << "rock" << "940aac0d";
    // The id is accepted in mixed case but handed out in lower case, the form ReadURL also puts
    // into its address.
    QTest::newRow("no title") << "misc 0a1B2c3D" << true << "misc" << "0a1b2c3d";
    QTest::newRow("capital category") << "Rock 940aac0d x" << false << "" << "";
    // An id has exactly eight hexadecimal digits, so this row and the next two miss by one digit
    // too few, one too many and one letter outside the range.
    QTest::newRow("seven digits") << "rock 940aac0 x" << false << "" << "";
    QTest::newRow("nine digits") << "rock 940aac0dd x" << false << "" << "";
    QTest::newRow("not hex") << "rock 940aac0g x" << false << "" << "";
    // The category becomes part of the address built by ReadURL, where an ampersand would begin
    // another parameter. This row and the next therefore expect refusal instead of escaping.
    QTest::newRow("query in category") << "rock&cmd=x 940aac0d x" << false << "" << "";
    QTest::newRow("path in category") << "../rock 940aac0d x" << false << "" << "";
    QTest::newRow("empty") << "" << false << "" << "";
    QTest::newRow("one word") << "rock" << false << "" << "";
}

void TestCDDB::matchLine()
{
    QFETCH(QString, line);
    QFETCH(bool, ok);
    // The match starts empty and the refused rows expect empty strings, so a refused line must not
    // leave a half-filled category or id behind.
    TCDDBMatch match;
    QCOMPARE(ParseMatchLine(line, match), ok);
    QTEST(match.Category, "category");
    QTEST(match.Id, "id");
}

void TestCDDB::replyLines_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("matches");

    const QStringList three{"rock 11111111 A / B", "jazz 22222222 C / D", "misc 33333333 E / F"};
    QTest::newRow("211 CR LF") << "211 close matches found\r\nrock 11111111 A / B\r\njazz 22222222 C / D\r\n"
                                  "misc 33333333 E / F\r\n.\r\n"
                               << 211 << three;
    QTest::newRow("210 LF") << "210 Found exact matches\nrock 11111111 A / B\njazz 22222222 C / D\n"
                               "misc 33333333 E / F\n.\n"
                            << 210 << three;
    // Without the terminator the last match is a match, not the end of the list.
    QTest::newRow("no terminator") << "211 close\nrock 11111111 A / B\njazz 22222222 C / D\nmisc 33333333 E / F"
                                   << 211 << three;
    QTest::newRow("202") << "202 No match found\r\n" << 202 << QStringList();
    QTest::newRow("no code") << "<html>" << -1 << QStringList();
    // A code is three digits standing alone. Here a fourth digit follows, so the result is -1 and
    // not 200.
    QTest::newRow("code glued") << "2000 x" << -1 << QStringList();
    QTest::newRow("short") << "21" << -1 << QStringList();
}

void TestCDDB::replyLines()
{
    QFETCH(QString, reply);
    QTEST(ReplyCode(reply), "code");
    // Only codes 210 and 211 introduce a list of matches. For other codes the matches column is
    // not compared.
    if (ReplyCode(reply) == 210 || ReplyCode(reply) == 211)
        QTEST(MatchLines(reply), "matches");
}

void TestCDDB::readReply_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("trackCount");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("album");
    QTest::addColumn<QStringList>("tracks");

    // The DTITLE value is split at " / " into artist and album. Comment lines and keys such as
    // DYEAR, DGENRE and EXTD must leave the three results unaffected.
    QTest::newRow("CR LF with year and genre")
        << "210 rock 940aac0d CD database entry follows (until terminating `.')\r\n# xmcd\r\nDISCID=940aac0d\r\n"
           "DTITLE=The Band / First Album\r\nDYEAR=1999\r\nDGENRE=Rock\r\nTTITLE0=Intro\r\nTTITLE1=Song\r\n"
           "TTITLE2=Outro\r\nEXTD=\r\nPLAYORDER=\r\n.\r\n"
        << 3 << true << "The Band" << "First Album" << QStringList{"Intro", "Song", "Outro"};
    // A repeated key continues the earlier value and the pieces are joined with nothing between
    // them: "Part " and "One" give "Part One". The space at the end of the first line must
    // therefore survive, so values cannot be trimmed line by line.
    QTest::newRow("LF, continued lines")
        << "210 rock 940aac0d\nDTITLE=A Very Long Band Name / A Very \nDTITLE=Long Album\nTTITLE0=Part \n"
           "TTITLE0=One\nTTITLE1=Two\n.\n"
        << 2 << true << "A Very Long Band Name" << "A Very Long Album" << QStringList{"Part One", "Two"};
    // With three tracks only the numbers 0 to 2 are taken. Titles are placed by number and not by
    // order of arrival, and the missing number 1 leaves an empty string. The long number does not
    // fit 32 bits and must be dropped, not wrapped into range.
    QTest::newRow("by key, gaps and out of range")
        << "210 x\nDTITLE=A / B\nTTITLE2=Third\nTTITLE0=First\nTTITLE3=Beyond\nTTITLE-1=Minus\nTTITLEx=Bad\n"
           "TTITLE99999999999=Huge\n.\n"
        << 3 << true << "A" << "B" << QStringList{"First", "", "Third"};
    // A title without the separator still counts as a successful reply, but artist and album both
    // come back empty, replacing the old values.
    QTest::newRow("no separator") << "210 x\nDTITLE=Just A Title\nTTITLE0=One\n.\n" << 1 << true << "" << ""
                                  << QStringList{"One"};
    // A track count of 0 means unknown, so the list grows to the highest number accepted: TTITLE1
    // makes it two entries long. Number 120 is dropped, or the list would grow to 121 entries.
    QTest::newRow("unknown track count") << "210 x\nDTITLE=A / B\nTTITLE1=Two\nTTITLE120=Far\n" << 0 << true << "A"
                                         << "B" << QStringList{"", "Two"};
    // Only a line consisting of a lone dot ends the reply. A dot after the equals sign is a title.
    QTest::newRow("title is a dot") << "210 x\nDTITLE=A / B\nTTITLE0=.\n.\n" << 1 << true << "A" << "B"
                                    << QStringList{"."};
    // On failure the outputs keep what the caller had in them, here the "old" values the test sets
    // beforehand.
    QTest::newRow("401 not found") << "401 rock 940aac0d No such CD entry in database.\r\n" << 3 << false << "old"
                                   << "old" << QStringList{"old"};
    QTest::newRow("empty") << "" << 3 << false << "old" << "old" << QStringList{"old"};
    QTest::newRow("html page") << "<html><body>210</body></html>" << 3 << false << "old" << "old"
                               << QStringList{"old"};
    // The code alone is enough for success. The track count then decides the length of the list:
    // two tracks give two empty titles.
    QTest::newRow("status only") << "210" << 2 << true << "" << "" << QStringList{"", ""};
}

void TestCDDB::readReply()
{
    QFETCH(QString, reply);
    QFETCH(int, trackCount);
    // The preset values make it visible whether the parser wrote to its outputs; empty ones could
    // not show that a failed reply left them alone.
    QString artist = QStringLiteral("old"), album = QStringLiteral("old");
    QStringList tracks{QStringLiteral("old")};
    QTEST(ParseReadReply(reply, artist, album, tracks, trackCount), "ok");
    QTEST(artist, "artist");
    QTEST(album, "album");
    QTEST(tracks, "tracks");
}

void TestCDDB::decodeReply()
{
    QCOMPARE(DecodeReply(QByteArray("Bj\xc3\xb6rk")), QString::fromUtf8("Björk"));
    // A lone 0xF6 is not valid UTF-8, so the decoder has to fall back to a single-byte encoding,
    // in which it is the same letter as the two bytes above.
    QCOMPARE(DecodeReply(QByteArray("Bj\xf6rk")), QString::fromUtf8("Björk"));
}

void TestCDDB::tocFromImage()
{
    QTemporaryDir dir;
    const QString cue = WriteCue(dir, {150, 15000, 30000}, 45000);
    QVERIFY(!cue.isEmpty());
    QString error;
    const TTOC toc = ReadTOC(cue, &error);
    QVERIFY2(toc.Entries.size() == 3, qPrintable(error));
    // The sheet says 14850 for this track, and the reader adds the 150 lead-in frames back. Frame
    // 15000 is second 200, hence the start at 3:20.
    QCOMPARE(toc.Entries[1].FrameOffset, 15000);
    QCOMPARE(toc.Entries[1].StartMin, 3);
    QCOMPARE(toc.Entries[1].StartSec, 20);
    // 15000 frames of 75: 200 seconds, 3:20.
    QCOMPARE(toc.Entries[2].LengthMin, 3);
    QCOMPARE(toc.Entries[2].LengthSec, 20);
    // The sheet does not mention the lead-out. It follows from the size of the bin file, 44850
    // sectors plus the lead-in.
    QCOMPARE(toc.LeadOut, 45000);
    QCOMPARE(DiscID(toc), 0x08025603u);
}

// Hostile cue sheets: each is refused as holding no table of contents, at once.
void TestCDDB::hostileCueSheets_data()
{
    QTest::addColumn<QByteArray>("cue");
    QTest::newRow("index of 99999999 minutes")
        << QByteArray("FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 99999999:00:00\n"
                      "  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n");
    // A FILE line needs at least one track after it. The three rows from here on cover a bare
    // name, a quoted name, and a second FILE following a complete first one.
    QTest::newRow("FILE alone") << QByteArray("FILE d\n");
    QTest::newRow("FILE without a track") << QByteArray("FILE \"disc.bin\" BINARY\n");
    QTest::newRow("second FILE without a track")
        << QByteArray("FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\nFILE \"disc.bin\" BINARY\n");
}

void TestCDDB::hostileCueSheets()
{
    QFETCH(QByteArray, cue);
    QTemporaryDir dir;
    QFile bin(dir.filePath(QStringLiteral("disc.bin")));
    // The image exists and has a plausible size, so a refusal can only be due to the sheet.
    QVERIFY(bin.open(QIODevice::WriteOnly) && bin.resize(qint64(45000) * 2352));
    bin.close();
    // libcdio reads the image named like the sheet.
    QFile file(dir.filePath(QStringLiteral("disc.cue")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(cue);
    file.close();
    QString error;
    const TTOC toc = ReadTOC(file.fileName(), &error);
    QVERIFY(toc.Entries.empty());
    QCOMPARE(error, QStringLiteral("\"%1\" holds no table of contents").arg(file.fileName()));
    // Neither the host nor the fixed parts of the address contain a hyphen, so finding one would
    // mean that a negative number got into the query.
    QVERIFY(!QueryURL(QStringLiteral("host"), toc).contains(QLatin1Char('-')));
}

void TestCDDB::tocOfNoDisc()
{
    QTemporaryDir dir;
    QFile text(dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("no disc here\n");
    text.close();
    // Four kinds of path without a disc: a folder, a missing file, a file of another type and an
    // empty path. For each the caller gets an empty table, a filled error text and the disc id 0.
    for (const QString &path : {dir.path(), dir.filePath(QStringLiteral("missing.cue")), text.fileName(), QString()}) {
        QString error;
        const TTOC toc = ReadTOC(path, &error);
        QVERIFY2(toc.Entries.empty(), qPrintable(path));
        QVERIFY(!error.isEmpty());
        QCOMPARE(DiscID(toc), 0u);
    }
}

QTEST_GUILESS_MAIN(TestCDDB)
#include "tst_cddb.moc"
