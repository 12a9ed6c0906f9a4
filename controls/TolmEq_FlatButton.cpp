/*
 * Gives the base button one cap with flat dark and light diodes.
 */
#include "controls/TolmEq_FlatButton.h"

TolmEq_FlatButton::TolmEq_FlatButton()
{
    buildSingleCap (std::make_unique<ButtonFlatDarkDiode>(), std::make_unique<ButtonFlatLightDiode>(), juce::Colour (0xffd91f1f));
}
