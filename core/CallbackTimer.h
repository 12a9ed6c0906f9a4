#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <utility>

namespace qvtolm
{

/** A timer that calls a function: a second timer for a class whose own Timer base is taken, or
    one it keeps out of its interface. Message thread only, as juce::Timer. */
class CallbackTimer : public juce::Timer
{
public:
    explicit CallbackTimer (std::function<void()> callbackToUse)
        : callback (std::move (callbackToUse))
    {
    }

    void timerCallback() override { callback(); }

private:
    std::function<void()> callback;

    JUCE_DECLARE_NON_COPYABLE (CallbackTimer)
};

} // namespace qvtolm
