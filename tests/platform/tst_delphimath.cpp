/*
 * Checks the numeric helpers for rounding, clamping and tolerant comparison. Rounding goes to the
 * nearest integer with halves to the even one, and values outside the result type saturate while
 * NaN gives 0. One test compares DelphiRound with the standard library's nearbyint under all four
 * rounding modes. That test changes the floating-point mode of the running thread, so it must be
 * back at round-to-nearest before anything else is evaluated.
 */
#include "platform/DelphiMath.h"

#include <QtTest/QTest>
#include <cfenv>
#include <cmath>
#include <limits>

class TestDelphiMath : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void round_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("expected");
        // A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where rounding halves
        // away from zero would give 3 and 4.
        QTest::newRow("half down to even") << 2.5 << qint64(2);
        QTest::newRow("half up to even") << 3.5 << qint64(4);
        QTest::newRow("negative half") << -2.5 << qint64(-2);
        QTest::newRow("negative half odd") << -3.5 << qint64(-4);
        QTest::newRow("zero point five") << 0.5 << qint64(0);
        QTest::newRow("above half") << 2.5000001 << qint64(3);
        QTest::newRow("below half") << 2.4999999 << qint64(2);
        QTest::newRow("96 ppi x 1.125 in") << 108.0 << qint64(108);
        QTest::newRow("nan") << std::nan("") << qint64(0);
        QTest::newRow("huge") << 1e300 << std::numeric_limits<qint64>::max();
        QTest::newRow("huge negative") << -1e300 << std::numeric_limits<qint64>::min();
    }
    void round()
    {
        QFETCH(double, value);
        QFETCH(qint64, expected);
        QCOMPARE(DelphiRound(value), expected);
    }

    // The integer form against the straightforward one (nearbyint in round-to-nearest,
    // clamped), whatever rounding mode is in force while it runs.
    void roundMatchesNearbyInt_data()
    {
        QTest::addColumn<double>("value");
        // The values sit where shortcuts break. Adding 0.5 to 0.49999999999999994 gives 1.0 in
        // double arithmetic, though the answer is 0. From 2^52 = 4503599627370496 upwards a double
        // has no fraction left, and the values near 9.22e18 lie on either side of the 64-bit
        // limit.
        const double values[] = {0.5, 1.5, 2.5, -0.5, -1.5, -2.5, 254.5, 255.5, 127.49999999999999,
                                 0.49999999999999994, -0.49999999999999994, 1e-320, -0.0, 0.75, -7.25,
                                 4503599627370495.5, 4503599627370496.0, 4503599627370497.0, -4503599627370495.5,
                                 9007199254740993.0, 4.611686018427387904e18, -4.611686018427387904e18,
                                 4.6116860184273879e18 + 2048.0, 9.2233720368547748e18, -9.2233720368547758e18,
                                 2147483647.5, -2147483648.5, 123456789.5, 96.0 * 4.724 * 600 / 96};
        // Seventeen significant digits identify a double, so neighbouring values get different row
        // names.
        for (double v : values)
            QTest::newRow(qPrintable(QString::number(v, 'g', 17))) << v;
        // The small term i / 1000 moves the eighths off exact ties: i = 4 would give 0.504 and not
        // 0.5. The sweep runs from -252 to just under 252.
        for (int i = -2000; i <= 2000; i += 7)
            QTest::newRow(qPrintable(QStringLiteral("step %1").arg(i))) << i / 8.0 + i * 1e-3;
    }
    void roundMatchesNearbyInt()
    {
        QFETCH(double, value);
        // nearbyint follows the current mode, so round-to-nearest has to be set first for the
        // expected value to have halves going to even.
        std::fesetround(FE_TONEAREST);
        const double r = std::nearbyint(value);
        // The bound is 2^63, the first double beyond the 64-bit range. Clamping has to come before
        // the cast, because converting a double that does not fit is undefined in C++.
        const qint64 expected = r >= 9.2233720368547758e18    ? std::numeric_limits<qint64>::max()
                              : r <= -9.2233720368547758e18 ? std::numeric_limits<qint64>::min()
                                                            : static_cast<qint64>(r);
        for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
            std::fesetround(mode);
            const qint64 got = DelphiRound(value);
            // The mode is restored before the comparison because QCOMPARE returns from the
            // function on failure, which would leave later tests running in the changed mode.
            std::fesetround(FE_TONEAREST);
            QCOMPARE(got, expected);
        }
    }

    void clampToInt_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        // The fraction is cut off toward zero, giving -7, whereas DelphiRound would give -8.
        QTest::newRow("in range truncates") << -7.9 << -7;
        QTest::newRow("above int range") << 1e12 << std::numeric_limits<int>::max();
        QTest::newRow("below int range") << -1e12 << std::numeric_limits<int>::min();
        QTest::newRow("infinity") << HUGE_VAL << std::numeric_limits<int>::max();
        QTest::newRow("nan") << std::nan("") << 0;
    }
    void clampToInt()
    {
        QFETCH(double, value);
        QFETCH(int, expected);
        QCOMPARE(ClampToInt(value), expected);
    }

    void tolerance_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<bool>("equal");
        QTest::addColumn<bool>("greater");
        QTest::addColumn<bool>("less");
        // The tolerance lies between 0.0009 and 0.002. Within it two values are equal and neither
        // is less, although 1.0 is below 1.0009.
        QTest::newRow("within tolerance") << 1.0 << 1.0009 << true << false << false;
        QTest::newRow("beyond tolerance") << 1.0 << 1.002 << false << false << true;
        QTest::newRow("greater") << 1.002 << 1.0 << false << true << false;
        QTest::newRow("identical") << 8.0 << 8.0 << true << false << false;
    }
    void tolerance()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(bool, equal);
        QFETCH(bool, greater);
        QFETCH(bool, less);
        QCOMPARE(FloatEqual(a, b), equal);
        QCOMPARE(FloatGreater(a, b), greater);
        QCOMPARE(FloatLess(a, b), less);
        // The inclusive comparisons must agree with the strict ones plus equality, so they need no
        // columns of their own.
        QCOMPARE(FloatGreaterOrEqual(a, b), greater || equal);
        QCOMPARE(FloatLessOrEqual(a, b), less || equal);
    }
};

QTEST_APPLESS_MAIN(TestDelphiMath)
#include "tst_delphimath.moc"
