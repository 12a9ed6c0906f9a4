/*
 * Stands between the host, which sees values normalised to 0..1, and the model, which holds real
 * values such as a choice index. A host write goes through setValue and an asynchronous update to
 * handleAsyncUpdate, which gives the model the snapped real value; a change in the model comes
 * back through parameterValueChanged and is reported to the host. Both directions store the shared
 * atomic value before they pass the change on, so an echo of the same value triggers nothing. The
 * choice and bool classes change the range and the text conversion and leave this path alone.
 */
#include "core/QvDawParameter.h"

namespace juce
{

namespace
{
// Ten choices give the range 0..9 in steps of 1, so index 3 is 3/9 = 0.333 to the host.
NormalisableRange<float> makeChoiceRange (int numChoices)
{
    return {0.0f, (float) jmax (0, numChoices - 1), 1.0f, 1.0f};
}
} // namespace

// The host's ID comes from the index (7 gives "param07"), so renumbering parameters breaks saved
// automation. The initialisers build on each other: range must be declared before value, and value
// before defaultValue.
QvDawParameter::QvDawParameter (QvParamsManager* managerToUse, int indexToUse, const String& nameToUse,
                                NormalisableRange<float> rangeToUse, float defaultRealValue, const String& labelToUse)
    : RangedAudioParameter (ParameterID{"param" + String (indexToUse).paddedLeft ('0', 2), 1}, nameToUse, labelToUse)
    , manager (managerToUse)
    , index (indexToUse)
    , range (rangeToUse)
    , value (range.convertTo0to1 (range.snapToLegalValue (defaultRealValue)))
    , defaultValue (value.load())
{
}

// An update still queued would otherwise run on a destroyed object.
QvDawParameter::~QvDawParameter()
{
    cancelPendingUpdate();
}

// The pointer is cleared before the cancel. A setValue that had already seen the manager may still
// queue an update afterwards, but handleAsyncUpdate then finds null and does nothing.
void QvDawParameter::detachFromManager()
{
    manager.store (nullptr);
    cancelPendingUpdate();
}

float QvDawParameter::getValue() const
{
    return value.load();
}

void QvDawParameter::setValue (float newNormalisedValue)
{
    // A non-finite value from the host would travel into the model, the snapshots and the unit.
    if (!std::isfinite (newNormalisedValue))
        return;

    // Only a real change queues an update, and several writes before the message thread runs end
    // in one delivery of the latest value.
    const auto previous = value.exchange (newNormalisedValue);

    if (previous != newNormalisedValue && manager.load() != nullptr)
        triggerAsyncUpdate();
}

float QvDawParameter::getDefaultValue() const
{
    return defaultValue;
}

String QvDawParameter::getName (int) const
{
    return name;
}

// With a range of 0..10 in steps of 0.1, 0.333 converts to 3.33 and snaps to 3.3.
float QvDawParameter::snappedRealValue (float normalisedValue) const
{
    return range.snapToLegalValue (range.convertFrom0to1 (jlimit (0.0f, 1.0f, normalisedValue)));
}

String QvDawParameter::getText (float normalisedValue, int) const
{
    return String (snappedRealValue (normalisedValue), decimals);
}

// Reads the leading number and ignores what follows: "+3,5 dB" becomes 3.5, which is 0.35 in a
// range of 0..10. Text without a number counts as a real value of 0, which is 0.5 in a range of
// -8..8.
float QvDawParameter::getValueForText (const String& text) const
{
    auto t = text.trimStart();

    while (t.startsWithChar ('+'))
        t = t.substring (1).trimStart();

    t = t.initialSectionContainingOnly ("0123456789.,-").replaceCharacter (',', '.');

    return jlimit (0.0f, 1.0f, range.convertTo0to1 ((float) t.getDoubleValue()));
}

void QvDawParameter::handleAsyncUpdate()
{
    // Snapped as the text is: the model, the unit and the host's display agree on one value.
    if (auto* model = manager.load())
        model->setAutomatableValue (this, index, snappedRealValue (value.load()));
}

void QvDawParameter::parameterValueChanged (int, float realValue)
{
    const auto normalised = range.convertTo0to1 (range.snapToLegalValue (realValue));

    // Stored first, so the report to the host triggers no update and no echo back to the model.
    value.store (normalised);
    sendValueChangedMessageToListeners (normalised);
}

// The host expects begin and end in pairs, so the model has to close each gesture it opens.
void QvDawParameter::parameterGestureChanged (int, bool starting)
{
    if (starting)
        beginChangeGesture();
    else
        endChangeGesture();
}

QvDawParameterChoice::QvDawParameterChoice (QvParamsManager* managerToUse, int indexToUse, const String& nameToUse,
                                            const StringArray& choicesToUse, int defaultChoiceIndex, const String& labelToUse)
    : QvDawParameter (managerToUse, indexToUse, nameToUse, makeChoiceRange (choicesToUse.size()), (float) defaultChoiceIndex, labelToUse)
    , choices (choicesToUse)
{
}

String QvDawParameterChoice::getText (float normalisedValue, int) const
{
    const auto choiceIndex = (int) snappedRealValue (normalisedValue);
    return isPositiveAndBelow (choiceIndex, choices.size()) ? choices[choiceIndex] : String();
}

// indexOf gives -1 for unknown text, which the limit turns into the first choice.
float QvDawParameterChoice::getValueForText (const String& text) const
{
    const auto choiceIndex = choices.indexOf (text);
    return getRange().convertTo0to1 (jlimit (getRange().start, getRange().end, (float) choiceIndex));
}

QvDawParameterBool::QvDawParameterBool (QvParamsManager* managerToUse, int indexToUse, const String& nameToUse,
                                        bool defaultOn, const String& labelToUse)
    : QvDawParameterChoice (managerToUse, indexToUse, nameToUse, {"OFF", "ON"}, defaultOn ? 1 : 0, labelToUse)
{
}

} // namespace juce

SnapshotParameter::SnapshotParameter (juce::QvParamsManager* managerToUse, int indexToUse, const juce::String& nameToUse,
                                      const juce::StringArray& choicesToUse, int defaultChoiceIndex, const juce::String& labelToUse)
    : QvDawParameterChoice (managerToUse, indexToUse, nameToUse, choicesToUse, defaultChoiceIndex, labelToUse)
{
}
