// The hourglass shown for the time of a long step (reading a drive, loading many files),
// restored on every path out of it, also by an exception. A question asked meanwhile
// takes it down (TWaitCursor::TPause), so that the user answers with the ordinary pointer.
// Without a GUI application (command-line tools, model tests) it does nothing.
#pragma once

class TWaitCursor
{
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;

    // The ordinary pointer for its lifetime, then the hourglass again.
    class TPause
    {
    public:
        explicit TPause(TWaitCursor &wait);
        ~TPause();
        TPause(const TPause &) = delete;
        TPause &operator=(const TPause &) = delete;

    private:
        TWaitCursor &m_wait;
        bool m_wasShown;
    };

private:
    void Show();
    void Hide();

    bool m_gui;
    bool m_shown = false;
};
