/*
 * Carries the window position, toolbar state and toolbox width between the main window and the
 * settings store. LoadStore and SaveStore handle the values and position, while the toolbox width
 * is a separate DWORD whose key comes from ToolboxKey, so that saving, loading and deleting reach
 * the same entry.
 */
#include "editor/main/SettingsLink.h"

#include "model/settings/RegistryCenter.h"
#include "model/settings/SettingsRawValues.h"
#include "editor/widgets/ScreenFit.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QMainWindow>

namespace {
QString ToolboxKey(const TRegistryCenter &store)
{
    return store.Key() + kToolbarsSubKey + QStringLiteral("\\TBToolbox");
}
const QString ClientWidth = QStringLiteral("ClientWidth");
} // namespace

void LoadStore(TRegistryCenter &store, QMainWindow *window)
{
    store.LoadValues();
    // The designed position, stored when none is: centred on the screen.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    // Read after the move so that the centred place is the fallback. With an available area of
    // 1920 x 1040 at the origin and an 800 x 600 window, the centres (959, 519) and (399, 299)
    // give a move to (560, 220).
    const QRect designed = window->geometry();
    TFormPosition position{designed.x(), designed.y(), designed.width(), designed.height(),
                           window->isMaximized()};
    store.LoadFormPosition(position);
    const QRect stored(position.Left, position.Top, position.Width, position.Height);
    // A position on a screen that is no longer there keeps the designed one.
    if (stored.width() > 0 && stored.height() > 0 && QGuiApplication::screenAt(stored.center()))
        window->setGeometry(stored);
    // A stored size larger than the screen, or a place partly off it, is brought onto it.
    PlaceOnScreen(window);
    // Set last, so the geometry above remains the one a maximised window returns to.
    window->setWindowState(position.Maximized ? Qt::WindowMaximized : Qt::WindowNoState);
}

void SaveStore(TRegistryCenter &store, QMainWindow *window)
{
    // A maximised window's geometry() is its enlarged size, so the normal one is stored beside the
    // maximised flag.
    const QRect normal = window->isMaximized() ? window->normalGeometry() : window->geometry();
    store.SaveFormPosition({normal.x(), normal.y(), normal.width(), normal.height(), window->isMaximized()});
    store.SaveValues();
}

QByteArray LoadToolbarLayout(const TRegistryCenter &store)
{
    return ReadToolbarsState(store);
}

void SaveToolbarLayout(const TRegistryCenter &store, const QByteArray &layout, int toolboxWidth)
{
    WriteToolbarsState(store, layout);
    store.GetRegistry().SetValue(HKEY_CURRENT_USER, ToolboxKey(store), ClientWidth, RegValue::DWord(toolboxWidth));
}

int LoadToolboxWidth(const TRegistryCenter &store)
{
    const std::optional<RegValue> value = store.GetRegistry().GetValue(HKEY_CURRENT_USER, ToolboxKey(store), ClientWidth);
    // A value of another registry type counts as absent and gives 0.
    return value && value->type == RegDataType::DWord ? int(value->dword) : 0;
}

void DeleteToolboxWidth(const TRegistryCenter &store)
{
    store.GetRegistry().DeleteValue(HKEY_CURRENT_USER, ToolboxKey(store), ClientWidth);
}
