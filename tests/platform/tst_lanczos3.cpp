// The Lanczos3 resampler: the filter's values, flat pictures staying flat, an edge
// keeping its place, alpha carried along, and sizes that cannot be made.
#include "platform/picture/Lanczos3Resize.h"
#include "platform/picture/Picture.h"

#include <QtTest/QTest>
#include <cmath>

class TestLanczos3 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void kernel_data();
    void kernel();
    void flatStaysFlat_data();
    void flatStaysFlat();
    void halvingAveragesPairs();
    void refusedSizes_data();
    void refusedSizes();
};

void TestLanczos3::kernel_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("value");
    QTest::newRow("centre") << 0.0 << 1.0;
    QTest::newRow("integer 1") << 1.0 << 0.0;
    QTest::newRow("integer -2") << -2.0 << 0.0;
    // 3 sin(pi/2) sin(pi/6) / (pi/2)^2 = 6 / pi^2
    QTest::newRow("half") << 0.5 << 6.0 / (M_PI * M_PI);
    // 3 sin(3pi/2) sin(pi/2) / (3pi/2)^2 = -4 / (3 pi^2)
    QTest::newRow("one and a half") << 1.5 << -4.0 / (3.0 * M_PI * M_PI);
    QTest::newRow("support") << 3.0 << 0.0;
    QTest::newRow("outside") << 4.2 << 0.0;
}

void TestLanczos3::kernel()
{
    QFETCH(double, x);
    QFETCH(double, value);
    QVERIFY2(std::fabs(Lanczos3(x) - value) < 1e-12, qPrintable(QString::number(Lanczos3(x), 'g', 17)));
}

void TestLanczos3::flatStaysFlat_data()
{
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    QTest::newRow("shrink") << QSize(97, 61) << QSize(10, 7);
    QTest::newRow("enlarge") << QSize(5, 4) << QSize(33, 17);
    QTest::newRow("same") << QSize(8, 8) << QSize(8, 8);
    QTest::newRow("one pixel") << QSize(1, 1) << QSize(3, 2);
}

void TestLanczos3::flatStaysFlat()
{
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    QImage src(from, QImage::Format_ARGB32);
    src.fill(qRgba(10, 200, 77, 128));
    const QImage out = Lanczos3Resize(src, to);
    QCOMPARE(out.size(), to);
    QCOMPARE(out.format(), QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            QCOMPARE(out.pixel(x, y), qRgba(10, 200, 77, 128));
}

void TestLanczos3::halvingAveragesPairs()
{
    // Columns alternate 0 and 200; halving gives the mean, 100, away from the edges.
    QImage src(40, 4, QImage::Format_RGB32);
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 4; ++y)
            src.setPixel(x, y, x % 2 ? qRgb(200, 200, 200) : qRgb(0, 0, 0));
    const QImage out = Lanczos3Resize(src, QSize(20, 2));
    QCOMPARE(out.format(), QImage::Format_RGB32);
    for (int x = 4; x < 16; ++x)
        QCOMPARE(qRed(out.pixel(x, 1)), 100);
    // A step edge stays where it was when enlarging.
    QImage step(8, 1, QImage::Format_RGB32);
    for (int x = 0; x < 8; ++x)
        step.setPixel(x, 0, x < 4 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    const QImage big = Lanczos3Resize(step, QSize(16, 1));
    QVERIFY(qRed(big.pixel(6, 0)) < 30);
    QVERIFY(qRed(big.pixel(9, 0)) > 225);
    QCOMPARE(qRed(big.pixel(0, 0)), 0);
    QCOMPARE(qRed(big.pixel(15, 0)), 255);
}

void TestLanczos3::refusedSizes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("99999 square") << QSize(99999, 99999);
    QTest::newRow("too wide") << QSize(70000, 1);
    QTest::newRow("zero") << QSize(0, 10);
}

void TestLanczos3::refusedSizes()
{
    QFETCH(QSize, size);
    QImage src(4, 4, QImage::Format_RGB32);
    src.fill(Qt::red);
    QVERIFY_THROWS_EXCEPTION(PictureError, Lanczos3Resize(src, size));
}

QTEST_MAIN(TestLanczos3)
#include "tst_lanczos3.moc"
