/*
 * Checks how the analyser's text, icon and power buttons look in each state by painting them into
 * transparent images and reading pixels back. The paint helper passes the hover and pressed flags
 * straight to paintButton, so no mouse is needed, while the on state comes from the button itself.
 * Expected alphas are compared with small tolerances for rounding and antialiasing.
 */
#include "analyser/AnalyserButton.h"
#include "analyser/AnalyserPowerButton.h"
#include "support/ImageProbe.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
// The image starts out transparent and has the button's size, so every alpha read from it comes
// from the button alone. The button must have been given a size first.
template <typename ButtonType>
juce::Image paint (ButtonType& button, bool highlighted, bool down)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    button.paintButton (g, highlighted, down);
    return image;
}

// Finds the most opaque pixel, which for a text button is one fully covered by a glyph. This
// spares the test from knowing where the glyphs fall.
int maxAlpha (const juce::Image& image)
{
    int best = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            best = juce::jmax (best, (int) image.getPixelAt (x, y).getAlpha());
    return best;
}

// Text over the box: the composite alpha of a fully covered glyph pixel.
int over (int textAlpha, int boxAlpha)
{
    // For hover, text 0xb2 (178) over box 0x1a (26) gives 178 + round(26 * 0.302) = 186. With
    // opaque text the box adds nothing and the result stays 255.
    return textAlpha + (int) std::lround (boxAlpha * (1.0 - textAlpha / 255.0));
}
} // namespace

TEST (AnalyserTextButton, TextAndBoxFollowTheStateWithTheirOwnOrderOfPrecedence)
{
    qvtolm::AnalyserButton freeze;
    freeze.setButtonText ("Freeze");
    freeze.setSize (90, 30);
    EXPECT_EQ (freeze.getName(), "button");
    // No painter has been set, so there is no image and the button draws its text.
    EXPECT_FALSE (freeze.isImageReady());

    struct Case
    {
        const char* what;
        bool on, highlighted, down;
        int textAlpha, boxAlpha;
    };
    const Case cases[] = {
        {"off", false, false, false, 0x66, 0x00},
        {"hover", false, true, false, 0xb2, 0x1a},
        {"pressed", false, true, true, 0x80, 0x26},
        {"on", true, false, false, 0xff, 0x26},
        // The box puts hover before on, the text puts on first.
        {"on under the mouse", true, true, false, 0xff, 0x1a},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        freeze.setToggleState (c.on, juce::dontSendNotification);
        const auto image = paint (freeze, c.highlighted, c.down);
        // Left of the text and clear of the rounded corner: box only.
        const auto box = image.getPixelAt (6, 15);
        EXPECT_NEAR (box.getAlpha(), c.boxAlpha, 1);
        // A fully transparent pixel carries no colour, so red is checked only where a box is
        // drawn.
        if (c.boxAlpha > 0)
        {
            EXPECT_EQ (box.getRed(), 0xff);
        }
        EXPECT_NEAR (maxAlpha (image), over (c.textAlpha, c.boxAlpha), 2);
    }

    // Clicking toggles it.
    freeze.setToggleState (false, juce::dontSendNotification);
    // triggerClick posts a message instead of clicking at once, so the toggle shows only after
    // messages have been pumped.
    freeze.triggerClick();
    qvtest::pumpMessages (20);
    EXPECT_TRUE (freeze.getToggleState());
}

TEST (AnalyserIconButton, PainterRendersAtEachSizeAndTheImageIsDrawnAtTheStatesOpacity)
{
    qvtolm::AnalyserButton button;
    std::vector<juce::Rectangle<int>> calls;
    juce::Colour handedColour;
    button.setPainter ([&] (juce::Image& image, int w, int h, juce::Colour colour)
                       {
                           calls.push_back ({w, h});
                           handedColour = colour;
                           // Opaque white makes the alpha read back equal to the opacity the
                           // button applied.
                           image = juce::Image (juce::Image::ARGB, w, h, true);
                           image.clear (image.getBounds(), juce::Colours::white); });
    button.setSize (40, 20);
    button.setSize (60, 30);
    // One call for each setSize and none for setPainter, as the button had no size at that point.
    ASSERT_EQ (calls.size(), 2u);
    EXPECT_EQ (calls.back(), juce::Rectangle<int> (60, 30));
    EXPECT_EQ (handedColour, juce::Colour (0xffb3b6bd));
    EXPECT_TRUE (button.isImageReady());

    struct Case
    {
        bool on, highlighted, down;
        int alpha;
    };
    // On wins over both mouse states and is fully opaque. When off, pressed gives 0x80, hover 0xb3
    // and neither 0x66.
    const Case cases[] = {
        {true, true, false, 0xff},
        {true, false, true, 0xff},
        {false, false, true, 0x80},
        {false, true, false, 0xb3},
        {false, false, false, 0x66},
    };
    for (const auto& c : cases)
    {
        button.setToggleState (c.on, juce::dontSendNotification);
        const auto image = paint (button, c.highlighted, c.down);
        // Drawn untransformed, so the whole image reaches the corners.
        for (const auto& p : {juce::Point<int> (30, 15), {0, 0}, {59, 29}})
            EXPECT_NEAR (image.getPixelAt (p.x, p.y).getAlpha(), c.alpha, 3) << c.on << c.highlighted << c.down;
    }
}

TEST (AnalyserPowerButton, DiscDiametersKeepEvenGapsSoTheRingsAreConcentricOnWholePixels)
{
    struct Case
    {
        float height;
        qvtolm::AnalyserPowerButton::Geometry expected;
    };
    const Case cases[] = {
        {70.0f, {62, 64, 60, 50, 40, 18}},
        {105.0f, {94, 96, 91, 75, 61, 29}},
        {35.0f, {30, 30, 29, 23, 19, 9}},
    };
    for (const auto& c : cases)
    {
        const auto g = qvtolm::AnalyserPowerButton::geometryFor (c.height);
        SCOPED_TRACE (c.height);
        EXPECT_EQ (g.d1, c.expected.d1);
        EXPECT_EQ (g.d2, c.expected.d2);
        EXPECT_EQ (g.disc1, c.expected.disc1);
        EXPECT_EQ (g.disc2, c.expected.disc2);
        EXPECT_EQ (g.disc3, c.expected.disc3);
        EXPECT_EQ (g.cap, c.expected.cap);
        // An even difference leaves a whole number of pixels on each side. At height 105 the discs
        // of 75 and 61 differ by 14, a margin of 7; an odd difference would put the inner disc
        // half a pixel off centre.
        EXPECT_EQ ((g.disc2 - g.disc3) % 2, 0);
        EXPECT_EQ ((g.disc3 - g.cap) % 2, 0);
    }
}

TEST (AnalyserPowerButton, OffShowsTheBaseAloneOnLightsTheLampAndPressingDeepensTheShade)
{
    qvtolm::AnalyserPowerButton power;
    EXPECT_EQ (power.getName(), "button");
    EXPECT_TRUE (power.getBaseImage().isNull());

    // Nothing is drawn before the first layout.
    {
        juce::Image image (juce::Image::ARGB, 10, 10, true);
        juce::Graphics g (image);
        power.paintButton (g, false, false);
        EXPECT_TRUE (qvtest::isFullyTransparent (image));
    }

    // The images are squares of the button's height, centred across its width: (100 - 70) / 2
    // gives the offset of 15.
    power.setSize (100, 70);
    EXPECT_FLOAT_EQ (power.getImageOffset(), 15.0f);
    EXPECT_EQ (power.getBaseImage().getWidth(), 70);
    EXPECT_EQ (power.getLampImage().getHeight(), 70);

    const auto isRed = [] (juce::Colour c)
    { return c.getRed() > 0xc0 && c.getGreen() < 0x60 && c.getBlue() < 0x60; };

    power.setToggleState (false, juce::dontSendNotification);
    // Painted with the mouse over it, so the check below also shows that hovering does not light
    // the lamp.
    const auto off = paint (power, true, false);
    power.setToggleState (true, juce::dontSendNotification);
    const auto on = paint (power, false, false);
    const auto pressed = paint (power, false, true);

    EXPECT_EQ (qvtest::centroidOf (off, isRed).count, 0);
    const auto lamp = qvtest::centroidOf (on, isRed);
    // Stops here if there are too few red pixels, since their centroid would mean nothing.
    ASSERT_GT (lamp.count, 100);
    EXPECT_NEAR (lamp.x, 50.0, 0.5); // centred in the wider button
    EXPECT_NEAR (lamp.y, 35.0, 0.5);
    EXPECT_GT (qvtest::centroidOf (pressed, isRed).count, 100);

    // Near the top of the inner disc the shade is strongest; nothing reaches the sides.
    const auto brightness = [] (const juce::Image& image)
    { return image.getPixelAt (50, 35 - 19).getBrightness(); };
    EXPECT_LT (brightness (pressed), brightness (on));
    EXPECT_LT (brightness (on), brightness (off));
    // The image covers x from 15 to 84, so 5 and 94 lie in the empty margins on either side.
    EXPECT_EQ (off.getPixelAt (5, 35).getAlpha(), 0);
    EXPECT_EQ (off.getPixelAt (94, 35).getAlpha(), 0);
    // Kept for viewing by eye; nothing is asserted about the file.
    qvtest::writeArtifact (on, "analyser-power-on.png");
}
