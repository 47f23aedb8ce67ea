/*
 * Makes a theme current by installing a style and its palette on the application and then emitting
 * ThemeChange. The constructor reads the system palette first, because SystemPalette keeps what
 * its first call finds and "Default" later returns to it.
 */
#include "editor/theme/ThemeSwitcher.h"

#include "editor/theme/ModernStyle.h"
#include "editor/theme/ThemeList.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleFactory>

namespace {
TThemeSwitcher *g_active = nullptr;
}

TThemeSwitcher::TThemeSwitcher(QObject *parent) : QObject(parent)
{
    SystemPalette(); // taken before any theme changes it
    g_active = this;
}

TThemeSwitcher::~TThemeSwitcher()
{
    if (g_active == this)
        g_active = nullptr;
}

TThemeSwitcher *TThemeSwitcher::Active()
{
    return g_active;
}

QPalette TThemeSwitcher::SystemPalette()
{
    static const QPalette system = QApplication::palette();
    return system;
}

void TThemeSwitcher::SetTheme(const QString &name)
{
    const QString theme = IsRegisteredTheme(name) ? name : QStringLiteral("Modern Dark");
    // A restyle is also due when m_style does not fit the name: "Modern Dark" with a null m_style
    // gives false != true, so the style is installed again, while "Default" with a null one gives
    // true != true and is left alone.
    const bool restyle = theme != m_theme || (theme == QLatin1String("Default")) != m_style.isNull();
    m_theme = theme;
    if (restyle) {
        // The application owns the style and deletes the previous one.
        if (theme == QLatin1String("Default")) {
            m_style = nullptr;
            QApplication::setStyle(new TDefaultStyle);
            QApplication::setPalette(SystemPalette());
        } else {
            auto *style = new TModernStyle(theme == QLatin1String("Modern Light") ? TModernKind::Light
                                                                                   : TModernKind::Dark);
            m_style = style;
            QApplication::setStyle(style);
            QApplication::setPalette(style->standardPalette());
        }
    }
    Q_EMIT ThemeChange(m_theme);
}

TModernStyle *TThemeSwitcher::ModernStyle() const
{
    // The cast holds because SetTheme stores nothing but a TModernStyle or null in m_style.
    return static_cast<TModernStyle *>(m_style.data());
}

TColor TThemeSwitcher::ViewColor(int viewType) const
{
    if (TModernStyle *style = ModernStyle())
        return style->ViewColor(viewType);
    const QPalette palette = QApplication::palette();
    // 0x4000 alone picks Base; 0x5000, which has 0x1000 as well, picks Window.
    return QColorToTColor(palette.color(viewType & 0x4000 && !(viewType & 0x1000) ? QPalette::Base : QPalette::Window));
}
