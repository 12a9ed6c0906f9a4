/*
 * Formats and parses the high-pass frequency, shapes the knob's travel and keeps its value label
 * in place. The text functions installed in the constructor carry the value to text and typed text
 * back to a value. The look-and-feel pointer is refreshed on every look-and-feel change and is
 * null under any other kind, so its users must allow for null.
 */
#include "controls/HighPassKnob.h"

#include "controls/HighPassKnobLookAndFeel.h"
#include "controls/Rounding.h"
#include "controls/ValueParser.h"

#include <cmath>
#include <sstream>

namespace qvtolm
{

// The unit is chosen before rounding, so 999.96 reads "1000.0 Hz" while 1500 reads "1.50 kHz".
juce::String frequencyToText (float value)
{
    if (std::abs (value) < 1000.0f)
        return juce::String (value, 1) + " Hz";

    const float k = value / 1000.0f;
    if (std::abs (value) < 10000.0f)
        return juce::String (k, 2) + " kHz";

    std::ostringstream general;
    // Default stream notation drops trailing zeros: 12500 gives "12.5 kHz", 20000 gives "20 kHz".
    general << k;
    return juce::String (general.str()) + " kHz";
}

HighPassKnob::HighPassKnob()
{
    textFromValueFunction = [] (double v)
    { return frequencyToText ((float) v); };
    valueFromTextFunction = [this] (const juce::String& text)
    { return valueFromText (text); };
    valueChanged();
}

HighPassKnob::~HighPassKnob()
{
    valueLabel.setLookAndFeel (nullptr);
}

double HighPassKnob::valueFromText (const juce::String& text)
{
    auto copy = text;
    if (parseValueWithUnit (copy, "Hz"))
        return (double) (float) copy.getDoubleValue();

    // Refused: the label shows the current value again and nothing changes.
    valueChanged();
    return getValue();
}

void HighPassKnob::skewForCentre (double centre)
{
    const double start = getMinimum();
    const double end = getMaximum();
    if (!(centre > start && centre < end))
        return;
    // Solves proportion ^ skew = 0.5: for a range of 0 to 1000 and a centre of 250, log 0.5 / log
    // 0.25 is 0.5, and 0.25 ^ 0.5 is 0.5.
    setSkewFactor (std::log (0.5) / std::log ((centre - start) / (end - start)), false);
    repaint();
}

PanelKnob::CapBinding HighPassKnob::getCapBinding() const
{
    return {filterLookAndFeel, 0};
}

void HighPassKnob::lookAndFeelChanged()
{
    PanelKnob::lookAndFeelChanged();
    filterLookAndFeel = dynamic_cast<HighPassKnobLookAndFeel*> (&getLookAndFeel());
    // Cleared too, so the label never keeps a look and feel that the knob has left.
    valueLabel.setLookAndFeel (filterLookAndFeel);
}

void HighPassKnob::resized()
{
    PanelKnob::resized();
    if (filterLookAndFeel != nullptr)
        filterLookAndFeel->setKnobSize (getWidth());
    layoutValueLabel();
}

void HighPassKnob::moved()
{
    PanelKnob::moved();
    // The label is positioned in the parent's coordinates, so it has to follow each move.
    layoutValueLabel();
}

void HighPassKnob::layoutValueLabel()
{
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    const float s = W / 90.0f;
    valueLabel.setFont (regularFont.withHeight (juce::jlimit (0.1f, 10000.0f, s * 14.0f)));

    const int w = Rounding::halfEven (0.85f * W);
    // At a width of 180 the label is 153 wide, starts 14 from the knob's left and 25 above its
    // bottom edge.
    valueLabel.setBounds (getX() + Rounding::halfEven ((W - (float) w) / 2.0f),
                          getY() + (int) H - Rounding::halfEven (12.5f * s),
                          w, Rounding::halfEven (20.0f * s));
}

} // namespace qvtolm
