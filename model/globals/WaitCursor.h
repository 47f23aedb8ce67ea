// The hourglass shown for the time of a long step (reading a drive, loading a picture),
// restored on every path out of it, also by an exception. A question asked meanwhile
// takes it down (TWaitCursor::TPause), so that the user answers with the ordinary pointer.
// Steps nest: an inner wait cursor adds nothing to an outer one, and a pause takes down the
// one hourglass shown, whoever asks. Without a GUI application (command-line tools, model
// tests) it does nothing.
#pragma once

class TWaitCursor
{
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;

    // The ordinary pointer for its lifetime, then the hourglass again while any wait
    // cursor is still alive. The default one pauses whatever wait is under way (none: it
    // does nothing).
    class TPause
    {
    public:
        TPause();
        explicit TPause(TWaitCursor &wait);
        ~TPause();
        TPause(const TPause &) = delete;
        TPause &operator=(const TPause &) = delete;

    private:
        bool m_wasShown;
    };

private:
    static void Show();
    static void Hide();
};
