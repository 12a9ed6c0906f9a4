#include "core/MovingValueCarrier.h"

namespace qvtolm
{

MovingValueCarrier::MovingValueCarrier (ParamsManager* managerToUse, int indexToUse)
    : manager (managerToUse)
    , index (indexToUse)
{
}

MovingValueCarrier::~MovingValueCarrier()
{
    cancelPendingUpdate();
}

void MovingValueCarrier::lock()
{
    for (;;)
    {
        juce::uint8 expected = 0;
        if (lockByte.compare_exchange_weak (expected, 1, std::memory_order_acquire))
            return;
    }
}

void MovingValueCarrier::unlock()
{
    lockByte.store (0, std::memory_order_release);
}

void MovingValueCarrier::setValue (juce::var newValue)
{
    lock();
    std::swap (value, newValue);
    unlock();
    triggerAsyncUpdate();
    // newValue (the replaced one) is destroyed here, outside the lock.
}

bool MovingValueCarrier::hasPendingValue()
{
    lock();
    const auto pending = !value.isVoid();
    unlock();
    return pending;
}

juce::var MovingValueCarrier::getValue() const
{
    return manager->getNonAutomatableValue (index);
}

void MovingValueCarrier::handleAsyncUpdate()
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

} // namespace qvtolm
