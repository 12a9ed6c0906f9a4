/*
 * Maps levels and frequencies to view positions and paints the spectrum display from them. Setters
 * adjust the grid and fade state or pass values on to the analyser, which draws the curves. A
 * change that alters the label picture goes through invalidateLayers, which only drops the cache;
 * the next paint rebuilds it in renderLayers. That step draws the text into an image once and
 * breaks it into one-pixel-high colour runs, which later paints replay. Grid lines and fade are
 * computed afresh in each paint that shows them.
 */
#include "analyser/AnalyserView.h"

#include "analyser/DevicePixelGrid.h"
#include "resources/EmbeddedFonts.h"

#include <cmath>

namespace qvtolm
{

// Linear and upside down: the top level gives 0 and the bottom level gives the height. With -90 to
// 0 dB over 200 px, -45 dB lands at 45 * -200 / 90 + 200 = 100. The two levels must differ, which
// setZoom ensures by refusing zero.
float AnalyserGrid::yOfLevel (float level) const
{
    return (level - bottomLevel) * (0.0f - height) / (topLevel - bottomLevel) + height;
}

// Logarithmic, so each decade takes the same width. From 10 to 30000 Hz over 1000 px, 1000 Hz
// lands at 1000 * 2 / 3.477, about 575. The frequency must be above zero.
float AnalyserGrid::xOfFrequency (float frequency) const
{
    return width * std::log10 (frequency / minimumFrequency) / std::log10 (maximumFrequency / minimumFrequency);
}

juce::String AnalyserGrid::frequencyLabel (float frequency)
{
    if (frequency < 1000.0f)
        return juce::String (juce::roundToInt (frequency));

    // Rounded before the test, so a tiny float error in a summed frequency still counts as whole:
    // 2000 gives "2k", 1500 gives "1.5k".
    const auto whole = juce::roundToInt (frequency);
    if (whole % 1000 == 0)
        return juce::String (whole / 1000) + "k";
    return juce::String (frequency / 1000.0f, 1) + "k";
}

juce::String AnalyserGrid::levelLabel (float level)
{
    // The top level is negative zero, and its label keeps the sign.
    const auto magnitude = juce::roundToInt (std::abs (level));
    return (std::signbit (level) ? "-" : "") + juce::String (magnitude);
}

namespace
{
// The casts cut towards zero, so 12.9 becomes 12; label boxes therefore sit on whole view pixels.
juce::Rectangle<int> truncated (float x, float y, float w, float h)
{
    return {(int) x, (int) y, (int) w, (int) h};
}
} // namespace

// The analyser is the first member declared, so it gets its reference to this view before the
// grid, the fade and the font are constructed.
AnalyserView::AnalyserView (AnalysisEngine& engine)
    : analyser (engine, *this)
    , labelFont (EmbeddedFonts::createFont (EmbeddedFonts::Face::calibriRegular))
{
    // JUCE does not draw what lies behind an opaque component, so paint has to cover the whole
    // area before anything else.
    setOpaque (true);
}

AnalyserView::~AnalyserView() = default;

void AnalyserView::invalidateLayers()
{
    layersValid = false;
    repaint();
}

void AnalyserView::resized()
{
    // The labels' size follows the width, as the rest of the editor's scale does, and the
    // height where that is the smaller share: they never outgrow the spacing of the grid.
    const auto s = juce::jmin ((float) getWidth() / 1182.0f, (float) getHeight() / 197.0f);
    grid.width = (float) getWidth();
    grid.height = (float) getHeight();
    grid.labelWidth = 25.0f * s;
    grid.labelHeight = 12.5f * s;
    grid.levelLabelX = s;
    grid.frequencyLabelRise = 12.5f * s;
    grid.levelLabelDrop = s;
    grid.fontHeight = 10.0f * s;
    grid.lineThickness = 0.25f * s;

    analyser.setViewSize ((float) getWidth(), (float) getHeight());

    if (displayMode == 1 || displayMode == 2)
    {
        edgeFade.areaWidth = getWidth();
        edgeFade.areaHeight = getHeight();
    }

    invalidateLayers();
}

void AnalyserView::setColour (const int& which, const juce::Colour& colour)
{
    // The cached labels are drawn in the grid colour only.
    if (which == 0)
    {
        backgroundColour = colour;
        repaint();
    }
    else if (which == 1)
    {
        grid.gridColour = colour;
        invalidateLayers();
    }
}

void AnalyserView::setLineColour (const int& tap, const juce::Colour& colour)
{
    analyser.setLineColour (tap, colour);
}

void AnalyserView::setFillColour (const int& tap, const juce::Colour& colour)
{
    analyser.setFillColour (tap, colour);
}

void AnalyserView::setStrokeWidth (const int& tap, const float& width)
{
    analyser.setStrokeWidth (tap, width);
}

// The last flag is only stored here. It reaches the display mode at the next setEdgeFadeDepth, so
// set the flags before the depth.
void AnalyserView::setEdgeFadeFlags (const bool& bottom, const bool& top, const bool& left, const bool& right, const bool& shouldFadeOnly)
{
    edgeFade.bottom = bottom;
    edgeFade.top = top;
    edgeFade.left = left;
    edgeFade.right = right;
    fadeOnly = shouldFadeOnly;
    repaint();
}

void AnalyserView::setEdgeFadeDepth (const int& depth)
{
    // The mode is compared too, so a changed fade-only flag takes effect even when depth and size
    // stay the same.
    if (depth == edgeFade.depth && edgeFade.areaWidth == getWidth() && edgeFade.areaHeight == getHeight() && displayMode == (fadeOnly ? 1 : 2))
        return;

    edgeFade.depth = depth;
    edgeFade.areaWidth = getWidth();
    edgeFade.areaHeight = getHeight();
    displayMode = fadeOnly ? 1 : 2;
    repaint();
}

void AnalyserView::setDisplayMode (int mode)
{
    if (mode == displayMode)
        return;

    displayMode = mode;
    repaint();
}

// Each tap is switched off only by the other's selector: 0 leaves tap 0 on, 1 leaves tap 1 on, and
// 2 leaves both on.
void AnalyserView::setChannel (const int& selector)
{
    if (selector < 0 || selector > 2)
        return;

    analyser.setTapEnabled (0, selector != 1);
    analyser.setTapEnabled (1, selector != 0);
    repaint();
}

void AnalyserView::setChannelMode (const int& selector, const int& mode)
{
    if (mode == 0)
        return;

    if (selector == 0 || selector == 2)
        analyser.setTapMode (0, mode);
    if (selector == 1 || selector == 2)
        analyser.setTapMode (1, mode);
}

// The sign is dropped, so 60 and -60 both put the bottom 60 dB below the top.
void AnalyserView::setZoom (const float& zoom)
{
    const auto z = std::abs (zoom);
    if (!std::isfinite (z) || z == 0.0f)
        return;

    grid.bottomLevel = grid.topLevel - z;
    grid.range = grid.topLevel - grid.bottomLevel;
    // A range of 30 gets lines every 5 dB, 90 every 10 and exactly 100 every 20.
    grid.levelStep = grid.range < 40.0f ? 5 : grid.range < 100.0f ? 10
                                                                  : 20;
    analyser.setZoom (z);
    invalidateLayers();
}

void AnalyserView::setSlope (const float& dbPerOctave)
{
    analyser.setSlope (dbPerOctave);
    repaint();
}

void AnalyserView::drawGridLines (juce::Graphics& g) const
{
    g.setColour (grid.gridColour);
    const auto t = grid.lineThickness;

    grid.forEachLevel (false, [&] (float level)
                       { g.fillRect (juce::Rectangle<float> (0.0f, grid.yOfLevel (level) - t * 0.5f, grid.width, t)); });

    grid.forEachFrequencyLine ([&] (AnalyserGrid::FrequencyLine line)
                               { g.fillRect (juce::Rectangle<float> (grid.xOfFrequency (line.frequency) - t * 0.5f, 0.0f, t, grid.height)); });
}

void AnalyserView::drawLevelLabel (juce::Graphics& g, float level) const
{
    // A label that the bottom would cut is left out (a zoom just past a step puts one there).
    const auto box = truncated (grid.levelLabelX, grid.yOfLevel (level) + grid.levelLabelDrop, grid.labelWidth, grid.labelHeight);
    if ((float) box.getBottom() > grid.height)
        return;
    g.drawText (AnalyserGrid::levelLabel (level), box, juce::Justification::centredRight, true);
}

void AnalyserView::drawFrequencyLabel (juce::Graphics& g, float frequency) const
{
    const auto x = grid.xOfFrequency (frequency);
    g.drawText (AnalyserGrid::frequencyLabel (frequency), truncated (x - grid.labelWidth / 2.0f, grid.height - grid.frequencyLabelRise, grid.labelWidth, grid.labelHeight), juce::Justification::centredTop, true);
}

void AnalyserView::drawLabels (juce::Graphics& g) const
{
    g.setColour (grid.gridColour);
    g.setFont (labelFont.withHeight (grid.fontHeight));

    // The top level gets a label here although drawGridLines gives it no line.
    grid.forEachLevel (true, [&] (float level)
                       { drawLevelLabel (g, level); });
    grid.forEachFrequencyLine ([&] (AnalyserGrid::FrequencyLine line)
                               {
                                   if (line.labelled)
                                       drawFrequencyLabel (g, line.frequency); });
}

void AnalyserView::drawLabelRuns (juce::Graphics& g) const
{
    for (const auto& run : labelRuns)
    {
        g.setColour (run.colour);
        g.fillRect (run.x, run.y, run.length, 1);
    }
}

void AnalyserView::drawEdgeFade (juce::Graphics& g) const
{
    // A linear gradient from the background colour at the edge to none at the depth, one row or
    // column at a time, each at the gradient's value at its centre. The rows and columns end on
    // device pixels, so that at a fractional scale none is blended twice.
    const auto d = edgeFade.depth;
    if (d <= 0)
        return;

    const auto w = (float) edgeFade.areaWidth, h = (float) edgeFade.areaHeight;
    const auto pixels = DevicePixelGrid::of (g, *this);
    const auto column = [&] (float from, float to)
    {
        const auto x0 = pixels.snapX (from), x1 = pixels.snapX (to);
        if (x1 > x0)
            g.fillRect (juce::Rectangle<float> (x0, 0.0f, x1 - x0, h));
    };
    const auto row = [&] (float from, float to)
    {
        const auto y0 = pixels.snapY (from), y1 = pixels.snapY (to);
        if (y1 > y0)
            g.fillRect (juce::Rectangle<float> (0.0f, y0, w, y1 - y0));
    };

    for (int i = 0; i < d; ++i)
    {
        // The half step samples the centre of each strip: a depth of 4 gives opacities of 0.875,
        // 0.625, 0.375 and 0.125 from the edge inwards.
        g.setColour (backgroundColour.withMultipliedAlpha (1.0f - ((float) i + 0.5f) / (float) d));
        const auto near = (float) i, far = (float) (i + 1);

        if (edgeFade.left)
            column (near, far);
        if (edgeFade.top)
            row (near, far);
        // Measured back from the far side, so the first and strongest strip touches the right
        // edge, as it does at the bottom.
        if (edgeFade.right)
            column (w - far, w - near);
        if (edgeFade.bottom)
            row (h - far, h - near);
    }
}

void AnalyserView::renderLayers()
{
    // Set before the size check, so an empty view is not retried at each paint; resized clears it
    // again.
    layersValid = true;
    ++numLayerRenders;
    labelRuns.clear();

    const auto w = getWidth(), h = getHeight();
    if (w <= 0 || h <= 0)
        return;

    juce::Image labels (juce::Image::ARGB, w, h, true);
    {
        // The inner scope ends the graphics context, completing its drawing, before the pixels are
        // read.
        juce::Graphics g (labels);
        drawLabels (g);
    }

    const juce::Image::BitmapData pixels (labels, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < h; ++y)
    {
        // Equal neighbours merge into one run: a row of clear, clear, A, A, B gives a run of A at
        // x = 2 with length 2 and one of B at x = 4 with length 1. Clear pixels are skipped.
        for (int x = 0; x < w;)
        {
            const auto colour = pixels.getPixelColour (x, y);
            int length = 1;
            while (x + length < w && pixels.getPixelColour (x + length, y) == colour)
                ++length;
            if (colour.getAlpha() > 0)
                labelRuns.push_back ({x, y, length, colour});
            x += length;
        }
    }
}

void AnalyserView::paint (juce::Graphics& g)
{
    analyser.resumeIfSuspended();

    // Not fillAll, which saves and restores the context and so allocates.
    g.setColour (backgroundColour);
    g.fillRect (getLocalBounds());
    // setDisplayMode takes any number; one outside 0 to 2 shows the bare background.
    if (displayMode < 0 || displayMode > 2)
        return;

    if (!layersValid)
        renderLayers();

    drawGridLines (g);
    // This test and the last one exclude each other, so the runs are blended once per paint. A
    // second pass would thicken the half-transparent edges of the letters.
    if (displayMode != 2)
        drawLabelRuns (g);

    analyser.paintSpectra (g);

    if (displayMode != 0)
        drawEdgeFade (g);
    if (displayMode == 2)
        drawLabelRuns (g);
}

} // namespace qvtolm
