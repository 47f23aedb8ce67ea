// Damaged and hostile documents: every one is refused with the format message and the
// open document stays exactly as it was.
#include "FormatTestBytes.h"
#include "model/contents/FileList.h"
#include "model/document/CDLabel.h"
#include "model/objects/CDImage.h"
#include "model/objects/CDShape.h"
#include "model/sides/Booklet.h"
#include "model/sides/FrontSide.h"
#include "model/text/CustomFields.h"
#include "platform/BinaryStream.h"
#include "support/TestServices.h"

#include <QtCore/QBuffer>
#include <QtTest/QTest>
#include <cstring>
#include <functional>
#include <limits>

namespace {
// Returns the document's saved bytes, which the tests use as a snapshot. Two documents count as
// equal when these bytes match, so anything the saved format leaves out escapes the comparison.
QByteArray Save(TCDLabel &label)
{
    StreamWriter out;
    label.SaveToStream(out, false);
    return out.TakeData();
}

// A document with a picture, a shape, contents and a merge table.
void Fill(TCDLabel &label)
{
    // Objects go on two different sides, and contents and merge fields are filled too, so a
    // refused load that had already replaced any of these parts would show up in the snapshot. The
    // field count is set to 2 before the record is added, because its value goes in at index 1.
    QImage img(6, 4, QImage::Format_ARGB32);
    img.fill(qRgba(10, 200, 30, 128));
    auto image = std::make_unique<TCDImage>(label.FrontSide.get());
    image->SetPicture(Picture(PictureClass::Png, img), img);
    image->Rect = TRect(1, 2, 30, 40);
    label.FrontSide->Objects->Add(std::move(image));
    auto shape = std::make_unique<TCDShape>(label.BookletSide.get());
    shape->Rect = TRect(3, 3, 9, 9);
    label.BookletSide->Objects->Add(std::move(shape));
    label.BookletSide->AddPage();
    label.Contents->AddFolder(QStringLiteral("Folder"))->Add(QStringLiteral("a.mp3"));
    label.Fields->SetFieldCount(2);
    label.Fields->AddRecord()->SetValue(1, QStringLiteral("Rome"));
}

// The sides after the front of an empty version 8 document, and no contents.
TestDoc &RestOfSides(TestDoc &d)
{
    // The format is positional, so the order of these calls is the layout itself. The caller must
    // have written the header and the front side already, and must then add the contents, either
    // with noContents() or with a damaged count of its own.
    d.emptySide().emptySide().text("").emptySide().emptySide().emptySide().text("").emptyBooklet();
    return d.emptySide().i32(0).emptySide().emptySide().b(true);
}

// A base record with the rectangle given in inches.
TestDoc &BaseInches(TestDoc &d, double l, double t, double r, double b)
{
    // Takes the edges as doubles so that a row can put NaN or 1e12 straight into the record. The
    // values after the rectangle are fixed and harmless, which leaves the rectangle as the only
    // damage.
    d.dbl(l).dbl(t).dbl(r).dbl(b).b(false).i32(0).b(false).raw(QByteArray(3, 0));
    return d.i32(5).i32(5).i32(50);
}

// A shape record from its fill style on.
TestDoc &ShapeTail(TestDoc &d)
{
    // The frame width is the last i32 the caller writes before this call, so a row can damage it
    // and still end with a complete shape.
    return d.u8(0).i32(0xFFFFFF).i32(30).u8(1).i32(0).i32(5).i32(0).i32(0);
}

// Wraps one front side in an otherwise valid document. The callback has to write the whole side,
// starting with emptySide() or sideStart(); whatever it leaves out is read from the bytes of the
// sides that follow.
QByteArray Doc(const std::function<void(TestDoc &)> &front)
{
    TestDoc d(8, "8.0");
    d.head();
    front(d);
    RestOfSides(d).noContents();
    return d.bytes;
}
} // namespace

// Each test builds bytes with TestDoc or by saving a filled document, loads them into a label and
// checks both the result and the messages collected in services->errors. Loads without a file name
// are expected to give the bare message; loads with one add the quoted path and a cause.
class TestFormatHostile : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestServices> services;

    // The snapshot must be taken before this call, since the load happens here. The error list is
    // compared whole, so a second message for the same failure also fails the test. A failed check
    // returns only from this helper, which is why the callers have nothing left to do after it.
    void ExpectRefused(TCDLabel &label, const QByteArray &bytes, const QByteArray &before)
    {
        services->errors.clear();
        QVERIFY(!label.LoadFromStream(bytes, false));
        QCOMPARE(services->errors, QStringList{QStringLiteral("File format invalid!")});
        QCOMPARE(Save(label), before);
    }

private Q_SLOTS:
    // QtTest runs this before every data row as well as every test, so each row starts with an
    // empty error list. Tests that compare the list without clearing it depend on that.
    void init() { services = std::make_unique<TestServices>(); }
    void cleanup() { services.reset(); }

    // Cut anywhere, a document is refused, except right before its merge table, which a
    // document may lack.
    void truncatedAtEveryOffset()
    {
        TCDLabel source;
        Fill(source);
        const QByteArray full = Save(source);
        // With no fields the merge table is not written, so the size of this second save is the
        // offset where the table starts in the full bytes. The full save has to come first.
        source.Fields->SetFieldCount(0);
        const qsizetype tableStart = Save(source).size();

        TCDLabel label;
        Fill(label);
        const QByteArray before = Save(label);
        for (qsizetype n = 0; n < full.size(); ++n) {
            const bool loaded = label.LoadFromStream(full.left(n), false);
            if (loaded) {
                QCOMPARE(n, tableStart);
                // The accepted cut has replaced the document with one that lacks the table, so the
                // snapshot is loaded back before the next cut is compared with it.
                QVERIFY(label.LoadFromStream(before, false));
            } else {
                QCOMPARE(Save(label), before);
            }
        }
        // There is one load for each length from 0 to size - 1, and one of them succeeds. For 1000
        // bytes that makes 999 refusals with one message each; if no cut had loaded, the count
        // would be 1000.
        QCOMPARE(services->errors.size(), int(full.size()) - 1);
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const qint32 maxInt = std::numeric_limits<qint32>::max();
        const double nan = std::numeric_limits<double>::quiet_NaN();

        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header only") << TestDoc(8, "8.0").bytes;
        QByteArray longName = Doc([](TestDoc &d) { d.emptySide(); });
        // Byte 0 holds the name length and byte 51 the version length, within a 64-byte header: 1
        // + 50 + 1 + 12. Lengths of 51 and 13 are thus each one more than their slot can hold.
        longName[0] = char(51);
        QTest::newRow("name length 51") << longName;
        QByteArray longVersion = Doc([](TestDoc &d) { d.emptySide(); });
        longVersion[51] = char(13);
        QTest::newRow("version length 13") << longVersion;
        QTest::newRow("huge object count") << Doc([&](TestDoc &d) { d.sideStart().i32(maxInt); });
        QTest::newRow("negative object count") << Doc([&](TestDoc &d) { d.sideStart().i32(-1); });
        QTest::newRow("unknown kind stays text but needs its bytes")
            << Doc([&](TestDoc &d) { d.sideStart().i32(1).i32(77); });
        // The damaged text comes after the front side, out of reach of Doc(), so this row writes
        // the document by hand and stops right after the bad length.
        QTest::newRow("negative text length") << [] {
            TestDoc d(8, "8.0");
            d.head().emptySide().emptySide().emptySide().base(0, 0, 5, 5).i32(-1);
            return d.bytes;
        }();
        // The size is a 64-bit field. The cast comes before the shift because 1 << 40 does not fit
        // a 32-bit int.
        QTest::newRow("2^40 picture size") << Doc([](TestDoc &d) {
            d.sideStart().i32(1).i32(0).base(0, 0, 5, 5).i32(0x1FFFFFFF).b(false).dbl(1.0).u8(6).i64(qint64(1) << 40);
        });
        QTest::newRow("negative picture size") << Doc([](TestDoc &d) {
            d.sideStart().i32(1).i32(0).base(0, 0, 5, 5).i32(0x1FFFFFFF).b(false).dbl(1.0).u8(6).i64(-1);
        });
        // The stated size matches the four bytes and the alpha flag follows them, so the layout is
        // intact and only the picture data itself gives a reason to refuse.
        QTest::newRow("picture that is no picture") << Doc([](TestDoc &d) {
            d.sideStart().i32(1).i32(0).base(0, 0, 5, 5).i32(0x1FFFFFFF).b(false).dbl(1.0).u8(6).i64(4).raw("junk").b(false);
        });
        // 34 bytes of GIF claiming 65535 x 4096 pixels (a gigabyte once decoded).
        QTest::newRow("picture claiming a gigabyte") << Doc([](TestDoc &d) {
            // The length is passed explicitly because the literal contains zero bytes, where a
            // plain conversion would stop. The dimensions are little-endian: ff ff is 65535 and 00
            // 10 is 4096, which at 4 bytes a pixel comes to 1,073,725,440 bytes.
            const QByteArray gif("GIF89a\xff\xff\x00\x10\x80\0\0\0\0\0\xff\xff\xff"
                                 "\x2c\0\0\0\0\xff\xff\x00\x10\0\x02\x01\x2c\0\x3b", 34);
            d.sideStart().i32(1).i32(0).base(0, 0, 5, 5).i32(0x1FFFFFFF).b(false).dbl(1.0).u8(0).i64(gif.size()).raw(gif).b(false);
        });
        // The main picture has size 0 and the alpha flag is set, so the three bytes are read as
        // the alpha copy.
        QTest::newRow("alpha that is no PNG") << Doc([](TestDoc &d) {
            d.sideStart().i32(1).i32(0).base(0, 0, 5, 5).i32(0x1FFFFFFF).b(false).dbl(1.0).u8(6).i64(0).b(true).i64(3).raw("abc");
        });
        QTest::newRow("NaN tile scale") << Doc([&](TestDoc &d) {
            d.sideStart().i32(1).i32(0).base(0, 0, 5, 5).i32(0).b(false).dbl(nan).u8(6).i64(0).b(false);
        });
        // NaN makes every < and > comparison false, so a test for "too small or too large" lets it
        // pass; it needs a row apart from the out-of-range one.
        QTest::newRow("NaN rectangle") << Doc([&](TestDoc &d) {
            ShapeTail(BaseInches(d.sideStart().i32(1).i32(3), nan, 0, 1, 1).u8(0).u8(0).i32(0).i32(3));
        });
        QTest::newRow("rectangle beyond range") << Doc([&](TestDoc &d) {
            ShapeTail(BaseInches(d.sideStart().i32(1).i32(3), 1e12, 0, 1, 1).u8(0).u8(0).i32(0).i32(3));
        });
        QTest::newRow("negative frame width") << Doc([&](TestDoc &d) {
            ShapeTail(d.sideStart().i32(1).i32(3).base(0, 0, 10, 10).u8(0).u8(0).i32(0).i32(-4));
        });
        QTest::newRow("huge frame width") << Doc([&](TestDoc &d) {
            ShapeTail(d.sideStart().i32(1).i32(3).base(0, 0, 10, 10).u8(0).u8(0).i32(0).i32(maxInt));
        });
        // The page count sits inside the booklet, so the sides before it are written out here in
        // the same order as in RestOfSides().
        QTest::newRow("huge page count") << [] {
            TestDoc d(8, "8.0");
            d.head().emptySide().emptySide().emptySide().text("").emptySide().emptySide().emptySide().text("");
            d.b(true).b(true).i32(0).b(false).i32(0x10000000);
            return d.bytes;
        }();
        QTest::newRow("million nested groups") << Doc([](TestDoc &d) {
            d.sideStart().i32(1);
            // The constructor writes a header, which is cleared to leave just the group's own
            // bytes. Each copy is a group with one child, and that child is the next copy, so the
            // nesting is a million deep while no single count is large.
            TestDoc g(8, "");
            g.bytes.clear();
            g.i32(4).b(false).i32(1);
            d.raw(g.bytes.repeated(1000000));
        });
        QTest::newRow("huge contents count") << [] {
            TestDoc d(8, "8.0");
            RestOfSides(d.head().emptySide()).i32(maxInt);
            return d.bytes;
        }();
        QTest::newRow("contents nested 300 levels") << [] {
            TestDoc d(8, "8.0");
            RestOfSides(d.head().emptySide());
            // Each pass writes a count of one, a name and a set flag, which opens the next level;
            // the final zero ends the innermost list. Every count is small, so the depth is what
            // stands out.
            for (int i = 0; i < 300; ++i)
                d.i32(1).str32("f").b(true);
            return d.i32(0).bytes;
        }();
        QTest::newRow("contents name past the end") << [] {
            TestDoc d(8, "8.0");
            RestOfSides(d.head().emptySide()).i32(1).i32(1000).raw("abc");
            return d.bytes;
        }();
        // Each count alone is modest, but 1000 fields times 100000 records makes 100 million
        // values. Records may state zero values, so very few bytes are needed to claim that many.
        QTest::newRow("fields times records") << [] {
            TestDoc d(8, "8.0");
            RestOfSides(d.head().emptySide()).noContents().i32(1000);
            for (int i = 0; i < 1000; ++i)
                d.str32("");
            d.i32(100000);
            for (int i = 0; i < 1000; ++i)
                d.b(false).i32(0);
            return d.bytes;
        }();
        QTest::newRow("huge value count") << [] {
            TestDoc d(8, "8.0");
            RestOfSides(d.head().emptySide()).noContents().i32(1).str32("A").i32(1).b(false).i32(maxInt);
            return d.bytes;
        }();
        // Two fields are stated and one name follows. A missing table is accepted, but one that
        // has begun must be complete.
        QTest::newRow("merge table cut short") << [] {
            TestDoc d(8, "8.0");
            RestOfSides(d.head().emptySide()).noContents().i32(2).str32("A");
            return d.bytes;
        }();
    }
    void refused()
    {
        QFETCH(QByteArray, bytes);
        TCDLabel label;
        Fill(label);
        // The snapshot argument is evaluated before the helper's body runs, so it shows the
        // document as it was before the load.
        ExpectRefused(label, bytes, Save(label));
    }

    // A picture whose part (PNG chunk) states more bytes than the picture holds is refused
    // before the decoder allocates what it states, as the main picture and as the alpha copy.
    void pictureChunkBeyondItsEnd_data()
    {
        QTest::addColumn<bool>("alpha");
        QTest::newRow("picture") << false;
        QTest::newRow("alpha copy") << true;
    }
    void pictureChunkBeyondItsEnd()
    {
        QFETCH(bool, alpha);
        QImage img(4, 4, QImage::Format_ARGB32);
        img.fill(qRgba(10, 20, 30, 100));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(img.save(&buffer, "PNG"));
        // After the pixels, a text part stating 1.8 GB, then the file ends.
        png.chop(12);
        // The big-endian length 6e 00 00 25 is 1845493797, the number expected in the message
        // below, while only the 7 bytes of "Comment" follow the chunk type.
        png += QByteArray("\x6e\x00\x00\x25tEXtComment", 15);
        const QByteArray bytes = Doc([&](TestDoc &d) {
            d.sideStart().i32(1).i32(0).base(0, 0, 5, 5).i32(0x1FFFFFFF).b(false).dbl(1.0).u8(6);
            if (alpha)
                d.i64(0).b(true).i64(png.size()).raw(png);
            else
                d.i64(png.size()).raw(png).b(false);
        });
        TCDLabel label;
        QVERIFY(!label.LoadFromStream(bytes, false, QStringLiteral("/home/anna/cover.vlm")));
        QCOMPARE(services->errors.size(), 1);
        QVERIFY2(services->errors.front().contains(QLatin1String("cut short: a part of it states 1845493797 bytes")),
                 qPrintable(services->errors.front()));
    }

    // A file cut short inside a picture or a text says so, with what was missing.
    void cutShortSaysWhere_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("cause");
        // These documents are not built with Doc(), because the sides it appends would count as
        // bytes left. Ending right after the fragment gives the exact numbers: "\x89PNG" is 4
        // bytes and "{\rtf1" is 6.
        TestDoc picture(8, "8.0");
        picture.head().sideStart().i32(1).i32(0).base(0, 0, 5, 5).i32(0x1FFFFFFF).b(false).dbl(1.0).u8(6).i64(277);
        picture.raw("\x89PNG");
        QTest::newRow("picture") << picture.bytes << "the file is cut short: a picture states 277 bytes, 4 are left";
        TestDoc text(8, "8.0");
        text.head().sideStart().i32(1).i32(1).base(0, 0, 5, 5).i32(50).raw("{\\rtf1");
        QTest::newRow("text") << text.bytes << "the file is cut short: a text states 50 bytes, 6 are left";
    }
    void cutShortSaysWhere()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, cause);
        TCDLabel label;
        QVERIFY(!label.LoadFromStream(bytes, false, QStringLiteral("/home/anna/cover.vlm")));
        QCOMPARE(services->errors, QStringList{QStringLiteral("File format invalid!\n\n\"/home/anna/cover.vlm\": ") + cause});
    }

    // A file that is not a document at all says so in plain words, with its name.
    void notADocument_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("JPEG") << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01", 18)
                                      + QByteArray(200, '\x11');
        QTest::newRow("text") << QByteArray("Track 1\nTrack 2\n").repeated(10);
        QByteArray other = TestDoc(8, "8.0").bytes;
        // The replacement starts after the length byte and is also 7 characters long, so the
        // header keeps its layout and differs only in the name.
        other.replace(1, 7, "Velmorb");
        QTest::newRow("other product") << other;
    }
    void notADocument()
    {
        QFETCH(QByteArray, bytes);
        TCDLabel label;
        QVERIFY(!label.LoadFromStream(bytes, false, QStringLiteral("/home/anna/photo.vlm")));
        QCOMPARE(services->errors,
                 QStringList{QStringLiteral("File format invalid!\n\n\"/home/anna/photo.vlm\": not a Velmora document")});
    }

    void dimensions_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("value");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("NaN front width") << 0 << nan;
        QTest::newRow("zero front width") << 0 << 0.0;
        QTest::newRow("negative spine") << 4 << -0.1;
        QTest::newRow("infinite disc") << 5 << std::numeric_limits<double>::infinity();
        QTest::newRow("zero sleeve height") << 17 << 0.0;
        QTest::newRow("huge box width") << 8 << 1e9;
    }
    void dimensions()
    {
        QFETCH(int, index);
        QFETCH(double, value);
        std::initializer_list<double> none;
        TestDoc d(8, "8.0");
        d.head(none);
        RestOfSides(d.emptySide()).noContents();
        // The dimensions are consecutive 8-byte doubles starting at offset 204, so index 4 is at
        // 236 and index 17 at 340. Any change to what precedes them in the file has to be followed
        // here, or the value lands in another field.
        const int pos = 64 + 4 + 136 + 8 * index;
        // Copies the raw bytes, so NaN and infinity arrive unchanged and the offset need not be
        // aligned for a double.
        std::memcpy(d.bytes.data() + pos, &value, 8);
        TCDLabel label;
        Fill(label);
        ExpectRefused(label, d.bytes, Save(label));
    }
};

// The test class is declared in this .cpp, so its moc output has to be included below; without it
// the class's meta-object code is missing at link time.
QTEST_MAIN(TestFormatHostile)
#include "tst_format_hostile.moc"
