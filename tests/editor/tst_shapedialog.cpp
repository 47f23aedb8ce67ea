// The shape dialog: control states by kind, pen and fill choices, the working copy
// (Cancel leaves the document's bytes as they were, Apply then Cancel keeps the applied
// values), and a preview that leaves the document untouched.
#include "MainWindowFixture.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/document/Doc.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/VelmoraMain.h"
#include "editor/shapedialog/EditShape.h"
#include "editor/widgets/BrushStyleList.h"
#include "editor/widgets/ColorButton.h"
#include "editor/widgets/GradientList.h"
#include "editor/widgets/PenStyleList.h"
#include "model/document/CDLabel.h"
#include "model/objects/CDObjectList.h"
#include "model/objects/CDShape.h"
#include "model/sides/CDSide.h"
#include "model/sides/FrontSide.h"
#include "platform/BinaryStream.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <memory>

namespace {

// A main window whose current side holds one extra shape, 100 wide and 60 high: the rectangle is
// given as left, top, right and bottom.
struct Fixture : TMainWindowFixture
{
    Fixture()
    {
        auto owned = std::make_unique<TCDShape>(side());
        // The pointer is taken before the move below hands the shape to the side's object list.
        // The list owns it from then on; shape only refers to it.
        shape = owned.get();
        shape->SetRect(TRect(20, 30, 120, 90));
        side()->Objects->Insert(side()->Objects->Count(), std::move(owned));
        // Last step, so that Modified() later reports only what the dialog has done and not the
        // insertion.
        doc->SetModified(false);
    }
    // Saves the whole label into memory. Two equal results mean that nothing which gets saved has
    // changed; state that is not saved, such as masks, needs its own check.
    QByteArray bytes() const
    {
        StreamWriter out;
        doc->Label()->SaveToStream(out, true);
        return out.Data();
    }

    TCDShape *shape = nullptr;
};

// The bounding box of the non-white pixels.
QRect InkBox(const QImage &img)
{
    // Uniting a null rectangle with a pixel gives that pixel, so the box needs no special start
    // and stays empty for an all-white image. The colour mask leaves alpha out of the comparison.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class TestShapeDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void controlStates_data();
    void controlStates();
    void gradientFollowsFill();
    void penAndKindChoices();
    void cancelLeavesDocumentBytes();
    void applyThenCancelKeepsApplied();
    void previewLeavesDocumentUntouched();
    void previewScalesAndCentres_data();
    void previewScalesAndCentres();
    void screenshot();
};

void TestShapeDialog::controlStates_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("round");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    // One slider serves two values: rounding, 0 to 100 in steps of 10, and the number of sides, 3
    // to 20 in steps of 1, for stars and polygons. Its range, step and caption change with the
    // kind.
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("adjust");
    QTest::addColumn<bool>("rotate");
    // Expected for both the brush style and the brush colour; lines have neither.
    QTest::addColumn<bool>("fill");
    QTest::newRow("rectangle") << int(skRectangle) << false << 0 << 100 << 10 << "Round" << false << false << true;
    QTest::newRow("rounded") << int(skRoundRect) << true << 0 << 100 << 10 << "Round" << false << false << true;
    QTest::newRow("circle") << int(skCircle) << false << 0 << 100 << 10 << "Round" << false << false << true;
    QTest::newRow("diamond") << int(skDiamond) << false << 0 << 100 << 10 << "Round" << false << true << true;
    QTest::newRow("star") << int(skStar) << true << 3 << 20 << 1 << "Sides" << true << true << true;
    QTest::newRow("polygon") << int(skPolygon) << true << 3 << 20 << 1 << "Sides" << false << true << true;
    QTest::newRow("line top") << int(skLineTop) << false << 0 << 100 << 10 << "Round" << false << false << false;
    QTest::newRow("backward diagonal") << int(skLineBackwardDiagonal) << false << 0 << 100 << 10 << "Round" << false
                                       << false << false;
}

void TestShapeDialog::controlStates()
{
    QFETCH(int, kind);
    Fixture f;
    TfrmEditShape d(f.doc, *f.shape);
    d.FillControls();
    // The list holds the kinds in the order of their values, so the kind serves as the index.
    // Choosing the entry already shown sends no change signal; for such a row the states come from
    // FillControls alone.
    d.cmbShapeType->setCurrentIndex(kind);
    QCOMPARE(d.WorkShape().Kind, kind);
    QTEST(d.slRounded->isEnabled(), "round");
    QTEST(d.slRounded->minimum(), "min");
    QTEST(d.slRounded->maximum(), "max");
    QTEST(d.slRounded->singleStep(), "step");
    QTEST(d.Label3->text(), "caption");
    QCOMPARE(d.Label3->isEnabled(), d.slRounded->isEnabled());
    QTEST(d.slStarAdjust->isEnabled(), "adjust");
    QTEST(d.slRotate->isEnabled(), "rotate");
    QTEST(d.cmbBrushStyle->isEnabled(), "fill");
    QTEST(d.btnBrushColor->isEnabled(), "fill");
    // Holds for every row, because none of them chooses a gradient fill.
    QVERIFY(!d.cmbGradType->isEnabled());
    if (kind == skStar)
        QCOMPARE(d.slRounded->toolTip(), QStringLiteral("Number of sides"));
}

void TestShapeDialog::gradientFollowsFill()
{
    Fixture f;
    TfrmEditShape d(f.doc, *f.shape);
    d.FillControls();
    d.cmbBrushStyle->setCurrentIndex(sfsGradient);
    QVERIFY(d.cmbGradType->isEnabled());
    QVERIFY(d.btnSecondColor->isEnabled());
    QCOMPARE(d.WorkShape().FillStyle, sfsGradient);
    // The list counts from 0 and GradientKind from 1, so entry 4 is kind 5.
    d.cmbGradType->setCurrentIndex(4);
    QCOMPARE(d.WorkShape().GradientKind, 5);
    d.cmbShapeType->setCurrentIndex(skLineLeft); // lines have no fill
    QVERIFY(!d.cmbGradType->isEnabled());
    // The gradient fill outlasts the visit to a line: going back to a filled kind enables the
    // gradient controls again without choosing the style anew.
    d.cmbShapeType->setCurrentIndex(skEllipse);
    QVERIFY(d.cmbGradType->isEnabled());
    d.cmbBrushStyle->setCurrentIndex(sfsCross);
    QVERIFY(!d.cmbGradType->isEnabled());
    QVERIFY(!d.btnSecondColor->isEnabled());
}

void TestShapeDialog::penAndKindChoices()
{
    Fixture f;
    // Set before the dialog is constructed, since the dialog edits a working copy and not this
    // shape.
    f.shape->PenStyle = spsDot;
    f.shape->Rounding = 50;
    f.shape->Points = 7;
    f.shape->Kind = skStar;
    TfrmEditShape d(f.doc, *f.shape);
    d.FillControls();
    // This and the two choices below fix which list entry stands for which pen style: 0 is inside
    // frame, 2 is dot and 5 is clear.
    QCOMPARE(d.cmbPenStyle->currentIndex(), 2);
    // For a star the slider shows Points, 7, and not the rounding of 50.
    QCOMPARE(d.slRounded->value(), 7);
    d.cmbPenStyle->setCurrentIndex(0);
    QCOMPARE(d.WorkShape().PenStyle, spsInsideFrame);
    d.cmbPenStyle->setCurrentIndex(5);
    QCOMPARE(d.WorkShape().PenStyle, spsClear);
    // Leaving a star for a rounded rectangle shows the rounding unclamped by 3..20.
    d.cmbShapeType->setCurrentIndex(skRoundRect);
    // The range has to widen before the value is set; with 20 still the maximum, the slider would
    // cut 50 down to 20.
    QCOMPARE(d.slRounded->value(), 50);
    QCOMPARE(d.WorkShape().Rounding, 50);
    // Moving the slider for the new kind must not be taken for a user's change and written into
    // Points.
    QCOMPARE(d.WorkShape().Points, 7);
    d.slRounded->setValue(80);
    QCOMPARE(d.WorkShape().Rounding, 80);
    d.cmbShapeType->setCurrentIndex(skPolygon);
    // Going to a polygon narrows the range to 3..20 while the rounding is 80. The slider cannot
    // keep 80, yet the cut value must not reach Rounding, which is checked below.
    d.slRounded->setValue(12);
    QCOMPARE(d.WorkShape().Points, 12);
    QCOMPARE(d.WorkShape().Rounding, 80);
    // Disabling blocks only the user's input: setValue still moves the slider and sends its
    // signal, so the dialog itself has to ignore the value.
    d.slStarAdjust->setValue(40); // disabled for polygons: the value stays
    QCOMPARE(d.WorkShape().StarAdjust, 0);
    d.btnPenColor->ChooseColor(clRed);
    QCOMPARE(d.WorkShape().FrameColor, clRed);
    d.sePenWidth->setValue(9);
    QCOMPARE(d.WorkShape().FrameWidth, 9);
    QCOMPARE(f.shape->FrameWidth, 3); // the shape itself waits for Apply
}

void TestShapeDialog::cancelLeavesDocumentBytes()
{
    Fixture f;
    const QByteArray before = f.bytes();
    // The fixture calls this in place of running the dialog, from inside RunShapeDialog, and takes
    // the returned code as the dialog's result. The cast relies on RunShapeDialog opening no other
    // kind of dialog.
    f.dialogs.onModal = [](QDialog &dialog) {
        auto &d = static_cast<TfrmEditShape &>(dialog);
        d.cmbShapeType->setCurrentIndex(skStar);
        d.slRotate->setValue(45);
        d.btnBrushColor->ChooseColor(clBlue);
        d.cmbBrushStyle->setCurrentIndex(sfsGradient);
        return int(QDialog::Rejected);
    };
    // False means the dialog was not accepted; it does not say whether Apply was used, as the next
    // test shows.
    QVERIFY(!RunShapeDialog(*f.doc, *f.shape));
    QCOMPARE(f.bytes(), before);
    QVERIFY(!f.doc->Modified());
}

void TestShapeDialog::applyThenCancelKeepsApplied()
{
    Fixture f;
    f.dialogs.onModal = [](QDialog &dialog) {
        auto &d = static_cast<TfrmEditShape &>(dialog);
        d.cmbShapeType->setCurrentIndex(skEllipse);
        // Apply copies the ellipse into the document's shape. The diamond chosen afterwards exists
        // only in the working copy and is lost with the Cancel.
        d.Button3->click();
        d.cmbShapeType->setCurrentIndex(skDiamond);
        return int(QDialog::Rejected);
    };
    QVERIFY(!RunShapeDialog(*f.doc, *f.shape));
    QCOMPARE(f.shape->Kind, skEllipse);
    QVERIFY(f.doc->Modified());

    // The second run starts from the applied shape and ends accepted, which writes the working
    // copy back without a click on Apply.
    f.dialogs.onModal = [](QDialog &dialog) {
        static_cast<TfrmEditShape &>(dialog).slRotate->setValue(-90);
        return int(QDialog::Accepted);
    };
    QVERIFY(RunShapeDialog(*f.doc, *f.shape));
    QCOMPARE(f.shape->Rotation, -90);
}

void TestShapeDialog::previewLeavesDocumentUntouched()
{
    Fixture f;
    TCDLabel *label = f.doc->Label();
    label->SetZoom(150);
    f.side()->PrepareMask(false);
    // QImage shares its pixels until one side is written to. Drawing into the side's mask
    // therefore detaches it and leaves these copies with the old pixels to compare with.
    const QImage frontMask = label->FrontSide->Mask;
    const QImage scratchMask = label->ScratchSide->Mask;
    const QPoint frontOffset = label->FrontSide->CanvasOffset;
    // Taken after the zoom and the mask are set up, so only the dialog can make a difference.
    const QByteArray before = f.bytes();
    TfrmEditShape d(f.doc, *f.shape);
    d.FillControls();
    d.cmbShapeType->setCurrentIndex(skStar);
    // Shows that the preview really was drawn; otherwise the checks for an unchanged document
    // would pass without testing anything.
    QVERIFY(!InkBox(d.PreviewImage()).isEmpty());
    QCOMPARE(label->View().Zoom, 150);
    QCOMPARE(label->FrontSide->Mask, frontMask);
    QCOMPARE(label->ScratchSide->Mask, scratchMask);
    QCOMPARE(label->FrontSide->CanvasOffset, frontOffset);
    QCOMPARE(f.bytes(), before);
    // The shape must still point to its own side, even if drawing the preview lent it to another
    // one.
    QCOMPARE(f.shape->Side, f.side());
}

void TestShapeDialog::previewScalesAndCentres_data()
{
    QTest::addColumn<QSize>("size");
    // A margin of 5 on each side leaves 255 x 110 for the shape, which is scaled down to fit but
    // not enlarged. Centring drops half pixels: (265 - 100) / 2 gives 82, (120 - 51) / 2 gives 34
    // and (265 - 50) / 2 gives 107.
    QTest::addColumn<QRect>("ink");
    // 265 x 120 area: a 100 x 60 shape at its own size, centred.
    QTest::newRow("small") << QSize(100, 60) << QRect(82, 30, 100, 60);
    // 1100 x 220: scale min(255 / 1100, 110 / 220) = 0.2318..., 255 x 51, centred.
    QTest::newRow("wide") << QSize(1100, 220) << QRect(5, 34, 255, 51);
    // 200 x 440: scale 0.25, 50 x 110.
    QTest::newRow("tall") << QSize(200, 440) << QRect(107, 5, 50, 110);
}

void TestShapeDialog::previewScalesAndCentres()
{
    QFETCH(QSize, size);
    Fixture f;
    // Black sets the whole shape apart from the white ground that InkBox looks past.
    f.shape->FillColor = clBlack;
    // Far from the origin, so the preview has to centre the shape whatever its place on the side.
    f.shape->SetRect(TRect(300, 300, 300 + size.width(), 300 + size.height()));
    const QImage img = RenderShapePreview(*f.shape, QSize(265, 120));
    QTEST(InkBox(img), "ink");
}

void TestShapeDialog::screenshot()
{
    Fixture f;
    f.shape->Kind = skStar;
    f.shape->FillStyle = sfsGradient;
    f.shape->FillColor = clYellow;
    f.shape->GradientColor = clRed;
    f.shape->GradientKind = 9;
    TfrmEditShape d(f.doc, *f.shape);
    d.FillControls();
    d.show();
    // Checks only that the picture can be saved; its look is for a person to judge. Each run
    // overwrites the file in the temporary folder.
    QVERIFY(d.grab().save(QDir::tempPath() + QStringLiteral("/velmora-shapedialog.png")));
}

QTEST_MAIN(TestShapeDialog)
#include "tst_shapedialog.moc"
