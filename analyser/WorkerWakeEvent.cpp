#include "analyser/WorkerWakeEvent.h"

namespace qvtolm
{

#if JUCE_LINUX || JUCE_BSD
#include <cerrno>
#include <ctime>
#elif JUCE_WINDOWS
#include <windows.h>
#endif

WorkerWakeEvent::WorkerWakeEvent()
{
#if JUCE_LINUX || JUCE_BSD
    sem_init (&semaphore, 0, 0);
#elif JUCE_WINDOWS
    handle = CreateEventW (nullptr, FALSE, FALSE, nullptr);
#endif
}

WorkerWakeEvent::~WorkerWakeEvent()
{
#if JUCE_LINUX || JUCE_BSD
    sem_destroy (&semaphore);
#elif JUCE_WINDOWS
    if (handle != nullptr)
        CloseHandle (handle);
#endif
}

void WorkerWakeEvent::signal() noexcept
{
    // Only the first signal since the last wake-up posts, so the count never grows.
    if (pending.exchange (true))
        return;

#if JUCE_LINUX || JUCE_BSD
    sem_post (&semaphore);
#elif JUCE_WINDOWS
    SetEvent (handle);
#else
    event.signal();
#endif
}

bool WorkerWakeEvent::wait (int timeoutMilliseconds) noexcept
{
    bool signalled = false;

#if JUCE_LINUX || JUCE_BSD
    timespec deadline{};
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 30)
    constexpr auto clock = CLOCK_MONOTONIC;
#else
    constexpr auto clock = CLOCK_REALTIME;
#endif
    clock_gettime (clock, &deadline);
    const auto nanoseconds = (long long) deadline.tv_nsec + (long long) juce::jmax (0, timeoutMilliseconds) * 1000000LL;
    deadline.tv_sec += (time_t) (nanoseconds / 1000000000LL);
    deadline.tv_nsec = (long) (nanoseconds % 1000000000LL);

    int result;
    do
    {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 30)
        result = sem_clockwait (&semaphore, clock, &deadline);
#else
        result = sem_timedwait (&semaphore, &deadline);
#endif
    } while (result != 0 && errno == EINTR);
    signalled = result == 0;
#elif JUCE_WINDOWS
    signalled = WaitForSingleObject (handle, (DWORD) juce::jmax (0, timeoutMilliseconds)) == WAIT_OBJECT_0;
#else
    signalled = event.wait (timeoutMilliseconds);
#endif

    // A signal that lands between the wake-up and this store is not lost: the waiter looks at
    // the shared state only after it.
    if (signalled)
        pending.store (false);

    return signalled;
}

} // namespace qvtolm
