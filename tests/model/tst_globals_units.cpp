// Lengths in inches, pixels and the display unit; numbers typed with either separator.
#include "model/globals/FloatText.h"
#include "model/globals/Lengths.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "support/TestServices.h"

#include <QtCore/QLocale>
#include <QtTest/QTest>
#include <limits>

namespace {

// Lets a test choose the zoom of the active document without having a document.
class ZoomServices : public TestServices
{
public:
    int ActiveDocumentZoom() override { return zoom; }
    int zoom = 100;
};

// Makes sure the store has the setting (the schema may or may not hold it) and sets it.
void PutSetting(const QString &name, const QVariant &value)
{
    // The item must exist before it can be given a value, so a missing one is added with the same
    // value as its default. Callers build their services object first.
    if (!SettingsStore()->ValueExists(name)) {
        TKeyValue *item = SettingsStore()->Values()->Add();
        item->SetName(name);
        item->SetDefaultValue(value);
    }
    SetSetting(name, value);
}

} // namespace

class TestGlobalsUnits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void inchesToPixels_data()
    {
        QTest::addColumn<int>("ppi");
        QTest::addColumn<double>("inches");
        QTest::addColumn<qint64>("pixels");
        // A ppi of 0 stands for the screen's 96: 1.125 x 96 = 108.
        QTest::newRow("screen ppi for 0") << 0 << 1.125 << qint64(108);
        QTest::newRow("printer ppi") << 600 << 4.75 << qint64(2850);
        // 2 x 1.25 = 2.5 lies halfway and goes to the even neighbour 2, while 3.5 in the next row
        // goes to 4. Rounding halves away from zero would give 3 here.
        QTest::newRow("half to even down") << 2 << 1.25 << qint64(2);
        QTest::newRow("half to even up") << 2 << 1.75 << qint64(4);
        QTest::newRow("negative half") << 2 << -1.25 << qint64(-2);
        // The product is far outside 64 bits, and converting such a double to an integer is
        // undefined in C++, so it has to be limited first.
        QTest::newRow("huge is clamped") << 96 << 1e300 << std::numeric_limits<qint64>::max();
    }
    void inchesToPixels()
    {
        QFETCH(int, ppi);
        QFETCH(double, inches);
        QFETCH(qint64, pixels);
        QCOMPARE(InchesToPixels(ppi, inches), pixels);
    }

    void pixelsToInches()
    {
        // The pixels come first here and the ppi second, the reverse of InchesToPixels: 120 / 96 =
        // 1.25 with ppi 0, then 150 / 300 = 0.5.
        QCOMPARE(PixelsToInches(120, 0), 1.25);
        QCOMPARE(PixelsToInches(150, 300), 0.5);
    }

    void rects()
    {
        // The ppi argument is ignored: rectangles always use the screen's.
        QCOMPARE(InchRectToPixels(TDoubleRect{0.5, 1.25, 4.75, 1e12}, 300),
                 TRect(48, 120, 456, std::numeric_limits<int>::max()));
        // 48 / 96 = 0.5. Had the 300 been used, the left edge would be 0.16.
        QCOMPARE(PixelRectToInches(TRect(48, 120, 456, 0), 300), (TDoubleRect{0.5, 1.25, 4.75, 0}));
    }

    void measUnits_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("inches");
        QTest::addColumn<double>("inUnit");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("inches") << 0 << 4.75 << 4.75 << QStringLiteral("\"");
        // 4.75 x 2.54 = 12.065.
        QTest::newRow("centimetres") << 1 << 4.75 << 12.065 << QStringLiteral(" cm");
        QTest::newRow("millimetres") << 2 << 4.7 << 119.38 << QStringLiteral(" mm");
        // An unknown unit leaves the number in inches and has an empty suffix.
        QTest::newRow("unknown unit") << 3 << 4.75 << 4.75 << QString();
        // Only -1 means "take the setting". Other negative numbers count as unknown units.
        QTest::newRow("negative unit") << -5 << 4.75 << 4.75 << QString();
    }
    void measUnits()
    {
        QFETCH(int, unit);
        QFETCH(double, inches);
        QFETCH(double, inUnit);
        QFETCH(QString, suffix);
        TestServices services;
        // The setting is inches while the unit is passed in, so a conversion that read the setting
        // instead of its argument would give wrong centimetres and millimetres.
        PutSetting(QStringLiteral("MeasUnit"), 0);
        // The factors 2.54 and 25.4 have no exact binary form, hence the tolerant comparison. It
        // is relative and does not work against zero, so rows need values other than 0.
        QVERIFY(qFuzzyCompare(InchesToMeasUnit(unit, inches), inUnit));
        QVERIFY(qFuzzyCompare(MeasUnitToInches(unit, inUnit), inches));

        // -1 takes the setting.
        PutSetting(QStringLiteral("MeasUnit"), unit);
        QVERIFY(qFuzzyCompare(InchesToMeasUnit(muCurrent, inches), inUnit));
        QVERIFY(qFuzzyCompare(MeasUnitToInches(muCurrent, inUnit), inches));
        QCOMPARE(MeasUnitSuffix(), suffix);
    }

    void pixelsAndUnit_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("useZoom");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("pixels");
        QTest::newRow("inches") << 0 << 100 << false << 1.25 << 120;
        QTest::newRow("zoom ignored") << 0 << 200 << false << 1.25 << 120;
        // 1.25 x 96 = 120 pixels, doubled by the zoom to 240. The row before has the same zoom but
        // does not ask for it.
        QTest::newRow("inches at 200%") << 0 << 200 << true << 1.25 << 240;
        QTest::newRow("centimetres") << 1 << 100 << false << 2.54 << 96;
        // 25.4 mm is one inch, so 96 pixels, halved to 48.
        QTest::newRow("millimetres at 50%") << 2 << 50 << true << 25.4 << 48;
        // A zoom of 0 would otherwise give 0 pixels one way and a division by zero on the way
        // back.
        QTest::newRow("zero zoom counts as 100%") << 0 << 0 << true << 1.25 << 120;
    }
    void pixelsAndUnit()
    {
        QFETCH(int, unit);
        QFETCH(int, zoom);
        QFETCH(bool, useZoom);
        QFETCH(double, value);
        QFETCH(int, pixels);
        ZoomServices services;
        services.zoom = zoom;
        PutSetting(QStringLiteral("MeasUnit"), unit);
        QCOMPARE(MeasUnitToPixels(useZoom, value), pixels);
        // The way back is exact enough only because the rows give whole pixels. A value that had
        // been rounded would not return.
        QVERIFY(qFuzzyCompare(PixelsToMeasUnit(pixels, useZoom), value));
    }

    void measUnitToPixelsRounding_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("pixels");
        // 100 x 1/64 x 96 / 100 = 1.5 and 100 x 3/64 x 96 / 100 = 4.5 exactly.
        QTest::newRow("1.5 px to 2") << 0 << 0.015625 << 2;
        // 4.5 goes down to the even 4 as 1.5 goes up to the even 2, so the pair tells this
        // rounding from the usual half-up.
        QTest::newRow("4.5 px to 4") << 0 << 0.046875 << 4;
        // With an unknown unit the value already counts as pixels: 2.5 is rounded to 2 and not
        // multiplied by 96.
        QTest::newRow("unknown unit rounds the value") << 7 << 2.5 << 2;
        QTest::newRow("unknown unit 3.5") << 7 << 3.5 << 4;
        QTest::newRow("huge is clamped") << 0 << 1e300 << std::numeric_limits<int>::max();
        // The lower limit needs its own row, as the sign must survive the clamping.
        QTest::newRow("huge negative is clamped") << 7 << -1e300 << std::numeric_limits<int>::min();
    }
    void measUnitToPixelsRounding()
    {
        QFETCH(int, unit);
        QFETCH(double, value);
        QFETCH(int, pixels);
        TestServices services;
        PutSetting(QStringLiteral("MeasUnit"), unit);
        QCOMPARE(MeasUnitToPixels(false, value), pixels);
    }

    void unknownUnitKeepsPixels()
    {
        TestServices services;
        PutSetting(QStringLiteral("MeasUnit"), 9);
        // The reverse of the unknown-unit rows above: 37 stays 37 and is not divided by 96.
        QCOMPARE(PixelsToMeasUnit(37, true), 37.0);
    }

    void anySeparator_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        const QString point = QStringLiteral("en_US");
        const QString comma = QStringLiteral("de_DE");
        QTest::newRow("point: comma taken") << point << "4,75" << 4.75;
        QTest::newRow("point: own separator") << point << "4.75" << 4.75;
        // Only the first comma is exchanged, which leaves "1.2,3", and that is no number.
        QTest::newRow("point: first comma only") << point << "1,2,3" << -1.0;
        // Grouping marks are not accepted, so this does not become 1234.5.
        QTest::newRow("point: grouping refused") << point << "1,234.5" << -1.0;
        QTest::newRow("point: blanks around") << point << " 2,5 " << 2.5;
        QTest::newRow("point: negative") << point << "-0,5" << -0.5;
        QTest::newRow("point: exponent") << point << "1e3" << 1000.0;
        QTest::newRow("comma: point taken") << comma << "4.75" << 4.75;
        QTest::newRow("comma: own separator") << comma << "4,75" << 4.75;
        // The text already has the locale's own separator, so its point is not taken for a decimal
        // one, and as a grouping mark it is refused.
        QTest::newRow("comma: point kept beside comma") << comma << "1.234,5" << -1.0;
        QTest::newRow("empty") << point << "" << -1.0;
        QTest::newRow("letters") << point << "abc" << -1.0;
        QTest::newRow("trailing letters") << comma << "4,75cm" << -1.0;
        // The words for infinity and "not a number" are refused like other letters, so callers get
        // a finite number or the default.
        QTest::newRow("infinity") << point << "inf" << -1.0;
        QTest::newRow("not a number") << point << "nan" << -1.0;
        // Too large for a double: refused rather than returned as infinity.
        QTest::newRow("overflow") << point << "1e999" << -1.0;
    }
    void anySeparator()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(double, expected);
        // The default locale belongs to the whole process. The cleanup slot puts it back after a
        // row, even one that failed.
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(StrToFloatAnySeparator(text, -1.0), expected);
        // -1.0 marks the refused rows, so no row may use a text that really means -1. With
        // NoFloatDefault there is no value to fall back on, and refused text throws instead.
        if (expected != -1.0)
            QCOMPARE(StrToFloatAnySeparator(text, NoFloatDefault), expected);
        else
            QVERIFY_THROWS_EXCEPTION(EConvertError, StrToFloatAnySeparator(text, NoFloatDefault));
    }

    void cleanup() { QLocale::setDefault(QLocale::c()); }
};

// No application object is created, so tests added here must not depend on one.
QTEST_APPLESS_MAIN(TestGlobalsUnits)
#include "tst_globals_units.moc"
