/*
 * Draws the name on two lines with the version below, all centred. Every font height and line
 * position is derived from the component's height in resized, and paint only reads them. The
 * picture is cached, so a paint of the window does not lay out the text again unless the component
 * was repainted or the scale changed.
 */
#include "controls/ProductLogo.h"

#include "controls/Rounding.h"
#include "controls/ScreenImage.h"
#include "resources/EmbeddedFonts.h"

#include <cmath>

namespace qvtolm
{

namespace
{
float limitedFontHeight (float h)
{
    // A height of zero would ask for a font of no size, and NaN would pass through jlimit
    // unchanged, hence the separate test.
    return std::isfinite (h) ? juce::jlimit (0.1f, 10000.0f, h) : 0.1f;
}
} // namespace

const char* const ProductLogo::firstLine = "QV";
const char* const ProductLogo::secondLine = "TOLM";

juce::String ProductLogo::getVersionText()
{
#ifdef JucePlugin_VersionString
    return juce::String ("v") + JucePlugin_VersionString;
#else
    return "v1.0.0";
#endif
}

ProductLogo::ProductLogo()
    : font (EmbeddedFonts::createFont (EmbeddedFonts::Face::calibriBold).withExtraKerningFactor (0.06f))
{
    setInterceptsMouseClicks (false, false);
    ScreenImage::cacheOnScreen (*this);
}

void ProductLogo::resized()
{
    const float h = (float) getHeight();
    nameFontHeight = h * 0.3478f;
    versionFontHeight = h * 0.1956f;
    // At a height of 92 the second line starts at 28 and the version at 60, with line heights of
    // 36 and 20.
    secondLineTop = Rounding::halfEven (h * 0.30434f);
    versionTop = Rounding::halfEven (h * 0.6521739f);
    nameLineHeight = Rounding::halfEven (h * 0.3913f);
    versionLineHeight = Rounding::halfEven (h * 0.21739f);
}

void ProductLogo::paint (juce::Graphics& g)
{
    const int w = getWidth();
    g.setColour (colour);

    g.setFont (font.withHeight (limitedFontHeight (nameFontHeight)));
    g.drawText (firstLine, 0, 0, w, nameLineHeight, juce::Justification::centred, true);
    g.drawText (secondLine, 0, secondLineTop, w, nameLineHeight, juce::Justification::centred, true);

    g.setFont (font.withHeight (limitedFontHeight (versionFontHeight)));
    g.drawText (getVersionText(), 0, versionTop, w, versionLineHeight, juce::Justification::centredTop, true);
}

} // namespace qvtolm
