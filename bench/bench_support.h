#pragma once

#include <algorithm>
#include <ctime>
#include <sys/resource.h>

// What every benchmark measures with: the middle and the 95th percentile of
// its runs, and the processor time of a thread or of the children reaped.
// (The process's own is support/cpu_time.h, which the tests share.)

// How long after the banner wait has begun the device starts. The clock
// runs from its banner, so the floor of a read begins with the 200 ms of
// silence that end the banner attempt.
inline constexpr int kListenMs = 30;

// The middle value of `values` (the upper one of an even count).
template <typename TValues>
double Median(TValues values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The value that 95 of 100 runs do not exceed.
template <typename TValues>
double Percentile95(TValues values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() * 95 / 100);
}

// Processor time of the calling thread so far, in seconds.
inline double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// Processor time of the children reaped so far, user and system, in seconds.
inline double ChildrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
