/*
 * Builds the analyser settings panel and keeps its controls in step with the model's
 * non-automatable parameters. The constructor loads each control from its stored value and hooks
 * up its callback, then sets the size, which runs the layout. Changes made with the controls go
 * through writeBack, which drops a value equal to the stored one, so echoes between control and
 * model die out. In the other direction only the on/off parameter is listened to. The stored scale
 * factor drives the bounds, the fonts and the line widths of the button icons.
 */
#include "analyser/AnalyserSettingsComponent.h"

#include "controls/Rounding.h"
#include "controls/ValueParser.h"
#include "core/ParameterIndices.h"
#include "core/ScaleFactor.h"
#include "resources/EmbeddedFonts.h"

#include <cmath>

namespace qvtolm
{

namespace
{
constexpr juce::uint32 textColour = 0xffb3b6bd;

// One decimal, the magnitude rounded half up, so -0.04 shows as -0.0 like its sign says.
juce::String oneDecimal (float v)
{
    // The half is added before the cast cuts off the rest: -3.26 gives 32.6 + 0.5 = 33.1, so 33
    // tenths, shown as -3.3.
    const int tenths = (int) (std::abs (v) * 10.0f + 0.5f);
    return juce::String (v < 0.0f ? "-" : "") + juce::String (tenths / 10) + "." + juce::String (tenths % 10);
}

int T (float v)
{
    return Rounding::truncate (v);
}

// The parent does not own the caption, so it must be a member of the panel. Its font is left to
// resized(), since the text height depends on the scale.
void setUpCaption (juce::Component& parent, juce::Label& caption, const juce::String& text)
{
    caption.setEditable (false);
    caption.setColour (juce::Label::textColourId, juce::Colour (textColour));
    caption.setJustificationType (juce::Justification::centred);
    caption.setText (text, juce::dontSendNotification);
    parent.addAndMakeVisible (caption);
}
} // namespace

AnalyserSettingsComponent::AnalyserSettingsComponent (ParamsManager& m)
    : model (m)
    , font (EmbeddedFonts::createFont (EmbeddedFonts::Face::calibriRegular))
{
    addAndMakeVisible (powerButton);
    // Registers only if the model has this index; listensToOnOff tells the destructor whether
    // there is anything to remove.
    if (NonAutomatableParam::analyserOnOff < model.getNumNonAutomatableParameters())
    {
        model.addNonAutomatableListener (this, NonAutomatableParam::analyserOnOff, true);
        listensToOnOff = true;
    }
    powerButton.onClick = [this]
    { writeBack (NonAutomatableParam::analyserOnOff, powerButton.getToggleState()); };
    powerButton.setToggleState ((bool) stored (NonAutomatableParam::analyserOnOff), juce::dontSendNotification);

    // Must run before the knobs are filled: refreshValueLabel in the loop below asks each knob for
    // its text, which these functions supply.
    installKnobTextFunctions();

    setUpCaption (*this, powerCaption, "POWER");

    struct KnobRow
    {
        AnalyserChoiceKnob& knob;
        int index;
        const char* caption;
        juce::StringArray choices;
        float minimum, maximum, interval, reset;
        bool valueLabel;
    };
    // The choice texts match each range: five slopes 3 dB apart from -6 to 6, four zooms 30 dB
    // apart from -120 to -30, and one text for each whole resolution from 6 to 10.
    KnobRow rows[] = {
        {resolutionKnob, NonAutomatableParam::analyserResolution, "RESOLUTION", {"min", "low", "med", "high", "max"}, 6.0f, 10.0f, 1.0f, 8.0f, false},
        {speedKnob, NonAutomatableParam::analyserSpeed, "SPEED", {"slow", "fast"}, 0.0f, 1.0f, 0.01f, 0.75f, true},
        {slopeKnob, NonAutomatableParam::analyserSlope, "SLOPE", {"-6dB", "-3dB", "0dB", "3dB", "6dB"}, -6.0f, 6.0f, 0.1f, 0.0f, true},
        {zoomKnob, NonAutomatableParam::analyserZoom, "ZOOM", {"120dB", "90dB", "60dB", "30dB"}, -120.0f, -30.0f, 0.1f, -90.0f, true},
    };
    for (auto& row : rows)
    {
        // Refers to the member knob, not to the row, so the callbacks capturing it stay valid
        // after rows is gone.
        auto& knob = row.knob;
        const int index = row.index;
        knob.configureChoiceKnob (row.caption, row.choices, row.minimum, row.maximum, row.interval, row.reset, 0.1f, row.valueLabel);
        // Resolution is stored as a whole number. The others pass through float, the same
        // precision used when loading, so that writeBack's comparison is not upset by the extra
        // digits of a double.
        if (index == NonAutomatableParam::analyserResolution)
            knob.onValueChange = [this, &knob, index]
            { writeBack (index, Rounding::halfEven (knob.getValue())); };
        else
            knob.onValueChange = [this, &knob, index]
            { writeBack (index, (double) (float) knob.getValue()); };
        // The callback arrives later, from the message loop. It writes nothing unless the knob had
        // to adjust the stored value to its range or interval.
        knob.setValue ((double) (float) stored (index), juce::sendNotificationAsync);
        refreshValueLabel (knob);
        knob.addToParent (*this);

        if (&knob == &speedKnob)
        {
            addAndMakeVisible (freezeButton);
            freezeButton.setButtonText ("Freeze");
            freezeButton.onClick = [this]
            { writeBack (NonAutomatableParam::analyserFreeze, freezeButton.getToggleState()); };
            // This does run onClick when the stored state is on, but writeBack finds the value
            // unchanged and stops.
            freezeButton.setToggleState ((bool) stored (NonAutomatableParam::analyserFreeze), juce::sendNotification);
        }
    }

    setUpCaption (*this, channelCaption, "CHANNEL");

    const char* channelTexts[] = {"In", "Out", "In & Out"};
    for (int mode = 0; mode < 3; ++mode)
    {
        auto& button = channelButtons[(size_t) mode];
        button.setPainter ([this, mode] (juce::Image& image, int w, int h, juce::Colour colour)
                           { renderChannelIcon (mode, image, w, h, colour); });
        addAndMakeVisible (button);
        button.setButtonText (channelTexts[mode]);
        // Both button sets share this parent, so this id must differ from the 123 of the height
        // buttons; otherwise choosing a channel would switch the height button off.
        button.setRadioGroupId (234);
    }
    for (int channel = 0; channel < 3; ++channel)
        channelButtons[(size_t) channel].onClick = [this, channel]
        { writeChannel (channel); };

    // A stored value other than 0 or 1 selects the third button, "In & Out". The model itself is
    // not corrected.
    const int channel = (int) stored (NonAutomatableParam::analyserChannel);
    channelButtons[(size_t) (channel == 0 ? 0 : channel == 1 ? 1
                                                             : 2)]
        .setToggleState (true, juce::dontSendNotification);

    setUpCaption (*this, windowSizeCaption, "WINDOW SIZE");

    const char* heightTexts[] = {"Height x1", "Height x2", "Height x3"};
    // Box height as a share of the icon height: an icon 24 pixels high gets a box of 8, 12 or 16
    // pixels.
    const float boxFactors[] = {2.0f / 6.0f, 2.0f * 0.25f, 4.0f / 6.0f};
    for (int i = 0; i < 3; ++i)
    {
        auto& button = heightButtons[(size_t) i];
        const float factor = boxFactors[i];
        button.setPainter ([this, factor] (juce::Image& image, int w, int h, juce::Colour colour)
                           { renderHeightIcon ((float) h * factor, image, w, h, colour); });
        addAndMakeVisible (button);
        button.setButtonText (heightTexts[i]);
        button.setRadioGroupId (123);
        button.onClick = [this]
        { writeHeight(); };
    }

    // Here an unexpected value falls back to the first button, so a stored 5 shows as "Height x1".
    const int height = (int) stored (NonAutomatableParam::analyserHeight);
    heightButtons[(size_t) (height == 1 ? 1 : height == 2 ? 2
                                                          : 0)]
        .setToggleState (true, juce::dontSendNotification);

    // The editor's rule for the stored scale, so the window can never be larger than it allows.
    scale = ScaleFactor::sanitise (stored (NonAutomatableParam::scaleFactor));
    // Comes last because it calls resized() at once, which places all the children. A scale of 1.5
    // gives 1080 x 300.
    setSize (T (720.0f * scale), T (200.0f * scale));
}

AnalyserSettingsComponent::~AnalyserSettingsComponent()
{
    if (listensToOnOff)
        model.removeNonAutomatableListener (this, NonAutomatableParam::analyserOnOff);
}

// The comparison also ends the loop that arises when a model change toggles the power button and
// its onClick calls back here.
void AnalyserSettingsComponent::writeBack (int index, const juce::var& newValue)
{
    if (stored (index) == newValue)
        return;
    model.setNonAutomatableValue (nullptr, index, newValue);
}

void AnalyserSettingsComponent::writeChannel (int channel)
{
    writeBack (NonAutomatableParam::analyserChannel, channel);
}

// Looks for the button that is on instead of being told an index. While a radio group switches
// over, the old button can go off before the new one is on; the loop then finds none and writes
// nothing.
void AnalyserSettingsComponent::writeHeight()
{
    for (int i = 0; i < 3; ++i)
        if (heightButtons[(size_t) i].getToggleState())
        {
            writeBack (NonAutomatableParam::analyserHeight, i);
            return;
        }
}

// Also used to wipe out rejected typing: the knob's value stays the same then, so no change
// callback would restore the label.
void AnalyserSettingsComponent::refreshValueLabel (AnalyserChoiceKnob& knob)
{
    if (knob.usesValueLabel())
        knob.getValueLabel().setText (knob.getTextFromValue (knob.getValue()), juce::dontSendNotification);
}

void AnalyserSettingsComponent::installKnobTextFunctions()
{
    speedKnob.textFromValueFunction = [] (double v)
    { return juce::String ((double) ((float) v * 100.0f), 0) + "%"; };
    slopeKnob.textFromValueFunction = [] (double v)
    { return oneDecimal ((float) v) + " dB/oct."; };
    // Zoom is held as a negative level but shown without the sign, so -90 reads "90.0 dB".
    zoomKnob.textFromValueFunction = [] (double v)
    { return oneDecimal (-(float) v) + " dB"; };

    // Parsing works on a copy, from which the number is then read: "75%" gives 0.75. Text that
    // fails to parse returns the current value, so the knob stays put.
    speedKnob.valueFromTextFunction = [this] (const juce::String& typed)
    {
        auto text = typed;
        if (parseValueWithUnit (text, "%"))
            return (double) (text.getFloatValue() / 100.0f);
        refreshValueLabel (speedKnob);
        return (double) (float) speedKnob.getValue();
    };
    slopeKnob.valueFromTextFunction = [this] (const juce::String& typed)
    {
        auto text = typed;
        if (parseValueWithUnit (text, "dB"))
        {
            // Limited before the comparison, so typing 9 with the knob at 6 counts as unchanged
            // and the label is rewritten to show 6 again.
            const float v = juce::jlimit (-6.0f, 6.0f, text.getFloatValue());
            if (v == (float) slopeKnob.getValue())
                refreshValueLabel (slopeKnob);
            return (double) v;
        }
        refreshValueLabel (slopeKnob);
        return (double) (float) slopeKnob.getValue();
    };
    zoomKnob.valueFromTextFunction = [this] (const juce::String& typed)
    {
        auto text = typed;
        // Accepts either sign: 60 and -60 both give -60.
        if (parseValueWithUnit (text, "dB"))
            return (double) -std::abs (text.getFloatValue());
        refreshValueLabel (zoomKnob);
        return (double) (float) zoomKnob.getValue();
    };
}

// The index can be ignored because only the on/off parameter is registered.
void AnalyserSettingsComponent::nonAutomatableValueChanged (int, juce::var value)
{
    powerButton.setToggleState ((bool) value, juce::sendNotification);
}

void AnalyserSettingsComponent::paint (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff43464d), 0.0f, 0.0f, juce::Colour (0xff252629), 0.0f, (float) getHeight(), false));
    g.fillAll();
}

// The scale is read again from the model, not derived from the component's size. It is updated
// before the buttons get their bounds because the icon painters use it.
void AnalyserSettingsComponent::resized()
{
    const float s = ScaleFactor::sanitise (stored (NonAutomatableParam::scaleFactor));
    scale = s;
    const auto H = (float) getHeight();

    powerCaption.setBounds (T (40.0f * s), T (15.0f * s), T (75.0f * s), T (20.0f * s));
    powerCaption.setFont (font.withHeight (17.0f * s));
    powerButton.setBounds (T (44.0f * s), T (54.0f * s), T (70.0f * s), T (70.0f * s));

    AnalyserChoiceKnob* knobs[] = {&resolutionKnob, &speedKnob, &slopeKnob, &zoomKnob};
    for (int i = 0; i < 4; ++i)
    {
        // At scale 1 the knobs start at x = 180, 320, 460 and 600, so the last one ends at 675 of
        // 720.
        const int x = T (40.0f * s + (float) (i + 1) * 140.0f * s);
        const int y = T (50.0f * s);
        const int side = T (75.0f * s);
        knobs[i]->setBoundsAndLayout (x, y, side, side);
    }

    // Centred under the speed knob, so it must follow the loop that places the knobs.
    freezeButton.setBounds (T ((float) speedKnob.getX() + ((float) speedKnob.getWidth() - 40.0f * s) / 2.0f), T (135.0f * s),
                            T (40.0f * s), T (20.0f * s));

    // Measured from the bottom edge: with a height of 200 at scale 1 the captions start at 150 and
    // the buttons at 170, leaving a margin of 10.
    const float captionY = H - 20.0f * s - 10.0f * s - 20.0f * s;
    const float rowY = H - 20.0f * s - 10.0f * s;

    channelCaption.setBounds (T (15.0f * s), T (captionY), T (128.0f * s), T (20.0f * s));
    channelCaption.setFont (font.withHeight (13.0f * s));
    windowSizeCaption.setBounds (T (175.0f * s), T (captionY), T (128.0f * s), T (20.0f * s));
    windowSizeCaption.setFont (font.withHeight (13.0f * s));

    for (int i = 0; i < 3; ++i)
    {
        // Three buttons of 40 with gaps of 4 span 128, exactly the width of the caption above
        // them.
        channelButtons[(size_t) i].setBounds (T ((15.0f + 44.0f * (float) i) * s), T (rowY), T (40.0f * s), T (20.0f * s));
        heightButtons[(size_t) i].setBounds (T ((175.0f + 44.0f * (float) i) * s), T (rowY), T (40.0f * s), T (20.0f * s));
    }
}

void AnalyserSettingsComponent::renderChannelIcon (int mode, juce::Image& image, int w, int h, juce::Colour colour) const
{
    // An image without area cannot be drawn into, so the result is a null image.
    if (w < 1 || h < 1)
    {
        image = {};
        return;
    }
    image = juce::Image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.setColour (colour);

    const float t = 2.0f * scale;
    const auto W = (float) w;
    const auto Hf = (float) h;
    const float a = W / 5.0f;
    const float b = W / 6.0f;
    // Arrow length, leaving one line width t before the circle. With w = 60 and scale 1, a = 12, b
    // = 10 and t = 2 give L = 11: the left arrow runs from 12 to 23, the circle from 25 to 35, the
    // right arrow from 39 to 50.
    const float L = (W - b) / 2.0f - a - t;

    g.drawEllipse ((W - b) / 2.0f, (Hf - b) / 2.0f, b, b, t);

    if (mode == 0 || mode == 2)
    {
        juce::Path arrow;
        arrow.addArrow ({a, Hf / 2.0f, a + L, Hf / 2.0f}, t, Hf / 4.0f, L / 2.5f);
        g.fillPath (arrow);
    }
    if (mode == 1 || mode == 2)
    {
        const float start = (W + b) / 2.0f + 2.0f * t;
        juce::Path arrow;
        arrow.addArrow ({start, Hf / 2.0f, start + L, Hf / 2.0f}, t, Hf / 4.0f, L / 2.5f);
        g.fillPath (arrow);
    }
}

void AnalyserSettingsComponent::renderHeightIcon (float boxHeight, juce::Image& image, int w, int h, juce::Colour colour) const
{
    if (w < 1 || h < 1)
    {
        image = {};
        return;
    }
    image = juce::Image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.setColour (colour);

    const auto W = (float) w;
    const auto Hf = (float) h;
    juce::Path line;
    // The thick bar is centred on the top edge of the box and has its width. That edge is the same
    // for each box height, so only the bottom edge moves.
    line.addLineSegment ({W / 5.0f, Hf / 5.0f, 4.0f * W / 5.0f, Hf / 5.0f}, 4.0f * scale);
    g.fillPath (line);
    g.drawRect (W / 5.0f, Hf / 5.0f, 3.0f * W / 5.0f, boxHeight, scale);
}

} // namespace qvtolm
