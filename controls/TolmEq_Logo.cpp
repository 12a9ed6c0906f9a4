/*
 * Draws two name lines and a version line, all centred and sized from the component's height
 * alone. resized() works out the font heights and row positions, and paint() only reads them, so a
 * new proportion belongs in resized().
 */
#include "controls/TolmEq_Logo.h"

#include "controls/TolmEqRounding.h"
#include "controls/TolmEqScreenImage.h"
#include "resources/EmbeddedFonts.h"

#include <cmath>

namespace
{
float limitedFontHeight (float h)
{
    // The finite test comes first because clamping would not catch NaN; a component of zero height
    // ends up with the smallest font, 0.1.
    return std::isfinite (h) ? juce::jlimit (0.1f, 10000.0f, h) : 0.1f;
}
} // namespace

const char* const TolmEq_Logo::firstLine = "QV";
const char* const TolmEq_Logo::secondLine = "TOLM";

juce::String TolmEq_Logo::getVersionText()
{
#ifdef JucePlugin_VersionString
    return juce::String ("v") + JucePlugin_VersionString;
#else
    return "v1.0.0";
#endif
}

TolmEq_Logo::TolmEq_Logo()
    : font (qvtolm::EmbeddedFonts::createFont (qvtolm::EmbeddedFonts::Face::calibriBold).withExtraKerningFactor (0.06f))
{
    // Clicks pass through to whatever lies behind the logo.
    setInterceptsMouseClicks (false, false);
    TolmEqScreenImage::cacheOnScreen (*this);
}

void TolmEq_Logo::resized()
{
    // At a height of 230 the name rows are 90 high and start at 0 and 70, so they overlap by 20
    // pixels; the version row starts at 150 and is 50 high.
    const float h = (float) getHeight();
    nameFontHeight = h * 0.3478f;
    versionFontHeight = h * 0.1956f;
    secondLineTop = TolmEqRounding::halfEven (h * 0.30434f);
    versionTop = TolmEqRounding::halfEven (h * 0.6521739f);
    nameLineHeight = TolmEqRounding::halfEven (h * 0.3913f);
    versionLineHeight = TolmEqRounding::halfEven (h * 0.21739f);
}

void TolmEq_Logo::paint (juce::Graphics& g)
{
    const int w = getWidth();
    g.setColour (colour);

    g.setFont (font.withHeight (limitedFontHeight (nameFontHeight)));
    g.drawText (firstLine, 0, 0, w, nameLineHeight, juce::Justification::centred, true);
    g.drawText (secondLine, 0, secondLineTop, w, nameLineHeight, juce::Justification::centred, true);

    g.setFont (font.withHeight (limitedFontHeight (versionFontHeight)));
    g.drawText (getVersionText(), 0, versionTop, w, versionLineHeight, juce::Justification::centredTop, true);
}
