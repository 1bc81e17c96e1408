// The clock of the benchmarks: seconds from the performance counter, and a loop that runs a
// body for a given time.
#pragma once
#include <windows.h>

namespace Velmorak::Bench {

// Seconds since an arbitrary start, from the performance counter.
inline double Now()
{
    static LARGE_INTEGER frequency = {};
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return double(counter.QuadPart) / double(frequency.QuadPart);
}

// Runs body until the time is spent (at least once); the seconds per run.
template <class F>
double SecondsPerRun(double seconds, F body)
{
    int runs = 0;
    double start = Now(), elapsed = 0;
    do {
        body();
        ++runs;
        elapsed = Now() - start;
    } while (elapsed < seconds);
    return elapsed / runs;
}

} // namespace Velmorak::Bench
