// The program's settings: name, subkey, type and default of every value of the main
// window's store, in loading and saving order.
#pragma once

#include "model/settings/RegistryCenter.h"

#include <QtCore/QString>
#include <span>

// The main store's key below HKEY_CURRENT_USER.
inline const QString kMainSettingsKey = QStringLiteral("\\SOFTWARE\\Quillark Software\\Velmora");

struct TSettingDefinition
{
    const char *name;
    const char *subKey; // "" for values in the store's own key
    TValueClass type;
    double number;      // default of an integer, float or boolean (0 or 1)
    const char *text;   // default of a string
};

std::span<const TSettingDefinition> MainSettingsSchema();

// The default of a definition as the store holds it (int, double, bool or QString).
QVariant SettingDefault(const TSettingDefinition &definition);
