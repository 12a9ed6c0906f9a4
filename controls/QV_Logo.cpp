/*
 * Draws a vector logo with a shifted shadow behind it. Each resize loads the outline afresh into
 * two paths and fits both into the component, the shadow moved right and down by the offset; paint
 * fills the shadow first, so that the logo covers it.
 */
#include "controls/QV_Logo.h"

#include "controls/QV_LogoOutline.h"
#include "controls/TolmEqScreenImage.h"

QV_Logo::QV_Logo()
{
    setInterceptsMouseClicks (false, false);
    TolmEqScreenImage::cacheOnScreen (*this);
}

void QV_Logo::loadOutline (juce::Path& path)
{
    // Loading appends to the path, so without this each resize would add another copy of the
    // outline.
    path.clear();
    juce::MemoryInputStream in (QV_LogoOutline::getData(), QV_LogoOutline::getSize(), false);
    path.loadPathFromStream (in);
}

void QV_Logo::resized()
{
    // An empty size clears both paths below, and scaling could not bring them back, so every
    // resize starts from the stored outline.
    loadOutline (mainPath);
    loadOutline (shadowPath);

    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float s = w / 200.0f;
    offset = 1.25f * s;

    // A 200 x 60 component has a margin of 3 and a box of 194 by about 57.7, which starts near y =
    // 1.1.
    const float m = 3.0f * s;
    const float fitW = w - 2.0f * m;
    const float fitH = fitW * 0.29761904f;
    const float fitY = (h - fitH) * 0.5f;

    if (fitW <= 0.0f || h <= 0.0f)
    {
        mainPath.clear();
        shadowPath.clear();
        return;
    }

    mainPath.applyTransform (mainPath.getTransformToScaleToFit (m, fitY, fitW, fitH, true, juce::Justification::centred));
    shadowPath.applyTransform (shadowPath.getTransformToScaleToFit (m + offset, fitY + offset, fitW, fitH, true, juce::Justification::centred));
}

void QV_Logo::paint (juce::Graphics& g)
{
    g.setColour (shadowColour);
    g.fillPath (shadowPath);
    g.setColour (mainColour);
    g.fillPath (mainPath);
    g.setColour (outlineColour);
    g.strokePath (mainPath, juce::PathStrokeType (offset, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
