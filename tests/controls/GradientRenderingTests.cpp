/*
 * Renders conical gradients and LED lights into small off-screen images and checks single pixels
 * against positions worked out from the geometry. A gradient is drawn into a target through a
 * Graphics object, whose scope closes before the pixels are read, while an LED is written to an
 * image the caller keeps between calls. The tests also cover what is left behind: the clip region
 * after a gradient, and the kept image when an LED is asked for again.
 */
#include "controls/Gradients.h"
#include "support/ImageProbe.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Cleared to transparent, so an alpha of 0 later means that nothing was drawn at that pixel.
juce::Image blank (int side)
{
    return juce::Image (juce::Image::ARGB, side, side, true);
}

juce::ColourGradient conic (float width, std::initializer_list<std::pair<double, juce::uint32>> stops)
{
    juce::ColourGradient gradient;
    gradient.point1 = {width, 0.0f};
    gradient.point2 = {0.0f, 0.0f};
    for (const auto& stop : stops)
        gradient.addColour (stop.first, juce::Colour (stop.second));
    return gradient;
}

// The cap reflections: dark at nine and three o'clock, clear at twelve and six.
juce::ColourGradient reflections (float width)
{
    // Positions run clockwise from nine o'clock: three is at 0.5, twelve at 0.25 inside the clear
    // stretch from 0.13 to 0.37, and six at 0.75 inside the one from 0.63 to 0.87. Positions 0 and
    // 1 meet at nine and share a colour, so no seam shows.
    return conic (width, {{0.0, 0x40000000}, {0.13, 0x00000000}, {0.37, 0x00000000}, {0.5, 0x41000000}, {0.63, 0x00000000}, {0.87, 0x00000000}, {1.0, 0x40000000}});
}
} // namespace

TEST (ConicalGradient, ReflectionsAreDarkAtNineAndThreeAndClearAtTwelveAndSix)
{
    auto image = blank (64);
    {
        juce::Graphics g (image);
        qvtolm::renderConicalGradient (g, reflections (64.0f), 64.0f, 64.0f, 0.0f, 0.0f, 0.0f);
    }
    struct Probe
    {
        const char* where;
        int x, y;
        bool dark;
    };
    // The two probes at nine lie on either side of the seam and test the start and the end of the
    // sweep.
    for (const auto& p : {Probe{"nine, just above", 4, 31, true}, Probe{"nine, just below", 4, 33, true},
                          Probe{"three", 60, 32, true}, Probe{"twelve", 32, 4, false}, Probe{"six", 32, 60, false}})
    {
        const auto alpha = image.getPixelAt (p.x, p.y).getAlpha();
        if (p.dark)
        {
            EXPECT_NEAR (alpha, 0x40, 3) << p.where;
        }
        else
        {
            EXPECT_EQ (alpha, 0) << p.where;
        }
    }
}

TEST (ConicalGradient, RunsClockwiseFromNineOClock)
{
    // Red at position 0 to blue at 1: the blue share grows clockwise from nine o'clock.
    auto image = blank (101);
    {
        juce::Graphics g (image);
        qvtolm::renderConicalGradient (g, conic (101.0f, {{0.0, 0xffff0000}, {1.0, 0xff0000ff}}), 101.0f, 101.0f, 0.0f, 0.0f, 0.0f);
    }
    // With red running linearly to blue, the blue channel divided by 255 is the gradient position
    // at that pixel.
    const auto blueShare = [&] (int x, int y)
    { return image.getPixelAt (x, y).getBlue() / 255.0; };
    EXPECT_NEAR (blueShare (5, 49), 0.0, 0.02);   // just above nine o'clock
    EXPECT_NEAR (blueShare (50, 5), 0.25, 0.02);  // twelve
    EXPECT_NEAR (blueShare (95, 50), 0.5, 0.02);  // three
    EXPECT_NEAR (blueShare (50, 95), 0.75, 0.02); // six
    EXPECT_NEAR (blueShare (5, 52), 1.0, 0.02);   // just below nine
}

TEST (ConicalGradient, PartlyTransparentStopsComeOutDarkerThanTheirColour)
{
    // The table's premultiplied entries are premultiplied again when written.
    auto image = blank (40);
    {
        juce::Graphics g (image);
        qvtolm::renderConicalGradient (g, conic (40.0f, {{0.0, 0x80ffffff}, {1.0, 0x80ffffff}}), 40.0f, 40.0f, 0.0f, 0.0f, 0.0f);
    }
    const auto pixel = image.getPixelAt (20, 10);
    EXPECT_EQ (pixel.getAlpha(), 0x80);
    // White at alpha 0x80 has premultiplied channels of 0x80. Multiplied by alpha again they are
    // stored as about 0x40, and reading the pixel divides by alpha once, giving 0x80 and not 0xff.
    EXPECT_NEAR (pixel.getRed(), 0x80, 4);
    EXPECT_EQ (pixel.getRed(), pixel.getBlue());
}

TEST (ConicalGradient, DiscIsCentredInTheTargetAndLeavesTheClipOnIt)
{
    auto image = blank (73);
    {
        juce::Graphics g (image);
        qvtolm::renderConicalGradient (g, conic (63.0f, {{0.0, 0xff00ff00}, {1.0, 0xff00ff00}}), 63.0f, 73.0f, 0.0f, 0.0f, 0.0f);
        // Whatever is drawn next stays on the disc.
        g.fillAll (juce::Colours::red);
    }
    EXPECT_EQ (image.getPixelAt (4, 36).getAlpha(), 0) << "left of the disc, which starts 5 pixels in";
    EXPECT_EQ (image.getPixelAt (6, 36).getAlpha(), 0xff);
    EXPECT_EQ (image.getPixelAt (67, 36).getAlpha(), 0xff);
    EXPECT_EQ (image.getPixelAt (69, 36).getAlpha(), 0) << "right edge at 5 + 63 = 68";
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "the later fill is clipped to the disc";
    // Red in the centre shows that the second fill did draw, so the empty corner is due to the
    // clip.
    EXPECT_EQ (image.getPixelAt (36, 36), juce::Colours::red);
}

TEST (ConicalGradient, RingKeepsOnlyTheEdgeAndLeavesTheClipAlone)
{
    struct Case
    {
        float ringWidth;
        bool centrePainted;
    };
    // A ring of half the size or more is the whole disc.
    for (const auto& c : {Case{5.0f, false}, Case{20.0f, true}, Case{30.0f, true}, Case{0.0f, true}, Case{-1.0f, true}})
    {
        // A fresh image per case, since leftovers of a whole disc would spoil the centre check.
        // For size 40 the limit is 20; widths of 0 and below also paint the whole disc.
        auto image = blank (40);
        {
            juce::Graphics g (image);
            qvtolm::renderConicalGradient (g, conic (40.0f, {{0.0, 0xff00ff00}, {1.0, 0xff00ff00}}), 40.0f, 40.0f, 0.0f, 0.0f, c.ringWidth);
        }
        EXPECT_EQ (image.getPixelAt (20, 20).getAlpha() != 0, c.centrePainted) << "ring width " << c.ringWidth;
        // Two pixels below the top edge lies within the ring even at width 5.
        EXPECT_EQ (image.getPixelAt (20, 2).getGreen(), 0xff) << "ring width " << c.ringWidth;
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "ring width " << c.ringWidth;
    }

    auto image = blank (40);
    {
        juce::Graphics g (image);
        qvtolm::renderConicalGradient (g, conic (40.0f, {{0.0, 0xff00ff00}, {1.0, 0xff00ff00}}), 40.0f, 40.0f, 0.0f, 0.0f, 5.0f);
        // This corner is outside the disc, so the fill shows only if the clip was not narrowed,
        // unlike after a whole disc.
        g.fillRect (0, 0, 2, 2);
    }
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0xff) << "a ring leaves the target's clip unchanged";
}

TEST (ConicalGradient, TinySizesDrawNothing)
{
    // NaN is included because ordered comparisons with it are false, so a test such as size <= 0
    // would let it pass.
    for (float size : {0.0f, 0.4f, -3.0f, std::nanf ("")})
    {
        auto image = blank (10);
        {
            juce::Graphics g (image);
            qvtolm::renderConicalGradient (g, reflections (10.0f), size, 10.0f, 0.0f, 0.0f, 0.0f);
            // Had the call narrowed the clip, this fill would miss the corner.
            g.fillAll (juce::Colours::red);
        }
        EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::red) << "size " << size << " must not clip";
    }
}

TEST (LedLight, HotColourOfTheLensCentre)
{
    struct Case
    {
        juce::uint32 colour, hot;
    };
    // The hot colour keeps red and adds 171 to green and 129 to blue, limited to 255. For
    // 0xffe01515, 21 becomes 192 (0xc0) and 150 (0x96); in the third case both channels end at
    // 255.
    for (const auto& c : {Case{0xffe01515, 0xffe0c096}, Case{0xffd91f1f, 0xffd9caa0}, Case{0xff20ffa0, 0xff20ffff}})
    {
        EXPECT_EQ (qvtolm::ledHotColour (juce::Colour (c.colour)).getARGB(), c.hot);

        juce::Image led;
        qvtolm::renderLedLight (led, 30.0f, juce::Colour (c.colour));
        // The image is twice the light's size, which leaves room for the glow around the lens.
        ASSERT_EQ (led.getWidth(), 60);
        const auto centre = led.getPixelAt (30, 30);
        const auto hot = juce::Colour (c.hot);
        EXPECT_NEAR (centre.getGreen(), hot.getGreen(), 10);
        EXPECT_NEAR (centre.getBlue(), hot.getBlue(), 10);
        EXPECT_EQ (centre.getAlpha(), 0xff);
        EXPECT_EQ (led.getPixelAt (0, 0).getAlpha(), 0) << "the glow fades out at the edge";
    }
}

TEST (LedLight, SizeSevenGivesLensAndRimAtTheirPlaces)
{
    juce::Image led;
    qvtolm::renderLedLight (led, 7.0f, juce::Colour (0xffe01515));
    ASSERT_EQ (led.getWidth(), 14);
    ASSERT_EQ (led.getHeight(), 14);
    // The lens spans 3.5 .. 10.5; outside it only the red glow shows.
    const auto hotGreen = [&] (int x, int y)
    { return led.getPixelAt (x, y).getGreen() > 0x60; };
    EXPECT_TRUE (hotGreen (7, 7));
    // Pixel 3 covers 3 to 4 and so contains the lens edge at 3.5; pixels 2 and 11 lie wholly
    // outside.
    EXPECT_TRUE (hotGreen (3, 7)) << "the rim is in the hot colour";
    EXPECT_FALSE (hotGreen (2, 7));
    EXPECT_FALSE (hotGreen (11, 7));
}

TEST (LedLight, UnchangedSizeKeepsTheImageEvenForAnotherColour)
{
    juce::Image led;
    qvtolm::renderLedLight (led, 8.0f, juce::Colour (0xffe01515));
    // The pixel data pointer identifies the image, and the copy below it would reveal a redraw in
    // place.
    const auto* before = led.getPixelData();
    const auto copy = led.createCopy();

    // The size alone decides whether to render, so the new colour is ignored here. A caller that
    // wants another colour at the same size has to pass a null image.
    qvtolm::renderLedLight (led, 8.0f, juce::Colour (0xff00ff00));
    EXPECT_EQ (led.getPixelData(), before);
    EXPECT_TRUE (qvtest::samePixels (led, copy));

    qvtolm::renderLedLight (led, 9.0f, juce::Colour (0xff00ff00));
    EXPECT_EQ (led.getWidth(), 18);
}

TEST (LedLight, ZeroSizeGivesNoImage)
{
    for (float size : {0.0f, 0.2f, -4.0f, std::nanf ("")})
    {
        juce::Image led;
        qvtolm::renderLedLight (led, size, juce::Colour (0xffe01515));
        EXPECT_TRUE (led.isNull()) << size;
    }
    juce::Image led;
    qvtolm::renderLedLight (led, 5.0f, juce::Colour (0xffe01515));
    qvtolm::renderLedLight (led, 0.0f, juce::Colour (0xffe01515));
    // A size of zero also drops an image rendered earlier, so no stale light remains.
    EXPECT_TRUE (led.isNull());
}
