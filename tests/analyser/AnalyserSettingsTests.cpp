/*
 * Checks the analyser settings window against the parameter model in both directions: stored
 * values must appear on the controls, and user actions must be written back in the right type and
 * without repeats. The fixture registers a recorder on the analyser values, and opening the window
 * pumps messages and empties that recorder, so a test can count the writes that follow its own
 * clicks, typing or knob moves. Windows come and go within a test, while the model and recorder
 * live as long as the fixture. The last test uses a model that lacks the analyser values.
 */
#include "analyser/AnalyserSettingsComponent.h"
#include "core/ParameterIndices.h"
#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"
#include "support/RecordingListener.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

using qvtest::RecordingListener;
using Event = RecordingListener::Event;
namespace Na = qvtolm::NonAutomatableParam;

namespace
{
struct AnalyserSettings : testing::Test
{
    AnalyserSettings()
    {
        // The loop relies on the analyser indices lying in one unbroken run from resolution to
        // height; the listener counts in a test below are stored by the same offset.
        for (int index = Na::analyserResolution; index <= Na::analyserHeight; ++index)
            model.addNonAutomatableListener (&recorder, index, true);
    }
    ~AnalyserSettings() override
    {
        // The recorder is declared after the instance and so is destroyed before it; taking it off
        // here keeps the model from holding a pointer to it.
        for (int index = Na::analyserResolution; index <= Na::analyserHeight; ++index)
            model.removeNonAutomatableListener (&recorder, index);
    }

    void set (int index, juce::var value) { model.setNonAutomatableValue (nullptr, index, value); }

    std::unique_ptr<qvtolm::AnalyserSettingsComponent> open()
    {
        auto component = std::make_unique<qvtolm::AnalyserSettingsComponent> (model);
        qvtest::pumpMessages();
        // Counted after the pump, so updates posted while opening are included. The recorder is
        // then emptied, and later counts hold just what the test did itself.
        writesOnOpen = recorder.events.size();
        recorder.clear();
        return component;
    }

    int writes (int index) const { return recorder.count (Event::nonAutomatable, index); }

    // The values written to one index, in order.
    std::vector<juce::var> written (int index) const
    {
        std::vector<juce::var> out;
        for (auto& e : recorder.events)
            if (e.kind == Event::nonAutomatable && e.index == index)
                out.push_back (e.var);
        return out;
    }

    static void click (juce::Button& button)
    {
        // triggerClick posts a message, so nothing has happened until the pump runs.
        button.triggerClick();
        qvtest::pumpMessages();
    }

    static void type (qvtolm::AnalyserChoiceKnob& knob, const juce::String& text)
    {
        qvtest::SyntheticMouse mouse{knob};
        // The point is near the middle of a knob 75 pixels wide, its size at scale 1.
        mouse.doubleClick (37, 37);
        auto* editor = knob.getValueLabel().getCurrentTextEditor();
        // A failed assertion leaves this helper only; the calling test carries on.
        ASSERT_NE (editor, nullptr);
        editor->setText (text, false);
        // False keeps the typed text instead of discarding it.
        knob.getValueLabel().hideEditor (false);
        qvtest::pumpMessages();
    }

    qvtolm::PluginInstance instance;
    qvtolm::EqualiserParamsManager& model = instance.getParamsManager();
    RecordingListener recorder;
    size_t writesOnOpen = 0;
};
} // namespace

TEST_F (AnalyserSettings, OpeningShowsTheStoredValuesAndWritesNothingBack)
{
    struct Case
    {
        int resolution, channel, height;
        double speed, slope, zoom;
        bool on, freeze;
        int channelButton, heightButton;
        const char *speedText, *slopeText, *zoomText;
    };
    // Out-of-range choices are part of the table: channel 7 lights button 2, and height 5 lights
    // button 0. Zoom is stored negative and shown without its sign, -90 as "90.0 dB".
    const Case cases[] = {
        {8, 2, 5, 0.75, 0.0, -90.0, false, false, 2, 0, "75%", "0.0 dB/oct.", "90.0 dB"},
        {6, 0, 1, 0.5, -3.0, -60.0, true, true, 0, 1, "50%", "-3.0 dB/oct.", "60.0 dB"},
        {10, 1, 2, 0.0, 6.0, -30.0, true, false, 1, 2, "0%", "6.0 dB/oct.", "30.0 dB"},
        {9, 7, 0, 1.0, -6.0, -120.0, false, true, 2, 0, "100%", "-6.0 dB/oct.", "120.0 dB"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.resolution);
        set (Na::analyserResolution, c.resolution);
        set (Na::analyserChannel, c.channel);
        set (Na::analyserHeight, c.height);
        set (Na::analyserSpeed, c.speed);
        set (Na::analyserSlope, c.slope);
        set (Na::analyserZoom, c.zoom);
        set (Na::analyserOnOff, c.on);
        set (Na::analyserFreeze, c.freeze);
        // The set-up calls above were recorded too; without this they would be counted in
        // writesOnOpen as if the window had made them.
        recorder.clear();
        const auto window = open();

        EXPECT_DOUBLE_EQ (window->getResolutionKnob().getValue(), c.resolution);
        EXPECT_FLOAT_EQ ((float) window->getSpeedKnob().getValue(), (float) c.speed);
        EXPECT_FLOAT_EQ ((float) window->getSlopeKnob().getValue(), (float) c.slope);
        EXPECT_FLOAT_EQ ((float) window->getZoomKnob().getValue(), (float) c.zoom);
        EXPECT_EQ (window->getPowerButton().getToggleState(), c.on);
        EXPECT_EQ (window->getFreezeButton().getToggleState(), c.freeze);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ (window->getChannelButton (i).getToggleState(), i == c.channelButton) << i;
            EXPECT_EQ (window->getHeightButton (i).getToggleState(), i == c.heightButton) << i;
        }
        EXPECT_EQ (window->getSpeedKnob().getValueLabel().getText(), c.speedText);
        EXPECT_EQ (window->getSlopeKnob().getValueLabel().getText(), c.slopeText);
        EXPECT_EQ (window->getZoomKnob().getValueLabel().getText(), c.zoomText);
        EXPECT_EQ (writesOnOpen, 0u);
    }
}

TEST_F (AnalyserSettings, PowerFollowsTheModelWithoutWritingItBack)
{
    std::vector<int> listenersBefore;
    // The counts already include the recorder, so the window's registration shows as a rise above
    // them, and closing must bring back exactly these numbers.
    for (int index = Na::analyserResolution; index <= Na::analyserHeight; ++index)
        listenersBefore.push_back (model.getNumNonAutomatableListeners (index));

    set (Na::analyserOnOff, true);
    auto window = open();
    EXPECT_GT (model.getNumNonAutomatableListeners (Na::analyserOnOff), listenersBefore[(size_t) (Na::analyserOnOff - Na::analyserResolution)]);
    ASSERT_TRUE (window->getPowerButton().getToggleState());

    set (Na::analyserOnOff, false);
    qvtest::pumpMessages();
    EXPECT_FALSE (window->getPowerButton().getToggleState());
    EXPECT_EQ (writes (Na::analyserOnOff), 1); // only the change made above

    click (window->getPowerButton());
    EXPECT_TRUE (window->getPowerButton().getToggleState());
    EXPECT_EQ (written (Na::analyserOnOff).back(), juce::var (true));
    EXPECT_TRUE ((bool) model.getNonAutomatableValue (Na::analyserOnOff));

    // Closing unregisters: later changes reach nothing that is gone.
    window.reset();
    for (int index = Na::analyserResolution; index <= Na::analyserHeight; ++index)
        EXPECT_EQ (model.getNumNonAutomatableListeners (index), listenersBefore[(size_t) (index - Na::analyserResolution)]) << index;
    set (Na::analyserOnOff, false);
    set (Na::analyserResolution, 8);
    qvtest::pumpMessages();
}

TEST_F (AnalyserSettings, ButtonsWriteOnlyRealChanges)
{
    // Known starting choices make the clicks below true changes; opening then empties the
    // recorder, so the lists start with the first click.
    set (Na::analyserHeight, 0);
    set (Na::analyserChannel, 0);
    set (Na::analyserFreeze, false);
    const auto window = open();

    click (window->getHeightButton (1));
    EXPECT_EQ (written (Na::analyserHeight), std::vector<juce::var>{1});
    EXPECT_TRUE (window->getHeightButton (1).getToggleState());
    EXPECT_FALSE (window->getHeightButton (0).getToggleState());

    click (window->getChannelButton (1));
    EXPECT_EQ (written (Na::analyserChannel), std::vector<juce::var>{1});
    click (window->getChannelButton (2));
    EXPECT_EQ (written (Na::analyserChannel), (std::vector<juce::var>{1, 2}));
    // Clicking the one that is on writes nothing new.
    click (window->getChannelButton (2));
    EXPECT_EQ (writes (Na::analyserChannel), 2);

    click (window->getFreezeButton());
    EXPECT_EQ (written (Na::analyserFreeze), std::vector<juce::var>{true});
    // Freeze is a toggle, so a second click writes again, unlike a second click on a channel
    // choice.
    click (window->getFreezeButton());
    EXPECT_EQ (written (Na::analyserFreeze), (std::vector<juce::var>{true, false}));
}

TEST_F (AnalyserSettings, KnobsWriteTheirValuesInTheStoredTypes)
{
    const auto window = open();

    // A synchronous notification runs the listeners before setValue returns, so no pump is needed.
    // The knob holds 9.0 as a double, yet the stored value must be an int.
    window->getResolutionKnob().setValue (9.0, juce::sendNotificationSync);
    ASSERT_EQ (writes (Na::analyserResolution), 1);
    EXPECT_TRUE (written (Na::analyserResolution).back().isInt());
    EXPECT_EQ ((int) model.getNonAutomatableValue (Na::analyserResolution), 9);

    window->getSpeedKnob().setValue (0.4, juce::sendNotificationSync);
    ASSERT_EQ (writes (Na::analyserSpeed), 1);
    EXPECT_TRUE (written (Na::analyserSpeed).back().isDouble());
    EXPECT_FLOAT_EQ ((float) (double) model.getNonAutomatableValue (Na::analyserSpeed), 0.4f);

    // A reset press on a knob already at its reset value writes nothing.
    qvtest::SyntheticMouse mouse{window->getSlopeKnob()};
    // Ctrl makes the press a reset; nothing in this test has moved the slope before it.
    mouse.press (37, 37, juce::ModifierKeys::ctrlModifier);
    mouse.release();
    qvtest::pumpMessages();
    EXPECT_EQ (writes (Na::analyserSlope), 0);
}

TEST_F (AnalyserSettings, TypedValuesAreReadWithTheirUnitAndRejectedTextKeepsTheValue)
{
    const auto window = open();
    auto& speed = window->getSpeedKnob();
    auto& slope = window->getSlopeKnob();
    auto& zoom = window->getZoomKnob();

    struct Case
    {
        qvtolm::AnalyserChoiceKnob* knob;
        const char* typed;
        float expected;
        const char* shown;
    };
    // The rows share one window and run in order, so a rejected text expects the value left by the
    // row before: "fast please" keeps the 0.25 of "25". Speed is read as a percentage, so "50"
    // becomes 0.5. Zoom ignores the sign, "60" and "-60 dB" both giving -60. Slope is limited, "9"
    // becoming 6, and takes a comma as decimal point.
    const Case cases[] = {
        {&speed, "50", 0.5f, "50%"},
        {&speed, "25 %", 0.25f, "25%"},
        {&speed, "25", 0.25f, "25%"},
        {&speed, "fast please", 0.25f, "25%"},
        {&zoom, "60", -60.0f, "60.0 dB"},
        {&zoom, "-30", -30.0f, "30.0 dB"},
        {&zoom, "-60 dB", -60.0f, "60.0 dB"},
        {&zoom, "deep", -60.0f, "60.0 dB"},
        {&slope, "9", 6.0f, "6.0 dB/oct."},
        {&slope, "-2,5", -2.5f, "-2.5 dB/oct."},
        {&slope, "-2.5", -2.5f, "-2.5 dB/oct."},
        {&slope, "steep", -2.5f, "-2.5 dB/oct."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        type (*c.knob, c.typed);
        EXPECT_FLOAT_EQ ((float) c.knob->getValue(), c.expected);
        EXPECT_EQ (c.knob->getValueLabel().getText(), c.shown);
    }
    // The last accepted rows must have reached the model, not just the knobs.
    EXPECT_FLOAT_EQ ((float) (double) model.getNonAutomatableValue (Na::analyserZoom), -60.0f);
    EXPECT_FLOAT_EQ ((float) (double) model.getNonAutomatableValue (Na::analyserSlope), -2.5f);
}

TEST_F (AnalyserSettings, LayoutScalesWithTheScaleFactor)
{
    struct Case
    {
        double scale;
        juce::Rectangle<int> size, power, speed, freeze, channelOut, heightX3, channelCaption;
    };
    // At 1.5, halves go to the even neighbour: 337 * 1.5 = 505.5 becomes 506, while 135 * 1.5 =
    // 202.5 becomes 202.
    const Case cases[] = {
        {1.0, {720, 200}, {44, 54, 70, 70}, {320, 50, 75, 75}, {337, 135, 40, 20}, {59, 170, 40, 20}, {263, 170, 40, 20}, {15, 150, 128, 20}},
        {1.5, {1080, 300}, {66, 81, 105, 105}, {480, 75, 112, 112}, {506, 202, 60, 30}, {88, 255, 60, 30}, {394, 255, 60, 30}, {22, 225, 192, 30}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        set (Na::scaleFactor, c.scale);
        const auto window = open();
        EXPECT_EQ (window->getLocalBounds(), c.size);
        // Laying out again must give the same bounds, not scale them a second time.
        window->resized();
        EXPECT_EQ (window->getPowerButton().getBounds(), c.power);
        EXPECT_EQ (window->getSpeedKnob().getBounds(), c.speed);
        EXPECT_EQ (window->getFreezeButton().getBounds(), c.freeze);
        EXPECT_EQ (window->getChannelButton (1).getBounds(), c.channelOut);
        EXPECT_EQ (window->getHeightButton (2).getBounds(), c.heightX3);
        EXPECT_EQ (window->getChannelCaption().getBounds(), c.channelCaption);
        EXPECT_TRUE (window->getHeightButton (2).isImageReady());
        // The image must have as many pixels across as the button is wide: 40 at scale 1 and 60 at
        // 1.5.
        EXPECT_EQ (window->getHeightButton (2).getImage().getWidth(), c.heightX3.getWidth());
    }
}

TEST (AnalyserSettingsWithoutValues, AModelWithoutTheAnalyserValuesIsNeitherReadNorWritten)
{
    qvtolm::ParamsManager bare (nullptr);
    // The model gets four values of 1.0, and none of them is an analyser value.
    for (int i = 0; i < 4; ++i)
        bare.addNonAutomatableParameter (1.0);
    {
        // The inner scope closes the window before the last checks, so its destruction is covered
        // as well.
        qvtolm::AnalyserSettingsComponent window (bare);
        qvtest::pumpMessages();
        EXPECT_EQ (window.getLocalBounds(), juce::Rectangle<int> (720, 200));
        window.getPowerButton().triggerClick();
        window.getHeightButton (1).triggerClick();
        qvtest::pumpMessages();
    }
    EXPECT_EQ (bare.getNumNonAutomatableParameters(), 4);
    EXPECT_EQ ((int) bare.getNonAutomatableValue (Na::analyserOnOff), -1);
}
