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
    const auto slot = numParameters.load();
    jassert (slot < maxParameters);

    if (slot >= maxParameters)
        return;

    parameters[(size_t) slot].store (&parameter);
    numParameters.store (slot + 1); // published after its slot is filled
    parameter.attachToPickUp (*this);

    if (juce::MessageManager::existsAndIsCurrentThread())
        messageThread.store (juce::Thread::getCurrentThreadId());

    // Soon, so that an instance built on another thread learns the message thread at once. Only
    // the first: from then on the timer is the message thread's.
    if (slot == 0)
        startTimer (fastIntervalMs);
}

void HostChangePickUp::flagRaised() noexcept
{
    anyRaised.store (true);

    // Posting is safe on the message thread only; every other thread waits for the next tick.
    if (juce::Thread::getCurrentThreadId() == messageThread.load())
        triggerAsyncUpdate();
}

bool HostChangePickUp::deliverPending()
{
    // A listener that sets a host parameter while a delivery runs is delivered by the next one.
    if (delivering || !anyRaised.exchange (false))
        return false;

    const juce::ScopedValueSetter<bool> inDelivery (delivering, true);

    // The summary flag is cleared before the flags are read: one raised from here on is seen by
    // the next delivery.
    size_t numRaised = 0;
    const auto count = numParameters.load();
    for (int i = 0; i < count; ++i)
    {
        auto* parameter = parameters[(size_t) i].load();
        if (const auto stamp = parameter->getRaisedStamp(); stamp != 0)
            raised[numRaised++] = {stamp, parameter};
    }

    std::sort (raised.begin(), raised.begin() + (std::ptrdiff_t) numRaised);

    for (size_t i = 0; i < numRaised; ++i)
        raised[i].second->deliverRaisedChange();

    return numRaised > 0;
}

void HostChangePickUp::shutDown()
{
    stopTimer();
    cancelPendingUpdate();
}

void HostChangePickUp::timerCallback()
{
    messageThread.store (juce::Thread::getCurrentThreadId());
    const auto interval = deliverPending() ? fastIntervalMs : juce::jmin (slowIntervalMs, getTimerInterval() * 2);

    if (interval != getTimerInterval())
        startTimer (interval);
}

void HostChangePickUp::handleAsyncUpdate()
{
    messageThread.store (juce::Thread::getCurrentThreadId());
    deliverPending();
}

} // namespace qvtolm
