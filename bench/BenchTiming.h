// Wall time and peak resident memory of one step of a benchmark, printed on one line.
#pragma once

#include <QtCore/QElapsedTimer>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

inline double PeakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

inline void Time(const char *what, const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    std::printf("%-46s %9.1f ms, peak %7.1f MB\n", what, t.nsecsElapsed() / 1e6, PeakMb());
}
