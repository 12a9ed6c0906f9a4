#pragma once

#include "core/ParamsManager.h"

namespace qvtolm
{

/** Like CopyingValueCarrier, but moves the held value out on delivery, leaving it void until the next
    setValue. Guarded by a one-byte spin lock held only for the move of one var. */
class MovingValueCarrier : private juce::AsyncUpdater
{
public:
    MovingValueCarrier (ParamsManager* manager, int index);
    ~MovingValueCarrier() override;

    /** Any thread. */
    void setValue (juce::var newValue);

    /** Message thread: the model's current value of the index. */
    juce::var getValue() const;

    /** Message thread: true while a value waits for delivery. */
    bool hasPendingValue();

private:
    void handleAsyncUpdate() override;
    void lock();
    void unlock();

    ParamsManager* manager;
    const int index;
    std::atomic<juce::uint8> lockByte{0};
    juce::var value;

    JUCE_DECLARE_NON_COPYABLE (MovingValueCarrier)
};

} // namespace qvtolm
