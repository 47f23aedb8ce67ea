// "Modern Dark" and "Modern Light": a flat look over Fusion whose menu bar, menus,
// toolbars, tool buttons, dock titles and separators take their colours from the
// scheme's colour cache, and whose disabled images are flat silhouettes.
#pragma once

#include "editor/theme/ModernColorCache.h"

#include <QtGui/QImage>
#include <QtWidgets/QProxyStyle>

class TModernStyle : public QProxyStyle
{
    Q_OBJECT
public:
    explicit TModernStyle(TModernKind kind);

    const TModernColorCache &Cache() const { return m_cache; }
    QString ThemeName() const;
    // The view colour for the theme's view-type bits (0x1000 toolbar, 0x1002 menu bar,
    // 0x4000 popup, 0x2000 dock panel, 0x2002 dock panel in the window colour).
    TColor ViewColor(int viewType) const;

    QPalette standardPalette() const override;
    void polish(QPalette &palette) override;
    using QProxyStyle::polish;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap &pixmap, const QStyleOption *option) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

private:
    // Fill, text and frame of an item row; clNone parts are not drawn.
    void DrawItemBackground(QPainter *painter, const QRect &rect, TColor fill, TColor frame, bool gradient) const;
    void DrawGrip(QPainter *painter, const QRect &rect, bool horizontal) const;
    void DrawMenuItem(const class QStyleOptionMenuItem *item, QPainter *painter, const QWidget *widget) const;
    void DrawMenuBarItem(const class QStyleOptionMenuItem *item, QPainter *painter) const;
    void DrawDockTitle(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    TItemState ButtonState(const QStyleOption *option) const;
    QColor Color(int entry) const;

    TModernColorCache m_cache;
};

// A menu whose checked entry is the choice in force (the style menu) shows that entry, which
// is disabled as choosing it again changes nothing, in the text colour of the others.
inline constexpr char kShowsChoiceProperty[] = "showsChoiceInForce";
// A panel whose checked buttons are filled in a colour of its own carries it in this
// property; the styles fill a checked tool button in the colour of its nearest such panel.
inline constexpr char kCheckedColorProperty[] = "checkedButtonColor";
QColor CheckedColorFor(const QWidget *widget);
bool IsChoiceInForce(const class QStyleOptionMenuItem *item, const QWidget *widget);

// The look of the "Default" theme: Fusion, with the choice in force shown as above.
class TDefaultStyle : public QProxyStyle
{
    Q_OBJECT
public:
    TDefaultStyle();
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};

// A disabled image as a flat silhouette: every pixel darker than the threshold in
// color (keeping its alpha), every lighter one transparent.
QImage DisabledSilhouette(const QImage &image, const QColor &color);
// A disabled image that has (almost) no dark pixels: its edge pixels in the line colour,
// the inside in grey halfway to the background, each keeping its alpha.
QImage DisabledOutline(const QImage &image, const QColor &line, const QColor &background);
// The disabled form of an image: its silhouette, or its outline when the silhouette would
// keep less than an eighth of the image.
QImage DisabledImage(const QImage &image, const QColor &silhouette, const QColor &background);
