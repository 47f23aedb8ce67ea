/*
 * Routes a key to one action through Qt event filters. The constructor indexes the actions by
 * shortcut and watches those that share a key, so a Shortcut event sent to one of them is settled
 * by Owner(). AddKeypadKey() opens a second route, where an application-wide filter sees key
 * events before the widgets do. Both routes meet in eventFilter() and read the enabled state at
 * the moment of the key.
 */
#include "editor/main/ShortcutOwner.h"

#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QShortcutEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

TShortcutOwner::TShortcutOwner(QWidget *window, const QList<QList<QAction *>> &lists)
    : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("ShortcutOwner"));
    // The index is a snapshot: shortcuts changed after construction do not reach it.
    for (const QList<QAction *> &list : lists)
        for (QAction *action : list)
            for (const QKeySequence &key : action->shortcuts())
                m_candidates[key] << action;
    // Only the actions that share a key need a say in who gets it.
    for (auto it = m_candidates.cbegin(); it != m_candidates.cend(); ++it)
        if (it->size() > 1)
            for (const QPointer<QAction> &action : *it)
                action->installEventFilter(this);
}

TShortcutOwner::~TShortcutOwner() = default;

void TShortcutOwner::AddKeypadKey(QKeyCombination key, QAction *action)
{
    // One filter on the application serves all keypad keys, so only the first insertion installs
    // it.
    if (m_keypad.isEmpty())
        qApp->installEventFilter(this);
    m_keypad.insert(key.toCombined(), action);
}

QList<QAction *> TShortcutOwner::Candidates(const QKeySequence &key) const
{
    // A deleted action leaves a null QPointer behind, which is skipped here.
    QList<QAction *> result;
    for (const QPointer<QAction> &action : m_candidates.value(key))
        if (action)
            result << action;
    return result;
}

QAction *TShortcutOwner::Owner(const QKeySequence &key) const
{
    for (QAction *action : Candidates(key))
        if (action->isEnabled())
            return action;
    return nullptr;
}

QList<QKeySequence> TShortcutOwner::SharedKeys() const
{
    QList<QKeySequence> keys;
    for (auto it = m_candidates.cbegin(); it != m_candidates.cend(); ++it)
        if (it->size() > 1)
            keys << it.key();
    return keys;
}

QAction *TShortcutOwner::KeypadAction(const QKeyEvent *event) const
{
    // Ctrl with the main keyboard's plus lacks the flag and stops here.
    if (!event->modifiers().testFlag(Qt::KeypadModifier))
        return nullptr;
    return m_keypad.value(event->keyCombination().toCombined()).data();
}

bool TShortcutOwner::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Shortcut) {
        // A shared key: the lists decide, whichever of its actions Qt picked.
        if (qobject_cast<QAction *>(watched)) {
            const auto *shortcut = static_cast<QShortcutEvent *>(event);
            if (m_candidates.value(shortcut->key()).size() > 1) {
                if (QAction *owner = Owner(shortcut->key()))
                    owner->trigger();
                // Consumed even without an enabled owner, so that QAction's own handling does not
                // trigger the watched action too.
                return true;
            }
        }
        return false;
    }
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    // Keypad keys, pressed anywhere in the window: claimed before the focused box could
    // type them or the shortcut machinery could take them for the main keyboard's key.
    const bool inWindow =
        (watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == m_window) ||
        (watched->isWindowType() && watched == m_window->windowHandle());
    if (!inWindow)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    QAction *action = KeypadAction(key);
    if (!action)
        return false;
    // An accepted ShortcutOverride makes Qt deliver the key as a KeyPress instead of matching
    // shortcuts. The action runs only on that second event, and a disabled one still swallows the
    // key.
    key->accept();
    if (event->type() == QEvent::KeyPress && action->isEnabled())
        action->trigger();
    return true;
}
