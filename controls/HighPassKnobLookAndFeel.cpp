/*
 * Draws the high-pass knob as one cached picture: the shared knob layers with a track arc and a
 * value arc on top. renderKnobBody() derives the arc's radius and width from the current scale,
 * and drawRotarySlider() composes the picture from them only when its key changes, then copies it
 * to the screen.
 */
#include "controls/HighPassKnobLookAndFeel.h"

#include <cmath>

namespace qvtolm
{

namespace
{
// Radians clockwise from twelve o'clock: 216 to 504 degrees, a sweep of 288 that leaves a gap of
// 72 at the bottom.
constexpr float rotaryStart = 3.7699113f;
constexpr float rotaryEnd = 8.796459f;
constexpr int capKnob = 0;

juce::PathStrokeType arcStroke (float width)
{
    return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}
} // namespace

HighPassKnobLookAndFeel::HighPassKnobLookAndFeel()
    : PanelLookAndFeel (KnobProportions{90.0f, 21.0f})
{
}

HighPassKnobLookAndFeel::~HighPassKnobLookAndFeel() = default;

void HighPassKnobLookAndFeel::renderKnobBody()
{
    arcWidth = scale * 4.25f;
    arcRadius = scale * 31.25f;
    // Kept in unscaled coordinates; drawing builds its own track at pixel scale.
    arcTrack.clear();
    arcTrack.addCentredArc (knobCentre, knobCentre, arcRadius, arcRadius, 0.0f, rotaryStart, rotaryEnd, true);
}

void HighPassKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int, int, float sliderPos,
                                                float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    if (knobWidth < 1)
        return;

    const float capAngle = getCapAngle (capKnob);
    // A position that is not finite draws as an empty value arc.
    const float pos = std::isfinite (sliderPos) ? juce::jlimit (0.0f, 1.0f, sliderPos) : 0.0f;
    const bool enabled = slider.isEnabled();
    const float p = ScreenImage::pixelScaleOf (g);
    // With no body and no light, the base is the shadow under the rim.
    const auto& layers = knobLayersAt (p);
    auto& picture = knobPicture (capKnob);
    const PictureLayers madeOf{layers.base, layers.texture, layers.reflections};
    // Holds what the arcs depend on; a new input to the drawing must join the key, or a stale
    // picture stays on screen.
    const PictureKey key{capAngle, pos, rotaryStartAngle, rotaryEndAngle, enabled ? 1.0f : 0.0f, arcRadius, arcWidth, p};

    // Composed at the pixel size the knob lands on, from the layers at that scale.
    if (restartKnobPicture (picture, layers, madeOf, key, capAngle, p))
    {
        juce::Graphics pg (picture.image);
        const float c = knobCentre * p;

        if (arcWidth > 0.0f && arcRadius > 0.0f)
        {
            const float radius = arcRadius * p;
            juce::Path track;
            track.addCentredArc (c, c, radius, radius, 0.0f, rotaryStart, rotaryEnd, true);
            pg.setColour (juce::Colour (trackColour));
            pg.strokePath (track, arcStroke (arcWidth * p));

            juce::Path value;
            // With the angles above, a position of 0.5 ends at 2 pi, straight up. The track uses
            // the constants but this arc the slider's angles, so they line up only when both
            // agree.
            value.addCentredArc (c, c, radius, radius, 0.0f, rotaryStartAngle,
                                 rotaryStartAngle + pos * (rotaryEndAngle - rotaryStartAngle), true);
            pg.setColour (enabled ? juce::Colour (arcColour) : juce::Colour (arcColour).withAlpha ((juce::uint8) 0x40));
            pg.strokePath (value, arcStroke (arcWidth * p));
        }
    }
    ScreenImage::blit (g, picture.image, p);
}

} // namespace qvtolm
