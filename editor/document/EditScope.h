// One user edit of a design, from its first change to its one redraw. Every change a user
// makes (a mouse drag, a toolbox control, a dialog's Apply or OK, a command, a paste) runs
// inside a scope; the objects report what they changed, and the end of the outermost scope
// takes the undo snapshot the edit calls for, marks the document modified, fits the canvas,
// redraws once, announces a changed selection once and refreshes the command states.
//
// Scopes nest: an inner scope only adds its wishes to the outermost one, which acts for all.
// So a scope must never stay open across a modal dialog whose Apply records steps of its
// own: close it before the dialog and open another one after it.
#pragma once

#include <QtCore/QPointer>

class TfrmDoc;

enum class TEditKind : unsigned char {
    // A change of the design: one undo snapshot, and the document is modified.
    Snapshot,
    // A change that marks the document modified without an undo step (locking).
    Modified,
    // What the window shows or which objects are selected: no snapshot, not modified;
    // an edit nested inside still records its step.
    View,
    // Building a design that is not the user's edit yet (a new design from the wizard):
    // nothing nested inside records a step or marks the document modified.
    Untracked,
};

class TEditScope
{
public:
    // A null document gives a scope that does nothing.
    explicit TEditScope(TfrmDoc *doc, TEditKind kind = TEditKind::Snapshot);
    ~TEditScope() noexcept(false);

    TEditScope(const TEditScope &) = delete;
    TEditScope &operator=(const TEditScope &) = delete;

    // Nothing of this scope is recorded (a dialog was cancelled, the edit changed nothing).
    void Cancel() { m_cancelled = true; }
    // The caller redraws later by a timer of its own (the toolbox), so that a run of quick
    // edits redraws once; the canvas size is left to that redraw too.
    void RedrawLater() { m_redrawLater = true; }

private:
    QPointer<TfrmDoc> m_doc;
    TEditKind m_kind;
    bool m_cancelled = false;
    bool m_redrawLater = false;
    int m_exceptions = 0;
};
