/*
 * Replaces the process's heap functions with ones that report to countHeapCall and then hand the
 * work to glibc's own entry points. Counting is switched on per thread, but the four totals are
 * shared by the process, so a reset on one thread also clears what another has counted. Each
 * replacement passes on its own return address, which tells whether the plug-in's module made the
 * call.
 */
#include "support/AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <malloc.h>
#include <new>

// glibc's own allocator, under the names it exports for replacements of malloc to forward to.
extern "C"
{
    void* __libc_malloc (std::size_t size) noexcept;
    void* __libc_calloc (std::size_t count, std::size_t size) noexcept;
    void* __libc_realloc (void* p, std::size_t size) noexcept;
    void* __libc_memalign (std::size_t alignment, std::size_t size) noexcept;
    void __libc_free (void* p) noexcept;
}

namespace
{
thread_local bool countingHere = false;
std::atomic<int> allocations{0};
std::atomic<int> pluginAllocations{0};
std::atomic<int> heapCalls{0};
std::atomic<int> pluginHeapCalls{0};

// dladdr maps a code address to the loaded module that holds it. An address it can't place counts
// as not the plug-in's.
bool calledFromPlugin (void* caller)
{
    Dl_info info{};
    return dladdr (caller, &info) != 0 && info.dli_fname != nullptr && std::strstr (info.dli_fname, "QV TOLM") != nullptr;
}

void countHeapCall (void* caller, bool isOperatorNew)
{
    if (!countingHere)
        return;
    countingHere = false; // nothing below counts itself
    const bool fromPlugin = calledFromPlugin (caller);
    ++heapCalls;
    if (fromPlugin)
        ++pluginHeapCalls;
    // Frees and the C functions stop at the heap totals: a new and its delete add 1 to allocations
    // but 2 to heapCalls.
    if (isOperatorNew)
    {
        ++allocations;
        if (fromPlugin)
            ++pluginAllocations;
    }
    // Counting was on when the call got past the first check, so this restores the thread's
    // earlier state.
    countingHere = true;
}

void* allocate (std::size_t size, void* caller)
{
    countHeapCall (caller, true);
    // Going through malloc here would count one new as two heap calls. Zero bytes become one
    // because operator new must not return null, which malloc may do for size 0.
    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void release (void* p, void* caller) noexcept
{
    // Freeing null does no heap work, so it is not counted.
    if (p == nullptr)
        return;
    countHeapCall (caller, false);
    __libc_free (p);
}

bool isValidAlignment (std::size_t alignment)
{
    // A power of two shares no bits with the number below it: 16 & 15 is 0, but 24 & 23 is 16.
    // With 8-byte pointers, 4 passes that test and fails the last one.
    return alignment != 0 && (alignment & (alignment - 1)) == 0 && alignment % sizeof (void*) == 0;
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

int qvtest::getCountedHeapCalls()
{
    return heapCalls.load();
}

int qvtest::getCountedPluginHeapCalls()
{
    return pluginHeapCalls.load();
}

void qvtest::resetCountedAllocations()
{
    allocations = 0;
    pluginAllocations = 0;
    heapCalls = 0;
    pluginHeapCalls = 0;
}

// The C library's heap, replaced for the whole process: JUCE's HeapBlock, its message queue and
// C code call these directly, past operator new. Each forwards to glibc's own allocator.
extern "C" void* malloc (std::size_t size) noexcept
{
    // The address has to be taken in the replacement itself; inside a helper it could name this
    // file's code as the caller.
    countHeapCall (__builtin_return_address (0), false);
    return __libc_malloc (size);
}
extern "C" void* calloc (std::size_t count, std::size_t size) noexcept
{
    countHeapCall (__builtin_return_address (0), false);
    return __libc_calloc (count, size);
}
extern "C" void* realloc (void* p, std::size_t size) noexcept
{
    countHeapCall (__builtin_return_address (0), false);
    return __libc_realloc (p, size);
}
extern "C" void free (void* p) noexcept
{
    release (p, __builtin_return_address (0));
}
extern "C" void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    countHeapCall (__builtin_return_address (0), false);
    return __libc_memalign (alignment, size);
}
extern "C" void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    countHeapCall (__builtin_return_address (0), false);
    return __libc_memalign (alignment, size);
}
extern "C" int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
{
    countHeapCall (__builtin_return_address (0), false);
    // A rejected alignment has already been counted as a heap call, and the caller's pointer stays
    // untouched.
    if (!isValidAlignment (alignment))
        return EINVAL;
    auto* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *result = p;
    return 0;
}

void* operator new (std::size_t size)
{
    return allocate (size, __builtin_return_address (0));
}
void* operator new[] (std::size_t size)
{
    return allocate (size, __builtin_return_address (0));
}
// Does not use allocate, which throws: here a failure must come back as null.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    countHeapCall (__builtin_return_address (0), true);
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    countHeapCall (__builtin_return_address (0), true);
    return __libc_malloc (size == 0 ? 1 : size);
}
void operator delete (void* p) noexcept
{
    release (p, __builtin_return_address (0));
}
void operator delete[] (void* p) noexcept
{
    release (p, __builtin_return_address (0));
}
void operator delete (void* p, std::size_t) noexcept
{
    release (p, __builtin_return_address (0));
}
void operator delete[] (void* p, std::size_t) noexcept
{
    release (p, __builtin_return_address (0));
}
