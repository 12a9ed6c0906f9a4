#pragma once

namespace qvhost
{
/** Counts the allocations made on this thread for its life, and which of them the plug-in
    module made itself. This executable's operator new and delete replace the global ones and
    are exported, so the plug-in modules it loads call them too (they import them like any
    library function). One counter at a time. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    int all() const;
    int madeByThePlugin() const;
};
} // namespace qvhost
