// The names of the themes this program has and the order of the theme menu.
#pragma once

#include <QtCore/QStringList>

// The registered themes: "Default" (Fusion in the system's colours), "Modern Dark" and
// "Modern Light". The toolbar pack's other themes do not exist here and are not offered.
QStringList RegisteredThemes();
bool IsRegisteredTheme(const QString &name);

// The entries of the theme menu for the registered names ("-" is a separator): the pack's
// skin theme "SpTBXTheme" becomes one "SpTBXTheme:" entry per skin; the list is sorted,
// "Default" goes to the top under a separator, then "Windows 7", "Modern Light" and
// "Modern Dark" go to the top in that order. A name that is not registered is not moved.
QStringList ThemeMenuEntries(QStringList registered, const QStringList &skins = {});
