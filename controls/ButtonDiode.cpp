/*
 * Renders the LED images of buttons and switches and passes clicks on. Each kind of diode fills
 * the image held by the base class in its own resized(), and the shared paint() draws whatever is
 * there through the onScreen cache. A colour change takes the same route by calling resized()
 * again. The clickable kinds and the switch label turn a mouse press into a call of onClick.
 */
#include "controls/ButtonDiode.h"

#include "controls/Gradients.h"
#include "controls/Rounding.h"

#include <cmath>

namespace qvtolm
{

namespace
{
const juce::Colour labelText{0xffe8e8e8};

// Cleared ARGB image, or null for sizes under a pixel.
juce::Image makeImage (int width, int height)
{
    if (width < 1 || height < 1)
        return {};
    return juce::Image (juce::Image::ARGB, width, height, true);
}

// Widths that are not finite or not positive draw nothing.
float usableWidth (float w)
{
    // The finite test also catches NaN and infinity, which must not reach the conversion to a
    // whole pixel count.
    return std::isfinite (w) && w > 0.0f ? w : 0.0f;
}
} // namespace

ButtonDiode::ButtonDiode() = default;
ButtonDiode::~ButtonDiode() = default;

void ButtonDiode::setDiodeColour (juce::Colour newColour)
{
    colour = newColour;
    // Without a size the colour is just stored, and the first real resized() picks it up.
    if (getWidth() > 0 && getHeight() > 0)
    {
        // Dropping the image first is what forces the new colour through:
        // ButtonFlatLightDiode::resized() keeps a valid image whose width already fits.
        image = {};
        resized();
        repaint();
    }
}

void ButtonDiode::paint (juce::Graphics& g)
{
    onScreen.paintImage (g, image);
}

//==============================================================================
void renderDarkDiodeImage (juce::Image& image, float width, float bezel)
{
    width = usableWidth (width);
    const int side = Rounding::truncate (width);
    image = makeImage (side, side);
    // D is the outer diameter of the metal ring. With width 40 and bezel 10, D is 20, the ring is
    // 20 / 7.5 = 2.67 thick, and the lens starts at 12.67 and is 14.67 across.
    const float D = (float) Rounding::halfAway (width - 2.0f * bezel);
    // The image has been replaced by now, so a bezel that leaves no room for the ring yields a
    // cleared image, not the earlier one.
    if (image.isNull() || D < 1.0f)
        return;

    juce::Graphics g (image);
    const float ring = D / 7.5f;

    {
        juce::ColourGradient metal;
        metal.point1 = {D + bezel, bezel};
        metal.point2 = {bezel, bezel};
        metal.isRadial = false;
        metal.addColour (0.0, juce::Colour (0xff8e7472));
        metal.addColour (0.12, juce::Colour (0xff615e5e));
        metal.addColour (0.25, juce::Colour (0xfff5f5f5));
        metal.addColour (0.38, juce::Colour (0xff484242));
        metal.addColour (0.5, juce::Colour (0xff716a6a));
        metal.addColour (0.75, juce::Colour (0xff746967));
        metal.addColour (1.0, juce::Colour (0xff8e7472));
        renderConicalGradient (g, metal, D, width, 0.0f, 0.0f, ring);
    }

    const float lensAt = bezel + ring;
    const float lens = D - 2.0f * ring;
    g.setColour (juce::Colour (0xff646464));
    g.fillEllipse (lensAt, lensAt, lens, lens);

    const float c = width * 0.5f;
    // The dark tint is opaque in the centre and thins towards alpha 0xd9 at radius c - bezel. For
    // width 40 that radius is 10 and the lens ends at 7.33, so the tint is still about 89% opaque
    // at the rim and lets a little of the grey below through.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff371c18), c, c,
                                             juce::Colour (0xff371c18).withAlpha ((juce::uint8) 0xd9), c, bezel, true));
    g.fillEllipse (lensAt, lensAt, lens, lens);
}

void ButtonDarkDiode::resized()
{
    const float w = (float) getWidth();
    // A bezel of a quarter of the width on both sides leaves half the width for ring and lens.
    renderDarkDiodeImage (image, w, w * 0.25f);
}

void ButtonDarkDiode::mouseDown (const juce::MouseEvent&)
{
    // Calling an empty std::function throws, so an unset handler has to be tested for.
    if (onClick)
        onClick();
}

void ButtonLightDiode::resized()
{
    renderLedLight (image, usableWidth ((float) getWidth()) * 0.5f, colour);
}

void ButtonFlatDarkDiode::resized()
{
    image = makeImage (getWidth(), getHeight());
    if (image.isNull())
        return;

    const float w = (float) getWidth();
    // Offset and diameter are rounded separately to whole pixels: width 40 gives a dot of 20 at
    // 10.
    const float q = (float) Rounding::halfEven (w * 0.25f);
    const float r = (float) Rounding::halfEven (w * 0.5f);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xff120407));
    g.fillEllipse (q, q, r, r);
    // A quarter-opaque red over the dark dot warms it without making it look lit.
    g.setColour (juce::Colour (0xffd91f1f).withAlpha ((juce::uint8) 0x40));
    g.fillEllipse (q, q, r, r);
}

void ButtonFlatDarkDiode::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void ButtonFlatLightDiode::resized()
{
    const int S = Rounding::halfAway (usableWidth ((float) getWidth()));
    // The width alone decides whether the image can stay; a new colour gets past this because
    // setDiodeColour empties the image first.
    if (image.isValid() && image.getWidth() == S)
        return;

    image = makeImage (S, S);
    if (image.isNull())
        return;

    const float Sf = (float) S;
    // The dot is half the image wide and centred: S = 30 gives d = 15 at 7.5.
    const float d = Sf / 15.0f * 7.5f;
    const float at = Sf * 0.5f - d * 0.5f;
    juce::Graphics g (image);
    g.setColour (colour);
    g.fillEllipse (at, at, d, d);
}

//==============================================================================
DiodeLabel::DiodeLabel()
{
    setColour (juce::Label::textColourId, labelText);
    setJustificationType (juce::Justification::centred);
    // Neither single nor double clicks open a text editor, so a press does nothing but call
    // onClick.
    setEditable (false, false, false);
    ScreenImage::cacheOnScreen (*this);
}

void DiodeLabel::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

} // namespace qvtolm
