/*
 * Checks how a look-and-feel lays out and paints a rotary knob. setKnobBounds does the costly
 * work: it settles the size, renders the images and builds the paths of the pointer and the choice
 * marks. drawRotarySlider then paints from those, turning the pointer to the slider position. A
 * test therefore configures a knob, lays it out and then reads geometry or draws, except where the
 * missing layout is itself the case. Painted results are read back as pixels of an off-screen
 * image, so no window is needed.
 */
#include "analyser/AnalyserChoiceKnob.h"
#include "analyser/AnalyserKnobLookAndFeel.h"
#include "support/ImageProbe.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Radians, clockwise from twelve o'clock: 1.25 pi (225 degrees) to 2.75 pi (495 degrees), a sweep
// of 270 degrees with the gap at the bottom.
constexpr float startAngle = 3.9269910f;
constexpr float endAngle = 8.6393795f;

// A choice knob as the settings window configures them.
void configure (qvtolm::AnalyserChoiceKnob& knob, bool continuous)
{
    // The stepped knob runs from 6 to 10 in steps of 1, which gives five values for its five
    // names; the continuous one has two names and steps of 0.01.
    if (continuous)
        knob.configureChoiceKnob ("SPEED", {"slow", "fast"}, 0.0f, 1.0f, 0.01f, 0.75f, 0.1f, true);
    else
        knob.configureChoiceKnob ("RESOLUTION", {"min", "low", "med", "high", "max"}, 6.0f, 10.0f, 1.0f, 8.0f, 0.1f, false);
}

juce::Image draw (qvtolm::AnalyserKnobLookAndFeel& laf, juce::Slider& knob, float position, int side)
{
    // The image starts cleared, so a pixel that the painting leaves alone keeps alpha 0.
    juce::Image image (juce::Image::ARGB, side, side, true);
    juce::Graphics g (image);
    laf.drawRotarySlider (g, 0, 0, side, side, position, startAngle, endAngle, knob);
    return image;
}

// Sine goes to x and minus cosine to y because angle 0 points up while y grows downwards. With
// half 37.5 and distance 33.5, angle 0 gives (37.5, 4).
juce::Point<float> markCentre (float angle, float distance, float half)
{
    return {half + std::sin (angle) * distance, half - std::cos (angle) * distance};
}
} // namespace

TEST (RotarySliderLookAndFeel, GeometryFollowsTheSmallerSideWithWidthsOfAtLeastOnePixel)
{
    struct Case
    {
        int width, height;
        int size;
        float scale, ring, cap, rim;
    };
    // Scale is the smaller side over 75. Ring and rim are 10 and 2 times the scale, rounded, but
    // at least 1; the cap is the size less two rings. For 150 x 100 that is 13.33 to 13, 2.67 to 3
    // and 100 - 26 = 74. For 4 x 4 the ring would be 0.53 and the rim 0.11, so both become 1.
    const Case cases[] = {
        {75, 75, 75, 1.0f, 10.0f, 55.0f, 2.0f},
        {150, 100, 100, 1.3333333f, 13.0f, 74.0f, 3.0f},
        {30, 45, 30, 0.4f, 4.0f, 22.0f, 1.0f},
        {4, 4, 4, 4.0f / 75.0f, 1.0f, 2.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        qvtolm::AnalyserChoiceKnob knob;
        configure (knob, true);
        qvtolm::AnalyserKnobLookAndFeel laf;
        laf.setKnobBounds (c.width, c.height, knob);
        EXPECT_EQ (laf.getSize(), c.size);
        EXPECT_FLOAT_EQ (laf.getScale(), c.scale);
        EXPECT_FLOAT_EQ (laf.getHalfSize(), c.size * 0.5f);
        EXPECT_FLOAT_EQ (laf.getRingWidth(), c.ring);
        EXPECT_FLOAT_EQ (laf.getCapDiameter(), c.cap);
        EXPECT_FLOAT_EQ (laf.getCapRadius(), c.cap * 0.5f);
        EXPECT_FLOAT_EQ (laf.getRimWidth(), c.rim);
        EXPECT_EQ (laf.getMarksImage().getWidth(), c.size);
        EXPECT_EQ (laf.getShadowImage().getWidth(), c.size);
        EXPECT_EQ (laf.getCapImage().getWidth(), (int) c.cap);
        EXPECT_EQ (laf.getSheenImage().getWidth(), (int) c.cap);
    }
}

TEST (RotarySliderLookAndFeel, PointerBarAndChoiceMarksOfA75PixelKnob)
{
    qvtolm::AnalyserChoiceKnob knob;
    configure (knob, false);
    qvtolm::AnalyserKnobLookAndFeel laf;
    laf.setKnobBounds (75, 75, knob);

    const auto bar = laf.getPointerPath().getBounds();
    EXPECT_NEAR (bar.getWidth(), 3.245f, 1.0e-3f);
    EXPECT_NEAR (bar.getHeight(), 16.176f, 1.0e-3f);
    // The bar is built around the origin and points up, so its outer end has a negative y and
    // painting can rotate it before moving it to the centre.
    EXPECT_NEAR (bar.getY(), -24.9f, 1.0e-3f);
    EXPECT_NEAR (bar.getCentreX(), 0.0f, 1.0e-4f);

    const auto& marks = laf.getChoiceMarkPaths();
    ASSERT_EQ (marks.size(), 5);
    for (int j = 0; j < 5; ++j)
    {
        // Five marks leave four gaps, so mark j stands at j / 4 of the sweep, with the first and
        // last exactly on the end angles.
        const auto expected = markCentre (startAngle + (endAngle - startAngle) * (float) j / 4.0f, 33.5f, 37.5f);
        const auto box = marks[j].getBounds();
        EXPECT_NEAR (box.getCentreX(), expected.x, 0.05f) << j;
        EXPECT_NEAR (box.getCentreY(), expected.y, 0.05f) << j;
        EXPECT_TRUE (marks[j].contains (expected));
        EXPECT_GT (laf.getMarksImage().getPixelAt ((int) expected.x, (int) expected.y).getAlpha(), 0x80) << j;
    }

    // A second layout replaces the marks instead of adding to them.
    laf.setKnobBounds (75, 75, knob);
    EXPECT_EQ (laf.getChoiceMarkPaths().size(), 5);
}

TEST (RotarySliderLookAndFeel, OnlyContinuousKnobsGetTheRingOfSmallDots)
{
    for (const bool continuous : {false, true})
    {
        SCOPED_TRACE (continuous ? "speed" : "resolution");
        qvtolm::AnalyserChoiceKnob knob;
        configure (knob, continuous);
        qvtolm::AnalyserKnobLookAndFeel laf;
        laf.setKnobBounds (150, 150, knob);

        // Small dots sit between the choice dots; take ones far from any of them.
        int lit = 0;
        // The five-choice knob has its choice dots at steps 0, 10, 20, 30 and 40 of the 40; these
        // indices avoid them, so a lit pixel can't come from a choice dot.
        for (const int i : {3, 7, 13, 27, 33})
        {
            // At 150 pixels the scale is 2, so the dots lie at 67 from the centre, twice the 33.5
            // of the 75 pixel knob.
            const auto p = markCentre (startAngle + (endAngle - startAngle) * (float) i / 40.0f, 55.0f + 12.0f, 75.0f);
            lit += laf.getMarksImage().getPixelAt ((int) p.x, (int) p.y).getAlpha() > 0 ? 1 : 0;
        }
        EXPECT_EQ (lit, continuous ? 5 : 0);
    }
}

TEST (RotarySliderLookAndFeel, DrawsNothingBeforeTheFirstLayout)
{
    qvtolm::AnalyserChoiceKnob knob;
    configure (knob, true);
    qvtolm::AnalyserKnobLookAndFeel laf;
    EXPECT_TRUE (qvtest::isFullyTransparent (draw (laf, knob, 0.5f, 75)));
}

TEST (RotarySliderLookAndFeel, PointerTurnsWithThePositionAndPaintingRebuildsNothing)
{
    qvtolm::AnalyserChoiceKnob knob;
    configure (knob, true);
    qvtolm::AnalyserKnobLookAndFeel laf;
    laf.setKnobBounds (75, 75, knob);
    // The address of the pixel data identifies the image; a cap rendered anew would own different
    // data.
    const auto* capPixels = laf.getCapImage().getPixelData();

    const auto isPointer = [] (juce::Colour c)
    { return c.getAlpha() == 0xff && c.getRed() < 0x30; };

    struct Case
    {
        float position;
        double dx, dy; // direction from the centre in which the pointer lies
    };
    // Position 1/6 adds 45 degrees to the 225 of the start, which makes 270, or nine o'clock.
    const Case cases[] = {
        {0.0f, -1.0, 1.0},        // half past seven
        {0.5f, 0.0, -1.0},        // twelve o'clock
        {1.0f, 1.0, 1.0},         // half past four
        {1.0f / 6.0f, -1.0, 0.0}, // nine o'clock
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        const auto image = draw (laf, knob, c.position, 75);
        const auto pointer = qvtest::centroidOf (image, isPointer);
        ASSERT_GT (pointer.count, 20);
        const double ux = pointer.x - 37.5, uy = pointer.y - 37.5;
        const double length = std::hypot (ux, uy);
        // The bar ends 24.9 from the centre and is 16.18 long, so its middle lies at about 16.8.
        EXPECT_NEAR (length, 24.9 - 16.18 / 2, 1.5);
        // The normalised dot product is the cosine of the angle between both directions; 0.99
        // allows an error of about 8 degrees.
        EXPECT_NEAR ((ux * c.dx + uy * c.dy) / (length * std::hypot (c.dx, c.dy)), 1.0, 0.01);
    }
    qvtest::writeArtifact (draw (laf, knob, 0.3f, 75), "analyser-knob.png");

    // The cap sits at the ring width's offset and is not rebuilt by painting.
    const auto image = draw (laf, knob, 0.5f, 75);
    EXPECT_LT (image.getPixelAt (9, 37).getAlpha(), 0xff);
    EXPECT_EQ (image.getPixelAt (11, 37).getAlpha(), 0xff);
    EXPECT_EQ (laf.getCapImage().getPixelData(), capPixels);
}

TEST (RotarySliderLookAndFeel, ZeroSizeGivesEmptyImagesAndDrawsNothing)
{
    qvtolm::AnalyserChoiceKnob knob;
    configure (knob, true);
    qvtolm::AnalyserKnobLookAndFeel laf;
    // One side of zero is enough to make the size zero. The images are then null, yet the widths
    // still stop at 1.
    laf.setKnobBounds (0, 40, knob);
    EXPECT_TRUE (laf.getMarksImage().isNull());
    EXPECT_TRUE (laf.getShadowImage().isNull());
    EXPECT_FLOAT_EQ (laf.getRingWidth(), 1.0f);
    EXPECT_FLOAT_EQ (laf.getRimWidth(), 1.0f);
    EXPECT_TRUE (qvtest::isFullyTransparent (draw (laf, knob, 0.5f, 10)));
}
