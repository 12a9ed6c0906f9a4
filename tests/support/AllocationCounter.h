#pragma once

namespace qvtest
{
/** The allocations counted on the calling thread while counting is on for it. The counting
    operator new and delete replace the global ones only in the executables that link the
    allocation counter (never one that runs under a sanitizer, which brings its own). */
void setCountingAllocations (bool shouldCount);
int getCountedAllocations();
void resetCountedAllocations();

/** Of the counted allocations, those a loaded plug-in module made itself. A module imports
    operator new, so it calls the executable's only where the executable exports it. */
int getCountedPluginAllocations();

/** Counts this thread's allocations from construction to destruction, except while paused. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter()
    {
        resetCountedAllocations();
        setCountingAllocations (true);
    }
    ~ScopedAllocationCounter() { setCountingAllocations (false); }
    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    void pause() const { setCountingAllocations (false); }
    void resume() const { setCountingAllocations (true); }
    int count() const { return getCountedAllocations(); }
    int madeByThePlugin() const { return getCountedPluginAllocations(); }
};
} // namespace qvtest
