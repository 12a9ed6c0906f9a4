/*
 * Draws a round toggle button from three images cached at each size change: the base discs, a red
 * lamp and a dark shade. resized() takes the diameters from geometryFor(), renders the images as
 * squares of the button's height and records the shift that centres them. paintButton() draws the
 * base and adds lamp and shade only while the button is on or held down.
 */
#include "analyser/AnalyserPowerButton.h"

#include "controls/Gradients.h"
#include "controls/PanelColours.h"
#include "controls/Rounding.h"

namespace qvtolm
{

namespace
{
int A (double v)
{
    return Rounding::halfAway (v);
}

int T (double v)
{
    return Rounding::truncate (v);
}

// The gradient runs from x = d1 back to 0. It starts with no colours, so each list must supply its
// own 0.0 and 1.0 stops.
juce::ColourGradient discGradient (float d1, std::initializer_list<std::pair<double, juce::uint32>> stops)
{
    juce::ColourGradient gradient;
    gradient.point1 = {d1, 0.0f};
    gradient.point2 = {0.0f, 0.0f};
    gradient.isRadial = false;
    for (auto& stop : stops)
        gradient.addColour (stop.first, juce::Colour (stop.second));
    return gradient;
}

juce::Image makeClearedImage (int side)
{
    if (side < 1)
        return {};
    return juce::Image (juce::Image::ARGB, side, side, true);
}
} // namespace

AnalyserPowerButton::AnalyserPowerButton()
    : juce::Button ("button")
{
    setClickingTogglesState (true);
}

AnalyserPowerButton::Geometry AnalyserPowerButton::geometryFor (float height)
{
    // Height 78 gives d1 70, d2 72, disc1 68, disc2 56, disc3 46 and cap 22.
    Geometry g;
    g.d1 = T (A (height * 0.8974359));
    if (g.d1 % 2 != 0)
        g.d1 -= 1;
    g.d2 = T (A ((float) g.d1 / 70.0f + (float) g.d1));
    if (g.d2 % 2 != 0)
        g.d2 += 1;
    g.disc1 = A (g.d1 * 0.9714286);
    g.disc2 = T (A (g.d1 * 0.8));
    // Nested discs must differ by an even number, so that the ring between them is equally wide on
    // both sides in whole pixels. Each test uses the already corrected larger disc, so the order
    // matters. At height 67, disc3 comes to 39 inside a disc2 of 48 and drops to 38, leaving 5 px
    // on each side.
    if ((g.disc1 - g.disc2) % 2 != 0)
        g.disc2 -= 1;
    g.disc3 = T (A (g.d1 * 0.6571429));
    if ((g.disc2 - g.disc3) % 2 != 0)
        g.disc3 -= 1;
    g.cap = T (A (g.d1 * 0.3142857));
    if ((g.disc3 - g.cap) % 2 != 0)
        g.cap -= 1;
    return g;
}

void AnalyserPowerButton::resized()
{
    const auto H = (float) getHeight();
    const float c = H / 2.0f;
    const auto geo = geometryFor (H);
    const auto d1 = (float) geo.d1;
    const auto d2 = (float) geo.d2;
    const float r1 = d1 / 2.0f;
    const float r2 = d2 / 2.0f;
    const auto D3 = (float) geo.disc3;
    const auto D4 = (float) geo.cap;

    // Half the spare width, 11 for a 100 x 78 button; negative when the button is narrower than
    // tall.
    imageOffset = (float) (getWidth() - getHeight()) / 2.0f;

    const int side = (int) H;
    baseImage = makeClearedImage (side);
    lampImage = makeClearedImage (side);
    shadeImage = makeClearedImage (side);
    // The three images share one side, so this test covers the other two.
    if (baseImage.isNull())
        return;

    const float p = (H - D4) / 2.0f;
    {
        juce::Graphics g (baseImage);

        // The shadow falls down and slightly to the right: 1 px across and 3 px down when d1 is
        // 70.
        const float sx = c + d1 / 70.0f;
        const float sy = c + 3.0f * d1 / 70.0f;
        juce::ColourGradient shadow (juce::Colour (0xff000000), sx, sy, PanelColours::transparent, sx + r2, sy, true);
        shadow.addColour (0.7, juce::Colour (0xff000000));
        g.setGradientFill (shadow);
        g.fillEllipse (sx - r2, sy - r2, d2, d2);

        // Each disc leaves the context clipped to itself, so the next one and the cap stay inside.
        renderConicalGradient (g, discGradient (d1, {{0.0, 0xff6e6464}, {0.18, 0xffd8d2cd}, {0.32, 0xffd7cecc}, {0.5, 0xff64645f}, {0.68, 0xff8f8c87}, {0.82, 0xff928b85}, {1.0, 0xff6e6464}}),
                               (float) geo.disc1, H, 0.0f, 0.0f, 0.0f);
        // Smaller than disc1, which stays visible as a ring 6 px wide at height 78.
        renderConicalGradient (g, discGradient (d1, {{0.0, 0xff6e6464}, {0.13, 0xffbbb4b0}, {0.37, 0xffb4b4b4}, {0.5, 0xff6a6464}, {0.63, 0xffbbb4b0}, {0.87, 0xffb4b4b4}, {1.0, 0xff6e6464}}),
                               (float) geo.disc2, H, 0.0f, 0.0f, 0.0f);
        renderConicalGradient (g, discGradient (d1, {{0.0, 0xff6d6364}, {0.15, 0xffbab4b0}, {0.35, 0xffb4b4b4}, {0.5, 0xff696364}, {0.65, 0xffbbb4af}, {0.85, 0xffb3b4b4}, {1.0, 0xff6e6464}}),
                               D3, H, 0.0f, 0.0f, 0.0f);

        const auto ringPos = (float) A ((H - D3) / 2.0f);
        g.setColour (juce::Colour (0xff161616).withAlpha ((juce::uint8) 0xbf));
        g.drawEllipse (ringPos, ringPos, D3 + 0.1f * H / 78.0f, D3 + 0.1f * H / 78.0f, d1 / 140.0f);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3c3c3c), 0.0f, p, juce::Colour (0xff2d2d2d), 0.0f, p + D4, false));
        g.fillEllipse (p, p, D4, D4);

        g.setColour (juce::Colour (0xff505050).withAlpha ((juce::uint8) 0x99));
        g.drawEllipse (p, p, D4, D4, d1 / 350.0f);
    }
    {
        juce::Graphics g (lampImage);
        // The inset is taken off both sides, so the lamp stays centred on the cap and leaves the
        // cap's outline visible. At height 78 the cap starts at 28 and is 22 wide; the lamp starts
        // at 28.25 and is 21.5 wide.
        const float q = p + d1 / 280.0f;
        const float e = D4 - d1 / 140.0f;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffc463c), 0.0f, q, juce::Colour (0xfffc1e20), 0.0f, q + e, false));
        g.fillEllipse (q, q, e, e);
    }
    {
        juce::Graphics g (shadeImage);
        const float cy = c + 3.0f * d1 / 70.0f;
        // Clear out to half of r1, then darkening towards black at r1. At height 78 black would be
        // reached at 35 px, beyond the 23 px radius of the filled disc, so its edge is only partly
        // darkened.
        juce::ColourGradient shade (PanelColours::transparent, c, cy, juce::Colour (0xff000000), c + r1, cy, true);
        shade.addColour (0.5, PanelColours::transparent);
        g.setGradientFill (shade);
        const float o = (H - D3) / 2.0f;
        g.fillEllipse (o, o, D3, D3);
    }
}

void AnalyserPowerButton::paintButton (juce::Graphics& g, bool, bool down)
{
    if (baseImage.isNull())
        return;

    const auto t = juce::AffineTransform::translation ((float) T (imageOffset), 0.0f);
    g.drawImageTransformed (baseImage, t);

    // A press lights the lamp at once, although the toggle state flips only when the click
    // completes.
    if (!down && !getToggleState())
        return;

    g.drawImageTransformed (lampImage, t);
    // Applies to the shade alone, as the lamp is already drawn: full strength while held, three
    // quarters when merely on.
    g.setOpacity (down ? 1.0f : 0.75f);
    g.drawImageTransformed (shadeImage, t);
}

} // namespace qvtolm
