#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace qvtolm
{

/** The mouse handling every rotary knob shares: a vertical drag measured from an anchor, a fine
    mode that scales drags and wheel steps, a fresh anchor whenever the fine or Alt key changes
    mid-drag (so the value never jumps), a press that is a click and ignores the drag after it,
    and wheel steps of at least one interval, once per time stamp and never with a button held.
    The concrete knob decides what a press is and where the values go. Message thread only. */
class KnobSlider : public juce::Slider
{
public:
    struct Travel
    {
        float pixelsForFullRange = 250.0f;
        // Past an end the anchor follows the pointer, so turning back moves the value at once;
        // otherwise the value stays at the end until the pointer is back inside the range.
        bool anchorFollowsPastEnds = false;
    };

    KnobSlider (Travel travel, float fineFactor);
    ~KnobSlider() override;

    /** The event's modifier flags without the mouse buttons. */
    static int keyboardModifiersOf (const juce::ModifierKeys& modifiers);

    // A press with exactly these keyboard modifiers resets; with exactly the fine ones, drags and
    // wheel steps are scaled by the fine factor. The menu bar sets both per host.
    int resetModifier = juce::ModifierKeys::ctrlModifier;
    int fineModifier = juce::ModifierKeys::shiftModifier;

    float getFineFactor() const { return fineFactor; }

    // juce::Component
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;

protected:
    bool isResetPress (const juce::MouseEvent& e) const { return keyboardModifiersOf (e.mods) == resetModifier; }
    bool isFine (const juce::ModifierKeys& modifiers) const { return keyboardModifiersOf (modifiers) == fineModifier; }

    /** A press that drags: anchored at the press's height and the current value. */
    void startDragPress (const juce::MouseEvent& e);
    /** A press that is a click (a reset, a choice): drags change nothing until the release. */
    void startClickPress (const juce::MouseEvent& e);
    /** The value the pointer's position asks for; none after a click press or before the
        framework sees a drag. */
    std::optional<double> dragTarget (const juce::MouseEvent& e);
    void endPress();

    /** Where a wheel step goes; by default set with an asynchronous notification. */
    virtual void applyWheelStep (double newValue);

    float fineFactor;

private:
    void rememberKeys (const juce::ModifierKeys& modifiers);
    void reanchor();

    const Travel travel;
    juce::Time lastWheelTime{0};
    float anchorValue = 0.0f;
    float anchorY = 0.0f;
    float lastY = 0.0f;
    bool fineHeld = false;
    bool altHeld = false;
    bool pressWasClick = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobSlider)
};

} // namespace qvtolm
