// Whether a window's controls are in the user's reach on the screen, and a language file
// whose texts are three times as long, for the tests of windows that keep within the screen.
#pragma once

#include "ShellTestSupport.h"
#include "TestPaths.h"

#include <QtCore/QDebug>
#include <QtGui/QRegion>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

namespace ScreenReach {

// Why the widget is out of the user's reach (empty when it is in reach): hidden, cut by
// the window or a page, or lying off the screen's available area.
inline QString OutOfReach(QWidget *w)
{
    const QString name = w->objectName();
    if (!w->isVisible())
        return name + QStringLiteral(" hidden");
    const QRect seen = w->visibleRegion().boundingRect();
    if (seen != w->rect())
        return name + QStringLiteral(" cut: shows %1 of %2").arg(QDebug::toString(seen), QDebug::toString(w->rect()));
    const QRect room = w->screen()->availableGeometry();
    const QRect at(w->mapToGlobal(QPoint(0, 0)), w->size());
    if (!room.contains(at))
        return name + QStringLiteral(" at %1, off the screen %2").arg(QDebug::toString(at), QDebug::toString(room));
    return QString();
}

// A language "Long": the window's section of the French file with every text (but those
// with placeholders) three times over.
inline QByteArray LongTexts(const char *section)
{
    const QString french = QString::fromUtf8(TempFolders::Read(QStringLiteral(VELMORA_SOURCE_DIR "/data/French.sil")));
    QString out = QStringLiteral("Velmora language file 1\nlanguage Long\n[%1]\n").arg(QLatin1String(section));
    bool inside = false;
    for (const QString &line : french.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inside = line.trimmed() == QLatin1Char('[') + QLatin1String(section) + QLatin1Char(']');
        const qsizetype eq = line.indexOf(QStringLiteral(" = "));
        if (inside && eq > 0 && !line.contains(QLatin1Char('%'))) {
            const QString text = line.mid(eq + 3).trimmed();
            out += line.left(eq) + QStringLiteral(" = ") + text + QLatin1Char(' ') + text + QLatin1Char(' ') + text
                   + QLatin1Char('\n');
        }
    }
    return out.toUtf8();
}

} // namespace ScreenReach
