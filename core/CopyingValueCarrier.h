#pragma once

#include "core/ParamsManager.h"

namespace qvtolm
{

/** Takes a value on any thread and sets one non-automatable value on the message thread, with no
    source. Values set before the message thread runs are delivered as one, the last. */
class CopyingValueCarrier : private juce::AsyncUpdater
{
public:
    CopyingValueCarrier (ParamsManager* manager, int index);
    ~CopyingValueCarrier() override;

    void setValue (const juce::var& newValue);

private:
    void handleAsyncUpdate() override;

    ParamsManager* manager;
    const int index;
    juce::SpinLock valueLock; // held only for the store or the copy of one var
    juce::var value;

    JUCE_DECLARE_NON_COPYABLE (CopyingValueCarrier)
};

} // namespace qvtolm
