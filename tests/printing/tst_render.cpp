// The renderer's arithmetic: render zoom and scale, booklet page orders and the crop of
// a label's bleed where it would cover a label already on the sheet.
#include "RenderFixture.h"
#include "support/TestServices.h"

#include "printing/renderer/OverlapCrop.h"
#include "printing/renderer/PrintOrder.h"
#include "printing/renderer/RenderZoom.h"

#include <QtTest/QTest>
#include <cmath>

// Each slot is run once per row of the _data slot that shares its name, and the names in QFETCH
// must match the columns there. The expected values are worked out by hand, so a change of
// rounding in the renderer shows up here.
class TestRender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void renderZoom_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QSize>("picture"); // pixels, in a 1-inch object; empty for none
        QTest::addColumn<int>("zoom");
        QTest::addColumn<double>("scale");
        // 600 dpi is 600 / 96 = 625 % of the screen. Without pictures the side is rendered at only
        // 313 % and stretched by 625 / 313, about 2, to fill the paper.
        QTest::newRow("600 dpi, no pictures") << 600 << QSize() << 313 << 625.0 / 313;
        // 4000 pixels on one inch would allow 4167 %, but the zoom stops at the printer's
        // resolution: 300 / 96 is 312.5 %, taken as 312.
        QTest::newRow("300 dpi, 4000-px picture") << 300 << QSize(4000, 4000) << 312 << 1.0;
        // 200 pixels per inch would need just 208 %, yet a small picture does not pull the zoom
        // below 312.
        QTest::newRow("300 dpi, small picture") << 300 << QSize(200, 200) << 312 << 1.0;
        // The denser direction decides: 1000 pixels over the inch of height ask for more than 625
        // %, while the 100 across would not.
        QTest::newRow("600 dpi, 1000-px tall picture") << 600 << QSize(100, 1000) << 625 << 1.0;
        // Between the limits the picture sets the zoom: 500 / 96 is 521 %, stretched by about 2.4
        // to reach 1250 %.
        QTest::newRow("1200 dpi, 500-px picture") << 1200 << QSize(500, 500) << 521 << 1250.0 / 521;
        QTest::newRow("screen") << 96 << QSize() << 100 << 1.0;
        QTest::newRow("no resolution counts as 300") << 0 << QSize() << 312 << 1.0;
    }
    void renderZoom()
    {
        QFETCH(int, dpi);
        QFETCH(QSize, picture);
        QFETCH(int, zoom);
        QFETCH(double, scale);
        TestServices services;
        TCDLabel label;
        // The object is 96 screen pixels wide and high, which is one inch, so the picture's pixel
        // count is also its pixels per inch.
        if (!picture.isEmpty())
            AddFill(label, siDisc, TRect(20, 20, 116, 116), Qt::red)->pictureSize = picture;
        int gotZoom = 0;
        double gotScale = 0;
        RenderZoomAndScale(dpi, PrintRenderZoom(label), gotZoom, gotScale);
        QCOMPARE(gotZoom, zoom);
        QVERIFY(qAbs(gotScale - scale) < 1e-9);
    }

    void bookletOrder_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("twoPasses");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QList<int>>("order");
        // Pages count from 0 and come in pairs, left then right, one pair per side of a sheet. Two
        // passes give all fronts (7, 0 and 5, 2) before the backs (1, 6 and 3, 4).
        QTest::newRow("8, two passes") << 8 << true << false << 1 << QList<int>{7, 0, 5, 2, 1, 6, 3, 4};
        // Only the backs change places, last sheet first.
        QTest::newRow("8, two passes reversed") << 8 << true << true << 1 << QList<int>{7, 0, 5, 2, 3, 4, 1, 6};
        // In one pass each front is followed at once by its own back.
        QTest::newRow("8, one pass") << 8 << false << false << 1 << QList<int>{7, 0, 1, 6, 5, 2, 3, 4};
        QTest::newRow("5 fill 8, blanks 5..7") << 5 << false << false << 1 << QList<int>{7, 0, 1, 6, 5, 2, 3, 4};
        QTest::newRow("one pass ignores copies") << 4 << false << false << 3 << QList<int>{3, 0, 1, 2};
        // Each pair is repeated before the next one, so the copies of a sheet side lie together.
        QTest::newRow("4, two passes, 2 copies") << 4 << true << false << 2 << QList<int>{3, 0, 3, 0, 1, 2, 1, 2};
        QTest::newRow("1 page") << 1 << true << false << 1 << QList<int>{3, 0, 1, 2};
        // An empty booklet gives an empty list, not a sheet of blanks.
        QTest::newRow("no pages") << 0 << true << false << 1 << QList<int>{};
    }
    void bookletOrder()
    {
        QFETCH(int, pages);
        QFETCH(bool, twoPasses);
        QFETCH(bool, reverse);
        QFETCH(int, copies);
        QFETCH(QList<int>, order);
        // The copies come second here, unlike in the columns above.
        const std::vector<int> got = BookletPrintOrder(pages, copies, twoPasses, reverse);
        QCOMPARE(QList<int>(got.begin(), got.end()), order);
    }

    void overlapCrop_data()
    {
        // A placed label picture (0, 0)-(5, 5) inches with its bleed; the new one is 5 x 5.
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("cropLeft");
        QTest::addColumn<double>("cropTop");
        QTest::addColumn<double>("cropRight");
        QTest::addColumn<double>("cropBottom");
        // The pictures overlap by 0.25 inch, and the new one gives up all but 0.125 of it, so the
        // placed label's own area stays uncovered.
        QTest::newRow("edge to edge on the right") << 4.75 << 0.0 << 0.125 << 0.0 << 0.0 << 0.0;
        QTest::newRow("edge to edge below") << 0.0 << 4.75 << 0.0 << 0.125 << 0.0 << 0.0;
        QTest::newRow("reaching 0.5 in") << 4.5 << 0.0 << 0.375 << 0.0 << 0.0 << 0.0;
        // An overlap of 0.1 inch is within the 0.125 that may remain, so nothing is cut.
        QTest::newRow("only the bleeds touch") << 4.9 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("far apart") << 6.0 << 6.0 << 0.0 << 0.0 << 0.0 << 0.0;
        // Across, the overlap is 0.25 inch, but down it is just 0.1. Both directions must reach
        // past the bleed before anything is cut.
        QTest::newRow("beside, rows apart") << 4.75 << 4.9 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("to the left") << -4.75 << 0.0 << 0.0 << 0.0 << 0.125 << 0.0;
        QTest::newRow("above") << 0.0 << -4.75 << 0.0 << 0.0 << 0.0 << 0.125;
    }
    void overlapCrop()
    {
        QFETCH(double, left);
        QFETCH(double, top);
        QFETCH(double, cropLeft);
        QFETCH(double, cropTop);
        QFETCH(double, cropRight);
        QFETCH(double, cropBottom);
        const TPlacedRect placed{0, 0, 5, 5};
        const TCropInches c = OverlapCrop(TPlacedRect{left, top, left + 5, top + 5}, placed);
        QVERIFY2(qAbs(c.Left - cropLeft) < 1e-9, qPrintable(QString::number(c.Left)));
        QVERIFY2(qAbs(c.Top - cropTop) < 1e-9, qPrintable(QString::number(c.Top)));
        QVERIFY2(qAbs(c.Right - cropRight) < 1e-9, qPrintable(QString::number(c.Right)));
        QVERIFY2(qAbs(c.Bottom - cropBottom) < 1e-9, qPrintable(QString::number(c.Bottom)));

        // The picture (300 pixels per inch, stretched 1:1) loses the same at that edge and
        // its place follows; the result joins the placed list.
        std::vector<TPlacedRect> list{placed};
        QImage picture(1500, 1500, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        double l = left, t = top;
        CropToPlacedLabels(picture, l, t, 300, 1.0, list);
        // lrint rounds halves to the even number: 0.125 inch is 37.5 pixels and becomes 38, while
        // 0.375 inch is 112.5 and becomes 112.
        QCOMPARE(picture.width(), 1500 - int(std::lrint(300 * (cropLeft + cropRight))));
        QCOMPARE(picture.height(), 1500 - int(std::lrint(300 * (cropTop + cropBottom))));
        // The place moves by the exact inches, not by the rounded pixels, and only for cuts at the
        // left or top.
        QVERIFY(qAbs(l - (left + cropLeft)) < 1e-9);
        QVERIFY(qAbs(t - (top + cropTop)) < 1e-9);
        QCOMPARE(list.size(), size_t(2));
    }

    void overlapCropAgainstEveryPlacedLabel()
    {
        // A label between two others loses its bleed on both sides.
        std::vector<TPlacedRect> list{{0, 0, 5, 5}, {9.5, 0, 14.5, 5}};
        // The pixels are left unset, since only the picture's size is checked.
        QImage picture(1500, 1500, QImage::Format_ARGB32);
        double l = 4.75, t = 0;
        CropToPlacedLabels(picture, l, t, 300, 1.0, list);
        // 38 pixels on the left; on the right what the shortened picture still reaches.
        QCOMPARE(picture.width(), 1500 - 38 - 37);
        QVERIFY(qAbs(l - 4.875) < 1e-9);
    }
};

// No application object is made, so a test that draws text here would need QTEST_MAIN instead.
QTEST_APPLESS_MAIN(TestRender)
#include "tst_render.moc"
