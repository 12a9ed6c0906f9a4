/*
 * Gives the base button one cap with raised dark and light diodes.
 */
#include "controls/TolmEq_RealButton.h"

TolmEq_RealButton::TolmEq_RealButton()
{
    buildSingleCap (std::make_unique<ButtonDarkDiode>(), std::make_unique<ButtonLightDiode>(), juce::Colour (0xffe01515));
}
