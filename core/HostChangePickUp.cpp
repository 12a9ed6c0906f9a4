#include "core/HostChangePickUp.h"
#include "core/HostParameter.h"

#include <algorithm>

namespace qvtolm
{

HostChangePickUp::~HostChangePickUp()
{
    shutDown();
}

void HostChangePickUp::add (HostParameter& parameter)
{
    parameters.push_back (&parameter);
    raised.reserve (parameters.size());

    if (!isTimerRunning())
        startTimer (slowIntervalMs);
}

void HostChangePickUp::flagRaised() noexcept
{
    anyRaised.store (true);

    // Posting is safe on the message thread only; every other thread waits for the next tick.
    if (juce::MessageManager::existsAndIsCurrentThread())
        triggerAsyncUpdate();
}

bool HostChangePickUp::deliverPending()
{
    // A listener that sets a host parameter while a delivery runs is delivered by the next one.
    if (delivering || !anyRaised.exchange (false))
        return false;

    const juce::ScopedValueSetter<bool> inDelivery (delivering, true);

    // Cleared before the flags are read: a flag raised from here on is seen by the next delivery.
    raised.clear();
    for (auto* parameter : parameters)
        if (const auto stamp = parameter->getRaisedStamp(); stamp != 0)
            raised.emplace_back (stamp, parameter);

    std::sort (raised.begin(), raised.end());

    for (auto& entry : raised)
        entry.second->deliverRaisedChange();

    return !raised.empty();
}

void HostChangePickUp::shutDown()
{
    stopTimer();
    cancelPendingUpdate();
}

void HostChangePickUp::timerCallback()
{
    const auto interval = deliverPending() ? fastIntervalMs : juce::jmin (slowIntervalMs, getTimerInterval() * 2);

    if (interval != getTimerInterval())
        startTimer (interval);
}

void HostChangePickUp::handleAsyncUpdate()
{
    deliverPending();
}

} // namespace qvtolm
