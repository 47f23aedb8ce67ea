// The main window's use of the settings store: the values with the window position, and
// the toolbar and tool-window layout.
#pragma once

#include <QtCore/QByteArray>

class QMainWindow;
class TRegistryCenter;

// Loads every value, then the window position (a maximised window is shown maximised).
void LoadStore(TRegistryCenter &store, QMainWindow *window);
// Saves the window position, then every value. Throws RegistryError when the registry
// refuses a write.
void SaveStore(TRegistryCenter &store, QMainWindow *window);

// The layout of toolbars and tool windows; empty when none is stored.
QByteArray LoadToolbarLayout(const TRegistryCenter &store);
// Stores the layout and the toolbox window's width ("ClientWidth" of "TBToolbox").
void SaveToolbarLayout(const TRegistryCenter &store, const QByteArray &layout, int toolboxWidth);
// The toolbox window's stored width; 0 when none is stored.
int LoadToolboxWidth(const TRegistryCenter &store);
void DeleteToolboxWidth(const TRegistryCenter &store);
