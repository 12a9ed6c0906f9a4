/*
 * Turns a press into the owner knob's new value, ignored until owner and value are both set.
 */
#include "analyser/AnalyserChoiceLabel.h"

#include "analyser/AnalyserChoiceKnob.h"

namespace qvtolm
{

void AnalyserChoiceLabel::mouseDown (const juce::MouseEvent&)
{
    if (owner != nullptr && hasValue)
        owner->setValue (value, juce::sendNotificationSync);
}

} // namespace qvtolm
