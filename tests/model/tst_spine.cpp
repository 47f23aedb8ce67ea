/*
 * Checks how the spine texts of a back inlay and a DVD box are drawn, by painting labels into
 * in-memory images and measuring the pixels. The drawing tests pick a side, set the zoom, fill in
 * a title whose start is heavier than its end, redraw, and then look at where the ink lies inside
 * each strip. The fold line test reads single pixels instead, first after an editing redraw and
 * then after a print rendering. The services are made anew around each test, before its label
 * exists.
 */
#include "support/TestServices.h"
#include "ModelTestSupport.h"
#include "TextTestSupport.h"
#include "model/document/CDLabel.h"
#include "model/document/RenderScope.h"
#include "model/sides/BackSide.h"
#include "model/sides/DVDBox.h"
#include "model/text/CDSpine.h"

#include <QtTest/QTest>
#include <memory>

namespace {

// The heavy start of the title shows which way a strip reads.
const QString kTitle = QStringLiteral("MMMMMM..........");

// -1: the start is above the middle of the ink (reads top to bottom), 1: below.
int StartOf(const QImage &canvas, const QRect &area)
{
    const Ink ink = InkOf(canvas, area);
    // An empty strip gives 0, as does ink balanced to within 3 pixels. The tests expect -1 or 1,
    // so both cases fail them.
    if (ink.count == 0)
        return 0;
    // Going through QRectF keeps half pixels in the middle of the box. With a box centre of 100
    // and a centroid of 110, d is 10 and the result is 1.
    const double d = ink.cy - QRectF(ink.box).center().y();
    return d > 3 ? 1 : d < -3 ? -1 : 0;
}

} // namespace

class TestSpine : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestServices> services;

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class, since the ink measurements depend on the
        // font.
        if (!HaveArial())
            QSKIP("the Arial twin (Liberation Sans) is not installed");
    }
    void init()
    {
        // Qt Test calls init before every data row too, so no row inherits services from the one
        // before it.
        services = std::make_unique<TestServices>();
        SetTestSetting(QStringLiteral("GridDots"), false);
    }
    // Labels are locals of the test functions, so they are destroyed before the services go.
    void cleanup() { services.reset(); }

    void spinesAreTexts()
    {
        TCDLabel label;
        auto *back = dynamic_cast<TCDSpine *>(label.BackSide->Spine.get());
        // The drawing tests below reach the same two objects with static_cast, and these
        // dynamic_casts are what shows that the types fit.
        auto *box = dynamic_cast<TDVDSpine *>(label.DVDSide->Spine.get());
        QVERIFY(back && box);
        QVERIFY(!dynamic_cast<TDVDSpine *>(back));
        QCOMPARE(back->GetPlainText(), QString());
        QCOMPARE(int(back->VAlign), 1);
        QVERIFY(back->Transparent);
    }

    // Each strip of the back inlay reads as set, at every zoom, on every redraw: the two
    // strips keep renderings of their own.
    void backInlayStrips_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("leftUp");
        QTest::addColumn<int>("rightUp");
        QTest::newRow("defaults 100%") << 100 << 1 << 0;
        QTest::newRow("defaults 200%") << 200 << 1 << 0;
        QTest::newRow("defaults 75%") << 75 << 1 << 0;
        QTest::newRow("swapped") << 100 << 0 << 1;
        QTest::newRow("both up") << 150 << 1 << 1;
    }
    void backInlayStrips()
    {
        QFETCH(int, zoom);
        QFETCH(int, leftUp);
        QFETCH(int, rightUp);
        QImage canvas(1400, 1000, QImage::Format_ARGB32);
        TCDLabel label(&canvas);
        label.FoldLineStyle = 5; // no fold lines over the strips
        label.View().CurrentSideIndex = siBack;
        label.SetZoom(zoom);
        auto *spine = static_cast<TCDSpine *>(label.BackSide->Spine.get());
        spine->SetText(kTitle);
        SetPointSize(*spine, 10);
        spine->LeftSpineUp = leftUp;
        spine->RightSpineUp = rightUp;
        const QPoint o = label.BackSide->GetZoomedCanvasOffset();
        const TRect side = label.BackSide->GetZoomedRect();
        // The zoomed width is used so that both search areas grow with the zoom, one measured from
        // the left edge and one from the right.
        const int strip = spine->GetZoomedRect().Width();
        const QRect left(o.x() + side.Left, o.y() + side.Top, strip, side.Height());
        const QRect right(o.x() + side.Right - strip, o.y() + side.Top, strip, side.Height());
        // The counter is static and keeps counting across labels, so only the difference from here
        // means anything.
        const int before = TCDObject::RenderingsBuilt;
        for (int pass = 0; pass < 2; ++pass) {
            label.Redraw();
            // Text that runs upwards has its heavy start at the bottom, hence 1 for up and -1 for
            // down.
            QCOMPARE(StartOf(canvas, left), leftUp ? 1 : -1);
            QCOMPARE(StartOf(canvas, right), rightUp ? 1 : -1);
            QCOMPARE(TCDObject::RenderingsBuilt - before, 2); // the second redraw builds nothing
        }
        // Rect stays in unzoomed units: this holds in the 75% and 200% rows as well.
        QCOMPARE(spine->Rect, TRect(0, 0, 24, 444));
        QVERIFY(!spine->Selected);
    }

    void dvdStrip_data()
    {
        QTest::addColumn<int>("up");
        QTest::newRow("up") << 1;
        QTest::newRow("down") << 0;
    }
    void dvdStrip()
    {
        QFETCH(int, up);
        QImage canvas(1200, 800, QImage::Format_ARGB32);
        TCDLabel label(&canvas);
        label.FoldLineStyle = 5;
        label.View().CurrentSideIndex = siDVDBox;
        label.SetZoom(100);
        auto *spine = static_cast<TDVDSpine *>(label.DVDSide->Spine.get());
        spine->SetText(kTitle);
        SetPointSize(*spine, 10);
        spine->LeftSpineUp = up;
        label.Redraw();
        const QPoint o = label.DVDSide->GetZoomedCanvasOffset();
        // GetCanvasRect already gives canvas coordinates, so the side's offset is not added here.
        // The offset serves the next check, which covers the area between the side's left edge and
        // the strip.
        const TRect s = spine->GetCanvasRect();
        QCOMPARE(StartOf(canvas, QRect(s.Left, s.Top, s.Width(), s.Height())), up ? 1 : -1);
        // Nothing is drawn outside the strip.
        QCOMPARE(InkOf(canvas, QRect(o.x(), o.y(), s.Left - o.x(), s.Height())).count, 0);
    }

    // Fold lines mark both spines while editing and are left out in print mode.
    void foldLines()
    {
        QImage canvas(700, 600, QImage::Format_ARGB32);
        TCDLabel label(&canvas);
        label.FoldLineStyle = 0;
        label.View().CurrentSideIndex = siBack;
        label.SetZoom(100);
        label.Redraw();
        const QPoint o = label.BackSide->GetZoomedCanvasOffset();
        // At 100% zoom 0.25 inch is 24 pixels, so the left line is expected at x = 23 from the
        // side's edge, and x = 25 must already be clear of it.
        const int s = 24; // 0.25 inch
        const int right = label.BackSide->Rect.Right;
        QCOMPARE(canvas.pixel(o.x() + s - 1, o.y() + 100), qRgb(0, 0, 0));
        QCOMPARE(canvas.pixel(o.x() + right - s + 1, o.y() + 100), qRgb(0, 0, 0));
        QVERIFY(canvas.pixel(o.x() + s + 1, o.y() + 100) != qRgb(0, 0, 0));
        TRenderContext print;
        print.Purpose = TRenderPurpose::Print;
        // The canvas still holds the black fold line from Redraw, so the last check passes only if
        // this drawing paints over that pixel.
        TRenderScope scope(label, print);
        scope.Draw(canvas, *label.BackSide);
        QVERIFY(canvas.pixel(o.x() + s - 1, o.y() + 100) != qRgb(0, 0, 0));
    }
};

// Drawing text needs a GUI application object, which this macro creates.
QTEST_MAIN(TestSpine)
#include "tst_spine.moc"
