/*
 * Fits the stored outline into the bounds twice, once for the logo and once shifted for its
 * shadow, and paints the two paths. Both are reloaded and refitted in resized(), so paint() only
 * fills and strokes.
 */
#include "controls/MakerLogo.h"

#include "controls/MakerLogoOutline.h"
#include "controls/ScreenImage.h"

namespace qvtolm
{

MakerLogo::MakerLogo()
{
    setInterceptsMouseClicks (false, false);
    ScreenImage::cacheOnScreen (*this);
}

void MakerLogo::loadOutline (juce::Path& path)
{
    path.clear();
    // The stream reads the outline in place, without a copy.
    juce::MemoryInputStream in (MakerLogoOutline::getData(), MakerLogoOutline::getSize(), false);
    path.loadPathFromStream (in);
}

void MakerLogo::resized()
{
    loadOutline (mainPath);
    loadOutline (shadowPath);

    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float s = w / 200.0f;
    offset = 1.25f * s;

    const float m = 3.0f * s;
    const float fitW = w - 2.0f * m;
    // At a width of 200 the margin is 3 and the fitted box 194 by about 57.7, centred vertically.
    const float fitH = fitW * 0.29761904f;
    const float fitY = (h - fitH) * 0.5f;

    if (fitW <= 0.0f || h <= 0.0f)
    {
        // Without room the paths are emptied, so nothing is painted.
        mainPath.clear();
        shadowPath.clear();
        return;
    }

    mainPath.applyTransform (mainPath.getTransformToScaleToFit (m, fitY, fitW, fitH, true, juce::Justification::centred));
    shadowPath.applyTransform (shadowPath.getTransformToScaleToFit (m + offset, fitY + offset, fitW, fitH, true, juce::Justification::centred));
}

void MakerLogo::paint (juce::Graphics& g)
{
    // Shadow first, outline last, so each covers what lies below.
    g.setColour (shadowColour);
    g.fillPath (shadowPath);
    g.setColour (mainColour);
    g.fillPath (mainPath);
    g.setColour (outlineColour);
    g.strokePath (mainPath, juce::PathStrokeType (offset, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

} // namespace qvtolm
