#pragma once

#include "controls/TolmEq_Button.h"

// A push button with flat LEDs: the high-pass panel's engage button.
class TolmEq_FlatButton : public TolmEq_Button
{
public:
    TolmEq_FlatButton();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolmEq_FlatButton)
};
