#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <utility>

namespace qvtolm
{

/** An async updater that calls a function on the message thread: for a class that hands over
    more than one kind of update, or keeps its AsyncUpdater base out of its interface. Triggered
    from any thread, as juce::AsyncUpdater. */
class CallbackAsyncUpdater : public juce::AsyncUpdater
{
public:
    explicit CallbackAsyncUpdater (std::function<void()> callbackToUse)
        : callback (std::move (callbackToUse))
    {
    }

    void handleAsyncUpdate() override { callback(); }

private:
    std::function<void()> callback;

    JUCE_DECLARE_NON_COPYABLE (CallbackAsyncUpdater)
};

} // namespace qvtolm
