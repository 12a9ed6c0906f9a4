#pragma once

#include "core/HostChangePickUp.h"
#include "core/ParamsManager.h"

namespace qvtolm
{

/** The host-visible face of one automatable index, and the value the audio reads. The host's
    normalised value lives in an atomic (written from any thread, the audio thread included); a
    host change raises a flag that the model's HostChangePickUp delivers on the message thread,
    and model changes from other sources are snapped, normalised, stored and reported back to the
    host. So every change, whatever its source, is in the atomic before any listener hears it.
    Its identifier is derived from the index ("param00".."param12"): without one the LV2 wrapper
    names every parameter after its bare index, and 0..9 collapse into one IRI. The padding keeps
    index order in LV2 hosts, which list parameters sorted by IRI. */
class HostParameter : public juce::RangedAudioParameter,
                      public ParamsManager::AutomatableParamListener
{
public:
    HostParameter (ParamsManager* manager, int index, const juce::String& name,
                   juce::NormalisableRange<float> range, float defaultRealValue, const juce::String& label);
    ~HostParameter() override;

    float getValue() const override;
    /** Any thread, lock-free: stores the value and, when it changed, raises the flag. */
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

    /** The current value in real units, snapped to the step as the model receives it from the
        host. Any thread, lock-free: the audio thread reads its settings here. */
    float getRealValue() const noexcept { return snappedRealValue (value.load()); }

    /** Called by the model as it adds the parameter: host changes are raised to this pick-up. */
    void attachToPickUp (HostChangePickUp& pickUp);

    /** Called by the model as it goes: later host calls and raised flags no longer reach it. */
    void detachFromManager();

    /** For the pick-up, on the message thread: the stamp of the raised flag (0 when none), and
        the delivery of the value to the model, which lowers the flag. */
    std::uint64_t getRaisedStamp() const noexcept { return raisedStamp.load(); }
    void deliverRaisedChange();

protected:
    float snappedRealValue (float normalisedValue) const noexcept;

private:
    std::atomic<ParamsManager*> manager;
    std::atomic<HostChangePickUp*> pickUp{nullptr};
    std::atomic<std::uint64_t> raisedStamp{0};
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
