// The main window's two action lists as data: name, caption, shortcut, tag and how the
// action runs. The document window's forwarded actions carry no shortcut of their own.
#pragma once

#include <QtCore/QList>

enum class TActionList { Main, Doc };

struct TActionDef
{
    const char *name;
    const char *caption;
    const char *shortcut; // portable QKeySequence text; empty for none
    int tag = 0;
    TActionList list = TActionList::Main;
    bool forwarded = false; // runs the active document window's action of the same name
    int radioGroup = 0;     // non-zero: checkable, exclusive within the group
    bool checkable = false;
    bool visible = true;
};

// Every action of both lists, in design order.
const QList<TActionDef> &ActionTable();
