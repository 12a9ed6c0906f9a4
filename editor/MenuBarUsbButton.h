#pragma once

#include "editor/MenuBarButton.h"

namespace qvtolm
{

/** The device button: the USB icon, blue while a listed unit is linked, blinking between blue
    and grey every 500 ms while units are listed but none is linked, grey with none listed. */
class MenuBarUsbButton : public MenuBarButton,
                         private juce::Timer
{
public:
    MenuBarUsbButton() = default;

    static constexpr int blinkIntervalMs = 500;

    void setShape (const juce::Path& newShape);
    const juce::Path& getShape() const { return shape; }

    void setContentHeight (float height) override;
    int getPreferredWidth (float height) override;

    /** True starts (or restarts) the blink; false stops it and shows the steady colour. */
    void setBlinking (bool shouldBlink);
    bool isBlinking() const { return isTimerRunning(); }
    float getBlendPhase() const { return blendPhase; }

    /** As the other buttons, except that the on colour is blended towards the normal colour by
        the blink phase. */
    juce::Colour getUsbColour() const;

    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;
    void resized() override;

    /** One blink step: the phase runs 0, 1, 0, 1 ... */
    void timerCallback() override;

private:
    juce::Path shape;
    float blendPhase = 0.0f;
    int blinkCounter = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBarUsbButton)
};

} // namespace qvtolm
