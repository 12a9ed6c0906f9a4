/*
 * Stores three colours and picks one from the toggle and enabled state at each call, so a change
 * of state needs a repaint but no colour update.
 */
#include "editor/MenuBarButton.h"

namespace qvtolm
{

MenuBarButton::MenuBarButton()
    : juce::Button ("MenuBarButton")
{
}

void MenuBarButton::setColours (juce::Colour normal, juce::Colour on, juce::Colour disabled)
{
    normalColour = normal;
    onColour = on;
    disabledColour = disabled;
    repaint();
}

juce::Colour MenuBarButton::getContentColour() const
{
    auto colour = normalColour;

    if (getToggleState())
        colour = onColour;

    if (!isEnabled())
        colour = disabledColour;

    return colour;
}

} // namespace qvtolm
