/*
 * Checks that the binary writer and reader agree on the byte layout and that the reader refuses a
 * request reaching beyond its data. Values written in sequence are read back in the same order,
 * because the stream holds no type marks to guide the reader. A fixed hex dump pins the
 * little-endian layout, which a round trip alone could not detect if both sides were wrong alike.
 * The remaining tests expect FormatError for short, negative and huge requests.
 */
#include "platform/BinaryStream.h"

#include <QtTest/QTest>
#include <functional>

class TestBinaryStream : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrip()
    {
        StreamWriter w;
        w.WriteU8(0xAB);
        w.WriteI16(-2);
        w.WriteI32(-123456789);
        w.WriteU64(0x0102030405060708ull);
        w.WriteSingle(1.5f);
        w.WriteDouble(-0.1);
        w.WriteExtended(8.0L);
        w.WriteExtended(-3.25L);
        w.WriteExtended(0.0L);
        // The euro sign takes one byte in the ANSI form, so these two characters come back with
        // ReadAnsi(2).
        w.WriteAnsi(QStringLiteral("\u20ACx"));
        w.WriteUtf16(QStringLiteral("\u05D0b"));

        StreamReader r(w.Data());
        QCOMPARE(r.ReadU8(), uint8_t(0xAB));
        QCOMPARE(r.ReadI16(), int16_t(-2));
        QCOMPARE(r.ReadI32(), -123456789);
        QCOMPARE(r.ReadU64(), 0x0102030405060708ull);
        QCOMPARE(r.ReadSingle(), 1.5f);
        QCOMPARE(r.ReadDouble(), -0.1);
        QCOMPARE(double(r.ReadExtended()), 8.0);
        QCOMPARE(double(r.ReadExtended()), -3.25);
        QCOMPARE(double(r.ReadExtended()), 0.0);
        QCOMPARE(r.ReadAnsi(2), QStringLiteral("\u20ACx"));
        QCOMPARE(r.ReadUtf16(2), QStringLiteral("\u05D0b"));
        QVERIFY(r.AtEnd());
    }

    void littleEndianLayout()
    {
        StreamWriter w;
        w.WriteI32(0x11223344);
        w.WriteExtended(8.0L);
        // 8.0 as an 80-bit extended: mantissa 0x8000000000000000, exponent 16383 + 3.
        QCOMPARE(w.Data().toHex(), QByteArray("44332211" "0000000000000080" "0240"));
    }

    void refusesShortReads_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("kind");
        const char *names[] = {"u8", "u16", "u32", "u64", "single", "double", "extended", "bytes", "ansi", "utf16", "skip"};
        // Bytes each read needs, in the order of names. The five UTF-16 units take 10 bytes, since
        // ReadUtf16 counts code units and not bytes.
        const int sizes[] = {1, 2, 4, 8, 4, 8, 10, 5, 5, 10, 5};
        // Each row supplies one byte less than needed, the closest miss: u8 gets 0 bytes and
        // extended gets 9. The index k ties together names, sizes and the reads table in the test,
        // so all three must keep the same order.
        for (int k = 0; k < 11; ++k)
            QTest::addRow("%s", names[k]) << sizes[k] - 1 << k;
    }
    void refusesShortReads()
    {
        QFETCH(int, available);
        QFETCH(int, kind);
        const QByteArray data(available, '\x7f');
        StreamReader r(data);
        const std::function<void()> reads[] = {
            [&] { r.ReadU8(); },        [&] { r.ReadU16(); },        [&] { r.ReadU32(); },
            [&] { r.ReadU64(); },       [&] { r.ReadSingle(); },     [&] { r.ReadDouble(); },
            [&] { r.ReadExtended(); },  [&] { r.ReadBytes(5); },     [&] { r.ReadAnsi(5); },
            [&] { r.ReadUtf16(5); },    [&] { r.Skip(5); },
        };
        QVERIFY_THROWS_EXCEPTION(FormatError, reads[kind]());
        // A refused read consumes nothing.
        QCOMPARE(r.Pos(), 0);
    }

    void refusesNegativeAndHugeCounts()
    {
        const QByteArray data(16, '\0');
        StreamReader r(data);
        QVERIFY_THROWS_EXCEPTION(FormatError, r.ReadBytes(-1));
        // Doubling 2^62 units to bytes gives 2^63, one more than a signed 64-bit size can hold, so
        // a check made after the multiplication could be passed by a wrapped value.
        QVERIFY_THROWS_EXCEPTION(FormatError, r.ReadUtf16(qsizetype(1) << 62));
        QVERIFY_THROWS_EXCEPTION(FormatError, r.Require(17));
        QVERIFY_THROWS_EXCEPTION(FormatError, r.Seek(17));
        // The limit is inclusive: all 16 bytes may be required, and position 16, just behind the
        // last byte, is a valid place to seek to.
        r.Require(16);
        r.Seek(16);
        QVERIFY(r.AtEnd());
    }
};

QTEST_APPLESS_MAIN(TestBinaryStream)
#include "tst_binarystream.moc"
