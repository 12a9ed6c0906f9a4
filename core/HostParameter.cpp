#include "core/HostParameter.h"

namespace qvtolm
{

namespace
{
// Four choices give 0 to 3 in steps of 1, so a third of the way is index 1. With no choices the
// end stays at 0 instead of -1.
juce::NormalisableRange<float> makeChoiceRange (int numChoices)
{
    return {0.0f, (float) juce::jmax (0, numChoices - 1), 1.0f, 1.0f};
}
} // namespace

// The ID is built from the index, padded to two digits: index 3 gives "param03". Hosts identify a
// parameter by it, so an index must stay with its parameter.
HostParameter::HostParameter (ParamsManager* managerToUse, int indexToUse, const juce::String& nameToUse,
                              juce::NormalisableRange<float> rangeToUse, float defaultRealValue, const juce::String& labelToUse)
    : juce::RangedAudioParameter (juce::ParameterID{"param" + juce::String (indexToUse).paddedLeft ('0', 2), 1}, nameToUse, labelToUse)
    , manager (managerToUse)
    , index (indexToUse)
    , range (rangeToUse)
    , value (range.convertTo0to1 (range.snapToLegalValue (defaultRealValue)))
    , defaultValue (value.load())
{
}

HostParameter::~HostParameter() = default;

void HostParameter::attachToPickUp (HostChangePickUp& pickUpToUse)
{
    pickUp.store (&pickUpToUse);
}

void HostParameter::detachFromManager()
{
    pickUp.store (nullptr);
    manager.store (nullptr);
    raisedStamp.store (0);
}

float HostParameter::getValue() const
{
    return value.load();
}

void HostParameter::setValue (float newNormalisedValue)
{
    // A non-finite value from the host would travel into the model, the snapshots and the unit.
    if (!std::isfinite (newNormalisedValue))
        return;

    const auto previous = value.exchange (newNormalisedValue);

    if (previous == newNormalisedValue)
        return;

    if (auto* target = pickUp.load())
    {
        // Stamped only when first raised: later changes before the delivery share its place.
        if (raisedStamp.load() == 0)
        {
            std::uint64_t none = 0;
            raisedStamp.compare_exchange_strong (none, target->nextStamp());
        }

        target->flagRaised();
    }
}

float HostParameter::getDefaultValue() const
{
    return defaultValue;
}

juce::String HostParameter::getName (int) const
{
    return name;
}

float HostParameter::snappedRealValue (float normalisedValue) const noexcept
{
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalisedValue)));
}

juce::String HostParameter::getText (float normalisedValue, int) const
{
    return juce::String (snappedRealValue (normalisedValue), decimals);
}

float HostParameter::getValueForText (const juce::String& text) const
{
    auto t = text.trimStart();

    while (t.startsWithChar ('+'))
        t = t.substring (1).trimStart();

    // Reads up to the first character that cannot belong to a number and takes a comma as the
    // decimal point: "+3,5 dB" gives 3.5. Text without digits reads as 0.
    t = t.initialSectionContainingOnly ("0123456789.,-").replaceCharacter (',', '.');

    return juce::jlimit (0.0f, 1.0f, range.convertTo0to1 ((float) t.getDoubleValue()));
}

void HostParameter::deliverRaisedChange()
{
    // Lowered before the value is read: a change stored from here on raises the flag again.
    if (raisedStamp.exchange (0) == 0)
        return;

    // Snapped as the text is: the model, the unit and the host's display agree on one value.
    if (auto* model = manager.load())
        model->setAutomatableValue (this, index, snappedRealValue (value.load()));
}

void HostParameter::parameterValueChanged (int, float realValue)
{
    const auto normalised = range.convertTo0to1 (range.snapToLegalValue (realValue));

    // Stored first, so the report to the host triggers no update and no echo back to the model.
    value.store (normalised);
    sendValueChangedMessageToListeners (normalised);
}

void HostParameter::parameterGestureChanged (int, bool starting)
{
    if (starting)
        beginChangeGesture();
    else
        endChangeGesture();
}

HostChoiceParameter::HostChoiceParameter (ParamsManager* managerToUse, int indexToUse, const juce::String& nameToUse,
                                          const juce::StringArray& choicesToUse, int defaultChoiceIndex, const juce::String& labelToUse)
    : HostParameter (managerToUse, indexToUse, nameToUse, makeChoiceRange (choicesToUse.size()), (float) defaultChoiceIndex, labelToUse)
    , choices (choicesToUse)
{
}

juce::String HostChoiceParameter::getText (float normalisedValue, int) const
{
    // The value is already snapped to a whole step, so the cast loses nothing: with four choices
    // 0.5 becomes 1.5, which snaps to 2.
    const auto choiceIndex = (int) snappedRealValue (normalisedValue);
    return juce::isPositiveAndBelow (choiceIndex, choices.size()) ? choices[choiceIndex] : juce::String();
}

float HostChoiceParameter::getValueForText (const juce::String& text) const
{
    // Text that matches no choice gives -1, which is clamped to 0 and so selects the first choice.
    const auto choiceIndex = choices.indexOf (text);
    return getRange().convertTo0to1 (juce::jlimit (getRange().start, getRange().end, (float) choiceIndex));
}

HostBoolParameter::HostBoolParameter (ParamsManager* managerToUse, int indexToUse, const juce::String& nameToUse,
                                      bool defaultOn, const juce::String& labelToUse)
    : HostChoiceParameter (managerToUse, indexToUse, nameToUse, {"OFF", "ON"}, defaultOn ? 1 : 0, labelToUse)
{
}

SnapshotHostParameter::SnapshotHostParameter (ParamsManager* managerToUse, int indexToUse, const juce::String& nameToUse,
                                              const juce::StringArray& choicesToUse, int defaultChoiceIndex, const juce::String& labelToUse)
    : HostChoiceParameter (managerToUse, indexToUse, nameToUse, choicesToUse, defaultChoiceIndex, labelToUse)
{
}

} // namespace qvtolm
