/*
 * Draws a panel's knobs, round buttons, labels and popup menus, the first two from images rendered
 * once per size. setKnobSize derives the measures and renders the knob's layers; a draw then
 * merges the still ones, scales the result to the screen's pixels and keeps one finished picture
 * per knob until an angle, the scale or a layer changes. registerKnob hands out the index under
 * which a knob's cap phase, angle and picture are kept, and a knob without one is not drawn.
 * Buttons work alike through renderButtonImages. Labels and menus are painted directly, but take
 * their text sizes from the knob scale.
 */
#include "controls/PanelLookAndFeel.h"

#include "controls/CapKnob.h"
#include "controls/Gradients.h"
#include "controls/PanelColours.h"
#include "controls/RenderNoise.h"
#include "controls/Rounding.h"
#include "resources/EmbeddedFonts.h"

#include <cmath>

namespace qvtolm
{

namespace
{
// Sweep of the dots drawn into the body. PanelKnob sets the same angles on its slider; if the two
// differ, the light no longer lands on the dots.
constexpr float rotaryStart = 3.7699113f; // 1.2 pi, lower left
constexpr float rotaryRange = 5.026548f;  // 1.6 pi, to lower right
constexpr float twoPi = 6.2831855f;
// Steps between 17 positions, both ends included. The factor 0.0625 used with it further down is
// 1/16 and must change along with it.
constexpr int numPointerSteps = 16;

const juce::Colour popupText{0xffb2b5be};

bool isDrawable (const juce::Image& image)
{
    return image.isValid();
}

// A layer is a null image when its size rounds below one pixel, as replaceImage returns it; such a
// layer is left out.
void drawIfValid (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform)
{
    if (isDrawable (image))
        g.drawImageTransformed (image, transform, false);
}

// An opaque grey noise image, each row at `levelOfRow(y)` plus grain below `grainRange`.
template <typename LevelOfRow>
juce::Image makeNoiseImage (int side, int grainRange, LevelOfRow levelOfRow)
{
    // Left uncleared because the loops write each pixel. The side must be at least 1, which the
    // callers make sure of by testing their own target image first.
    juce::Image noise (juce::Image::ARGB, side, side, false);
    juce::Image::BitmapData pixels (noise, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < side; ++y)
    {
        const int level = levelOfRow (y);
        auto* line = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));
        for (int x = 0; x < side; ++x)
        {
            const auto grey = (juce::uint8) juce::jlimit (0, 255, level + RenderNoise::next() % grainRange);
            line[x].setARGB (0xff, grey, grey, grey);
        }
    }
    return noise;
}

// Packs a width and colour stops for renderConicalGradient. The callers give the same colour at
// 0.0 and 1.0, so that the pattern closes without a seam, and start at 0.0, where JUCE expects a
// gradient's first colour.
juce::ColourGradient conicGradient (float width, std::initializer_list<std::pair<double, juce::uint32>> stops)
{
    juce::ColourGradient gradient;
    gradient.point1 = {width, 0.0f};
    gradient.point2 = {0.0f, 0.0f};
    gradient.isRadial = false;
    for (const auto& stop : stops)
        gradient.addColour (stop.first, juce::Colour (stop.second));
    return gradient;
}

// Stop 1.0 lies on the circle of the given radius. Further out the last colour continues, so with
// a transparent last stop a fill paints nothing outside the circle.
juce::ColourGradient radialGradient (juce::Point<float> centre, float radius,
                                     std::initializer_list<std::pair<double, juce::Colour>> stops)
{
    juce::ColourGradient gradient;
    gradient.point1 = centre;
    gradient.point2 = centre.translated (radius, 0.0f);
    gradient.isRadial = true;
    for (const auto& stop : stops)
        gradient.addColour (stop.first, stop.second);
    return gradient;
}

juce::Path ellipsePath (float x, float y, float w, float h)
{
    juce::Path p;
    p.addEllipse (x, y, w, h);
    return p;
}
} // namespace

PanelLookAndFeel::PanelLookAndFeel()
    : PanelLookAndFeel (KnobProportions{})
{
}

PanelLookAndFeel::PanelLookAndFeel (KnobProportions proportions)
    : knobProportions (proportions)
    , regularFont (EmbeddedFonts::createFont (EmbeddedFonts::Face::calibriRegular))
    , boldFont (EmbeddedFonts::createFont (EmbeddedFonts::Face::calibriBold).withExtraKerningFactor (0.06f))
{
}

PanelLookAndFeel::~PanelLookAndFeel() = default;

// Gives a transparent image with a pixel buffer of its own, or a null one below 1 x 1. Images
// share their pixels by reference, so clearing the old one also blanks it for caches that still
// hold it; those see the new buffer as a changed layer and rebuild on the next draw.
juce::Image PanelLookAndFeel::replaceImage (juce::Image& old, int width, int height)
{
    if (old.isValid())
        old.clear (old.getBounds());
    if (width < 1 || height < 1)
        return {};
    return juce::Image (juce::Image::ARGB, width, height, true);
}

//==============================================================================
int PanelLookAndFeel::registerKnob()
{
    // The size before adding is the new index; the three arrays grow together, so one index fits
    // them all. The atomic is heap-allocated, since it can be neither copied nor moved when an
    // array grows.
    const int index = capPhases.size();
    capPhases.add (0.0f);
    capStartPhases.add (new std::atomic<float> (0.0f));
    capAngles.add (rotaryStart);
    return index;
}

void PanelLookAndFeel::storeCapStartPhase (int knob)
{
    if (!juce::isPositiveAndBelow (knob, capPhases.size()))
        return;
    // Freezes the phase at the press. updateCapAngle adds the whole way from there, not the last
    // step, so the start must not move during a drag.
    capStartPhases[knob]->exchange (capPhases.getUnchecked (knob));
}

void PanelLookAndFeel::updateCapAngle (float dragDelta, int knob)
{
    if (!juce::isPositiveAndBelow (knob, capPhases.size()))
        return;
    // 100 units are a full turn and fmod drops whole turns, keeping the sign. From 0.5 a delta of
    // 75.5 gives 1.255, then 0.255, cut to 0.25, a quarter turn. Steps of a hundredth, 3.6
    // degrees, also let smaller moves reuse the finished picture.
    float phase = std::fmod (capStartPhases[knob]->load() + dragDelta / 100.0f, 1.0f);
    phase = (float) Rounding::truncate (phase * 100.0f) / 100.0f;
    capPhases.set (knob, phase);
    capAngles.set (knob, phase * twoPi);
}

float PanelLookAndFeel::getCapPhase (int knob) const
{
    return capPhases[knob];
}

float PanelLookAndFeel::getCapAngle (int knob) const
{
    return capAngles[knob];
}

//==============================================================================
void PanelLookAndFeel::setKnobSize (int width)
{
    width = juce::jmax (0, width);
    if (width == knobWidth)
        return;

    scale = (float) width / knobProportions.designWidth;
    labelFont = regularFont.withHeight (juce::jlimit (0.1f, 10000.0f, scale * 14.0f));
    knobWidth = width;
    knobCentre = (float) width * 0.5f;
    // At least one pixel on each side: a width of 72 with a ring of 9 leaves a cap of 54 and a
    // radius of 27.
    ringWidth = (float) juce::jmax (1, Rounding::halfAway (scale * knobProportions.ringWidth));
    // Widths under three pixels leave no cap; keep it empty rather than negative.
    capDiameter = (float) juce::jmax (0, Rounding::halfAway ((float) width - 2.0f * ringWidth));
    capRadius = capDiameter * 0.5f;
    capRimWidth = (float) Rounding::halfAway (scale * 1.25f);

    renderCapReflections();
    renderCapImages();
    renderKnobBody();
    renderKnobShadow();
}

void PanelLookAndFeel::renderKnobBody()
{
    const float s = scale;
    const int w = knobWidth;
    const float wf = (float) w;
    const float c = knobCentre;
    const float r = capRadius;

    bodyImage = replaceImage (bodyImage, w, w);
    // T is the diameter of a dot, R the distance from the knob's centre to a dot's centre.
    // drawRotarySlider repeats the factors 9.36 and 23.4 to put the light on a dot, so change them
    // together.
    const int T = Rounding::halfAway (7.5f * s);
    const float R = 9.36f * s + r;

    if (bodyImage.isValid())
    {
        juce::Graphics g (bodyImage);

        g.setGradientFill (radialGradient ({c, c}, c - 6.14f * s,
                                           {{0.0, juce::Colours::black}, {0.95, juce::Colours::black}, {1.0, PanelColours::transparent}}));
        g.fillEllipse (0.0f, 0.0f, wf, wf);

        g.setColour (juce::Colours::black);
        g.drawEllipse (8.64f * s, 8.64f * s, wf - 17.28f * s, wf - 17.28f * s, 0.36f * s);

        // Outline and metal ring are inset by 8.64 units on each side, hence 17.28 off the
        // diameter. The ring is 1.25 wide, which puts the face at 8.64 + 1.25 = 9.89 and takes
        // 19.78 off its diameter.
        renderConicalGradient (g,
                               conicGradient (wf, {{0.0, 0xffaaaaaa}, {0.08, 0xff3c3c3c}, {0.15, 0xff2d2d2d}, {0.4, 0xffc3c3c3}, {0.5, 0xffc8c8c8}, {0.75, 0xff323232}, {0.87, 0xff323232}, {1.0, 0xffaaaaaa}}),
                               wf - 17.28f * s, wf, 0.0f, 0.0f, 1.25f * s);

        // The face clip stays for the dots too: they lie inside the face.
        g.reduceClipRegion (ellipsePath (9.89f * s, 9.89f * s, wf - 19.78f * s, wf - 19.78f * s));
        // Brightens the face toward the top: with w = 100, row 0 has level 12 + 14 = 26, row 50
        // has 20 and row 99 has 14, before the grain is added.
        const auto noise = makeNoiseImage (w, 6, [w] (int y)
                                           { return Rounding::halfEven ((1.0 - (double) y / w) * 12.0) + 14; });
        g.drawImageAt (noise, 0, 0);

        if (T >= 1)
        {
            const float Tf = (float) T;
            juce::Image dot (juce::Image::ARGB, T, T, true);
            {
                juce::Graphics dg (dot);
                dg.setGradientFill (radialGradient ({Tf * 0.5f, Tf * 0.5f}, Tf * 0.5f,
                                                    {{0.0, juce::Colour (0xff646464)}, {1.0, juce::Colour (0xff3e3e3e)}}));
                dg.fillEllipse (0.0f, 0.0f, Tf, Tf);
            }
            const auto dotOutline = ellipsePath (-Tf * 0.5f, -R - Tf * 0.5f, Tf, Tf);
            for (int i = 0; i <= numPointerSteps; ++i)
            {
                // Angles run clockwise from the top: dot 0 sits at 1.2 pi, dot 8 at 2 pi, straight
                // up, and dot 16 at 2.8 pi.
                const float angle = rotaryStart + (float) i * 0.0625f * rotaryRange;
                g.setColour (juce::Colour (0xff787878).withAlpha ((juce::uint8) 0x40));
                // The dot is centred on the origin and raised by R, then turned, then moved to the
                // knob's centre; turning it after the last move would swing it round the image's
                // corner. The outline path already has the raise built in.
                g.drawImageTransformed (dot, juce::AffineTransform::translation (-Tf * 0.5f, -Tf * 0.5f - R).rotated (angle).translated (c, c), false);
                g.strokePath (dotOutline, juce::PathStrokeType (0.25f * s), juce::AffineTransform::rotation (angle).translated (c, c));
            }
        }
    }

    const float P = 23.4f * s;
    const int lightSide = Rounding::halfEven (P);
    pointerLightImage = replaceImage (pointerLightImage, lightSide, lightSide);
    if (pointerLightImage.isNull())
        return;

    juce::Graphics g (pointerLightImage);
    juce::Image led;
    renderLedLight (led, (float) T, juce::Colour (0xffe01515));
    // Offset that centres a picture 2 T wide: at scale 1, T is 8 and (23.4 - 16) / 2 = 3.7, cut to
    // 3.
    const int k = Rounding::truncate ((P - 2.0f * (float) T) / 2.0f);
    if (led.isValid())
        g.drawImageAt (led, k, k);

    // The knob centre lies R below the light; the cap's edge next to the light glows red.
    const float halfP = (float) Rounding::halfAway (P / 2.0f);
    g.reduceClipRegion (ellipsePath (halfP - r, halfP + 9.36f * s, capDiameter, capDiameter));
    g.setGradientFill (radialGradient ({P / 2.0f, P / 2.0f}, P / 2.0f,
                                       {{0.0, juce::Colour (0xffe01515)}, {0.8, juce::Colour (0xffe01515)}, {1.0, juce::Colour (0x00e01515)}}));
    g.fillAll();
}

void PanelLookAndFeel::renderKnobShadow()
{
    const float s = scale;
    const float c = knobCentre;
    const float r = capRadius;
    const float d = capDiameter;

    shadowImage = replaceImage (shadowImage, knobWidth, knobWidth);
    if (shadowImage.isNull())
        return;

    juce::Graphics g (shadowImage);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
    g.drawEllipse (c - r, c - r, d, d, 0.18f * s);

    const float D = juce::jmax (0.72f * s, 2.0f) + d;
    const juce::Point<float> centre (c + 1.625f * s, c + 4.68f * s);
    g.setGradientFill (radialGradient (centre, D / 2.0f,
                                       {{0.0, juce::Colours::black}, {0.5, juce::Colours::black}, {1.0, PanelColours::transparent}}));
    g.fillEllipse (centre.x - D / 2.0f, centre.y - D / 2.0f, D, D);
}

void PanelLookAndFeel::renderCapReflections()
{
    const int d = (int) capDiameter;
    const float df = capDiameter;
    const float e = capRimWidth;

    reflectionsImage = replaceImage (reflectionsImage, d, d);
    if (reflectionsImage.isNull())
        return;

    juce::Graphics g (reflectionsImage);
    // Two dark sectors, centred on 0.0 and 0.5, with clear gaps between. This pass takes the rim
    // at alpha 0x40; the next, 2 e narrower, takes the part inside it at 0x17.
    renderConicalGradient (g,
                           conicGradient (df, {{0.0, 0x40000000}, {0.13, 0x00000000}, {0.37, 0x00000000}, {0.5, 0x41000000}, {0.63, 0x00000000}, {0.87, 0x00000000}, {1.0, 0x40000000}}),
                           df, df, 0.0f, 0.0f, e);
    renderConicalGradient (g,
                           conicGradient (df, {{0.0, 0x17000000}, {0.13, 0x00000000}, {0.37, 0x00000000}, {0.5, 0x17000000}, {0.63, 0x00000000}, {0.87, 0x00000000}, {1.0, 0x17000000}}),
                           df - 2.0f * e, df, 0.0f, 0.0f, 0.0f);
}

void PanelLookAndFeel::renderCapImages()
{
    capRimWidth = (float) Rounding::halfAway (scale * 1.25f);
    const float e = capRimWidth;
    const int d = Rounding::halfEven (capDiameter);
    const float df = (float) d;

    capRimImage = replaceImage (capRimImage, d, d);
    if (capRimImage.isValid())
    {
        juce::Graphics g (capRimImage);
        // The rim reaches 2 px further in than e, where the texture's circle begins, so the
        // overlap leaves no gap between their soft edges.
        renderConicalGradient (g,
                               conicGradient (df, {{0.0, 0xffaaaaaa}, {0.08, 0xfff0f0f0}, {0.15, 0xffa0a0a0}, {0.4, 0xffffffff}, {0.5, 0xfffafafa}, {0.75, 0xffb9b9b9}, {0.87, 0xff646464}, {1.0, 0xffaaaaaa}}),
                               df, df, 0.0f, 0.0f, e + 2.0f);
    }

    capTextureImage = replaceImage (capTextureImage, d, d);
    if (capTextureImage.isValid())
    {
        // The rounding leaves two levels: with d = 50, rows 0 to 24 get 1 + 145 = 146, and from
        // row 25, where 0.5 rounds to the even 0, it is 145.
        const auto noise = makeNoiseImage (d, 15, [d] (int y)
                                           { return Rounding::halfEven (1.0 - (double) y / d) + 145; });
        juce::Graphics g (capTextureImage);
        g.reduceClipRegion (ellipsePath (e, e, df - 2.0f * e, df - 2.0f * e));
        g.drawImageAt (noise, 0, 0);
    }
}

//==============================================================================
int PanelLookAndFeel::getPointerStep (float sliderPos)
{
    if (!std::isfinite (sliderPos))
        return 0;
    // Snaps to the nearest dot: 0.4 gives 6.4 and step 6, 0.97 gives 15.52 and step 16. Positions
    // outside 0 to 1 stop at the ends.
    return juce::jlimit (0, numPointerSteps, Rounding::halfAway (sliderPos * (float) numPointerSteps));
}

float PanelLookAndFeel::getPointerAngle (float sliderPos, float rotaryStartAngle, float rotaryEndAngle)
{
    // Step 6 on the knob's own sweep is 3.770 + 6 / 16 * 5.027 = 5.655 rad, the angle of dot 6.
    // The light thus jumps from dot to dot while the cap turns in finer steps.
    return rotaryStartAngle + (float) getPointerStep (sliderPos) * 0.0625f * (rotaryEndAngle - rotaryStartAngle);
}

PanelLookAndFeel::Picture& PanelLookAndFeel::knobPicture (int knob)
{
    // Grows on demand up to the index, which must not be negative. The pictures sit behind
    // pointers, so a reference returned earlier stays valid when the vector grows.
    while ((int) knobPictures.size() <= knob)
        knobPictures.push_back (std::make_unique<Picture>());
    return *knobPictures[(size_t) knob];
}

const juce::Image& PanelLookAndFeel::knobBase()
{
    const PictureLayers layers{bodyImage, shadowImage, capRimImage};
    // The three still layers are merged again when one of them was replaced or the width changed.
    // The key is empty because no angle enters here.
    if (!knobBasePicture.isFor (layers, {}) || knobBasePicture.image.getWidth() != knobWidth)
    {
        knobBasePicture.image = juce::Image (juce::Image::ARGB, juce::jmax (1, knobWidth), juce::jmax (1, knobWidth), true);
        knobBasePicture.layers = layers;
        juce::Graphics g (knobBasePicture.image);
        drawIfValid (g, bodyImage, {});
        drawIfValid (g, shadowImage, {});
        drawIfValid (g, capRimImage, juce::AffineTransform::translation (knobCentre - capRadius, knobCentre - capRadius));
    }
    return knobBasePicture.image;
}

const PanelLookAndFeel::ScreenLayers& PanelLookAndFeel::knobLayersAt (float pixelScale)
{
    const PictureLayers from{knobBase(), capTextureImage, reflectionsImage, pointerLightImage};
    // One set of scaled layers serves the knobs of this look and feel. It holds a single pixel
    // scale, so a draw at another scale replaces it; a new knob size shows up through the layers
    // compared in from.
    if (screenLayers.scale != pixelScale || screenLayers.from != from)
    {
        screenLayers.base = ScreenImage::resized (from[0], pixelScale);
        screenLayers.texture = ScreenImage::resized (from[1], pixelScale);
        screenLayers.reflections = ScreenImage::resized (from[2], pixelScale);
        screenLayers.light = ScreenImage::resized (from[3], pixelScale);
        screenLayers.from = from;
        screenLayers.scale = pixelScale;
    }
    return screenLayers;
}

bool PanelLookAndFeel::restartKnobPicture (Picture& picture, const ScreenLayers& layers, const PictureLayers& madeOf,
                                           const PictureKey& key, float capAngle, float p) const
{
    // True tells the caller that the picture was started afresh and still lacks the light; false
    // means the stored one can be shown as it is.
    if (picture.isFor (madeOf, key) && picture.image.getWidth() == layers.base.getWidth())
        return false;

    picture.image = juce::Image (juce::Image::ARGB, layers.base.getWidth(), layers.base.getHeight(), true);
    picture.layers = madeOf;
    picture.key = key;

    juce::Graphics pg (picture.image);
    const float c = knobCentre * p;
    const float r = capRadius * p;
    pg.drawImageAt (layers.base, 0, 0);
    // Moved by half its side to the origin, turned there and put on the centre, so the texture
    // spins in place. The reflections get no rotation: the lighting stays still while the cap
    // turns.
    drawIfValid (pg, layers.texture, juce::AffineTransform::translation (-r, -r).rotated (capAngle).translated (c, c));
    const auto t = (float) Rounding::truncate (knobCentre - capRadius) * p;
    drawIfValid (pg, layers.reflections, juce::AffineTransform::translation (t, t));
    return true;
}

void PanelLookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int, int, float sliderPos,
                                         float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto* capKnob = dynamic_cast<const CapKnob*> (&slider);
    if (capKnob == nullptr || knobWidth < 1)
        return;
    const int knob = capKnob->getCapKnobIndex();
    if (!juce::isPositiveAndBelow (knob, capAngles.size()))
        return;

    const float capAngle = capAngles.getUnchecked (knob);
    const float angle = getPointerAngle (sliderPos, rotaryStartAngle, rotaryEndAngle);
    const float p = ScreenImage::pixelScaleOf (g);
    const auto& layers = knobLayersAt (p);
    auto& picture = knobPicture (knob);
    const PictureLayers madeOf{layers.base, layers.texture, layers.reflections, layers.light};
    // Holds the values besides the layers that change the picture; a new one that affects the
    // drawing has to join it, or a stale picture is shown.
    const PictureKey key{capAngle, angle, p};

    // The body, shadow and rim lie under the turning texture, the fixed reflections and the light,
    // all placed as at the knob's own size and scaled to the pixels it covers.
    if (restartKnobPicture (picture, layers, madeOf, key, capAngle, p))
    {
        juce::Graphics pg (picture.image);
        const float c = knobCentre * p;
        const float P = scale * 23.4f * p;
        const float R = (scale * 9.36f + capRadius) * p;
        drawIfValid (pg, layers.light, juce::AffineTransform::translation (-P / 2.0f, -P / 2.0f - R).rotated (angle).translated (c, c));
    }
    ScreenImage::blit (g, picture.image, p);
}

//==============================================================================
void PanelLookAndFeel::renderButtonImages (int size)
{
    if ((float) size == buttonSize)
        return;
    buttonSize = (float) size;
    buttonHalfSize = (float) size * 0.5f;

    // For size 40: face 28, shadow 32, face offset (40 - 28) / 2 = 6 and shadow offset 7.2. The
    // shadow, drawn from 7, ends at 39 and stays inside the button.
    const int f = Rounding::halfAway (size * 0.7);
    const int S = Rounding::halfAway (size * 0.8);
    faceOffset = (float) Rounding::halfAway ((size - f) * 0.5);
    shadowOffset = faceOffset * 1.2f;

    buttonShadowImage = replaceImage (buttonShadowImage, S, S);
    buttonFaceImage = replaceImage (buttonFaceImage, f, f);
    buttonDimImage = replaceImage (buttonDimImage, f, f);
    buttonGlowImage = replaceImage (buttonGlowImage, f, f);

    const float ff = (float) f;
    const float Sf = (float) S;

    if (buttonShadowImage.isValid())
    {
        juce::Graphics g (buttonShadowImage);
        g.setGradientFill (radialGradient ({Sf / 2.0f, Sf / 2.0f}, Sf / 2.0f,
                                           {{0.0, juce::Colours::black}, {0.5, juce::Colours::black}, {1.0, PanelColours::transparent}}));
        g.fillAll();
    }

    if (f < 1)
        return;

    {
        juce::Graphics g (buttonDimImage);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x13));
        g.fillEllipse (0.0f, 0.0f, ff, ff);
    }

    {
        juce::Graphics g (buttonFaceImage);
        g.setColour (juce::Colour (0xff969696));
        g.fillEllipse (0.0f, 0.0f, ff, ff);

        g.setGradientFill (radialGradient ({ff / 2.0f, ff / 2.0f}, ff / 2.0f,
                                           {{0.0, PanelColours::transparent}, {0.87, PanelColours::transparent}, {1.0, juce::Colours::black.withAlpha ((juce::uint8) 0x33)}}));
        g.fillEllipse (0.0f, 0.0f, ff, ff);

        // A crescent of the highlight on the upper right edge: the ring pattern clipped to the
        // face circle moved right and up.
        juce::Image highlight (juce::Image::ARGB, f, f, true);
        {
            juce::Graphics hg (highlight);
            renderConicalGradient (hg,
                                   conicGradient (ff, {{0.0, 0x00ffffff}, {0.25, 0xffffffff}, {0.3, 0xffffffff}, {0.35, 0xffffffff}, {1.0, 0x00ffffff}}),
                                   ff, ff, 0.0f, 0.0f, 0.1f * ff);
        }
        juce::Image crescent (juce::Image::ARGB, f, f, true);
        {
            juce::Graphics cg (crescent);
            cg.reduceClipRegion (ellipsePath (0.3f * ff, -0.3f * ff, ff, ff));
            cg.drawImageAt (highlight, 0, 0);
        }
        g.drawImageAt (crescent, 0, 0);

        // Radius 0.95 - 0.5 = 0.45 of the face, solid to 0.86 of that. On a face of 28 px it
        // covers the shading and crescent up to 10.8 px from the centre, fades out at 12.6 and
        // leaves them on the edge, at 14.
        juce::ColourGradient flat (juce::Colour (0xff969696), ff / 2.0f, ff / 2.0f, juce::Colour (0x00969696), 0.95f * ff, ff / 2.0f, true);
        flat.addColour (0.86, juce::Colour (0xff969696));
        g.setGradientFill (flat);
        g.fillAll();

        g.setColour (juce::Colour (0xff5a3232));
        // The stroke is 2 px on a 27 px face and runs at radius 0.35 ff. The glow below peaks at
        // 0.7 of half the face, the same 0.35 ff, so a pressed button lights up this ring.
        g.drawEllipse (0.15f * ff, 0.15f * ff, 0.7f * ff, 0.7f * ff, ff * 2.0f / 27.0f);
    }

    {
        juce::Graphics g (buttonGlowImage);
        g.setGradientFill (radialGradient ({ff / 2.0f, ff / 2.0f}, ff / 2.0f,
                                           {{0.0, juce::Colour (0x00ff3b5e)}, {0.45, juce::Colour (0x00ff3b5e)}, {0.7, juce::Colour (0xffff3b5e)}, {0.95, juce::Colour (0x00ff3b5e)}, {1.0, juce::Colour (0x00ff3b5e)}}));
        g.fillEllipse (0.0f, 0.0f, ff, ff);
    }
}

PanelLookAndFeel::ButtonPartLayout PanelLookAndFeel::getButtonPartLayout (bool isButtonDown) const
{
    if (!isButtonDown)
    {
        const auto q = (float) Rounding::truncate (shadowOffset);
        const auto p = (float) Rounding::truncate (faceOffset);
        return {{q, q}, {p, p}};
    }
    // A pressed cap moves closer to its shadow. At size 100 the offsets are 15 and 18: released
    // they are used as they are, pressed the shadow goes to 18 - 1 = 17 and the face to 15.375.
    const auto q = (float) Rounding::truncate (shadowOffset - (float) Rounding::halfAway (shadowOffset * 0.05f));
    const float p = 1.025f * faceOffset;
    return {{q, q}, {p, p}};
}

void PanelLookAndFeel::drawButtonPart (juce::Graphics& g, bool isButtonDown)
{
    if (buttonShadowImage.isNull() && buttonFaceImage.isNull())
        return;
    const auto layout = getButtonPartLayout (isButtonDown);
    // One stored picture for each state. The images and offsets passed along cover what the lambda
    // draws with, apart from the state, which picks the slot.
    paintPicture (g, buttonPictures[isButtonDown ? 1 : 0], (int) buttonSize,
                  {buttonShadowImage, buttonFaceImage, buttonDimImage, buttonGlowImage}, {faceOffset, shadowOffset},
                  [&] (juce::Graphics& pg)
                  {
                      const auto at = [] (juce::Point<float> p)
                      { return juce::AffineTransform::translation (p.x, p.y); };

                      drawIfValid (pg, buttonShadowImage, at (layout.shadow));
                      drawIfValid (pg, buttonFaceImage, at (layout.face));
                      if (isButtonDown)
                      {
                          drawIfValid (pg, buttonDimImage, at (layout.face));
                          drawIfValid (pg, buttonGlowImage, at (layout.face));
                      }
                  });
}

void PanelLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button&, const juce::Colour&, bool, bool isButtonDown)
{
    drawButtonPart (g, isButtonDown);
}

void PanelLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton&, bool, bool isButtonDown)
{
    drawButtonPart (g, isButtonDown);
}

//==============================================================================
void PanelLookAndFeel::fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor&) {}

void PanelLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) {}

juce::Font PanelLookAndFeel::getLabelFont (juce::Label&)
{
    return labelFont;
}

void PanelLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto bounds = juce::Rectangle<float> (0.0f, 0.0f, (float) label.getWidth(), (float) label.getHeight());
    const float corner = scale * 5.0f;

    g.setColour (labelFillColour);
    g.fillRoundedRectangle (bounds, corner);

    if (!label.isBeingEdited())
    {
        const float alpha = label.isEnabled() ? 1.0f : 0.5f;
        g.setColour (labelTextColour.withMultipliedAlpha (alpha));
        g.setFont (labelFont);

        const auto textArea = label.getBorderSize()
                                  .subtractedFrom (label.getLocalBounds())
                                  .translated (0, Rounding::halfEven (scale));
        // At least one line, even when the area is lower than the font: 30 px with a 14 px font
        // gives 2, 10 px gives 1.
        const int maxLines = juce::jmax (1, Rounding::truncate ((float) textArea.getHeight() / labelFont.getHeight()));
        g.drawFittedText (label.getText(), textArea, label.getJustificationType(), maxLines, label.getMinimumHorizontalScale());

        g.setColour (labelOutlineColour.withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour (labelOutlineColour);
    }

    g.drawRoundedRectangle (bounds, corner, 1.0f);
}

//==============================================================================
juce::Font PanelLookAndFeel::getPopupMenuFont()
{
    return regularFont.withHeight (scale * 15.0f);
}

void PanelLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff373737), 0.0f, 0.0f, juce::Colour (0xff282828), 0.0f, (float) height, false));
    g.fillAll();
    g.setColour (juce::Colour (0x99000000));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 1.0f);
}

void PanelLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& sectionName)
{
    g.setFont (boldFont.withHeight (scale * 15.0f));
    g.setColour (popupText);
    // The text stands on the lower edge of the upper 80 %: a 30 px header uses 24 and leaves 6 px
    // free below.
    g.drawFittedText (sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16,
                      Rounding::truncate ((float) area.getHeight() * 0.8f), juce::Justification::bottomLeft, 1);
}

void PanelLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                          bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                          const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour*)
{
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        r.removeFromTop (Rounding::halfEven ((float) r.getHeight() * 0.5f - 0.5f));
        g.setColour (popupText.withAlpha ((juce::uint8) 0x4c));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    auto r = area.reduced (1);

    if (isHighlighted && isActive)
    {
        juce::ColourGradient highlight (juce::Colour (0xff414141), 0.0f, 0.0f, juce::Colour (0xff1e1e1e), 0.0f, (float) r.getHeight(), false);
        highlight.addColour (0.5, juce::Colour (0xff282828));
        g.setGradientFill (highlight);
        g.fillRect (r);
        g.setColour (popupText);
    }
    else
    {
        g.setColour (popupText.withMultipliedAlpha (isActive ? 1.0f : 0.5f));
    }

    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    auto font = getPopupMenuFont();
    // Shrinks the font to the row: a height of 26 px allows at most 20.
    const float maxFontHeight = (float) r.getHeight() / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    g.setFont (font);

    // Taken off even without an icon or tick, so plain and ticked items line up; an icon adds half
    // a column more. A given icon wins over the tick.
    const auto iconArea = r.removeFromLeft (juce::jmax (0, Rounding::halfEven (maxFontHeight))).toFloat();
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        r.removeFromLeft (juce::jmax (0, Rounding::halfEven (maxFontHeight * 0.5f)));
    }
    else if (isTicked && !iconArea.isEmpty())
    {
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5.0f, 0.0f), true));
    }

    if (hasSubMenu)
    {
        const float arrowH = 0.6f * getPopupMenuFont().getAscent();
        // Removing the strip from r keeps the text clear of the arrow.
        const auto x = (float) r.removeFromRight (juce::jmax (0, (int) arrowH)).getX();
        const auto halfH = (float) r.getCentreY();

        juce::Path path;
        path.startNewSubPath (x, halfH - arrowH * 0.5f);
        path.lineTo (x + arrowH * 0.6f, halfH);
        path.lineTo (x, halfH + arrowH * 0.5f);
        g.strokePath (path, juce::PathStrokeType (2.0f));
    }

    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // Works on a copy of the font already fitted to the row, so the shortcut shrinks with it.
        // Both texts share r, one from each side.
        auto shortcutFont = font;
        shortcutFont.setHeight (shortcutFont.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

} // namespace qvtolm
