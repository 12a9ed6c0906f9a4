/*
 * Draws the small curve pictures beside a knob and moves the knob when one is clicked. A resize
 * calls the derived class's renderImage, which hands its proportions to the shared renderCurve;
 * that strokes the curve into a new image. Painting only passes this image to the screen cache,
 * which makes a fresh screen copy when it is given a different image.
 */
#include "controls/Pictogram.h"

namespace qvtolm
{

Pictogram::Pictogram (juce::Slider& ownerKnob)
    : owner (ownerKnob)
{
}

void Pictogram::resized()
{
    renderImage();
}

void Pictogram::paint (juce::Graphics& g)
{
    onScreen.paintImage (g, image);
}

void Pictogram::renderCurve (const CurveShape& shape)
{
    const int width = getWidth();
    const int height = getHeight();
    if (width < 1 || height < 1)
    {
        // With a null image paint draws nothing, so no picture of an earlier size stays behind.
        image = {};
        return;
    }
    image = juce::Image (juce::Image::ARGB, width, height, true);

    const float w = (float) width;
    const float u = w / 60.0f;
    const float cx = w / 2.0f;
    // Vertical positions scale with the width too: at a width of 120, u is 2, so a base of 28 lies
    // at y = 56 whatever the height.
    const float base = shape.base * u, d1 = shape.d1 * u, top = shape.top * u;
    const float d2 = shape.d2 * u, mid = shape.mid * u;

    juce::Path path;
    path.startNewSubPath (8.5f * u, base);
    path.lineTo (cx - d1, base);
    path.lineTo (cx - d2, mid);
    path.lineTo (cx, top);
    path.lineTo (cx + d2, mid);
    path.lineTo (cx + d1, base);
    path.lineTo (w - 8.5f * u, base);
    path = path.createPathWithRoundedCorners (shape.cornerRadius * u);

    juce::Graphics g (image);
    g.setColour (juce::Colour (0xfff5f6f7));
    g.strokePath (path, juce::PathStrokeType (shape.thickness * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void BoostCurveNarrow::mouseDown (const juce::MouseEvent&)
{
    // The knob's listeners are told later from the message loop, not inside this mouse callback.
    owner.setValue (owner.getMinimum(), juce::sendNotificationAsync);
}

void BoostCurveNarrow::renderImage()
{
    renderCurve ({28.0f, 11.5f, 4.5f, 4.1f, 9.0f, 6.0f, 3.5f});
}

void BoostCurveWide::mouseDown (const juce::MouseEvent&)
{
    owner.setValue (owner.getMaximum(), juce::sendNotificationAsync);
}

void BoostCurveWide::renderImage()
{
    renderCurve ({22.5f, 16.0f, 13.5f, 6.33f, 15.635f, 3.5f, 3.0f});
}

} // namespace qvtolm
