/*
 * Paints a spectrum analyser: a frequency and level grid, the live spectra, fades at the edges and
 * the scale labels. Setters store a setting and, where it shows in the fixed parts, mark those as
 * out of date; the next paint renders them once into images, and later paints reuse them. The
 * spectra come from the analyser object, which is given the same size and zoom as the grid, and
 * are drawn between the cached images. displayMode decides what the images hold and whether the
 * labels lie under or over the fades.
 */
#include "analyser/QV_FFT_AnalyserView.h"

#include "resources/EmbeddedFonts.h"

#include <cmath>

using namespace juce;

// Maps the top level to y = 0 and the bottom level to the full height. With levels 0 and -60 over
// 600 pixels, -20 gives 40 * -600 / 60 + 600 = 200. The two levels must differ, which is why
// setZoom refuses 0.
float AnalyserGrid::yOfLevel (float level) const
{
    return (level - bottomLevel) * (0.0f - height) / (topLevel - bottomLevel) + height;
}

// A logarithmic scale gives equal ratios equal widths: with limits of 20 and 20000 Hz over 900
// pixels, 200 Hz lies at a third, x = 300. The frequency must be above zero.
float AnalyserGrid::xOfFrequency (float frequency) const
{
    return width * std::log10 (frequency / minimumFrequency) / std::log10 (maximumFrequency / minimumFrequency);
}

String AnalyserGrid::frequencyLabel (float frequency)
{
    if (frequency < 1000.0f)
        return String (roundToInt (frequency));

    const auto whole = roundToInt (frequency);
    return String (frequency / 1000.0f, whole % 1000 == 0 ? 0 : 1) + "k";
}

namespace
{
String levelLabel (float level)
{
    // The top level is negative zero, and its label keeps the sign.
    const auto magnitude = roundToInt (std::abs (level));
    return (std::signbit (level) ? "-" : "") + String (magnitude);
}

Rectangle<int> truncated (float x, float y, float w, float h)
{
    return {(int) x, (int) y, (int) w, (int) h};
}
} // namespace

QV_FFT_AnalyserView::QV_FFT_AnalyserView (QV_FFT_MultiProcessor& engine)
    : analyser (engine, *this)
    , labelFont (TolmEqFonts::createFont (TolmEqFonts::Face::calibriRegular))
{
    // Promises that paint covers the whole area, so nothing behind the view needs drawing; each
    // path through paint therefore starts with the background.
    setOpaque (true);
}

QV_FFT_AnalyserView::~QV_FFT_AnalyserView() = default;

void QV_FFT_AnalyserView::invalidateLayers()
{
    layersValid = false;
    repaint();
}

void QV_FFT_AnalyserView::resized()
{
    // The sizes follow the width alone, with 1182 pixels as scale 1: at 591 the scale is 0.5 and
    // the font height 5.
    const auto s = (float) getWidth() / 1182.0f;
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

    // Other modes draw no fade, so its area may go stale there; setEdgeFadeDepth takes the current
    // size when it selects mode 1 or 2.
    if (displayMode == 1 || displayMode == 2)
    {
        edgeFade.areaWidth = getWidth();
        edgeFade.areaHeight = getHeight();
    }

    invalidateLayers();
}

void QV_FFT_AnalyserView::setColour (const int& which, const Colour& colour)
{
    if (which == 0)
        backgroundColour = colour;
    else if (which == 1)
        grid.gridColour = colour;
    else
        return;

    invalidateLayers();
}

// Line, fill and stroke settings go straight to the analyser and leave the cached layers valid,
// because the spectra are not part of them.
void QV_FFT_AnalyserView::setLineColour (const int& tap, const Colour& colour)
{
    analyser.setLineColour (tap, colour);
}

void QV_FFT_AnalyserView::setFillColour (const int& tap, const Colour& colour)
{
    analyser.setFillColour (tap, colour);
}

void QV_FFT_AnalyserView::setStrokeWidth (const int& tap, const float& width)
{
    analyser.setStrokeWidth (tap, width);
}

void QV_FFT_AnalyserView::setEdgeFadeFlags (const bool& bottom, const bool& top, const bool& left, const bool& right, const bool& shouldFadeOnly)
{
    edgeFade.bottom = bottom;
    edgeFade.top = top;
    edgeFade.left = left;
    edgeFade.right = right;
    // Only stored here: displayMode is derived from it in setEdgeFadeDepth, so a new value takes
    // effect with the next call of that method.
    fadeOnly = shouldFadeOnly;
    invalidateLayers();
}

void QV_FFT_AnalyserView::setEdgeFadeDepth (const int& depth)
{
    if (depth == edgeFade.depth && edgeFade.areaWidth == getWidth() && edgeFade.areaHeight == getHeight() && displayMode == (fadeOnly ? 1 : 2))
        return;

    edgeFade.depth = depth;
    edgeFade.areaWidth = getWidth();
    edgeFade.areaHeight = getHeight();
    displayMode = fadeOnly ? 1 : 2;
    invalidateLayers();
}

void QV_FFT_AnalyserView::setDisplayMode (int mode)
{
    if (mode == displayMode)
        return;

    displayMode = mode;
    invalidateLayers();
}

void QV_FFT_AnalyserView::setChannel (const int& selector)
{
    if (selector < 0 || selector > 2)
        return;

    // Selector 0 shows tap 0 alone, 1 shows tap 1 alone and 2 shows both.
    analyser.setTapEnabled (0, selector != 1);
    analyser.setTapEnabled (1, selector != 0);
    repaint();
}

void QV_FFT_AnalyserView::setChannelMode (const int& selector, const int& mode)
{
    if (mode == 0)
        return;

    if (selector == 0 || selector == 2)
        analyser.setTapMode (0, mode);
    if (selector == 1 || selector == 2)
        analyser.setTapMode (1, mode);
}

void QV_FFT_AnalyserView::setZoom (const float& zoom)
{
    const auto z = std::abs (zoom);
    if (!std::isfinite (z) || z == 0.0f)
        return;

    // The sign of the zoom is dropped, so 60 and -60 both put the bottom 60 below the top. That
    // range gets a step of 10; below 40 the step is 5, and from 100 on it is 20.
    grid.bottomLevel = grid.topLevel - z;
    grid.range = grid.topLevel - grid.bottomLevel;
    grid.levelStep = grid.range < 40.0f ? 5 : grid.range < 100.0f ? 10
                                                                  : 20;
    analyser.setZoom (z);
    invalidateLayers();
}

void QV_FFT_AnalyserView::setSlope (const float& dbPerOctave)
{
    analyser.setSlope (dbPerOctave);
    repaint();
}

void QV_FFT_AnalyserView::drawGridLines (Graphics& g) const
{
    g.setColour (grid.gridColour);

    grid.forEachLevel (false, [&] (float level)
                       {
                           const auto y = grid.yOfLevel (level);
                           g.drawLine (0.0f, y, grid.width, y, grid.lineThickness); });

    grid.forEachFrequencyLine ([&] (AnalyserGrid::FrequencyLine line)
                               {
                                   const auto x = grid.xOfFrequency (line.frequency);
                                   g.drawLine (x, 0.0f, x, grid.height, grid.lineThickness); });
}

void QV_FFT_AnalyserView::drawLevelLabel (Graphics& g, float level) const
{
    g.drawText (levelLabel (level), truncated (grid.levelLabelX, grid.yOfLevel (level) + grid.levelLabelDrop, grid.labelWidth, grid.labelHeight), Justification::centredRight, true);
}

void QV_FFT_AnalyserView::drawFrequencyLabel (Graphics& g, float frequency) const
{
    // The box is centred on the line: at scale 1 it is 25 wide, so a line at x = 400 gives 387.5,
    // cut to 387.
    const auto x = grid.xOfFrequency (frequency);
    g.drawText (AnalyserGrid::frequencyLabel (frequency), truncated (x - grid.labelWidth / 2.0f, grid.height - grid.frequencyLabelRise, grid.labelWidth, grid.labelHeight), Justification::centredTop, true);
}

void QV_FFT_AnalyserView::drawLabels (Graphics& g) const
{
    g.setColour (grid.gridColour);
    g.setFont (labelFont.withHeight (grid.fontHeight));

    grid.forEachLevel (true, [&] (float level)
                       { drawLevelLabel (g, level); });
    grid.forEachFrequencyLine ([&] (AnalyserGrid::FrequencyLine line)
                               {
                                   if (line.labelled)
                                       drawFrequencyLabel (g, line.frequency); });
}

void QV_FFT_AnalyserView::drawGridWithLabels (Graphics& g) const
{
    // One pass: the top label, then each line followed by its label.
    g.setFont (labelFont.withHeight (grid.fontHeight));
    g.setColour (grid.gridColour);
    drawLevelLabel (g, grid.topLevel);

    grid.forEachLevel (false, [&] (float level)
                       {
                           const auto y = grid.yOfLevel (level);
                           g.drawLine (0.0f, y, grid.width, y, grid.lineThickness);
                           drawLevelLabel (g, level); });

    grid.forEachFrequencyLine ([&] (AnalyserGrid::FrequencyLine line)
                               {
                                   const auto x = grid.xOfFrequency (line.frequency);
                                   g.drawLine (x, 0.0f, x, grid.height, grid.lineThickness);
                                   if (line.labelled)
                                       drawFrequencyLabel (g, line.frequency); });
}

void QV_FFT_AnalyserView::drawEdgeFade (Graphics& g) const
{
    const auto d = (float) edgeFade.depth;
    if (edgeFade.depth <= 0)
        return;

    const auto w = (float) edgeFade.areaWidth, h = (float) edgeFade.areaHeight;
    // The same colour with alpha 0, so only the opacity changes across a strip, from the
    // background colour at the outer edge to clear at depth pixels inside.
    const auto clear = backgroundColour.withAlpha ((uint8) 0);

    const auto strip = [&] (Rectangle<float> area, Point<float> edge, Point<float> inside)
    {
        g.setGradientFill (ColourGradient (backgroundColour, edge, clear, inside, false));
        g.fillRect (area);
    };

    if (edgeFade.left)
        strip ({0.0f, 0.0f, d, h}, {0.0f, 0.0f}, {d, 0.0f});
    if (edgeFade.top)
        strip ({0.0f, 0.0f, w, d}, {0.0f, 0.0f}, {0.0f, d});
    if (edgeFade.right)
        strip ({w - d, 0.0f, d, h}, {w, 0.0f}, {w - d, 0.0f});
    if (edgeFade.bottom)
        strip ({0.0f, h - d, w, d}, {0.0f, h}, {0.0f, h - d});
}

void QV_FFT_AnalyserView::renderLayers()
{
    // Set before the size check, so an empty view is not rendered again until something
    // invalidates it; paint then finds no valid background and just fills.
    layersValid = true;
    ++numLayerRenders;
    fadeLayers.clear();
    labelLayers.clear();

    const auto w = getWidth(), h = getHeight();
    if (w <= 0 || h <= 0)
    {
        background = {};
        return;
    }

    // The image is created without clearing, so fillAll must stay the first drawing into it.
    background = Image (Image::RGB, w, h, false);
    {
        Graphics g (background);
        g.fillAll (backgroundColour);

        // Modes 0 and 1 put the labels in the background, under the spectra; mode 2 puts only the
        // lines here and draws the labels in their own layers above the fades.
        if (displayMode == 0 || displayMode == 1)
            drawGridWithLabels (g);
        else if (displayMode == 2)
            drawGridLines (g);
    }

    // Each layer covers only the strip it draws in, so composing it blends no more than that.
    const auto addLayer = [w, h] (std::vector<Layer>& layers, Rectangle<int> area, const std::function<void (Graphics&)>& draw)
    {
        // Clipping keeps a layer from growing beyond the view when the fade depth exceeds it; a
        // strip wholly outside makes no layer.
        area = area.getIntersection ({0, 0, w, h});
        if (area.isEmpty())
            return;

        Layer layer{Image (Image::ARGB, area.getWidth(), area.getHeight(), true), area.getPosition()};
        Graphics g (layer.image);
        // Shifts the origin so the draw functions keep using view coordinates: for a strip
        // starting at y = 386, view row 386 lands on image row 0.
        g.setOrigin (-area.getPosition());
        draw (g);
        layers.push_back (std::move (layer));
    };

    if (displayMode == 1 || displayMode == 2)
    {
        const auto d = edgeFade.depth;
        const auto fw = edgeFade.areaWidth, fh = edgeFade.areaHeight;
        const auto drawFade = [this] (Graphics& g)
        { drawEdgeFade (g); };

        if (d > 0)
        {
            if (edgeFade.left)
                addLayer (fadeLayers, {0, 0, d, fh}, drawFade);
            if (edgeFade.top)
                addLayer (fadeLayers, {0, 0, fw, d}, drawFade);
            if (edgeFade.right)
                addLayer (fadeLayers, {fw - d, 0, d, fh}, drawFade);
            if (edgeFade.bottom)
                addLayer (fadeLayers, {0, fh - d, fw, d}, drawFade);
        }
    }

    if (displayMode == 2)
    {
        // Level labels along the left edge, frequency labels along the bottom.
        const auto leftWidth = (int) std::ceil (grid.levelLabelX + grid.labelWidth) + 1;
        // The extra pixel leaves room for the rounding of the text boxes: at scale 1 and height
        // 400, 387.5 gives 386 here, just above the box top of 387.
        const auto bottomTop = (int) std::floor (grid.height - grid.frequencyLabelRise) - 1;
        const auto drawLevelLabels = [this] (Graphics& g)
        {
            g.setColour (grid.gridColour);
            g.setFont (labelFont.withHeight (grid.fontHeight));
            grid.forEachLevel (true, [&] (float level)
                               { drawLevelLabel (g, level); });
        };
        const auto drawFrequencyLabels = [this] (Graphics& g)
        {
            g.setColour (grid.gridColour);
            g.setFont (labelFont.withHeight (grid.fontHeight));
            grid.forEachFrequencyLine ([&] (AnalyserGrid::FrequencyLine line)
                                       {
                                           if (line.labelled)
                                               drawFrequencyLabel (g, line.frequency); });
        };

        addLayer (labelLayers, {0, 0, leftWidth, h}, drawLevelLabels);
        addLayer (labelLayers, {0, bottomTop, w, h - bottomTop}, drawFrequencyLabels);
    }
}

void QV_FFT_AnalyserView::paint (Graphics& g)
{
    analyser.resumeIfSuspended();

    if (!layersValid)
        renderLayers();

    // Covers modes outside 0..2 and the empty view: only the background colour is shown, without
    // spectra.
    if (displayMode < 0 || displayMode > 2 || !background.isValid())
    {
        g.fillAll (backgroundColour);
        return;
    }

    g.drawImageAt (background, 0, 0);
    // The order matters: spectra over the grid, then fades that blend them into the background at
    // the edges, then mode 2's labels, which the fades must not dim.
    analyser.paintSpectra (g);

    for (const auto& layer : fadeLayers)
        g.drawImageAt (layer.image, layer.position.x, layer.position.y);
    for (const auto& layer : labelLayers)
        g.drawImageAt (layer.image, layer.position.x, layer.position.y);
}
