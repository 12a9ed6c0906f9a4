#pragma once

#include "core/ParamsManager.h"

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

/** Content of the snapshot settings window: one toggle per recalled parameter, ticked from its
    recall flag when the window opens, and "Cancel" and "Accept". Nothing is written until
    "Accept", which writes all twelve flags. */
class SnapshotSettingsComponent : public juce::Component
{
public:
    static constexpr int numToggles = 12;

    /** The default look with the toggles' and buttons' texts and tick boxes grown with the
        window's scale (its width over 600); at scale 1 it is the default look. */
    class ScaledLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        float scale = 1.0f;

        float getToggleFontHeight (const juce::ToggleButton& button) const;
        void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool isDown) override;
        juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    };

    explicit SnapshotSettingsComponent (ParamsManager& model);

    /** Writes every toggle's state to its recall flag, then closes the window. */
    void accept();
    /** Closes the window without writing. */
    void cancel();

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::ToggleButton& getToggle (int index) { return toggles[(size_t) juce::jlimit (0, numToggles - 1, index)]; }
    juce::TextButton& getCancelButton() { return cancelButton; }
    juce::TextButton& getAcceptButton() { return acceptButton; }
    juce::Label& getLabel() { return label; }
    ScaledLookAndFeel& getScaledLookAndFeel() { return scaledLookAndFeel; }

private:
    /** Asks the window that holds this component to close as if its close button was pressed;
        nothing happens when the component is not inside a window on the desktop. */
    void closeWindow();

    ParamsManager& model;
    ScaledLookAndFeel scaledLookAndFeel; // outlives the children that use it
    std::array<juce::ToggleButton, numToggles> toggles;
    juce::TextButton cancelButton{"Cancel"};
    juce::TextButton acceptButton{"Accept"};
    juce::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapshotSettingsComponent)
};

} // namespace qvtolm
