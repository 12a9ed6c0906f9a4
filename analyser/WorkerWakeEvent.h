#pragma once

#include <atomic>
#include <juce_core/juce_core.h>

namespace qvtolm
{

#if JUCE_LINUX || JUCE_BSD
#include <semaphore.h>
#endif

/** Auto-reset wake-up of a worker thread that a real-time thread signals: signal() takes no lock
    and never blocks (a semaphore post at most), unlike juce::WaitableEvent, whose signal locks a
    mutex that the waiting thread also holds. */
class WorkerWakeEvent
{
public:
    WorkerWakeEvent();
    ~WorkerWakeEvent();

    /** Any thread. Several signals before the next wait wake it once. */
    void signal() noexcept;

    /** The waiting thread: true when signalled, false after the time-out. */
    bool wait (int timeoutMilliseconds) noexcept;

private:
    std::atomic<bool> pending{false};
#if JUCE_LINUX || JUCE_BSD
    sem_t semaphore;
#elif JUCE_WINDOWS
    void* handle = nullptr;
#else
    juce::WaitableEvent event;
#endif

    JUCE_DECLARE_NON_COPYABLE (WorkerWakeEvent)
};

} // namespace qvtolm
