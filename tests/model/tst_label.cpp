/*
 * Checks the label as a whole: finding sides by index, redrawing, taking sizes from a print
 * layout, selecting, and rendering for the screen and for print. Placed layout items set the
 * label's dimensions in inches, and the side rectangles follow from those at 96 pixels per inch.
 * Drawing tests read single pixels of a canvas owned by the test, or compare a counter of built
 * renderings. The spine factory is shared by the whole process, so a test that sets one relies on
 * cleanup to remove it.
 */
#include "ModelTestSupport.h"
#include "model/document/CDLabel.h"
#include "model/document/RenderScope.h"
#include "model/layouts/PrintLayout.h"
#include "model/sides/AnySide.h"
#include "model/sides/Sleeve.h"
#include "model/sides/BackSide.h"
#include "model/sides/Booklet.h"
#include "model/sides/DVDBox.h"
#include "model/sides/RoundSide.h"
#include "model/sides/SpineFactory.h"
#include "support/TestServices.h"

#include <QtCore/QDir>
#include <QtTest/QTest>

namespace {

std::unique_ptr<TCDObject> BlueSpine(TCDSide *side, TSpineKind)
{
    return std::make_unique<TFillObject>(side, TRect(), 0xFF0000FF);
}

// Builds an empty layout that knows the item types 1 to 10, the ids that the tests place.
std::unique_ptr<TPrintLayout> Layout(int units = LayoutUnitInches)
{
    TPrintItemArray types;
    for (int id = 1; id <= 10; ++id)
        types.push_back(std::make_shared<TPrintItem>(id, 0.0, 0.0, 0.0, units, QString()));
    return TPrintLayout::CreateNew(QStringLiteral("test"), 1, units, types);
}

} // namespace

class TestLabel : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestServices> services;

private Q_SLOTS:
    void init() { services = std::make_unique<TestServices>(); }
    void cleanup()
    {
        // The factory outlives the label, so without this the blue spine would turn up in the
        // tests that follow.
        SetSpineFactory(nullptr);
        services.reset();
    }

    void getSide_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("expected"); // -1: none
        for (int i = 0; i < 10; ++i)
            QTest::addRow("%d", i) << i << i;
        QTest::newRow("10") << 10 << -1;
        QTest::newRow("127") << 127 << -1;
        // The index is taken modulo 128: 128 gives 0 and 136 gives 8, while 255 becomes 127, which
        // is no side.
        QTest::newRow("128 wraps to front") << 128 << 0;
        QTest::newRow("136 wraps to second disc") << 136 << 8;
        QTest::newRow("255") << 255 << -1;
    }
    void getSide()
    {
        QFETCH(int, index);
        QFETCH(int, expected);
        TCDLabel label;
        TCDSide *side = label.GetSide(index);
        QCOMPARE(side == nullptr, expected < 0);
        if (side)
            QCOMPARE(label.IndexOfSide(side), expected);
    }

    void indexOfOthers()
    {
        TCDLabel label;
        // 3 is also the answer for no side and for the scratch side, so a result of 3 does not
        // prove that the side is the one with that index.
        QCOMPARE(label.IndexOfSide(nullptr), 3);
        QCOMPARE(label.IndexOfSide(label.ScratchSide.get()), 3);
        QCOMPARE(label.GetSide(siDisc2)->GetName(), QStringLiteral("Second Disc"));
        QCOMPARE(label.GetSide(siAnySize)->GetName(), QStringLiteral("Any Size Label"));
        // Page indexes start at 0 but the name counts from 1, so the added second page reads "Page
        // 2".
        label.BookletSide->SetPageIndex(label.BookletSide->AddPage());
        QCOMPARE(label.BookletSide->GetName(), QStringLiteral("Booklet (Page 2)"));
    }

    void busyGuard()
    {
        QImage canvas(100, 100, QImage::Format_ARGB32);
        canvas.fill(0xFF123456);
        TCDLabel label(&canvas);
        // While Busy is set a redraw returns without touching the canvas, which stops a redraw
        // from starting inside another.
        label.View().Busy = true;
        label.Redraw();
        QCOMPARE(canvas.pixel(50, 50), QRgb(0xFF123456));
        // The skipped redraw must leave the flag alone, as it belongs to whoever set it. Clearing
        // it would let the next nested redraw through.
        QVERIFY(label.View().Busy);
        label.View().Busy = false;
        label.Redraw();
        QVERIFY(!label.View().Busy);
        QVERIFY(canvas.pixel(50, 50) != QRgb(0xFF123456));
    }

    void spineAboveObjects()
    {
        SetSpineFactory(&BlueSpine);
        QImage canvas(700, 600, QImage::Format_ARGB32);
        TCDLabel label(&canvas);
        label.View().CurrentSideIndex = siBack;
        label.SetZoom(100);
        // Covers the spine area too, so blue at the first test pixel can only mean that the spine
        // is drawn after the objects.
        auto *red = new TFillObject(label.BackSide.get(), TRect(0, 0, 571, 444));
        label.BackSide->Objects->Add(std::unique_ptr<TCDObject>(red));
        label.Redraw();
        QCOMPARE(canvas.pixel(30, 100), QRgb(0xFF0000FF)); // on the spine
        QCOMPARE(canvas.pixel(200, 100), QRgb(0xFFFF0000));
    }

    // A redraw without changes rebuilds nothing; zoom rebuilds everything once.
    void redrawFromCache()
    {
        QImage canvas(700, 600, QImage::Format_ARGB32);
        TCDLabel label(&canvas);
        label.SetZoom(100);
        for (int i = 0; i < 5; ++i)
            label.FrontSide->Objects->Add(std::make_unique<TFillObject>(label.FrontSide.get(), TRect(i * 20, 0, i * 20 + 15, 15)));
        // The counter is static and goes on counting across labels and tests, so only differences
        // from this point mean anything.
        const int before = TCDObject::RenderingsBuilt;
        label.Redraw();
        QCOMPARE(TCDObject::RenderingsBuilt - before, 5);
        label.Redraw();
        QCOMPARE(TCDObject::RenderingsBuilt - before, 5);
        label.SetZoom(150);
        label.Redraw();
        QCOMPARE(TCDObject::RenderingsBuilt - before, 10);
    }

    void placedItemSize()
    {
        TCDLabel label;
        auto layout = Layout();
        // A sleeve placed 10.64 inches high is one panel of 4.92.
        TPlacedPrintItem *sleeve = layout->AddPlacedItem(8, 0, 0, -1, 0, 10.64, 5.0, 0, 0);
        // 10.64 is two panels of 4.92 plus 0.8, so the height is (10.64 - 0.8) / 2 = 4.92.
        label.ApplyPlacedItemSize(*sleeve);
        QCOMPARE(label.Dim.SleeveWidth, 5.0);
        QVERIFY(qAbs(label.Dim.SleeveHeight - 4.92) < 1e-12);
        // The rectangle spans both panels: 2 x 5.0 x 96 = 960 wide, and 4.92 x 96 = 472.32,
        // rounded to 472.
        QCOMPARE(label.SleeveSide->Rect, TRect(0, 0, 960, 472));
        // Width 0: nothing at all, not even the side rectangles.
        label.Dim.SleeveWidth = 6.0;
        // The changed sleeve width above is the probe: had the rectangles been worked out again,
        // the right edge would be 1152 instead of 960.
        TPlacedPrintItem *empty = layout->AddPlacedItem(1, 0, 0, -1, 0, 5.0, 0.0, 0, 0);
        label.ApplyPlacedItemSize(*empty);
        QCOMPARE(label.SleeveSide->Rect, TRect(0, 0, 960, 472));
        // A disc's hole as large as the disc is not taken.
        TPlacedPrintItem *disc = layout->AddPlacedItem(4, 0, 0, -1, 0, 5.0, 4.0, 0, 0);
        // For a disc the item's height holds the hole and its width the outer diameter. A hole of
        // 5.0 in a disc of 4.0 is refused and 1.6 stays.
        label.ApplyPlacedItemSize(*disc);
        QCOMPARE(label.Dim.DiscInnerDiameter, 1.6);
    }

    void hugeSleeveWidthStaysPositive()
    {
        // A width read from a damaged file: the design keeps its longest sleeve (50 in)
        // and the two panels' rectangle stays positive instead of wrapping.
        TCDLabel label;
        label.Dim.SleeveWidth = 1e20;
        // The limit is applied here and written back to the dimension, not only to the rectangle.
        // Without it 2 x 1e20 x 96 would not fit into an int.
        label.UpdateSideRects();
        QCOMPARE(label.Dim.SleeveWidth, 50.0);
        QCOMPARE(label.SleeveSide->Rect.Right, 2 * 50 * 96);
        QVERIFY(label.SleeveSide->Rect.Width() > 0);
    }

    void layoutSizes()
    {
        TCDLabel label;
        // Switched off first, so that the check at the end shows the layout switching them on.
        label.DiscSide->Enabled = false;
        label.Disc2Side->Enabled = false;
        label.InsideSide->Enabled = false;
        // The layout is in millimetres, so its sizes have to be divided by 25.4 on the way into
        // the label: 116.84 / 25.4 = 4.6.
        auto layout = Layout(LayoutUnitMm);
        layout->AddPlacedItem(4, 0, 0, -1, 0, 38.1, 116.84, 0, 0);   // 4.6 / 1.5 in
        layout->AddPlacedItem(9, 0, 0, -1, 0, 25.4, 101.6, 0, 0);    // 4.0 / 1.0 in: last wins
        layout->AddPlacedItem(3, 0, 0, -1, 12.7, 101.6, 152.4, 0, 0); // spine 0.5 in
        layout->AddPlacedItem(2, 0, 0, -1, 0, 50.8, 0.0, 0, 0);      // no size: still enabled
        layout->AddPlacedItem(10, 0, 0, -1, 0, 25.4, 50.8, 0, 0);
        label.ApplyLayoutSizes(*layout);
        // Both discs share one pair of diameters, so the later item 9 replaces what item 4 set.
        // The tolerance allows for the division by 25.4.
        QVERIFY(qAbs(label.Dim.DiscOuterDiameter - 4.0) < 1e-9);
        QVERIFY(qAbs(label.Dim.DiscInnerDiameter - 1.0) < 1e-9);
        QVERIFY(qAbs(label.Dim.BackSpine - 0.5) < 1e-9);
        QVERIFY(qAbs(label.Dim.BackWidth - 6.0) < 1e-9);
        QVERIFY(label.DiscSide->Enabled && label.Disc2Side->Enabled && label.InsideSide->Enabled);
        // No placed item gives the front a width, so it keeps the one it had.
        QCOMPARE(label.Dim.FrontWidth, 4.75);
        QVERIFY(!label.AnySide->FirstView);
        // 50.8 mm are 2 inches or 192 pixels, and 25.4 mm are 96.
        QCOMPARE(label.AnySide->Rect, TRect(0, 0, 192, 96));
        // Larger than the disc itself: 4.0 x 96 = 384, and 24 more make 408.
        QCOMPARE(label.DiscSide->Rect, TRect(0, 0, 408, 408));
    }

    void selectionCounts()
    {
        TCDLabel label;
        for (int i = 0; i < 3; ++i)
            label.FrontSide->Objects->Add(std::make_unique<TFillObject>(label.FrontSide.get(), TRect(0, 0, 5, 5)));
        label.FrontSide->Objects->GetItem(1)->Selected = true;
        label.FrontSide->Objects->GetItem(2)->Selected = true;
        QCOMPARE(label.SelectedCount(), 2);
        QCOMPARE(label.SelectedCountOf<TFillObject>(), 2);
        QCOMPARE(label.FrontSide->FirstSelected(), label.FrontSide->Objects->GetItem(1));
        // The rectangle reaches one pixel past the objects on all sides and takes in all three,
        // including the one not selected before.
        label.FrontSide->SelectInRect(TRect(-1, -1, 6, 6));
        QCOMPARE(label.SelectedCount(), 3);
        label.FrontSide->SetSelectedLocked(true);
        QVERIFY(label.FrontSide->Objects->GetItem(0)->Locked);
        // Selecting by rectangle replaces the selection instead of adding to it, so the count
        // drops from 3 to 0.
        label.FrontSide->SelectInRect(TRect(0, 0, 4, 4));
        QCOMPARE(label.SelectedCount(), 0);
        // The objects are still locked, yet this selects them, and deleting then removes the two
        // that stay selected.
        label.FrontSide->SelectAll();
        label.FrontSide->Objects->GetItem(0)->Selected = false;
        label.FrontSide->DeleteSelected();
        QCOMPARE(label.FrontSide->Objects->Count(), 1);
        label.View().CurrentSideIndex = siDisc;
        QCOMPARE(label.SelectedCount(), 0);
    }

    // Every side kind with objects in editing and in print mode: an object off the page
    // shows on 2 of 16 pixels while editing and not at all in print; the page colour
    // fills the page. With VELMORA_RENDER_DIR set the pictures are written there.
    void renderSides_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < 10; ++i)
            QTest::addRow("side %d", i) << i;
    }
    void renderSides()
    {
        QFETCH(int, index);
        SetTestSetting(QStringLiteral("GridDots"), true);
        QImage canvas(1100, 800, QImage::Format_ARGB32);
        TCDLabel label(&canvas);
        label.Bleed = true;
        label.View().CurrentSideIndex = index;
        // The rectangles must be up to date before the page is copied below, as the test objects
        // are placed from it.
        label.UpdateSideRects();
        label.SetZoom(100);
        TCDSide *side = label.GetSide(index);
        // Red and blue are equal, so the colour looks the same in either byte order.
        side->Color = 0xE0FFE0;
        const TRect page = side->Rect;
        // The side owns the object. The returned pointer is for setting further properties.
        auto add = [&](const TRect &r, QRgb c) {
            auto *o = new TFillObject(side, r, c);
            side->Objects->Add(std::unique_ptr<TCDObject>(o));
            return o;
        };
        add(TRect(page.Right - 60, 40, page.Right + 60, 100), 0xFFFF0000); // over the right edge
        TFillObject *shadowed = add(TRect(30, 130, 130, 200), 0xFF0060C0);
        shadowed->SetShadow(TShadowRec{true, 8, 8, 50});
        TFillObject *glass = add(TRect(page.Width() / 2 - 40, page.Height() / 2 - 40, page.Width() / 2 + 40, page.Height() / 2 + 40), 0xFF00A000);
        glass->SetTransparency(40);
        // Selected so that the editing picture also shows a selection.
        glass->Selected = true;
        label.Redraw();
        // A copy is needed because the print drawing below uses the same canvas.
        const QImage editing = canvas.copy();

        // While editing, the page starts at (20, 20) on the canvas. The point is 40 pixels past
        // the right edge, inside the red object, which reaches 60 past it.
        const QPoint outside(20 + page.Right + 40, 20 + 60); // red object off the page
        // Clearing the low two bits gives the corner of a 4 x 4 cell of the dot pattern. That
        // corner is one of the two pixels that show, and its right neighbour is not.
        QCOMPARE(editing.pixel(outside.x() & ~3, outside.y() & ~3), QRgb(0xFFFF0000));
        QVERIFY(editing.pixel((outside.x() & ~3) + 1, outside.y() & ~3) != QRgb(0xFFFF0000));

        TRenderContext context;
        context.Purpose = TRenderPurpose::Print;
        context.Bleed = label.Bleed;
        TRenderScope scope(label, context);
        const int b = side->BleedPixels(100);
        // Moves the page in by the bleed, so that the strip outside its left and top edges still
        // falls on the canvas. Print pixels below are therefore counted from b instead of 20.
        scope.ContextOf(*side).Offset = QPoint(b, b);
        scope.Draw(canvas, *side);
        const QImage print = canvas.copy();
        // The same spot of the red object as in the editing picture, but print leaves it white.
        QCOMPARE(print.pixel(b + page.Right + 40, b + 60), QRgb(0xFFFFFFFF));
        // Page point (80, 160) is inside the blue object, which is opaque, so its exact colour
        // must appear.
        QCOMPARE(print.pixel(b + 30 + 50, b + 130 + 30), QRgb(0xFF0060C0));

        const QString dir = qEnvironmentVariable("VELMORA_RENDER_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            editing.save(dir + QStringLiteral("/side%1-edit.png").arg(index));
            print.save(dir + QStringLiteral("/side%1-print.png").arg(index));
        }
    }
};

QTEST_MAIN(TestLabel)
#include "tst_label.moc"
