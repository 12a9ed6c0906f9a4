#pragma once

#include "analyser/SpectrumAnalyser.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

/** Levels, frequencies and label geometry of the analyser's grid. */
struct AnalyserGrid
{
    float bottomLevel = -90.0f;
    float topLevel = -0.0f;
    float range = 90.0f;
    int levelStep = 10;
    float minimumFrequency = 10.0f;
    float maximumFrequency = 30000.0f;
    float width = 1000.0f;
    float height = 200.0f;
    float labelWidth = 50.0f;
    float labelHeight = 25.0f;
    float levelLabelX = 2.0f;
    float frequencyLabelRise = 25.0f;
    float levelLabelDrop = 2.0f;
    float fontHeight = 20.0f;
    float lineThickness = 0.25f;
    juce::Colour gridColour{0x00000000};

    /** View y of a level line. */
    float yOfLevel (float level) const;
    /** View x of a frequency. */
    float xOfFrequency (float frequency) const;
    /** A frequency label's text: whole Hz below 1 kHz, else kHz with one decimal unless whole. */
    static juce::String frequencyLabel (float frequency);
    /** A level label's text: whole dB, the sign kept even for the top's negative zero. */
    static juce::String levelLabel (float level);

    struct FrequencyLine
    {
        float frequency;
        bool labelled;
    };
    /** The frequency lines in drawing order (2, 3, .. 9 x minimum, then each decade on), with
        whether each carries a label (1, 2 and 5 times a power of ten of the minimum). */
    template <typename Fn>
    void forEachFrequencyLine (Fn&& fn) const;
    /** The levels with a line (top - step down to above the bottom) or a label (from the top). */
    template <typename Fn>
    void forEachLevel (bool includeTop, Fn&& fn) const;
};

/** How the edges fade to the background colour. */
struct EdgeFade
{
    int depth = 80;
    int areaWidth = 0;
    int areaHeight = 0;
    bool bottom = true;
    bool top = false;
    bool left = false;
    bool right = false;
};

/** Shows the analyser: background, level and frequency grid with labels, the curves and an
    optional fade along the edges. The labels are cached, rebuilt only when the size, zoom or
    grid colour change; everything a paint draws is a colour fill of rectangles. Message thread only. */
class AnalyserView : public juce::Component
{
public:
    explicit AnalyserView (AnalysisEngine& engine);
    ~AnalyserView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** 0: background colour; 1: grid colour; other values: nothing. */
    void setColour (const int& which, const juce::Colour& colour);
    void setLineColour (const int& tap, const juce::Colour& colour);
    void setFillColour (const int& tap, const juce::Colour& colour);
    void setStrokeWidth (const int& tap, const float& width);
    void setEdgeFadeFlags (const bool& bottom, const bool& top, const bool& left, const bool& right, const bool& fadeOnly);
    /** Also makes the fade area the view's size and selects display mode 1 (fade only) or 2. */
    void setEdgeFadeDepth (const int& depth);
    /** 0: "In" only, 1: "Out" only, 2: both; other values change nothing. */
    void setChannel (const int& selector);
    /** A non-zero mode for tap 0 (selector 0), tap 1 (1) or both (2). */
    void setChannelMode (const int& selector, const int& mode);
    void setZoom (const float& zoom);
    void setSlope (const float& dbPerOctave);
    void setSpeed (const float& speed) { analyser.setSpeed (speed); }
    void setResolution (const int& resolution) { analyser.setResolution (resolution); }
    void setAnalyserEnabled (const bool& on) { analyser.setEnabled (on); }
    void setFreeze (const bool& freeze) { analyser.setFreeze (freeze); }
    void setCurvePlot (std::unique_ptr<FilterSpectralPlot> plot) { analyser.setCurvePlot (std::move (plot)); }

    /** 0: grid and labels, curves; 1: and the fade over them; 2: grid, curves, fade, labels on top. */
    void setDisplayMode (int mode);
    int getDisplayMode() const { return displayMode; }

    SpectrumAnalyser& getAnalyser() { return analyser; }
    const AnalyserGrid& getGrid() const { return grid; }
    const EdgeFade& getEdgeFade() const { return edgeFade; }
    juce::Colour getBackgroundColour() const { return backgroundColour; }

    /** How often the cached layers were drawn; a plain repaint must not add to it. */
    int getNumLayerRenders() const { return numLayerRenders; }

private:
    void invalidateLayers();
    void renderLayers();
    void drawGridLines (juce::Graphics& g) const;
    void drawLevelLabel (juce::Graphics& g, float level) const;
    void drawFrequencyLabel (juce::Graphics& g, float frequency) const;
    void drawLabels (juce::Graphics& g) const;
    void drawLabelRuns (juce::Graphics& g) const;
    void drawEdgeFade (juce::Graphics& g) const;

    SpectrumAnalyser analyser;
    AnalyserGrid grid;
    EdgeFade edgeFade;
    juce::Colour backgroundColour{0xff000000};
    bool fadeOnly = false;
    int displayMode = 0;

    // The labels, cached as runs of equal pixels taken from an image rendered when the size, zoom
    // or grid colour change: painting them is colour fills only, as is everything else in a paint,
    // so a paint never allocates (the renderer allocates for every image it draws).
    struct PixelRun
    {
        int x, y, length;
        juce::Colour colour;
    };
    std::vector<PixelRun> labelRuns;
    bool layersValid = false;
    int numLayerRenders = 0;
    juce::Font labelFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyserView)
};

template <typename Fn>
void AnalyserGrid::forEachFrequencyLine (Fn&& fn) const
{
    if (!(minimumFrequency > 0.0f) || !(maximumFrequency > minimumFrequency))
        return;

    auto f = 2.0f * minimumFrequency;
    auto step = minimumFrequency;
    int position = 1;

    // A counter of 0, 1 or 4 marks 1, 2 and 5 times a power of ten.
    for (int guard = 0; f < maximumFrequency && guard < 1000; ++guard)
    {
        fn (FrequencyLine{f, position == 0 || position == 1 || position == 4});
        f += step;
        if (++position == 9)
        {
            position = 0;
            step = f;
        }
    }
}

template <typename Fn>
void AnalyserGrid::forEachLevel (bool includeTop, Fn&& fn) const
{
    if (levelStep <= 0)
        return;

    for (int i = includeTop ? 0 : 1; i < 1000; ++i)
    {
        const auto level = topLevel - (float) (i * levelStep);
        if (!(level > bottomLevel))
            break;
        fn (level);
    }
}

} // namespace qvtolm
