/*
 * Draws vector shapes into images and checks chosen pixels, and checks the corner points of
 * polygons and stars without drawing. A pixel test makes a shape on the front side of a fresh
 * document at 100% zoom, sets its fields, draws it through Rendered() and reads the rendering the
 * shape keeps. At that zoom one unit of a rectangle is one pixel, so expected coordinates follow
 * from the rectangle by plain arithmetic. The order matters: a shape holds on to its rendering, so
 * fields have to be set before the first drawing or be followed by InvalidateCache().
 */
#include "model/document/CDLabel.h"
#include "model/objects/CDShape.h"
#include "model/objects/ShapeGeometry.h"
#include "model/sides/FrontSide.h"
#include "support/TestServices.h"

#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <climits>
#include <cmath>

// Lets a TRect travel through QVariant, which addColumn and QFETCH need for the rectangle column
// further down. The macro has to stand outside any namespace and before that use.
Q_DECLARE_METATYPE(TRect)

namespace {

// QRgb is 0xAARRGGBB, so both constants are fully opaque; a black pixel with any transparency does
// not equal Black.
constexpr QRgb Black = 0xFF000000;
constexpr QRgb White = 0xFFFFFFFF;

// True only for alpha 0. A pixel that smoothing has partly covered is neither Clear nor equal to a
// full colour, so the tests probe a little away from curved edges.
bool Clear(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) == 0;
}

bool Is(const QImage &image, int x, int y, QRgb c)
{
    return image.pixel(x, y) == c;
}

} // namespace

class TestCDShape : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestServices> services;
    std::unique_ptr<TCDLabel> label;

    // Properties other than the rectangle keep their defaults. The shape is not added to the
    // side's object list: the caller owns it, and it is gone before cleanup() drops the document
    // it points to.
    std::unique_ptr<TCDShape> Make(int w, int h)
    {
        auto s = std::make_unique<TCDShape>(label->FrontSide.get());
        s->SetRect(TRect(0, 0, w, h));
        return s;
    }
    // The shape's rendering at the document's zoom.
    QImage Rendered(TCDShape &shape)
    {
        // The canvas only gives Draw a painter to work on; what lands there is thrown away and
        // never read, so it is left unfilled. The result is the image that Draw leaves in the
        // shape.
        QImage canvas(1000, 1000, QImage::Format_ARGB32);
        QPainter p(&canvas);
        shape.Draw(p, label->View().Zoom);
        return shape.Rendering;
    }

private Q_SLOTS:
    void init()
    {
        // Runs before each test function and each data row. The services are made before the
        // document and, in cleanup(), released after it.
        services = std::make_unique<TestServices>();
        label = std::make_unique<TCDLabel>();
        label->SetZoom(100);
    }
    void cleanup()
    {
        label.reset();
        services.reset();
    }

    void polygonStartsAtTopAndTurnsClockwise()
    {
        const TRect r(0, 0, 200, 100);
        QCOMPARE(PolygonPoints(4, r, false, 0).first(), QPoint(100, 0));
        // A quarter turn takes the first corner from the top of the diamond, (100, 0), to its
        // right end, (200, 50), so a positive rotation is clockwise on the screen.
        QCOMPARE(PolygonPoints(4, r, false, 90).first(), QPoint(200, 50));
        // Anticlockwise on the screen: the second corner of a diamond is at the left.
        QCOMPARE(PolygonPoints(4, r, false, 0).at(1), QPoint(0, 50));
        // Rotations beyond a turn are the same as within one.
        QCOMPARE(PolygonPoints(5, r, false, 720 + 30), PolygonPoints(5, r, false, 30));
    }

    void starInnerPointsLieOnTheShrunkEllipse()
    {
        const TRect r(0, 0, 200, 200);
        const QVector<QPoint> star = StarPoints(5, r, 0, 0);
        QCOMPARE(star.size(), 10);
        // Depth 200 / 4 = 50: the inner ellipse has radius 50 about (100, 100).
        const QVector<QPoint> inner = PolygonPoints(5, r.Inflate(-50, -50), true, 0);
        // Outer and inner points alternate: even indexes hold the corners of the plain pentagon,
        // odd ones those on the inner ellipse.
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(star[2 * i + 1], inner[i]);
            QCOMPARE(star[2 * i], PolygonPoints(5, r, false, 0)[i]);
        }
        // No depth: every point on the outer ellipse.
        const QVector<QPoint> flat = StarPoints(5, r, 0, -100);
        // Points have whole coordinates and can miss the circle by a fraction of a pixel, so a
        // distance from 99 to 101 passes.
        for (const QPoint &p : flat)
            QVERIFY(qAbs(std::hypot(p.x() - 100.0, p.y() - 100.0) - 100.0) <= 1.0);
    }

    void fittedPentagonTouchesAllFourSides()
    {
        const TRect r(10, 20, 110, 90);
        // A pentagon inscribed in the ellipse falls short of three sides. Here the centre is (60,
        // 55) and the radii are 50 and 35, so the lower corners reach only about 55 + 35 * 0.81 =
        // 83 instead of 90, and the outer ones about 12 and 108 instead of 10 and 110.
        QVector<QPoint> points = PolygonPoints(5, r, false, 0);
        FitPointsToRect(points, r);
        int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
        for (const QPoint &p : points) {
            minX = std::min(minX, p.x()), maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y()), maxY = std::max(maxY, p.y());
        }
        QCOMPARE(minX, r.Left);
        QCOMPARE(maxX, r.Right);
        QCOMPARE(minY, r.Top);
        QCOMPARE(maxY, r.Bottom);
        // Points without spread keep their place instead of going to infinity.
        QVector<QPoint> line = {QPoint(10, 20), QPoint(10, 50)};
        FitPointsToRect(line, r);
        QCOMPARE(line.first().x(), 10);
    }

    void defaultIsWhiteSquareWithFrameInside()
    {
        auto s = std::make_unique<TCDShape>(label->FrontSide.get());
        QCOMPARE(s->Rect, TRect(0, 0, 96, 96));
        const QImage m = Rendered(*s);
        QCOMPARE(m.size(), QSize(96, 96));
        // The default frame is three pixels wide and lies wholly inside the rectangle: 0 to 2 and
        // 93 to 95 are black, 3 and 92 already white. The right and bottom edges are exclusive, so
        // pixel 95 is the last.
        for (int i : {0, 1, 2, 93, 94, 95}) {
            QVERIFY2(Is(m, i, 48, Black), qPrintable(QString::number(i)));
            QVERIFY(Is(m, 48, i, Black));
        }
        for (int i : {3, 48, 92}) {
            QVERIFY(Is(m, i, 48, White));
            QVERIFY(Is(m, 48, i, White));
        }
        QVERIFY(Is(m, 0, 0, Black));
        QVERIFY(Is(m, 95, 95, Black));
        QVERIFY(!s->IsSeeThrough());
    }

    void roundedCornersUseThePercentOfTheShorterSide()
    {
        auto s = Make(200, 100);
        s->SetKind(skRoundRect);
        const QImage m = Rendered(*s);
        // Corner ellipses of 30 x 30: (3, 3) lies outside, (6, 6) inside.
        QVERIFY(Clear(m, 0, 0));
        // The corner's centre is (15, 15) and its radius 15. (3, 3) is about 17 away from it and
        // (6, 6) about 12.7. (196, 96) mirrors (3, 3) in the opposite corner.
        QVERIFY(Clear(m, 3, 3));
        QVERIFY(!Clear(m, 6, 6));
        QVERIFY(Clear(m, 196, 96));
        QVERIFY(Is(m, 100, 1, Black));
        QVERIFY(Is(m, 100, 50, White));
        QVERIFY(s->IsSeeThrough());
    }

    void circleIsCentredInTheLongerDirection()
    {
        auto s = Make(200, 100);
        s->SetKind(skCircle);
        const QImage m = Rendered(*s);
        // The diameter is the shorter side, 100, and the spare 100 pixels are halved, so the
        // circle spans x from 50 to 150. (55, 5) is about 64 from the centre (100, 50), well
        // beyond the radius of 50.
        QVERIFY(Clear(m, 49, 50));
        QVERIFY(Is(m, 51, 50, Black));
        QVERIFY(Is(m, 100, 50, White));
        QVERIFY(Is(m, 148, 50, Black));
        QVERIFY(Clear(m, 150, 50));
        QVERIFY(Is(m, 100, 1, Black));
        QVERIFY(Clear(m, 55, 5));
    }

    void dashedFrameHasScaledDashesInside()
    {
        auto s = Make(200, 100);
        s->PenStyle = spsDash;
        s->FrameWidth = 4;
        s->FillStyle = sfsClear;
        const QImage m = Rendered(*s);
        // Runs along the top edge, away from the corners.
        QList<int> runs;
        // A run is stored as its length, positive for a dash and negative for a gap. It is stored
        // only when the colour changes, so the last run, cut off at x = 180, never enters the
        // list.
        bool black = Is(m, 20, 1, Black);
        int length = 0;
        for (int x = 20; x < 180; ++x) {
            const bool b = Is(m, x, 1, Black);
            if (b == black) {
                ++length;
                continue;
            }
            runs << (black ? length : -length);
            black = b;
            length = 1;
        }
        runs.removeFirst(); // starts anywhere in a dash or gap
        QVERIFY(runs.size() >= 4);
        // Dash and gap grow with the frame width: at width 4 a dash is 4 * 4 = 16 pixels and a gap
        // 2 * 4 = 8.
        for (int run : runs)
            QVERIFY2(run == 16 || run == -8, qPrintable(QString::number(run)));
        // Four pixels thick, starting on the rectangle's edge.
        int dash = 20;
        // The search ends because the runs checked above prove that there are dashes in this row.
        while (!Is(m, dash, 1, Black))
            ++dash;
        for (int y = 0; y < 4; ++y)
            QVERIFY(Is(m, dash, y, Black));
        QVERIFY(Clear(m, dash, 4));
    }

    void diagonalLines_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QPoint>("on1");
        QTest::addColumn<QPoint>("on2");
        QTest::addColumn<QPoint>("off");
        // The enum is cast because the value's type must match the column's declared type exactly.
        // Here "on1" and "on2" lie near the ends of the line and "off" is a corner it must not
        // touch.
        QTest::newRow("top-right to bottom-left") << int(skLineForwardDiagonal) << QPoint(99, 1) << QPoint(1, 99)
                                                  << QPoint(0, 0);
        QTest::newRow("top-left to bottom-right") << int(skLineBackwardDiagonal) << QPoint(0, 0) << QPoint(99, 99)
                                                  << QPoint(99, 1);
    }
    void diagonalLines()
    {
        QFETCH(int, kind);
        QFETCH(QPoint, on1);
        QFETCH(QPoint, on2);
        QFETCH(QPoint, off);
        auto s = Make(100, 100);
        s->SetKind(kind);
        s->FrameWidth = 1;
        const QImage m = Rendered(*s);
        QVERIFY(Is(m, on1.x(), on1.y(), Black));
        QVERIFY(Is(m, on2.x(), on2.y(), Black));
        // The centre lies on both diagonals, so this check holds for either kind.
        QVERIFY(Is(m, 50, 50, Black));
        QVERIFY(Clear(m, off.x(), off.y()));
    }

    void hatchOrientation_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QPoint>("along");
        QTest::newRow("horizontal") << int(sfsHorizontal) << QPoint(1, 0);
        QTest::newRow("vertical") << int(sfsVertical) << QPoint(0, 1);
        QTest::newRow("forward diagonal") << int(sfsFDiagonal) << QPoint(1, 1);
        // y grows downwards, so (1, -1) is a step up and to the right.
        QTest::newRow("back diagonal") << int(sfsBDiagonal) << QPoint(1, -1);
    }
    void hatchOrientation()
    {
        QFETCH(int, style);
        QFETCH(QPoint, along);
        auto s = Make(64, 64);
        s->FillStyle = uint8_t(style);
        s->FillColor = 0x0000FF; // red
        // Without a frame the only visible pixels belong to the hatch.
        s->PenStyle = spsClear;
        const QImage m = Rendered(*s);
        int lines = 0;
        int gaps = 0;
        for (int y = 8; y < 56; ++y) {
            for (int x = 8; x < 56; ++x) {
                if (Clear(m, x, y)) {
                    ++gaps;
                    continue;
                }
                QCOMPARE(m.pixel(x, y), qRgb(255, 0, 0));
                // A hatch line goes on in its own direction, so the next pixel along it must be
                // painted as well. The 8-pixel margin keeps both the frame area and this neighbour
                // inside the 64 x 64 image.
                QVERIFY(!Clear(m, x + along.x(), y + along.y()));
                ++lines;
            }
        }
        // An empty fill or a solid one would pass the neighbour check; these two bounds rule them
        // out. Of the 48 * 48 = 2304 pixels, more than 100 but fewer than half must be painted.
        QVERIFY(lines > 100);
        QVERIFY(gaps > lines);
    }

    void gradientStarKeepsItsFrame()
    {
        auto star = Make(200, 200);
        star->SetKind(skStar);
        star->FillStyle = sfsGradient;
        star->FillColor = 0x0000FF;
        star->GradientColor = 0;
        star->FrameColor = 0xFF0000; // blue
        const QImage m = Rendered(*star);
        QVERIFY(Clear(m, 0, 0));
        QVERIFY(Clear(m, 199, 199));
        const QRgb centre = m.pixel(100, 100);
        QVERIFY(qRed(centre) > 0 && qGreen(centre) == 0 && qBlue(centre) == 0);
        // The fill runs from FillColor on the left to GradientColor on the right, here from red to
        // black, so red must fade between the two points.
        QVERIFY(qRed(m.pixel(60, 100)) > qRed(m.pixel(140, 100)));
        // Counts only pixels of pure, opaque blue; edge pixels mixed with another colour are left
        // out.
        const auto blues = [](const QImage &image) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    n += image.pixel(x, y) == qRgb(0, 0, 255);
            return n;
        };
        // The frame is painted over the gradient: it is as whole as without a fill.
        auto framed = Make(200, 200);
        framed->Assign(*star);
        framed->FillStyle = sfsClear;
        // Without this lower bound two stars lacking any frame would compare equal.
        QVERIFY(blues(m) > 500);
        QCOMPARE(blues(m), blues(Rendered(*framed)));
    }

    void lookChangesOnlyAfterInvalidate()
    {
        auto s = Make(50, 50);
        QVERIFY(Is(Rendered(*s), 0, 0, Black));
        // Writing the field directly does not drop the kept rendering, so the next drawing still
        // shows the old black frame until InvalidateCache() is called.
        s->FrameColor = 0x0000FF;
        QVERIFY(Is(Rendered(*s), 0, 0, Black));
        s->InvalidateCache();
        QCOMPARE(Rendered(*s).pixel(0, 0), qRgb(255, 0, 0));
    }

    void outOfRangeValuesDrawAsDefaults()
    {
        auto good = Make(80, 60);
        auto odd = Make(80, 60);
        odd->Kind = 200;
        odd->PenStyle = 99;
        odd->FillStyle = 77;
        // Unknown values stay in the fields and are replaced by the defaults only while drawing;
        // the result must match an untouched shape pixel for pixel.
        QCOMPARE(Rendered(*odd), Rendered(*good));
        QVERIFY(!odd->IsSeeThrough());

        auto gradient = Make(80, 60);
        gradient->FillStyle = sfsGradient;
        gradient->FillColor = 0x0000FF;
        auto wrongKind = Make(80, 60);
        wrongKind->Assign(*gradient);
        wrongKind->GradientKind = 0;
        QCOMPARE(Rendered(*wrongKind), Rendered(*gradient));

        auto polygon = Make(80, 60);
        polygon->SetKind(skPolygon);
        polygon->Points = 1000;
        // The number of corners is held between 3 and 100, whatever the field contains.
        QCOMPARE(polygon->EffectivePoints(), 100);
        polygon->Points = -5;
        QCOMPARE(polygon->EffectivePoints(), 3);
        polygon->Rotation = 725;
        // Whole turns are dropped and the sign is kept: 725 - 720 = 5 and -725 + 720 = -5.
        QCOMPARE(polygon->EffectiveRotation(), 5);
        polygon->Rotation = -725;
        QCOMPARE(polygon->EffectiveRotation(), -5);
    }

    void degenerateShapesDrawWithoutCrash_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<TRect>("rect");
        QTest::addColumn<int>("frameWidth");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("adjust");
        QTest::addColumn<int>("penStyle");
        for (int kind : {int(skDiamond), int(skStar), int(skPolygon), int(skRoundRect), int(skLineCenterHoriz),
                         int(skLineForwardDiagonal)}) {
            // The kind's number starts each row name, which keeps the nine cases apart for the six
            // kinds.
            const QByteArray k = QByteArray::number(kind);
            QTest::newRow((k + " empty").constData()) << kind << TRect(0, 0, 0, 0) << 3 << 5 << 0 << 6;
            QTest::newRow((k + " one pixel").constData()) << kind << TRect(0, 0, 1, 1) << 3 << 5 << 0 << 6;
            QTest::newRow((k + " one pixel high").constData()) << kind << TRect(0, 0, 300, 1) << 3 << 5 << 0 << 1;
            // Right and bottom are smaller than left and top here, giving a width and a height of
            // -40.
            QTest::newRow((k + " inverted").constData()) << kind << TRect(50, 50, 10, 10) << 3 << 5 << 0 << 6;
            QTest::newRow((k + " frame wider than shape").constData()) << kind << TRect(0, 0, 20, 20) << 40 << 5 << 0 << 3;
            QTest::newRow((k + " huge frame").constData()) << kind << TRect(0, 0, 20, 20) << INT_MAX << 5 << 0 << 6;
            QTest::newRow((k + " negative frame").constData()) << kind << TRect(0, 0, 20, 20) << -7 << 5 << 0 << 2;
            QTest::newRow((k + " extreme counts").constData()) << kind << TRect(0, 0, 40, 40) << 3 << INT_MAX << INT_MIN << 4;
            QTest::newRow((k + " extreme adjust").constData()) << kind << TRect(0, 0, 40, 40) << 3 << INT_MIN << INT_MAX << 6;
        }
    }
    void degenerateShapesDrawWithoutCrash()
    {
        QFETCH(int, kind);
        QFETCH(TRect, rect);
        QFETCH(int, frameWidth);
        QFETCH(int, points);
        QFETCH(int, adjust);
        QFETCH(int, penStyle);
        auto s = Make(0, 0);
        s->SetRect(rect);
        s->SetKind(kind);
        s->FrameWidth = frameWidth;
        s->Points = points;
        s->StarAdjust = adjust;
        s->PenStyle = uint8_t(penStyle);
        // INT_MIN has no positive counterpart in an int, so the drawing code may not simply negate
        // the angle.
        s->Rotation = INT_MIN;
        s->FillStyle = sfsGradient;
        const QImage m = Rendered(*s);
        // A shape may end up with no rendering at all; if there is one, its size must agree with
        // what the shape reports.
        if (!m.isNull())
            QCOMPARE(m.size(), QSize(s->ZoomedWidth(), s->ZoomedHeight()));
    }

    void assignTakesOnlyShapes()
    {
        auto a = Make(10, 20);
        a->Kind = skStar;
        a->PenStyle = spsDot;
        a->FrameColor = 1;
        a->FrameWidth = 9;
        a->FillStyle = sfsCross;
        a->FillColor = 2;
        a->Rounding = 11;
        a->GradientKind = 7;
        a->GradientColor = 3;
        a->Points = 8;
        a->StarAdjust = -40;
        a->Rotation = 33;
        // The target starts with another rectangle and default properties, so a field that Assign
        // forgets shows up as a difference.
        auto b = Make(1, 1);
        b->Assign(*a);
        QCOMPARE(b->Rect, a->Rect);
        QCOMPARE(b->Kind, a->Kind);
        QCOMPARE(b->PenStyle, a->PenStyle);
        QCOMPARE(b->FrameColor, a->FrameColor);
        QCOMPARE(b->FrameWidth, a->FrameWidth);
        QCOMPARE(b->FillStyle, a->FillStyle);
        QCOMPARE(b->FillColor, a->FillColor);
        QCOMPARE(b->Rounding, a->Rounding);
        QCOMPARE(b->GradientKind, a->GradientKind);
        QCOMPARE(b->GradientColor, a->GradientColor);
        QCOMPARE(b->Points, a->Points);
        QCOMPARE(b->StarAdjust, a->StarAdjust);
        QCOMPARE(b->Rotation, a->Rotation);
        TCDObject plain(label->FrontSide.get());
        plain.Rect = TRect(5, 5, 6, 6);
        // A plain object is no shape, so even the rectangle, which both types have, stays as it
        // was.
        b->Assign(plain);
        QCOMPARE(b->Rect, a->Rect);
    }
};

// The class with Q_OBJECT is declared in this source file, so the generated moc code has to be
// included below it.
QTEST_MAIN(TestCDShape)
#include "tst_cdshape.moc"
