/*
 * Tells whether this build enforces the thread rules, and ends the process with a message when one
 * is broken.
 */
#include "core/ThreadRules.h"

#include <cstdio>
#include <cstdlib>

namespace qvtolm
{

bool threadRulesStopTheProcess() noexcept
{
#if QVTOLM_CHECK_THREAD_RULES
    return true;
#else
    return false;
#endif
}

void threadRuleBroken (const char* file, int line) noexcept
{
    std::fprintf (stderr, "%s:%d: thread rule broken: called off the message thread without holding it\n", file, line);
    // abort need not flush open streams, so the message is pushed out first.
    std::fflush (stderr);
    std::abort();
}

} // namespace qvtolm
