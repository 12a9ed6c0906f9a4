#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

/** Look and feel of the analyser settings knobs. Everything is rendered into cached images when
    the knob's size changes (setKnobBounds); drawRotarySlider only composes them and fills the
    rotated pointer bar. Message thread only. */
class AnalyserKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    AnalyserKnobLookAndFeel();
    ~AnalyserKnobLookAndFeel() override;

    /** Recomputes the geometry from min (width, height) and rebuilds every image and path. */
    void setKnobBounds (const int& width, const int& height, juce::Slider& knob);

    void renderFaceImage();
    void renderCapTexture();
    void renderChoiceMarks (juce::Slider& knob);
    void buildRingPath();

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    float getScale() const { return scale; }
    int getSize() const { return size; }
    float getHalfSize() const { return halfSize; }
    float getCapDiameter() const { return capDiameter; }
    float getCapRadius() const { return capRadius; }
    float getRingWidth() const { return ringWidth; }
    float getRimWidth() const { return rimWidth; }

    // One large dot per choice, in knob coordinates: the choices' click and hover areas.
    const juce::Array<juce::Path>& getChoiceMarkPaths() const { return choiceMarkPaths; }

    const juce::Image& getMarksImage() const { return marksImage; }
    const juce::Image& getShadowImage() const { return shadowImage; }
    const juce::Image& getSheenImage() const { return sheenImage; }
    const juce::Image& getCapImage() const { return capImage; }
    const juce::Path& getPointerPath() const { return pointerPath; }

private:
    float scale = 1.0f;
    int size = 75;
    float halfSize = 37.5f;
    float capDiameter = 55.0f;
    float capRadius = 27.5f;
    float ringWidth = 10.0f;
    float rimWidth = 2.0f;
    juce::Array<juce::Path> choiceMarkPaths;
    juce::Image marksImage;
    juce::Image shadowImage;
    juce::Image sheenImage;
    juce::Image capImage;
    juce::Path pointerPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyserKnobLookAndFeel)
};

} // namespace qvtolm
