#pragma once

#include "controls/ScreenImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qvtolm
{

// An LED of a front-panel button or switch. Each kind renders its image once per size in
// resized(); painting only blits a copy of it at the pixel size it lands on. Message thread only.
class ButtonDiode : public juce::Component
{
public:
    ButtonDiode();
    ~ButtonDiode() override;

    // Stores the colour and, at a non-empty size, renders the image again at once.
    void setDiodeColour (juce::Colour newColour);
    juce::Colour getDiodeColour() const { return colour; }
    const juce::Image& getImage() const { return image; }

    void paint (juce::Graphics& g) override;

    // What a click on a clickable kind does; nothing until set.
    std::function<void()> onClick;

protected:
    juce::Colour colour{0xffff3b5e};
    juce::Image image;
    ScreenImage::Cache onScreen;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonDiode)
};

// Raised unlit LED: a metal ring round a dark lens. Clickable.
class ButtonDarkDiode : public ButtonDiode
{
public:
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
};

// Raised lit LED with its glow.
class ButtonLightDiode : public ButtonDiode
{
public:
    void resized() override;
};

// Flat unlit dot. Clickable.
class ButtonFlatDarkDiode : public ButtonDiode
{
public:
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
};

// Flat lit dot.
class ButtonFlatLightDiode : public ButtonDiode
{
public:
    void resized() override;
};

// Renders the raised unlit LED into `image`: `width` square, a ring of the lens diameter / 7.5
// round a lens inset by `bezel`. Sizes under a pixel give a null image.
void renderDarkDiodeImage (juce::Image& image, float width, float bezel);

// The text above one position of a switch; a click selects that position.
class DiodeLabel : public juce::Label
{
public:
    DiodeLabel();

    void mouseDown (const juce::MouseEvent& e) override;

    std::function<void()> onClick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DiodeLabel)
};

} // namespace qvtolm
