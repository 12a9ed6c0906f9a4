#pragma once

#include "core/QvParamsManager.h"

/** Like AsyncNaParam, but moves the held value out on delivery, leaving it void until the next
    setValue. Guarded by a one-byte spin lock held only for the move of one var. */
class ThreadBarierNonAutomatableParameter : private juce::AsyncUpdater
{
public:
    ThreadBarierNonAutomatableParameter (juce::QvParamsManager* manager, int index);
    ~ThreadBarierNonAutomatableParameter() override;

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

    juce::QvParamsManager* manager;
    const int index;
    std::atomic<juce::uint8> lockByte{0};
    juce::var value;

    JUCE_DECLARE_NON_COPYABLE (ThreadBarierNonAutomatableParameter)
};
