#include "ShellTestSupport.h"
#include "TestPaths.h"
#include "support/UserInput.h"

#include "editor/about/About.h"
#include "editor/about/ErrorWindow.h"
#include "editor/about/RegisterAbout.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/document/Doc.h"
#include "editor/imagebrowser/ImageBrowser.h"
#include "editor/imagebrowser/ManageFavorites.h"
#include "editor/labelprops/NewWizard.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/MainCommands.h"
#include "editor/main/PrintCommands.h"
#include "editor/main/VelmoraMain.h"
#include "editor/options/ConfigWizard.h"
#include "editor/options/Options.h"
#include "editor/options/OptionsDialogs.h"
#include "editor/picturedialogs/PicResize.h"
#include "editor/texteditor/TextEdit.h"
#include "editor/theme/IconSets.h"
#include "editor/theme/ModernColorCache.h"
#include "editor/theme/ModernStyle.h"
#include "editor/theme/ThemeColors.h"
#include "editor/theme/ThemeList.h"
#include "editor/theme/ThemeSwitcher.h"
#include "editor/theme/ThemeUpdate.h"
#include "editor/main/ActionTable.h"
#include "editor/toolbox/ToolboxBar.h"
#include "editor/toolbox/Toolbox.h"
#include "model/document/CDLabel.h"
#include "model/globals/CanvasBackColor.h"
#include "model/objects/CDImage.h"
#include "model/objects/CDObjectList.h"
#include "model/objects/CDShape.h"
#include "model/sides/CDSide.h"
#include "model/text/CDText.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "model/settings/SettingsSchema.h"
#include "platform/registry/FileRegistry.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QDockWidget>
#include <QtGui/QCursor>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

TColor Rgb(uint32_t rrggbb)
{
    return RGBColor((rrggbb >> 16) & 0xFF, (rrggbb >> 8) & 0xFF, rrggbb & 0xFF);
}

QString Hex(TColor color)
{
    if (color == clNone)
        return QStringLiteral("none");
    return QStringLiteral("%1%2%3")
        .arg(GetRValue(color), 2, 16, QLatin1Char('0'))
        .arg(GetGValue(color), 2, 16, QLatin1Char('0'))
        .arg(GetBValue(color), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString Hex(const QColor &color)
{
    return Hex(QColorToTColor(color));
}

// How many pixels of an image have exactly this colour.
int Count(const QImage &image, const QString &hex)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb want = QColor(QLatin1Char('#') + hex).rgb();
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            n += rgb.pixel(x, y) == want ? 1 : 0;
    return n;
}

// Relative luminance and contrast ratio of two colours, as readability is judged.
double Luminance(const QColor &c)
{
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int Distance(const QColor &a, const QColor &b)
{
    const int r = a.red() - b.red(), g = a.green() - b.green(), bl = a.blue() - b.blue();
    return int(std::sqrt(double(r * r + g * g + bl * bl)));
}

// What a widget shows in an area: the colour most of its pixels have (the background)
// and the one farthest from it (the core of the text drawn there).
struct TInk
{
    QColor Background;
    QColor Text;
};

// How many pixels of the area have each colour.
QHash<QRgb, int> ColourCounts(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    return counts;
}

// The colour most pixels have: the background behind text or a picture.
QRgb MostFrequentColour(const QHash<QRgb, int> &counts)
{
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    return background;
}

TInk InkOf(QWidget *w, const QRect &area)
{
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = image.devicePixelRatio();
    const QRect pixels(QPoint(int(area.left() * ratio), int(area.top() * ratio)), area.size() * ratio);
    const QHash<QRgb, int> counts = ColourCounts(image, pixels);
    const QRgb background = MostFrequentColour(counts);
    QColor text(background);
    int farthest = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const int d = Distance(QColor(it.key()), QColor(background));
        if (d > farthest) {
            farthest = d;
            text = QColor(it.key());
        }
    }
    return {QColor(background), text};
}

// The mean colour of an area's face, its text left out: a face may be a gradient.
QColor FaceColour(QWidget *w, const QRect &area)
{
    const TInk ink = InkOf(w, area);
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = image.devicePixelRatio();
    const QRect pixels(QPoint(int(area.left() * ratio), int(area.top() * ratio)), area.size() * ratio);
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor c(image.pixel(x, y));
            if (Distance(c, ink.Background) >= 40)
                continue;
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// The middle of a button (its caption) and the left part of an edit (its text), away
// from their frames.
TInk ButtonInk(QWidget *button)
{
    return InkOf(button, button->rect().adjusted(button->width() / 5, button->height() / 4, -button->width() / 5,
                                                 -button->height() / 4));
}

TInk EditInk(QWidget *edit)
{
    return InkOf(edit, edit->rect().adjusted(4, edit->height() / 4, -edit->width() / 3, -edit->height() / 4));
}

// Shows a modal window the way RunModal would, activated, so that the theme reaches it.
void ShowActive(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    (void)QTest::qWaitForWindowActive(&w);
    QCoreApplication::processEvents();
}

void SaveRender(QWidget &w, const QString &name)
{
    const QString dir = qEnvironmentVariable("VELMORA_RENDER_DIR");
    if (!dir.isEmpty())
        w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// What a picture shows against its background (the colour most of its pixels have): how
// many pixels stand apart from it (by `apart` or more), how far its strongest lines stand, and
// how coloured the most coloured of them is (HSV saturation, 0 to 255).
struct TPictureInk
{
    int Pixels = 0;
    int Strongest = 0; // the distance that a tenth of those pixels reach or pass
    int MaxSaturation = 0;
};

TPictureInk PictureInk(const QImage &picture, const QRect &area = QRect(), int apart = 40)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRect r = area.isNull() ? image.rect() : area;
    const QRgb background = MostFrequentColour(ColourCounts(image, r));
    TPictureInk ink;
    QList<int> distances;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c(image.pixel(x, y));
            const int d = Distance(c, QColor(background));
            if (d < apart)
                continue;
            ++ink.Pixels;
            distances << d;
            ink.MaxSaturation = std::max(ink.MaxSaturation, c.hsvSaturation());
        }
    std::sort(distances.begin(), distances.end(), std::greater<int>());
    ink.Strongest = distances.isEmpty() ? 0 : distances[distances.size() / 10];
    return ink;
}

// How far apart two pictures of the same size look: the mean colour distance of their
// pixels.
double MeanDistance(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size() || x.isNull())
        return 0;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            sum += Distance(QColor(x.pixel(col, row)), QColor(y.pixel(col, row)));
    return sum / (double(x.width()) * x.height());
}

} // namespace

class TestThemes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colourArithmetic_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<uint>("a");
        QTest::addColumn<uint>("b");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blend 15 of 100") << "blend" << 0x1C1D1Eu << 0x606468u << 15 << "56595D";
        QTest::newRow("blend 150 of 1000 takes 15%") << "blend" << 0x606468u << 0x707070u << 150 << "6E6E6F";
        QTest::newRow("blend 50 halves, rounding up") << "blend" << 0x9BA0A5u << 0xE2E6EAu << 50 << "BFC3C8";
        QTest::newRow("mix 64") << "mix" << 0x606468u << 0x4C5054u << 64 << "505458";
        QTest::newRow("mix 200 (dark silhouette)") << "mix" << 0x606468u << 0x9BA0A5u << 200 << "6C7074";
        QTest::newRow("contrast: dark text on dark bar goes light") << "contrast" << 0x1C1D1Eu << 0x4C5054u << 150
                                                                    << "C7C7C7";
        QTest::newRow("contrast: against itself, dark") << "contrast" << 0x4C5054u << 0x4C5054u << 100 << "9D9FA1";
        QTest::newRow("contrast: against itself, white") << "contrast" << 0xFFFFFFu << 0xFFFFFFu << 100 << "C5C5C5";
        QTest::newRow("contrast: towards black on light") << "contrast" << 0xD1EBFFu << 0xF5F5F5u << 100 << "AAC0D0";
        QTest::newRow("contrast: raised threshold") << "contrast" << 0x606468u << 0x1C1D1Eu << 200 << "EAEAEB";
        QTest::newRow("contrast: far enough stays") << "contrast" << 0x999999u << 0x4C5054u << 80 << "999999";
    }
    void colourArithmetic()
    {
        QFETCH(QString, kind);
        QFETCH(uint, a);
        QFETCH(uint, b);
        QFETCH(int, weight);
        QFETCH(QString, expected);
        const TColor x = Rgb(a), y = Rgb(b);
        const TColor got = kind == "blend" ? Blend(x, y, weight) : kind == "mix" ? Mix(x, y, weight)
                                                                                : Contrast(x, y, weight);
        QCOMPARE(Hex(got), expected);
    }

    // The whole cache of both schemes with the classic system colours.
    void colourCache_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("dark");
        QTest::addColumn<QString>("light");
        auto row = [](const char *name, int entry, const char *dark, const char *light) {
            QTest::newRow(name) << entry << dark << light;
        };
        row("menubar", tcMenubar, "4C5054", "6389A8");
        row("toolbar", tcToolbar, "4C5054", "F5F5F5");
        row("dock panel", tcDockPanel, "4C5054", "FFFFFF");
        row("popup", tcPopup, "606468", "F5F5F5");
        row("panel frame line", tcPanelFrameLine, "9D9FA1", "C5C5C5");
        const char *parts[] = {"border", "close fill", "caption"};
        const char *expected[2][2][3][2] = {
            {{{"9D9FA2", "7A9BB5"}, {"1C1D1E", "6389A8"}, {"EAEAEB", "FFFFFF"}},
             {{"9D9FA2", "7A9BB5"}, {"1C1D1E", "FFFFFF"}, {"B7B7B7", "6E7478"}}},
            {{{"606468", "6389A8"}, {"1C1D1E", "6389A8"}, {"1C1D1E", "FFFFFF"}},
             {{"606468", "6389A8"}, {"1C1D1E", "FFFFFF"}, {"B7B7B7", "6E7478"}}},
        };
        for (int t = 0; t < 2; ++t)
            for (int a = 0; a < 2; ++a)
                for (int p = 0; p < 3; ++p)
                    QTest::addRow("floating %s %s %s", t ? "panel" : "toolbar", a ? "inactive" : "active", parts[p])
                        << FloatColor(t == 0, a == 0, TFloatPart(p)) << expected[t][a][p][0] << expected[t][a][p][1];
        const char *itemParts[] = {"fill", "text", "frame"};
        const char *panelNames[] = {"normal", "disabled", "hot", "disabled hot"};
        const char *panel[4][3][2] = {
            {{"none", "FFFFFF"}, {"DFDFDF", "000000"}, {"none", "none"}},
            {{"none", "none"}, {"999999", "999999"}, {"none", "none"}},
            {{"4C5054", "D1EBFF"}, {"DEDFE0", "6085A3"}, {"9D9FA1", "AAC0D0"}},
            {{"4C5054", "FFFFFF"}, {"999999", "999999"}, {"9BA0A5", "557791"}},
        };
        for (int s = 0; s < psCount; ++s)
            for (int p = 0; p < ipCount; ++p)
                QTest::addRow("panel item %s %s", panelNames[s], itemParts[p])
                    << PanelItemColor(TPanelItemState(s), TItemPart(p)) << panel[s][p][0] << panel[s][p][1];
        const char *itemNames[] = {"normal", "disabled", "selected", "pushed", "hot", "disabled hot", "selected hot",
                                   "open"};
        const char *item[8][3][2] = {
            {{"none", "none"}, {"C7C7C7", "000000"}, {"none", "none"}},
            {{"none", "none"}, {"9F9FA0", "6E7478"}, {"none", "none"}},
            {{"44474A", "C2E1F7"}, {"E2E6EA", "000000"}, {"BFC3C8", "2B3C49"}},
            {{"9BA0A5", "557791"}, {"FFFFFF", "FFFFFF"}, {"606468", "6389A8"}},
            {{"4C5054", "D1EBFF"}, {"DEDFE0", "6085A3"}, {"9D9FA1", "AAC0D0"}},
            {{"9BA0A5", "557791"}, {"6E6E6F", "6E7478"}, {"9BA0A5", "557791"}},
            {{"1C1D1E", "D1EBFF"}, {"D5D6D7", "6085A3"}, {"9D9FA1", "557791"}},
            {{"4C5054", "F5F5F5"}, {"C7C7C7", "000000"}, {"9D9FA1", "C5C5C5"}},
        };
        for (int s = 0; s < isCount; ++s)
            for (int p = 0; p < ipCount; ++p)
                QTest::addRow("item %s %s", itemNames[s], itemParts[p])
                    << ItemColor(TItemState(s), TItemPart(p)) << item[s][p][0] << item[s][p][1];
        row("split line", tcSplitLine, "909395", "92ACC2");
        row("separator line", tcSeparatorLine, "909395", "92ACC2");
    }
    void colourCache()
    {
        QFETCH(int, entry);
        QFETCH(QString, dark);
        QFETCH(QString, light);
        QCOMPARE(Hex(TModernColorCache(TModernKind::Dark)[entry]), dark);
        QCOMPARE(Hex(TModernColorCache(TModernKind::Light)[entry]), light);
    }

    void gripsAndSilhouetteColours()
    {
        const TModernColorCache dark(TModernKind::Dark), light(TModernKind::Light);
        QCOMPARE(Hex(dark.GripA()), QStringLiteral("E2E6EA"));
        QCOMPARE(Hex(dark.GripSpare()), QStringLiteral("505458"));
        QCOMPARE(Hex(light.GripA()), QStringLiteral("000000"));
        QCOMPARE(Hex(light.GripB()), QStringLiteral("000000"));
        QCOMPARE(Hex(light.GripHighlight()), QStringLiteral("FFFFFF"));
        QCOMPARE(Hex(dark.SilhouetteColor()), QStringLiteral("6C7074"));
        // Light: the disabled text colour (6E7478) 65 % of the way, the rest the toolbar's.
        QCOMPARE(Hex(light.SilhouetteColor()), QStringLiteral("9DA1A4"));
    }

    // Pixels darker than about 180 of 255 join the silhouette with their alpha; lighter
    // ones and transparent ones drop out.
    void silhouette_data()
    {
        QTest::addColumn<QColor>("pixel");
        QTest::addColumn<bool>("kept");
        QTest::newRow("grey 180 (luminance 45900)") << QColor(180, 180, 180) << true;
        QTest::newRow("grey 181 (luminance 46155)") << QColor(181, 181, 181) << false;
        QTest::newRow("pure blue is dark") << QColor(0, 0, 255) << true;
        QTest::newRow("pure green is dark (38250)") << QColor(0, 255, 0) << true;
        QTest::newRow("yellow is light") << QColor(255, 255, 0) << false;
        QTest::newRow("half-transparent black") << QColor(0, 0, 0, 128) << true;
        QTest::newRow("transparent") << QColor(0, 0, 0, 0) << false;
    }
    void silhouette()
    {
        QFETCH(QColor, pixel);
        QFETCH(bool, kept);
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setPixelColor(0, 0, pixel);
        const QColor out = DisabledSilhouette(image, QColor(0x6C, 0x70, 0x74)).pixelColor(0, 0);
        QCOMPARE(out.alpha(), kept ? pixel.alpha() : 0);
        if (kept)
            QCOMPARE(out.rgb() & 0xFFFFFF, 0x6C7074u);
    }

    // The dark set draws its own enabled images and the light twin's silhouette when
    // disabled.
    void darkSetDisabledFromLightTwin()
    {
        TThemeSwitcher switcher;
        switcher.SetTheme(QStringLiteral("Modern Dark"));
        const QIcon light = IconFromSet(QLatin1String(MainActionImages), QStringLiteral("ANew"));
        const QIcon dark = IconFromSet(QLatin1String(MainActionImages) + QStringLiteral("Dark"), QStringLiteral("ANew"));
        QVERIFY(!light.isNull() && !dark.isNull());
        QVERIFY(IconFromSet(QStringLiteral("Glyphs"), QStringLiteral("ANew")).isNull());
        const QImage lightNormal = light.pixmap(QSize(16, 16)).toImage();
        QVERIFY(dark.pixmap(QSize(16, 16)).toImage() != lightNormal);
        const QImage disabled = dark.pixmap(QSize(16, 16), QIcon::Disabled).toImage();
        QCOMPARE(disabled, light.pixmap(QSize(16, 16), QIcon::Disabled).toImage());
        QVERIFY(Count(disabled, QStringLiteral("6C7074")) > 0);
        QCOMPARE(Count(disabled, QStringLiteral("E2E6EA")), 0);
        // Drawn from the vector source at the screen's pixel ratio, so never blurred.
        const QPixmap sharp = dark.pixmap(QSize(16, 16), 2.0);
        QCOMPARE(sharp.size(), QSize(32, 32));
        QCOMPARE(sharp.devicePixelRatio(), 2.0);
    }

    void themeMenuOrder_data()
    {
        QTest::addColumn<QStringList>("registered");
        QTest::addColumn<QStringList>("skins");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("this program") << RegisteredThemes() << QStringList()
                                      << QStringList{"Modern Dark", "Modern Light", "-", "Default"};
        const QStringList pack{"Zezio", "Default", "Windows 7", "OfficeXP", "Modern Light", "Aluminum",
                               "Modern Dark", "Nexos2", "athen"};
        QTest::newRow("the toolbar pack's list")
            << pack << QStringList()
            << QStringList{"Modern Dark", "Modern Light", "Windows 7", "-", "Default", "Aluminum", "athen",
                           "Nexos2", "OfficeXP", "Zezio"};
        QTest::newRow("skins and no Default")
            << QStringList{"SpTBXTheme", "Modern Dark", "Eos"} << QStringList{"Blue", "Aqua"}
            << QStringList{"Modern Dark", "-", "Eos", "SpTBXTheme:Aqua", "SpTBXTheme:Blue"};
    }
    void themeMenuOrder()
    {
        QFETCH(QStringList, registered);
        QFETCH(QStringList, skins);
        QFETCH(QStringList, expected);
        QCOMPARE(ThemeMenuEntries(registered, skins), expected);
    }

    void viewColours_data()
    {
        QTest::addColumn<int>("viewType");
        QTest::addColumn<QString>("dark");
        QTest::addColumn<QString>("light");
        QTest::newRow("toolbar") << 0x1000 << "4C5054" << "F5F5F5";
        QTest::newRow("menu bar") << 0x1002 << "4C5054" << "6389A8";
        QTest::newRow("popup") << 0x4000 << "606468" << "F5F5F5";
        QTest::newRow("popup and dock panel take the popup colour") << 0x6000 << "606468" << "F5F5F5";
        QTest::newRow("dock panel") << 0x2000 << "4C5054" << "FFFFFF";
        QTest::newRow("dock panel in the window colour") << 0x2002 << "FFFFFF" << "FFFFFF";
        QTest::newRow("no bits: base colour 1") << 0 << "1C1D1E" << "FFFFFF";
    }
    void viewColours()
    {
        QFETCH(int, viewType);
        QFETCH(QString, dark);
        QFETCH(QString, light);
        QCOMPARE(Hex(TModernStyle(TModernKind::Dark).ViewColor(viewType)), dark);
        QCOMPARE(Hex(TModernStyle(TModernKind::Light).ViewColor(viewType)), light);
    }

    void switcher_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("styleName");
        QTest::newRow("Modern Light") << "Modern Light" << "Modern Light" << "Modern Light";
        QTest::newRow("Default is Fusion") << "Default" << "Default" << "fusion";
        QTest::newRow("a theme not built here") << "Windows 7" << "Modern Dark" << "Modern Dark";
        QTest::newRow("empty") << "" << "Modern Dark" << "Modern Dark";
    }
    void switcher()
    {
        QFETCH(QString, name);
        QFETCH(QString, theme);
        QFETCH(QString, styleName);
        TThemeSwitcher switcher;
        switcher.SetTheme(QStringLiteral("Modern Light"));
        switcher.SetTheme(name);
        QCOMPARE(switcher.Theme(), theme);
        QStyle *style = QApplication::style();
        const auto *proxy = qobject_cast<QProxyStyle *>(style);
        const QString got = qobject_cast<TModernStyle *>(style) ? style->objectName()
                            : proxy                              ? proxy->baseStyle()->name()
                                                                 : style->name();
        QCOMPARE(got, styleName);
        if (theme == QLatin1String("Default"))
            QCOMPARE(QApplication::palette().color(QPalette::Window),
                     TThemeSwitcher::SystemPalette().color(QPalette::Window));
    }

    // Switching themes back and forth: designed label colours, the rich-edit control and
    // image sets follow each theme from their designed state.
    void applyTheme()
    {
        TThemeSwitcher switcher;
        QWidget main;
        TThemeUpdate update(&main, &switcher);
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        auto *blue = new QLabel(QStringLiteral("link"), &dialog);
        QPalette bluePalette = blue->palette();
        bluePalette.setColor(QPalette::WindowText, Qt::blue);
        blue->setPalette(bluePalette);
        auto *plain = new QLabel(QStringLiteral("plain"), &dialog);
        auto *rich = new QTextEdit(&dialog);
        // The rich-edit control shows its text in the system's colours in every theme.
        const QColor richBase = TThemeSwitcher::SystemPalette().color(QPalette::Base);
        auto *edit = new QLineEdit(&dialog);
        auto *list = new QListWidget(&dialog);
        auto *button = new QPushButton(QStringLiteral("OK"), &dialog);
        for (QWidget *w : {static_cast<QWidget *>(blue), static_cast<QWidget *>(plain), static_cast<QWidget *>(rich),
                           static_cast<QWidget *>(edit), static_cast<QWidget *>(list), static_cast<QWidget *>(button)})
            layout->addWidget(w);
        QObject images;
        images.setParent(&dialog);
        images.setProperty("Images", QLatin1String(MainActionImages));
        QObject glyphs;
        glyphs.setParent(&dialog);
        glyphs.setProperty("Images", QStringLiteral("Glyphs"));

        auto apply = [&](const QString &theme) {
            switcher.SetTheme(theme);
            update.SetColorsFor(theme);
            update.ApplyTheme(&dialog);
        };
        apply(QStringLiteral("Modern Dark"));
        QCOMPARE(Hex(dialog.palette().color(QPalette::Window)), QStringLiteral("4C5054"));
        QCOMPARE(Hex(blue->palette().color(QPalette::WindowText)), QStringLiteral("A6CAF0"));
        QCOMPARE(Hex(plain->palette().color(QPalette::WindowText)), QStringLiteral("E2E6EA"));
        QCOMPARE(Hex(edit->palette().color(QPalette::Base)), QStringLiteral("E2E6EA"));
        QCOMPARE(Hex(edit->palette().color(QPalette::Text)), QStringLiteral("000000"));
        QCOMPARE(Hex(list->palette().color(QPalette::Base)), QStringLiteral("E2E6EA"));
        QCOMPARE(Hex(list->palette().color(QPalette::Text)), QStringLiteral("1C1D1E"));
        QCOMPARE(Hex(button->palette().color(QPalette::Button)), QStringLiteral("4C5054"));
        QCOMPARE(rich->palette().color(QPalette::Base), richBase);
        QCOMPARE(images.property("Images").toString(), QStringLiteral("MainActionImagesDark"));
        QCOMPARE(glyphs.property("Images").toString(), QStringLiteral("Glyphs"));

        apply(QStringLiteral("Modern Light"));
        QCOMPARE(blue->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QCOMPARE(dialog.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
        QCOMPARE(plain->palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::WindowText));
        QCOMPARE(rich->palette().color(QPalette::Base), richBase);
        QCOMPARE(images.property("Images").toString(), QStringLiteral("MainActionImages"));

        apply(QStringLiteral("Default"));
        QCOMPARE(blue->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }

    // Every window but the main window takes the theme when it becomes active.
    void themedOnActivation()
    {
        TThemeSwitcher switcher;
        switcher.SetTheme(QStringLiteral("Modern Dark"));
        QWidget main;
        TThemeUpdate update(&main, &switcher);
        update.SetColorsFor(switcher.Theme());
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QVERIFY(!main.testAttribute(Qt::WA_SetPalette));
        QDialog dialog;
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTRY_COMPARE(Hex(dialog.palette().color(QPalette::Window)), QStringLiteral("4C5054"));
    }

    // Manage Favorites' selected entries stand out from the others in the Modern themes, also
    // after Move Up has moved them: their fill is clearly apart from the list's and their
    // text reads well on it, with the window active or not.
    void selectedRowsStandOut_data()
    {
        QTest::addColumn<QString>("theme");
        for (const char *theme : {"Modern Dark", "Modern Light"})
            QTest::newRow(theme) << theme;
    }
    void selectedRowsStandOut()
    {
        QFETCH(QString, theme);
        RecordingDialogs dialogs;
        TThemeSwitcher switcher;
        switcher.SetTheme(theme);
        QWidget main;
        TThemeUpdate update(&main, &switcher);
        update.SetColorsFor(theme);
        TfrmManageFavorites form;
        const QStringList entries{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                                  QStringLiteral("four"), QStringLiteral("five")};
        form.SetEntries(entries);
        QVERIFY(UserInput::Activate(&form));
        QTRY_COMPARE(form.ListBox1->palette().color(QPalette::Base), update.WindowColor);
        QListWidget *list = form.ListBox1;
        auto rowRect = [list](int row) { return list->visualItemRect(list->item(row)); };
        UserInput::Click(list->viewport(), rowRect(1).center());
        UserInput::Click(list->viewport(), rowRect(3).center(), Qt::LeftButton, Qt::ControlModifier);
        UserInput::Click(form.findChild<QToolBar *>(QStringLiteral("ToolBar1"))->widgetForAction(form.AMoveUp));
        QCOMPARE(form.Entries(), (QStringList{QStringLiteral("two"), QStringLiteral("one"), QStringLiteral("four"),
                                              QStringLiteral("three"), QStringLiteral("five")}));
        QVERIFY(list->item(0)->isSelected() && list->item(2)->isSelected() && !list->item(1)->isSelected());
        // The focus frame moved along with the entry last clicked.
        QCOMPARE(list->currentItem()->text(), QStringLiteral("four"));

        auto check = [&](const QString &state) {
            SaveRender(form, QStringLiteral("velmora-favorites-%1-%2").arg(QString(theme).remove(QLatin1Char(' ')), state));
            const TInk selected = InkOf(list->viewport(), rowRect(0));
            const TInk plain = InkOf(list->viewport(), rowRect(1));
            const QString detail = QStringLiteral("%1, %2: selected %3 on %4, others %5 on %6")
                                       .arg(theme, state, Hex(selected.Text), Hex(selected.Background),
                                            Hex(plain.Text), Hex(plain.Background));
            QVERIFY2(Hex(plain.Background) == Hex(list->palette().color(QPalette::Base)), qPrintable(detail));
            QVERIFY2(Distance(selected.Background, plain.Background) >= 120, qPrintable(detail));
            // Nor does it look like one more shade of the window around the list.
            QVERIFY2(Distance(selected.Background, form.palette().color(QPalette::Window)) >= 80,
                     qPrintable(detail + QStringLiteral(", window %1").arg(Hex(form.palette().color(QPalette::Window)))));
            QVERIFY2(ContrastRatio(selected.Text, selected.Background) >= 4.5, qPrintable(detail));
            // The other selected entry, with the focus frame, in the same fill.
            const TInk current = InkOf(list->viewport(), rowRect(2));
            QVERIFY2(Distance(current.Background, selected.Background) < 30,
                     qPrintable(detail + QStringLiteral(", focused %1").arg(Hex(current.Background))));
        };
        check(QStringLiteral("active"));
        // Another window takes the activation: the selection stays as plain to see.
        QWidget other;
        QVERIFY(UserInput::Activate(&other));
        QTRY_VERIFY(!form.isActiveWindow());
        check(QStringLiteral("inactive"));
    }
};

// The main window with its theme menu, drawn in each theme.
class TestThemedMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempFolders> m_folders;
    std::unique_ptr<RecordingDialogs> m_dialogs;
    std::unique_ptr<TfrmVelmoraMain> m_main;

private Q_SLOTS:
    void init()
    {
        m_folders = std::make_unique<TempFolders>();
        m_dialogs = std::make_unique<RecordingDialogs>();
        m_main = std::make_unique<TfrmVelmoraMain>();
    }
    void cleanup()
    {
        DialogRoutines() = TDialogRoutines();
        m_main.reset();
        m_dialogs.reset();
        m_folders.reset();
    }

    void styleMenu()
    {
        QMenu *style = m_main->MainMenu(QStringLiteral("mnuStyle"));
        QVERIFY(style->isEnabled());
        QStringList entries;
        for (QAction *action : style->actions())
            entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(entries, (QStringList{"Modern Dark", "Modern Light", "-", "Default"}));
        QCOMPARE(m_main->TBXSwitcher1()->Theme(), QStringLiteral("Modern Dark"));
        QVERIFY(style->actions().at(0)->isChecked());

        style->actions().at(1)->trigger();
        QCOMPARE(m_main->TBXSwitcher1()->Theme(), QStringLiteral("Modern Light"));
        QVERIFY(style->actions().at(1)->isChecked() && !style->actions().at(0)->isChecked());
        // The theme in force is marked as chosen; only it is not offered again.
        for (QAction *entry : style->actions())
            QCOMPARE(entry->isEnabled(), entry->isSeparator() || entry != style->actions().at(1));
        QCOMPARE(Hex(CanvasBackColor()), QStringLiteral("F5F5F5"));
        m_main->close();
        QCOMPARE(m_main->RC()->Values()->GetValue(QStringLiteral("Style")).toString(), QStringLiteral("Modern Light"));
    }

    // The stored style is the theme at start; one not built here gives "Modern Dark".
    void storedStyle_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("theme");
        QTest::newRow("Modern Light") << "Modern Light" << "Modern Light";
        QTest::newRow("Default") << "Default" << "Default";
        QTest::newRow("a theme of the toolbar pack") << "Windows 7" << "Modern Dark";
        QTest::newRow("nonsense") << "no such theme" << "Modern Dark";
    }
    void storedStyle()
    {
        QFETCH(QString, stored);
        QFETCH(QString, theme);
        m_main.reset();
        {
            FileRegistry registry;
            registry.SetValue(HKEY_CURRENT_USER, kMainSettingsKey + "\\Display", "Style", RegValue::String(stored));
            registry.SetValue(HKEY_CURRENT_USER, kMainSettingsKey, "LastVersionStarted", RegValue::Float(8.0));
            registry.Flush();
        }
        m_main = std::make_unique<TfrmVelmoraMain>();
        QCOMPARE(m_main->TBXSwitcher1()->Theme(), theme);
        const QList<QAction *> entries = m_main->MainMenu(QStringLiteral("mnuStyle"))->actions();
        const auto checked = std::find_if(entries.begin(), entries.end(), [](QAction *a) { return a->isChecked(); });
        QVERIFY(checked != entries.end());
        QCOMPARE((*checked)->text(), theme);
    }

    void canvasColourFollowsTheme_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("colour");
        QTest::newRow("Modern Dark: popup colour") << "Modern Dark" << "606468";
        QTest::newRow("Modern Light: popup colour") << "Modern Light" << "F5F5F5";
        QTest::newRow("Default: the window colour")
            << "Default" << Hex(TThemeSwitcher::SystemPalette().color(QPalette::Window));
    }
    void canvasColourFollowsTheme()
    {
        QFETCH(QString, theme);
        QFETCH(QString, colour);
        m_main->TBXSwitcher1()->SetTheme(theme);
        QCOMPARE(Hex(CanvasBackColor()), colour);
    }

    // In every theme a disabled control's text is greyed: drawn clearly apart from an
    // enabled one's and still apart from its background. Seen in the options dialog
    // (Apply before a change, the proxy fields while the proxy is off) and in the
    // configuration wizard ("< Back" on its first page, the proxy fields). With
    // VELMORA_RENDER_DIR set the two dialogs and the new-label wizard are written there.
    void disabledControls_data() { Themes(); }
    void disabledControls()
    {
        QFETCH(QString, theme);
        const QString name = QString(theme).remove(QLatin1Char(' '));
        RegisterOptionsDialogs(*m_main);
        RegisterNewWizard();
        new TMainCommands(m_main.get()); // its commands are enabled by the windows registered
        SetSetting(QStringLiteral("Enabled"), 1);  // CDDB on: its server field is enabled,
        SetSetting(QStringLiteral("UseProxy"), 0); // the proxy fields are not
        m_main->TBXSwitcher1()->SetTheme(theme);
        m_main->resize(1000, 700);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));

        struct TPair
        {
            QString What;
            TInk Enabled, Disabled;
        };
        QList<TPair> pairs;
        m_dialogs->onModal = [&](QDialog &d) {
            ShowActive(d);
            if (auto *options = dynamic_cast<TfrmOptions *>(&d)) {
                QListWidget *list = options->ListView1;
                const QRect cddb = list->visualItemRect(list->item(4));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cddb.center());
                QCoreApplication::processEvents();
                pairs << TPair{QStringLiteral("options: Apply / OK"), ButtonInk(options->OkButton),
                               ButtonInk(options->ApplyButton)};
                pairs << TPair{QStringLiteral("options: proxy port / server"), EditInk(options->Edit1),
                               EditInk(options->Edit4)};
                SaveRender(d, QStringLiteral("velmora-options-%1").arg(name));
            } else if (auto *wizard = dynamic_cast<TfrmConfigWizard *>(&d)) {
                pairs << TPair{QStringLiteral("wizard: Back / Next"), ButtonInk(wizard->NextBtn),
                               ButtonInk(wizard->BackBtn)};
                SaveRender(d, QStringLiteral("velmora-configwizard-%1-page1").arg(name));
                QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
                QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
                QCoreApplication::processEvents();
                pairs << TPair{QStringLiteral("wizard: proxy port / server"), EditInk(wizard->Edit1),
                               EditInk(wizard->Edit4)};
                SaveRender(d, QStringLiteral("velmora-configwizard-%1-page3").arg(name));
            } else if (d.objectName() == QLatin1String("frmNewWizard")) {
                SaveRender(d, QStringLiteral("velmora-newwizard-%1").arg(name));
            }
            d.hide();
            return int(QDialog::Rejected);
        };
        QTest::mouseClick(m_main->Toolbar(QStringLiteral("TBMainToolbar"))
                              ->widgetForAction(m_main->Action(QStringLiteral("AConfig"))),
                          Qt::LeftButton);
        m_main->Action(QStringLiteral("AConfigWizard"))->trigger();
        m_main->Action(QStringLiteral("ANewWizard"))->trigger();
        QCOMPARE(pairs.size(), 4);
        for (const TPair &p : std::as_const(pairs)) {
            const QString detail = QStringLiteral("%1: enabled %2 on %3, disabled %4 on %5")
                                       .arg(p.What, p.Enabled.Text.name(), p.Enabled.Background.name(),
                                            p.Disabled.Text.name(), p.Disabled.Background.name());
            QVERIFY2(Distance(p.Enabled.Text, p.Disabled.Text) >= 60, qPrintable(detail));
            QVERIFY2(ContrastRatio(p.Disabled.Text, p.Disabled.Background) >= 1.5, qPrintable(detail));
            QVERIFY2(ContrastRatio(p.Enabled.Text, p.Enabled.Background) >= 3.0, qPrintable(detail));
        }
        DialogRoutines() = TDialogRoutines();
    }

    // In every theme a disabled toolbar button's picture is greyed: grey, and drawn with
    // clearly less contrast than the same button enabled, yet still seen. The options
    // dialog's colour button, disabled while "Default" is ticked, still shows its swatch.
    void disabledPictures_data() { Themes(); }
    void disabledPictures()
    {
        QFETCH(QString, theme);
        const QString name = QString(theme).remove(QLatin1Char(' '));
        RegisterOptionsDialogs(*m_main);
        new TMainCommands(m_main.get());
        m_main->TBXSwitcher1()->SetTheme(theme);
        m_main->resize(1000, 700);
        QVERIFY(UserInput::Activate(m_main.get()));

        // No document is open: the edit toolbar's commands are disabled.
        QToolBar *bar = m_main->Toolbar(QStringLiteral("TBEditToolbar"));
        QAction *action = nullptr;
        for (QAction *a : bar->actions())
            if (!a->isEnabled() && !a->icon().isNull() && bar->widgetForAction(a) && bar->widgetForAction(a)->isVisible()) {
                action = a;
                break;
            }
        QVERIFY(action);
        QWidget *button = bar->widgetForAction(action);
        const QImage disabled = button->grab().toImage();
        action->setEnabled(true);
        const QImage enabled = button->grab().toImage();
        if (const QString dir = qEnvironmentVariable("VELMORA_RENDER_DIR"); !dir.isEmpty()) {
            disabled.save(dir + QStringLiteral("/velmora-disabled-button-%1.png").arg(name));
            enabled.save(dir + QStringLiteral("/velmora-enabled-button-%1.png").arg(name));
        }
        const TPictureInk off = PictureInk(disabled), on = PictureInk(enabled);
        const QString detail = QStringLiteral("enabled: %1 pixels at %2, disabled: %3 pixels at %4, saturation %5")
                                   .arg(on.Pixels).arg(on.Strongest).arg(off.Pixels).arg(off.Strongest)
                                   .arg(off.MaxSaturation);
        QVERIFY2(off.Pixels >= 15, qPrintable(detail));
        QVERIFY2(off.Strongest <= on.Strongest * 0.65, qPrintable(detail));
        QVERIFY2(off.MaxSaturation <= 60, qPrintable(detail));

        TPictureInk swatch;
        int swatchArea = 0;
        bool swatchDisabled = false;
        m_dialogs->onModal = [&](QDialog &d) {
            ShowActive(d);
            if (auto *options = dynamic_cast<TfrmOptions *>(&d)) {
                if (!options->mbTBXCheckBox9->isChecked())
                    UserInput::Click(options->mbTBXCheckBox9);
                swatchDisabled = !options->SB_BkColor->isEnabled();
                const QImage image = options->SB_BkColor->grab().toImage();
                const qreal ratio = image.devicePixelRatio();
                const QSize icon = options->SB_BkColor->iconSize() * ratio;
                // Inside the button the swatch stands apart from the button's face.
                const QRect area(QPoint((image.width() - icon.width()) / 2, (image.height() - icon.height()) / 2),
                                 icon);
                swatch = PictureInk(image, area.adjusted(-4, -4, 4, 4), 16);
                swatchArea = icon.width() * icon.height();
                SaveRender(d, QStringLiteral("velmora-options-default-colour-%1").arg(name));
            }
            d.hide();
            return int(QDialog::Rejected);
        };
        m_main->Action(QStringLiteral("AConfig"))->trigger();
        QVERIFY(swatchDisabled);
        QVERIFY2(swatch.Pixels >= swatchArea / 2, qPrintable(QString::number(swatch.Pixels)));
        DialogRoutines() = TDialogRoutines();
    }

    // The about box: white in every theme but Modern Dark, and its link readable on it.
    void aboutBox_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("background");
        QTest::newRow("Modern Dark") << "Modern Dark" << "4C5054";
        QTest::newRow("Modern Light") << "Modern Light" << "FFFFFF";
        QTest::newRow("Default") << "Default" << "FFFFFF";
    }
    void aboutBox()
    {
        QFETCH(QString, theme);
        QFETCH(QString, background);
        RegisterAboutDialogs();
        new TMainCommands(m_main.get());
        m_main->TBXSwitcher1()->SetTheme(theme);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        TInk window, link;
        m_dialogs->onModal = [&](QDialog &d) {
            ShowActive(d);
            auto &about = static_cast<TfrmAbout &>(d);
            window = InkOf(&about, about.rect());
            link = InkOf(about.Label3(), about.Label3()->rect());
            SaveRender(d, QStringLiteral("velmora-about-%1").arg(QString(theme).remove(QLatin1Char(' '))));
            d.hide();
            return int(QDialog::Rejected);
        };
        m_main->Action(QStringLiteral("AAbout"))->trigger();
        QCOMPARE(Hex(window.Background), background);
        QCOMPARE(Hex(link.Background), background);
        QVERIFY2(ContrastRatio(link.Text, link.Background) >= 3.0,
                 qPrintable(link.Text.name() + QStringLiteral(" on ") + link.Background.name()));
        DialogRoutines() = TDialogRoutines();
    }

    // The image browser's "Download more backgrounds" link takes the link colour of each
    // theme it is switched to from the style menu.
    void downloadLinkFollowsTheme()
    {
        QVERIFY(CreateImageBrowser(*m_main));
        auto *link = m_main->findChild<QWidget *>(QStringLiteral("SpeedButton1"));
        QVERIFY(link);
        m_main->resize(1100, 760);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        QMenu *style = m_main->MainMenu(QStringLiteral("mnuStyle"));
        for (const int entry : {0, 1, 3, 0}) { // Dark, Light, Default, Dark again
            style->actions().at(entry)->trigger();
            QCoreApplication::processEvents();
            QVERIFY(link->isVisible());
            const TInk ink = InkOf(link, link->rect().adjusted(2, 2, -2, -2));
            const QColor expected = QApplication::palette().color(QPalette::Link);
            const QString detail = QStringLiteral("%1: %2 on %3, link colour %4")
                                       .arg(style->actions().at(entry)->text(), ink.Text.name(),
                                            ink.Background.name(), expected.name());
            QVERIFY2(Distance(ink.Text, expected) < 60, qPrintable(detail));
            QVERIFY2(ContrastRatio(ink.Text, ink.Background) >= 3.0, qPrintable(detail));
        }
    }

    // Grabs of the toolbar, the menu bar and an open menu with their colours sampled; with
    // VELMORA_RENDER_DIR set, the window and the menu are written there as PNG.
private:
    // The main window as it starts, with a design, in a theme: the toolbox in its dock at
    // the dock's first width.
    TfrmDoc *ShowStarted(const QString &theme, const QString &language = QStringLiteral("English"))
    {
        SetSeedFolder(QStringLiteral(VELMORA_SOURCE_DIR "/data"));
        m_main->LoadLanguage(language);
        RegisterOptionsDialogs(*m_main);
        new TDocumentManager(m_main.get());
        new TPrintCommands(m_main.get());
        new TMainCommands(m_main.get());
        CreateImageBrowser(*m_main);
        m_main->Start();
        m_main->TBXSwitcher1()->SetTheme(theme);
        m_main->show();
        if (!QTest::qWaitForWindowExposed(m_main.get()))
            return nullptr;
        return dynamic_cast<TfrmDoc *>(m_main->ActiveDocument());
    }

    static void Themes()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("Modern Dark") << "Modern Dark";
        QTest::newRow("Modern Light") << "Modern Light";
        QTest::newRow("Default") << "Default";
    }

private Q_SLOTS:
    // With a shape, a picture and a text selected every bar of the toolbox is shown; all
    // of them fit the dock, in English and in French: no horizontal scroll bar, no control
    // reaching past the right.
    void toolboxFitsDock_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("language");
        for (const char *theme : {"Modern Dark", "Modern Light", "Default"})
            for (const char *language : {"English", "French"})
                QTest::addRow("%s, %s", theme, language) << theme << language;
    }
    void toolboxFitsDock()
    {
        QFETCH(QString, theme);
        QFETCH(QString, language);
        const auto english = qScopeGuard([this] { m_main->LoadLanguage(QStringLiteral("English")); });
        TfrmDoc *doc = ShowStarted(theme, language);
        QVERIFY(doc);
        TCDSide *side = doc->Label()->CurrentSide();
        const auto add = [side](std::unique_ptr<TCDObject> o, const TRect &r) {
            o->SetRect(r);
            o->SetSelected(true);
            side->Objects->Insert(side->Objects->Count(), std::move(o));
        };
        add(std::make_unique<TCDShape>(side), TRect(10, 10, 50, 50));
        add(std::make_unique<TCDImage>(side), TRect(60, 10, 90, 50));
        add(std::make_unique<TCDText>(side), TRect(10, 60, 90, 90));
        doc->SelectionReplaced();
        auto *box = m_main->findChild<QScrollArea *>(QStringLiteral("ToolboxScrollBox"));
        QVERIFY(box);
        QTRY_VERIFY(box->widget()->findChild<QWidget *>(QStringLiteral("tboxTextBody"))->isVisible());
        QCoreApplication::processEvents();
        const QString dir = qEnvironmentVariable("VELMORA_RENDER_DIR");
        if (!dir.isEmpty()) {
            const QString name = QString(theme).remove(QLatin1Char(' '));
            QVERIFY(m_main->grab().save(dir + QStringLiteral("/velmora-main-%1.png").arg(name)));
            QVERIFY(box->widget()->grab().save(dir + QStringLiteral("/velmora-toolbox-%1.png").arg(name)));
        }
        QVERIFY(!box->horizontalScrollBar()->isVisible());
        const int right = box->viewport()->width();
        for (QWidget *w : box->widget()->findChildren<QWidget *>()) {
            if (!w->isVisible() || w->isWindow())
                continue;
            const int edge = w->mapTo(box->viewport(), QPoint(w->width(), 0)).x();
            if (edge > right)
                QFAIL(qPrintable(QStringLiteral("%1 %2 ends at %3, past the viewport's %4")
                                     .arg(QLatin1String(w->metaObject()->className()), w->objectName())
                                     .arg(edge)
                                     .arg(right)));
        }
    }

    // The toolbox's bars take the theme's colours: the body in the panel colour (white in
    // "Modern Light"), the header from the panel colour to silver with its caption silver in
    // "Modern Dark", navy otherwise; a checked button in the theme's checked colour.
    void toolboxBarColours_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("checked");
        QTest::newRow("Modern Dark") << "Modern Dark" << "4C5054" << "C0C0C0" << "44474A";
        QTest::newRow("Modern Light") << "Modern Light" << "FFFFFF" << "000080" << "BBC1D9";
        QTest::newRow("Default") << "Default" << "" << "000080" << "BBC1D9";
    }
    void toolboxBarColours()
    {
        QFETCH(QString, theme);
        QFETCH(QString, body);
        QFETCH(QString, caption);
        QFETCH(QString, checked);
        QVERIFY(ShowStarted(theme));
        if (body.isEmpty())
            body = QColor(TColorToQColor(m_main->TBXSwitcher1()->ViewColor(0x2000))).name().mid(1).toUpper();
        auto *bar = m_main->Toolbox()->tboxLabels;
        QCoreApplication::processEvents();
        const QImage header = bar->Header()->grab().toImage();
        const QImage inside = bar->Body()->grab().toImage();
        auto hex = [](QColor c) { return c.name().mid(1).toUpper(); };
        // The body's fill at its corner, the header's end in silver, its caption's colour
        // among the header's pixels.
        QCOMPARE(hex(inside.pixelColor(1, inside.height() - 2)), body);
        auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
                   std::abs(a.blue() - b.blue()) <= 3;
        };
        QVERIFY(near(header.pixelColor(header.width() - 1, header.height() / 2), QColor(0xC0, 0xC0, 0xC0)));
        QVERIFY(near(header.pixelColor(0, header.height() / 2), TColorToQColor(m_main->TBXSwitcher1()->ViewColor(0x2000))));
        bool captionSeen = false;
        for (int x = 18; x < header.width() / 2 && !captionSeen; ++x)
            for (int y = 0; y < header.height() && !captionSeen; ++y)
                captionSeen = hex(header.pixelColor(x, y)) == caption;
        QVERIFY2(captionSeen, qPrintable(theme + QStringLiteral(": no caption pixel of ") + caption));
        QCOMPARE(hex(bar->CheckedColor()), checked);

        // A checked button of a bar is filled in that colour.
        auto *bold = m_main->Toolbox()->findChild<QToolButton *>(QStringLiteral("btnFontBold"));
        QVERIFY(bold);
        auto *textBar = m_main->Toolbox()->tboxText;
        textBar->show();
        bold->setEnabled(true);
        bold->setCheckable(true);
        bold->setChecked(true);
        QCoreApplication::processEvents();
        const QImage pressed = bold->grab().toImage();
        QCOMPARE(hex(pressed.pixelColor(3, pressed.height() - 4)), checked);
    }

    // In "Modern Dark" the empty dock area beside the toolbars has the dock colour (606468)
    // and the tool panel (the toolbox) the panel colour (4C5054).
    void dockAndPanelShades()
    {
        QVERIFY(ShowStarted(QStringLiteral("Modern Dark")));
        QCoreApplication::processEvents();
        auto hex = [](QColor c) { return c.name().mid(1).toUpper(); };
        const QImage window = m_main->grab().toImage();
        // The dock area between the left tool panel and the page's area.
        const QRect left = m_main->TBImageBrowser()->geometry();
        const QRect centre = m_main->centralWidget()->geometry();
        QVERIFY(left.right() + 1 < centre.left());
        QCOMPARE(hex(window.pixelColor(left.right() + 1, centre.center().y())), QStringLiteral("606468"));
        QWidget *panel = m_main->Toolbox();
        const QImage box = panel->grab().toImage();
        QCOMPARE(hex(box.pixelColor(box.width() / 2, box.height() - 3)), QStringLiteral("4C5054"));
    }

    // A toolbar button over which a menu closed is not left lit once the pointer is elsewhere:
    // the Open button's drop-down is opened by a click on its arrow and closed with Escape
    // while the pointer rests on the page.
    void toolbarButtonUnlitAfterMenu()
    {
        QVERIFY(ShowStarted(QStringLiteral("Modern Dark")));
        QToolBar *top = m_main->findChild<QToolBar *>(QStringLiteral("TBMainToolbar"));
        auto *open = qobject_cast<QToolButton *>(top->widgetForAction(m_main->Action(TActionId::AOpen)));
        QVERIFY(open && open->menu());
        QVERIFY(UserInput::Activate(m_main.get()));
        QWindow *window = m_main->windowHandle();
        const QPoint arrow = open->mapTo(m_main.get(), QPoint(open->width() - 4, open->height() / 2));
        QTest::mouseMove(window, m_main->centralWidget()->geometry().center());
        QTest::mouseMove(window, arrow);
        QTRY_VERIFY(open->underMouse());
        bool menuSeen = false;
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(QApplication::activePopupWidget());
            menuSeen = true;
            // The pointer goes to the page, then Escape closes the menu.
            const QPoint away = m_main->centralWidget()->mapToGlobal(m_main->centralWidget()->rect().center());
            QCursor::setPos(away);
            QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
        });
        QTest::mousePress(window, Qt::LeftButton, {}, arrow);
        QTRY_VERIFY(menuSeen);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QTest::mouseRelease(window, Qt::LeftButton, {}, arrow);
        QTRY_VERIFY(!open->underMouse());
        // What the user sees: the button drawn as its resting neighbours are.
        QCoreApplication::processEvents();
        auto *save = qobject_cast<QToolButton *>(top->widgetForAction(m_main->Action(TActionId::ASave)));
        QVERIFY(save && !save->underMouse());
        QCOMPARE(open->grab().toImage().pixelColor(2, 2), save->grab().toImage().pixelColor(2, 2));
    }

    // The side's name under the page reads well on the workspace of every theme.
    void sideCaptionContrast_data() { Themes(); }
    void sideCaptionContrast()
    {
        QFETCH(QString, theme);
        TfrmDoc *doc = ShowStarted(theme);
        QVERIFY(doc);
        TCDSide *side = doc->Label()->CurrentSide();
        QVERIFY(!side->GetName().isEmpty());
        QTRY_VERIFY(!doc->PaintBox1()->grab().isNull());
        // Below the page and its shadow, across the page's width: the workspace and the
        // caption drawn on it.
        const QPoint o = side->GetZoomedCanvasOffset();
        const TRect page = side->GetZoomedRect();
        const int below = o.y() + page.Bottom + PageShadowOffset(doc->Zoom()) + 2;
        QWidget *canvas = doc->PaintBox1();
        QVERIFY(canvas->height() > below + 10);
        const QRect area(o.x(), below, page.Right - page.Left, canvas->height() - below);
        const QString dir = qEnvironmentVariable("VELMORA_RENDER_DIR");
        if (!dir.isEmpty())
            QVERIFY(canvas->grab(area.adjusted(0, -100, 0, 0))
                        .save(dir + QStringLiteral("/velmora-caption-%1.png")
                                        .arg(QString(theme).remove(QLatin1Char(' ')))));
        const TInk ink = InkOf(canvas, area);
        QCOMPARE(Hex(ink.Background), Hex(CanvasBackColor()));
        QVERIFY2(ContrastRatio(ink.Text, ink.Background) >= 4.5,
                 qPrintable(Hex(ink.Text) + QStringLiteral(" on ") + Hex(ink.Background)));
    }

    // The style menu shows the theme in force ticked and drawn like the others, not greyed;
    // as choosing it again would change nothing, it is not offered as a command.
    void chosenThemeInMenu_data() { Themes(); }
    void chosenThemeInMenu()
    {
        QFETCH(QString, theme);
        m_main->TBXSwitcher1()->SetTheme(theme);
        QVERIFY(UserInput::Activate(m_main.get()));
        QMenu *style = m_main->MainMenu(QStringLiteral("mnuStyle"));
        style->popup(m_main->mapToGlobal(QPoint(40, 40)));
        QVERIFY(QTest::qWaitForWindowExposed(style));
        QAction *current = nullptr;
        for (QAction *entry : style->actions())
            if (entry->text() == theme)
                current = entry;
        QVERIFY(current);
        QVERIFY(current->isChecked());
        QVERIFY(!current->isEnabled());
        // Drawn like the other entries, not greyed: its text in the colour of theirs.
        QAction *other = nullptr;
        for (QAction *entry : style->actions())
            if (!entry->isSeparator() && entry != current)
                other = entry;
        QVERIFY(other);
        auto textOf = [style](QAction *entry) {
            return InkOf(style, style->actionGeometry(entry).adjusted(28, 2, -4, -2)).Text;
        };
        const QColor own = textOf(current), others = textOf(other);
        QVERIFY2(Distance(own, others) < 40, qPrintable(own.name() + QStringLiteral(" beside ") + others.name()));
        UserInput::Click(style, style->actionGeometry(current).center());
        QCOMPARE(m_main->TBXSwitcher1()->Theme(), theme);
        QVERIFY(current->isChecked());
        style->close();
    }

    // The theme button in the menu bar's corner names the theme in force in full after
    // every switch chosen from its own menu, also from the short "Default" to a long name.
    void themeButtonShowsWholeName()
    {
        QVERIFY(UserInput::Activate(m_main.get()));
        auto *button = m_main->menuBar()->findChild<QToolButton *>(QStringLiteral("ThemeButton"));
        QVERIFY(button && button->isVisible());
        for (const QString theme : {QStringLiteral("Default"), QStringLiteral("Modern Dark"),
                                    QStringLiteral("Modern Light"), QStringLiteral("Default")}) {
            QMenu *menu = button->menu();
            QAction *entry = nullptr;
            for (QAction *action : menu->actions())
                if (action->text() == theme)
                    entry = action;
            QVERIFY(entry && entry->isEnabled());
            // The button opens its menu in its own event loop: the entry is clicked from there.
            bool chosen = false;
            QTimer::singleShot(0, menu, [&] {
                if (QTest::qWaitForWindowExposed(menu)) {
                    UserInput::Click(menu, menu->actionGeometry(entry).center());
                    chosen = true;
                }
                menu->close();
            });
            UserInput::Click(button);
            QTRY_VERIFY(!menu->isVisible());
            QVERIFY(chosen);
            QCoreApplication::processEvents();
            QCOMPARE(m_main->TBXSwitcher1()->Theme(), theme);
            QCOMPARE(button->text(), theme);
            const QString sizes = QStringLiteral("%1: width %2, needs %3")
                                      .arg(theme)
                                      .arg(button->width())
                                      .arg(button->sizeHint().width());
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(sizes));
            QVERIFY(m_main->menuBar()->rect().contains(button->geometry()));
        }
    }

    // In every theme a combo box that cannot be typed into shows its entry in the list
    // colours (the dark theme's base colours 6 and 1), readable, like the lists beside it.
    void comboBoxColours_data() { Themes(); }
    void comboBoxColours()
    {
        QFETCH(QString, theme);
        RegisterOptionsDialogs(*m_main);
        new TMainCommands(m_main.get());
        m_main->TBXSwitcher1()->SetTheme(theme);
        QVERIFY(UserInput::Activate(m_main.get()));
        const QColor window = m_main->ThemeUpdater()->WindowColor;
        TInk ink;
        QColor face;
        m_dialogs->onModal = [&](QDialog &d) {
            // The pointer rests away from the dialog: a combo box under it is lightened.
            QTest::mouseMove(m_main->windowHandle(), QPoint(3, 3));
            QTest::mouseMove(m_main->windowHandle(), QPoint(2, 2));
            ShowActive(d);
            auto *units = d.findChild<QComboBox *>(QStringLiteral("mbTBXComboBox1"));
            if (units && !units->isEditable() && units->isVisible()) {
                const QRect area = units->rect().adjusted(4, 4, -units->height(), -4);
                ink = InkOf(units, area);
                face = FaceColour(units, area);
            }
            SaveRender(d, QStringLiteral("velmora-options-combo-%1").arg(QString(theme).remove(QLatin1Char(' '))));
            d.hide();
            return int(QDialog::Rejected);
        };
        UserInput::Click(m_main->Toolbar(QStringLiteral("TBMainToolbar"))
                             ->widgetForAction(m_main->Action(QStringLiteral("AConfig"))));
        QVERIFY(face.isValid());
        const QString detail = QStringLiteral("%1 on %2, window colour %3")
                                   .arg(ink.Text.name(), face.name(), window.name());
        QVERIFY2(Distance(face, window) < 30, qPrintable(detail));
        QVERIFY2(ContrastRatio(ink.Text, ink.Background) >= 4.5, qPrintable(detail));
        DialogRoutines() = TDialogRoutines();
    }

    // The error window's band: in the window's colour where that is not the standard face
    // colour (the dark theme), else as designed.
    void errorWindowBand_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("band");
        QTest::newRow("Modern Dark") << "Modern Dark" << "4C5054";
        QTest::newRow("Modern Light") << "Modern Light" << "C0392B";
        QTest::newRow("Default") << "Default" << "C0392B";
    }
    void errorWindowBand()
    {
        QFETCH(QString, theme);
        QFETCH(QString, band);
        m_main->TBXSwitcher1()->SetTheme(theme);
        QVERIFY(UserInput::Activate(m_main.get()));
        QString shown;
        m_dialogs->onModal = [&](QDialog &d) {
            ShowActive(d);
            auto *shape = d.findChild<QWidget *>(QStringLiteral("Shape1"));
            if (shape)
                shown = Hex(InkOf(shape, shape->rect()).Background);
            SaveRender(d, QStringLiteral("velmora-error-%1").arg(QString(theme).remove(QLatin1Char(' '))));
            d.hide();
            return int(QDialog::Rejected);
        };
        TErrorReport record = MakeErrorReport(QStringLiteral("Division by zero"));
        QVERIFY(!ExecuteErrorWindow(record));
        QCOMPARE(shown, band);
    }

    // A toggle of a toolbar under the pointer never looks like one that is on, and a
    // disabled toggle still shows whether it is on, in every theme. Seen in the text
    // editor: "Auto Size" under the pointer read as ticked.
    void toolbarToggleStates_data() { Themes(); }
    void toolbarToggleStates()
    {
        QFETCH(QString, theme);
        auto *manager = new TDocumentManager(m_main.get());
        manager->ANewExecute();
        auto *doc = dynamic_cast<TfrmDoc *>(m_main->ActiveDocument());
        QVERIFY(doc);
        TCDSide *side = doc->Label()->CurrentSide();
        auto owned = std::make_unique<TCDText>(side);
        TCDText *text = owned.get();
        text->SetRect(TRect(10, 10, 200, 60));
        side->Objects->Insert(side->Objects->Count(), std::move(owned));
        m_main->TBXSwitcher1()->SetTheme(theme);
        TfrmTextEdit dialog(doc, *text);
        dialog.resize(900, 500);
        QVERIFY(UserInput::Activate(&dialog));
        QAction *autoSize = dialog.findChild<QAction *>(QStringLiteral("AAutoSize"));
        QVERIFY(autoSize);
        QWidget *button = nullptr;
        for (QToolBar *bar : dialog.findChildren<QToolBar *>())
            if (QWidget *w = bar->widgetForAction(autoSize); w && w->isVisible())
                button = w;
        QVERIFY(button);
        if (autoSize->isChecked())
            UserInput::Click(button);
        QVERIFY(!autoSize->isChecked());
        QWindow *window = dialog.windowHandle();
        const QPoint away = dialog.mapFromGlobal(button->mapToGlobal(QPoint(button->width() / 2, 0))) + QPoint(0, 260);
        auto grab = [&] {
            QCoreApplication::processEvents();
            return button->grab().toImage();
        };
        QToolTip::hideText(); // one left from another window would lie over the button
        // The pointer enters this window first (a move to where it already is does nothing).
        QTest::mouseMove(window, QPoint(2, 2));
        QTest::mouseMove(window, away);
        QTRY_VERIFY(!button->underMouse());
        const QImage normal = grab();
        QTest::mouseMove(window, dialog.mapFromGlobal(button->mapToGlobal(button->rect().center())));
        QTRY_VERIFY(button->underMouse());
        const QImage hover = grab();
        UserInput::Click(button);
        QVERIFY(autoSize->isChecked());
        QTest::mouseMove(window, away);
        QTRY_VERIFY(!button->underMouse());
        const QImage checked = grab();
        autoSize->setEnabled(false);
        const QImage disabledOn = grab();
        autoSize->setChecked(false);
        const QImage disabledOff = grab();
        if (const QString dir = qEnvironmentVariable("VELMORA_RENDER_DIR"); !dir.isEmpty()) {
            const QString name = QString(theme).remove(QLatin1Char(' '));
            int i = 0;
            for (const QImage *image : {&normal, &hover, &checked, &disabledOn, &disabledOff})
                image->save(dir + QStringLiteral("/velmora-toggle-%1-%2.png").arg(name).arg(i++));
        }
        const double hoverChecked = MeanDistance(hover, checked);
        const double normalHover = MeanDistance(normal, hover);
        const double disabledStates = MeanDistance(disabledOn, disabledOff);
        const QString detail = QStringLiteral("hover/on %1, off/hover %2, disabled on/off %3")
                                   .arg(hoverChecked).arg(normalHover).arg(disabledStates);
        QVERIFY2(hoverChecked >= 12, qPrintable(detail));
        QVERIFY2(normalHover >= 4, qPrintable(detail));
        QVERIFY2(disabledStates >= 4, qPrintable(detail));
        // In the Modern themes a toggle that is on keeps a double frame in the checked
        // row's frame colour, which the one under the pointer never shows; a disabled one
        // that is on keeps a frame in the disabled text colour.
        if (const auto *modern = qobject_cast<TModernStyle *>(QApplication::style())) {
            const int ring = 2 * (checked.width() + checked.height()) - 4;
            const QString frame = Hex(modern->Cache()[ItemColor(isSelected, ipFrame)]);
            const QString greyed = Hex(modern->Cache()[ItemColor(isDisabled, ipText)]);
            const QString counts = QStringLiteral("ring %1: on %2, hover %3; disabled on %4, off %5")
                                       .arg(ring).arg(Count(checked, frame)).arg(Count(hover, frame))
                                       .arg(Count(disabledOn, greyed)).arg(Count(disabledOff, greyed));
            QVERIFY2(Count(checked, frame) >= ring * 3 / 2, qPrintable(counts));
            QVERIFY2(Count(hover, frame) < ring / 4, qPrintable(counts));
            QVERIFY2(Count(disabledOn, greyed) >= Count(disabledOff, greyed) + ring * 3 / 4, qPrintable(counts));
        }
    }

    // A checkable push button shows whether it is on in every theme: "Keep aspect ratio"
    // of the picture resize dialog, clicked off and on again.
    void checkableButtonStates_data() { Themes(); }
    void checkableButtonStates()
    {
        QFETCH(QString, theme);
        m_main->TBXSwitcher1()->SetTheme(theme);
        TCDLabel label;
        TCDSide *side = label.GetSide(siFront);
        TCDImage image(side);
        image.SetRect(TRect(0, 0, 288, 192));
        TfrmPicResize dialog(image, QSize(3000, 2000));
        QVERIFY(UserInput::Activate(&dialog));
        QPushButton *keep = dialog.btnKeepRatio;
        QVERIFY(keep->isChecked());
        QWindow *window = dialog.windowHandle();
        const QPoint away = dialog.mapFromGlobal(keep->mapToGlobal(QPoint(0, 0))) - QPoint(8, 8);
        auto grab = [&] {
            QTest::mouseMove(window, away);
            QCoreApplication::processEvents();
            return keep->grab().toImage();
        };
        const QImage on = grab();
        UserInput::Click(keep);
        QVERIFY(!keep->isChecked());
        const QImage off = grab();
        QVERIFY(!keep->underMouse());
        if (const QString dir = qEnvironmentVariable("VELMORA_RENDER_DIR"); !dir.isEmpty()) {
            const QString name = QString(theme).remove(QLatin1Char(' '));
            on.save(dir + QStringLiteral("/velmora-keepratio-%1-on.png").arg(name));
            off.save(dir + QStringLiteral("/velmora-keepratio-%1-off.png").arg(name));
        }
        const double apart = MeanDistance(on, off);
        QVERIFY2(apart >= 8, qPrintable(QString::number(apart)));
        // In the Modern themes "on" is drawn as a toolbar toggle that is on: a double frame
        // in the checked row's frame colour.
        if (const auto *modern = qobject_cast<TModernStyle *>(QApplication::style())) {
            const int ring = 2 * (on.width() + on.height()) - 4;
            const QString frame = Hex(modern->Cache()[ItemColor(isSelected, ipFrame)]);
            const QString counts =
                QStringLiteral("ring %1: on %2, off %3").arg(ring).arg(Count(on, frame)).arg(Count(off, frame));
            QVERIFY2(Count(on, frame) >= ring * 3 / 2, qPrintable(counts));
            QVERIFY2(Count(off, frame) < ring / 4, qPrintable(counts));
        }
    }

    void grabs_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("toolbar");
        QTest::addColumn<QString>("menubar");
        QTest::addColumn<QString>("popup");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("hotFrame");
        QTest::newRow("Modern Dark") << "Modern Dark" << "4C5054" << "4C5054" << "606468" << "909395" << "9D9FA1";
        QTest::newRow("Modern Light") << "Modern Light" << "F5F5F5" << "6389A8" << "F5F5F5" << "92ACC2" << "AAC0D0";
    }
    void grabs()
    {
        QFETCH(QString, theme);
        QFETCH(QString, toolbar);
        QFETCH(QString, menubar);
        QFETCH(QString, popup);
        QFETCH(QString, separator);
        QFETCH(QString, hotFrame);
        m_main->TBXSwitcher1()->SetTheme(theme);
        m_main->resize(1200, 760);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        const QImage bar = m_main->Toolbar(QStringLiteral("TBMainToolbar"))->grab().toImage();
        QVERIFY(Count(bar, toolbar) > bar.width() * bar.height() / 2);
        QVERIFY(Count(bar, separator) > 0);
        const QImage menuBar = m_main->menuBar()->grab().toImage();
        QVERIFY(Count(menuBar, menubar) > menuBar.width() * menuBar.height() / 2);

        QMenu *file = m_main->MainMenu(QStringLiteral("mnuFile"));
        file->popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(file));
        const QImage menu = file->grab().toImage();
        file->hide();
        QVERIFY(Count(menu, popup) > menu.width() * menu.height() / 4);
        QVERIFY(Count(menu, separator) > 0);

        // A button under the mouse is framed in the hot frame colour.
        QToolBar *main = m_main->Toolbar(QStringLiteral("TBMainToolbar"));
        QWidget *newButton = main->widgetForAction(m_main->Action(QStringLiteral("ANew")));
        QTest::mouseMove(m_main->menuBar(), QPoint(1, 1));
        QTest::mouseMove(newButton);
        QTRY_VERIFY(newButton->underMouse());
        const QImage hot = newButton->grab().toImage();
        QVERIFY(Count(hot, hotFrame) > 0);

        const QString dir = qEnvironmentVariable("VELMORA_RENDER_DIR");
        if (!dir.isEmpty()) {
            const QString name = QString(theme).remove(QLatin1Char(' '));
            QVERIFY(hot.save(dir + QStringLiteral("/velmora-theme-%1-hot.png").arg(name)));
            QVERIFY(m_main->grab().toImage().save(dir + QStringLiteral("/velmora-theme-%1.png").arg(name)));
            QVERIFY(menu.save(dir + QStringLiteral("/velmora-theme-%1-menu.png").arg(name)));
        }
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TestThemes t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestThemedMainWindow t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_themes.moc"
