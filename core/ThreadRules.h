#pragma once

#include <juce_events/juce_events.h>

namespace qvtolm
{
/** Whether the thread rules below stop the process when broken (builds made to check hand-overs,
    such as the sanitizer builds) rather than only asserting in debug builds. */
bool threadRulesStopTheProcess() noexcept;

/** Reports a call made off the message thread without holding it, then stops the process. */
[[noreturn]] void threadRuleBroken (const char* file, int line) noexcept;
} // namespace qvtolm

// The caller runs on the message thread or holds its lock (a state restore, a teardown). Checked
// builds stop at the broken call, so the test that made it fails where a debug assertion would
// only have been logged.
#if QVTOLM_CHECK_THREAD_RULES
#define QVTOLM_ASSERT_MESSAGE_MANAGER_IS_LOCKED                        \
    do                                                                 \
    {                                                                  \
        if (!juce::MessageManager::existsAndIsLockedByCurrentThread()) \
            qvtolm::threadRuleBroken (__FILE__, __LINE__);             \
    } while (false)
#else
#define QVTOLM_ASSERT_MESSAGE_MANAGER_IS_LOCKED \
    do                                          \
    {                                           \
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED   \
    } while (false)
#endif
