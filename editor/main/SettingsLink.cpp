#include "editor/main/SettingsLink.h"

#include "model/settings/RegistryCenter.h"

#include <QtWidgets/QMainWindow>

namespace {
struct Item
{
    const char *name;
    const char *subKey;
    QVariant value;
};
} // namespace

void EnsureShellSettings(TRegistryCenter &store)
{
    static const Item items[] = {
        {"CDDrive", "", QString()},
        {"Server", "\\CDDB", QStringLiteral("gnudb.gnudb.org")},
        {"ShowTipOfTheDay", "", false},
        {"NextTipIndex", "", 0},
        {"LastPrintLayout", "", QString()},
        {"Style", "\\Display", QStringLiteral("Modern Dark")},
        {"XPStyle", "\\Display", true},
        {"LastLockRatio", "", true},
        {"FirstStart", "", true},
        {"AutoCheck", "\\CheckUpdates", false},
        {"LastAutoCheck", "\\CheckUpdates", 0.0},
        {"ToolboxStates", "", 31},
        {"LastImgFilter", "", 0},
        {"Language", "", QString()},
        {"LayoutsMoved", "", false},
        {"TutStart", "\\Tutorials", true},
        {"LastVersionStarted", "", 0.0},
        {"UppercaseMenu", "", true},
        {"LayoutsMoved2", "", false},
    };
    for (const Item &item : items) {
        if (store.ValueExists(QLatin1String(item.name)))
            continue;
        TKeyValue *value = store.Values()->Add();
        value->SetName(QLatin1String(item.name));
        value->SetSubKey(QLatin1String(item.subKey));
        value->SetDefaultValue(item.value);
    }
}

void LoadStore(TRegistryCenter &store, QMainWindow *window)
{
    EnsureShellSettings(store);
}

void SaveStore(TRegistryCenter &store, QMainWindow *window) {}

QByteArray LoadToolbarLayout()
{
    return QByteArray();
}

void SaveToolbarLayout(const QByteArray &layout, int toolboxWidth) {}

int LoadToolboxWidth()
{
    return 0;
}

void DeleteToolboxWidth() {}
