/*
 * Works out the editor's window heights, size limits and view rectangles from the scale, the panel
 * and analyser choices and a base height. layoutIndex() picks an entry of the height table,
 * baseHeight() reads it, and windowSize(), configureConstrainer() and scaleForWindowSize() take
 * such a height as h. No state is kept between calls, apart from what configureConstrainer()
 * writes to the constrainer it is given.
 */
#include "editor/EditorLayout.h"

#include "core/ScaleFactor.h"

#include <cmath>

namespace qvtolm
{

namespace EditorLayout
{
namespace
{
// Menu bar 25 + main view 197, plus the open snapshot panel 90 and the analyser 197, 295.5 or 394.
constexpr float baseHeights[numLayouts] = {222.0f, 312.0f, 419.0f, 517.5f, 616.0f, 509.0f, 607.5f, 706.0f};
constexpr float analyserHeightFactors[3] = {1.0f, 1.5f, 2.0f};

// Nearest, halves to even (the default floating-point rounding mode).
int nearestEven (float v)
{
    return (int) std::rint (v);
}

bool isNumber (const juce::var& v)
{
    return v.isInt() || v.isInt64() || v.isDouble() || v.isBool() || v.isString();
}
} // namespace

int layoutIndex (bool analyserShown, bool snapshotPanelOpen, int heightChoice)
{
    if (!analyserShown)
        return snapshotPanelOpen ? 1 : 0;

    return (snapshotPanelOpen ? 5 : 2) + juce::jlimit (0, 2, heightChoice);
}

float baseHeight (int index)
{
    return baseHeights[juce::jlimit (0, numLayouts - 1, index)];
}

int sanitiseHeightChoice (const juce::var& value)
{
    const auto d = isNumber (value) ? (double) value : 0.0;
    // NaN and infinities become 0, and the clamp comes before the cast so that a huge value fits
    // an int. Fractions are cut: 1.9 gives 1.
    return std::isfinite (d) ? (int) juce::jlimit (0.0, 2.0, d) : 0;
}

juce::Point<int> windowSize (float scale, float h)
{
    return {nearestEven (scale * (float) referenceWidth), nearestEven (scale * h)};
}

void configureConstrainer (EditorBoundsConstrainer& constrainer, float h)
{
    const auto minHeight = nearestEven (h * 0.5f);
    const auto maxHeight = nearestEven (h * 2.0f);
    // For 517.5 this is 517, while the limits round to 259 and 1035. The scale range then runs
    // from 259 / 517, about 0.501, to 2.0, the stricter of width and height at each end.
    const auto truncatedHeight = (int) h;

    constrainer.setFixedAspectRatio (juce::jmax (0.0, (double) referenceWidth / (double) h));
    constrainer.baseWidth = referenceWidth;
    constrainer.baseHeight = truncatedHeight;
    constrainer.setSizeLimits (referenceWidth / 2, minHeight, designWidth, maxHeight);
    constrainer.minimumScale = juce::jmax ((float) (referenceWidth / 2) / (float) referenceWidth, (float) minHeight / (float) truncatedHeight);
    constrainer.maximumScale = juce::jmin ((float) designWidth / (float) referenceWidth, (float) maxHeight / (float) truncatedHeight);
}

float scaleForWindowSize (juce::Point<int> size, float h)
{
    // Whole percents, as the corner and the menu choose them; the largest whose window fits
    // inside the given size on both sides, so nothing is cut off.
    const auto lowest = (int) std::lround (ScaleFactor::minimum * 100.0f);
    const auto highest = (int) std::lround (ScaleFactor::maximum * 100.0f);
    const auto fits = [&] (int percent)
    {
        const auto s = windowSize ((float) percent / 100.0f, h);
        return s.x <= size.x && s.y <= size.y;
    };

    const auto fit = juce::jmin ((double) size.x / referenceWidth, (double) size.y / (double) h);
    // Starts one percent above the estimate, since rounding in windowSize() can let a slightly
    // larger window fit. For 1182 x 222 and h = 222 it tries 101, which needs 1194 x 224, then
    // settles on 100.
    auto percent = juce::jlimit (lowest, highest, (int) std::floor (fit * 100.0) + 1);
    while (percent > lowest && !fits (percent))
        --percent;
    return (float) percent / 100.0f;
}

juce::Rectangle<int> mainViewBoundsFor (bool snapshotPanelOpen)
{
    return mainViewBounds.withY (menuBarBounds.getBottom() + (snapshotPanelOpen ? snapshotPanelBounds.getHeight() : 0));
}

AnalyserGeometry analyserGeometry (float scale, int heightChoice, juce::Rectangle<int> mainView, int editorWidth)
{
    AnalyserGeometry g;
    const auto height = 197.0f * scale * analyserHeightFactors[juce::jlimit (0, 2, heightChoice)];
    // The factor 0.5 turns design units into window units: a main view ending at 444 puts the
    // analyser at 222 for scale 1, the height of the window without it.
    const auto top = nearestEven ((float) mainView.getBottom() * 0.5f * scale);
    g.bounds = {0, top, editorWidth, nearestEven (height)};
    g.edgeFadeDepth = (int) (80.0f * scale);
    g.inStrokeWidth = 0.6f * scale;
    g.outStrokeWidth = 1.5f * scale;
    return g;
}

juce::Rectangle<int> resizeCornerBounds (float scale, int editorWidth, int editorHeight)
{
    const auto c = nearestEven (18.0f * scale);
    return {editorWidth - c, editorHeight - c, c, c};
}
} // namespace EditorLayout

} // namespace qvtolm
