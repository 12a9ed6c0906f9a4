#pragma once

#include "controls/PanelButton.h"

namespace qvtolm
{

// A push button with raised LEDs: the front panel's "ENGAGE" button, and the base of the switches.
class RaisedLedButton : public PanelButton
{
public:
    RaisedLedButton();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RaisedLedButton)
};

} // namespace qvtolm
