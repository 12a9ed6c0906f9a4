#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

/** A small toggle button of the analyser settings window. With a painter it shows the picture
    the painter renders at every size change; without one, a rounded box with its text. */
class AnalyserButton : public juce::Button
{
public:
    // Replaces the image with the button's picture at width x height in the given colour.
    using Painter = std::function<void (juce::Image&, int, int, juce::Colour)>;

    AnalyserButton();

    void setPainter (Painter newPainter) { painter = std::move (newPainter); }
    bool isImageReady() const { return imageReady; }
    const juce::Image& getImage() const { return image; }
    juce::Colour getContentColour() const { return contentColour; }

    /** The opacity of picture and text for the given state. */
    static float opacityFor (bool on, bool highlighted, bool down);

    void resized() override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    Painter painter;
    bool imageReady = false;
    juce::Image image;
    juce::Colour highlightFill{0x1affffff};
    juce::Colour downFill{0x26ffffff};
    juce::Colour onFill{0x26ffffff};
    juce::Colour offFill{0x00ffffff};
    juce::Colour contentColour{0xffb3b6bd};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyserButton)
};

} // namespace qvtolm
