/*
 * Renders a rotary knob as four cached images (marks, shadow, cap and sheen) plus a pointer path,
 * and stacks them at paint time. setKnobBounds() derives the geometry before it runs the render
 * steps, which read it from the members. Only the pointer turns with the slider's position, so a
 * value change needs no new images. The marks depend on the knob's interval, rotary angles and
 * number of choices, so these must be set before setKnobBounds().
 */
#include "analyser/AnalyserKnobLookAndFeel.h"

#include "analyser/AnalyserKnobBase.h"
#include "controls/Gradients.h"
#include "controls/PanelColours.h"
#include "controls/Rounding.h"

namespace qvtolm
{

namespace
{
// A side below 1 gives a null image, which the drawing code skips.
juce::Image makeClearedImage (int side)
{
    if (side < 1)
        return {};
    return juce::Image (juce::Image::ARGB, side, side, true);
}

// The stops mirror about 0.5 and both ends share edgeAlpha, so the colours match where a full turn
// closes.
juce::ColourGradient sheenGradient (float capDiameter, juce::uint8 edgeAlpha, juce::uint8 middleAlpha)
{
    const auto black = juce::Colours::black;
    const auto clear = PanelColours::transparent;
    juce::ColourGradient gradient (black.withAlpha (edgeAlpha), capDiameter, 0.0f, black.withAlpha (edgeAlpha), 0.0f, 0.0f, false);
    gradient.addColour (0.13, clear);
    gradient.addColour (0.37, clear);
    gradient.addColour (0.5, black.withAlpha (middleAlpha));
    gradient.addColour (0.63, clear);
    gradient.addColour (0.87, clear);
    return gradient;
}

// A slider that is not an AnalyserKnobBase counts as having no choices and gets no large dots.
int choiceCountOf (const juce::Slider& knob)
{
    if (auto* choiceKnob = dynamic_cast<const AnalyserKnobBase*> (&knob))
        return choiceKnob->getNumChoices();
    return 0;
}
} // namespace

AnalyserKnobLookAndFeel::AnalyserKnobLookAndFeel() = default;

AnalyserKnobLookAndFeel::~AnalyserKnobLookAndFeel()
{
    choiceMarkPaths.clear();
    marksImage = {};
    shadowImage = {};
    sheenImage = {};
    capImage = {};
    pointerPath.clear();
}

void AnalyserKnobLookAndFeel::setKnobBounds (const int& width, const int& height, juce::Slider& knob)
{
    size = juce::jmax (0, juce::jmin (width, height));
    scale = (float) size / 75.0f;
    halfSize = (float) size * 0.5f;
    // Ring, cap and rim are whole pixels: size 75 gives 10, 55 and 2; size 100 gives 13, 74 and 3.
    // Ring and rim never fall below 1, so at size 0 the cap diameter is -2, which the later steps
    // treat as no cap.
    ringWidth = (float) juce::jmax (1, Rounding::halfAway (scale * 10.0f));
    capDiameter = (float) Rounding::halfAway ((float) size - 2.0f * ringWidth);
    capRadius = capDiameter * 0.5f;
    rimWidth = (float) juce::jmax (1, Rounding::halfAway (2.0f * scale));

    renderFaceImage();
    renderCapTexture();
    renderChoiceMarks (knob);
    buildRingPath();
}

void AnalyserKnobLookAndFeel::renderFaceImage()
{
    sheenImage = makeClearedImage ((int) capDiameter);
    if (sheenImage.isNull())
        return;

    juce::Graphics g (sheenImage);
    // The rim first: the disc leaves the context clipped to itself.
    renderConicalGradient (g, sheenGradient (capDiameter, 0x80, 0x8c), capDiameter, capDiameter, 0.0f, 0.0f, rimWidth);
    // Inset by the rim on each side: 51 px across in a 55 px cap.
    renderConicalGradient (g, sheenGradient (capDiameter, 0x66, 0x66), capDiameter - 2.0f * rimWidth, capDiameter, 0.0f, 0.0f, 0.0f);
}

void AnalyserKnobLookAndFeel::renderCapTexture()
{
    const float r = capRadius;
    // The bar is built pointing up from the origin, so that drawRotarySlider() can rotate it and
    // then move it to the centre. At size 75 it is about 3.2 px wide and 16.2 px long, and its
    // outer end lies 24.9 px from the centre.
    pointerPath.clear();
    if (r > 0.0f) // a knob too small for its cap has no pointer either
        pointerPath.addRectangle (-0.059f * r, 1.3f * rimWidth - r, 2.0f * 0.059f * r, r / 1.7f);

    capImage = makeClearedImage ((int) capDiameter);
    if (capImage.isNull())
        return;

    juce::Graphics g (capImage);
    const float d = capDiameter;

    juce::Path outer;
    outer.addEllipse (0.0f, 0.0f, d, d);
    // Clipping first confines fillAll() to the ellipse. The second clip below narrows it to the
    // inner disc, which leaves the outer gradient showing as a rim.
    g.reduceClipRegion (outer);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd8d2cd), 0.0f, 0.0f, juce::Colour (0xff928b85), 0.0f, d, false));
    g.fillAll();

    juce::Path inner;
    inner.addEllipse (rimWidth, rimWidth, d - 2.0f * rimWidth, d - 2.0f * rimWidth);
    g.reduceClipRegion (inner);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffbbb4b0), rimWidth, 0.0f, juce::Colour (0xffb4b4b4), d - rimWidth, 0.0f, false));
    g.fillAll();
}

void AnalyserKnobLookAndFeel::renderChoiceMarks (juce::Slider& knob)
{
    choiceMarkPaths.clear();
    marksImage = makeClearedImage (size);

    const auto rotary = knob.getRotaryParameters();
    const float a = rotary.startAngleRadians;
    const float b = rotary.endAngleRadians;
    const float distance = capRadius + 6.0f * scale;

    // The dot starts straight above the origin and is then rotated, so its angle counts clockwise
    // from the top like the rotary angles.
    auto dotAt = [this, distance] (float angle, float diameter)
    {
        juce::Path dot;
        dot.addEllipse (-diameter * 0.5f, -distance - diameter * 0.5f, diameter, diameter);
        dot.applyTransform (juce::AffineTransform::rotation (angle).translated (halfSize, halfSize));
        return dot;
    };

    // The context is optional because the choice paths are collected even when there is no image
    // to draw them in.
    std::unique_ptr<juce::Graphics> g;
    if (marksImage.isValid())
    {
        g = std::make_unique<juce::Graphics> (marksImage);
        g->setColour (juce::Colour (0xffb3b6bd));
    }

    // Small dots divide the range into 40 steps, leaving out both ends. They are not added to
    // choiceMarkPaths, so they do not react to the mouse.
    if (knob.getInterval() < 1.0)
        for (int i = 1; i <= 39; ++i)
        {
            const auto dot = dotAt (a + (b - a) * (float) i / 40.0f, scale);
            if (g != nullptr)
                g->fillPath (dot);
        }

    const int count = choiceCountOf (knob);
    for (int j = 0; j < count; ++j)
    {
        // A single choice sits at the start instead of dividing by zero.
        const float t = count > 1 ? a + (b - a) * (float) j / (float) (count - 1) : a;
        const auto dot = dotAt (t, 5.0f * scale);
        if (g != nullptr)
            g->fillPath (dot);
        // Kept in choice order, because the knob uses the index of the path under the pointer as
        // the index of the choice label.
        choiceMarkPaths.add (dot);
    }
}

void AnalyserKnobLookAndFeel::buildRingPath()
{
    shadowImage = makeClearedImage (size);
    if (shadowImage.isNull())
        return;

    juce::Graphics g (shadowImage);
    const float h = halfSize;

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
    g.drawEllipse (h - capRadius, h - capRadius, capDiameter, capDiameter, 0.5f * scale);

    // The shadow is slightly larger than the cap and shifted right and down, so it shows mainly
    // below: at size 75 it reaches y = 69 while the cap ends at 65.
    const float shadowDiameter = capDiameter + juce::jmax (2.0f * scale, 2.0f);
    const float cx = h + scale;
    const float cy = h + 3.0f * scale;
    juce::ColourGradient shadow (juce::Colours::black, cx, cy, PanelColours::transparent, cx + shadowDiameter * 0.5f, cy, true);
    shadow.addColour (0.5, juce::Colours::black);
    g.setGradientFill (shadow);
    g.fillEllipse (cx - shadowDiameter * 0.5f, cy - shadowDiameter * 0.5f, shadowDiameter, shadowDiameter);
}

void AnalyserKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int, int, float sliderPos,
                                                float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    // Cap and sheen images are only as large as the cap, unlike the marks and shadow, and need an
    // offset: 37.5 - 27.5 = 10 px at size 75. Truncation keeps it on whole pixels.
    const auto o = (float) Rounding::truncate (halfSize - capRadius);
    const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const auto atOffset = juce::AffineTransform::translation (o, o);

    // Drawn back to front: the pointer lies over the cap but under the sheen, which shades both.
    if (marksImage.isValid())
        g.drawImageTransformed (marksImage, {});
    if (shadowImage.isValid())
        g.drawImageTransformed (shadowImage, {});
    if (capImage.isValid())
        g.drawImageTransformed (capImage, atOffset);

    if (!g.getClipBounds().isEmpty() && !pointerPath.isEmpty())
    {
        g.setColour (juce::Colour (0xff000000));
        g.fillPath (pointerPath, juce::AffineTransform::rotation (angle).translated (halfSize, halfSize));
    }

    if (sheenImage.isValid())
        g.drawImageTransformed (sheenImage, atOffset);
}

} // namespace qvtolm
