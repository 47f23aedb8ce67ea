// The main window's use of the settings store: loading and saving the values, the
// window position and the toolbar layout, kept in one place.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QVariant>

class QMainWindow;
class TRegistryCenter;

// Adds the values the main window reads to a store that lacks them, with their defaults.
void EnsureShellSettings(TRegistryCenter &store);

void LoadStore(TRegistryCenter &store, QMainWindow *window);
void SaveStore(TRegistryCenter &store, QMainWindow *window);

// The toolbar and tool-window layout, and the toolbox's stored width (0 when none).
QByteArray LoadToolbarLayout();
void SaveToolbarLayout(const QByteArray &layout, int toolboxWidth);
int LoadToolboxWidth();
void DeleteToolboxWidth();
