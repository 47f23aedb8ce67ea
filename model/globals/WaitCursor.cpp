/*
 * Keeps one hourglass on the application's cursor stack for however many waits are alive. The
 * count and the flag are shared by all instances, so the stack is pushed and popped in pairs.
 */
#include "model/globals/WaitCursor.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

namespace {

// The wait cursors alive and whether their one hourglass is on the cursor stack (user
// interface thread only).
int liveWaits = 0;
bool hourglassShown = false;

bool HasGui()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

TWaitCursor::TWaitCursor()
{
    ++liveWaits;
    Show();
}

TWaitCursor::~TWaitCursor()
{
    if (--liveWaits == 0)
        Hide();
}

void TWaitCursor::Show()
{
    if (hourglassShown || !HasGui())
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    hourglassShown = true;
}

void TWaitCursor::Hide()
{
    if (!hourglassShown)
        return;
    QGuiApplication::restoreOverrideCursor();
    hourglassShown = false;
}

TWaitCursor::TPause::TPause() : m_wasShown(hourglassShown)
{
    Hide();
}

TWaitCursor::TPause::TPause(TWaitCursor &) : TPause() {}

TWaitCursor::TPause::~TPause()
{
    // A pause nested in another saw no hourglass, so it leaves showing it again to the outer one.
    if (m_wasShown && liveWaits > 0)
        Show();
}
