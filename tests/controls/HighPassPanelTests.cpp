/*
 * Tests the high-pass panel, which joins a frequency knob with its value label and an engage
 * button, each bound to its own parameter. The model is the state they share: a drag, a typed
 * text, the button, the host or a snapshot changes it, and the panel follows by updating the
 * label, the knob's enabled state and the brightness of its arc. Some of these changes arrive
 * through the message loop, so those checks pump messages until the panel has caught up.
 */
#include "controls/HighPassPanel.h"
#include "plugin/PluginInstance.h"
#include "support/ImageProbe.h"
#include "support/MessagePump.h"
#include "support/RecordingListener.h"
#include "support/SyntheticMouse.h"

#include <cmath>
#include <gtest/gtest.h>

using qvtest::RecordingListener;
using Event = RecordingListener::Event;

namespace
{
constexpr int frequency = qvtolm::Param::hpfFrequency;
constexpr int engage = qvtolm::Param::hpfEngage;

// The panel as the main view builds it: bound to 10 and 11, skewed to 100 Hz, 95 wide.
struct PanelFixture : testing::Test
{
    PanelFixture()
    {
        parent.setBounds (0, 0, 400, 400);
        parent.setVisible (true);
        parent.addAndMakeVisible (panel);
        panel.attachKnobToParameter (model, frequency);
        panel.attachToParameters (model, engage);
        // Comes after the binding, because a centre outside the knob's range is ignored.
        panel.skewForCentre (100.0);
        panel.getEngageButton().getCaption().setText ("ENGAGE", juce::dontSendNotification);
        panel.setBounds (10, 10, 95, 355);
    }

    // The recorder is named as the source, so the panel sees a change made by someone else.
    void setFrequency (float hz) { model.setAutomatableValue (&host, frequency, hz); }
    void setEngage (float v) { model.setAutomatableValue (&host, engage, v); }

    // The arc's pixel straight above the knob centre, where nothing else is drawn.
    juce::Colour arcTop()
    {
        auto& knob = panel.getKnob();
        juce::Image image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
        {
            juce::Graphics g (image);
            knob.paintEntireComponent (g, true);
        }
        const auto& laf = panel.getPanelLookAndFeel();
        // Truncating moves the sample by less than a pixel, well inside the arc, which is 4.25
        // wide at this size.
        return image.getPixelAt ((int) laf.getKnobCentre(), (int) (laf.getKnobCentre() - laf.getArcRadius()));
    }

    qvtolm::PluginInstance instance;
    qvtolm::EqualiserParamsManager& model = instance.getParamsManager();
    RecordingListener host;
    juce::Component parent;
    // Declared last and so destroyed first, while its parent and the model still exist.
    qvtolm::HighPassPanel panel;
};

// Notifies the label's listeners as a finished edit would, then lets queued messages run.
void typeInto (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::sendNotificationSync);
    qvtest::pumpMessages();
}
} // namespace

//==============================================================================
TEST (FrequencyText, HzBelowOneKilohertzThenKilohertz)
{
    // Values from 1000 switch to kilohertz. 9999 gets two decimals like 1500, so 9.999 rounds up
    // to 10.00; a negative value stays in Hz whatever its size here.
    const std::pair<float, const char*> cases[] = {
        {20.0f, "20.0 Hz"},
        {100.0f, "100.0 Hz"},
        {250.0f, "250.0 Hz"},
        {47.84f, "47.8 Hz"},
        {-50.0f, "-50.0 Hz"},
        {1500.0f, "1.50 kHz"},
        {9999.0f, "10.00 kHz"},
        {12345.0f, "12.345 kHz"},
        {2.5e7f, "25000 kHz"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ (qvtolm::frequencyToText (value), juce::String (text)) << value;
}

TEST_F (PanelFixture, LayoutAtWidth95)
{
    auto& knob = panel.getKnob();
    auto& button = panel.getEngageButton();
    // 2.5, 35.5 and 37.5 all go to the even neighbour.
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (2, 36, 90, 90));
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (38, 123, 20, 38));
    EXPECT_EQ (panel.getCaptionY(), 12);
    EXPECT_EQ (panel.getCaptionY() + panel.getCaptionHeight(), 25);
    EXPECT_FLOAT_EQ (panel.getCaptionFont().getHeight(), 13.0f);

    // The value label sits over the knob's lower edge, a sibling of the knob in the panel.
    auto& label = knob.getValueLabel();
    EXPECT_EQ (label.getParentComponent(), &panel);
    // The knob ends at y = 36 + 90 = 126, and the label spans 114 to 134 across that edge.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (9, 114, 76, 20));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 14.0f);

    const auto& laf = panel.getPanelLookAndFeel();
    EXPECT_EQ (laf.getKnobWidth(), 90);
    EXPECT_FLOAT_EQ (laf.getRingWidth(), 21.0f);
    EXPECT_FLOAT_EQ (laf.getCapDiameter(), 48.0f);
    EXPECT_FLOAT_EQ (laf.getArcRadius(), 31.25f);
    EXPECT_FLOAT_EQ (laf.getArcWidth(), 4.25f);
    EXPECT_FLOAT_EQ (laf.getLabelFontForKnobs().getHeight(), 14.0f);
    // Unlike the equaliser knobs' look and feel, this one keeps no body image.
    EXPECT_TRUE (laf.getBodyImage().isNull());
    EXPECT_EQ (laf.getNumKnobs(), 1);
    EXPECT_EQ (knob.getCapKnobIndex(), 0);

    // The button's caps and LEDs are drawn by the panel's look and feel at the button's size.
    EXPECT_TRUE (button.usesOwnLookAndFeel());
    EXPECT_EQ (laf.getButtonSize(), 20.0f);
    EXPECT_EQ (button.getCaption().getParentComponent(), &panel);

    EXPECT_EQ (panel.getParamIndexForChild (&knob), frequency);
    EXPECT_EQ (panel.getParamIndexForChild (&button), engage);
    // A part of the button resolves to the button's parameter, while the value label, the panel
    // itself and null give -1.
    EXPECT_EQ (panel.getParamIndexForChild (button.getPart (0)), engage);
    EXPECT_EQ (panel.getParamIndexForChild (&label), -1);
    EXPECT_EQ (panel.getParamIndexForChild (&panel), -1);
    EXPECT_EQ (panel.getParamIndexForChild (nullptr), -1);

    // Saves a picture for viewing, with a margin of 10 pixels around the 95 by 355 panel; nothing
    // is compared with it.
    qvtest::writeArtifact (parent.createComponentSnapshot ({0, 0, 115, 375}), "high-pass-panel-95.png");

    // The box is dark; the drop shadow shows only in the corners outside its rounding.
    juce::Image image (juce::Image::ARGB, 95, 355, true);
    {
        juce::Graphics g (image);
        panel.paint (g);
    }
    EXPECT_EQ (image.getPixelAt (47, 200), juce::Colour (0xff141414));
    const auto corner = image.getPixelAt (0, 0);
    EXPECT_GT (corner.getAlpha(), 0x20);
    EXPECT_LT (corner.getBrightness(), 0.05f);
    EXPECT_EQ (image.getPixelAt (47, 0).getRed(), image.getPixelAt (47, 0).getGreen()); // grey outline
}

TEST_F (PanelFixture, ValueTextsAtTheEndsAndAlongTheSkewedTravel)
{
    auto& knob = panel.getKnob();
    const auto text = [&knob]
    { return knob.getValueLabel().getText(); };

    setFrequency (20.0f);
    EXPECT_EQ (text(), "20.0 Hz");
    setFrequency (250.0f);
    EXPECT_EQ (text(), "250.0 Hz");

    // The value is 20 + 230 * p^(1 / skew). Half the travel gives 80 / 230 of the range, which is
    // 100 Hz; a quarter gives the square of that, 0.121, so 20 + 27.8 = 47.8 Hz.
    const std::pair<double, const char*> travel[] = {{0.5, "100.0 Hz"}, {0.25, "47.8 Hz"}, {0.75, "168.4 Hz"}};
    for (const auto& [proportion, expected] : travel)
    {
        setFrequency ((float) knob.proportionOfLengthToValue (proportion));
        EXPECT_EQ (text(), juce::String (expected)) << proportion;
    }
    // This is ln 0.5 / ln (80 / 230), the skew that puts 100 Hz in the middle of 20 to 250.
    EXPECT_NEAR (knob.getSkewFactor(), 0.65636, 1.0e-4);

    // A centre outside the range leaves the skew alone.
    panel.skewForCentre (300.0);
    // The lower end counts as outside too: its share of the range is 0, from which no usable skew
    // follows.
    panel.skewForCentre (20.0);
    EXPECT_NEAR (knob.getSkewFactor(), 0.65636, 1.0e-4);
}

TEST_F (PanelFixture, TypedValuesWithUnitsAreLimitedAndAWordChangesNothing)
{
    auto& label = panel.getKnob().getValueLabel();
    setFrequency (120.0f);

    // The cases run in order on one label. A decimal comma and the unit are understood, so the
    // first means 1500 Hz and is limited to 250, and the refused word has to leave the 20 set by
    // the case before it.
    const std::pair<const char*, float> cases[] = {
        {"1,5 kHz", 250.0f},
        {"80", 80.0f},
        {"300", 250.0f},
        {"50 Hz", 50.0f},
        {"10", 20.0f},
        {"hello", 20.0f}, // refused: the value before it stays
    };
    for (const auto& [typed, expected] : cases)
    {
        SCOPED_TRACE (typed);
        typeInto (label, typed);
        EXPECT_FLOAT_EQ (model.getAutomatableValue (frequency), expected);
        // The label is rewritten from the model, so even a refused text is replaced.
        EXPECT_EQ (label.getText(), qvtolm::frequencyToText (expected));
    }
    // Typing leaves no gesture open.
    EXPECT_EQ (model.getGestureDepth (frequency), 0);
}

TEST_F (PanelFixture, ArcDimsWhileDisengagedWhateverTheSource)
{
    // At the upper end of the range the lit arc passes over the pixel that arcTop() samples.
    setFrequency (250.0f);
    const juce::Colour red (qvtolm::HighPassKnobLookAndFeel::arcColour);
    // A quarter of the red over the dark track.
    const auto dimmed = juce::Colour (qvtolm::HighPassKnobLookAndFeel::trackColour).overlaidWith (red.withAlpha ((juce::uint8) 0x40));
    const auto isDimmed = [&]
    {
        const auto c = arcTop();
        // Two steps of tolerance per channel allow for rounding in the blend.
        return std::abs (c.getRed() - dimmed.getRed()) <= 2 && std::abs (c.getGreen() - dimmed.getGreen()) <= 2 && std::abs (c.getBlue() - dimmed.getBlue()) <= 2;
    };

    setEngage (0.0f);
    EXPECT_FALSE (panel.getKnob().isEnabled());
    EXPECT_TRUE (isDimmed());

    // The engage button.
    qvtest::SyntheticMouse cap (*panel.getEngageButton().getPart (0));
    cap.press (10.0f, 10.0f);
    cap.release();
    EXPECT_EQ (model.getAutomatableValue (engage), 1.0f);
    EXPECT_EQ (arcTop(), red);

    // A source without a name (undo, paste, carriers).
    model.setAutomatableValue (nullptr, engage, 0.0f);
    EXPECT_TRUE (isDimmed());

    // The host, through its parameter.
    auto* hostParameter = model.getHostParameter (engage);
    ASSERT_NE (hostParameter, nullptr);
    hostParameter->setValueNotifyingHost (1.0f);
    // The host's change reaches the panel through the message loop, so the test waits for it.
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return panel.getKnob().isEnabled(); }));
    EXPECT_EQ (arcTop(), red);

    // A snapshot whose row holds the filter off.
    model.getSnapshotStore().setValue (engage, 5, 0.0f);
    model.getSnapshotStore().setValue (frequency, 5, 250.0f);
    model.setAutomatableValue (nullptr, qvtolm::Param::snapshot, 5.0f);
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return !panel.getKnob().isEnabled(); }));
    EXPECT_TRUE (isDimmed());

    // Another listener of the model, as the unit's converter is.
    setEngage (1.0f);
    EXPECT_EQ (arcTop(), red);
    EXPECT_TRUE (panel.getEngageButton().getLitLed()->isVisible());
}

// A plain juce::Slider ignores the mouse while disabled; this knob uses the disabled state for its
// look and must still respond.
TEST_F (PanelFixture, ResetDragAndWheelWorkWhileDisengaged)
{
    setEngage (0.0f);
    auto& knob = panel.getKnob();
    ASSERT_FALSE (knob.isEnabled());
    qvtest::SyntheticMouse mouse (knob);

    setFrequency (20.0f);
    mouse.press (45.0f, 45.0f);
    // 250 pixels upward from the lower end cover half the travel.
    mouse.dragTo (45.0f - 250.0f);
    mouse.release();
    // Half the travel in proportion is the skew's centre.
    EXPECT_NEAR (model.getAutomatableValue (frequency), 100.0f, 0.05f);

    const float before = model.getAutomatableValue (frequency);
    mouse.wheel (0.1f);
    EXPECT_GT (model.getAutomatableValue (frequency), before);

    mouse.press (45.0f, 45.0f, juce::ModifierKeys::ctrlModifier);
    mouse.release();
    EXPECT_FLOAT_EQ (model.getAutomatableValue (frequency), (float) qvtolm::EqualiserParamsManager::getParameterDefault (frequency));
    EXPECT_EQ (model.getGestureDepth (frequency), 0);
}

TEST_F (PanelFixture, BindingShowsTheEngageStateAndWritesNothing)
{
    RecordingListener recorder;
    model.addAutomatableListener (&recorder, engage, true);
    model.setAutomatableValue (nullptr, engage, 1.0f);
    // Drops the event from the setup, so whatever is recorded afterwards comes from binding the
    // second panel.
    recorder.clear();

    qvtolm::HighPassPanel second;
    second.attachKnobToParameter (model, frequency);
    second.attachToParameters (model, engage);
    EXPECT_TRUE (second.getKnob().isEnabled());
    EXPECT_TRUE (second.getEngageButton().getLitLed()->isVisible());
    EXPECT_TRUE (recorder.events.empty());
    // The recorder is local and dies before the fixture's model, so it has to be unregistered
    // here.
    model.removeAutomatableListener (&recorder, engage);
}

TEST (HighPassPanelRobustness, TinySizesAndAForeignLookAndFeel)
{
    qvtolm::HighPassPanel panel;
    // Passes through zero and sizes of a few pixels, where derived widths and radii shrink to
    // nothing; painting only has to succeed.
    for (const int w : {0, 1, 3, 95, 400})
    {
        panel.setSize (w, w * 3);
        juce::Image image (juce::Image::ARGB, 16, 16, true);
        juce::Graphics g (image);
        panel.paintEntireComponent (g, true);
    }

    // Another look and feel: no cap binding, nothing dereferenced.
    juce::LookAndFeel_V4 foreign;
    panel.getKnob().setLookAndFeel (&foreign);
    EXPECT_EQ (panel.getKnob().getFilterLookAndFeel(), nullptr);
    EXPECT_EQ (panel.getKnob().getCapKnobIndex(), -1);
    panel.getKnob().setSize (50, 50);
    qvtest::SyntheticMouse mouse (panel.getKnob());
    mouse.press (25.0f, 25.0f);
    mouse.dragTo (0.0f);
    mouse.release();
    juce::Image image (juce::Image::ARGB, 50, 50, true);
    juce::Graphics g (image);
    panel.getKnob().paintEntireComponent (g, true);
    // The foreign look and feel is destroyed before the panel, so the knob must stop using it
    // first. Back in the panel's own, the knob has index 0 again.
    panel.getKnob().setLookAndFeel (&panel.getPanelLookAndFeel());
    EXPECT_EQ (panel.getKnob().getCapKnobIndex(), 0);
}
