/*
 * Steps a switch through a clamped number of positions and shows the current one by centring a lit
 * LED over one of a row of dark ones. A part's toggle steps the position, while a click on an LED
 * or label jumps straight to one; both then write it to the model. Changes arriving from the
 * parameter move only the position and the LED, so they are not written back.
 */
#include "controls/PanelSwitch.h"

namespace qvtolm
{

PanelSwitch::PanelSwitch (std::uint64_t numParts, std::uint64_t numPositions)
{
    // Clamped while still 64-bit, so a huge count cannot wrap in the cast to int; 0 gives one
    // position.
    const int count = (int) juce::jlimit<std::uint64_t> (1, (std::uint64_t) maxPositions, numPositions);

    position = 0;
    pressMode = repeatMode;

    parts.getUnchecked (0)->setToggleState (false, juce::dontSendNotification);
    partStates.add (new std::atomic<bool> (false));

    if (numParts == 2)
    {
        auto* second = addPart (1);
        second->setToggleState (false, juce::dontSendNotification);
        partStates.add (new std::atomic<bool> (false));
    }

    darkLeds.getUnchecked (0)->onClick = [this]
    { selectPosition (0); };
    // Starts at 1 because the first dark LED already exists and was wired above.
    for (int i = 1; i < count; ++i)
    {
        auto* led = darkLeds.add (new ButtonDarkDiode());
        led->onClick = [this, i]
        { selectPosition (i); };
        addAndMakeVisible (led);
    }

    for (int i = 0; i < count; ++i)
    {
        auto* label = positionLabels.add (new DiodeLabel());
        label->onClick = [this, i]
        { selectPosition (i); };
        label->setVisible (true);
    }

    litLed->setVisible (true);
}

PanelSwitch::~PanelSwitch()
{
    stopTimer();
    partStates.clear();
}

void PanelSwitch::writePosition()
{
    if (model == nullptr)
        return;
    model->setAutomatableValueInGesture (this, parameterIndex, (float) position.load());
}

void PanelSwitch::partStateChanged (juce::Button* part)
{
    auto* state = partStates[pressedPart];
    if (part == nullptr || state == nullptr)
        return;
    const bool on = part->getToggleState();
    // Only a flipped toggle counts as a step; a repeated call with the same toggle state stops
    // here.
    if (state->load() == on)
        return;
    state->store (on);
    stepPosition (-1);
    writePosition();
}

void PanelSwitch::stepPosition (int target)
{
    const int count = darkLeds.size();
    if (target >= 0)
    {
        position = juce::jmin (target, count - 1);
    }
    else if (parts.size() == 1)
    {
        // A single part wraps round: with 4 positions, 3 goes to (3 + 1) % 4 = 0. Two parts stop
        // at the ends instead.
        position = (position.load() + 1) % count;
    }
    else if (pressedPart == 0)
    {
        if (position.load() > 0)
            position = position.load() - 1;
    }
    else if (position.load() < count - 1)
    {
        position = position.load() + 1;
    }
    moveIndicator();
}

void PanelSwitch::moveIndicator()
{
    auto* led = darkLeds[position.load()];
    if (led == nullptr || litLed == nullptr)
        return;
    const auto b = led->getBounds().toFloat();
    // Fractions are cut off: x 10 and width 15 give 17.5, so 17.
    litLed->setCentrePosition ((int) (b.getX() + b.getWidth() / 2.0f), (int) (b.getY() + b.getHeight() / 2.0f));
}

void PanelSwitch::selectPosition (int i)
{
    if (!juce::isPositiveAndBelow (i, darkLeds.size()))
        return;
    position = i;
    moveIndicator();
    writePosition();
}

void PanelSwitch::timerCallback()
{
    if (auto* part = parts[pressedPart])
        part->flip();
}

void PanelSwitch::parameterValueChanged (int index, float value)
{
    if (index != parameterIndex)
        return;
    const int p = clampPosition (value, darkLeds.size());
    // An echo of a position already held ends here.
    if (p != position.load())
    {
        position = p;
        moveIndicator();
    }
}

void PanelSwitch::resized()
{
    PanelButton::resized();
    // Keeps the lit LED on the held position, also before the switch is bound.
    moveIndicator();
}

} // namespace qvtolm
