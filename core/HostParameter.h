#pragma once

#include "core/ParamsManager.h"

namespace qvtolm
{

/** The host-visible face of one automatable index. The host's normalised value lives in an atomic
    (written from any thread); it reaches the model on the message thread through the async updater,
    and model changes from other sources are snapped, normalised and reported back to the host.
    Its identifier is derived from the index ("param00".."param12"): without one the LV2 wrapper
    names every parameter after its bare index, and 0..9 collapse into one IRI. The padding keeps
    index order in LV2 hosts, which list parameters sorted by IRI. */
class HostParameter : public juce::RangedAudioParameter,
                      private juce::AsyncUpdater,
                      public ParamsManager::AutomatableParamListener
{
public:
    HostParameter (ParamsManager* manager, int index, const juce::String& name,
                   juce::NormalisableRange<float> range, float defaultRealValue, const juce::String& label);
    ~HostParameter() override;

    float getValue() const override;
    void setValue (float newNormalisedValue) override;
    float getDefaultValue() const override;
    /** The whole name: hosts' length limit is not applied. */
    juce::String getName (int maximumStringLength) const override;
    bool isDiscrete() const override { return false; }
    bool isBoolean() const override { return false; }
    int getNumSteps() const override { return juce::AudioProcessor::getDefaultNumParameterSteps(); }
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isMetaParameter() const override { return false; }

    void parameterValueChanged (int index, float value) override;
    void parameterGestureChanged (int index, bool starting) override;

    const juce::NormalisableRange<float>& getRange() const { return range; }

    /** The real-unit range, so hosts that show plain numbers (LV2) show real units. */
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }
    int getModelIndex() const { return index; }

    /** Called by the model as it goes: later host calls and pending updates no longer reach it. */
    void detachFromManager();

protected:
    float snappedRealValue (float normalisedValue) const;

private:
    void handleAsyncUpdate() override;

    std::atomic<ParamsManager*> manager;
    const int index;
    const juce::NormalisableRange<float> range;
    std::atomic<float> value;
    float defaultValue;
    const int decimals = 2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostParameter)
};

class HostChoiceParameter : public HostParameter
{
public:
    HostChoiceParameter (ParamsManager* manager, int index, const juce::String& name,
                         const juce::StringArray& choices, int defaultChoiceIndex, const juce::String& label);

    int getNumSteps() const override { return choices.size(); }
    bool isDiscrete() const override { return true; }
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;

    const juce::StringArray& getChoices() const { return choices; }

    /** Hosts that read ranges (LV2) see choices as 0..1 with one scale point per choice, which is
        how JUCE's LV2 wrapper writes their points; a real-unit range there would misplace them. */
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return normalisedRange; }

private:
    const juce::StringArray choices;
    const juce::NormalisableRange<float> normalisedRange{0.0f, 1.0f};
};

class HostBoolParameter : public HostChoiceParameter
{
public:
    HostBoolParameter (ParamsManager* manager, int index, const juce::String& name, bool defaultValue, const juce::String& label);

    bool isBoolean() const override { return true; }
};

/** The snapshot selector: a choice of "1" to "32", marked as a meta parameter. */
class SnapshotHostParameter : public HostChoiceParameter
{
public:
    SnapshotHostParameter (ParamsManager* manager, int index, const juce::String& name,
                           const juce::StringArray& choices, int defaultChoiceIndex, const juce::String& label);

    int getNumSteps() const override { return 32; }
    bool isMetaParameter() const override { return true; }
};

} // namespace qvtolm
