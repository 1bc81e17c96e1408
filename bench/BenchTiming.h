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

// The least time of the runs of body, in milliseconds.
template <class F>
double BestMilliseconds(int runs, F body)
{
    double best = 1e30;
    for (int run = 0; run < runs; ++run) {
        const double start = Now();
        body();
        const double elapsed = (Now() - start) * 1000.0;
        best = elapsed < best ? elapsed : best;
    }
    return best;
}

} // namespace Velmorak::Bench
