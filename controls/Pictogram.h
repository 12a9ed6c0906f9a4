#pragma once

#include "controls/ScreenImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

/** A small clickable picture beside a knob, rendered at its size whenever it is resized. */
class Pictogram : public juce::Component
{
public:
    explicit Pictogram (juce::Slider& owner);

    void resized() override;
    void paint (juce::Graphics& g) override;

    virtual void renderImage() = 0;

    const juce::Image& getImage() const { return image; }

protected:
    struct CurveShape
    {
        // In units of a sixtieth of the width, apart from the centre.
        float base, d1, top, d2, mid, cornerRadius, thickness;
    };
    // A bump over a flat line, with rounded corners, stroked in near-white.
    void renderCurve (const CurveShape& shape);

    juce::Image image;
    ScreenImage::Cache onScreen;
    juce::Slider& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pictogram)
};

// A tall, thin boost: a click sets the knob to the start of its range.
class BoostCurveNarrow : public Pictogram
{
public:
    using Pictogram::Pictogram;
    void mouseDown (const juce::MouseEvent& e) override;
    void renderImage() override;
};

// A low, broad boost: a click sets the knob to the end of its range.
class BoostCurveWide : public Pictogram
{
public:
    using Pictogram::Pictogram;
    void mouseDown (const juce::MouseEvent& e) override;
    void renderImage() override;
};

} // namespace qvtolm
