/*
 * Turns vertical drags and wheel movement into slider values. A derived knob starts a press with
 * startDragPress() or startClickPress(), asks dragTarget() for the value while the pointer moves
 * and calls endPress() on release. Drags are measured from an anchor, a pointer height paired with
 * a value, which is renewed when the fine or Alt key changes.
 */
#include "controls/KnobSlider.h"

#include <cmath>

namespace qvtolm
{

namespace
{
constexpr float wheelProportion = 0.15f;
} // namespace

KnobSlider::KnobSlider (Travel knobTravel, float newFineFactor)
    : fineFactor (newFineFactor)
    , travel (knobTravel)
{
}

KnobSlider::~KnobSlider() = default;

int KnobSlider::keyboardModifiersOf (const juce::ModifierKeys& modifiers)
{
    // Modifiers are compared for equality, so a held mouse button must not count.
    return modifiers.withoutMouseButtons().getRawFlags();
}

void KnobSlider::rememberKeys (const juce::ModifierKeys& modifiers)
{
    fineHeld = isFine (modifiers);
    altHeld = modifiers.isAltDown();
}

void KnobSlider::startDragPress (const juce::MouseEvent& e)
{
    pressWasClick = false;
    anchorY = lastY = (float) e.y;
    anchorValue = (float) getValue();
    rememberKeys (e.mods);
}

void KnobSlider::startClickPress (const juce::MouseEvent& e)
{
    pressWasClick = true;
    rememberKeys (e.mods);
}

void KnobSlider::endPress()
{
    pressWasClick = false;
}

std::optional<double> KnobSlider::dragTarget (const juce::MouseEvent& e)
{
    if (pressWasClick)
        return {};

    const float y = e.position.y;
    // Recorded before a drag is recognised, so reanchor() knows the latest height.
    lastY = y;
    if (!e.mouseWasDraggedSinceMouseDown())
        return {};

    float d = anchorY - y;
    if (isFine (e.mods))
        d *= fineFactor;

    // Adds the movement as a share of the travel, so skew is respected: with 250 pixels for the
    // range, 50 pixels up turn 0.5 into 0.7.
    float p = (float) valueToProportionOfLength (anchorValue) + d / travel.pixelsForFullRange;
    if (p > 1.0f)
    {
        p = 1.0f;
        if (travel.anchorFollowsPastEnds)
        {
            anchorY = y;
            anchorValue = (float) getMaximum();
        }
    }
    else if (p < 0.0f)
    {
        p = 0.0f;
        if (travel.anchorFollowsPastEnds)
        {
            anchorY = y;
            anchorValue = (float) getMinimum();
        }
    }
    return (double) (float) proportionOfLengthToValue (p);
}

void KnobSlider::reanchor()
{
    // Ties the current value to the last pointer height. Otherwise a change of fine mode would
    // rescale the distance already dragged and make the value jump.
    anchorY = lastY;
    anchorValue = (float) getValue();
}

void KnobSlider::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    const bool fine = isFine (modifiers);
    if (fine != fineHeld)
    {
        reanchor();
        fineHeld = fine;
    }

    const bool alt = modifiers.isAltDown();
    if (alt != altHeld)
    {
        reanchor();
        altHeld = alt;
    }
}

void KnobSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Events with the same time stamp count once.
    if (e.eventTime == lastWheelTime)
        return;
    lastWheelTime = e.eventTime;

    if (e.mods.isAnyMouseButtonDown())
        return;

    const float v = (float) getValue();
    // The stronger axis wins; sideways movement counts in reverse.
    float amount = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;
    if (wheel.isReversed)
        amount = -amount;

    // A wheel delta of 0.1 moves 1.5 % of the travel; limiting it makes the change 0 at an end.
    const double p = juce::jlimit (0.0, 1.0, valueToProportionOfLength (v) + (double) (amount * wheelProportion));
    float change = (float) proportionOfLengthToValue (p) - v;
    if (isFine (e.mods))
        change *= fineFactor;

    if (change == 0.0f || !std::isfinite (change))
        return;

    // Every step moves at least one interval, so a fine or tiny movement is never lost.
    const float step = juce::jmax (std::abs (change), (float) getInterval());
    applyWheelStep ((double) (v + (change > 0.0f ? step : -step)));
}

void KnobSlider::applyWheelStep (double newValue)
{
    setValue (newValue, juce::sendNotificationAsync);
}

} // namespace qvtolm
