#pragma once

namespace qvtest
{
/** The allocations counted on the calling thread while counting is on for it. The counting
    operator new and delete, and malloc, calloc, realloc, free and the aligned allocations, replace
    the global ones only in the executables that link the allocation counter (never one that runs
    under a sanitizer, which brings its own). Allocations are operator new's calls; heap calls are
    every call into the heap, frees and the C library's functions included. */
void setCountingAllocations (bool shouldCount);
int getCountedAllocations();
void resetCountedAllocations();

/** Of the counted allocations, those a loaded plug-in module made itself. A module imports
    operator new, so it calls the executable's only where the executable exports it. */
int getCountedPluginAllocations();

/** Every heap call counted: operator new and delete, malloc, calloc, realloc, free, the aligned
    allocations; and of those, the ones a loaded plug-in module made itself. */
int getCountedHeapCalls();
int getCountedPluginHeapCalls();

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
    int heapCalls() const { return getCountedHeapCalls(); }
    int heapCallsByThePlugin() const { return getCountedPluginHeapCalls(); }
};
} // namespace qvtest
