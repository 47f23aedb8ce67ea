/*
 * Saves labels to bytes and reads them back, to pin down the document format of the current
 * version, of older ones and of undo snapshots. Tests either fill a TCDLabel, save it, load a
 * second label and compare the two saves byte for byte, or put a stream together with TestDoc,
 * record after record in file order, and check what the label then holds. Byte offsets into
 * documents are written out as numbers, so a change of the header or of the records before the
 * front side has to be followed here. Refusals are read from services->errors.
 */
#include "FormatTestBytes.h"
#include "model/contents/FileList.h"
#include "model/document/CDLabel.h"
#include "model/format/FormatVersion.h"
#include "model/objects/CDImage.h"
#include "model/objects/CDObjectGroup.h"
#include "model/objects/CDShape.h"
#include "model/sides/AnySide.h"
#include "model/sides/BackSide.h"
#include "model/sides/Booklet.h"
#include "model/sides/DVDBox.h"
#include "model/sides/FrontSide.h"
#include "model/sides/RoundSide.h"
#include "model/sides/Sleeve.h"
#include "model/text/CDCircledText.h"
#include "model/text/CDText.h"
#include "model/text/CustomFields.h"
#include "model/text/RichText.h"
#include "platform/BinaryStream.h"
#include "platform/rtf/RtfFormat.h"
#include "support/TestServices.h"
#include "TestPaths.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Undo selects the snapshot form, in which a picture is written as an index into
// label.PicturePool; such a save can add pictures to the pool, so the label is not const.
QByteArray Save(TCDLabel &label, bool undo = false)
{
    StreamWriter out;
    label.SaveToStream(out, undo);
    return out.TakeData();
}

// Reads little endian from any offset, aligned or not, whatever the machine's own order. The
// caller keeps pos + 4 within the array.
qint32 I32At(const QByteArray &b, int pos)
{
    return qFromLittleEndian<qint32>(b.constData() + pos);
}

// Alpha rises by 32 a column, from 0 to 224, and colour changes with both x and y, so a lost alpha
// channel, a flip or a mix-up of channels alters the pixels.
QImage AlphaImage()
{
    QImage img(8, 6, QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgba(x * 30, y * 40, 200, x * 32));
    return img;
}

QByteArray PngBytes()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AlphaImage().save(&buffer, "PNG");
    return bytes;
}

// The picture in a file format Qt writes.
QByteArray Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A current document whose front side holds one picture record.
QByteArray OnePictureDocument(int code, const QByteArray &file, const QByteArray &alpha = QByteArray())
{
    TestDoc doc(8, "8.0");
    doc.head();
    // A side's object list is a count followed by a type number and a record for each object: here
    // one object of type 0, a picture, with the rectangle (10, 20, 58, 44).
    doc.sideStart().i32(1).i32(0).picture(code, file, 1.0, 10, 20, 58, 44, alpha);
    doc.emptySide().emptySide().text(""); // inside, back and its spine
    doc.emptySide().emptySide(); // disc, second disc
    doc.emptySide().text("").emptyBooklet();
    doc.emptySide().i32(0).emptySide().emptySide().b(true); // business card, sleeve, any size
    return doc.noContents().bytes;
}

// Only the PNG class gets the alpha copy; the others receive pixels converted to RGB32 and a null
// image for alpha. Backgrounds are made with an empty rectangle. The caller owns the object until
// it moves it into a side.
std::unique_ptr<TCDImage> MakeImage(TCDSide *side, PictureClass cls, const TRect &r)
{
    auto image = std::make_unique<TCDImage>(side);
    const QImage img = AlphaImage();
    image->SetPicture(Picture(cls, cls == PictureClass::Png ? img : img.convertToFormat(QImage::Format_RGB32)),
                      cls == PictureClass::Png ? img : QImage());
    image->Rect = r;
    return image;
}

// Star value, rotation and colour are set to distinct values, so that a field the reader drops or
// misplaces changes the second save.
std::unique_ptr<TCDShape> MakeShape(TCDSide *side, const TRect &r, int kind = skStar)
{
    auto shape = std::make_unique<TCDShape>(side);
    shape->Rect = r;
    shape->Kind = uint8_t(kind);
    shape->StarAdjust = 20;
    shape->Rotation = 45;
    shape->FillColor = 0x00FF00;
    return shape;
}

// A dimension of the design by its place in TLabelDimensions, and whether it may be 0.
std::pair<double TLabelDimensions::*, bool> Dimension(int index)
{
    using D = TLabelDimensions;
    // The order is relied on elsewhere: the row names of dimensionsReadBack_data follow it, and
    // holeLargerThanLabelReads picks the holes as 6 and 14. The first eighteen are in the file,
    // the last two are not. An index has to lie within 0 to 19; it is not checked.
    static const std::pair<double D::*, bool> all[] = {
        {&D::FrontWidth, false}, {&D::FrontHeight, false}, {&D::BackWidth, false}, {&D::BackHeight, false},
        {&D::BackSpine, true}, {&D::DiscOuterDiameter, false}, {&D::DiscInnerDiameter, true},
        {&D::DVDHeight, false}, {&D::DVDWidth, false}, {&D::DVDSpine, true}, {&D::BookletWidth, false},
        {&D::BookletHeight, false}, {&D::BusinessWidth, false}, {&D::BusinessHeight, false},
        {&D::BusinessHoleDiameter, true}, {&D::BusinessCornerRadius, true}, {&D::SleeveWidth, false},
        {&D::SleeveHeight, false}, {&D::AnyWidth, false}, {&D::AnyHeight, false}};
    return all[index];
}

// A document that uses every label-level field and side part the format stores.
void Fill(TCDLabel &label)
{
    // The objects on the front are photo, shape and group, in this order;
    // undoSnapshotsSharePictures reaches the first two by index and counts three in all. Each
    // object is created for the side it is then moved to.
    TCDSide *front = label.FrontSide.get();
    auto photo = MakeImage(front, PictureClass::Png, TRect(10, 10, 90, 70));
    photo->Locked = true;
    photo->SetTransparency(30);
    photo->SetShadow({true, 7, -3, 40});
    photo->SetTiled(true);
    photo->SetTileScale(0.5);
    front->Objects->Add(std::move(photo));
    front->Objects->Add(MakeShape(front, TRect(5, 5, 50, 60)));
    // A group within a group, so that the reader has to nest. The shape goes to the inner one, a
    // bitmap to the outer one beside it.
    auto inner = std::make_unique<TCDObjectGroup>(front);
    inner->AddObject(MakeShape(front, TRect(100, 100, 120, 130), skEllipse));
    auto outer = std::make_unique<TCDObjectGroup>(front);
    outer->AddObject(std::move(inner));
    outer->AddObject(MakeImage(front, PictureClass::Bitmap, TRect(130, 100, 140, 110)));
    outer->UpdateBounds();
    front->Objects->Add(std::move(outer));
    // With the photo and the grouped bitmap this is the third and last picture of the document;
    // the undo test expects a pool of exactly three.
    label.BackSide->SetBackground(MakeImage(label.BackSide.get(), PictureClass::Jpeg, TRect()));
    label.BackSide->BackgroundExcludesSpines = true;
    label.BookletSide->Objects->Add(MakeShape(label.BookletSide.get(), TRect(1, 2, 3, 4)));
    auto text = std::make_unique<TCDText>(label.InsideSide.get());
    // The escape \'e9 is é in the Windows code page, which takes a character outside ASCII through
    // the rich text reader.
    SetRichText(QByteArrayLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Caf\\'e9 %%NAME%%\\par}"),
                text->GetEditor());
    text->Rect = TRect(10, 10, 200, 60);
    text->SetAngle(-30);
    text->SetFrameWidth(2);
    text->SetStretch(true);
    label.InsideSide->Objects->Add(std::move(text));
    auto ring = std::make_unique<TCDCircledText>(label.DiscSide.get());
    ring->InsideOut = true;
    ring->SetAngle(45);
    label.DiscSide->Objects->Add(std::move(ring));
    dynamic_cast<TCDText &>(*label.BackSide->Spine).SetText(QStringLiteral("Spine"));
    label.OnlyFolders = true;
    label.ContentsDepth = 5;
    label.ContentsColumns = 2;
    label.ShowContents = true;
    label.FolderFont.setFamily(QStringLiteral("Times New Roman"));
    label.FolderFontColor = 0x0000FF;
    label.FileFont.setItalic(true);
    label.Dim.SleeveWidth = 5.0;
    // A corner radius may be 0, unlike the widths and heights, which are raised to a minimum.
    label.Dim.BusinessCornerRadius = 0.0;
    label.FrontSide->Color = 0x123456;
    label.InsideSide->Enabled = false;
    label.DiscSide->ShowContents = false;
    // A booklet starts with one page, so two more make the three that saveLoadSaveIsIdentical
    // expects.
    label.BookletSide->AddPage();
    label.BookletSide->AddPage();
    label.BusinessSide->Rectangular = 1;
    label.AnySide->FirstView = false;
    // An empty folder, and a file after the folder at the top level, show whether the reader
    // leaves each folder at the right entry.
    TFileList *folder = label.Contents->AddFolder(QStringLiteral("Folder"));
    folder->Add(QStringLiteral("Song é.mp3"));
    folder->AddFolder(QStringLiteral("Empty"));
    label.Contents->Add(QStringLiteral("readme.txt"));
    // The number of fields comes first, since the values below are set by field index. The second
    // record fills only field 1 and leaves field 0 empty.
    label.Fields->SetFieldCount(2);
    TCustomRecord *rec = label.Fields->AddRecord();
    rec->SetValue(0, QStringLiteral("Anna"));
    rec->SetValue(1, QStringLiteral("Berlin"));
    rec->Printed = true;
    label.Fields->AddRecord()->SetValue(1, QStringLiteral("Oslo"));
}
} // namespace

// A slot ending in _data gives the rows for the slot of the same name, which runs once a row.
// Loads report why they refuse a document through services->errors, and many tests put that text
// into their failure message.
class TestFormat : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestServices> services;

private Q_SLOTS:
    // QTest calls this before each test function and again for each data row, so errors of one row
    // never reach the next.
    void init() { services = std::make_unique<TestServices>(); }
    void cleanup() { services.reset(); }

    void headerAndFirstSide()
    {
        TCDLabel label;
        label.FrontSide->Color = 0x123456;
        const QByteArray b = Save(label);
        // Product and version are strings with a length byte, each in a field of fixed size: 1 +
        // 50 bytes, then 1 + 12, which makes a header of 64 bytes.
        QCOMPARE(b.left(8), QByteArray("\x07Velmora", 8));
        QCOMPARE(b.mid(8, 43), QByteArray(43, '\0'));
        // The literal is split because \x03 would otherwise take the following 8 as another hex
        // digit.
        QCOMPARE(b.mid(51, 4), QByteArray("\x03" "8.0", 4));
        QCOMPARE(b.mid(55, 9), QByteArray(9, '\0'));
        // Contents settings, two font records and eighteen doubles come before the
        // front side: enabled, contents flag, colour.
        QCOMPARE(b.at(348), char(1));
        // 64 bytes of header, 4 of settings, 2 x 68 of fonts and 18 x 8 of sizes come to 348; two
        // flag bytes later, at 350, follows the colour.
        QCOMPARE(I32At(b, 350), 0x123456);
        // An empty contents list and no merge table end the file.
        QCOMPARE(I32At(b, b.size() - 4), 0);
    }

    void saveLoadSaveIsIdentical()
    {
        TCDLabel label;
        Fill(label);
        const QByteArray first = Save(label);
        TCDLabel copy;
        QVERIFY(copy.LoadFromStream(first, false));
        // Comparing the bytes covers the stored fields all at once: a field read into the wrong
        // place or not at all changes the second save.
        QCOMPARE(Save(copy), first);
        QVERIFY(services->errors.isEmpty());
        QCOMPARE(copy.BookletSide->PageCount(), 3);
        QVERIFY(*copy.Contents == *label.Contents);
        QCOMPARE(copy.Fields->GetRecord(0)->GetValue(1), QStringLiteral("Berlin"));
        // Equal bytes cannot show this: the sides have to belong to the label they were read into,
        // not to the one that was saved.
        QCOMPARE(copy.FrontSide->Owner, &copy);
    }

    // Whatever a design holds is saved so that it reads back: every dimension at both ends
    // of its range and beyond, set directly (the writer keeps to the reader's range) and
    // through the design (which keeps it there).
    void dimensionsReadBack_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("kept");
        const char *names[] = {"FrontWidth", "FrontHeight", "BackWidth", "BackHeight", "BackSpine",
                               "DiscOuterDiameter", "DiscInnerDiameter", "DVDHeight", "DVDWidth", "DVDSpine",
                               "BookletWidth", "BookletHeight", "BusinessWidth", "BusinessHeight",
                               "BusinessHoleDiameter", "BusinessCornerRadius", "SleeveWidth", "SleeveHeight",
                               "AnyWidth", "AnyHeight"};
        for (int i = 0; i < int(std::size(names)); ++i) {
            const bool gap = Dimension(i).second;
            const double low = gap ? 0.0 : kMinLabelLength;
            // A hole stays smaller than the default disc (4.6) or card (2.4 high).
            const double high = Dimension(i).first == &TLabelDimensions::DiscInnerDiameter      ? 4.6 - kMinLabelLength
                                : Dimension(i).first == &TLabelDimensions::BusinessHoleDiameter ? 2.4 - kMinLabelLength
                                                                                                : kMaxLabelLength;
            const auto row = [&](const char *what, double value, double kept) {
                QTest::addRow("%s %s", names[i], what) << i << value << kept;
            };
            row("lowest", low, low);
            row("highest", kMaxLabelLength, high);
            // 0 is kept where the table allows it and raised to kMinLabelLength elsewhere.
            row("0", 0.0, low);
            row("below", -1.0, low);
            row("above", kMaxLabelLength + 0.01, high);
            row("1E20", 1e20, high);
            row("infinite", -std::numeric_limits<double>::infinity(), low);
            // NaN compares false with everything, so a plain clamp would let it through; it has to
            // end at the lower limit.
            row("no number", std::nan(""), low);
        }
    }
    void dimensionsReadBack()
    {
        QFETCH(int, index);
        QFETCH(double, value);
        QFETCH(double, kept);
        const auto [member, gap] = Dimension(index);
        Q_UNUSED(gap);
        // AnyWidth and AnyHeight are not among the eighteen sizes in the file, so the copy cannot
        // be expected to have them.
        const bool stored = member != &TLabelDimensions::AnyWidth && member != &TLabelDimensions::AnyHeight;
        // The first pass leaves the raw value in Dim, so only the writer can bring it into range.
        // In the second, UpdateSideRects does so in the label itself, before anything is saved.
        for (const bool throughDesign : {false, true}) {
            TCDLabel label;
            label.Dim.*member = value;
            if (throughDesign) {
                label.UpdateSideRects();
                QCOMPARE(label.Dim.*member, kept);
                QVERIFY(label.GetSide(siSleeve)->Rect.Width() > 0);
            }
            TCDLabel copy;
            QVERIFY2(copy.LoadFromStream(Save(label), false), qPrintable(services->errors.join('\n')));
            if (stored)
                QCOMPARE(copy.Dim.*member, kept);
        }
    }

    // Object fields at and beyond their ends, set through the objects where they have a
    // setter and directly where not: the document reads back and saves the same again.
    void objectFieldsReadBack_data()
    {
        // The number selects the case in objectFieldsReadBack, so the two lists have to change
        // together.
        QTest::addColumn<int>("field");
        QTest::addColumn<qint64>("value");
        // 2 to the power of 40 fits no int: the int fields get it clamped to INT32_MAX, while the
        // tile scale takes it in full as a double.
        const qint64 big = qint64(1) << 40;
        const std::pair<const char *, int> fields[] = {{"rectangle set", 0}, {"rectangle assigned", 1},
                                                      {"text frame width", 2}, {"shape frame width", 3},
                                                      {"transparency", 4}, {"shadow", 5}, {"tile scale", 6},
                                                      {"text angle", 7}, {"contents depth", 8}};
        for (const auto &[name, field] : fields) {
            for (const qint64 value : {qint64(0), qint64(-1), qint64(INT32_MAX), qint64(INT32_MIN), big})
                QTest::addRow("%s %lld", name, value) << field << value;
        }
    }
    void objectFieldsReadBack()
    {
        QFETCH(int, field);
        QFETCH(qint64, value);
        const int v = int(std::clamp<qint64>(value, INT32_MIN, INT32_MAX));
        TCDLabel label;
        TCDSide *front = label.FrontSide.get();
        auto text = std::make_unique<TCDText>(front);
        text->Rect = TRect(0, 0, 50, 20);
        auto shape = MakeShape(front, TRect(5, 5, 40, 40));
        auto image = MakeImage(front, PictureClass::Png, TRect(10, 10, 30, 30));
        // All three objects are added whatever the field, so the document keeps the same structure
        // and only the chosen setting is extreme.
        switch (field) {
        case 0: text->SetRect(TRect(v, v, v, v)); break;
        case 1: shape->Rect = TRect(v, -v, v, v); break;
        case 2: text->SetFrameWidth(v); break;
        case 3: shape->FrameWidth = v; break;
        case 4: image->SetTransparency(v); break;
        case 5: image->SetShadow(TShadowRec{true, v, v, v}); break;
        case 6: image->SetTileScale(double(value)); break;
        case 7: text->SetAngle(v); break;
        case 8: label.ContentsDepth = v; label.ContentsColumns = v; break;
        }
        front->Objects->Add(std::move(text));
        front->Objects->Add(std::move(shape));
        front->Objects->Add(std::move(image));
        const QByteArray saved = Save(label);
        TCDLabel copy;
        QVERIFY2(copy.LoadFromStream(saved, false), qPrintable(services->errors.join('\n')));
        // The setters may have limited the value, so it is not compared itself; what counts is
        // that a second save gives the same bytes.
        QCOMPARE(Save(copy), saved);
    }

    // A picture's tile scale comes back as the document held it, beyond the range tiles
    // are drawn in.
    void tileScaleReadsBack_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("0.05") << 0.05;
        QTest::newRow("10") << 10.0;
        QTest::newRow("zero") << 0.0;
    }
    void tileScaleReadsBack()
    {
        QFETCH(double, scale);
        TCDLabel label;
        auto image = MakeImage(label.FrontSide.get(), PictureClass::Png, TRect(10, 10, 30, 30));
        image->SetTiled(true);
        // A limit applied by the setter, the writer or the reader would come back as a different
        // number.
        image->SetTileScale(scale);
        label.FrontSide->Objects->Add(std::move(image));
        TCDLabel copy;
        QVERIFY2(copy.LoadFromStream(Save(label), false), qPrintable(services->errors.join('\n')));
        QCOMPARE(dynamic_cast<TCDImage &>(*copy.FrontSide->Objects->GetItem(0)).TileScale(), scale);
    }

    // A picture wrapped in a metafile of our own is read back whatever its size: a
    // document holding one must open again.
    void largeMetafileSurvivesSaveAndLoad_data()
    {
        QTest::addColumn<bool>("enhanced");
        QTest::addColumn<QSize>("size");
        QTest::newRow("emf 5000 wide") << true << QSize(5000, 3);
        QTest::newRow("emf 5000 high") << true << QSize(3, 5000);
        QTest::newRow("wmf 5000 wide") << false << QSize(5000, 3);
    }
    void largeMetafileSurvivesSaveAndLoad()
    {
        QFETCH(bool, enhanced);
        QFETCH(QSize, size);
        TCDLabel label;
        QImage pixels(size, QImage::Format_RGB32);
        pixels.fill(Qt::blue);
        pixels.setPixel(size.width() - 1, size.height() - 1, qRgb(255, 0, 0));
        Picture picture(PictureClass::Metafile, pixels);
        picture.SetEnhanced(enhanced);
        auto image = std::make_unique<TCDImage>(label.FrontSide.get());
        image->SetPicture(picture, QImage());
        image->Rect = TRect(0, 0, 100, 100);
        label.FrontSide->Objects->Insert(0, std::move(image));
        const QByteArray saved = Save(label);
        TCDLabel copy;
        QVERIFY(copy.LoadFromStream(saved, false));
        QVERIFY(services->errors.isEmpty());
        auto *back = dynamic_cast<TCDImage *>(copy.FrontSide->Objects->GetItem(0));
        QVERIFY(back);
        const QImage &read = back->GetPicture().Image();
        QCOMPARE(read.size(), size);
        // A pixel from the middle shows that the content was read and not only the size.
        QCOMPARE(QColor(read.pixel(size.width() / 2, size.height() / 2)), QColor(Qt::blue));
        QCOMPARE(Save(copy), saved);
    }

    void versionText_data()
    {
        QTest::addColumn<QByteArray>("product");
        QTest::addColumn<QByteArray>("text");
        // The body is laid out for this version whatever the text claims, so the text alone
        // decides: 8.01 is refused although the body behind it is that of an 8.0 document.
        QTest::addColumn<double>("bodyVersion");
        QTest::addColumn<bool>("loads");
        QTest::newRow("8.00") << QByteArray("Velmora") << QByteArray("8.00") << 8.0 << true;
        // 0.0005 off still counts as 8.0; a hundredth does not.
        QTest::newRow("8.0005 within tolerance") << QByteArray("Velmora") << QByteArray("8.0005") << 8.0 << true;
        QTest::newRow("8.01") << QByteArray("Velmora") << QByteArray("8.01") << 8.0 << false;
        QTest::newRow("8.1") << QByteArray("Velmora") << QByteArray("8.1") << 8.0 << false;
        QTest::newRow("3") << QByteArray("Velmora") << QByteArray("3") << 3.0 << true;
        // Old files are tested up to 2.1 and newer ones from 3.0; a number between the two belongs
        // to neither reader.
        QTest::newRow("2.5 between formats") << QByteArray("Velmora") << QByteArray("2.5") << 3.0 << false;
        QTest::newRow("unreadable") << QByteArray("Velmora") << QByteArray("eight") << 8.0 << false;
        QTest::newRow("comma") << QByteArray("Velmora") << QByteArray("8,0") << 8.0 << false;
        QTest::newRow("nan") << QByteArray("Velmora") << QByteArray("nan") << 8.0 << false;
        QTest::newRow("blanks around") << QByteArray("Velmora") << QByteArray(" 8.0 ") << 8.0 << true;
        // The length is given because the array has zeros in it. Text ends at the first zero, so
        // this reads as 8.0, while a zero in front leaves nothing to read.
        QTest::newRow("zeros within the length") << QByteArray("Velmora") << QByteArray("8.0\0\0\0", 6) << 8.0 << true;
        QTest::newRow("zero before the number") << QByteArray("Velmora") << QByteArray("\0" "8.0", 4) << 8.0 << false;
        QTest::newRow("tab before") << QByteArray("Velmora") << QByteArray("\t8.0") << 8.0 << false;
        QTest::newRow("sibling 5.02") << QByteArray("Tessaly") << QByteArray("5.02") << 5.02 << true;
        QTest::newRow("other product") << QByteArray("Velmorx") << QByteArray("8.0") << 8.0 << false;
        QTest::newRow("product case") << QByteArray("VELMORA") << QByteArray("8.0") << 8.0 << false;
        QTest::newRow("longer product") << QByteArray("Velmora2") << QByteArray("8.0") << 8.0 << false;
    }
    void versionText()
    {
        QFETCH(QByteArray, product);
        QFETCH(QByteArray, text);
        QFETCH(double, bodyVersion);
        QFETCH(bool, loads);
        TestDoc doc(bodyVersion, text, product);
        doc.head().emptySides().noContents();
        TCDLabel label;
        // A colour the stream does not have: it survives only if the load is refused.
        label.FrontSide->Color = 0x0000FF;
        // Overwrites the front side's colour, at 350 from version 5 on. Before 5 the two sleeve
        // sizes are absent (16 bytes, so 334), before 3.3 the four of the business card as well
        // (48 bytes, so 302). The bytes 11 22 33 00 read as 0x332211.
        doc.bytes.replace(348 - (doc.from(5) ? 0 : doc.from(3.3) ? 16 : 48) + 2, 4, QByteArray("\x11\x22\x33\x00", 4));
        QCOMPARE(label.LoadFromStream(doc.bytes, false), loads);
        QCOMPARE(label.FrontSide->Color, loads ? 0x332211 : 0x0000FF);
        // Without a file name the message is only this sentence; versionTextInLocale passes a path
        // and gets the cause as well.
        QCOMPARE(services->errors, loads ? QStringList() : QStringList{QStringLiteral("File format invalid!")});
    }

    // The first "." of the version stands for the locale's decimal separator; a text that
    // is no number is named in the message.
    void versionTextInLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        // A French number has a comma, yet a document written with a point has to open there too.
        QTest::newRow("French point") << "fr_FR" << QByteArray("8.0") << QString();
        QTest::newRow("French comma") << "fr_FR" << QByteArray("8,0") << QString();
        QTest::newRow("German point") << "de_DE" << QByteArray("8.0") << QString();
        QTest::newRow("English comma")
            << "en_US" << QByteArray("8,0") << QStringLiteral("File format invalid!\n\n\"/home/anna/a.vlm\": its version \"8,0\" is no number");
        // The comma makes this 8.01 in French, which is a number but above 8.0, so the cause
        // differs from that of the English row.
        QTest::newRow("French 8,01 is later")
            << "fr_FR" << QByteArray("8,01") << QStringLiteral("File format invalid!\n\n\"/home/anna/a.vlm\": document of a later version");
        QTest::newRow("word") << "en_US" << QByteArray("eight")
                              << QStringLiteral("File format invalid!\n\n\"/home/anna/a.vlm\": its version \"eight\" is no number");
    }
    void versionTextInLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        // The default locale belongs to the whole process. The guard puts it back even when a
        // QCOMPARE fails and returns from the middle of the test.
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        TestDoc doc(8, text);
        doc.head().emptySides().noContents();
        TCDLabel label;
        QCOMPARE(label.LoadFromStream(doc.bytes, false, QStringLiteral("/home/anna/a.vlm")), error.isEmpty());
        QCOMPARE(services->errors, error.isEmpty() ? QStringList() : QStringList{error});
    }

    void versionGates_data()
    {
        QTest::addColumn<double>("version");
        // The versions lie on both sides of the points where a field appears, such as 5.0 and 5.01
        // for the booklet's contents flag.
        for (double v : {3.0, 3.3, 4.0, 5.0, 5.01, 7.0, 7.01, 7.1, 7.11, 7.2, 8.0})
            QTest::newRow(QByteArray::number(v).constData()) << v;
    }
    // Each gate's fields are read exactly when the version holds them; sides a version
    // lacks keep their defaults.
    void versionGates()
    {
        QFETCH(double, version);
        TestDoc doc(version, QByteArray::number(version));
        // The sizes checked for a gate differ from the defaults, which tells a value read from one
        // left alone: the card's width is 3.0 against 3.15, the sleeve's height 4.4 against 4.92.
        doc.head({5.0, 4.0, 6.0, 4.5, 0.3, 4.7, 1.5, 7.0, 10.0, 0.3, 5.0, 4.0, 3.0, 2.0, 0.5, 0.1, 4.5, 4.4})
            .emptySides();
        // One entry after all the sides: if a gate took too many or too few bytes before it, the
        // name would not come out right.
        doc.i32(1).str32("x.txt").b(false);
        TCDLabel label;
        QVERIFY(label.LoadFromStream(doc.bytes, false));
        QCOMPARE(label.Dim.FrontWidth, 5.0);
        QCOMPARE(label.Dim.BookletHeight, 4.0);
        QCOMPARE(label.Dim.BusinessWidth, version >= 3.3 ? 3.0 : 3.15);
        QCOMPARE(label.Dim.SleeveHeight, version >= 5 ? 4.4 : 4.92);
        QCOMPARE(label.Contents->Name(0), QStringLiteral("x.txt"));
        QCOMPARE(label.BookletSide->ShowContents, version >= 5.01 ? false : true);
        QCOMPARE(label.AnySide->FirstView, true);
        QVERIFY(services->errors.isEmpty());
    }

    // The contents fonts' records are written again as the file held them, values the
    // fonts cannot hold included, until a font is changed.
    void contentsFontsKeptAsRead_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("charset");
        QTest::addColumn<int>("style");
        QTest::newRow("bold italic Times") << QByteArray("Times New Roman") << 12 << 0 << 3;
        QTest::newRow("size 0") << QByteArray("Arial") << 0 << 1 << 0;
        QTest::newRow("negative size") << QByteArray("Arial") << -13 << 204 << 4;
        QTest::newRow("size beyond the font dialog's") << QByteArray("Verdana") << 2000 << 238 << 8;
        QTest::newRow("style bits of its own") << QByteArray("Arial") << 10 << 1 << 0x31;
        QTest::newRow("no name") << QByteArray() << 10 << 1 << 0;
    }
    void contentsFontsKeptAsRead()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, size);
        QFETCH(int, charset);
        QFETCH(int, style);
        TestDoc record(8, "8.0");
        record.bytes.clear();
        record.font(name, size, charset, 0x123456, style);
        TestDoc doc(8, "8.0");
        doc.head().emptySides().noContents();
        // The folder font's record takes bytes 68 to 135, after the 64-byte header and 4 bytes of
        // settings; the file font's follows at 136.
        doc.bytes.replace(68, 68, record.bytes);
        TCDLabel label;
        QVERIFY2(label.LoadFromStream(doc.bytes, false), qPrintable(services->errors.join(',')));
        QCOMPARE(Save(label), doc.bytes);

        // A font changed after reading is written as it now is.
        label.FolderFont.setPointSize(17);
        const QByteArray changed = Save(label);
        // Within the record the size stands at 52 and the colour at 60. The colour stays as read,
        // since only the font was changed.
        QCOMPARE(I32At(changed, 68 + 52), 17);
        QCOMPARE(I32At(changed, 68 + 60), 0x123456);
        // The other font was not touched, so its record is still the one read.
        QCOMPARE(changed.mid(136, 68), doc.bytes.mid(136, 68));
    }

    void mergeTable()
    {
        TestDoc doc(8, "8.0");
        // The contents list ends the part each document has; the merge table may follow it or be
        // absent.
        doc.head().emptySides().noContents();
        // Values beyond the fields are dropped; a record holding fewer values than there
        // are fields (the last one at the end of the file) gets empty ones.
        doc.i32(2).str32("NAME").str32("CITY").i32(5).b(true).i32(3).str32("Anna").str32("Rome").str32("extra");
        // A record is its printed flag, a count and that many strings. Ben's record has one value
        // for two fields, and the three written by the loop have none.
        doc.b(false).i32(1).str32("Ben");
        for (int i = 0; i < 3; ++i)
            doc.b(false).i32(0);
        TCDLabel label;
        QVERIFY2(label.LoadFromStream(doc.bytes, false), qPrintable(services->errors.join(',')));
        QCOMPARE(label.Fields->FieldCount(), 2);
        QCOMPARE(label.Fields->GetFieldName(1), QStringLiteral("CITY"));
        QCOMPARE(label.Fields->RecordCount(), 5);
        QCOMPARE(label.Fields->GetRecord(0)->GetValue(1), QStringLiteral("Rome"));
        QVERIFY(label.Fields->GetRecord(0)->Printed);
        QCOMPARE(label.Fields->GetRecord(1)->GetValue(0), QStringLiteral("Ben"));
        QCOMPARE(label.Fields->GetRecord(1)->GetValue(1), QString());
        QCOMPARE(label.Fields->GetRecord(4)->GetValue(0), QString());
        QVERIFY(!label.Fields->GetRecord(4)->Printed);

        // A file without the table resets the whole table, names included.
        TestDoc bare(8, "8.0");
        bare.head().emptySides().noContents();
        QVERIFY(label.LoadFromStream(bare.bytes, false));
        QCOMPARE(label.Fields->FieldCount(), 0);
        QCOMPARE(label.Fields->RecordCount(), 0);
        // And an empty table writes nothing after the contents record.
        QCOMPARE(Save(label).size(), bare.bytes.size());
    }

    void bookletPages_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("index");
        QTest::newRow("current page kept") << 3 << 2 << 3 << 2;
        QTest::newRow("current page clamped") << 2 << 4 << 2 << 1;
        // A count of 0 or below still gives one page, so there is a current page to point at.
        QTest::newRow("no pages") << 0 << 1 << 1 << 0;
        QTest::newRow("negative count") << -5 << 0 << 1 << 0;
    }
    void bookletPages()
    {
        QFETCH(int, stored);
        QFETCH(int, current);
        QFETCH(int, pages);
        QFETCH(int, index);
        TestDoc doc(8, "8.0");
        // The sides before the booklet, two of them followed by a text record. The booklet itself
        // is written field by field, to choose its page count.
        doc.head().emptySide().emptySide().emptySide().text("").emptySide().emptySide().emptySide().text("");
        doc.b(true).b(true).i32(0).b(false).i32(stored);
        // A page is an object count, 0 here; for the negative count the loop writes none.
        for (int p = 0; p < stored; ++p)
            doc.i32(0);
        doc.emptySide().i32(0).emptySide().emptySide().b(true).noContents();
        TCDLabel label;
        // Makes six pages, more than any row stores, so the load has to remove pages and bring the
        // current index back into range.
        for (int p = 0; p < 5; ++p)
            label.BookletSide->AddPage();
        label.BookletSide->SetPageIndex(current);
        QVERIFY(label.LoadFromStream(doc.bytes, false));
        QCOMPARE(label.BookletSide->PageCount(), pages);
        // The old index is kept if that page exists, else the last page is taken: 4 with two pages
        // becomes 1.
        QCOMPARE(label.BookletSide->PageIndex, index);
        // Objects is the current page's own list, and it has to be reset with the index or edits
        // would go to another page.
        QCOMPARE(label.BookletSide->Objects, label.BookletSide->Page(index));
    }

    void objectGates_data()
    {
        QTest::addColumn<double>("version");
        for (double v : {3.0, 3.3, 4.0, 5.0, 5.01, 5.02, 7.0, 7.01, 7.1, 7.11, 7.2, 8.0})
            QTest::newRow(QByteArray::number(v).constData()) << v;
    }
    // Shapes renumbered below 4, round labels shifted up to 5.01, tile scale from 7.01,
    // pixel rectangles before 7.1, star values from 7.11.
    void objectGates()
    {
        QFETCH(double, version);
        TestDoc doc(version, QByteArray::number(version));
        // The stream leaves out what the version lacks: the second disc before 7.2, the card
        // before 3.3, the sleeve before 5 and the side of any size before 8. A record too many
        // would shift all that follows.
        doc.head();
        const QByteArray png = PngBytes();
        doc.sideStart().i32(1).i32(0).picture(6, png, 2.0, 10, 20, 58, 44); // front
        doc.emptySide().emptySide().text("", 0, 0, 24, 444); // inside, back and its spine
        doc.sideStart().i32(1).i32(3).shape(7, 30, 40, 70, 80); // disc
        if (doc.from(7.2))
            doc.emptySide();
        doc.emptySide().text("").emptyBooklet();
        if (doc.from(3.3))
            doc.sideStart().i32(1).i32(3).shape(2, 30, 40, 70, 80).i32(1); // business card
        if (doc.from(5))
            doc.emptySide();
        if (doc.from(8))
            doc.emptySide().b(false);
        doc.noContents();

        TCDLabel label;
        QVERIFY2(label.LoadFromStream(doc.bytes, false), qPrintable(services->errors.join(',')));
        auto *image = dynamic_cast<TCDImage *>(label.FrontSide->Objects->GetItem(0));
        QVERIFY(image);
        QCOMPARE(image->Rect, TRect(10, 20, 58, 44));
        // Before 7.01 the file holds no tile scale, and the picture keeps 1.
        QCOMPARE(image->TileScale(), version >= 7.01 ? 2.0 : 1.0);
        QCOMPARE(image->GetPicture().Width(), 8);
        auto *shape = dynamic_cast<TCDShape *>(label.DiscSide->Objects->GetItem(0));
        QVERIFY(shape);
        // Below version 4 the kinds are numbered differently: 7 there is 14 now.
        QCOMPARE(int(shape->Kind), version < 4 ? 14 : 7);
        QCOMPARE(shape->Points, version >= 4 ? 6 : 5);
        QCOMPARE(shape->Rotation, version >= 7.11 ? 90 : 0);
        // The bleed ring (12 pixels) less 2% of the 4.6-inch disc (9 pixels).
        const int shift = version <= 5.01 + 0.0005 ? 3 : 0;
        // 12 - 9 = 3 pixels are added to each edge, so the shape moves without changing its size;
        // from 5.02 on the numbers are taken as stored. The 0.0005 keeps 5.01 itself on the
        // shifted side.
        QCOMPARE(shape->Rect, TRect(30 + shift, 40 + shift, 70 + shift, 80 + shift));
        if (version >= 3.3) {
            // 2% of the 3.15-inch card is 6 pixels.
            const int cardShift = version <= 5.01 + 0.0005 ? 6 : 0;
            QCOMPARE(label.BusinessSide->Objects->GetItem(0)->Rect.Left, 30 + cardShift);
            QCOMPARE(label.BusinessSide->Rectangular, 1);
        }
    }

    void undoSnapshotsSharePictures()
    {
        TCDLabel label;
        Fill(label);
        auto *photo = dynamic_cast<TCDImage *>(label.FrontSide->Objects->GetItem(0));
        // The first snapshot puts the pictures into the pool and writes their indices; after it
        // the photo no longer counts as changed.
        const QByteArray first = Save(label, true);
        const size_t pooled = label.PicturePool.size();
        QCOMPARE(pooled, size_t(3)); // front photo, grouped bitmap, background
        QVERIFY(!photo->PictureChanged());
        // Unchanged pictures write only their pool index.
        QCOMPARE(Save(label, true), first);
        // A second snapshot without changes adds nothing, so repeated undo steps do not pile up
        // pictures.
        QCOMPARE(label.PicturePool.size(), pooled);

        // Selection is part of a snapshot, so it is set before the save and has to come back after
        // the load.
        label.FrontSide->Objects->GetItem(1)->SetSelected(true);
        const QByteArray snapshot = Save(label, true);
        // Several kinds of change to undo: an object removed, the selection cleared, an object and
        // a background added.
        label.FrontSide->Objects->Delete(0);
        label.FrontSide->DeselectAll();
        label.InsideSide->Objects->Add(MakeShape(label.InsideSide.get(), TRect(0, 0, 5, 5)));
        label.InsideSide->SetBackground(MakeImage(label.InsideSide.get(), PictureClass::Bitmap, TRect()));
        QVERIFY(label.LoadFromStream(snapshot, true));
        // Every side is read from empty: nothing is appended to what the document held.
        QCOMPARE(label.FrontSide->Objects->Count(), 3);
        QCOMPARE(label.InsideSide->Objects->Count(), 1);
        QVERIFY(!label.InsideSide->GetBackground());
        photo = dynamic_cast<TCDImage *>(label.FrontSide->Objects->GetItem(0));
        QVERIFY(photo && !photo->PictureChanged());
        // The same pixel address means that the picture read shares its data with the pool and was
        // not copied.
        QCOMPARE(photo->GetPicture().Image().constBits(),
                 label.PicturePool[size_t(photo->PoolIndex())]->Image().constBits());
        QVERIFY(photo->HasAlpha());
        QVERIFY(label.FrontSide->Objects->GetItem(1)->Selected);
        QVERIFY(!label.FrontSide->Objects->GetItem(0)->Selected);
        QCOMPARE(Save(label, true), snapshot);

        // A pool index the document does not hold refuses the snapshot.
        TCDLabel other;
        // The pool of a new label is empty, so no index in the snapshot can be resolved.
        QVERIFY(!other.LoadFromStream(snapshot, true));
    }

    void undoSelection_data()
    {
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<bool>>("selected");
        QTest::newRow("in range") << QList<int>{0, 1} << 2 << QList<bool>{true, true};
        // 5 and -1 match neither of the two objects and are skipped; only index 1 selects.
        QTest::newRow("beyond the list ignored") << QList<int>{1, 5, -1} << 3 << QList<bool>{false, true};
        QTest::newRow("negative count") << QList<int>{} << -2 << QList<bool>{false, false};
    }
    void undoSelection()
    {
        QFETCH(QList<int>, stored);
        QFETCH(int, count);
        QFETCH(QList<bool>, selected);
        TestDoc doc(8, "8.0");
        // In the undo form a side's objects are followed by a count and the indices of the
        // selected ones, which a saved file does not have.
        doc.undo = true;
        doc.head().sideStart().i32(2).i32(3).shape(0, 0, 0, 5, 5).i32(3).shape(1, 5, 5, 9, 9).i32(count);
        for (int i : stored)
            doc.i32(i);
        doc.emptySide().emptySide().text("").emptySide().emptySide().emptySide().text("").emptyBooklet();
        doc.emptySide().i32(0).emptySide().emptySide().b(true).noContents();
        TCDLabel label;
        QVERIFY2(label.LoadFromStream(doc.bytes, true), qPrintable(services->errors.join(',')));
        for (int i = 0; i < 2; ++i)
            QCOMPARE(label.FrontSide->Objects->GetItem(i)->Selected, selected[i]);
    }

    void oldFormat_data()
    {
        QTest::addColumn<double>("version");
        // Either side of the changes: the spine text from 1.4, the lock from 1.5, the frame width
        // and the second side from 2.0, the hole as a double from 2.1.
        for (double v : {1.3, 1.5, 1.6, 2.0, 2.05, 2.1})
            QTest::newRow(QByteArray::number(v).constData()) << v;
    }
    void oldFormat()
    {
        QFETCH(double, version);
        QImage pixels(4, 3, QImage::Format_RGB32);
        pixels.fill(qRgb(1, 2, 3));
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        pixels.save(&buffer, "BMP");

        TestDoc doc(version, QByteArray::number(version));
        doc.oldHead();
        // Front: a background picture and a centred text.
        doc.i32(0x0000FF).b(true).b(true).oldPictureType(0).i32(bmp.size()).raw(bmp);
        // Object type 1 is a text; the 2 after the rectangle centres it, which the alignment check
        // below reads.
        doc.i32(1).i32(1).oldText("Hello", 10, 20, 110, 60, 2, 0);
        if (doc.from(2))
            doc.oldEmptySide();
        doc.oldEmptySide(); // back
        if (doc.from(1.4))
            doc.oldText("Spine", 0, 0, 24, 400, 0, 90);
        // Disc: a circled text stored in the old way, and a picture.
        doc.i32(0xFFFFFF).b(false).i32(2).i32(2).oldText("Ring", 120, 100, 0, 0, 0, 180);
        // Here the picture's length has 64 bits, while the background of the front has a 32-bit
        // one.
        doc.i32(0).oldBase(5, 5, 9, 8).i32(0x1FFFFFFF).oldPictureType(0).i64(bmp.size()).raw(bmp);
        // The disc's hole: a double from 2.1, one byte in 2.0 and 2.05, nothing before; the label
        // comes out with 1.0, 0.67 and 1.6.
        if (doc.from(2.1))
            doc.dbl(1.4);
        else if (doc.from(2))
            doc.u8(1);
        doc.i32(1).str32("track.mp3").b(false);

        TCDLabel label;
        label.Dim.FrontWidth = 5.5;
        QVERIFY2(label.LoadFromStream(doc.bytes, false), qPrintable(services->errors.join(',')));
        QCOMPARE(label.Dim.FrontWidth, 5.5); // old files keep the document's sizes
        QCOMPARE(label.ContentsColumns, 4);
        QCOMPARE(label.FrontSide->Color, 0x0000FF);
        auto *bg = dynamic_cast<TCDImage *>(label.FrontSide->GetBackground());
        QVERIFY(bg && bg->GetPicture().Width() == 4);
        QVERIFY(label.FrontSide->BackgroundExcludesSpines);
        auto *text = dynamic_cast<TCDText *>(label.FrontSide->Objects->GetItem(0));
        QVERIFY(text && text->TypeTag() == otText);
        QCOMPARE(text->GetEditor().PlainText(), QStringLiteral("Hello"));
        QCOMPARE(text->GetEditor().Document().begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
        // QTextCursor takes no const document; here it is only used to read. At position 1
        // charFormat gives the format of the first character, the one before the cursor.
        QTextCursor c(const_cast<QTextDocument *>(&text->GetEditor().Document()));
        c.setPosition(1);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(c.charFormat().fontPointSize(), 14.0);
        QCOMPARE(text->Locked, version >= 1.5);
        QCOMPARE(text->FrameWidth, version >= 2 ? 2 : 0);
        QCOMPARE(text->Rect, TRect(10, 20, 110, 60));
        const QString spine = dynamic_cast<TCDText &>(*label.BackSide->Spine).GetEditor().PlainText();
        QCOMPARE(spine, version >= 1.4 ? QStringLiteral("Spine") : QString());

        auto *ring = dynamic_cast<TCDCircledText *>(label.DiscSide->Objects->GetItem(0));
        QVERIFY(ring);
        QVERIFY(ring->InsideOut);
        QCOMPARE(ring->Angle, 30);
        const TRect disc = label.DiscSide->Rect;
        // The 100 of the old record is taken off the disc's right edge to give the ring's
        // diameter, and the ring is centred in the disc's rectangle.
        const int d = disc.Right - 100;
        QCOMPARE(ring->Rect, TRect((disc.Width() - d) / 2, (disc.Height() - d) / 2,
                                   disc.Right - (disc.Width() - d) / 2, disc.Bottom - (disc.Height() - d) / 2));
        QVERIFY(dynamic_cast<TCDImage *>(label.DiscSide->Objects->GetItem(1)));
        QCOMPARE(label.Dim.DiscInnerDiameter, version >= 2.1 ? 1.0 : version >= 2 ? 0.67 : 1.6);
        QCOMPARE(label.Contents->Name(0), QStringLiteral("track.mp3"));

        // Old files of the sibling product are not read.
        TestDoc sibling(version, QByteArray::number(version), "Tessaly");
        // The same body behind the other product's 64-byte header, so only the product name can be
        // the reason for the refusal.
        sibling.bytes += doc.bytes.mid(64);
        QVERIFY(!label.LoadFromStream(sibling.bytes, false));
        // LoadFromOldStream takes nothing of the new format.
        TestDoc current(8, "8.0");
        current.head().emptySides().noContents();
        QVERIFY(!label.LoadFromOldStream(current.bytes));
        QVERIFY(label.LoadFromOldStream(doc.bytes));
    }

    // A file whose hole is as large as its disc or card, or larger, reads: the hole becomes
    // the largest the label keeps.
    void holeLargerThanLabelReads_data()
    {
        QTest::addColumn<bool>("old");
        QTest::addColumn<int>("dimension"); // 6 the disc's hole, 14 the card's
        QTest::addColumn<double>("hole");
        QTest::addColumn<double>("kept");
        // A hole has to stay at least kMinLabelLength smaller than the disc of 4.6 around it; one
        // of 4.4 fits and is kept.
        QTest::newRow("disc hole 10 in a 4.6 disc") << false << 6 << 10.0 << 4.6 - kMinLabelLength;
        QTest::newRow("disc hole as large as the disc") << false << 6 << 4.6 << 4.6 - kMinLabelLength;
        QTest::newRow("disc hole that fits") << false << 6 << 4.4 << 4.4;
        QTest::newRow("card hole 3 in a 2.4 high card") << false << 14 << 3.0 << 2.4 - kMinLabelLength;
        QTest::newRow("old file, disc hole 7") << true << 6 << 7.0 << 4.6 - kMinLabelLength;
    }
    void holeLargerThanLabelReads()
    {
        QFETCH(bool, old);
        QFETCH(int, dimension);
        QFETCH(double, hole);
        QFETCH(double, kept);
        const auto member = Dimension(dimension).first;
        QByteArray bytes;
        if (old) {
            // Old files store no disc size, so the hole is limited by the label's default disc.
            TestDoc doc(2.1, "2.1");
            doc.oldHead().oldEmptySide().oldEmptySide().oldEmptySide().oldText("", 0, 0, 24, 400, 0, 90);
            doc.oldEmptySide().dbl(hole).i32(0);
            bytes = doc.bytes;
        } else {
            // The writer keeps holes inside; the file is made by hand from a saved one: the
            // hole's double follows the disc's diameter or the card's height.
            TCDLabel label;
            bytes = Save(label);
            // The double as it lies in memory, which has to be the file's byte order for the
            // search to find it.
            const auto raw = [](double v) { return QByteArray(reinterpret_cast<const char *>(&v), sizeof v); };
            const double before = dimension == 6 ? label.Dim.DiscOuterDiameter : label.Dim.BusinessHeight;
            const QByteArray pair = raw(before) + raw(label.Dim.*member);
            const qsizetype at = bytes.indexOf(pair);
            // The pair must occur exactly once, or another place in the file could be changed.
            QVERIFY(at > 0 && bytes.indexOf(pair, at + 1) < 0);
            // Skips the disc's or card's own size and replaces only the second double; the length
            // stays the same, so nothing after it moves.
            bytes.replace(at + 8, 8, raw(hole));
        }
        TCDLabel read;
        QVERIFY2(read.LoadFromStream(bytes, false), qPrintable(services->errors.join(',')));
        QVERIFY(qAbs(read.Dim.*member - kept) < 1e-9);
        TCDLabel again;
        // Saved and loaded once more, the limited hole must not shrink further.
        QVERIFY(again.LoadFromStream(Save(read), false));
        QVERIFY(qAbs(again.Dim.*member - kept) < 1e-9);
    }

    // Old circled texts whose ring has no size keep one pixel.
    void oldCircledTextWithoutSize()
    {
        TestDoc doc(2.1, "2.1");
        doc.oldHead().oldEmptySide().oldEmptySide().oldEmptySide().oldText("", 0, 0, 1, 1, 0, 0);
        // 100000 taken off the disc's right edge leaves a negative diameter, which has to become
        // one pixel and not an inverted rectangle.
        doc.i32(0xFFFFFF).b(false).i32(1).i32(2).oldText("Ring", 90, 100000, 0, 0, 0, 0).dbl(1.6).i32(0);
        TCDLabel label;
        QVERIFY(label.LoadFromStream(doc.bytes, false));
        const TRect r = label.DiscSide->Objects->GetItem(0)->Rect;
        // One pixel, or two where the side's size and the ring's differ by an odd number.
        QVERIFY(r.Width() >= 1 && r.Width() <= 2);
        QVERIFY(r.Height() >= 1 && r.Height() <= 2);
    }

    // Files written by hand from the byte layouts, then saved again as current files.
    void fixtures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("frontObjects");
        // The kind of the first object on the disc; -1 skips the check.
        QTest::addColumn<int>("discKind");
        QTest::newRow("8.0") << "shapes-8.0.vlm" << 2 << 7;
        QTest::newRow("3.3 template") << "shapes-3.3.vlt" << 2 << 14;
        QTest::newRow("sibling 5.02") << "sibling-5.02.tsy" << 2 << 7;
        QTest::newRow("old 2.1") << "old-2.1.vlm" << 1 << -1;
    }
    void fixtures()
    {
        QFETCH(QString, file);
        QFETCH(int, frontObjects);
        QFETCH(int, discKind);
        QFile f(QStringLiteral(VELMORA_FIXTURES "/documents/") + file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        TCDLabel label;
        QVERIFY2(label.LoadFromStream(f.readAll(), false), qPrintable(services->errors.join(',')));
        QCOMPARE(label.FrontSide->Objects->Count(), frontObjects);
        if (discKind >= 0)
            QCOMPARE(int(dynamic_cast<TCDShape &>(*label.DiscSide->Objects->GetItem(0)).Kind), discKind);
        // Whatever version was read, the label is saved as a current document, and that one has to
        // be stable.
        const QByteArray saved = Save(label);
        TCDLabel again;
        QVERIFY(again.LoadFromStream(saved, false));
        QCOMPARE(Save(again), saved);
    }

    // The alpha copy is kept as stored; a copy with an alpha channel (grey with alpha,
    // RGBA) draws the picture, one without is kept but not drawn.
    void alphaCopyKeptAsStored_data()
    {
        QTest::addColumn<QByteArray>("alpha");
        QTest::addColumn<int>("colorType");
        QTest::addColumn<bool>("hasAlpha");
        auto encoded = [](QImage::Format format) { return Encoded(AlphaImage().convertToFormat(format), "PNG"); };
        QTest::newRow("RGB") << encoded(QImage::Format_RGB32) << 2 << false;
        QTest::newRow("RGBA") << encoded(QImage::Format_ARGB32) << 6 << true;
        QTest::newRow("grey") << encoded(QImage::Format_Grayscale8) << 0 << false;
        // If the file cannot be opened the row gets an empty array, which the size check in the
        // test turns into a failure before byte 25 is read.
        QFile grey(QStringLiteral(VELMORA_FIXTURES "/pictures/grey-alpha.png"));
        QTest::newRow("grey with alpha") << (grey.open(QIODevice::ReadOnly) ? grey.readAll() : QByteArray()) << 4
                                         << true;
    }
    void alphaCopyKeptAsStored()
    {
        QFETCH(QByteArray, alpha);
        QFETCH(int, colorType);
        QFETCH(bool, hasAlpha);
        QVERIFY(alpha.size() > 25);
        // 8 bytes of signature, 4 of length, 4 of chunk name, 4 of width, 4 of height and 1 of bit
        // depth come before it.
        QCOMPARE(int(uint8_t(alpha.at(25))), colorType); // the colour type in IHDR
        TCDLabel label;
        QVERIFY2(label.LoadFromStream(OnePictureDocument(6, PngBytes(), alpha), false),
                 qPrintable(services->errors.join(',')));
        auto *image = dynamic_cast<TCDImage *>(label.FrontSide->Objects->GetItem(0));
        QVERIFY(image);
        QCOMPARE(image->HasAlpha(), hasAlpha);
        const QByteArray saved = Save(label);
        // The stored bytes must appear unchanged in the save, so the copy may not be decoded and
        // encoded again.
        QVERIFY(saved.contains(alpha));
        TCDLabel again;
        QVERIFY(again.LoadFromStream(saved, false));
        QCOMPARE(Save(again), saved);
    }

    // Icons (3) and GIF pictures (9) belong to the bitmap class: what that class writes
    // and what the codes name are both read, and the document saves and loads again.
    void bitmapClassTypeCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("width");
        const QImage pixels = AlphaImage().convertToFormat(QImage::Format_RGB32);
        // A 1 x 1 GIF written by hand (Qt writes none).
        const QByteArray gif = QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c00"
                                                   "000000010001000002024401003b");
        QTest::newRow("icon code, bitmap bytes") << 3 << Encoded(pixels, "BMP") << 8;
        QTest::newRow("icon code, icon bytes") << 3 << Encoded(pixels, "ICO") << 8;
        QTest::newRow("GIF code, bitmap bytes") << 9 << Encoded(pixels, "BMP") << 8;
        // The width of 1, where the other rows have 8, shows that the GIF bytes themselves were
        // decoded.
        QTest::newRow("GIF code, GIF bytes") << 9 << gif << 1;
        QTest::newRow("GIF code plus 128") << 137 << Encoded(pixels, "BMP") << 8;
    }
    void bitmapClassTypeCodes()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, file);
        QFETCH(int, width);
        TCDLabel label;
        QVERIFY2(label.LoadFromStream(OnePictureDocument(code, file), false), qPrintable(services->errors.join(',')));
        auto *image = dynamic_cast<TCDImage *>(label.FrontSide->Objects->GetItem(0));
        QVERIFY(image);
        QCOMPARE(image->GetPicture().Class(), PictureClass::Bitmap);
        QCOMPARE(image->GetPicture().Width(), width);
        const QByteArray saved = Save(label);
        TCDLabel again;
        QVERIFY2(again.LoadFromStream(saved, false), qPrintable(services->errors.join(',')));
        QCOMPARE(Save(again), saved);
    }

    // The font record of an old text keeps its character set.
    void oldTextCharset_data()
    {
        QTest::addColumn<int>("charset");
        QTest::newRow("western") << 0;
        QTest::newRow("default") << 1;
        QTest::newRow("hebrew") << 177;
        QTest::newRow("central european") << 238;
    }
    void oldTextCharset()
    {
        QFETCH(int, charset);
        TestDoc doc(2.1, "2.1");
        doc.oldHead().i32(0xFFFFFF).b(false).i32(1).i32(1).oldText("Old", 10, 10, 200, 50, 0, 0, charset);
        // The rest of the old file: two sides, the back's spine, the disc, its hole and an empty
        // contents list.
        doc.oldEmptySide().oldEmptySide().oldText("", 0, 0, 24, 400, 0, 90).oldEmptySide().dbl(1.6).i32(0);
        TCDLabel label;
        QVERIFY2(label.LoadFromStream(doc.bytes, false), qPrintable(services->errors.join(',')));
        auto *text = dynamic_cast<TCDText *>(label.FrontSide->Objects->GetItem(0));
        QVERIFY(text);
        QTextCursor c(const_cast<QTextDocument *>(&text->GetEditor().Document()));
        c.setPosition(1);
        QCOMPARE(RtfCharsetOf(c.charFormat()), charset);
        // Saved and read again as a current file, the text keeps it.
        TCDLabel again;
        // The second trip goes through the current text record, no longer through the old font
        // record.
        QVERIFY(again.LoadFromStream(Save(label), false));
        QTextCursor d(const_cast<QTextDocument *>(
            &dynamic_cast<TCDText &>(*again.FrontSide->Objects->GetItem(0)).GetEditor().Document()));
        d.setPosition(1);
        QCOMPARE(RtfCharsetOf(d.charFormat()), charset);
    }

    // A refused file is named in the message, with the cause.
    void refusedFileIsNamed()
    {
        TCDLabel label;
        QByteArray damaged = OnePictureDocument(6, PngBytes());
        damaged.chop(30);
        QVERIFY(!label.LoadFromStream(damaged, false, QStringLiteral("/home/anna/Labels/damaged.vlm")));
        QCOMPARE(services->errors.size(), 1);
        const QString message = services->errors.first();
        QVERIFY2(message.startsWith(QLatin1String("File format invalid!")), qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("\"/home/anna/Labels/damaged.vlm\": ")), qPrintable(message));
        // The wording of the cause is left open; 3 is the length of the quote, colon and space
        // before it.
        QVERIFY2(message.size() > message.indexOf(QLatin1String("\": ")) + 3, qPrintable(message)); // a cause
    }

    // A refused file leaves the open document exactly as it was.
    void refusedFileChangesNothing()
    {
        TCDLabel label;
        Fill(label);
        const QByteArray before = Save(label);
        QByteArray damaged = before;
        // The cut falls into the merge table at the very end, so sides, pictures and contents have
        // already been read when the load fails; none of it may have reached the label by then.
        damaged.chop(30);
        QVERIFY(!label.LoadFromStream(damaged, false));
        QCOMPARE(services->errors, QStringList{QStringLiteral("File format invalid!")});
        QCOMPARE(Save(label), before);
    }
};

QTEST_MAIN(TestFormat)
#include "tst_format.moc"
