/*
 * Builds one cap from two new diodes and a red colour.
 */
#include "controls/RaisedLedButton.h"

namespace qvtolm
{

RaisedLedButton::RaisedLedButton()
{
    buildSingleCap (std::make_unique<ButtonDarkDiode>(), std::make_unique<ButtonLightDiode>(), juce::Colour (0xffe01515));
}

} // namespace qvtolm
