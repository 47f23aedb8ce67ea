// The program's current theme: makes a registered theme the application's style and
// palette and tells its listeners. "Default" is Fusion in the system's colours; an
// unknown name gives "Modern Dark".
#pragma once

#include "platform/TColor.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QPalette>

class TModernStyle;

class TThemeSwitcher : public QObject
{
    Q_OBJECT
public:
    explicit TThemeSwitcher(QObject *parent = nullptr);
    ~TThemeSwitcher() override;

    // The switcher created last and still alive; null when there is none.
    static TThemeSwitcher *Active();
    // The application's palette before any theme changed it.
    static QPalette SystemPalette();

    QString Theme() const { return m_theme; }
    bool IsDark() const { return m_theme == QLatin1String("Modern Dark"); }
    // Whether controls are drawn through the platform's style engine ("XPStyle" at exit):
    // they always are, through Qt's styles.
    bool UsesSystemStyles() const { return true; }
    // Makes a theme current (an unknown name gives "Modern Dark") and emits ThemeChange.
    void SetTheme(const QString &name);
    // The current theme's view colour for view-type bits (0x1000 toolbar, 0x1002 menu
    // bar, 0x4000 popup, 0x2000 dock panel); "Default" answers from the palette.
    TColor ViewColor(int viewType) const;
    // The current Modern style, or null under "Default".
    TModernStyle *ModernStyle() const;

Q_SIGNALS:
    void ThemeChange(const QString &name);

private:
    QString m_theme;
    QPointer<QObject> m_style; // a TModernStyle, owned by the application
};
