/*
 * Keeps each setting in a record whose place in its list is its index, one list for automatable
 * floats and one for juce::var values. Setup appends records in index order, and later calls look
 * them up by that index, ignoring an unknown one or answering it with a fallback. A change is
 * written to its record and then told to that record's listeners in the order they were added,
 * leaving out the source. Gestures are counted per record, so overlapping ones reach the listeners
 * as one.
 */
#include "core/ParamsManager.h"
#include "core/HostParameter.h"
#include "core/ThreadRules.h"

namespace qvtolm
{

ParamsManager::ParamsManager (juce::AudioProcessor* ownerToUse)
    : owner (ownerToUse)
{
    jassert (owner != nullptr);
}

ParamsManager::~ParamsManager()
{
    // The host parameters belong to the audio processor and outlive us: cut them loose so a late
    // host call or a raised flag can no longer reach this model.
    hostChanges.shutDown();

    for (auto* record : automatableRecords)
        if (auto* dawParameter = dynamic_cast<HostParameter*> (record->hostParameter))
            dawParameter->detachFromManager();

    nonAutomatableRecords.clear();
    automatableRecords.clear();
}

void ParamsManager::addAutomatableParameter (juce::AudioProcessorParameter* hostParameter)
{
    auto* record = new AutomatableParameter();
    record->hostParameter = hostParameter;
    record->manager = this;
    // The size before the add is the new index: the first call gets 0, the thirteenth 12, which is
    // Param::snapshot. The host parameter carries its own index from construction, so the order of
    // these calls must match it.
    record->index = automatableRecords.size();

    if (auto* dawParameter = dynamic_cast<HostParameter*> (hostParameter))
    {
        // The record holds real units while the host side is normalised: on a linear 0..10 range,
        // 0.5 starts as 5. A parameter of another type starts at 0.
        record->value = dawParameter->getRange().convertFrom0to1 (dawParameter->getValue());
        hostChanges.add (*dawParameter);
    }

    // Added before the record can be reached by index, the host parameter is the first listener
    // and so hears a change ahead of the others.
    if (auto* listener = dynamic_cast<AutomatableParamListener*> (hostParameter))
        record->listeners.add (listener);

    automatableRecords.add (record);
}

void ParamsManager::addNonAutomatableParameter (juce::var initialValue)
{
    auto* record = new NonAutomatableParameter();
    record->value = initialValue;
    nonAutomatableRecords.add (record);
}

void ParamsManager::setAutomatableValue (AutomatableParamListener* source, int index, float value)
{
    // The message thread, or a thread that holds it (a state restore, a teardown).
    QVTOLM_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

    if (!isAutomatableIndex (index))
        return;

    auto* record = automatableRecords.getUnchecked (index);
    // Stored before the calls, so a listener that reads the model back gets the new value. Neither
    // range nor equality is checked here: setting the same value again notifies again.
    record->value = value;

    record->listeners.callExcluding (source, [&] (AutomatableParamListener& l)
                                     { l.parameterValueChanged (index, value); });
}

void ParamsManager::beginParameterGesture (AutomatableParamListener* source, int index)
{
    QVTOLM_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

    if (!isAutomatableIndex (index))
        return;

    auto* record = automatableRecords.getUnchecked (index);

    // Only the step from 0 to 1 is announced. Begin, begin, end, end takes the depth through 1, 2,
    // 1, 0, and listeners hear one start and one end.
    if (++record->gestureCount != 1)
        return;

    record->listeners.callExcluding (source, [&] (AutomatableParamListener& l)
                                     { l.parameterGestureChanged (index, true); });
}

void ParamsManager::endParameterGesture (AutomatableParamListener* source, int index)
{
    QVTOLM_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

    if (!isAutomatableIndex (index))
        return;

    auto* record = automatableRecords.getUnchecked (index);

    // An end without an open gesture is ignored, so the depth can never go negative.
    if (record->gestureCount <= 0)
        return;

    if (--record->gestureCount != 0)
        return;

    record->listeners.callExcluding (source, [&] (AutomatableParamListener& l)
                                     { l.parameterGestureChanged (index, false); });
}

void ParamsManager::setNonAutomatableValue (NonAutomatableParamListener* source, int index, juce::var value)
{
    QVTOLM_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

    if (!isNonAutomatableIndex (index))
        return;

    auto* record = nonAutomatableRecords.getUnchecked (index);
    record->value = value;

    // A null source matches no listener, so all of them are told.
    record->listeners.callExcluding (source, [&] (NonAutomatableParamListener& l)
                                     { l.nonAutomatableValueChanged (index, value); });
}

float ParamsManager::getAutomatableValue (int index) const
{
    return isAutomatableIndex (index) ? automatableRecords.getUnchecked (index)->value : 0.0f;
}

juce::var ParamsManager::getNonAutomatableValue (int index) const
{
    // An unknown index gives -1 rather than a void var, so isVoid does not detect it.
    return isNonAutomatableIndex (index) ? nonAutomatableRecords.getUnchecked (index)->value : juce::var (-1);
}

juce::AudioProcessorParameter* ParamsManager::getHostParameter (int index) const
{
    return isAutomatableIndex (index) ? automatableRecords.getUnchecked (index)->hostParameter : nullptr;
}

int ParamsManager::getGestureDepth (int index) const
{
    return isAutomatableIndex (index) ? automatableRecords.getUnchecked (index)->gestureCount : 0;
}

void ParamsManager::addAutomatableListener (AutomatableParamListener* listener, int index, bool dontNotify)
{
    if (!isAutomatableIndex (index) || listener == nullptr)
        return;

    auto* record = automatableRecords.getUnchecked (index);
    record->listeners.add (listener);

    // A listener that was already present is not added twice, but it is still told the current
    // value again.
    if (!dontNotify)
        listener->parameterValueChanged (index, record->value);
}

void ParamsManager::removeAutomatableListener (AutomatableParamListener* listener, int index)
{
    if (isAutomatableIndex (index))
        automatableRecords.getUnchecked (index)->listeners.remove (listener);
}

void ParamsManager::addNonAutomatableListener (NonAutomatableParamListener* listener, int index, bool dontNotify)
{
    if (!isNonAutomatableIndex (index) || listener == nullptr)
        return;

    auto* record = nonAutomatableRecords.getUnchecked (index);
    record->listeners.add (listener);

    if (!dontNotify)
        listener->nonAutomatableValueChanged (index, record->value);
}

void ParamsManager::removeNonAutomatableListener (NonAutomatableParamListener* listener, int index)
{
    if (isNonAutomatableIndex (index))
        nonAutomatableRecords.getUnchecked (index)->listeners.remove (listener);
}

void ParamsManager::setAutomatableValueInGesture (AutomatableParamListener* source, int index, float value)
{
    // Inside a gesture that is already open, the depth goes from 1 to 2 and back, so listeners
    // hear just the value and the outer gesture stays open.
    beginParameterGesture (source, index);
    setAutomatableValue (source, index, value);
    endParameterGesture (source, index);
}

} // namespace qvtolm
