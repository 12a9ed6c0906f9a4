#pragma once

#include "core/HostChangePickUp.h"
#include "core/ListenerArray.h"
#include <juce_audio_processors/juce_audio_processors.h>

namespace qvtolm
{

/** The single store of every setting: automatable parameters (index 0..n, float in real units,
    mirrored to the host) and non-automatable values (index 0..m, juce::var, saved with the project).
    Every change names its source; the source is never told of its own change.
    Message thread only, except while an instance is built or its saved state is restored. */
class ParamsManager
{
public:
    class AutomatableParamListener
    {
    public:
        virtual ~AutomatableParamListener() = default;
        virtual void parameterValueChanged (int index, float value) = 0;
        virtual void parameterGestureChanged (int index, bool starting) { juce::ignoreUnused (index, starting); }
    };

    class NonAutomatableParamListener
    {
    public:
        virtual ~NonAutomatableParamListener() = default;
        virtual void nonAutomatableValueChanged (int index, juce::var value) = 0;
    };

    struct AutomatableParameter
    {
        juce::AudioProcessorParameter* hostParameter = nullptr;
        ListenerArray<AutomatableParamListener> listeners;
        ParamsManager* manager = nullptr;
        int index = 0;
        float value = 0.0f;
        int gestureCount = 0;
    };

    struct NonAutomatableParameter
    {
        juce::var value;
        ListenerArray<NonAutomatableParamListener> listeners;
    };

    explicit ParamsManager (juce::AudioProcessor* owner);
    virtual ~ParamsManager();

    virtual void setAutomatableValue (AutomatableParamListener* source, int index, float value);
    virtual void beginParameterGesture (AutomatableParamListener* source, int index);
    virtual void endParameterGesture (AutomatableParamListener* source, int index);
    virtual void setNonAutomatableValue (NonAutomatableParamListener* source, int index, juce::var value);

    /** One change as a gesture of its own: begin, set, end. */
    void setAutomatableValueInGesture (AutomatableParamListener* source, int index, float value);

    void addAutomatableParameter (juce::AudioProcessorParameter* hostParameter);
    void addNonAutomatableParameter (juce::var initialValue);

    float getAutomatableValue (int index) const;
    juce::var getNonAutomatableValue (int index) const;

    void addAutomatableListener (AutomatableParamListener* listener, int index, bool dontNotify);
    void removeAutomatableListener (AutomatableParamListener* listener, int index);
    void addNonAutomatableListener (NonAutomatableParamListener* listener, int index, bool dontNotify);
    void removeNonAutomatableListener (NonAutomatableParamListener* listener, int index);

    int getNumAutomatableParameters() const { return automatableRecords.size(); }
    int getNumNonAutomatableParameters() const { return nonAutomatableRecords.size(); }
    juce::AudioProcessorParameter* getHostParameter (int index) const;
    int getGestureDepth (int index) const;
    juce::AudioProcessor* getOwner() const { return owner; }

    /** Where the host parameters raise the host's changes; deliverPending applies them at once
        (message thread, or with it held). */
    HostChangePickUp& getHostChanges() { return hostChanges; }

    /** How many listeners follow a non-automatable value (0 for an unknown index); message thread. */
    int getNumNonAutomatableListeners (int index) const
    {
        return isNonAutomatableIndex (index) ? nonAutomatableRecords[index]->listeners.size() : 0;
    }

private:
    bool isAutomatableIndex (int index) const { return juce::isPositiveAndBelow (index, automatableRecords.size()); }
    bool isNonAutomatableIndex (int index) const { return juce::isPositiveAndBelow (index, nonAutomatableRecords.size()); }

    juce::AudioProcessor* owner;
    HostChangePickUp hostChanges;
    juce::OwnedArray<AutomatableParameter> automatableRecords;
    juce::OwnedArray<NonAutomatableParameter> nonAutomatableRecords;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamsManager)
};

} // namespace qvtolm
