/*
 * Builds the button's single cap with a flat dark and lit diode.
 */
#include "controls/FlatLedButton.h"

namespace qvtolm
{

FlatLedButton::FlatLedButton()
{
    buildSingleCap (std::make_unique<ButtonFlatDarkDiode>(), std::make_unique<ButtonFlatLightDiode>(), juce::Colour (0xffd91f1f));
}

} // namespace qvtolm
