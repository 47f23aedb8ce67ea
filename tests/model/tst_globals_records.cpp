// The 68-byte font record, picture type codes and colour byte orders.
#include "model/globals/ColorBytes.h"
#include "model/globals/FontRec.h"
#include "model/globals/PictureType.h"
#include "platform/BinaryStream.h"

#include <QtGui/QFont>
#include <QtTest/QTest>

namespace {

// 68 bytes laid out by hand: length, 50 name bytes, pad, size, charset, pad, colour,
// style, pad.
QByteArray RecordBytes(uint8_t length, const QByteArray &name, int32_t size, uint8_t charset, uint32_t color,
                       uint8_t style)
{
    // The buffer starts as zeros, so the pads and the unused part of the name are zero. The
    // comparisons cover all 68 bytes and rely on that.
    QByteArray b(68, '\0');
    // The length is stored as given and is not tied to the size of the name. That lets a test
    // claim 200 characters over a 50-byte field.
    b[0] = char(length);
    // The copy stops after 50 bytes, at offset 50, so a long name cannot run into the pad at 51 or
    // the size at 52.
    for (int i = 0; i < name.size() && i < 50; ++i)
        b[1 + i] = name[i];
    // Both numbers go in lowest byte first: size 12 becomes 0C 00 00 00 at 52, and colour 0x123456
    // becomes 56 34 12 00 at 60. The size is made unsigned before shifting so that a negative one
    // keeps its bit pattern.
    for (int i = 0; i < 4; ++i) {
        b[52 + i] = char((uint32_t(size) >> (8 * i)) & 0xFF);
        b[60 + i] = char((color >> (8 * i)) & 0xFF);
    }
    b[56] = char(charset);
    b[64] = char(style);
    return b;
}

} // namespace

// Checks stored formats against values written out by hand rather than against the code's own
// output, so an error made alike in reading and writing still shows. The _data slots supply the
// rows for the test slots of the same name.
class TestGlobalsRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fontRecBytes_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("charset");
        QTest::addColumn<int>("color");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("readBack");

        QTest::newRow("Times bold italic red")
            << "Times New Roman" << 12 << 3 << 0 << 0x0000FF
            << RecordBytes(15, "Times New Roman", 12, 0, 0x0000FF, 3) << "Times New Roman";
        const QString sixty = QStringLiteral("ABCDEFGHIJ").repeated(6);
        // The colour needs the cast because its column is int. It becomes negative there, but its
        // four bytes, 0F 00 00 FF, must come through unchanged, including the top one.
        QTest::newRow("60 characters cut to 50")
            << sixty << 72 << 12 << 2 << int(0xFF00000F)
            << RecordBytes(50, sixty.left(50).toLatin1(), 72, 2, 0xFF00000F, 12) << sixty.left(50);
        // Eight characters become eight bytes: é is E9 and € is 80 in code page 1252, while the
        // Chinese character has no code there and becomes a question mark. That loss is permanent,
        // so the name read back differs from the family put in.
        QTest::newRow("code page 1252 and a stranger")
            << QStringLiteral("Caf\u00e9 \u20ac \u4e2d") << 9 << 15 << 1 << 0x123456
            << RecordBytes(8, QByteArray("Caf\xe9 \x80 ?", 8), 9, 1, 0x123456, 15)
            << QStringLiteral("Caf\u00e9 \u20ac ?");
    }
    // Goes both ways for a row: font to record to bytes, then bytes to record to font, and finally
    // the record that was read to bytes again.
    void fontRecBytes()
    {
        QFETCH(QString, family);
        QFETCH(int, size);
        QFETCH(int, style);
        QFETCH(int, charset);
        QFETCH(int, color);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, readBack);

        QFont font;
        font.setFamily(family);
        font.setPointSize(size);
        font.setBold(style & fsBold);
        font.setItalic(style & fsItalic);
        font.setUnderline(style & fsUnderline);
        font.setStrikeOut(style & fsStrikeOut);
        TFontRec rec;
        FontToFontRec(font, color, uint8_t(charset), rec);
        QCOMPARE(rec.ToBytes(), bytes);

        // Read back from the hand-made bytes, with garbage in the padding and after the name.
        QByteArray noisy = bytes;
        // These are the pad bytes: one after the name, three after the charset and three after the
        // style. A reader that took the charset or the style as a wider number would pick up the
        // garbage.
        for (int at : {51, 57, 58, 59, 65, 66, 67})
            noisy[at] = char(0xAA);
        // Puts a letter just past the end of the name, which must not appear in the family. A full
        // 50-character name has no spare byte, as 1 + 50 is already the pad at 51.
        if (rec.NameLength < 50)
            noisy[1 + rec.NameLength] = 'Z';
        const TFontRec read = TFontRec::FromBytes(noisy);
        // The targets start with values that no row uses for family, size or charset, so a field
        // that FontRecToFont leaves alone is noticed.
        QFont out(QStringLiteral("Serif"), 5);
        TColor outColor = 0;
        uint8_t outCharset = 0xEE;
        FontRecToFont(read, out, &outColor, &outCharset);
        QCOMPARE(out.family(), readBack);
        QCOMPARE(out.pointSize(), size);
        QCOMPARE(out.bold(), bool(style & fsBold));
        QCOMPARE(out.italic(), bool(style & fsItalic));
        QCOMPARE(out.underline(), bool(style & fsUnderline));
        QCOMPARE(out.strikeOut(), bool(style & fsStrikeOut));
        QCOMPARE(outColor, color);
        QCOMPARE(int(outCharset), charset);
        // Compared with the clean bytes, not the noisy ones: garbage that was read must not be
        // written out again.
        QCOMPARE(read.ToBytes(), bytes);
    }

    void fontRecFromBadBytes()
    {
        // A length byte of 200 reads at most the 50 name bytes.
        const QByteArray longName = QByteArray(50, 'x');
        const TFontRec rec = TFontRec::FromBytes(RecordBytes(200, longName, 10, 0, 0, 0));
        QCOMPARE(rec.FontName(), QString::fromLatin1(longName));
        QCOMPARE(rec.Size, 10);

        // One byte short of a record is refused with an exception instead of being filled up with
        // zeros.
        QVERIFY_THROWS_EXCEPTION(FormatError, TFontRec::FromBytes(QByteArray(67, '\0')));

        // Reading takes exactly 68 bytes from a longer stream.
        QByteArray two = RecordBytes(5, "Arial", 8, 0, 0, 0) + RecordBytes(4, "Sans", 9, 0, 0, 1);
        // The second name is found only if the first read moved on by exactly 68 bytes, and the
        // end is reached only after 136.
        StreamReader reader(two);
        QCOMPARE(TFontRec::Read(reader).FontName(), QStringLiteral("Arial"));
        QCOMPARE(TFontRec::Read(reader).FontName(), QStringLiteral("Sans"));
        QVERIFY(reader.AtEnd());
    }

    void fontSizeLimits_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("pointSize");
        QTest::newRow("zero keeps the font's size") << 0 << 11;
        QTest::newRow("negative keeps the font's size") << -12 << 11;
        QTest::newRow("huge is capped") << 2000000000 << 1638;
    }
    void fontSizeLimits()
    {
        QFETCH(int, stored);
        QFETCH(int, pointSize);
        TFontRec rec;
        rec.SetFontName(QStringLiteral("Arial"));
        // The size is set directly, since a stored record can hold numbers that a font would not
        // give.
        rec.Size = stored;
        QFont font(QStringLiteral("Serif"), 11);
        // Called without the colour and charset targets, which are optional.
        FontRecToFont(rec, font);
        QCOMPARE(font.pointSize(), pointSize);
    }

    void pictureTypes_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<int>("code");
        QTest::addColumn<PictureClass>("pictureClass");
        QTest::newRow(".bmp") << ".bmp" << 0 << PictureClass::Bitmap;
        // Upper and mixed case in this and other rows show that the case of the extension does not
        // matter.
        QTest::newRow(".JPG") << ".JPG" << 1 << PictureClass::Jpeg;
        QTest::newRow(".jpeg") << ".jpeg" << 1 << PictureClass::Jpeg;
        QTest::newRow(".Jpe") << ".Jpe" << 1 << PictureClass::Jpeg;
        QTest::newRow(".emf") << ".emf" << 2 << PictureClass::Metafile;
        QTest::newRow(".wmf") << ".wmf" << 2 << PictureClass::Metafile;
        // The class is not a renaming of the code: 0, 3 and 9 all lead to Bitmap, so the code
        // cannot be recovered from the class.
        QTest::newRow(".ico") << ".ico" << 3 << PictureClass::Bitmap;
        QTest::newRow(".pcx") << ".pcx" << 4 << PictureClass::Pcx;
        QTest::newRow(".pcc") << ".pcc" << 4 << PictureClass::Pcx;
        QTest::newRow(".pdf") << ".pdf" << 5 << PictureClass::Pdf;
        QTest::newRow(".PNG") << ".PNG" << 6 << PictureClass::Png;
        QTest::newRow(".tga") << ".tga" << 7 << PictureClass::Tga;
        QTest::newRow(".vst") << ".vst" << 7 << PictureClass::Tga;
        QTest::newRow(".afi") << ".afi" << 7 << PictureClass::Tga;
        QTest::newRow(".tif") << ".tif" << 8 << PictureClass::Tiff;
        QTest::newRow(".tiff") << ".tiff" << 8 << PictureClass::Tiff;
        QTest::newRow(".gif") << ".gif" << 9 << PictureClass::Bitmap;
        QTest::newRow(".xyz") << ".xyz" << 0 << PictureClass::Bitmap;
        // The dot is part of the extension. Without it even a known name falls back to code 0, as
        // an unknown or empty one does.
        QTest::newRow("no dot") << "png" << 0 << PictureClass::Bitmap;
        QTest::newRow("empty") << "" << 0 << PictureClass::Bitmap;
    }
    void pictureTypes()
    {
        QFETCH(QString, ext);
        QFETCH(int, code);
        QFETCH(PictureClass, pictureClass);
        QCOMPARE(int(PictureTypeOfExtension(ext)), code);
        QCOMPARE(GraphicClassOfPictureType(code), pictureClass);
    }

    void pictureClassModulo_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<PictureClass>("pictureClass");
        // Codes from 128 up are taken modulo 128: 134 - 128 = 6, which is PNG.
        QTest::newRow("134 is PNG") << 134 << PictureClass::Png;
        QTest::newRow("129 is JPEG") << 129 << PictureClass::Jpeg;
        // 255 - 128 = 127, which is no known code, so the fallback applies.
        QTest::newRow("255 is bitmap") << 255 << PictureClass::Bitmap;
        QTest::newRow("137 (GIF) is bitmap") << 137 << PictureClass::Bitmap;
        // As a byte -122 would be 134 and so PNG. Negative codes are not wrapped like that but get
        // the fallback.
        QTest::newRow("negative is bitmap") << -122 << PictureClass::Bitmap;
    }
    void pictureClassModulo()
    {
        QFETCH(int, code);
        QFETCH(PictureClass, pictureClass);
        QCOMPARE(GraphicClassOfPictureType(code), pictureClass);
    }

    void colorBytes_data()
    {
        QTest::addColumn<int>("color");
        QTest::addColumn<uint>("quad");
        QTest::addColumn<uint>("swapped");
        // The outer two of the three bytes change places and the middle one stays: 12 34 56
        // becomes 56 34 12.
        QTest::newRow("plain") << 0x123456 << 0x563412u << 0x563412u;
        QTest::newRow("top byte cleared") << 0x7F123456 << 0x563412u << 0x563412u;
        // clHighlight resolves to RGB 3399FF; a plain swap keeps its index byte only.
        QTest::newRow("system colour") << int(clHighlight) << 0x3399FFu << 0x0D0000u;
        // Here the two functions part: the quad of "no colour" is black, while the plain swap just
        // keeps the low three bytes, all FF.
        QTest::newRow("none") << int(clNone) << 0x000000u << 0xFFFFFFu;
    }
    void colorBytes()
    {
        QFETCH(int, color);
        QFETCH(uint, quad);
        QFETCH(uint, swapped);
        QCOMPARE(ColorToRGBQuad(color), quad);
        QCOMPARE(SwapRedBlue(color), swapped);
    }
};

// QFont needs a GUI application object, which this macro creates before the tests run.
QTEST_MAIN(TestGlobalsRecords)
#include "tst_globals_records.moc"
