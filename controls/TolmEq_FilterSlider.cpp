/*
 * Turns the general knob into a frequency knob: it formats hertz as text, reads typed text back
 * through parseValueWithUnit, and places the value label over the knob's lower edge. The look and
 * feel is cached whenever it changes, and resizing, the label and the cap binding all use that
 * cached pointer, which is null for any other kind.
 */
#include "controls/TolmEq_FilterSlider.h"

#include "controls/TolmEqRounding.h"
#include "controls/TolmEq_FilterSlider_LAF.h"
#include "controls/ValueParser.h"

#include <cmath>
#include <sstream>

// Precision falls as the value grows: 440 gives "440.0 Hz" and 1500 gives "1.50 kHz".
juce::String frequencyToText (float value)
{
    if (std::abs (value) < 1000.0f)
        return juce::String (value, 1) + " Hz";

    const float k = value / 1000.0f;
    if (std::abs (value) < 10000.0f)
        return juce::String (k, 2) + " kHz";

    // The stream's general format drops trailing zeros: 12500 gives "12.5 kHz" and 20000 gives "20
    // kHz".
    std::ostringstream general;
    general << k;
    return juce::String (general.str()) + " kHz";
}

TolmEq_FilterSlider::TolmEq_FilterSlider()
{
    textFromValueFunction = [] (double v)
    { return frequencyToText ((float) v); };
    valueFromTextFunction = [this] (const juce::String& text)
    { return valueFromText (text); };
    // The label is filled again here because the text function has only just been set.
    valueChanged();
}

TolmEq_FilterSlider::~TolmEq_FilterSlider()
{
    // The label belongs to the base class and outlives this destructor body, so it lets go of the
    // look and feel first.
    valueLabel.setLookAndFeel (nullptr);
}

double TolmEq_FilterSlider::valueFromText (const juce::String& text)
{
    // The parser rewrites its argument, so it works on a copy.
    auto copy = text;
    if (parseValueWithUnit (copy, "Hz"))
        return (double) (float) copy.getDoubleValue();

    // Refused: the label shows the current value again and nothing changes.
    valueChanged();
    return getValue();
}

void TolmEq_FilterSlider::skewForCentre (double centre)
{
    // Uses the current range, so the range must be set first. A centre at or beyond either end, or
    // NaN, is ignored, as the logarithms below need a proportion strictly between 0 and 1.
    const double start = getMinimum();
    const double end = getMaximum();
    if (!(centre > start && centre < end))
        return;
    // Solves proportion ^ skew = 0.5: with a range of 0 to 100 and a centre of 25, log 0.5 / log
    // 0.25 gives a skew of 0.5.
    setSkewFactor (std::log (0.5) / std::log ((centre - start) / (end - start)), false);
    repaint();
}

TolmEq_Slider::CapBinding TolmEq_FilterSlider::getCapBinding() const
{
    return {filterLookAndFeel, 0};
}

void TolmEq_FilterSlider::lookAndFeelChanged()
{
    TolmEq_Slider::lookAndFeelChanged();
    filterLookAndFeel = dynamic_cast<TolmEq_FilterSlider_LAF*> (&getLookAndFeel());
    // Cleared too, so the label never keeps a look and feel that the knob has left.
    valueLabel.setLookAndFeel (filterLookAndFeel);
}

void TolmEq_FilterSlider::resized()
{
    TolmEq_Slider::resized();
    if (filterLookAndFeel != nullptr)
        filterLookAndFeel->setKnobSize (getWidth());
    layoutValueLabel();
}

void TolmEq_FilterSlider::moved()
{
    TolmEq_Slider::moved();
    // The label is a sibling in the parent's coordinates, so it must follow moves as well as size
    // changes.
    layoutValueLabel();
}

void TolmEq_FilterSlider::layoutValueLabel()
{
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    // Sizes scale with the width, 90 pixels being scale 1: a knob 180 pixels wide gets a font
    // height of 28 and a label 153 wide and 40 high, starting 25 pixels above the knob's lower
    // edge.
    const float s = W / 90.0f;
    valueLabel.setFont (regularFont.withHeight (juce::jlimit (0.1f, 10000.0f, s * 14.0f)));

    const int w = TolmEqRounding::halfEven (0.85f * W);
    valueLabel.setBounds (getX() + TolmEqRounding::halfEven ((W - (float) w) / 2.0f),
                          getY() + (int) H - TolmEqRounding::halfEven (12.5f * s),
                          w, TolmEqRounding::halfEven (20.0f * s));
}
