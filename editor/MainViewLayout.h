#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qvtolm
{

/** Where the front panel's controls go for a view size. Positions are fractions of the
    1182-unit reference width, chained: each is an earlier rounded position plus a rounded
    distance, so neighbours never drift apart by rounding. */
struct MainViewLayout
{
    juce::Rectangle<int> hpfPanel;
    juce::Rectangle<int> engageButton;
    juce::Rectangle<int> loHzSwitch;
    juce::Rectangle<int> hiBoostKHzSwitch;
    juce::Rectangle<int> hiCutKHzSwitch;
    // LO BOOST, LO CUT, HI BOOST CURVE, HI BOOST, HI CUT, GAIN
    juce::Rectangle<int> encoders[6];
    juce::Rectangle<int> makerLogo;
    juce::Rectangle<int> productLogo;

    static MainViewLayout compute (int width, int height);
};

} // namespace qvtolm
