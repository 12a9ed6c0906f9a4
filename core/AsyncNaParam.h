#pragma once

#include "core/QvParamsManager.h"

/** Takes a value on any thread and sets one non-automatable value on the message thread, with no
    source. Values set before the message thread runs are delivered as one, the last. */
class AsyncNaParam : private juce::AsyncUpdater
{
public:
    AsyncNaParam (juce::QvParamsManager* manager, int index);
    ~AsyncNaParam() override;

    void setValue (const juce::var& newValue);

private:
    void handleAsyncUpdate() override;

    juce::QvParamsManager* manager;
    const int index;
    juce::SpinLock valueLock; // held only for the store or the copy of one var
    juce::var value;

    JUCE_DECLARE_NON_COPYABLE (AsyncNaParam)
};
