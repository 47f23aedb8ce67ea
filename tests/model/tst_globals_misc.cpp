// The label outline for previews, the canvas background colour, web links, help contexts
// and captions.
#include "model/globals/CanvasBackColor.h"
#include "model/globals/Captions.h"
#include "model/globals/LabelOutline.h"
#include "model/globals/WebPage.h"
#include "model/services/ModelServices.h"
#include "model/services/ThemeViewColors.h"
#include "model/settings/RegistryCenter.h"
#include "support/TestServices.h"

#include <QtCore/QMap>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>

namespace {

// Stands in for the application's services with answers the test chooses. Constructing one is
// enough for the global functions to use it, so it must be alive while they are called.
class ThemeServices : public TestServices
{
public:
    TColor ThemeViewColor(int viewType) override
    {
        asked << viewType;
        // A view type without an entry answers clNone, so a row lists just the colours its theme
        // has.
        return colors.value(viewType, clNone);
    }
    int FocusedHelpContext() override { return helpContext; }
    QMap<int, TColor> colors;
    QList<int> asked;
    int helpContext = 0;
};

// Adds the setting when the store lacks it, with the given value as its default too. Later calls
// for the same name change the value and leave that default alone.
void PutSetting(const QString &name, const QVariant &value)
{
    if (!SettingsStore()->ValueExists(name)) {
        TKeyValue *item = SettingsStore()->Values()->Add();
        item->SetName(name);
        item->SetDefaultValue(value);
    }
    SetSetting(name, value);
}

using Pixels = QList<QPair<QPoint, char>>; // 'k' pen, 'f' brush, 'w' background
using ThemeColors = QMap<int, TColor>;

// A pen of width 0 is cosmetic, one pixel wide at any scale. QPainter does not smooth edges by
// default, so every pixel should be exactly black, red or white and can be compared without
// tolerance.
QImage Outline(const TRect &rect, bool rounded, int radius)
{
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::red);
    DrawLabelOutline(painter, rect, rounded, radius);
    return image;
}

} // namespace

class TestGlobalsMisc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void labelOutline_data()
    {
        QTest::addColumn<TRect>("rect");
        QTest::addColumn<bool>("rounded");
        QTest::addColumn<int>("radius");
        QTest::addColumn<Pixels>("pixels");
        // The right and bottom of the rectangle are exclusive: for 5 to 35 and 5 to 25 the last
        // outline pixel is (34, 24), and (35, 25) stays white. Radius 0 gives square corners even
        // with "rounded" set.
        QTest::newRow("square corners") << TRect(5, 5, 35, 25) << true << 0
                                        << Pixels{{{5, 5}, 'k'}, {{34, 24}, 'k'}, {{34, 5}, 'k'}, {{20, 15}, 'f'},
                                                  {{35, 25}, 'w'}, {{4, 5}, 'w'}, {{20, 4}, 'w'}};
        // With radius 12 the curve passes inside (5, 5) and (6, 6), which stay white, while the
        // middle of each side still lies on the rectangle's edge.
        QTest::newRow("rounded corners") << TRect(5, 5, 35, 25) << true << 12
                                         << Pixels{{{5, 5}, 'w'}, {{6, 6}, 'w'}, {{20, 5}, 'k'}, {{20, 24}, 'k'},
                                                   {{5, 15}, 'k'}, {{34, 15}, 'k'}, {{20, 15}, 'f'}, {{34, 24}, 'w'}};
        // A disc 40 wide cut to 20 high: straight edges at y 10 and 29, arcs at x 0 and 39.
        QTest::newRow("cut disc") << TRect(2, 12, 42, 32) << false << 0
                                  << Pixels{{{22, 12}, 'k'}, {{22, 31}, 'k'}, {{2, 21}, 'k'}, {{41, 22}, 'k'},
                                            {{22, 21}, 'f'}, {{6, 21}, 'f'}, {{2, 12}, 'w'}, {{3, 13}, 'w'},
                                            {{41, 31}, 'w'}, {{22, 11}, 'w'}, {{22, 32}, 'w'}, {{1, 21}, 'w'},
                                            {{42, 21}, 'w'}};
        // The width of 20 sets the diameter, and the disc is centred in the height of 40: (40 -
        // 20) / 2 = 10 rows are free above it, so it runs from y 14 to 33.
        QTest::newRow("cut disc taller than wide is the disc")
            << TRect(10, 4, 30, 44) << false << 0
            << Pixels{{{20, 14}, 'k'}, {{20, 33}, 'k'}, {{20, 24}, 'f'}, {{20, 13}, 'w'}, {{20, 34}, 'w'},
                      {{10, 14}, 'w'}};
    }
    void labelOutline()
    {
        QFETCH(TRect, rect);
        QFETCH(bool, rounded);
        QFETCH(int, radius);
        QFETCH(Pixels, pixels);
        const QImage image = Outline(rect, rounded, radius);
        const QMap<char, QRgb> colors{{'k', qRgb(0, 0, 0)}, {'f', qRgb(255, 0, 0)}, {'w', qRgb(255, 255, 255)}};
        for (const auto &[point, kind] : pixels)
            QVERIFY2(image.pixel(point) == colors.value(kind),
                     qPrintable(QStringLiteral("(%1, %2) should be %3").arg(point.x()).arg(point.y()).arg(QChar(kind))));
        // Nothing is drawn outside the rectangle.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!rect.Contains(x, y))
                    QCOMPARE(image.pixel(x, y), qRgb(255, 255, 255));
    }

    void canvasBackColor_data()
    {
        QTest::addColumn<bool>("useTheme");
        QTest::addColumn<ThemeColors>("theme");
        QTest::addColumn<TColor>("expected");
        const TColor back = RGBColor(197, 212, 232);
        // The theme has a colour, but with "DefaultBackColor" off it is ignored and the
        // "BackColor" setting is returned.
        QTest::newRow("own colour") << false << ThemeColors{{0x4000, clRed}} << back;
        QTest::newRow("popup colour") << true << ThemeColors{{0x4000, clRed}, {0x1000, clBlue}} << clRed;
        // The theme is asked for 0x4000, then 0x1000, then 0x1002, and white or clNone passes the
        // choice on to the next. White at 0x4000 therefore gives the blue of 0x1000, before the
        // lime is reached.
        QTest::newRow("white popup: toolbar")
            << true << ThemeColors{{0x4000, clWhite}, {0x1000, clBlue}, {0x1002, clLime}} << clBlue;
        QTest::newRow("none and white: menu bar")
            << true << ThemeColors{{0x1000, clWhite}, {0x1002, clLime}} << clLime;
        // With no colour at any step the result is clNone and not the "BackColor" setting, so
        // callers must be ready for it.
        QTest::newRow("all none") << true << ThemeColors{} << clNone;
    }
    void canvasBackColor()
    {
        QFETCH(bool, useTheme);
        QFETCH(ThemeColors, theme);
        QFETCH(TColor, expected);
        ThemeServices services;
        services.colors = theme;
        PutSetting(QStringLiteral("DefaultBackColor"), useTheme);
        PutSetting(QStringLiteral("BackColor"), RGBColor(197, 212, 232));
        QCOMPARE(CanvasBackColor(), expected);
    }

    void builtInThemeColors_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<TColor>("expected");
        QTest::newRow("Modern Dark") << "Modern Dark" << RGBColor(0x60, 0x64, 0x68);
        QTest::newRow("Modern Light") << "Modern Light" << RGBColor(0xF5, 0xF5, 0xF5);
    }
    void builtInThemeColors()
    {
        QFETCH(QString, style);
        QFETCH(TColor, expected);
        // The plain test services are used here, so the colour follows from the "Style" setting
        // and not from a map filled by the test.
        TestServices services;
        PutSetting(QStringLiteral("Style"), style);
        PutSetting(QStringLiteral("DefaultBackColor"), true);
        QCOMPARE(CanvasBackColor(), expected);
        // The first argument chooses the light set. This asks the table directly for 0x1002, which
        // CanvasBackColor() does not reach here because an earlier view type already gave a
        // colour.
        QCOMPARE(ModernThemeViewColor(style == QLatin1String("Modern Light"), 0x1002),
                 style == QLatin1String("Modern Light") ? RGBColor(0x63, 0x89, 0xA8) : RGBColor(0x4C, 0x50, 0x54));
    }

    void openWebPage_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("url");
        QTest::newRow("plain") << "https://example.org/" << "about" << "https://example.org/?a=velm&s=about";
        // An address that already has a "?" is continued with "&"; a second "?" would become part
        // of the value of "id".
        QTest::newRow("with a query") << "https://example.org/p?id=4" << "print"
                                      << "https://example.org/p?id=4&a=velm&s=print";
    }
    void openWebPage()
    {
        QFETCH(QString, address);
        QFETCH(QString, topic);
        QFETCH(QString, url);
        TestServices services;
        QVERIFY(OpenWebPage(address, topic));
        // The test services record the address they are asked to open. Comparing the whole list
        // also proves that it was asked for once.
        QCOMPARE(services.openedUrls, QStringList{url});
    }

    void helpContext()
    {
        // Asked before any services exist in this test: the answer is then 0, not a crash.
        QCOMPARE(ActiveHelpContext(), 0);
        ThemeServices services;
        services.helpContext = 2105;
        QCOMPARE(ActiveHelpContext(), 2105);
    }

    void stripAccelerators_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("one") << "&File" << "File";
        // Every "&" goes, doubled ones too, so "&&" does not become a literal "&". The spaces on
        // either side of it remain, hence the two before "Close".
        QTest::newRow("every one") << "Save &As && Close&" << "Save As  Close";
        QTest::newRow("none") << "Print" << "Print";
    }
    void stripAccelerators()
    {
        QFETCH(QString, caption);
        QFETCH(QString, stripped);
        QCOMPARE(StripAccelerators(caption), stripped);
    }
};

QTEST_MAIN(TestGlobalsMisc)
#include "tst_globals_misc.moc"
