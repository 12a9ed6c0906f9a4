#include "core/ThreadBarierNonAutomatableParameter.h"

ThreadBarierNonAutomatableParameter::ThreadBarierNonAutomatableParameter (juce::QvParamsManager* managerToUse, int indexToUse)
    : manager (managerToUse)
    , index (indexToUse)
{
}

ThreadBarierNonAutomatableParameter::~ThreadBarierNonAutomatableParameter()
{
    cancelPendingUpdate();
}

void ThreadBarierNonAutomatableParameter::lock()
{
    for (;;)
    {
        juce::uint8 expected = 0;
        if (lockByte.compare_exchange_weak (expected, 1, std::memory_order_acquire))
            return;
    }
}

void ThreadBarierNonAutomatableParameter::unlock()
{
    lockByte.store (0, std::memory_order_release);
}

void ThreadBarierNonAutomatableParameter::setValue (juce::var newValue)
{
    lock();
    std::swap (value, newValue);
    unlock();
    triggerAsyncUpdate();
    // newValue (the replaced one) is destroyed here, outside the lock.
}

bool ThreadBarierNonAutomatableParameter::hasPendingValue()
{
    lock();
    const auto pending = !value.isVoid();
    unlock();
    return pending;
}

juce::var ThreadBarierNonAutomatableParameter::getValue() const
{
    return manager->getNonAutomatableValue (index);
}

void ThreadBarierNonAutomatableParameter::handleAsyncUpdate()
{
    juce::var delivered;
    lock();
    std::swap (delivered, value);
    unlock();

    // A setValue that raced an earlier delivery has already been delivered by it; the update it
    // triggered finds nothing and must not deliver a void value.
    if (delivered.isVoid())
        return;

    manager->setNonAutomatableValue (nullptr, index, delivered);
}
