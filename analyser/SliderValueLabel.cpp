/*
 * A click sets the owner's value synchronously; without an owner or value it does nothing.
 */
#include "analyser/SliderValueLabel.h"

#include "analyser/QV_FFT_RotarySlider.h"

void SliderValueLabel::mouseDown (const juce::MouseEvent&)
{
    if (owner != nullptr && hasValue)
        owner->setValue (value, juce::sendNotificationSync);
}
