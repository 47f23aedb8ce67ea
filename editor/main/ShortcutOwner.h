// Decides which action a key reaches when several actions of a window carry it.
//
// The lists are asked in their order, each list's actions in theirs: the first enabled
// action that carries the key runs; a disabled one passes the key on. Qt alone would fire
// none of two enabled actions with the same key, so every action that shares a key hands
// its shortcut to this owner.
//
// Keys of the numeric keypad are told apart from the main keyboard's here (the shortcut
// machinery drops the keypad flag): a keypad key given to an action reaches only that
// action and is never typed into the box that has the focus.
#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QKeySequence>

class QAction;
class QKeyEvent;
class QWidget;

class TShortcutOwner : public QObject
{
public:
    // lists: the window's action lists in the order they are offered the keys.
    TShortcutOwner(QWidget *window, const QList<QList<QAction *>> &lists);
    ~TShortcutOwner() override;

    // A keypad key (Ctrl with the keypad's plus) that runs action while it is enabled.
    void AddKeypadKey(QKeyCombination key, QAction *action);

    // The actions that carry key, in the order they are offered it.
    QList<QAction *> Candidates(const QKeySequence &key) const;
    // The action key reaches now: the first enabled candidate; null when none is.
    QAction *Owner(const QKeySequence &key) const;
    // The keys that more than one action carries.
    QList<QKeySequence> SharedKeys() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *KeypadAction(const QKeyEvent *event) const;

    QWidget *m_window;
    QHash<QKeySequence, QList<QPointer<QAction>>> m_candidates;
    QHash<int, QPointer<QAction>> m_keypad; // by QKeyCombination::toCombined()
};
