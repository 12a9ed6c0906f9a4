#pragma once

#include "controls/PanelButton.h"

namespace qvtolm
{

// A push button with flat LEDs: the high-pass panel's engage button.
class FlatLedButton : public PanelButton
{
public:
    FlatLedButton();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlatLedButton)
};

} // namespace qvtolm
