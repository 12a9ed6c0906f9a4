/*
 * Holds one unit's connection state and passes its events to listeners. A request made through
 * setState only moves the atomic state and wakes the manager, whose next pass on the hardware
 * thread opens or closes the connection and completes the change with changeState. Listener calls
 * and edits of the listener list take the manager's lock.
 */
#include "hardware/HidDevice.h"
#include "hardware/HidManager.h"

namespace qvtolm
{

HidDevice::HidDevice (std::unique_ptr<HidDeviceRecord> recordToUse, HidManager& ownerToUse)
    : record (std::move (recordToUse))
    , owner (ownerToUse)
{
    jassert (record != nullptr);
}

HidDevice::~HidDevice() = default;

static bool isRequestAllowed (HidDevice::State from, HidDevice::State to) noexcept
{
    return (from == HidDevice::closed && to == HidDevice::openRequested) || (from == HidDevice::open && to == HidDevice::closeRequested) || (from == HidDevice::openRequested && to == HidDevice::closed);
}

bool HidDevice::setState (State newState)
{
    auto current = state.load();

    // A failed exchange reloads current, so both checks run again on the state another thread just
    // set. A withdrawal that loses to the hardware thread's open, for example, then finds open and
    // returns false.
    for (;;)
    {
        if (current == newState)
            return true;

        if (!isRequestAllowed ((State) current, newState))
            return false;

        if (state.compare_exchange_weak (current, newState))
            break;
    }

    // Closed can only be reached here by withdrawing an open request, which leaves the hardware
    // thread nothing to do.
    if (newState != closed)
        owner.requestPass();

    return true;
}

bool HidDevice::changeState (State expected, State newState) noexcept
{
    auto e = (juce::int32) expected;
    // Tried once: false means the state was no longer the expected one, which is how the manager
    // notices an open request withdrawn meanwhile.
    return state.compare_exchange_strong (e, newState);
}

void HidDevice::addListener (Listener* listener)
{
    const juce::ScopedLock sl (owner.getLock());
    listeners.add (listener);
}

void HidDevice::removeListener (Listener* listener)
{
    const juce::ScopedLock sl (owner.getLock());
    listeners.remove (listener);
}

int HidDevice::getNumListeners() const
{
    const juce::ScopedLock sl (owner.getLock());
    return listeners.size();
}

template <typename Call>
void HidDevice::callListeners (Call&& call)
{
    const juce::ScopedLock sl (owner.getLock());
    listeners.call (call);
}

void HidDevice::notifyConnected()
{
    callListeners ([] (Listener& l)
                   { l.connectionChanged (true); });
}

void HidDevice::notifyDisconnected()
{
    callListeners ([] (Listener& l)
                   { l.connectionChanged (false); });
}

void HidDevice::notifyReportReceived (const juce::uint8* payload, int length, juce::uint8* output, int outputCapacity, int& outputLength)
{
    callListeners ([&] (Listener& l)
                   { l.reportReceived (payload, length, output, outputCapacity, outputLength); });
}

} // namespace qvtolm
