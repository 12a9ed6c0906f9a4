#include "editor/EditorLayout.h"

#include "core/ScaleFactor.h"

#include <cmath>
#include <limits>

namespace qvtolm
{

namespace EditorLayout
{
namespace
{
// Menu bar 25 + main view 197, plus the open snapshot panel 90 and the analyser 197, 295.5 or 394.
constexpr float baseHeights[numLayouts] = {222.0f, 312.0f, 419.0f, 517.5f, 616.0f, 509.0f, 607.5f, 706.0f};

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
    const auto truncatedHeight = (int) h;

    constrainer.setFixedAspectRatio (0.0);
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

Geometry geometry (float scale, bool snapshotPanelOpen, bool analyserShown, int heightChoice, juce::Point<int> editorSize)
{
    // A design y in editor pixels.
    const auto edge = [scale] (int designY)
    { return nearestEven ((float) designY * 0.5f * scale); };
    const auto width = juce::jmin (windowSize (scale, 0.0f).x, juce::jmax (0, editorSize.x));
    const auto maxBottom = juce::jmax (0, editorSize.y);
    const auto span = [&] (int top, int bottom, bool cut) -> juce::Rectangle<int>
    {
        // An editor smaller than the smallest window cuts what it can; a part left with no
        // rows keeps its place below.
        if (cut && top < maxBottom)
            bottom = juce::jmin (bottom, maxBottom);
        return {0, top, width, juce::jmax (0, bottom - top)};
    };

    Geometry g;
    const auto main = mainViewBoundsFor (snapshotPanelOpen);
    g.menuBar = span (edge (menuBarBounds.getY()), edge (menuBarBounds.getBottom()), true);
    g.snapshotPanel = span (edge (snapshotPanelBounds.getY()), edge (snapshotPanelBounds.getBottom()), true);
    g.mainView = span (edge (main.getY()), edge (main.getBottom()), true);

    // The analyser ends where the window of its layout ends.
    const auto withAnalyser = baseHeight (layoutIndex (true, snapshotPanelOpen, heightChoice));
    g.analyser = span (edge (main.getBottom()), windowSize (scale, withAnalyser).y, analyserShown);

    const auto bottom = analyserShown ? g.analyser.getBottom() : g.mainView.getBottom();
    g.content = {0, 0, width, bottom};
    g.resizeCorner = resizeCornerBounds (scale, g.content);
    return g;
}

juce::AffineTransform designToPixels (juce::Rectangle<int> designBounds, juce::Rectangle<int> pixels)
{
    if (designBounds.isEmpty() || pixels.isEmpty())
        return {};

    auto sx = (float) pixels.getWidth() / (float) designBounds.getWidth();
    auto sy = (float) pixels.getHeight() / (float) designBounds.getHeight();
    auto tx = (float) pixels.getX() - sx * (float) designBounds.getX();
    auto ty = (float) pixels.getY() - sy * (float) designBounds.getY();

    // Float rounding can leave an edge a hair outside its pixel, which the bounds in the parent
    // would count as a whole one: such an edge is nudged inside by the least amount.
    // The step is a few of the float steps at the size of the coordinates involved.
    const auto far = (float) juce::jmax (std::abs (pixels.getRight()), std::abs (pixels.getBottom()), 1);
    const auto step = 4.0f * (std::nextafter (far, std::numeric_limits<float>::max()) - far);
    for (int i = 0; i < 64; ++i)
    {
        const auto t = juce::AffineTransform (sx, 0.0f, tx, 0.0f, sy, ty);
        const auto got = designBounds.transformedBy (t);
        if (got == pixels)
            return t;

        if (got.getX() < pixels.getX())
            tx += step;
        if (got.getY() < pixels.getY())
            ty += step;
        if (got.getRight() > pixels.getRight())
            sx -= step / (float) juce::jmax (1, designBounds.getRight());
        if (got.getBottom() > pixels.getBottom())
            sy -= step / (float) juce::jmax (1, designBounds.getBottom());
    }
    return juce::AffineTransform (sx, 0.0f, tx, 0.0f, sy, ty);
}

AnalyserGeometry analyserGeometry (float scale, juce::Rectangle<int> bounds)
{
    AnalyserGeometry g;
    g.bounds = bounds;
    g.edgeFadeDepth = (int) (80.0f * scale);
    g.inStrokeWidth = 0.6f * scale;
    g.outStrokeWidth = 1.5f * scale;
    return g;
}

juce::Rectangle<int> resizeCornerBounds (float scale, juce::Rectangle<int> content)
{
    const auto c = nearestEven (18.0f * scale);
    return {content.getRight() - c, content.getBottom() - c, c, c};
}
} // namespace EditorLayout

} // namespace qvtolm
