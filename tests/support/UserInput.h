// Clicks and keys delivered as the window system delivers them: to the top-level window
// that lies at the clicked point (a popup, a balloon or a modal dialog over the widget),
// and keys to the window that has the focus. Qt then applies modal blocking and focus
// routing exactly as it does for a user, which sending an event to a widget skips.
// Editor tests only (it needs QtWidgets); header-only so that the model's and the printing
// tests' support libraries do not link widgets.
#pragma once

#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace UserInput {

// Shows the widget's window if needed and waits until it is exposed and active.
inline bool Activate(QWidget *widget)
{
    QWidget *top = widget->window();
    if (!top->isVisible())
        top->show();
    if (!QTest::qWaitForWindowExposed(top))
        return false;
    top->activateWindow();
    top->raise();
    return QTest::qWaitForWindowActive(top);
}

// The top-level window a click at the global point reaches: an open popup first, then a
// window that stays on top (balloons, tool tips), then an active modal window over the
// point, else the window of `fallback`.
inline QWidget *WindowAt(const QPoint &global, QWidget *fallback)
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    QWidget *own = fallback ? fallback->window() : nullptr;
    auto onTop = [&global](QWidget *w) {
        if (!w->isVisible() || !w->windowHandle() || !w->frameGeometry().contains(global))
            return false;
        const Qt::WindowFlags f = w->windowFlags();
        return (f & Qt::WindowStaysOnTopHint) || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup;
    };
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops)
        if (w != own && onTop(w))
            return w;
    // The widget's own window stays over a modal one too (a balloon over a dialog).
    if (own && onTop(own))
        return own;
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (modal != own && modal->isVisible() && modal->frameGeometry().contains(global))
            return modal;
    }
    return own;
}

// Where a click at `pos` of `widget` (its centre by default) lands: the window on top at
// that point, and the point in that window. False when no window takes it.
inline bool ClickTarget(QWidget *widget, QPoint pos, QWindow **window, QPoint *at)
{
    if (pos == QPoint(-1, -1))
        pos = widget->rect().center();
    const QPoint global = widget->mapToGlobal(pos);
    QWidget *top = WindowAt(global, widget);
    if (!top || !top->windowHandle())
        return false;
    *window = top->windowHandle();
    *at = top->mapFromGlobal(global);
    return true;
}

// Clicks `pos` of `widget` through the window that lies on top at that point.
inline void Click(QWidget *widget, QPoint pos = QPoint(-1, -1), Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWindow *window = nullptr;
    QPoint at;
    if (ClickTarget(widget, pos, &window, &at))
        QTest::mouseClick(window, button, modifiers, at);
}

inline void DoubleClick(QWidget *widget, QPoint pos = QPoint(-1, -1), Qt::MouseButton button = Qt::LeftButton)
{
    QWindow *window = nullptr;
    QPoint at;
    if (!ClickTarget(widget, pos, &window, &at))
        return;
    QTest::mouseClick(window, button, Qt::NoModifier, at);
    QTest::mouseDClick(window, button, Qt::NoModifier, at);
}

// The window keys go to: the focus window, else the active modal window, else the
// active window.
inline QWindow *KeyWindow()
{
    if (QWindow *w = QGuiApplication::focusWindow())
        return w;
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal->windowHandle();
    if (QWidget *active = QApplication::activeWindow())
        return active->windowHandle();
    return nullptr;
}

inline void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWindow *window = KeyWindow())
        QTest::keyClick(window, key, modifiers);
}

// Types each character of `text` into whatever has the focus.
inline void Type(const QString &text)
{
    for (const QChar c : text) {
        QWindow *w = KeyWindow();
        if (!w)
            return;
        const char latin = c.toLatin1();
        const Qt::Key code = (latin > 0 && c.unicode() < 128) ? QTest::asciiToKey(latin) : Qt::Key_unknown;
        const Qt::KeyboardModifiers mods = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::sendKeyEvent(QTest::Click, w, code, QString(c), mods);
    }
}

// A close request from the window manager (the title bar's ×, Alt+F4), as the platform
// hands it to the widget's window.
inline void CloseFromTitleBar(QWidget *widget)
{
    QCloseEvent close;
    QCoreApplication::sendEvent(widget->window()->windowHandle(), &close);
}

} // namespace UserInput
