/*
 * Paints the icon with MenuBarShapeButton's static functions and blinks it by switching a blend
 * phase from a timer. The phase shows only while the button is toggled on and enabled.
 */
#include "editor/MenuBarUsbButton.h"

#include "editor/MenuBarShapeButton.h"

namespace qvtolm
{

void MenuBarUsbButton::setShape (const juce::Path& newShape)
{
    MenuBarShapeButton::replaceShape (*this, shape, newShape);
}

void MenuBarUsbButton::setContentHeight (float height)
{
    MenuBarShapeButton::fitShape (*this, shape, height);
}

int MenuBarUsbButton::getPreferredWidth (float height)
{
    return MenuBarShapeButton::preferredWidth (shape, height);
}

void MenuBarUsbButton::setBlinking (bool shouldBlink)
{
    if (shouldBlink)
    {
        startTimer (blinkIntervalMs);
        return;
    }

    stopTimer();
    blendPhase = 0.0f;
    blinkCounter = 0;
    repaint();
}

juce::Colour MenuBarUsbButton::getUsbColour() const
{
    if (getToggleState() && isEnabled())
        return onColour.interpolatedWith (normalColour, blendPhase);

    return getContentColour();
}

void MenuBarUsbButton::paintButton (juce::Graphics& g, bool, bool isDown)
{
    MenuBarShapeButton::paintShape (g, shape, getUsbColour(), isDown);
}

void MenuBarUsbButton::resized()
{
    MenuBarShapeButton::centreShape (*this, shape);
}

void MenuBarUsbButton::timerCallback()
{
    // The counter holds the phase for the coming step. After a reset the first tick shows phase 0
    // again, so the colour first changes at the second tick, 1000 ms after the start.
    blendPhase = (float) blinkCounter;
    blinkCounter = 1 - blinkCounter;
    repaint();
}

} // namespace qvtolm
