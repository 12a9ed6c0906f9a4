/*
 * Moves a value from any thread to the model: setValue stores it and triggers an update, which
 * passes the latest to the manager.
 */
#include "core/CopyingValueCarrier.h"

namespace qvtolm
{

CopyingValueCarrier::CopyingValueCarrier (ParamsManager* managerToUse, int indexToUse)
    : manager (managerToUse)
    , index (indexToUse)
{
}

CopyingValueCarrier::~CopyingValueCarrier()
{
    cancelPendingUpdate();
}

void CopyingValueCarrier::setValue (const juce::var& newValue)
{
    {
        const juce::SpinLock::ScopedLockType lock (valueLock);
        value = newValue;
    }
    triggerAsyncUpdate();
}

void CopyingValueCarrier::handleAsyncUpdate()
{
    // Copied out so that the manager is called with the lock released and setValue never spins
    // through that call.
    juce::var copy;
    {
        const juce::SpinLock::ScopedLockType lock (valueLock);
        copy = value;
    }

    // Nothing was ever set: there is nothing to deliver.
    if (copy.isVoid())
        return;

    manager->setNonAutomatableValue (nullptr, index, copy);
}

} // namespace qvtolm
