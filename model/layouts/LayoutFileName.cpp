#include "model/layouts/LayoutFileName.h"

#include <QtCore/QFileInfo>

QString MakeLayoutFileName(const QString &folder, const QString &name, bool unique)
{
    static const QString forbidden = QStringLiteral("\"*/:<>?\\|");
    QString filtered;
    filtered.reserve(name.size());
    for (QChar c : name) {
        if (!forbidden.contains(c))
            filtered += c;
    }
    if (!unique)
        return filtered + QStringLiteral(".xml");

    QString candidate = filtered;
    for (int n = 1; candidate.isEmpty() || QFileInfo::exists(folder + candidate + QStringLiteral(".xml"));) {
        ++n;
        candidate = filtered + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
    }
    return candidate + QStringLiteral(".xml");
}
