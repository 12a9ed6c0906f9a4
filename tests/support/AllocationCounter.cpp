/*
 * Replaces the global operator new and delete with versions built on malloc and free that tally
 * allocations. Counting is switched on per thread, but the two totals are shared, so threads that
 * count at the same time add to the same numbers and a reset clears them for all.
 */
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <new>

namespace
{
thread_local bool countingHere = false;
std::atomic<int> allocations{0};
std::atomic<int> pluginAllocations{0};

bool calledFromPlugin (void* caller)
{
    // dladdr names the module that holds the calling address; an address it cannot place counts as
    // not the plug-in's.
    Dl_info info{};
    return dladdr (caller, &info) != 0 && info.dli_fname != nullptr && std::strstr (info.dli_fname, "QV TOLM") != nullptr;
}

void count (void* caller)
{
    if (!countingHere)
        return;
    countingHere = false; // nothing below counts itself
    ++allocations;
    if (calledFromPlugin (caller))
        ++pluginAllocations;
    countingHere = true;
}

void* allocate (std::size_t size)
{
    // malloc (0) may return null, which would look like a failure, so an empty request takes one
    // byte.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void qvtest::setCountingAllocations (bool shouldCount)
{
    countingHere = shouldCount;
}

int qvtest::getCountedAllocations()
{
    return allocations.load();
}

int qvtest::getCountedPluginAllocations()
{
    return pluginAllocations.load();
}

void qvtest::resetCountedAllocations()
{
    allocations = 0;
    pluginAllocations = 0;
}

void* operator new (std::size_t size)
{
    // The address must be read in the operator itself: inside count() it would point back here
    // instead of at the code that asked for memory.
    count (__builtin_return_address (0));
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    count (__builtin_return_address (0));
    return allocate (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    count (__builtin_return_address (0));
    // This form reports failure by returning null, so it cannot go through allocate(), which
    // throws.
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    count (__builtin_return_address (0));
    return std::malloc (size == 0 ? 1 : size);
}
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}
