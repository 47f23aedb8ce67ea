// Pictures across undo and redo: the pool gives back the same pixels and alpha, also after
// a save empties the pool.
#include "support/TestServices.h"
#include "editor/document/Doc.h"
#include "model/document/CDLabel.h"
#include "model/objects/CDImage.h"
#include "model/objects/CDObjectList.h"
#include "model/settings/RegistryCenter.h"
#include "model/sides/CDSide.h"
#include "platform/picture/Picture.h"

#include <QtTest/QTest>

namespace {

// Replaces the bitmap of one picture object and then undoes and redoes the change twice, comparing
// pixels after both steps. The images come from a seeded generator, so the old and new pictures
// differ, and the object is fetched again through the document's current side after a step instead
// of being held by pointer. ResetUndo has to come before the replacement and SetModified(true)
// after it.
QImage Pattern(int seed, QImage::Format format)
{
    QImage img(37, 23, format);
    // The channels mix column, row and seed, so a shifted copy compares unequal: pixel (1, 0) with
    // seed 3 is red 3, green 3, blue 1, alpha 7. Format_RGB32 drops the alpha.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgba((x * seed) & 255, (y * 11 + seed) & 255, (x ^ y) & 255, (x * 7 + y) & 255));
    return img;
}

TCDImage *ImageAt(TfrmDoc &doc, int i)
{
    return dynamic_cast<TCDImage *>(doc.Label()->CurrentSide()->Objects->GetItem(i));
}

} // namespace

class TestUndo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void picturesSurviveUndoAndRedo_data();
    void picturesSurviveUndoAndRedo();
};

void TestUndo::picturesSurviveUndoAndRedo_data()
{
    QTest::addColumn<bool>("saveBetween");
    QTest::newRow("pooled") << false;
    QTest::newRow("pool emptied by a save") << true;
}

void TestUndo::picturesSurviveUndoAndRedo()
{
    QFETCH(bool, saveBetween);
    TestServices services;
    TfrmDoc doc;
    TCDSide *side = doc.Label()->CurrentSide();
    const QImage first = Pattern(3, QImage::Format_RGB32);
    const QImage alpha = Pattern(5, QImage::Format_ARGB32);
    auto image = std::make_unique<TCDImage>(side);
    image->SetPicture(Picture(PictureClass::Bitmap, first), alpha);
    image->SetPictureChanged(true);
    image->SetRect(TRect(10, 10, 47, 33));
    side->Objects->Insert(0, std::move(image));
    doc.ResetUndo();
    if (saveBetween) {
        doc.SetModified(false); // what a save does with "ClearUndoAfterSave"
        doc.ResetUndo();
    }
    // A new picture replaces the first one.
    const QImage second = Pattern(9, QImage::Format_RGB32);
    ImageAt(doc, 0)->SetPicture(Picture(PictureClass::Bitmap, second));
    ImageAt(doc, 0)->SetPictureChanged(true);
    doc.SetModified(true);
    for (int round = 0; round < 2; ++round) {
        doc.EditUndo1Execute();
        // QImage counts images of different formats as unequal, so both sides are brought to one
        // format first.
        QCOMPARE(ImageAt(doc, 0)->GetPicture().Image().convertToFormat(QImage::Format_RGB32), first);
        QCOMPARE(ImageAt(doc, 0)->AlphaPNG().convertToFormat(QImage::Format_ARGB32), alpha);
        doc.EditRedo1Execute();
        QCOMPARE(ImageAt(doc, 0)->GetPicture().Image().convertToFormat(QImage::Format_RGB32), second);
        // The second picture was set without an alpha image, so redo must also take away the alpha
        // that undo brought back.
        QVERIFY(!ImageAt(doc, 0)->HasAlpha());
    }
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
