/*
 * Hands values to the message thread through one slot guarded by a spin lock; a newer value
 * replaces one not yet delivered. The manager is not owned and must outlive this object.
 */
#include "core/AsyncNaParam.h"

AsyncNaParam::AsyncNaParam (juce::QvParamsManager* managerToUse, int indexToUse)
    : manager (managerToUse)
    , index (indexToUse)
{
}

AsyncNaParam::~AsyncNaParam()
{
    // Otherwise a waiting update could run on a destroyed object.
    cancelPendingUpdate();
}

void AsyncNaParam::setValue (const juce::var& newValue)
{
    {
        const juce::SpinLock::ScopedLockType lock (valueLock);
        value = newValue;
    }
    triggerAsyncUpdate();
}

void AsyncNaParam::handleAsyncUpdate()
{
    // Copying first keeps the manager call outside the lock.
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
