#include "platform/DelphiMath.h"

#include <QtTest/QTest>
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

    void clampToInt_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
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
        QCOMPARE(FloatGreaterOrEqual(a, b), greater || equal);
        QCOMPARE(FloatLessOrEqual(a, b), less || equal);
    }
};

QTEST_APPLESS_MAIN(TestDelphiMath)
#include "tst_delphimath.moc"
