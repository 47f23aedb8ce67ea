/*
 * Checks the gradient ramps and the painting of them onto a canvas. GradientImage builds a ramp
 * for a size, a style number and two colours, and the tests read single pixels of it to see where
 * each colour lies. DrawGradient puts such a gradient into a rectangle, optionally limited by a
 * path, and the tests look at pixels on both sides of the borders. Style numbers start at 1, and
 * unknown ones are drawn as style 1.
 */
#include "platform/gradient/DrawGradient.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtTest/QTest>

class TestGradient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stylesAreDistinctRamps();
    void rampEnds_data();
    void rampEnds();
    void drawnInsideRectAndClip();
    void outOfRangeStyleIsTheFirst();
};

void TestGradient::stylesAreDistinctRamps()
{
    QList<QImage> ramps;
    for (int style = GradientStyleFirst; style <= GradientStyleLast; ++style) {
        const QImage ramp = GradientImage(QSize(60, 40), style, Qt::red, Qt::blue);
        QVERIFY(!GradientStyleName(style).isEmpty());
        // Every ramp mixes only the two colours and reaches both ends.
        bool sawBegin = false, sawEnd = false;
        for (int y = 0; y < ramp.height(); ++y) {
            for (int x = 0; x < ramp.width(); ++x) {
                const QRgb c = ramp.pixel(x, y);
                QCOMPARE(qGreen(c), 0);
                // Going from pure red to pure blue, the two channels add up to 255 in every
                // mixture. The allowance of 1 covers each channel being rounded separately.
                QVERIFY(qAbs(qRed(c) + qBlue(c) - 255) <= 1);
                // A threshold near the maximum is used because a style need not hit the exact end
                // colour at this size; rampEnds checks exact colours for chosen styles.
                sawBegin = sawBegin || qRed(c) >= 240;
                sawEnd = sawEnd || qBlue(c) >= 240;
            }
        }
        QVERIFY2(sawBegin && sawEnd, qPrintable(GradientStyleName(style)));
        // Compares with every earlier ramp, so each pair of styles is checked once. Index 0 holds
        // style 1, which is why the message adds one to get the name.
        for (int other = 0; other < ramps.size(); ++other)
            QVERIFY2(ramps[other] != ramp, qPrintable(GradientStyleName(style) + " = " + GradientStyleName(other + 1)));
        ramps.append(ramp);
    }
    QVERIFY(GradientStyleName(0).isEmpty());
    QVERIFY(GradientStyleName(24).isEmpty());
}

void TestGradient::rampEnds_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QPoint>("beginAt");
    QTest::addColumn<QPoint>("endAt");
    // In a 41 x 21 ramp: where the begin and the end colour lie exactly.
    QTest::newRow("horizontal") << int(GradientStyle::Horizontal) << QPoint(0, 10) << QPoint(40, 0);
    QTest::newRow("vertical") << int(GradientStyle::Vertical) << QPoint(5, 0) << QPoint(40, 20);
    QTest::newRow("forward diagonal") << int(GradientStyle::ForwardDiagonal) << QPoint(0, 0) << QPoint(40, 20);
    QTest::newRow("backward diagonal") << int(GradientStyle::BackwardDiagonal) << QPoint(40, 0) << QPoint(0, 20);
    // The begin colour lies at the outer columns and the end colour in the middle one. The odd
    // width 41 gives an exact middle, column 20 of 0 to 40.
    QTest::newRow("horizontal center") << int(GradientStyle::HorizontalCenter) << QPoint(40, 3) << QPoint(20, 3);
    QTest::newRow("radial") << int(GradientStyle::Radial) << QPoint(20, 10) << QPoint(40, 20);
    QTest::newRow("radial bottom right") << int(GradientStyle::RadialBottomRight) << QPoint(40, 20) << QPoint(0, 0);
    // The end colour is reached on the whole border, not just in the corners. Point (7, 0) is 10
    // rows above the centre, the full half height, but only 13 of 20 columns away from it.
    QTest::newRow("rectangular") << int(GradientStyle::Rectangular) << QPoint(20, 10) << QPoint(7, 0);
    // The ramp consists of flat bands, so both end colours are already exact some pixels inside
    // the edges, at columns 4 and 38.
    QTest::newRow("steps") << int(GradientStyle::HorizontalSteps) << QPoint(4, 4) << QPoint(38, 4);
}

void TestGradient::rampEnds()
{
    QFETCH(int, style);
    QFETCH(QPoint, beginAt);
    QFETCH(QPoint, endAt);
    const QImage ramp = GradientImage(QSize(41, 21), style, QColor(200, 100, 0), QColor(0, 100, 200));
    QCOMPARE(ramp.pixel(beginAt), qRgb(200, 100, 0));
    QCOMPARE(ramp.pixel(endAt), qRgb(0, 100, 200));
}

void TestGradient::drawnInsideRectAndClip()
{
    QImage canvas(100, 60, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(10, 10, 80, 40));
    // The rectangle is given by its edges, 80 wide and 40 high, and the ellipse just fits into it.
    // Its corners are thus the places where only the path keeps the paint out.
    DrawGradient(painter, TRect(10, 10, 90, 50), int(GradientStyle::Horizontal), clRed, clBlack, &ellipse);
    // Painting ends before pixels are read or the canvas is refilled, and the painter is begun
    // anew for the second drawing.
    painter.end();
    // Outside the rectangle and in its corners outside the ellipse: untouched.
    QCOMPARE(canvas.pixel(5, 30), qRgb(255, 255, 255));
    QCOMPARE(canvas.pixel(11, 11), qRgb(255, 255, 255));
    QCOMPARE(canvas.pixel(88, 48), qRgb(255, 255, 255));
    // On the middle row the ramp runs from red near the left to near black at the right.
    QVERIFY(qRed(canvas.pixel(12, 30)) > 240);
    QVERIFY(qRed(canvas.pixel(88, 30)) < 15);
    QCOMPARE(qGreen(canvas.pixel(50, 30)), 0);
    // No clip: the whole rectangle, right and bottom edges excluded.
    canvas.fill(Qt::white);
    painter.begin(&canvas);
    // With the same colour at both ends each painted pixel is exactly red, so the borders can be
    // compared without allowing for the ramp.
    DrawGradient(painter, TRect(10, 10, 90, 50), int(GradientStyle::Vertical), clRed, clRed);
    painter.end();
    QCOMPARE(canvas.pixel(10, 10), qRgb(255, 0, 0));
    QCOMPARE(canvas.pixel(89, 49), qRgb(255, 0, 0));
    QCOMPARE(canvas.pixel(90, 49), qRgb(255, 255, 255));
    QCOMPARE(canvas.pixel(89, 50), qRgb(255, 255, 255));
}

void TestGradient::outOfRangeStyleIsTheFirst()
{
    const QImage first = GradientImage(QSize(30, 20), 1, Qt::yellow, Qt::darkGreen);
    QCOMPARE(GradientImage(QSize(30, 20), 0, Qt::yellow, Qt::darkGreen), first);
    QCOMPARE(GradientImage(QSize(30, 20), 200, Qt::yellow, Qt::darkGreen), first);
    // A size without width gives a null image, not an error or a one-pixel ramp.
    QVERIFY(GradientImage(QSize(0, 20), 1, Qt::yellow, Qt::darkGreen).isNull());
}

QTEST_MAIN(TestGradient)
#include "tst_gradient.moc"
