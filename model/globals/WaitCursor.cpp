#include "model/globals/WaitCursor.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

TWaitCursor::TWaitCursor() : m_gui(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
{
    Show();
}

TWaitCursor::~TWaitCursor()
{
    Hide();
}

void TWaitCursor::Show()
{
    if (!m_gui || m_shown)
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_shown = true;
}

void TWaitCursor::Hide()
{
    if (!m_shown)
        return;
    QGuiApplication::restoreOverrideCursor();
    m_shown = false;
}

TWaitCursor::TPause::TPause(TWaitCursor &wait) : m_wait(wait), m_wasShown(wait.m_shown)
{
    m_wait.Hide();
}

TWaitCursor::TPause::~TPause()
{
    if (m_wasShown)
        m_wait.Show();
}
