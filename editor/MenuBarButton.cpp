#include "editor/MenuBarButton.h"

using namespace juce;

MenuBarButton::MenuBarButton()
    : Button ("MenuBarButton")
{
}

void MenuBarButton::setColours (Colour normal, Colour on, Colour disabled)
{
    normalColour = normal;
    onColour = on;
    disabledColour = disabled;
    repaint();
}

Colour MenuBarButton::getContentColour() const
{
    auto colour = normalColour;

    if (getToggleState())
        colour = onColour;

    if (!isEnabled())
        colour = disabledColour;

    return colour;
}
