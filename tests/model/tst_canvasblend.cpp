// The screen's own blending and its cached masked copies give the painter's pixels.
#include "ModelTestSupport.h"
#include "support/TestServices.h"
#include "model/document/CDLabel.h"
#include "model/image/PNGObjectFunctions.h"
#include "model/objects/CanvasBlend.h"
#include "model/objects/CDObjectList.h"
#include "model/sides/FrontSide.h"
#include "model/sides/RoundSide.h"

#include <QtCore/QRandomGenerator>
#include <QtGui/QPainter>
#include <QtTest/QTest>

// QtTest carries data columns in a QVariant, so TRect has to be a declared metatype before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(TRect)

namespace {

// Every alpha (rows) and red value (columns), with green and blue spread out.
QImage AllAlphasAndValues()
{
    // The straight format keeps colour apart from alpha, so even the row with alpha 0 holds its
    // full colours. The pixel at (10, 3), for instance, has red 10, green 73, blue 245 and alpha
    // 3.
    QImage img(256, 256, QImage::Format_ARGB32);
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c)
            img.setPixel(c, a, qRgba(c, (c * 7 + a) & 255, 255 - c, a));
    return img;
}

QImage Canvas(int w, int h, QRgb color)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(color);
    return img;
}

// A document with overlapping translucent, shadowed and selected objects on the front,
// some of them over the page's edge, and one on the disc.
struct TDesign
{
    // Declared before the label, whose initialiser takes this address. Members are destroyed in
    // reverse order, so the canvas also outlives the label that points at it.
    QImage canvas = Canvas(700, 700, 0xFFF0F0F0);
    std::unique_ptr<TCDLabel> label = std::make_unique<TCDLabel>(&canvas);

    TDesign()
    {
        TCDSide *front = label->FrontSide.get();
        for (int i = 0; i < 12; ++i) {
            // Three rows of four. Neighbours are 20 apart and 50 wide, so they overlap by 30, and
            // each row starts 40 further left and 15 lower. Object 5 lands at (360, 405).
            const int x = 380 + (i % 4) * 20 - 40 * (i / 4);
            const int y = 390 + (i / 4) * 15;
            // Alpha runs from 90 to 222, so no object is opaque. Red passes 255 from object 9 on
            // and qRgba keeps its low byte, which makes 270 into 14.
            auto o = std::make_unique<TFillObject>(front, TRect(x, y, x + 50, y + 40),
                                                   qRgba(30 * i, 255 - 20 * i, 90, 90 + 12 * i));
            // The three moduli differ so that the traits mix: 0, 3, 6 and 9 have shadows, 1, 5 and
            // 9 are more transparent, and 0, 5 and 10 are selected. Object 9 has both a shadow and
            // transparency.
            if (i % 3 == 0)
                o->SetShadow(TShadowRec{true, 6, 4, 40});
            if (i % 4 == 1)
                o->SetTransparency(35);
            o->Selected = i % 5 == 0;
            front->Objects->Add(std::move(o));
        }
        TCDSide *disc = label->DiscSide.get();
        disc->Objects->Add(std::make_unique<TFillObject>(disc, TRect(-10, 200, 120, 260), qRgba(200, 40, 40, 180)));
        label->SetZoom(100);
    }
    TCDObject *Object(int i) const { return label->FrontSide->Objects->GetItem(i); }
    // Draws one side at one zoom and returns a deep copy, since the next call draws into the same
    // canvas. The side index is set first because the mask is prepared for whichever side is
    // current. The zoom is set only when it differs, so a repeated call starts from what the
    // previous drawing left behind.
    QImage Drawn(int side, int zoom)
    {
        label->View().CurrentSideIndex = side;
        if (label->View().Zoom != zoom)
            label->SetZoom(zoom);
        label->CurrentSide()->PrepareScreenMask(false);
        label->Redraw();
        return canvas.copy();
    }
};

} // namespace

class TestCanvasBlend : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestServices> services;

private Q_SLOTS:
    void init() { services = std::make_unique<TestServices>(); }
    void cleanup() { services.reset(); }

    // Every source alpha and channel value over every destination value, straight and
    // premultiplied, gives what the painter gives with the premultiplied copy.
    void blendMatchesPainter()
    {
        const QImage straight = AllAlphasAndValues();
        const QImage premultiplied = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int d = 0; d < 256; ++d) {
            // The destination is opaque and its three channels differ, so a mixed-up channel
            // shows. For d = 100 it is (100, 155, 44).
            const QRgb under = qRgb(d, 255 - d, (d * 3) & 255);
            // At (3, 1) the 256 x 256 image leaves a border of three columns on the left, one on
            // the right and one row above and below. A pixel written outside the image's rectangle
            // therefore breaks the comparison too.
            QImage expected = Canvas(260, 258, under);
            QImage fromStraight = expected;
            QImage fromPremultiplied = expected;
            {
                // The painters live in their own blocks so that they have finished with their
                // images before the comparison.
                QPainter p(&expected);
                p.drawImage(QPoint(3, 1), premultiplied);
            }
            {
                QPainter p(&fromStraight);
                DrawImageAt(p, 3, 1, straight);
            }
            {
                QPainter p(&fromPremultiplied);
                DrawImageAt(p, 3, 1, premultiplied);
            }
            if (fromStraight != expected || fromPremultiplied != expected)
                QFAIL(qPrintable(QStringLiteral("differs over destination value %1").arg(d)));
        }
    }

    // See-through canvas pixels, a translated or clipped painter and images partly off
    // the canvas fall back to, or agree with, the painter.
    void blendEdgeCases_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("see-through canvas rows") << 0;
        QTest::newRow("translated painter") << 1;
        QTest::newRow("clipped painter") << 2;
        QTest::newRow("partly off the canvas") << 3;
    }
    void blendEdgeCases()
    {
        QFETCH(int, mode);
        // A fixed seed for each row makes a failure repeatable.
        QRandomGenerator rng(mode + 1);
        QImage src(40, 30, QImage::Format_ARGB32);
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x)
                src.setPixel(x, y, rng.generate());
        QImage expected = Canvas(64, 48, 0xFF336699);
        // Row 7 lies under the image, which covers rows 3 to 32. Its alpha runs from 0 to 189, so
        // none of its pixels is opaque, while the rows around it still are.
        if (mode == 0)
            for (int x = 0; x < 64; ++x)
                expected.setPixel(x, 7, qRgba(x * 4, 20, 200, x * 3));
        // Copied after the see-through row is written, so both drawings start from the same
        // pixels.
        QImage own = expected;
        // At (-9, 30) the 40 x 30 image loses its first nine columns and its last twelve rows, so
        // both the start and the end of the copied area need cutting.
        const QPoint at = mode == 3 ? QPoint(-9, 30) : QPoint(5, 3);
        const auto setUp = [mode](QPainter &p) {
            // The image lands at (12, 1) instead of (5, 3), so coordinates taken without the
            // painter's transform would give a different picture.
            if (mode == 1)
                p.translate(7, -2);
            if (mode == 2)
                p.setClipRect(QRect(10, 5, 20, 20));
        };
        {
            QPainter p(&expected);
            setUp(p);
            p.drawImage(at, src.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
        {
            QPainter p(&own);
            setUp(p);
            DrawImageAt(p, at.x(), at.y(), src);
        }
        QCOMPARE(own, expected);
    }

    // The masked copy drawn whole equals the masked drawing, wherever the image lies
    // against the mask.
    void maskedCopy_data()
    {
        QTest::addColumn<TRect>("rect");
        QTest::addColumn<bool>("hides");
        QTest::newRow("inside the clear page") << TRect(20, 20, 50, 40) << false;
        QTest::newRow("across the page edge") << TRect(70, 50, 100, 70) << true;
        QTest::newRow("left of and above the mask") << TRect(-12, -6, 18, 14) << true;
        QTest::newRow("past the mask's right edge") << TRect(85, 10, 115, 30) << true;
    }
    void maskedCopy()
    {
        QFETCH(TRect, rect);
        QFETCH(bool, hides);
        QImage mask(100, 80, QImage::Format_Grayscale8);
        // The page is 0 in columns 10 to 79 and rows 10 to 59. Outside it the value is 40 to 255
        // and never 0, so an image reaching past the page by a single pixel already meets the
        // mask.
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                mask.scanLine(y)[x] = (x >= 10 && x < 80 && y >= 10 && y < 60) ? 0 : uint8_t(40 + (x * 13 + y) % 216);
        QRandomGenerator rng(7);
        QImage src(rect.Width(), rect.Height(), QImage::Format_ARGB32);
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x)
                src.setPixel(x, y, rng.generate());
        // Checked before drawing, because the expected answer also picks the way the image is
        // drawn below.
        QCOMPARE(MaskHidesUnder(mask, rect, src.width(), src.height()), hides);
        // Larger than the 100 x 80 mask, so the image ending at column 115 is compared beyond the
        // mask's right edge as well.
        QImage expected = Canvas(130, 100, 0xFFFFFFFF);
        QImage own = expected;
        {
            QPainter p(&expected);
            DrawPNGMasked(p, src, mask, rect);
        }
        {
            QPainter p(&own);
            // Where the mask hides nothing, the plain source must already equal the masked
            // drawing. Otherwise the mask is worked into a premultiplied copy first.
            DrawImageAt(p, rect.Left, rect.Top, hides ? MaskedPremultiplied(src, mask, rect) : src);
        }
        QCOMPARE(own, expected);
    }

    // Redraws from the kept renderings and masked copies give the pixels of a design
    // drawn afresh: after moving objects across the page edge, changing the zoom and
    // switching sides.
    void cachedRedrawsMatchFreshOnes_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("moved across the page edge") << 0;
        QTest::newRow("zoom changed") << 1;
        QTest::newRow("side switched and back") << 2;
    }
    void cachedRedrawsMatchFreshOnes()
    {
        QFETCH(int, step);
        TDesign used;
        // Drawn twice, so that the second pass runs with whatever the first one kept.
        used.Drawn(siFront, 100);
        used.Drawn(siFront, 100);
        // Shared by both designs so that they end in the same layout. Object 0 goes from (380,
        // 390) to (440, 430) and object 7 from (400, 405) to (200, 255).
        const auto move = [](TDesign &d) {
            d.Object(0)->SetRect(d.Object(0)->Rect.Offset(60, 40));
            d.Object(7)->SetRect(d.Object(7)->Rect.Offset(-200, -150));
        };
        move(used);
        int zoom = 100;
        if (step == 1) {
            // The moved objects are drawn once at 100 first, so the change to 250 meets renderings
            // made for the old zoom at the new places.
            used.Drawn(siFront, 100);
            zoom = 250;
        }
        if (step == 2) {
            used.Drawn(siDisc, 100);
            used.Drawn(siDisc, 100);
        }
        const QImage cached = used.Drawn(siFront, zoom);

        TDesign fresh;
        // Moved before its first drawing, so this design holds nothing rendered at the old places.
        move(fresh);
        QCOMPARE(cached, fresh.Drawn(siFront, zoom));
        // The disc was drawn before the front came back, so its kept state is compared as well.
        if (step == 2)
            QCOMPARE(used.Drawn(siDisc, zoom), fresh.Drawn(siDisc, zoom));
    }
};

QTEST_MAIN(TestCanvasBlend)
#include "tst_canvasblend.moc"
