#pragma once

#include <sys/resource.h>

// Processor time this process has used so far, user and system, in seconds:
// what a waiting worker must not burn.
inline double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
         + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
