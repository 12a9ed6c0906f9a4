#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

// The maker's logo, drawn from its vector outline and refitted to the bounds on every resize.
// Display only; the owner sets the colours (and repaints after a change: the picture is kept).
// Message thread only.
class MakerLogo : public juce::Component
{
public:
    MakerLogo();

    void resized() override;
    void paint (juce::Graphics& g) override;

    float getOffset() const { return offset; }
    const juce::Path& getMainPath() const { return mainPath; }
    const juce::Path& getShadowPath() const { return shadowPath; }

    // Shadow offset and outline thickness.
    float offset = 2.0f;

    juce::Colour mainColour{0xffffffff};
    juce::Colour outlineColour{0x00000000};
    juce::Colour shadowColour{0x00000000};

private:
    // Fresh from the stored outline: refitting a fitted path twice would compound rounding.
    static void loadOutline (juce::Path& path);

    juce::Path mainPath;
    juce::Path shadowPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MakerLogo)
};

} // namespace qvtolm
