// The raw registry values that live beside the settings schema, under the store's key in
// HKEY_CURRENT_USER: the recent files, the new-label wizard record, the default text font
// record and the toolbar layout. Unlike the schema values they are read and written at
// once, each write made durable before returning (RegistryError when that fails).
#pragma once

#include "model/settings/RegistryCenter.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <optional>

inline constexpr int kMaxRecentFiles = 10;
inline constexpr qsizetype kNewWizardDataSize = 964;
inline constexpr qsizetype kDefaultTextFontSize = 68;
// Subkey of the toolbar and tool-window layout; the toolbox's stored width is the value
// "ClientWidth" of its subkey "TBToolbox".
inline const QString kToolbarsSubKey = QStringLiteral("\\Toolbars");

// "MRU1" to "MRU10" of Key + "\MRU", in that order; missing, empty or non-string values
// are skipped. The key is not created.
QStringList ReadRecentFiles(const TRegistryCenter &store);
// Deletes Key + "\MRU" and, when files is not empty, writes its first ten entries again
// as "MRU1", "MRU2", ...
void WriteRecentFiles(const TRegistryCenter &store, const QStringList &files);

// "NewWizardData": only a binary value of exactly 964 bytes counts; anything else is
// treated as missing.
std::optional<QByteArray> ReadNewWizardData(const TRegistryCenter &store);
// Throws std::invalid_argument unless record holds exactly 964 bytes.
void WriteNewWizardData(const TRegistryCenter &store, const QByteArray &record);

// "DefaultTextFont": only a binary value of exactly 68 bytes counts.
std::optional<QByteArray> ReadDefaultTextFont(const TRegistryCenter &store);
// Throws std::invalid_argument unless record holds exactly 68 bytes.
void WriteDefaultTextFont(const TRegistryCenter &store, const QByteArray &record);

// The main window's toolbar and dock layout (the bytes of QMainWindow::saveState) as the
// binary value "MainWindowState" of Key + "\Toolbars"; empty when missing.
QByteArray ReadToolbarsState(const TRegistryCenter &store);
void WriteToolbarsState(const TRegistryCenter &store, const QByteArray &state);
