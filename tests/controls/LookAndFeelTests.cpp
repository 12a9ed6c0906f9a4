/*
 * Tests how a look and feel prepares and draws the panel's knobs, buttons, labels and menus.
 * Setting a knob or button size renders a set of images, which later draw calls compose. A knob's
 * light follows the slider position, while its cap follows an angle stored per registered knob.
 * Drawings go into images that start transparent, so a pixel's alpha tells whether anything was
 * drawn there. Where exact greys or draw counts matter, a fixed noise source is installed before
 * the size is set, because noise is drawn during rendering.
 */
#include "controls/CapKnob.h"
#include "controls/PanelLookAndFeel.h"
#include "controls/RenderNoise.h"
#include "support/ImageProbe.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// The sweep runs from 1.2 pi to 2.8 pi, clockwise from straight up. That is 1.6 pi in all, or
// sixteen steps of 0.1 pi, with 2 pi (straight up) in the middle.
constexpr float rotaryStart = 3.7699113f;
constexpr float rotaryEnd = 8.796459f;
constexpr double pi = 3.14159265358979;

// A slider that also carries a cap index, which is what drawRotarySlider needs to find the knob's
// stored angle. The starting index of -1 stands for a knob that is not registered.
struct FakeKnob : juce::Slider, qvtolm::CapKnob
{
    int index = -1;
    int getCapKnobIndex() const override { return index; }
};

// Counts the noise draws and returns a fixed value, so renders repeat exactly.
struct FixedNoise
{
    // Static because the source is installed as a plain function without an object. All instances
    // share these two values, so only one should be alive at a time.
    static inline int calls = 0;
    static inline int value = 0;
    static int next()
    {
        ++calls;
        return value;
    }

    explicit FixedNoise (int v)
    {
        calls = 0;
        value = v;
        qvtolm::RenderNoise::setSource (&FixedNoise::next);
    }
    // Runs at the end of the scope even when an ASSERT leaves the test early, so the fixed value
    // does not leak into later tests that count on real noise.
    ~FixedNoise() { qvtolm::RenderNoise::setSource (nullptr); }
};

// Draws one knob at the look and feel's current width. The image is at least 1 x 1, but the width
// is passed on as it is, so zero and negative widths do reach drawRotarySlider.
juce::Image drawKnob (qvtolm::PanelLookAndFeel& laf, FakeKnob& knob, float sliderPos)
{
    const int w = laf.getKnobWidth();
    juce::Image image (juce::Image::ARGB, juce::jmax (1, w), juce::jmax (1, w), true);
    juce::Graphics g (image);
    laf.drawRotarySlider (g, 0, 0, w, w, sliderPos, rotaryStart, rotaryEnd, knob);
    return image;
}

// Draws a button through either of the framework's two entry points. The button itself has no
// bounds; the size given here is only that of the image, so the part's own size must come from an
// earlier renderButtonImages call.
juce::Image drawButton (qvtolm::PanelLookAndFeel& laf, int size, bool down, bool asToggle = false)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    if (asToggle)
    {
        juce::ToggleButton button;
        laf.drawToggleButton (g, button, false, down);
    }
    else
    {
        juce::TextButton button;
        laf.drawButtonBackground (g, button, juce::Colours::white, false, down);
    }
    return image;
}

// Greys fail this test because their red and green are equal; the red must lead the green by more
// than 0x60.
bool isRed (juce::Colour c)
{
    return c.getAlpha() > 0x80 && c.getRed() > 0x90 && c.getRed() > c.getGreen() + 0x60;
}
} // namespace

//==============================================================================
TEST (LookAndFeelGeometry, KnobSizesGiveTheirGeometryAndImageSizes)
{
    struct Case
    {
        int width;
        float scale, ringWidth, capDiameter, capRimWidth;
        int pointerLight;
    };
    // The expected sizes are written out because rounding breaks plain scaling. At width 58 the
    // ring is 13 and the cap takes the rest, 58 - 2 x 13 = 32, whereas 63 x 58 / 117 would give
    // 31.2.
    for (const auto& c : {Case{117, 1.0f, 27, 63, 1, 23}, Case{58, 58.0f / 117.0f, 13, 32, 1, 12},
                          Case{234, 2.0f, 54, 126, 3, 47}})
    {
        qvtolm::PanelLookAndFeel laf;
        laf.setKnobSize (c.width);
        SCOPED_TRACE (c.width);
        EXPECT_FLOAT_EQ (laf.getScale(), c.scale);
        EXPECT_FLOAT_EQ (laf.getKnobCentre(), c.width * 0.5f);
        EXPECT_FLOAT_EQ (laf.getRingWidth(), c.ringWidth);
        EXPECT_FLOAT_EQ (laf.getCapDiameter(), c.capDiameter);
        EXPECT_FLOAT_EQ (laf.getCapRadius(), c.capDiameter * 0.5f);
        EXPECT_FLOAT_EQ (laf.getCapRimWidth(), c.capRimWidth);
        EXPECT_FLOAT_EQ (laf.getLabelFontForKnobs().getHeight(), c.scale * 14.0f);
        EXPECT_FLOAT_EQ (laf.getPopupMenuFont().getHeight(), c.scale * 15.0f);

        // Body and shadow cover the whole knob, while reflections, rim and texture cover only the
        // cap's square.
        const auto d = (int) c.capDiameter;
        EXPECT_EQ (laf.getBodyImage().getBounds(), juce::Rectangle<int> (c.width, c.width));
        EXPECT_EQ (laf.getShadowImage().getBounds(), juce::Rectangle<int> (c.width, c.width));
        EXPECT_EQ (laf.getReflectionsImage().getBounds(), juce::Rectangle<int> (d, d));
        EXPECT_EQ (laf.getCapRimImage().getBounds(), juce::Rectangle<int> (d, d));
        EXPECT_EQ (laf.getCapTextureImage().getBounds(), juce::Rectangle<int> (d, d));
        EXPECT_EQ (laf.getPointerLightImage().getBounds(), juce::Rectangle<int> (c.pointerLight, c.pointerLight));
    }
}

TEST (LookAndFeelGeometry, ConstructionRendersNothingAndUsesTheEmbeddedFaces)
{
    qvtolm::PanelLookAndFeel laf;
    EXPECT_FLOAT_EQ (laf.getScale(), 1.0f);
    EXPECT_EQ (laf.getKnobWidth(), 0);
    EXPECT_TRUE (laf.getBodyImage().isNull());
    EXPECT_TRUE (laf.getButtonFaceImage().isNull());
    // This starting size matters to renderButtonImages: asking for size 2 first counts as no
    // change and renders nothing.
    EXPECT_FLOAT_EQ (laf.getButtonSize(), 2.0f);
    EXPECT_EQ (laf.getRegularFont().getTypefaceName(), "Carlito");
    EXPECT_EQ (laf.getBoldFont().getTypefaceStyle(), "Bold");
    EXPECT_FLOAT_EQ (laf.getBoldFont().getExtraKerningFactor(), 0.06f);

    // The label font is the look and feel's, whatever font the label holds.
    laf.setKnobSize (117);
    juce::Label label;
    label.setFont (juce::Font (40.0f));
    EXPECT_FLOAT_EQ (laf.getLabelFont (label).getHeight(), 14.0f);
    EXPECT_EQ (laf.getLabelFont (label).getTypefaceName(), "Carlito");
}

TEST (LookAndFeelGeometry, TinyAndNegativeWidthsRenderNothingAndDrawNothing)
{
    for (int width : {0, 1, 2, 3, 4, -5})
    {
        SCOPED_TRACE (width);
        qvtolm::PanelLookAndFeel laf;
        FakeKnob knob;
        knob.index = laf.registerKnob();
        // A normal size comes first, so that images exist which the tiny size must replace or
        // drop. Starting from the tiny size would not show whether old images linger.
        laf.setKnobSize (120);
        laf.setKnobSize (width);
        EXPECT_GE (laf.getCapDiameter(), 0.0f);
        const auto image = drawKnob (laf, knob, 0.5f);
        // Widths 1 to 4 may still leave some pixels; they only have to draw without failing and
        // keep the cap diameter from going negative.
        if (width <= 0)
        {
            EXPECT_TRUE (qvtest::isFullyTransparent (image));
        }
    }
}

//==============================================================================
TEST (KnobImageCache, UnchangedWidthKeepsEveryImageAndDrawsNoNoise)
{
    FixedNoise noise (3);
    qvtolm::PanelLookAndFeel laf;
    laf.setKnobSize (117);
    // 117 x 117 = 13689 draws for the body and 63 x 63 = 3969 for the cap texture, 17658 together.
    EXPECT_EQ (FixedNoise::calls, 117 * 117 + 63 * 63) << "one draw per pixel of the two noise images";

    // Compares the identity of the pixel data, not its content: a fresh render could give equal
    // pixels and would still be a needless one.
    const std::vector<const juce::ImagePixelData*> before{
        laf.getBodyImage().getPixelData(), laf.getShadowImage().getPixelData(), laf.getReflectionsImage().getPixelData(),
        laf.getCapTextureImage().getPixelData(), laf.getCapRimImage().getPixelData(), laf.getPointerLightImage().getPixelData()};
    FixedNoise::calls = 0;
    laf.setKnobSize (117);
    EXPECT_EQ (FixedNoise::calls, 0);
    const std::vector<const juce::ImagePixelData*> after{
        laf.getBodyImage().getPixelData(), laf.getShadowImage().getPixelData(), laf.getReflectionsImage().getPixelData(),
        laf.getCapTextureImage().getPixelData(), laf.getCapRimImage().getPixelData(), laf.getPointerLightImage().getPixelData()};
    EXPECT_EQ (before, after);
}

TEST (KnobImageCache, RenderingAgainAtTheSameWidthDiffersOnlyInItsNoise)
{
    FixedNoise noise (4);
    qvtolm::PanelLookAndFeel laf;
    laf.setKnobSize (117);
    // createCopy is needed because a juce::Image is a shared handle to its pixels. A plain copy
    // could end up being compared with itself.
    const auto body = laf.getBodyImage().createCopy();
    const auto texture = laf.getCapTextureImage().createCopy();
    const auto rim = laf.getCapRimImage().createCopy();
    const auto light = laf.getPointerLightImage().createCopy();

    // The detour through another width forces a new render, since an unchanged width keeps the
    // images. With the noise fixed, the pixels must then match exactly.
    laf.setKnobSize (80);
    laf.setKnobSize (117);
    EXPECT_TRUE (qvtest::samePixels (body, laf.getBodyImage()));
    EXPECT_TRUE (qvtest::samePixels (texture, laf.getCapTextureImage()));
    EXPECT_TRUE (qvtest::samePixels (rim, laf.getCapRimImage()));
    EXPECT_TRUE (qvtest::samePixels (light, laf.getPointerLightImage()));
}

TEST (KnobImageCache, NoiseStaysWithinItsGreyLevels)
{
    // The C library's rand, as in the product.
    qvtolm::PanelLookAndFeel laf;
    laf.setKnobSize (117);

    const auto& texture = laf.getCapTextureImage();
    // Counts the pixels tested, so the loop cannot pass by testing none. A circle of radius 29
    // holds about 2640 pixels, and it stays 2.5 pixels inside the cap's edge at 31.5.
    int checked = 0;
    for (int y = 0; y < 63; ++y)
        for (int x = 0; x < 63; ++x)
            if (juce::Point<float> (x + 0.5f, y + 0.5f).getDistanceFrom ({31.5f, 31.5f}) < 29.0f)
            {
                const auto c = texture.getPixelAt (x, y);
                ASSERT_EQ (c.getAlpha(), 0xff);
                ASSERT_TRUE (c.getRed() >= 145 && c.getRed() <= 160) << x << "," << y << ": " << (int) c.getRed();
                ASSERT_EQ (c.getRed(), c.getBlue());
                ++checked;
            }
    EXPECT_GT (checked, 2500);

    // The body's face between the cap and the dots.
    const auto& body = laf.getBodyImage();
    // This square's corners lie about 26 pixels from the centre at 58.5, well inside the circle of
    // dots at 40.86, so no dot raises the greys.
    for (int y = 40; y < 77; ++y)
        for (int x = 40; x < 77; ++x)
        {
            const auto c = body.getPixelAt (x, y);
            ASSERT_EQ (c.getAlpha(), 0xff);
            ASSERT_TRUE (c.getRed() >= 14 && c.getRed() <= 31) << x << "," << y << ": " << (int) c.getRed();
        }
}

TEST (KnobImageCache, NoiseLevelsFallDownTheRowsWithHalvesToEven)
{
    FixedNoise noise (0);
    qvtolm::PanelLookAndFeel laf;
    laf.setKnobSize (58); // cap diameter 32: row 16 is exactly halfway
    const auto& texture = laf.getCapTextureImage();
    // With zero noise the grey is 145 plus the rounded 1 - y / 32. Row 5 gives 0.84, so 1 and 146;
    // row 28 gives 0.125, so 0 and 145. Row 16 is the case that tells half-to-even from half-up,
    // which would give 146.
    EXPECT_EQ (texture.getPixelAt (16, 5).getRed(), 146);
    EXPECT_EQ (texture.getPixelAt (16, 15).getRed(), 146);
    EXPECT_EQ (texture.getPixelAt (16, 16).getRed(), 145) << "1 - 16/32 = 0.5 rounds to 0";
    EXPECT_EQ (texture.getPixelAt (16, 28).getRed(), 145);

    // Body face: (1 - y / w) x 12 rounded half to even, plus 14.
    laf.setKnobSize (120);
    const auto& body = laf.getBodyImage();
    EXPECT_EQ (body.getPixelAt (60, 60).getRed(), 14 + 6);
    EXPECT_EQ (body.getPixelAt (60, 45).getRed(), 14 + 8) << "(1 - 45/120) x 12 = 7.5 -> 8";
    EXPECT_EQ (body.getPixelAt (60, 105).getRed(), 14 + 2) << "(1 - 105/120) x 12 = 1.5 -> 2";
}

//==============================================================================
TEST (KnobImages, SeventeenDotsOnTheirCircleFromLowerLeftToLowerRight)
{
    FixedNoise noise (0);
    qvtolm::PanelLookAndFeel laf;
    laf.setKnobSize (117);
    const auto& body = laf.getBodyImage();
    // The centre is half of 117, and R is the radius of the circle on which the dots lie.
    const double c = 58.5, R = 40.86;

    // Reads the pixel at an angle on the dots' circle. The cosine is subtracted because y grows
    // downwards. For the first dot, at 1.2 pi, this gives x = 58.5 - 24.0 and y = 58.5 + 33.1, so
    // pixel (34, 91) at the lower left.
    const auto greyAt = [&] (double angle)
    {
        // Angle measured clockwise from straight up, as the light's rotation turns.
        const int x = (int) std::floor (c + R * std::sin (angle));
        const int y = (int) std::floor (c - R * std::cos (angle));
        return (int) body.getPixelAt (x, y).getRed();
    };
    // Without noise the plain face is at most 14 + 12 = 26, so 27 separates face from dots. Random
    // noise could lift the face up to the dots' level, which is why the source is fixed here.
    for (int i = 0; i <= 16; ++i)
    {
        const double angle = 1.2 * pi + i * 0.1 * pi;
        EXPECT_GT (greyAt (angle), 30) << "dot " << i;
        // Sixteen gaps for seventeen dots: the last dot has no neighbour after it. Half a step of
        // 0.05 pi is about 6.4 pixels along the circle.
        if (i < 16)
        {
            EXPECT_LE (greyAt (angle + 0.05 * pi), 27) << "between dots " << i << " and " << i + 1;
        }
    }
    EXPECT_LE (greyAt (pi), 27) << "no dot straight below";

    // The ninth dot stands straight above the centre.
    EXPECT_GT (body.getPixelAt (58, (int) std::floor (c - R)).getRed(), 30);
}

TEST (KnobImages, ShadowDiscIsOffsetToTheLowerRight)
{
    qvtolm::PanelLookAndFeel laf;
    laf.setKnobSize (117);
    const auto dark = qvtest::centroidOf (laf.getShadowImage(), [] (juce::Colour col)
                                          { return col.getAlpha() > 0x80; });
    ASSERT_GT (dark.count, 0);
    // The knob's centre is 58.5, so the disc sits about 1.6 pixels to the right and 4.7 pixels
    // down.
    EXPECT_NEAR (dark.x, 60.125, 0.3);
    EXPECT_NEAR (dark.y, 63.18, 0.3);
    // Diameter 65 around that centre: nothing beyond it.
    EXPECT_EQ (laf.getShadowImage().getPixelAt (60, 63 + 33).getAlpha(), 0);
    EXPECT_GT (laf.getShadowImage().getPixelAt (60, 63 + 20).getAlpha(), 0);
}

TEST (KnobImages, PointerLightHoldsTheLedCentredAboveTheCapGlow)
{
    qvtolm::PanelLookAndFeel laf;
    laf.setKnobSize (117);
    const auto& light = laf.getPointerLightImage();
    ASSERT_EQ (light.getWidth(), 23);

    // The 16-pixel LED sits at (3, 3); its hot lens centre at (11, 11).
    const auto hot = qvtest::centroidOf (light, [] (juce::Colour col)
                                         { return col.getAlpha() == 0xff && col.getGreen() > 0x80; });
    ASSERT_GT (hot.count, 0);
    EXPECT_NEAR (hot.x, 11.0, 0.3);
    EXPECT_NEAR (hot.y, 11.0, 0.3);
    // The LED covers columns and rows 3 to 18, so these two points lie to its left and to its
    // upper right.
    EXPECT_EQ (light.getPixelAt (1, 11).getAlpha(), 0);
    EXPECT_EQ (light.getPixelAt (21, 2).getAlpha(), 0);

    // Below the LED, the glow is clipped to the cap: red inside, nothing beside it.
    const auto glow = light.getPixelAt (11, 22);
    EXPECT_GT (glow.getAlpha(), 0x20);
    EXPECT_GT (glow.getRed(), glow.getGreen() + 0x60);
    EXPECT_EQ (light.getPixelAt (0, 21).getAlpha(), 0);
}

TEST (KnobImages, ReflectionsDarkenTheCapAtNineAndThreeOnly)
{
    qvtolm::PanelLookAndFeel laf;
    laf.setKnobSize (117);
    const auto& reflections = laf.getReflectionsImage();
    // The cap is 63 pixels wide, so 31 is its middle and 0 and 62 are its outermost pixels. Alpha
    // alone is checked, as it sets how strongly the reflection covers the cap.
    EXPECT_GT (reflections.getPixelAt (0, 31).getAlpha(), 0x30) << "rim at nine";
    EXPECT_GT (reflections.getPixelAt (62, 31).getAlpha(), 0x30) << "rim at three";
    EXPECT_NEAR (reflections.getPixelAt (10, 31).getAlpha(), 0x17, 2) << "face at nine";
    EXPECT_EQ (reflections.getPixelAt (31, 0).getAlpha(), 0) << "rim at twelve";
    EXPECT_EQ (reflections.getPixelAt (31, 10).getAlpha(), 0) << "face at twelve";
    EXPECT_EQ (reflections.getPixelAt (31, 55).getAlpha(), 0) << "face at six";
}

//==============================================================================
TEST (CapRegistry, KnobsGetConsecutiveIndicesAndStartAtTheRotaryStart)
{
    qvtolm::PanelLookAndFeel laf;
    EXPECT_EQ (laf.registerKnob(), 0);
    EXPECT_EQ (laf.registerKnob(), 1);
    EXPECT_EQ (laf.getNumKnobs(), 2);
    // A fresh knob has an angle of 1.2 pi although its phase is 0. The two agree only from the
    // first updateCapAngle on, when the angle becomes phase x 2 pi.
    for (int knob : {0, 1})
    {
        EXPECT_FLOAT_EQ (laf.getCapAngle (knob), 3.7699113f);
        EXPECT_FLOAT_EQ (laf.getCapPhase (knob), 0.0f);
    }
}

TEST (CapRegistry, UpdateCapAngleTurnsInWholeHundredthsKeepingTheSign)
{
    struct Case
    {
        float dragDelta, phase, angle;
    };
    // A drag of 100 is one turn and whole turns drop out: 150 is 1.5 turns, so phase 0.5 and angle
    // pi. Fractions of a hundredth are cut towards zero, so -0.999 gives 0 and not -0.01. Even a
    // drag that yields phase 0 moves the angle from its starting value to 0.
    for (const auto& c : {Case{150.0f, 0.5f, 3.1415927f}, Case{-150.0f, -0.5f, -3.1415927f},
                          Case{0.999f, 0.0f, 0.0f}, Case{125.0f, 0.25f, 1.5707964f}, Case{-0.999f, 0.0f, 0.0f}})
    {
        qvtolm::PanelLookAndFeel laf;
        const int knob = laf.registerKnob();
        laf.updateCapAngle (c.dragDelta, knob);
        EXPECT_FLOAT_EQ (laf.getCapPhase (knob), c.phase) << c.dragDelta;
        EXPECT_NEAR (laf.getCapAngle (knob), c.angle, 1e-6) << c.dragDelta;
    }
}

TEST (CapRegistry, EachDragStartsFromTheStoredPhaseOfItsOwnKnob)
{
    qvtolm::PanelLookAndFeel laf;
    const int a = laf.registerKnob();
    const int b = laf.registerKnob();

    laf.storeCapStartPhase (a);
    laf.updateCapAngle (50.0f, a);
    // Adding up the two calls would give 50 + 60 = 110 and a phase of 0.1 instead of 0.6.
    laf.updateCapAngle (60.0f, a); // same drag: measured from the press, not added up
    EXPECT_FLOAT_EQ (laf.getCapPhase (a), 0.6f);

    // Storing the phase marks a new press. Without it the next drag would again be measured from 0
    // and end at 0.5.
    laf.storeCapStartPhase (a);
    laf.updateCapAngle (50.0f, a);
    EXPECT_NEAR (laf.getCapPhase (a), 0.1f, 1e-6) << "0.6 + 0.5 wraps to 0.1";
    EXPECT_FLOAT_EQ (laf.getCapAngle (b), 3.7699113f) << "the other knob did not turn";

    // Unknown indices are ignored.
    laf.storeCapStartPhase (7);
    laf.updateCapAngle (10.0f, -1);
    // With two knobs registered, 2 is the first index past the end; an update must not create an
    // entry for it.
    laf.updateCapAngle (10.0f, 2);
    EXPECT_EQ (laf.getNumKnobs(), 2);
}

//==============================================================================
TEST (KnobComposition, PointerMovesInSixteenSteps)
{
    struct Case
    {
        float sliderPos;
        int step;
    };
    // The step is the position x 16, rounded: 0.03 gives 0.48 and step 0, 0.032 gives 0.512 and
    // step 1. Positions outside 0 to 1 are held at the ends, and a position that is not a number
    // counts as 0.
    for (const auto& c : {Case{0.0f, 0}, Case{0.03f, 0}, Case{0.032f, 1}, Case{0.5f, 8}, Case{1.0f, 16},
                          Case{-0.5f, 0}, Case{3.0f, 16}, Case{std::nanf (""), 0}})
    {
        EXPECT_EQ (qvtolm::PanelLookAndFeel::getPointerStep (c.sliderPos), c.step) << c.sliderPos;
    }

    EXPECT_NEAR (qvtolm::PanelLookAndFeel::getPointerAngle (0.5f, rotaryStart, rotaryEnd), 2.0 * pi, 1e-5);
    // The angle is that of the step, not of the raw position: 0.032 x 1.6 pi would add only 0.051
    // pi, but step 1 adds 0.1 pi.
    EXPECT_NEAR (qvtolm::PanelLookAndFeel::getPointerAngle (0.032f, rotaryStart, rotaryEnd), 1.3 * pi, 1e-5);
}

TEST (KnobComposition, TheLightIsDrawnOnTheDotOfItsStep)
{
    qvtolm::PanelLookAndFeel laf;
    FakeKnob knob;
    knob.index = laf.registerKnob();
    laf.setKnobSize (117);

    const double c = 58.5, R = 40.86;
    for (float pos : {0.0f, 0.5f, 0.75f, 1.0f})
    {
        const auto image = drawKnob (laf, knob, pos);
        const auto light = qvtest::centroidOf (image, isRed);
        ASSERT_GT (light.count, 0) << pos;
        const double angle = qvtolm::PanelLookAndFeel::getPointerAngle (pos, rotaryStart, rotaryEnd);
        // The red also includes the glow on the cap, which pulls the centre slightly inwards.
        const double dx = light.x - c, dy = light.y - c;
        // atan2 with (dx, -dy) measures clockwise from straight up, like the pointer angle, but
        // returns -pi to pi. The remainder brings the expected angle into the same range: position
        // 0 has 1.2 pi, which becomes -0.8 pi.
        EXPECT_NEAR (std::atan2 (dx, -dy), std::remainder (angle, 2.0 * pi), 0.06) << pos;
        EXPECT_NEAR (std::hypot (dx, dy), R, 4.0) << pos;
    }
}

TEST (KnobComposition, TurningTheCapChangesOnlyTheCap)
{
    qvtolm::PanelLookAndFeel laf;
    FakeKnob knob;
    knob.index = laf.registerKnob();
    laf.setKnobSize (117);

    // The slider position is the same in both drawings, so the light stays on its dot. Only the
    // cap's angle differs: 1.2 pi before, and 0.3 of a turn, or 0.6 pi, after.
    const auto before = drawKnob (laf, knob, 0.5f);
    laf.storeCapStartPhase (knob.index);
    laf.updateCapAngle (30.0f, knob.index);
    const auto after = drawKnob (laf, knob, 0.5f);

    int changedInside = 0;
    for (int y = 0; y < 117; ++y)
        for (int x = 0; x < 117; ++x)
        {
            const double dist = std::hypot (x + 0.5 - 58.5, y + 0.5 - 58.5);
            const bool same = before.getPixelAt (x, y) == after.getPixelAt (x, y);
            // The cap's radius is 31.5; one more pixel is allowed for its antialiased edge.
            if (dist > 32.5)
            {
                ASSERT_TRUE (same) << x << "," << y;
            }
            else if (!same)
            {
                ++changedInside;
            }
        }
    // The cap covers about 3100 pixels, so a change limited to a few edge pixels would not pass.
    EXPECT_GT (changedInside, 1000);
}

TEST (KnobComposition, SlidersThatAreNotOursOrNotRegisteredDrawNothing)
{
    qvtolm::PanelLookAndFeel laf;
    laf.registerKnob();
    laf.setKnobSize (117);

    juce::Slider plain;
    juce::Image image (juce::Image::ARGB, 117, 117, true);
    {
        juce::Graphics g (image);
        laf.drawRotarySlider (g, 0, 0, 117, 117, 0.5f, rotaryStart, rotaryEnd, plain);
    }
    EXPECT_TRUE (qvtest::isFullyTransparent (image));

    // Only index 0 is registered, so 1 is the nearest index that must be refused.
    for (int index : {-1, 1, 99})
    {
        FakeKnob knob;
        knob.index = index;
        EXPECT_TRUE (qvtest::isFullyTransparent (drawKnob (laf, knob, 0.5f))) << index;
    }

    // Before the first render a registered knob draws nothing either.
    qvtolm::PanelLookAndFeel fresh;
    FakeKnob knob;
    knob.index = fresh.registerKnob();
    // drawKnob would take the width from the look and feel, which is still 0 here, so this test
    // supplies its own image and a real drawing size.
    juce::Image empty (juce::Image::ARGB, 50, 50, true);
    {
        juce::Graphics g (empty);
        fresh.drawRotarySlider (g, 0, 0, 50, 50, 0.5f, rotaryStart, rotaryEnd, knob);
    }
    EXPECT_TRUE (qvtest::isFullyTransparent (empty));
}

//==============================================================================
TEST (ButtonImages, SizesGiveTheirGeometryAndPartOffsets)
{
    struct Case
    {
        int size, face, shadow;
        float faceOffset, shadowOffset, upShadow, upFace, downShadow, downFace;
    };
    // The face is 0.7 and the shadow 0.8 of the size, at offsets of 0.15 and 0.18. The raised
    // shadow's offset is cut to whole pixels, so 10.8 becomes 10. Pressing puts the shadow at the
    // face's offset, 9, and moves the face to 9 x 1.025 = 9.225.
    for (const auto& c : {Case{20, 14, 16, 3, 3.6f, 3, 3, 3, 3.075f}, Case{60, 42, 48, 9, 10.8f, 10, 9, 9, 9.225f}})
    {
        SCOPED_TRACE (c.size);
        qvtolm::PanelLookAndFeel laf;
        laf.renderButtonImages (c.size);
        EXPECT_FLOAT_EQ (laf.getButtonSize(), (float) c.size);
        EXPECT_FLOAT_EQ (laf.getFaceOffset(), c.faceOffset);
        EXPECT_FLOAT_EQ (laf.getShadowOffset(), c.shadowOffset);
        for (const auto* image : {&laf.getButtonFaceImage(), &laf.getButtonDimImage(), &laf.getButtonGlowImage()})
            EXPECT_EQ (image->getBounds(), juce::Rectangle<int> (c.face, c.face));
        EXPECT_EQ (laf.getButtonShadowImage().getBounds(), juce::Rectangle<int> (c.shadow, c.shadow));

        const auto up = laf.getButtonPartLayout (false);
        EXPECT_EQ (up.shadow, juce::Point<float> (c.upShadow, c.upShadow));
        EXPECT_EQ (up.face, juce::Point<float> (c.upFace, c.upFace));
        const auto down = laf.getButtonPartLayout (true);
        EXPECT_EQ (down.shadow, juce::Point<float> (c.downShadow, c.downShadow));
        EXPECT_FLOAT_EQ (down.face.x, c.downFace);
        EXPECT_FLOAT_EQ (down.face.y, c.downFace);
    }
}

TEST (ButtonImages, InitialSizeAndUnchangedSizeRenderNothing)
{
    qvtolm::PanelLookAndFeel laf;
    // 2 is the size a new look and feel already holds, so this call counts as unchanged and the
    // images stay null.
    laf.renderButtonImages (2);
    EXPECT_TRUE (laf.getButtonFaceImage().isNull());
    EXPECT_TRUE (qvtest::isFullyTransparent (drawButton (laf, 20, true)));

    laf.renderButtonImages (40);
    const auto* face = laf.getButtonFaceImage().getPixelData();
    const auto* glow = laf.getButtonGlowImage().getPixelData();
    laf.renderButtonImages (40);
    EXPECT_EQ (laf.getButtonFaceImage().getPixelData(), face);
    EXPECT_EQ (laf.getButtonGlowImage().getPixelData(), glow);
}

TEST (ButtonImages, TinySizesRenderNothingAndDrawNothing)
{
    for (int size : {0, -3})
    {
        qvtolm::PanelLookAndFeel laf;
        // Renders real images first, so the next call has something to drop; a size without area
        // must not leave the old face in place.
        laf.renderButtonImages (30);
        laf.renderButtonImages (size);
        EXPECT_TRUE (laf.getButtonFaceImage().isNull());
        EXPECT_TRUE (qvtest::isFullyTransparent (drawButton (laf, 10, true))) << size;
    }
    qvtolm::PanelLookAndFeel laf;
    laf.renderButtonImages (1);
    EXPECT_EQ (laf.getButtonFaceImage().getWidth(), 1);
    // No result is checked: drawing a one-pixel button only has to return.
    drawButton (laf, 1, true);
}

TEST (ButtonImages, FaceIsGreyWithItsRingAndHighlightAtTheUpperRight)
{
    qvtolm::PanelLookAndFeel laf;
    laf.renderButtonImages (100); // face 70
    const auto& face = laf.getButtonFaceImage();
    EXPECT_EQ (face.getPixelAt (35, 35), juce::Colour (0xff969696));

    // The ring's centre line lies at 0.35 of the face diameter from the centre.
    const auto ring = face.getPixelAt (35, 35 - 25);
    EXPECT_GT (ring.getRed(), ring.getGreen() + 0x10);
    EXPECT_LT (ring.getRed(), 0x80);

    // Near the edge, the upper right is brighter than the lower left.
    const int in = 6;
    // The two points, (60, 10) and (10, 60), mirror each other about the centre. The ring and the
    // edge affect both alike, so a difference in brightness comes from the highlight.
    const auto upperRight = face.getPixelAt (70 - in - 4, in + 4);
    const auto lowerLeft = face.getPixelAt (in + 4, 70 - in - 4);
    EXPECT_GT (upperRight.getBrightness(), lowerLeft.getBrightness() + 0.1f);
    EXPECT_EQ (face.getPixelAt (0, 0).getAlpha(), 0);
}

TEST (ButtonImages, PressedPartSinksDarkensAndGlowsPink)
{
    qvtolm::PanelLookAndFeel laf;
    laf.renderButtonImages (60);
    const auto up = drawButton (laf, 60, false);
    const auto down = drawButton (laf, 60, true);

    // Greys fail because pink needs more blue than green, and dark reds fail because the red must
    // be above 0xc0.
    const auto pink = [] (juce::Colour c)
    { return c.getRed() > 0xc0 && c.getGreen() < 0x90 && c.getBlue() > c.getGreen(); };
    EXPECT_EQ (qvtest::centroidOf (up, pink).count, 0);
    const auto glow = qvtest::centroidOf (down, pink);
    ASSERT_GT (glow.count, 0);
    // Centred on the pressed face; the white highlight pulls it a little to the upper right.
    EXPECT_NEAR (glow.x, 9.225 + 21, 0.75);
    EXPECT_NEAR (glow.y, 9.225 + 21, 0.75);

    EXPECT_EQ (up.getPixelAt (30, 30), juce::Colour (0xff969696));
    EXPECT_LT (down.getPixelAt (30, 30).getRed(), 0x96) << "the dim disc darkens the pressed face";

    // Both framework entry points draw the same part.
    EXPECT_TRUE (qvtest::samePixels (down, drawButton (laf, 60, true, true)));
    EXPECT_TRUE (qvtest::samePixels (up, drawButton (laf, 60, false, true)));
}

//==============================================================================
TEST (LabelDrawing, DisabledLabelHasHalfAlphaTextAndOutlineButAFullFill)
{
    qvtolm::PanelLookAndFeel laf;
    laf.setKnobSize (117);

    // Calls drawLabel directly on a label without a parent, so the enabled flag is the label's own
    // and nothing else paints into the image.
    const auto render = [&] (bool enabled)
    {
        juce::Label label;
        label.setSize (80, 30);
        label.setText ("8888", juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centred);
        label.setEnabled (enabled);
        juce::Image image (juce::Image::ARGB, 80, 30, true);
        juce::Graphics g (image);
        laf.drawLabel (g, label);
        return image;
    };
    const auto enabled = render (true);
    const auto disabled = render (false);

    // Finds the darkest red level inside a margin that leaves out the outline, so the result comes
    // from the text or the fill.
    const auto darkest = [] (const juce::Image& image)
    {
        int lowest = 255;
        for (int y = 5; y < 25; ++y)
            for (int x = 10; x < 70; ++x)
                lowest = juce::jmin (lowest, (int) image.getPixelAt (x, y).getRed());
        return lowest;
    };
    EXPECT_LT (darkest (enabled), 0x40);
    // Black at half alpha over the fill's 0xe8 would give about 0x74, so half-alpha text stays
    // above 0x60 while full-alpha text falls below 0x40.
    EXPECT_GT (darkest (disabled), 0x60) << "text at half alpha over the fill";
    EXPECT_EQ (disabled.getPixelAt (5, 15), juce::Colour (0xffe8e8e8)) << "fill at full alpha";
    EXPECT_GT (disabled.getPixelAt (40, 0).getRed(), enabled.getPixelAt (40, 0).getRed()) << "outline at half alpha";
}

TEST (PopupDrawing, ItemsAndSeparators)
{
    qvtolm::PanelLookAndFeel laf;
    laf.setKnobSize (117);

    const auto renderItem = [&] (int height, bool separator, bool active, bool highlighted)
    {
        juce::Image image (juce::Image::ARGB, 120, height, true);
        juce::Graphics g (image);
        laf.drawPopupMenuItem (g, {0, 0, 120, height}, separator, active, highlighted, false, false,
                               separator ? juce::String() : "Item", {}, nullptr, nullptr);
        return image;
    };

    // Separator row: height x 0.5 - 0.5 rounded half to even.
    for (const auto& [height, row] : {std::pair{9, 4}, std::pair{10, 4}, std::pair{12, 6}})
    {
        const auto image = renderItem (height, true, true, false);
        for (int y = 0; y < height; ++y)
            EXPECT_EQ (image.getPixelAt (60, y).getAlpha() != 0, y == row) << "height " << height << " row " << y;
        EXPECT_EQ (image.getPixelAt (4, row).getAlpha(), 0) << "5 pixels off the left";
    }

    const auto highlighted = renderItem (24, false, true, true);
    EXPECT_NEAR (highlighted.getPixelAt (2, 1).getRed(), 0x41, 5);
    // Row 22 is the last highlighted one, as the highlight stays 1 pixel inside the 24 rows. The
    // fade is thus checked at both of its ends.
    EXPECT_NEAR (highlighted.getPixelAt (2, 22).getRed(), 0x1e, 5);
    EXPECT_EQ (highlighted.getPixelAt (2, 1).getAlpha(), 0xff);
    EXPECT_EQ (highlighted.getPixelAt (2, 0).getAlpha(), 0) << "1 pixel in from the item's edge";

    const auto inactive = renderItem (24, false, false, true);
    EXPECT_EQ (inactive.getPixelAt (2, 1).getAlpha(), 0) << "an inactive item is never highlighted";
    // The strongest alpha in the whole item shows that text was drawn at all and, by its upper
    // limit, that no opaque highlight lies anywhere behind it.
    int strongest = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 120; ++x)
            strongest = juce::jmax (strongest, (int) inactive.getPixelAt (x, y).getAlpha());
    EXPECT_GT (strongest, 0x40);
    EXPECT_LE (strongest, 0x80) << "half-alpha text";

    // The background fades top to bottom inside a dark border.
    juce::Image background (juce::Image::ARGB, 50, 100, true);
    {
        juce::Graphics g (background);
        laf.drawPopupMenuBackground (g, 50, 100);
    }
    // Rows 2 and 97 stay clear of the border, so they compare the fade alone; column 0 in the next
    // check is the border itself.
    EXPECT_GT (background.getPixelAt (25, 2).getRed(), background.getPixelAt (25, 97).getRed());
    EXPECT_LT (background.getPixelAt (0, 50).getRed(), background.getPixelAt (25, 50).getRed());
}

TEST (TextEditorDrawing, HasNoBackgroundOrOutline)
{
    qvtolm::PanelLookAndFeel laf;
    juce::TextEditor editor;
    juce::Image image (juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g (image);
        // Neither call may touch the image: even a fill in the background's own colour would show
        // up as alpha.
        laf.fillTextEditorBackground (g, 40, 20, editor);
        laf.drawTextEditorOutline (g, 40, 20, editor);
    }
    EXPECT_TRUE (qvtest::isFullyTransparent (image));
}

//==============================================================================
TEST (LookAndFeelArtifacts, KnobAndButtonAtTwoSizes)
{
    // Writes pictures to look at, at single and double scale. Only the writing is checked; the
    // drag of 20 turns the cap by 0.2, and position 0.6 gives 9.6, so the light is on step 10.
    for (int width : {117, 234})
    {
        qvtolm::PanelLookAndFeel laf;
        FakeKnob knob;
        knob.index = laf.registerKnob();
        laf.setKnobSize (width);
        laf.updateCapAngle (20.0f, knob.index);
        EXPECT_TRUE (qvtest::writeArtifact (drawKnob (laf, knob, 0.6f), "knob-" + juce::String (width) + ".png"));
    }
    for (int size : {40, 80})
    {
        qvtolm::PanelLookAndFeel laf;
        laf.renderButtonImages (size);
        // Twice as wide as one button: the raised state goes on the left, the pressed one on the
        // right.
        juce::Image pair (juce::Image::ARGB, size * 2, size, true);
        {
            juce::Graphics g (pair);
            g.drawImageAt (drawButton (laf, size, false), 0, 0);
            g.drawImageAt (drawButton (laf, size, true), size, 0);
        }
        EXPECT_TRUE (qvtest::writeArtifact (pair, "button-" + juce::String (size) + "-up-down.png"));
    }
}
