#pragma once

#include "controls/TolmEq_Button.h"

// A push button with raised LEDs: the front panel's "ENGAGE" button, and the base of the switches.
class TolmEq_RealButton : public TolmEq_Button
{
public:
    TolmEq_RealButton();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolmEq_RealButton)
};
