#pragma once

#include <time.h>

namespace qvbench
{
/** CPU time, in seconds, on a thread's clock: CLOCK_THREAD_CPUTIME_ID for the calling thread,
    or the clock pthread_getcpuclockid gives for another. */
inline double threadCpuSeconds (clockid_t clock)
{
    timespec t{};
    clock_gettime (clock, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}
} // namespace qvbench
