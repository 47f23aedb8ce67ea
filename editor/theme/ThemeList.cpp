/*
 * Supplies the fixed list of theme names and turns such a list into the ordered entries of a menu,
 * working on strings alone and keeping no state between calls.
 */
#include "editor/theme/ThemeList.h"

#include <algorithm>

QStringList RegisteredThemes()
{
    return {QStringLiteral("Default"), QStringLiteral("Modern Dark"), QStringLiteral("Modern Light")};
}

bool IsRegisteredTheme(const QString &name)
{
    return RegisteredThemes().contains(name);
}

QStringList ThemeMenuEntries(QStringList names, const QStringList &skins)
{
    const QString skinTheme = QStringLiteral("SpTBXTheme");
    if (const qsizetype at = names.indexOf(skinTheme); at >= 0) {
        names.removeAt(at);
        for (const QString &skin : skins)
            names << skinTheme + QLatin1Char(':') + skin;
    }
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    auto toTop = [&names](const QString &name) {
        const qsizetype at = names.indexOf(name);
        if (at >= 0)
            names.move(at, 0);
    };
    // Each move puts its name at index 0, so the name moved last ends up first: the three
    // registered names give "Modern Dark", "Modern Light", "-", "Default".
    toTop(QStringLiteral("Default"));
    names.prepend(QStringLiteral("-"));
    for (const char *name : {"Windows 7", "Modern Light", "Modern Dark"})
        toTop(QLatin1String(name));
    return names;
}
