// Carries the current theme over to the program's ordinary windows: every window but the
// main window is recoloured, given the theme's font and its image lists swapped between
// light and dark sets each time it becomes active; the main window's theme change calls
// ApplyTheme for the main window and its tool windows.
#pragma once

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QColor>

class QWidget;
class TThemeSwitcher;

class TThemeUpdate : public QObject
{
    Q_OBJECT
public:
    // mainWindow: left to the theme change (not owned); switcher: tells the theme.
    TThemeUpdate(QWidget *mainWindow, TThemeSwitcher *switcher);

    QColor WindowColor;     // background of edits, lists, combo boxes, trees, grids
    QColor WindowTextColor; // text of lists, combo boxes, trees, grids
    QColor FormColor;       // background of windows and buttons
    QColor TextColor;       // text of windows and labels
    QString FontName;       // font of windows

    // Sets the values for a theme: "Modern Dark" takes its base colours, every other
    // theme the colours of the application's palette.
    void SetColorsFor(const QString &theme);
    void ApplyTheme(QWidget *form);

    // Sent to a window after the theme was applied to it, so that a window that sets some
    // colours of its own (the about box) can finish them.
    static QEvent::Type ThemeAppliedEvent();

private:
    void ActiveWindowChanged();
    void ApplyToControl(QWidget *control, bool dark);

    QPointer<QWidget> m_mainWindow;
    QPointer<TThemeSwitcher> m_switcher;
};
