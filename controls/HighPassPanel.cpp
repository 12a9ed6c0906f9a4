/*
 * Lays out and paints the high-pass panel and ties its knob to the engage parameter. The attach
 * calls bind the two controls to the model, and from then on each change of the engage parameter
 * enables or disables the knob through followEngage(). resized() derives all geometry from the
 * width alone, and paintPanel() draws with it through the screen cache.
 */
#include "controls/HighPassPanel.h"

#include "controls/Rounding.h"
#include "resources/EmbeddedFonts.h"

#include <cmath>

namespace qvtolm
{

namespace
{
float limitedFontHeight (float h)
{
    // A panel without a size would ask for a font of height 0; this keeps the height positive and
    // finite.
    return std::isfinite (h) ? juce::jlimit (0.1f, 10000.0f, h) : 0.1f;
}
} // namespace

HighPassPanel::HighPassPanel()
    : boldFont (EmbeddedFonts::createFont (EmbeddedFonts::Face::calibriBold).withExtraKerningFactor (0.06f))
{
    knob.setLookAndFeel (&panelLookAndFeel);
    // The single registration gives the knob cap 0, the one its cap binding and drawing code use.
    panelLookAndFeel.registerKnob();
    engageButton.setLookAndFeel (&panelLookAndFeel);
    knob.addToParent (*this, true);
    engageButton.addToParent (this);
}

HighPassPanel::~HighPassPanel()
{
    // The manager can be set by the knob's binding alone; only a valid engage index means a
    // listener was added.
    if (manager != nullptr && engageParameter >= 0)
        manager->removeAutomatableListener (this, engageParameter);
    // Both controls let go of the look and feel, which is a member of this panel and not theirs.
    engageButton.setLookAndFeel (nullptr);
    knob.setLookAndFeel (nullptr);
}

void HighPassPanel::attachKnobToParameter (ParamsManager& model, int frequencyIndex)
{
    knob.attachToParameter (model, frequencyIndex);
    manager = &model;
}

void HighPassPanel::attachToParameters (ParamsManager& model, int engageIndex)
{
    // The old listener is removed with the old manager and index, before both are overwritten.
    if (manager != nullptr && engageParameter >= 0)
        manager->removeAutomatableListener (this, engageParameter);

    engageButton.bindToParameter (model, engageIndex);
    manager = &model;
    engageParameter = engageIndex;
    manager->addAutomatableListener (this, engageIndex, true);
    // Sets the knob's state at once instead of waiting for the first change.
    followEngage();
}

void HighPassPanel::skewForCentre (double centre)
{
    knob.skewForCentre (centre);
}

int HighPassPanel::getParamIndexForChild (const juce::Component* component) const
{
    if (component == nullptr)
        return -1;
    if (component == &knob)
        return knob.getParameterIndex();
    // Events can come from the cap or a diode inside the button, so its descendants count as the
    // button.
    if (component == &engageButton || engageButton.isParentOf (component))
        return engageButton.getParameterIndex();
    return -1;
}

void HighPassPanel::parameterValueChanged (int index, float)
{
    if (index == engageParameter)
        followEngage();
}

void HighPassPanel::followEngage()
{
    // Any value other than 0 enables the knob, so 0.5 does too.
    if (manager != nullptr)
        knob.setEnabled (manager->getAutomatableValue (engageParameter) != 0.0f);
}

void HighPassPanel::resized()
{
    const float W = (float) getWidth();
    // Everything scales from a design width of 95. At 190 the knob is 180 square at (5, 71) and
    // the button 40 wide at (75, 246).
    const float s = W / 95.0f;

    shadowRadius = Rounding::halfEven (12.5f * s);
    // paintPanel() compares only the image's size, so the shadow is dropped here to be rendered
    // with the new radius and corners.
    shadowImage = {};
    onScreen.invalidate();
    outlineWidth = 0.6f * s;
    cornerSize = (float) Rounding::halfEven (10.0f * s);
    captionY = Rounding::halfEven (12.5f * s);
    captionHeight = Rounding::halfEven (13.0f * s);
    captionFont = boldFont.withHeight (limitedFontHeight (13.0f * s));

    const int k = Rounding::halfEven (90.0f * s);
    knob.setBounds (Rounding::halfEven ((W - (float) k) / 2.0f), Rounding::halfEven (35.5f * s), k, k);

    const int b = Rounding::halfEven (20.0f * s);
    engageButton.setBounds (Rounding::halfEven ((W - (float) b) / 2.0f), Rounding::halfEven (123.0f * s),
                            b, Rounding::halfEven (37.5f * s));
}

void HighPassPanel::paint (juce::Graphics& g)
{
    onScreen.paint (g, getWidth(), getHeight(), {}, [this] (juce::Graphics& pg)
                    { paintPanel (pg); });
}

void HighPassPanel::paintPanel (juce::Graphics& g)
{
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    if (W <= 0.0f || H <= 0.0f)
        return;

    juce::Path box;
    box.addRoundedRectangle (0.0f, 0.0f, W, H, cornerSize);
    g.setColour (juce::Colour (0xff141414));
    g.fillPath (box);

    // The shadow is a blur: it is rendered once per size and composed from then on.
    if (shadowImage.getWidth() != getWidth() || shadowImage.getHeight() != getHeight())
    {
        shadowImage = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);
        juce::Graphics sg (shadowImage);
        // Only around the box, never on it: the ring between the box and its bounds grown by 10.
        juce::Path outside (box);
        outside.addRectangle (box.getBounds().expanded (10.0f));
        // Under the even-odd rule the box, covered by both shapes, drops out and only the ring
        // around it remains. The image ends at the panel's edge, so the shadow shows just in the
        // rounded corners.
        outside.setUsingNonZeroWinding (false);
        if (sg.reduceClipRegion (outside))
            juce::DropShadow (juce::Colour (0xff000000), shadowRadius, {0, 0}).drawForPath (sg, box);
    }
    g.drawImageAt (shadowImage, 0, 0);

    const float half = outlineWidth * 0.5f;
    juce::Path outline;
    // Inset by half the stroke, so the outline's outer edge meets the panel's edge instead of
    // being cut off.
    outline.addRoundedRectangle (half, half, W - outlineWidth, H - outlineWidth, cornerSize - half);
    g.setColour (juce::Colours::white.withBrightness (0.2f));
    g.strokePath (outline, juce::PathStrokeType (outlineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (juce::Colour (0xffe8e8e8));
    const int w = getWidth();
    g.setFont (captionFont);
    g.drawText ("DIGITAL", 0, captionY, w, captionHeight, juce::Justification::centred, true);
    g.setFont (captionFont.withHeight (limitedFontHeight (captionFont.getHeight() * 0.9f)));
    // The second line sits directly below the first, in a row of equal height but with a font of
    // 90 %.
    g.drawText ("HPF", 0, captionY + captionHeight, w, captionHeight, juce::Justification::centred, true);
}

} // namespace qvtolm
