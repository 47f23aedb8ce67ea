// Replaces a right-to-left keyboard layout while the text editor is being created, so
// that its text boxes start with a left-to-right layout. Linux has no per-thread layout
// that a program may swap (the desktop owns it), so here the switch does nothing.
#pragma once

class TSwitchKeyboard
{
public:
    TSwitchKeyboard() = default;
    ~TSwitchKeyboard() = default;
    TSwitchKeyboard(const TSwitchKeyboard &) = delete;
    TSwitchKeyboard &operator=(const TSwitchKeyboard &) = delete;

    bool LoadedLayout = false;
};
