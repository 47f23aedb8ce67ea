// The signals that end a desktop program from outside: SIGTERM (logging out, `kill`),
// SIGHUP (the terminal or session went away) and SIGINT (Ctrl+C in a terminal). Their
// handler only writes the signal's number into a pipe; the event loop reads it and
// reports it, so the program can end as it does when its window closes.
#pragma once

#include <QtCore/QObject>

class QSocketNotifier;

class TEndSignals : public QObject
{
    Q_OBJECT
public:
    // Catches the three signals; the destructor gives them their earlier handling back.
    // Only one instance catches them at a time.
    explicit TEndSignals(QObject *parent = nullptr);
    ~TEndSignals() override;

    // Whether the signals are caught (false when the pipe could not be made).
    bool Installed() const { return m_installed; }
    // The first signal received, 0 while none came.
    int Received() const { return m_received; }

Q_SIGNALS:
    // The first signal, read in the event loop. The signals are then handled as before
    // again, so a second one ends the program at once.
    void EndRequested(int signal);

private:
    void ReadPipe();
    void Restore();

    QSocketNotifier *m_notifier = nullptr;
    bool m_installed = false;
    int m_received = 0;
};
