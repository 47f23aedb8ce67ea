/*
 * Tests a design object on a label's front side: hit testing, dragging, cached renderings,
 * stacking order, placement and grips. Fresh services, a 600 x 600 canvas and a label at 100% zoom
 * are built before each test or data row and taken down after it. Most tests put a TFillObject on
 * the side through Add, act on it and compare its state or canvas pixels. Object rectangles are in
 * side coordinates, while mouse points are canvas coordinates, 20 pixels further right and down at
 * 100%.
 */
#include "ModelTestSupport.h"
#include "support/TestServices.h"
#include "model/document/CDLabel.h"
#include "model/document/RenderScope.h"
#include "model/objects/CDImage.h"
#include "model/objects/CDObjectList.h"
#include "model/objects/CDShape.h"
#include "model/sides/FrontSide.h"
#include "model/text/CDText.h"

#include <QtGui/QPainter>
#include <QtTest/QTest>

Q_DECLARE_METATYPE(TRect)

namespace {
// An object of each kind that draws in its own way, on side.
std::unique_ptr<TCDObject> MakeKind(const QString &kind, TCDSide *side)
{
    if (kind.startsWith(QLatin1String("picture"))) {
        auto o = std::make_unique<TCDImage>(side);
        QImage image(200, 120, QImage::Format_RGB32);
        // Red is x and green is y, both below 256 for a 200 x 120 image, so no two pixels are
        // alike and a shift by one pixel or a wrong tile start shows up in a comparison.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x, y, (x * y) & 0xFF));
        o->SetPicture(Picture(PictureClass::Png, image));
        o->SetTiled(kind.endsWith(QLatin1String("tiled")));
        o->SetTileScale(7.5);
        return o;
    }
    if (kind.startsWith(QLatin1String("shape"))) {
        auto o = std::make_unique<TCDShape>(side);
        o->Kind = kind.endsWith(QLatin1String("gradient")) ? skRectangle : skEllipse;
        o->FillStyle = kind.endsWith(QLatin1String("gradient")) ? sfsGradient : sfsDiagCross;
        o->FrameWidth = 30;
        return o;
    }
    auto o = std::make_unique<TCDText>(side);
    o->SetText(QStringLiteral("Huge"));
    return o;
}

// An object at (10, 10, 110, 60) on the front side: canvas (30, 30, 130, 80) at 100%.
constexpr TRect kHitRect(10, 10, 110, 60);
// An object at (100, 100, 200, 150): canvas (120, 120, 220, 170) at 100%.
constexpr TRect kDragRect(100, 100, 200, 150);
} // namespace

class TestObject : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestServices> services;
    QImage canvas;
    std::unique_ptr<TCDLabel> label;

    TFillObject *Add(const TRect &r, QRgb color = 0xFFFF0000)
    {
        // The list takes ownership; the raw pointer returned stays usable until the list is
        // cleared or the label is destroyed.
        auto *o = new TFillObject(label->FrontSide.get(), r, color);
        label->FrontSide->Objects->Add(std::unique_ptr<TCDObject>(o));
        return o;
    }

private Q_SLOTS:
    void init()
    {
        services = std::make_unique<TestServices>();
        canvas = QImage(600, 600, QImage::Format_ARGB32);
        label = std::make_unique<TCDLabel>(&canvas);
        label->SetZoom(100);
    }
    void cleanup()
    {
        // The label goes first because it was built on the services and may need them until it is
        // gone.
        label.reset();
        services.reset();
    }

    void hitTest_data()
    {
        // Handle 0 is the body, 1 to 4 are the corners top-left, top-right, bottom-left and
        // bottom-right, and 5 to 8 the middles of the top, bottom, left and right edges. -1 only
        // fills the column for a miss, where no handle is compared.
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("hit");
        QTest::addColumn<int>("handle");
        QTest::newRow("unselected top-left corner") << false << QPoint(30, 30) << true << 1;
        QTest::newRow("unselected top middle pixel") << false << QPoint(80, 30) << true << 5;
        // On the top row, y = 30, the stretch between the grips misses at x = 50, while one pixel
        // lower the body is hit. The left edge has no such gap.
        QTest::newRow("unselected top edge between") << false << QPoint(50, 30) << false << -1;
        QTest::newRow("unselected one below the top edge") << false << QPoint(50, 31) << true << 0;
        QTest::newRow("unselected bottom-right corner (inclusive)") << false << QPoint(130, 80) << true << 4;
        QTest::newRow("unselected left edge middle") << false << QPoint(30, 55) << true << 7;
        QTest::newRow("unselected left edge elsewhere") << false << QPoint(30, 50) << true << 0;
        QTest::newRow("unselected right of it") << false << QPoint(131, 50) << false << -1;
        // Selection makes the grips reach outside the rectangle: y = 82 is still a grip for a
        // bottom of 80, but x = 133 misses for a right edge of 130.
        QTest::newRow("selected top-left grip") << true << QPoint(29, 29) << true << 1;
        QTest::newRow("selected top-right grip") << true << QPoint(131, 29) << true << 2;
        QTest::newRow("selected bottom-left grip") << true << QPoint(29, 82) << true << 3;
        QTest::newRow("selected top band between grips") << true << QPoint(40, 29) << false << -1;
        QTest::newRow("selected top middle grip") << true << QPoint(80, 29) << true << 5;
        QTest::newRow("selected bottom middle grip") << true << QPoint(80, 82) << true << 6;
        QTest::newRow("selected left band between grips") << true << QPoint(30, 40) << true << 0;
        QTest::newRow("selected left middle grip") << true << QPoint(29, 55) << true << 7;
        QTest::newRow("selected right middle grip") << true << QPoint(131, 55) << true << 8;
        QTest::newRow("selected just outside the grown frame") << true << QPoint(133, 55) << false << -1;
    }
    void hitTest()
    {
        QFETCH(bool, selected);
        QFETCH(QPoint, point);
        QFETCH(bool, hit);
        QFETCH(int, handle);
        for (bool locked : {false, true}) {
            TFillObject *o = Add(kHitRect);
            o->Selected = selected;
            o->Locked = locked; // a locked object answers hit tests the same way
            uint8_t h = 99;
            QCOMPARE(o->HitTest(point, h), hit);
            if (hit)
                QCOMPARE(int(h), handle);
            // Empties the side so that the next pass tests its object alone; o must not be used
            // after this.
            label->FrontSide->Objects->Clear();
        }
    }

    void moveOrResize_data()
    {
        // Each row gives the pressed point and the current pointer in canvas pixels. What counts
        // is their difference: (130, 130) to (140, 135) moves the rectangle by (10, 5).
        QTest::addColumn<int>("handle");
        QTest::addColumn<QPoint>("down");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("allowOutside");
        QTest::addColumn<TRect>("startRect");
        QTest::addColumn<TRect>("expected");
        const int none = Qt::NoModifier;
        QTest::newRow("move keeps the grab offset") << 0 << QPoint(130, 130) << QPoint(140, 135) << none << true
                                                    << kDragRect << TRect(110, 105, 210, 155);
        QTest::newRow("bottom-right grip") << 4 << QPoint(220, 170) << QPoint(240, 190) << none << true << kDragRect
                                           << TRect(100, 100, 220, 170);
        QTest::newRow("top-left past bottom-right stops at 2 x 2") << 1 << QPoint(120, 120) << QPoint(400, 400) << none
                                                                    << true << kDragRect << TRect(198, 148, 200, 150);
        // Shift resizes about the centre, x = 150: the right edge goes 10 to the right and the
        // left edge 10 to the left, so a width of 100 becomes 120.
        QTest::newRow("shift: right grip 10 right widens both sides") << 8 << QPoint(220, 145) << QPoint(230, 145)
                                                                       << int(Qt::ShiftModifier) << true << kDragRect
                                                                       << TRect(90, 100, 210, 150);
        QTest::newRow("shift: right grip past the centre collapses to 1 pixel")
            << 8 << QPoint(220, 145) << QPoint(100, 145) << int(Qt::ShiftModifier) << true << kDragRect
            << TRect(150, 100, 151, 150);
        // Ctrl keeps the proportions, here led by the width: 100 + 20 = 120 wide gives 60 high, so
        // the top becomes 150 - 60 = 90. The pointer's y of 999 has no effect.
        QTest::newRow("ctrl: top-left 20 left keeps 2:1") << 1 << QPoint(120, 120) << QPoint(100, 999)
                                                          << int(Qt::ControlModifier) << true << kDragRect
                                                          << TRect(80, 90, 200, 150);
        QTest::newRow("ctrl on an edge grip is ignored") << 6 << QPoint(170, 170) << QPoint(100, 190)
                                                         << int(Qt::ControlModifier) << true << kDragRect
                                                         << TRect(100, 100, 200, 170);
        // A zero width gives no ratio to keep. The width becomes 0 + 30 and the height follows it
        // as 30, where a free resize would give 50 + 30 = 80.
        QTest::newRow("ctrl with a zero-width start") << 4 << QPoint(120, 120) << QPoint(150, 150)
                                                      << int(Qt::ControlModifier) << true << TRect(100, 100, 100, 150)
                                                      << TRect(100, 100, 130, 130);
        QTest::newRow("move off the side is allowed by default") << 0 << QPoint(130, 130) << QPoint(-200, -300) << none
                                                                 << true << kDragRect << TRect(-230, -330, -130, -280);
        QTest::newRow("move stops at the side's edges") << 0 << QPoint(130, 130) << QPoint(-200, -300) << none << false
                                                        << kDragRect << TRect(0, 0, 100, 50);
        // A width of 600 cannot fit in 456, so only one edge can be held. It is the right one: the
        // left becomes 456 - 600 = -144 and the width is kept.
        QTest::newRow("wider than the side ends on its right edge") << 0 << QPoint(30, 30) << QPoint(40, 40) << none
                                                                    << false << TRect(0, 0, 600, 50)
                                                                    << TRect(-144, 10, 456, 60);
        QTest::newRow("resize is clamped to the side") << 4 << QPoint(220, 170) << QPoint(900, 900) << none << false
                                                       << kDragRect << TRect(100, 100, 456, 451);
    }
    void moveOrResize()
    {
        QFETCH(int, handle);
        QFETCH(QPoint, down);
        QFETCH(QPoint, to);
        QFETCH(int, modifiers);
        QFETCH(bool, allowOutside);
        QFETCH(TRect, startRect);
        QFETCH(TRect, expected);
        SetTestSetting(QStringLiteral("AllowMoveOutside"), allowOutside);
        TFillObject *o = Add(startRect);
        o->Selected = true;
        label->FrontSide->BeginDragSelected();
        o->MoveOrResize(uint8_t(handle), to.x(), to.y(), down, Qt::KeyboardModifiers(modifiers), false);
        QCOMPARE(o->Rect, expected);
        QVERIFY(label->FrontSide->Moving);
    }

    void lockedObjectDoesNotMove()
    {
        TFillObject *o = Add(kDragRect);
        o->Selected = true;
        o->Locked = true;
        label->FrontSide->BeginDragSelected();
        label->FrontSide->MoveSelected(0, 300, 300, QPoint(130, 130), Qt::NoModifier);
        QCOMPARE(o->Rect, kDragRect);
        QVERIFY(!label->FrontSide->Moving);
    }

    // A move keeps the renderings, a resize drops them; after a move outside a drag a
    // later change of look rebuilds the rendering.
    void cacheRules()
    {
        // The renders counter tells how often the object built its rendering, so an unchanged
        // count after Redraw means that the cached one was reused.
        TFillObject *o = Add(kDragRect);
        o->Selected = true;
        label->Redraw();
        QCOMPARE(o->renders, 1);
        label->Redraw();
        QCOMPARE(o->renders, 1);

        label->FrontSide->BeginDragSelected();
        label->FrontSide->MoveSelected(0, 140, 140, QPoint(130, 130), Qt::NoModifier);
        o->InvalidateCache(); // a change of look during the drag with the same size
        QVERIFY(!o->Rendering.isNull());
        QCOMPARE(o->renders, 1);
        label->FrontSide->MoveSelected(4, 260, 200, QPoint(220, 170), Qt::NoModifier);
        QVERIFY(o->Rendering.isNull()); // the resize step dropped it
        label->Redraw();
        QCOMPARE(o->renders, 2); // the next redraw rebuilt it
        label->FrontSide->EndDragSelected();

        // Keyboard-style move: no drag. The look change that follows must be rebuilt.
        o->MoveOrResize(0, 150, 150, QPoint(140, 140), Qt::NoModifier, false);
        QVERIFY(!label->FrontSide->Moving);
        // With no drag open, InvalidateCache drops the rendering at once, whereas during the move
        // above it was kept.
        o->InvalidateCache();
        QVERIFY(o->Rendering.isNull());

        // A zoom change drops everything.
        label->Redraw();
        // The Redraw before this gives the object a rendering again; without it the null check
        // would hold whatever SetZoom does.
        label->SetZoom(200);
        QVERIFY(o->Rendering.isNull());
    }

    void transparencyAndShadow()
    {
        TFillObject *o = Add(TRect(0, 0, 10, 10), 0xFF0000FF);
        // Values out of range are clamped, not refused: transparency to between 0 and 100, and in
        // the shadow 9999 becomes 500, -9999 becomes -300 and 300 becomes 100.
        o->SetTransparency(150);
        QCOMPARE(o->Transparency, 100);
        o->SetTransparency(-3);
        QCOMPARE(o->Transparency, 0);
        o->SetShadow(TShadowRec{true, 9999, -9999, 300});
        QCOMPARE(o->Shadow, (TShadowRec{true, 500, -300, 100}));

        o->SetTransparency(50);
        o->SetShadow(TShadowRec{true, 5, 5, 50});
        label->Redraw();
        // 50% of 255 is 127.5, kept as 128. The shadow takes its own 50% on top of that, which
        // gives about 64, or 0x40, in black.
        QCOMPARE(qAlpha(o->Rendering.pixel(0, 0)), 128);
        QCOMPARE(o->ShadowRendering.pixel(0, 0), QRgb(0x40000000)); // 128 x 128 / 255
        // The thumbnail shows the rendering over the key colour, which is then left out.
        QImage chooser(10, 10, QImage::Format_ARGB32);
        chooser.fill(Qt::transparent);
        {
            QPainter p(&chooser);
            o->DrawThumbnail(p, TRect(0, 0, 10, 10));
        }
        // Blue at alpha 128 over white leaves red and green at 255 - 128 = 127, or 0x7F, and blue
        // at 255; the result is opaque.
        QCOMPARE(chooser.pixel(5, 5), QRgb(0xFF7F7FFF));
    }

    // An object far larger than the canvas is rendered only where the canvas shows it,
    // pixel for pixel as its whole rendering would show there, and keeps a small thumbnail.
    void hugeObjectsRenderWhatIsSeen_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"picture", "picture tiled", "shape hatched", "shape gradient", "text"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void hugeObjectsRenderWhatIsSeen()
    {
        QFETCH(QString, kind);
        // 600 x 360 inches at 110%: 63,360 x 38,016 pixels, 9.6 GB as one rendering.
        {
            TCDSide *side = label->FrontSide.get();
            side->Objects->Add(MakeKind(kind, side));
            TCDObject *o = side->Objects->GetItem(0);
            o->SetShadow(TShadowRec{true, 20, 20, 50});
            o->SetRect(TRect(-2000, -1000, -2000 + 600 * 96, -1000 + 360 * 96));
            label->SetZoom(110);
            label->Redraw();
            QImage icon(32, 32, QImage::Format_ARGB32);
            QPainter p(&icon);
            o->DrawThumbnail(p, TRect(0, 0, 32, 32));
            // The canvas plus 512 pixels in each direction, at 4 bytes a pixel: 1112 x 1112 x 4 is
            // about 4.9 MB, against 9.6 GB for the whole.
            const qint64 seen = qint64(canvas.width() + 512) * (canvas.height() + 512) * 4;
            QVERIFY2(o->Rendering.sizeInBytes() <= seen, qPrintable(QString::number(o->Rendering.sizeInBytes())));
            QVERIFY(o->ShadowRendering.sizeInBytes() <= seen);
            QVERIFY(o->Thumbnail.width() <= kThumbnailMaxSide && o->Thumbnail.height() <= kThumbnailMaxSide);
            // A tile is kept whole only up to the pixels of a rendering kept whole.
            if (auto *picture = dynamic_cast<TCDImage *>(o))
                QVERIFY(picture->ScaledCache().sizeInBytes() <= std::max<qint64>(seen, kWholeRenderingPixels * 4));
            if (kind != QLatin1String("text"))
                QVERIFY(!o->Rendering.isNull());
        }

        // At a size still drawn whole on a canvas that holds it, the same object drawn on a
        // small canvas shows the same pixels.
        const TRect r(-300, -200, 2300, 1800); // 2600 x 2000: rendered in part on 600 x 600
        QImage whole(2800, 2200, QImage::Format_ARGB32);
        TCDLabel big(&whole);
        big.SetZoom(100);
        big.FrontSide->Objects->Add(MakeKind(kind, big.FrontSide.get()));
        big.FrontSide->Objects->GetItem(0)->SetRect(r);
        big.Redraw();
        label->SetZoom(100);
        label->FrontSide->Objects->Clear();
        label->FrontSide->Objects->Add(MakeKind(kind, label->FrontSide.get()));
        TCDObject *small = label->FrontSide->Objects->GetItem(0);
        small->SetRect(r);
        label->Redraw();
        // Makes sure the small canvas took the partial path; with a whole rendering, 2600 pixels
        // wide, the comparison below would say nothing about it.
        if (kind != QLatin1String("text"))
            QVERIFY(small->Rendering.width() < r.Width());
        // Both labels draw at 100% with the same canvas offset, so the small canvas must equal the
        // top-left 600 x 600 pixels of the large one.
        QCOMPARE(canvas, whole.copy(0, 0, canvas.width(), canvas.height()));
    }

    void drawingOrder()
    {
        TFillObject *a = Add(TRect(0, 0, 5, 5));
        TFillObject *b = Add(TRect(0, 0, 5, 5));
        TFillObject *c = Add(TRect(0, 0, 5, 5));
        TCDObjectList *list = label->FrontSide->Objects;
        // An argument of true moves one step and false all the way; index 0 is the bottom. From a,
        // b, c the order becomes b, c, a, then b, a, c and at last c, b, a.
        a->MoveDown(true); // bottom: unchanged
        c->MoveUp(true);   // top: unchanged
        QCOMPARE(list->IndexOf(a), 0);
        QCOMPARE(list->IndexOf(c), 2);
        a->MoveUp(false);
        QCOMPARE(list->IndexOf(a), 2);
        a->MoveDown(true);
        QCOMPARE(list->IndexOf(a), 1);
        c->MoveDown(false);
        QCOMPARE(list->IndexOf(c), 0);
        QCOMPARE(list->IndexOf(b), 1);
        // An object that is not in its side's list is left alone.
        TFillObject stray(label->FrontSide.get(), TRect(0, 0, 5, 5));
        stray.MoveUp(true);
        stray.MoveDown(false);
        QCOMPARE(list->Count(), 3);
        QVERIFY(!stray.IsCovered());
    }

    void covering()
    {
        TFillObject *under = Add(TRect(10, 10, 20, 20));
        TFillObject *over = Add(TRect(0, 0, 30, 30));
        QVERIFY(under->IsCovered());
        // An object covers another only when it is fully opaque and encloses it; at 10%
        // transparency the lower one still shows through.
        over->SetTransparency(10);
        QVERIFY(!under->IsCovered());
        over->SetTransparency(0);
        over->Rect = TRect(11, 0, 30, 30);
        QVERIFY(!under->IsCovered());
        label->Redraw();
        QCOMPARE(under->renders, 1);
        over->Rect = TRect(0, 0, 30, 30);
        // Without this the cached rendering could be reused, and the count would stay at 1 even if
        // the lower object were drawn.
        under->InvalidateCache();
        label->Redraw();
        QCOMPARE(under->renders, 1); // covered: not drawn, so not rebuilt
    }

    void keepInsideAndPlaceDefault()
    {
        TFillObject *o = Add(TRect(-20, 440, 80, 470));
        // The size is kept where it fits: the left edge moves from -20 to 0, and the bottom moves
        // up 19 from 470 to 451, taking the top from 440 to 421.
        o->KeepInsideSide();
        QCOMPARE(o->Rect, TRect(0, 421, 100, 451));
        o->Rect = TRect(-50, 10, 550, 20);
        // Here the width is cut from 600 to 456, unlike in a drag, which keeps the width and lets
        // the left edge run off the side.
        o->KeepInsideSide();
        QCOMPARE(o->Rect, TRect(0, 10, 456, 20));
        o->Rect = TRect(0, 0, 100, 40);
        // (456 - 100) / 2 = 178 across, and 0.3 x 96 = 28.8, rounded to 29, down.
        o->PlaceDefault();
        QCOMPARE(o->Rect, TRect(178, 29, 278, 69)); // centred, 0.3 inch down
        TFillObject orphan(nullptr, TRect(1, 2, 3, 4));
        orphan.PlaceDefault();
        QCOMPARE(orphan.Rect, TRect(1, 2, 3, 4));
    }

    void grips()
    {
        TFillObject *o = Add(kHitRect);
        o->Selected = true;
        canvas.fill(Qt::white);
        {
            QPainter p(&canvas);
            o->DrawGrips(p);
        }
        // Canvas rect (30, 30, 130, 80); h = 3, R' = (33, 33, 127, 77); top-left grip
        // (26, 26, 33, 33).
        QCOMPARE(canvas.pixel(26, 26), QRgb(0xFF000000));
        // (32, 32) is the grip's last pixel, as its right and bottom of 33 are exclusive, and (25,
        // 25) lies just outside.
        QCOMPARE(canvas.pixel(32, 32), QRgb(0xFF000000));
        QCOMPARE(canvas.pixel(25, 25), QRgb(0xFFFFFFFF));
        o->Locked = true;
        {
            QPainter p(&canvas);
            o->DrawGrips(p);
        }
        QCOMPARE(canvas.pixel(26, 26), QRgb(0xFFC0C0C0));
        TRenderContext print;
        print.Purpose = TRenderPurpose::Print;
        // The label is in the print context while this scope lives, up to the end of the test. The
        // canvas is whitened again, since the grips drawn before would otherwise still be there.
        const TRenderScope scope(*label, print);
        canvas.fill(Qt::white);
        {
            QPainter p(&canvas);
            o->DrawGrips(p);
        }
        QCOMPARE(canvas.pixel(26, 26), QRgb(0xFFFFFFFF));
    }
};

QTEST_MAIN(TestObject)
#include "tst_object.moc"
