#pragma once

namespace qvtest
{
/** The allocations counted on the calling thread while counting is on for it. The counting
    operator new is part of the allocation test executable only (tests/core/AudioThreadAllocationTests.cpp). */
void setCountingAllocations (bool shouldCount);
int getCountedAllocations();
void resetCountedAllocations();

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
};
} // namespace qvtest
