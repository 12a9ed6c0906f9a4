/*
 * Lays out a round choice knob with its caption, choice texts and value label, and turns presses
 * into values. The labels are siblings of the knob in the parent, so layout works in parent
 * coordinates and one transform is given to the parts in turn. mouseMove() records which choice
 * dot lies under the pointer, and mouseDown() relies on that record to pick between selecting a
 * choice and starting a drag, after testing for a reset press.
 */
#include "analyser/AnalyserChoiceKnob.h"

#include "controls/Rounding.h"

#include <cmath>

namespace qvtolm
{

namespace
{
int R (float v)
{
    return Rounding::halfEven (v);
}
} // namespace

AnalyserChoiceKnob::AnalyserChoiceKnob()
{
    setLookAndFeel (&lookAndFeel);
}

AnalyserChoiceKnob::~AnalyserChoiceKnob()
{
    // The look and feel is a member, destroyed before the Slider base, so the component must let
    // go of it first.
    setLookAndFeel (nullptr);
}

void AnalyserChoiceKnob::setBoundsAndLayout (const int& x, const int& y, const int& w, const int& h)
{
    const int side = juce::jmin (w, h);
    setBounds (x, y, side, side);
    lookAndFeel.setKnobBounds (side, side, *this);

    // Layout constants are given for a 75 px knob: at side 150, k is 2 and the caption sits 70 px
    // above y.
    const float k = (float) side / 75.0f;

    if (caption.getText().length() > 5)
        caption.setBounds (R ((float) x - 20.0f * k), R ((float) y - 35.0f * k), R ((float) w + 40.0f * k), R (20.0f * k));
    else
        caption.setBounds (x, R ((float) y - 35.0f * k), w, R (20.0f * k));
    caption.setFont (font.withHeight (17.0f * k));

    const int n = choiceLabels.size();
    if (n > 0)
    {
        const auto rotary = getRotaryParameters();
        const float a0 = rotary.startAngleRadians;
        const float a1 = rotary.endAngleRadians;
        const float halfWidth = (float) w / 2.0f;
        const float cx = (float) x + halfWidth;
        const float cy = (float) y + halfWidth;
        const int lw = R (40.0f * k);
        const int lh = R (18.0f * k);
        const auto labelFont = font.withHeight (11.0f * k);

        for (int i = 0; i < n; ++i)
        {
            auto* label = choiceLabels.getUnchecked (i);
            // With the base class's angles of 3.927 to 8.639, the middle one of three choices
            // lands at 6.283, straight up. A single choice stays at the start.
            const float angle = n > 1 ? a0 + (float) i / (float) (n - 1) * (a1 - a0) : a0;

            float factor = 1.15f;
            // For five choices on a 100 px wide knob the distances from the centre are 65, 62.5,
            // 57.5, 62.5 and 65 px.
            if (i == 0 || i == n - 1)
                factor = 1.3f;
            else if (n >= 4 && (i == 1 || i == n - 2))
                factor = 1.25f;
            const float radius = factor * halfWidth;

            // Angles run clockwise from the top, hence sine for x and minus cosine for y.
            const int px = Rounding::truncate (cx + std::sin (angle) * radius);
            const int py = Rounding::truncate (cy - std::cos (angle) * radius);

            if (label->getFont() != labelFont)
            {
                label->setFont (labelFont);
                label->repaint();
            }
            label->setColour (juce::Label::textColourId, choiceTextColour);
            if (i == 0)
                label->setJustificationType (juce::Justification::centredRight);
            else if (i == n - 1)
                label->setJustificationType (juce::Justification::centredLeft);
            else
                label->setJustificationType (juce::Justification::centred);
            // Without an owner the label ignores presses on it.
            label->setOwner (this);
            label->setBounds (px - lw / 2, py - lh / 2, lw, lh);
        }
    }

    if (showValueLabel)
    {
        valueLabel.setFont (font.withHeight (17.0f * k));
        const float wide = 1.25f * (float) w;
        // The label is a quarter wider than the knob and shares the excess between both sides: w =
        // 80 gives a width of 100 starting at x - 10.
        valueLabel.setBounds (x - Rounding::truncate ((wide - (float) w) / 2.0f), y + h,
                              Rounding::truncate (wide), R (24.0f * k));
    }
}

void AnalyserChoiceKnob::setPartsTransform (const juce::AffineTransform& transform)
{
    setTransform (transform);
    caption.setTransform (transform);
    for (auto* label : choiceLabels)
        label->setTransform (transform);
    if (showValueLabel)
        valueLabel.setTransform (transform);
}

void AnalyserChoiceKnob::addToParent (juce::Component& parent)
{
    caption.setVisible (true);
    parent.addAndMakeVisible (caption);
    for (auto* label : choiceLabels)
        parent.addAndMakeVisible (label);
    parent.addAndMakeVisible (this);
    if (showValueLabel)
    {
        valueLabel.setVisible (false);
        parent.addChildComponent (valueLabel);
    }
}

bool AnalyserChoiceKnob::hitTest (int x, int y)
{
    // At 75 px the radius is 37, while the choice dots reach 36 px from the centre (27.5 + 6 +
    // 2.5), so they stay inside the clickable circle. The 64-bit type keeps the squares from
    // overflowing.
    const juce::int64 radius = getWidth() / 2;
    const juce::int64 dx = x - getWidth() / 2;
    const juce::int64 dy = y - getHeight() / 2;
    return dx * dx + dy * dy < radius * radius;
}

void AnalyserChoiceKnob::mouseMove (const juce::MouseEvent& e)
{
    hoveredChoice = -1;
    const auto point = e.getPosition().toFloat();
    const auto& marks = lookAndFeel.getChoiceMarkPaths();
    // The index bound keeps the result within the 16-bit hoveredChoice.
    for (int i = 0; i < marks.size() && i <= 0x7fff; ++i)
        if (marks.getReference (i).contains (point, 1.0f))
        {
            hoveredChoice = (juce::int16) i;
            break;
        }
}

void AnalyserChoiceKnob::mouseDown (const juce::MouseEvent& e)
{
    if (isResetPress (e))
    {
        startClickPress (e);
        setValue (resetValue, juce::sendNotificationAsync);
    }
    else if (hoveredChoice >= 0)
    {
        startClickPress (e);
        // The dots date from the last layout, so the index is checked against the current labels.
        if (hoveredChoice < choiceLabels.size())
            setValue (choiceLabels.getUnchecked (hoveredChoice)->getChoiceValue(), juce::sendNotificationAsync);
    }
    else
    {
        startDragPress (e);
    }

    if (showValueLabel && !valueLabel.isVisible())
        valueLabel.setVisible (true);
}

void AnalyserChoiceKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (const auto target = dragTarget (e))
        setValue (*target, juce::sendNotificationSync);
}

void AnalyserChoiceKnob::mouseUp (const juce::MouseEvent&)
{
    endPress();
}

} // namespace qvtolm
