// A disk that is full after a few bytes, for tests of failed writes: while a SmallDisk
// lives, this process may make no file larger than the limit, and a write beyond it fails
// with the system's own error ("File too large"), as a full disk fails with its own.
#pragma once

#include <QtCore/QString>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

class SmallDisk
{
public:
    explicit SmallDisk(rlim_t bytes)
    {
        // The signal a process gets for writing past the limit would end it.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        const rlimit small{bytes, m_old.rlim_max};
        m_active = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~SmallDisk()
    {
        if (m_active)
            setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool Active() const { return m_active; }
    // The words the system gives for the failure.
    static QString Cause() { return QString::fromLocal8Bit(std::strerror(EFBIG)); }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};
