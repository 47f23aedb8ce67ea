/*
 * Qt Test cases for the sides of a label: their size, masks, drawing, snapping, hit tests, booklet
 * pages and the folded sleeve. Before each test init builds a label at zoom 100 that draws into a
 * 600 x 600 image, and cleanup drops it, so tests may change the label freely. Tests reach a side
 * through the label, add filled rectangles to it, and compare rectangles, mask bytes or pixels
 * with worked-out numbers. Drawing for the screen goes through Redraw and the view's origin;
 * printing goes through a TRenderScope, whose context applies while the scope lives. At zoom 100 a
 * page point lies 20 pixels further right and down on the canvas.
 */
#include "ModelTestSupport.h"
#include "model/document/CDLabel.h"
#include "model/document/RenderScope.h"
#include "model/objects/CDImage.h"
#include "model/sides/AnySide.h"
#include "model/sides/BackSide.h"
#include "model/sides/Booklet.h"
#include "model/sides/DVDBox.h"
#include "model/sides/RoundSide.h"
#include "model/sides/Sleeve.h"
#include "support/TestServices.h"

#include <QtTest/QTest>
#include <climits>
#include <optional>

// Gives TRect a meta-type, so that it can be a column of a test table.
Q_DECLARE_METATYPE(TRect)

class TestSide : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestServices> services;
    // The label draws through a pointer to this member, so the image has to outlive the label.
    // Being declared before it, the image is also destroyed after it.
    QImage canvas;
    std::unique_ptr<TCDLabel> label;

    static TRenderContext PrintContext(bool bleed)
    {
        TRenderContext context;
        context.Purpose = TRenderPurpose::Print;
        context.Bleed = bleed;
        return context;
    }

    // The side's list owns the object. The returned pointer is for the test's use and is valid
    // only while the object stays in that list.
    TFillObject *Add(TCDSide *side, const TRect &r, QRgb color = 0xFFFF0000)
    {
        auto *o = new TFillObject(side, r, color);
        side->Objects->Add(std::unique_ptr<TCDObject>(o));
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
    // The label goes before the services it was made under, the reverse of the order in init.
    void cleanup()
    {
        label.reset();
        services.reset();
    }

    // Side rectangles at 96 pixels per inch, fresh and after UpdateSideRects.
    void geometry_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<TRect>("fresh");
        QTest::addColumn<TRect>("updated");
        QTest::addColumn<double>("printWidth");
        QTest::addColumn<double>("printHeight");
        // Pixels are inches times 96, rounded: 4.75 x 96 = 456 and 4.7 x 96 = 451.2, so 451. The
        // print size stays in inches and does not carry the rounding.
        QTest::newRow("front") << 0 << TRect(0, 0, 456, 451) << TRect(0, 0, 456, 451) << 4.75 << 4.7;
        QTest::newRow("inside") << 1 << TRect(0, 0, 456, 451) << TRect(0, 0, 456, 451) << 4.75 << 4.7;
        QTest::newRow("back") << 2 << TRect(0, 0, 571, 444) << TRect(0, 0, 571, 444) << 5.95 << 4.625;
        QTest::newRow("disc") << 3 << TRect(0, 0, 466, 466) << TRect(0, 0, 466, 466) << 4.85 << 4.85;
        QTest::newRow("dvd box") << 4 << TRect(0, 0, 1002, 692) << TRect(0, 0, 1002, 692) << 10.433 << 7.205;
        QTest::newRow("booklet") << 5 << TRect(0, 0, 456, 451) << TRect(0, 0, 456, 451) << 4.75 << 4.7;
        QTest::newRow("business card") << 6 << TRect(0, 0, 326, 254) << TRect(0, 0, 326, 254) << 3.4 << 2.65;
        // Created as px(2 x width), updated as 2 x px(width); printed as one panel wide
        // and two panels plus the flap high, from the inch dimensions.
        QTest::newRow("sleeve") << 7 << TRect(0, 0, 945, 472) << TRect(0, 0, 944, 472) << 4.92 << 10.64;
        QTest::newRow("second disc") << 8 << TRect(0, 0, 466, 466) << TRect(0, 0, 466, 466) << 4.85 << 4.85;
        // 6 x 96 = 576 and 4 x 96 = 384.
        QTest::newRow("any size: front size until updated") << 9 << TRect(0, 0, 456, 451) << TRect(0, 0, 576, 384)
                                                            << 6.0 << 4.0;
    }
    void geometry()
    {
        QFETCH(int, index);
        QFETCH(TRect, fresh);
        QFETCH(TRect, updated);
        QFETCH(double, printWidth);
        QFETCH(double, printHeight);
        TCDSide *side = label->GetSide(index);
        // The fresh size has to be checked before UpdateSideRects, which changes it for the sleeve
        // and the any-size side.
        QCOMPARE(side->Rect, fresh);
        label->UpdateSideRects();
        QCOMPARE(side->Rect, updated);
        // The print size may be a sum of several inch values, so it is compared with a small
        // tolerance.
        QVERIFY(qAbs(side->PrintWidth() - printWidth) < 1e-9);
        QVERIFY(qAbs(side->PrintHeight() - printHeight) < 1e-9);
        QCOMPARE(side->CanvasOffset, QPoint(20, 20));
    }

    void parts()
    {
        QCOMPARE(label->BackSide->Spine->Rect, TRect(0, 0, 24, 444));
        // The box is two panels of 486 with a spine of 30 between them: 486 + 30 + 486 = 1002. The
        // printable part is the right-hand panel.
        QCOMPARE(label->DVDSide->Spine->Rect, TRect(486, 0, 516, 692));
        QCOMPARE(label->DVDSide->GetPrintableRect(), TRect(516, 0, 1002, 692));
        QCOMPARE(label->DiscSide->BleedRing, 12);
        // The ring takes 12 pixels from both ends: 466 - 12 = 454.
        QCOMPARE(label->DiscSide->GetPrintableRect(), TRect(12, 12, 454, 454)); // the disc: 442 across
        QCOMPARE(label->BusinessSide->BleedRing, 12);
        label->UpdateSideRects();
        // After the update the sleeve is exactly two panels of 472; the fresh width of 945 has no
        // such half.
        QCOMPARE(label->SleeveSide->GetPrintableRect(), TRect(0, 0, 472, 472));
        // Twice the front side in both directions: 2 x 456 and 2 x 451.
        QCOMPARE(label->ScratchSide->Rect, TRect(0, 0, 912, 902));
        QCOMPARE(label->ScratchSide->CanvasOffset, QPoint(0, 0));
        // Without a canvas there is no margin around the page.
        TCDLabel headless;
        QCOMPARE(headless.FrontSide->CanvasOffset, QPoint(0, 0));
    }

    // Mask bytes: 0 shows, 255 hides. Outside the page 2 of every 16 pixels show while
    // editing ((0, 0) and (2, 2) of each 4 x 4 cell); none in print.
    void mask_data()
    {
        QTest::addColumn<bool>("print");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<int>("value");
        QTest::newRow("edit: cell origin outside") << false << QPoint(0, 0) << 0;
        QTest::newRow("edit: (1, 0) outside") << false << QPoint(1, 0) << 255;
        QTest::newRow("edit: (2, 2) outside") << false << QPoint(2, 2) << 0;
        QTest::newRow("edit: (2, 0) outside") << false << QPoint(2, 0) << 255;
        QTest::newRow("edit: (3, 3) outside") << false << QPoint(3, 3) << 255;
        QTest::newRow("edit: page top-left") << false << QPoint(20, 20) << 0;
        // The page starts at 20 and is 456 x 451, so its last pixel is (20 + 455, 20 + 450).
        QTest::newRow("edit: page last pixel") << false << QPoint(475, 470) << 0;
        // 476 and 20 are multiples of 4, so this is a cell origin and shows, although it lies just
        // outside the page.
        QTest::newRow("edit: right of the page, cell origin") << false << QPoint(476, 20) << 0;
        QTest::newRow("edit: right of the page") << false << QPoint(477, 21) << 255;
        QTest::newRow("print: page top-left") << true << QPoint(0, 0) << 0;
        QTest::newRow("print: page last pixel") << true << QPoint(455, 450) << 0;
        // The same kind of pixel as in the edit row, but printing has no pattern and hides it.
        QTest::newRow("print: outside, cell origin") << true << QPoint(456, 452) << 255;
        QTest::newRow("print: below") << true << QPoint(4, 452) << 255;
    }
    void mask()
    {
        QFETCH(bool, print);
        QFETCH(QPoint, pixel);
        QFETCH(int, value);
        TCDSide *side = label->FrontSide.get();
        // Optional, so that the print context can be set up in a branch and still be active when
        // PrepareMask runs.
        std::optional<TRenderScope> scope;
        if (print) {
            scope.emplace(*label, PrintContext(false));
            // Puts the page at the image's corner, which is why the print rows count from (0, 0)
            // and not from (20, 20).
            scope->ContextOf(*side).Offset = QPoint(0, 0);
        }
        side->PrepareMask(false);
        QCOMPARE(side->DrawMask().size(), QSize(600, 600));
        // The mask has one byte per pixel, so x indexes the scan line directly.
        QCOMPARE(int(side->DrawMask().constScanLine(pixel.y())[pixel.x()]), value);
    }

    // Disc mask: the label and the ring around the hole show; the hole shows only when
    // printing with bleed.
    void discMask_data()
    {
        QTest::addColumn<bool>("print");
        QTest::addColumn<bool>("bleed");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<int>("value");
        // Page at (20, 20) to (486, 486), centre (253, 253), label inset by 12.
        QTest::newRow("edit: on the disc") << false << false << QPoint(253, 52) << 0;
        QTest::newRow("edit: in the hole") << false << false << QPoint(253, 253) << 255;
        // The hole is treated like the area outside the page: 252 is a multiple of 4, so the
        // editing pattern shows here, but not one pixel further at (253, 253).
        QTest::newRow("edit: in the hole, cell origin") << false << false << QPoint(252, 252) << 0;
        QTest::newRow("edit: ring corner") << false << false << QPoint(25, 25) << 255;
        QTest::newRow("print: in the hole") << true << false << QPoint(253, 253) << 255;
        // A cell origin, chosen so that it would show if the editing pattern were used in print.
        QTest::newRow("print: ring corner") << true << false << QPoint(24, 24) << 255;
        QTest::newRow("print with bleed: in the hole") << true << true << QPoint(253, 253) << 0;
        // 230 pixels above the centre: beyond the label's radius of 221 but within the page's 233,
        // so it shows only thanks to the bleed.
        QTest::newRow("print with bleed: in the ring") << true << true << QPoint(253, 23) << 0;
    }
    void discMask()
    {
        QFETCH(bool, print);
        QFETCH(bool, bleed);
        QFETCH(QPoint, pixel);
        QFETCH(int, value);
        std::optional<TRenderScope> scope;
        // When printing, the bleed comes from the scope's context; when editing, from the label
        // itself.
        if (print)
            scope.emplace(*label, PrintContext(bleed));
        else
            label->Bleed = bleed;
        label->DiscSide->PrepareMask(false);
        QCOMPARE(int(label->DiscSide->DrawMask().constScanLine(pixel.y())[pixel.x()]), value);
    }

    void extent()
    {
        TCDSide *side = label->FrontSide.get();
        label->SetZoom(200);
        // Margin and page both scale with the zoom: 20 becomes 40, and 456 x 451 becomes 912 x
        // 902.
        QCOMPARE(side->GetExtent(), QPoint(40 + 912, 40 + 902));
        TFillObject *a = Add(side, TRect(400, 400, 460, 460)); // canvas right 960
        a->SetShadow(TShadowRec{true, -5, -5, 50});
        // 460 x 2 + 40 = 960, beyond the page's 952 and 942. A shadow that falls to the left and
        // up adds nothing.
        QCOMPARE(side->GetExtent(), QPoint(960, 960));
        a->SetShadow(TShadowRec{true, 5, 5, 50});
        // An offset of 5 at zoom 200 reaches 10 pixels, plus one: 960 + 11 = 971.
        QCOMPARE(side->GetExtent(), QPoint(971, 971));
        // Every shadowed object adds its reach, also one that lies inside.
        TFillObject *b = Add(side, TRect(0, 0, 10, 10));
        b->SetShadow(TShadowRec{true, 5, 5, 50});
        // The extent grows object by object in list order: the larger of the extent so far and the
        // object's edge, then the shadow's reach on top. The second object changes no edge, but
        // its shadow adds 11 once more.
        QCOMPARE(side->GetExtent(), QPoint(982, 982));
        b->SetShadow(TShadowRec{true, -5, 0, 50});
        // The two axes are separate. An offset of -5 adds nothing across; an offset of 0 still
        // adds the one pixel down.
        QCOMPARE(side->GetExtent(), QPoint(971, 972));
        // A far-away object is reached (the window scrolls to it); the mask stays capped, as it
        // covers one buffer of the canvas.
        Add(side, TRect(0, 0, 1000000, 1000000));
        // 1000000 x 2 + 40. This object comes last in the list and has no shadow, so the reaches
        // added before it are swallowed by its edge.
        QCOMPARE(side->GetExtent(), QPoint(2000040, 2000040));
        side->PrepareMask(false);
        QCOMPARE(side->Mask.size(), QSize(kMaxCanvasExtent, kMaxCanvasExtent));
    }

    // A canvas too large for one buffer is drawn a window at a time: the window shows exactly
    // the pixels of the whole drawing there, the page, objects half off it, shadows and the
    // pattern through which objects show beside the page included.
    void windowMatchesWholeCanvas_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QPoint>("origin");
        // The origins are not multiples of 4 in both directions, so a pattern counted from the
        // window's corner instead of the canvas's would come out shifted and fail the comparison.
        QTest::newRow("front, odd origin") << int(siFront) << QPoint(37, 53);
        // The window starts left of the page and cuts through the first object, which covers
        // canvas rows 60 to 109.
        QTest::newRow("front, origin below the page's top") << int(siFront) << QPoint(2, 101);
        QTest::newRow("disc, odd origin") << int(siDisc) << QPoint(45, 31);
    }
    void windowMatchesWholeCanvas()
    {
        QFETCH(int, index);
        QFETCH(QPoint, origin);
        // CurrentSide and Redraw go by this index, so it is set before either is used.
        label->View().CurrentSideIndex = index;
        TCDSide *side = label->CurrentSide();
        Add(side, TRect(30, 40, 120, 90));
        // Lies across the page's right edge, 40 pixels on it and 60 beside it.
        TFillObject *half = Add(side, TRect(side->Rect.Right - 40, 60, side->Rect.Right + 60, 140), 0xFF2040C0);
        half->SetShadow(TShadowRec{true, 6, 4, 40});
        label->Redraw();
        const QImage whole = canvas.copy();

        QImage window(300, 250, QImage::Format_ARGB32);
        label->SetCanvas(&window);
        label->View().Origin = origin;
        label->Redraw();
        QCOMPARE(window, whole.copy(QRect(origin, window.size())));
        label->View().Origin = QPoint();
        label->SetCanvas(&canvas);
    }

    // Far out on a canvas larger than any buffer (20 inches at 500%), an object half off the
    // page shows fully on the page and through the 2-in-16 pattern beside it.
    void windowFarOutMasksBesidePage()
    {
        label->Dim.AnyWidth = 20;
        label->Dim.AnyHeight = 20;
        // The any-size side takes its size from Dim only in this call; before it the old rectangle
        // would still apply.
        label->UpdateSideRects();
        label->View().CurrentSideIndex = siAnySize;
        label->SetZoom(500);
        TCDSide *side = label->CurrentSide();
        Add(side, TRect(side->Rect.Right - 40, 20, side->Rect.Right + 40, 60), 0xFF2040C0);
        // 20 inches are 1920 pixels, or 9600 at zoom 500, and the margin of 20 becomes 100, so the
        // page ends at 9700.
        const int pageRight = side->GetZoomedCanvasOffset().x() + side->GetZoomedRect().Right;
        QVERIFY(pageRight > kMaxCanvasExtent);
        QImage window(400, 200, QImage::Format_ARGB32);
        label->SetCanvas(&window);
        // Puts the page's right edge in the middle of the window, at x = 200. The object reaches
        // 40 x 5 = 200 pixels to both sides and starts at canvas row 200, so it covers the whole
        // window.
        label->View().Origin = QPoint(pageRight - 200, 200);
        label->Redraw();
        auto count = [&window](int left, int right) {
            int n = 0;
            for (int y = 40; y < 120; ++y)
                for (int x = left; x < right; ++x)
                    n += window.pixel(x, y) == 0xFF2040C0;
            return n;
        };
        QCOMPARE(count(40, 120), 80 * 80);      // on the page
        // 2 of 16 pixels is one in eight. The counted square is 80 wide and high, a multiple of
        // the 4-pixel cell, so the count is exactly 800 wherever the pattern starts.
        QCOMPARE(count(240, 320), 80 * 80 / 8); // beside it
        label->View().Origin = QPoint();
        label->SetCanvas(&canvas);
    }

    // Moving the object at (50, 50, 150, 100) from canvas (100, 100) by (dx, dy).
    void snapping_data()
    {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("edges");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<int>("gridSize");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<QPoint>("topLeft");
        // The left edge comes to 50 - 45 = 5, close enough to jump to 0. Once an edge has caught,
        // the grid is left out on both axes, so the top stays at 53 and does not go to 60.
        QTest::newRow("left edge near the page edge jumps onto it; no grid then")
            << true << true << false << 20 << -45 << 3 << QPoint(0, 53);
        // Alt turns the edges off and the grid on, even with the grid setting off: 13 goes to 20
        // and 53 to 60, the nearest multiples of 20.
        QTest::newRow("alt: grid instead of edges") << false << true << true << 20 << -37 << 3 << QPoint(20, 60);
        QTest::newRow("edges alone, nothing near") << false << true << false << 20 << -37 << 3 << QPoint(13, 53);
        QTest::newRow("edges alone, near the edge") << false << true << false << 20 << -42 << 3 << QPoint(0, 53);
        QTest::newRow("grid alone") << true << false << false << 20 << -37 << 3 << QPoint(20, 60);
        // The left edge is at 0 already, so there is no distance to jump and it does not count as
        // an edge snap. The grid then moves the top from 53 to 60.
        QTest::newRow("exactly on the edge is no snap: grid still applies")
            << true << true << false << 20 << -50 << 3 << QPoint(0, 60);
        // The right edge comes to 450 and jumps to 456, so the left ends at 456 - 100 = 356.
        QTest::newRow("right edge onto the page's right") << true << true << false << 20 << 300 << 0
                                                          << QPoint(356, 50);
        // The bottom comes to 445 and jumps to 451, so the top ends at 451 - 50 = 401.
        QTest::newRow("bottom edge onto the page's bottom") << true << true << false << 20 << 0 << 345
                                                            << QPoint(50, 401);
        QTest::newRow("no snapping") << false << false << false << 20 << -37 << 3 << QPoint(13, 53);
        // A step of 0 cannot be used for rounding to multiples, so the position stays as dragged.
        QTest::newRow("grid size 0 skips the grid") << true << false << false << 0 << -37 << 3 << QPoint(13, 53);
        QTest::newRow("negative grid size skips the grid") << true << true << false << -5 << -37 << 3
                                                           << QPoint(13, 53);
    }
    void snapping()
    {
        QFETCH(bool, grid);
        QFETCH(bool, edges);
        QFETCH(bool, alt);
        QFETCH(int, gridSize);
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(QPoint, topLeft);
        // The settings are read by the move, so they are set before the drag begins.
        SetTestSetting(QStringLiteral("SnapToGrid"), grid);
        SetTestSetting(QStringLiteral("SnapToEdges"), edges);
        SetTestSetting(QStringLiteral("GridSize"), gridSize);
        TCDSide *side = label->FrontSide.get();
        TFillObject *o = Add(side, TRect(50, 50, 150, 100));
        // The drag calls work on the selected objects only.
        o->Selected = true;
        side->BeginDragSelected();
        // The drag starts at canvas (100, 100), a point inside the object, which covers (70, 70)
        // to (170, 120) there.
        side->MoveSelected(0, 100 + dx, 100 + dy, QPoint(100, 100), alt ? Qt::AltModifier : Qt::NoModifier);
        side->EndDragSelected();
        QCOMPARE(QPoint(o->Rect.Left, o->Rect.Top), topLeft);
    }

    // A grid step below one pixel draws no dots (and must not loop for ever).
    void gridDotsWithoutStep_data()
    {
        QTest::addColumn<int>("gridSize");
        QTest::addColumn<int>("zoom");
        QTest::newRow("zero") << 0 << 100;
        QTest::newRow("negative") << -5 << 100;
        // 5 x 25 / 100 is 1 in whole numbers, still a usable step; 3 x 25 / 100 in the next row is
        // 0.
        QTest::newRow("5 at 25%: step 1") << 5 << 25;
        QTest::newRow("3 at 25%: step 0") << 3 << 25;
    }
    void gridDotsWithoutStep()
    {
        QFETCH(int, gridSize);
        QFETCH(int, zoom);
        SetTestSetting(QStringLiteral("GridDots"), true);
        SetTestSetting(QStringLiteral("GridSize"), gridSize);
        label->SetZoom(zoom);
        label->Redraw();
        const QPoint o = label->FrontSide->GetZoomedCanvasOffset();
        // Integer division on purpose, so that it cuts off the fraction just as the expected steps
        // do.
        const bool dotted = gridSize * zoom / 100 >= 1;
        // With a 1-pixel step every page pixel past the first row and column is a dot.
        QCOMPARE(canvas.pixel(o.x() + 2, o.y() + 2) == qRgb(0, 0, 0), dotted);
    }

    // A hole smaller than the bleed ring has no white hole when printing with bleed.
    void tinyHole()
    {
        // The ring is taken off the hole on both sides, and 10 - 2 x 12 is below zero, so nothing
        // is left to paint white.
        label->Dim.DiscInnerDiameter = 0.1; // 10 pixels, the ring is 12
        TRenderScope scope(*label, PrintContext(true));
        label->DiscSide->Color = clRed;
        scope.ContextOf(*label->DiscSide).Offset = QPoint(12, 12);
        scope.Draw(canvas, *label->DiscSide);
        // The page is 466 wide and starts at 12, so this is the disc's centre. It has the disc's
        // colour because no hole is drawn.
        QCOMPARE(canvas.pixel(12 + 233, 12 + 233), qRgb(255, 0, 0));
        // Changed while the scope is alive: the next Draw picks up the new size. 48 - 2 x 12 = 24.
        label->Dim.DiscInnerDiameter = 0.5; // 48 pixels: a 24-pixel white hole
        scope.Draw(canvas, *label->DiscSide);
        QCOMPARE(canvas.pixel(12 + 233, 12 + 233), qRgb(255, 255, 255));
    }

    // A side drawn a band of rows at a time (a large printed label) comes out pixel for
    // pixel as the whole picture: page, disc outline and hole, a photo resampled in bands,
    // objects and shadows across the mask's edge and across band edges.
    void bandsMatchWholePicture_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("bleed");
        QTest::addColumn<int>("rows");
        QTest::newRow("disc, 64-row bands") << int(siDisc) << false << 64;
        QTest::newRow("disc with bleed, 7-row bands") << int(siDisc) << true << 7;
        QTest::newRow("card, 100-row bands") << int(siBusinessCard) << false << 100;
        QTest::newRow("front with bleed, 33-row bands") << int(siFront) << true << 33;
    }
    void bandsMatchWholePicture()
    {
        QFETCH(int, side);
        QFETCH(bool, bleed);
        QFETCH(int, rows);
        TCDSide *drawn = label->GetSide(side);
        drawn->Color = clYellow;
        // The colours change from row to row and column to column, so a band that samples the
        // photo from a slightly wrong place shows up in the comparison.
        QImage noise(300, 200, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, qRgb((x * 7 + y) & 255, (y * 5) & 255, (x ^ y) & 255));
        auto photo = std::make_unique<TCDImage>(drawn);
        photo->SetPicture(Picture(PictureClass::Bitmap, noise));
        // Reaches past the page on the left and at the bottom, so the photo is also cut by the
        // mask.
        photo->SetRect(TRect(-10, 5, drawn->Rect.Right - 20, drawn->Rect.Bottom + 15));
        drawn->Objects->Add(std::move(photo));
        // Half transparent, so rows drawn twice at a band's edge would come out darker or lighter
        // than in the whole picture.
        TFillObject *edge = Add(drawn, TRect(-15, 40, 90, 130), 0x80206090);
        edge->SetShadow(TShadowRec{true, 6, 6, 40});
        Add(drawn, TRect(100, drawn->Rect.Bottom - 30, 220, drawn->Rect.Bottom + 20), 0xC0F0A000);

        TRenderContext context = PrintContext(bleed);
        context.Zoom = 400;
        TRenderScope scope(*label, context);
        QImage whole(drawn->Rect.Width() * 4 + 40, drawn->Rect.Height() * 4 + 40, QImage::Format_RGB32);
        scope.Draw(whole, *drawn);
        QImage band(whole.width(), rows, QImage::Format_RGB32);
        for (int top = 0; top < whole.height(); top += rows) {
            // The last band may be shorter. For the disc with 64 rows the picture is 466 x 4 + 40
            // = 1904 high: 29 full bands make 1856, and 48 rows remain.
            if (whole.height() - top < rows)
                band = QImage(whole.width(), whole.height() - top, QImage::Format_RGB32);
            // The band is given the size of the whole picture and its own first row, so the layout
            // is worked out for the whole and not for the band.
            scope.DrawRows(band, *drawn, whole.size(), top);
            QCOMPARE(band, whole.copy(0, top, whole.width(), band.height()));
        }
    }

    void snapLines()
    {
        // Makes the sleeve 944 wide, so that its middle line falls on 472.
        label->UpdateSideRects();
        // Page edge, inner edge of the left spine, and inner edge of the right one: 571 - 24 =
        // 547. The order of the lines is part of the comparison.
        QCOMPARE(label->BackSide->GetSnapLines().Lefts, (std::vector<int>{0, 24, 547}));
        QCOMPARE(label->DVDSide->GetSnapLines().Rights, (std::vector<int>{1002, 486, 516}));
        QCOMPARE(label->SleeveSide->GetSnapLines().Lefts, (std::vector<int>{0, 472}));
        label->Bleed = true;
        QCOMPARE(label->FrontSide->GetSnapLines().Lefts, (std::vector<int>{0, -12}));
        // The sleeve gets no bleed line: only its edge and the fold at 472 are there, although
        // bleed is on.
        QCOMPARE(label->SleeveSide->GetSnapLines().Rights, (std::vector<int>{944, 472}));
        // Discs snap to the label's square and to the bleed around it.
        QCOMPARE(label->DiscSide->GetSnapLines().Lefts, (std::vector<int>{12, 0}));
        QCOMPARE(label->DiscSide->GetSnapLines().Bottoms, (std::vector<int>{454, 466}));
        label->SetZoom(25);
        // Snap lines are in zoomed pixels: 12 x 25 / 100 = 3.
        QCOMPARE(label->DiscSide->GetSnapLines().Tops, (std::vector<int>{3, 0}));
    }

    void spineHits_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<TRect>("objectRect"); // empty: no object
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QString>("expected");
        const TRect none;
        // The points are on the canvas, 20 pixels past the page: 25 is page column 5, inside the
        // strip from 0 to 24.
        QTest::newRow("back: left strip, nothing there") << 2 << none << false << QPoint(25, 100) << "spine";
        // Page column 565, inside the right strip, which starts at 571 - 24 = 547. Both strips
        // lead to the same spine object.
        QTest::newRow("back: right strip, nothing there") << 2 << none << false << QPoint(585, 100) << "spine";
        QTest::newRow("back: between the strips") << 2 << none << false << QPoint(200, 100) << "side";
        // Page column 0. The strip's left edge does not belong to it, so the side is hit. The DVD
        // spine behaves the same at 506, which is column 486.
        QTest::newRow("back: page's left edge is not the strip") << 2 << none << false << QPoint(20, 100) << "side";
        QTest::newRow("back: selected picture over the strip") << 2 << TRect(0, 0, 571, 444) << true << QPoint(25, 100)
                                                               << "object";
        // An unselected picture as large as the page gives way to the spine, which could not be
        // clicked otherwise. A selected one wins, and so does a small object over the strip.
        QTest::newRow("back: unselected background-size picture") << 2 << TRect(0, 0, 571, 444) << false
                                                                   << QPoint(25, 100) << "spine";
        QTest::newRow("back: unselected narrow text") << 2 << TRect(0, 50, 40, 150) << false << QPoint(25, 100)
                                                      << "object";
        QTest::newRow("dvd: spine strip") << 4 << none << false << QPoint(520, 100) << "spine";
        QTest::newRow("dvd: spine's left edge is outside") << 4 << none << false << QPoint(506, 100) << "side";
        QTest::newRow("dvd: outside the page") << 4 << none << false << QPoint(5, 5) << "nil";
    }
    void spineHits()
    {
        QFETCH(int, side);
        QFETCH(TRect, objectRect);
        QFETCH(bool, selected);
        QFETCH(QPoint, point);
        QFETCH(QString, expected);
        TCDSide *s = label->GetSide(side);
        TFillObject *o = nullptr;
        if (!objectRect.IsEmpty()) {
            o = Add(s, objectRect);
            o->Selected = selected;
        }
        uint8_t handle = 0;
        const TSideHit hit = s->HitTest(point, handle);
        TCDObject *spine = side == 2 ? label->BackSide->Spine.get() : label->DVDSide->Spine.get();
        // Nil and side are ruled out before the object pointer is compared. An object that is
        // neither the spine nor the one added gives "?", which matches no row.
        const QString got = hit.IsNil() ? "nil" : hit.IsSide() ? "side" : hit.Object == spine ? "spine" : hit.Object == o ? "object" : "?";
        QCOMPARE(got, expected);
    }

    void sideHitTest()
    {
        uint8_t h = 0;
        // 20 + 456 and 20 + 451: one pixel past the last one the mask shows still counts as the
        // side.
        QVERIFY(label->FrontSide->HitTest(QPoint(476, 471), h).IsSide()); // bottom-right included
        QVERIFY(label->FrontSide->HitTest(QPoint(477, 471), h).IsNil());
    }

    void bookletPages()
    {
        TBooklet *b = label->BookletSide.get();
        QCOMPARE(b->PageCount(), 1);
        TFillObject *first = Add(b, TRect(0, 0, 5, 5));
        QCOMPARE(b->AddPage(), 1);
        // A position past the end is brought down to the end, so the new page is number 2.
        QCOMPARE(b->InsertPage(INT_MAX), 2);
        // The page lands in front of the current one, so PageIndex moves from 0 to 1 to stay with
        // the same page and its objects.
        QCOMPARE(b->InsertPage(0), 0); // before the current page
        QCOMPARE(b->PageCount(), 4);
        QCOMPARE(b->PageIndex, 1);   // the current page kept its list
        QCOMPARE(b->Objects->GetItem(0), first);
        // With four pages the valid numbers are 0 to 3; others are ignored.
        b->DeletePage(4);
        b->DeletePage(-1);
        QCOMPARE(b->PageCount(), 4);
        // PageIndex follows the moved page, so the same objects stay current.
        b->MovePage(1, 3);
        QCOMPARE(b->PageIndex, 3);
        QCOMPARE(b->Objects->GetItem(0), first);
        // A target past the end is ignored, not brought into range: the page with the object is
        // still last, as the check after DeletePage(2) depends on.
        b->MovePage(0, 9);
        QCOMPARE(b->PageCount(), 4);
        // Unlike deleting and moving, choosing a page does bring the number into range: 99 becomes
        // 3 and -5 becomes 0.
        b->SetPageIndex(99);
        QCOMPARE(b->PageIndex, 3);
        b->SetPageIndex(-5);
        QCOMPARE(b->PageIndex, 0);
        b->SetPageIndex(2);
        QCOMPARE(b->GetName(), QStringLiteral("Booklet (Page 3)"));
        // Deletes the current page. The next one, which holds the object, moves up into place 2
        // and becomes current.
        b->DeletePage(2);
        QCOMPARE(b->PageIndex, 2);
        QCOMPARE(b->Objects->GetItem(0), first);
        b->DeletePage(3); // beyond the end now
        while (b->PageCount() > 1)
            b->DeletePage(0);
        // The last page is never removed but emptied, so the booklet keeps one page. The object is
        // destroyed here, and its pointer must not be used any more.
        b->DeletePage(0);
        QCOMPARE(b->PageCount(), 1);
        QCOMPARE(b->Objects->Count(), 0);
        // Objects always has to point to the current page's list, also after its page was deleted.
        QCOMPARE(b->Objects, b->Page(0));
        QVERIFY(b->HasBleed());
    }

    void bookletInvalidatesEveryPage()
    {
        TBooklet *b = label->BookletSide.get();
        TFillObject *a = Add(b, TRect(0, 0, 5, 5));
        label->View().CurrentSideIndex = siBooklet;
        // Drawing fills the object's cached rendering while its page is still the current one.
        label->Redraw();
        b->SetPageIndex(b->AddPage());
        TCDObjectList *current = b->Objects;
        // Without this check the test would also pass if nothing had been cached in the first
        // place.
        QVERIFY(!a->Rendering.isNull());
        b->InvalidateObjects(false);
        // The object is on a page that is no longer current, so invalidating has to go through the
        // other pages as well and then leave Objects where it was.
        QVERIFY(a->Rendering.isNull());
        QCOMPARE(b->Objects, current);
    }

    // 944 x 472 of a 4.92-inch sleeve: 472 x 1021 with a flap of 77 rows.
    void sleeveFolded()
    {
        QImage pic(944, 472, QImage::Format_RGB32);
        // The colour of a pixel tells where it came from: red gives the panel, green the column
        // and blue the row, both modulo 256.
        for (int y = 0; y < 472; ++y)
            for (int x = 0; x < 944; ++x)
                pic.setPixel(x, y, qRgb(x < 472 ? 10 : 200, x % 256, y % 256));
        label->SleeveSide->LayoutFolded(pic);
        // The flap, then the two panels one below the other: 77 + 472 + 472 = 1021.
        QCOMPARE(pic.size(), QSize(472, 1021));
        // Expected colour for a point counted from the right panel's own corner.
        auto right = [](int x, int y) { return qRgb(200, (472 + x) % 256, y % 256); };
        QCOMPARE(pic.pixel(0, 77), qRgb(10, 0, 0));             // left panel upright
        QCOMPARE(pic.pixel(471, 77 + 471), qRgb(10, 471 % 256, 471 % 256));
        // A half turn maps column x to 471 - x and row y to 471 - y, so the first pixel comes from
        // the panel's last.
        QCOMPARE(pic.pixel(0, 77 + 472), right(471, 471));     // right panel turned
        QCOMPARE(pic.pixel(471, 1020), right(0, 0));
        // The flap repeats the right panel's top 77 rows, turned as well: flap row 0 comes from
        // row 76, and flap row 76 from row 0.
        QCOMPARE(pic.pixel(236, 0), right(471 - 236, 76));      // flap: top rows turned
        QCOMPARE(pic.pixel(0, 76), right(471, 0));              // full width next to the panel
        QCOMPARE(pic.pixel(37, 0), qRgb(255, 255, 255));        // corners cut by 38 at the edge
        QCOMPARE(pic.pixel(38, 0), right(471 - 38, 76));
        // The cut is the same on the other side, counted from the last column, 471.
        QCOMPARE(pic.pixel(471 - 37, 0), qRgb(255, 255, 255));
    }
};

// Creates the application object before the slots run; Qt needs one for fonts and pixmaps.
QTEST_MAIN(TestSide)
#include "tst_side.moc"
