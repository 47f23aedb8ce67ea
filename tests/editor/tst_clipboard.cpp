// Cut, copy and paste through the private clipboard block: between two windows, the
// block's bytes, and malformed blocks that must add nothing and say why.
#include "support/TestServices.h"
#include "platform/tst_picture_fixtures.h"
#include "editor/document/Doc.h"
#include "editor/document/DocClipboard.h"
#include "editor/main/ClipboardFormats.h"
#include "model/document/CDLabel.h"
#include "model/objects/CDObjectList.h"
#include "model/objects/CDImage.h"
#include "model/objects/CDObjectGroup.h"
#include "model/objects/CDShape.h"
#include "model/text/CDText.h"
#include "platform/picture/Picture.h"
#include "model/sides/CDSide.h"
#include "model/sides/FrontSide.h"

#include <QtCore/QMimeData>
#include <QtCore/QtEndian>
#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace {

// Drives editor documents through their cut, copy and paste calls against the application's
// clipboard, then checks the object lists, the selection, the undo snapshots and the recorded
// errors. Data travels from one document to another, or is built by hand as an encoded block,
// image or text and then pasted. The services object is constructed before any label or document.
// The clipboard outlives a single test, so a test puts its own data there before pasting. Where
// snapshots are counted, ResetUndo makes the list start at one, and a successful cut or paste adds
// one more.
TCDSide *Side(TfrmDoc &doc)
{
    return doc.Label()->CurrentSide();
}

// Appends straight to the object list instead of going through an editor command, so no undo
// snapshot is taken. That is why copyAndPasteBetweenWindows can add a shape after ResetUndo and
// still count only its pastes.
void AddShape(TfrmDoc &doc, const TRect &r, bool selected)
{
    auto s = std::make_unique<TCDShape>(Side(doc));
    s->SetRect(r);
    s->SetSelected(selected);
    Side(doc)->Objects->Insert(Side(doc)->Objects->Count(), std::move(s));
}

// Offers the bytes under the private format alone, so a refused block leaves paste no image or
// text to fall back on.
void PutBlock(const QByteArray &block)
{
    // QClipboard::setMimeData takes ownership, so the object must come from the heap and must not
    // be deleted here.
    auto *mime = new QMimeData;
    mime->setData(kClipboardVelmora, block);
    QApplication::clipboard()->setMimeData(mime);
}

// The shape is never inserted into the label's list; it only needs a side to belong to. Both are
// gone on return, so the result must hold everything as plain bytes. blockBytes expects the same
// rectangle back after decoding.
QByteArray OneShapeBlock()
{
    TCDLabel label;
    TCDShape shape(label.FrontSide.get());
    shape.SetRect(TRect(10, 20, 110, 70));
    return EncodeClipboardBlock({&shape});
}

} // namespace

// Qt Test runs the slots in the order they are declared. A slot ending in _data is not a test of
// its own: it runs before the test of that name and supplies its rows.
class TestClipboard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void copyAndPasteBetweenWindows();
    void cutTakesOneSnapshot();
    void blockBytes();
    void malformedBlocks_data();
    void malformedBlocks();
    void picturesAndImages();
    void textsAndRichText();
    void hugeTextRefused_data();
    void hugeTextRefused();
};

void TestClipboard::copyAndPasteBetweenWindows()
{
    TestServices services;
    TfrmDoc one, two;
    AddShape(one, TRect(10, 10, 60, 60), true);
    AddShape(one, TRect(100, 10, 160, 90), false);
    AddShape(one, TRect(30, 120, 90, 200), true);
    // The argument tells copy from cut: false leaves all three shapes in place, while
    // cutTakesOneSnapshot passes true and loses the two selected ones.
    one.EditCut1Execute(false);
    QCOMPARE(Side(one)->Objects->Count(), 3);
    two.ResetUndo();
    // This shape starts out selected, so the check on list[0] proves that pasting clears the
    // selection that was there before.
    AddShape(two, TRect(0, 0, 5, 5), true);
    QVERIFY(two.EditPaste1Execute());
    QVERIFY(two.EditPaste1Execute()); // a second paste stacks another copy
    TCDObjectList &list = *Side(two)->Objects;
    QCOMPARE(list.Count(), 5);
    QVERIFY(!list[0]->Selected);
    // The list is now the window's own shape, then two pasted pairs: indices 1 and 3 hold the
    // first copied shape, 2 and 4 the second. Indices 1 and 2 must have lost their selection to
    // the second paste. The unselected shape at (100, 10) was never copied, and the copies keep
    // their coordinates without an offset.
    for (int i = 1; i < 5; ++i) {
        QVERIFY(list[i]->Selected != (i < 3)); // the second paste's objects are selected
        QCOMPARE(list[i]->Rect, (i % 2 ? TRect(10, 10, 60, 60) : TRect(30, 120, 90, 200)));
    }
    QCOMPARE(int(two.UndoList().size()), 3);
}

void TestClipboard::cutTakesOneSnapshot()
{
    TestServices services;
    TfrmDoc doc;
    AddShape(doc, TRect(10, 10, 60, 60), true);
    AddShape(doc, TRect(100, 10, 160, 90), true);
    AddShape(doc, TRect(30, 120, 90, 200), false);
    doc.ResetUndo();
    doc.EditCut1Execute(true);
    QCOMPARE(Side(doc)->Objects->Count(), 1);
    // One snapshot from ResetUndo plus one for the whole cut. A snapshot for each removed object
    // would make three, and the single undo below would bring back only one shape.
    QCOMPARE(int(doc.UndoList().size()), 2);
    doc.EditUndo1Execute();
    QCOMPARE(Side(doc)->Objects->Count(), 3);
}

void TestClipboard::blockBytes()
{
    TestServices services;
    const QByteArray block = OneShapeBlock();
    // The leading length is an unsigned 32-bit little-endian number that does not count its own
    // four bytes.
    QCOMPARE(qFromLittleEndian<quint32>(block.constData()), quint32(block.size() - 4));
    QCOMPARE(block.mid(4, 8), QByteArray::fromHex("0100000003000000")); // one object, a shape
    std::vector<std::unique_ptr<TCDObject>> objects;
    TCDLabel label;
    QVERIFY(DecodeClipboardBlock(block, label.FrontSide.get(), objects));
    QCOMPARE(objects.size(), size_t(1));
    QVERIFY(dynamic_cast<TCDShape *>(objects[0].get()));
    QCOMPARE(objects[0]->Rect, TRect(10, 20, 110, 70));
}

void TestClipboard::malformedBlocks_data()
{
    TestServices services;
    const QByteArray good = OneShapeBlock();
    // The block is taken by value, so patching its first four bytes leaves the shared good block
    // unchanged for the later rows.
    auto withLength = [](QByteArray b, quint32 n) {
        qToLittleEndian<quint32>(n, b.data());
        return b;
    };
    auto withCount = [](QByteArray b, qint32 count) {
        qToLittleEndian<qint32>(count, b.data() + 4);
        return b;
    };
    QTest::addColumn<QByteArray>("block");
    QTest::newRow("empty") << QByteArray();
    // The length promises four bytes, enough for a count, but nothing follows it.
    QTest::newRow("length only") << QByteArray::fromHex("04000000");
    // The right value is size - 4, so writing size claims four bytes more than there are.
    QTest::newRow("length beyond the block") << withLength(good, quint32(good.size()));
    // This value turns into -1 in a signed 32-bit variable, and adding 4 to it in 32 bits wraps
    // round to 3, so a careless bounds check would let it through.
    QTest::newRow("huge length") << withLength(good, 0xFFFFFFFFu);
    QTest::newRow("negative count") << withCount(good, -1);
    QTest::newRow("huge count") << withCount(good, 0x7FFFFFFF);
    QTest::newRow("second object missing") << withCount(good, 2);
    // Three bytes are cut off and the length is corrected to match, (size - 3) - 4 = size - 7. The
    // outer check therefore passes and the record itself has to be found short.
    QTest::newRow("record cut short") << withLength(good.left(good.size() - 3), quint32(good.size() - 7));
    // With four zero bytes added, the right length is (size + 4) - 4 = size. Length and count are
    // both valid, and only the leftover bytes are wrong.
    QTest::newRow("bytes after the objects") << withLength(good + QByteArray(4, '\0'), quint32(good.size()));
    {
        // One group deeper than a document file may hold.
        TCDLabel label;
        std::unique_ptr<TCDObject> nest = std::make_unique<TCDShape>(label.FrontSide.get());
        // The loop runs kMaxGroupDepth + 1 times and wraps the previous result in a new group each
        // time, so the innermost shape ends up one level beyond the limit. Ownership moves inwards
        // with every turn.
        for (int level = 0; level <= kMaxGroupDepth; ++level) {
            auto group = std::make_unique<TCDObjectGroup>(label.FrontSide.get());
            group->AddObject(std::move(nest));
            nest = std::move(group);
        }
        QTest::newRow("groups nested too deeply") << EncodeClipboardBlock({nest.get()});
    }
    // A picture whose alpha copy (a PNG of a few bytes) claims 2 x 67,108,868 pixels.
    TCDLabel label;
    TCDImage image(label.FrontSide.get());
    QImage pixels(2, 2, QImage::Format_RGB32);
    pixels.fill(Qt::red);
    QImage alpha(2, 2, QImage::Format_ARGB32);
    alpha.fill(qRgba(0, 0, 0, 128));
    image.SetPicture(Picture(PictureClass::Bitmap, pixels), alpha);
    image.SetRect(TRect(0, 0, 2, 2));
    QByteArray block = EncodeClipboardBlock({&image});
    const qsizetype ihdr = block.indexOf("IHDR");
    QVERIFY(ihdr > 0);
    // These 17 bytes are the chunk type (4) and the IHDR data (13). The width starts at offset 4
    // and the height at offset 8, both big-endian, so the next line changes the height and keeps
    // the width of 2.
    QByteArray header = block.mid(ihdr, 17);
    qToBigEndian<quint32>(67108868, header.data() + 8);
    QByteArray crc;
    // A PNG checksum covers the chunk type and data but not the length field. It is recomputed so
    // that the block is refused for the claimed size and not merely for a bad checksum.
    fixture::BE32(crc, fixture::Crc32(header));
    block.replace(ihdr, 17, header);
    block.replace(ihdr + 17, 4, crc);
    QTest::newRow("alpha copy claims 2 x 67108868") << block;
}

void TestClipboard::malformedBlocks()
{
    QFETCH(QByteArray, block);
    TestServices services;
    TfrmDoc doc;
    AddShape(doc, TRect(10, 10, 60, 60), true);
    doc.ResetUndo();
    PutBlock(block);
    QVERIFY(!doc.EditPaste1Execute());
    QCOMPARE(Side(doc)->Objects->Count(), 1);
    // A failed paste must leave the old selection alone too, so the block has to be decoded
    // completely before the document is touched.
    QVERIFY(Side(doc)->Objects->GetItem(0)->Selected);
    QCOMPARE(int(doc.UndoList().size()), 1);
    // Exactly one message, however many things are wrong with the block.
    QCOMPARE(services.errors.size(), 1);
    QVERIFY(services.errors.first().contains(QLatin1String("cannot be pasted")));
}

void TestClipboard::picturesAndImages()
{
    TestServices services;
    TfrmDoc one;
    QImage pixels(30, 20, QImage::Format_ARGB32);
    pixels.fill(qRgba(10, 200, 30, 255));
    QImage alpha(30, 20, QImage::Format_ARGB32);
    alpha.fill(qRgba(0, 0, 0, 128));
    auto image = std::make_unique<TCDImage>(Side(one));
    image->SetPicture(Picture(PictureClass::Bitmap, pixels), alpha);
    image->SetRect(TRect(5, 5, 35, 25));
    image->SetSelected(true);
    Side(one)->Objects->Insert(0, std::move(image));
    one.EditCut1Execute(false);
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    // A copied picture is offered twice: as an ordinary image for other programs and as the
    // private block that keeps the alpha copy.
    QVERIFY(mime->hasImage());
    QVERIFY(mime->hasFormat(kClipboardVelmora));
    // This program takes its own data: the alpha copy comes along.
    TfrmDoc two;
    two.ResetUndo();
    QVERIFY(two.EditPaste1Execute());
    auto *pasted = dynamic_cast<TCDImage *>(Side(two)->Objects->GetItem(0));
    QVERIFY(pasted && pasted->HasAlpha());
    // An image from another program becomes a selected picture of its size.
    auto *other = new QMimeData;
    QImage foreign(40, 25, QImage::Format_RGB32);
    foreign.fill(qRgb(1, 2, 3));
    other->setImageData(foreign);
    QApplication::clipboard()->setMimeData(other);
    QVERIFY(two.EditPaste1Execute());
    QCOMPARE(Side(two)->Objects->Count(), 2);
    auto *bitmap = dynamic_cast<TCDImage *>(Side(two)->Objects->GetItem(1));
    QVERIFY(bitmap && bitmap->Selected && !Side(two)->Objects->GetItem(0)->Selected);
    // One pixel becomes one unit, so the 40 x 25 image gives a rectangle of that size.
    QCOMPARE(bitmap->Rect.Width(), 40);
    QCOMPARE(bitmap->Rect.Height(), 25);
    QCOMPARE(bitmap->GetPicture().Image().pixel(3, 3), qRgb(1, 2, 3));
    QCOMPARE(int(two.UndoList().size()), 3);
}

// A single text goes out as rich and plain text too; text from another program comes in
// as a new selected text object, rich text before plain text, with one snapshot.
void TestClipboard::textsAndRichText()
{
    TestServices services;
    TfrmDoc one;
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Hello %%NAME%%\\par}";
    auto text = std::make_unique<TCDText>(Side(one));
    text->Editor.SetRtf(rtf);
    text->SetRect(TRect(5, 5, 105, 45));
    text->SetSelected(true);
    Side(one)->Objects->Insert(0, std::move(text));
    one.EditCut1Execute(false);
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    QCOMPARE(mime->data(kClipboardRichText), rtf);
    // The closing \par adds no line break to the plain text, and the %%NAME%% placeholder goes out
    // as written, not filled in.
    QCOMPARE(mime->text(), QStringLiteral("Hello %%NAME%%"));

    TfrmDoc two;
    two.ResetUndo();
    auto *rich = new QMimeData;
    rich->setData(kClipboardRichText, rtf);
    // This text differs from the rich text on purpose: if paste took the plain format first, the
    // pasted object would read "ignored".
    rich->setText(QStringLiteral("ignored"));
    QApplication::clipboard()->setMimeData(rich);
    QVERIFY(two.EditPaste1Execute());
    auto *pasted = dynamic_cast<TCDText *>(Side(two)->Objects->GetItem(0));
    QVERIFY(pasted && pasted->Selected);
    QCOMPARE(pasted->GetPlainText(), QStringLiteral("Hello %%NAME%%"));
    QVERIFY(!pasted->AutoSize);
    QVERIFY(pasted->Rect.Width() > 1 && pasted->Rect.Height() > 1);

    auto *plain = new QMimeData;
    // Braces and backslashes are control characters in RTF, so this text comes through whole only
    // if it is taken literally.
    plain->setText(QStringLiteral("Plain {text} \\ here"));
    QApplication::clipboard()->setMimeData(plain);
    QVERIFY(two.EditPaste1Execute());
    auto *second = dynamic_cast<TCDText *>(Side(two)->Objects->GetItem(1));
    QVERIFY(second && second->Selected && !pasted->Selected);
    QCOMPARE(second->GetPlainText(), QStringLiteral("Plain {text} \\ here"));
    QCOMPARE(int(two.UndoList().size()), 3);

    // Nothing this program can take: nothing happens.
    QApplication::clipboard()->setMimeData(new QMimeData);
    QVERIFY(!two.EditPaste1Execute());
    QCOMPARE(Side(two)->Objects->Count(), 2);
}


void TestClipboard::hugeTextRefused_data()
{
    QTest::addColumn<bool>("rich");
    QTest::newRow("plain text") << false;
    QTest::newRow("rich text") << true;
}

// Text from another program beyond the limit is refused with a message; nothing is added.
void TestClipboard::hugeTextRefused()
{
    QFETCH(bool, rich);
    TestServices services;
    TfrmDoc doc;
    doc.ResetUndo();
    auto *mime = new QMimeData;
    // One character over the limit is the smallest text that must be refused. In the rich row the
    // RTF wrapping adds a few bytes more.
    const QByteArray body(TfrmDoc::kMaxPastedText + 1, 'x');
    if (rich)
        mime->setData(kClipboardRichText, "{\\rtf1 " + body + "}");
    else
        mime->setText(QString::fromLatin1(body));
    QApplication::clipboard()->setMimeData(mime);
    QVERIFY(!doc.EditPaste1Execute());
    QCOMPARE(Side(doc)->Objects->Count(), 0);
    QCOMPARE(services.errors.size(), 1);
    QVERIFY(services.errors.first().contains(QLatin1String("too large")));
    QCOMPARE(int(doc.UndoList().size()), 1);
}

// Supplies a main function that creates the QApplication the clipboard and the windows need. The
// moc output is included because the Q_OBJECT class is declared in this source file, not in a
// header.
QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
