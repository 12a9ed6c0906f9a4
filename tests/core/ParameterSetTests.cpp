/*
 * Checks the host parameters of a plug-in instance and the model behind them, from defaults to the
 * way changes travel between the two. Host values are normalised to 0..1 and model values are in
 * plain units, so expectations convert between both. A host change is stored in the host parameter
 * first and reaches the model later, through the message loop or a tick of the pick-up, so tests
 * pump or tick before they look at the model. A model change reaches the host's listeners at once,
 * snapped. Listeners are locals, so each is removed before its test ends.
 */
#include "core/HostParameter.h"
#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"
#include "support/RecordingListener.h"
#include <gtest/gtest.h>
#include <thread>

using qvtest::RecordingListener;
using Event = RecordingListener::Event;

namespace
{
struct InstanceFixture : testing::Test
{
    qvtolm::PluginInstance instance;
    // Refers into instance, so instance has to stay declared above it: members are built in the
    // order of their declaration.
    qvtolm::EqualiserParamsManager& model = instance.getParamsManager();

    // Indices follow the order in which the host sees the parameters, 0 for ENGAGE to 12 for
    // SNAPSHOT. The pointer is dereferenced without a check, so the index must be in that range.
    juce::AudioProcessorParameter& hostParameter (int index) { return *instance.getParameters()[index]; }
};
} // namespace

TEST_F (InstanceFixture, HostSeesThirteenParametersWithTheirNamesKindsAndDefaults)
{
    // modelDefault is in the model's own units and defaultText is what the host shows for it. For
    // a choice the model holds the index, so LO Hz has 0 in the model and "20" as its text.
    struct Row
    {
        const char* name;
        int numSteps;
        bool discrete, boolean, meta;
        float modelDefault;
        const char* defaultText;
    };
    const int continuousSteps = juce::AudioProcessor::getDefaultNumParameterSteps();
    const Row rows[] = {
        {"ENGAGE", 2, true, true, false, 1.0f, "ON"},
        {"LO BOOST", continuousSteps, false, false, false, 0.0f, "0.00"},
        {"LO CUT", continuousSteps, false, false, false, 0.0f, "0.00"},
        {"LO Hz", 4, true, false, false, 0.0f, "20"},
        {"HI BOOST CURVE", continuousSteps, false, false, false, 0.0f, "0.00"},
        {"HI BOOST", continuousSteps, false, false, false, 0.0f, "0.00"},
        {"HI BOOST KHz", 10, true, false, false, 0.0f, "3"},
        {"HI CUT", continuousSteps, false, false, false, 0.0f, "0.00"},
        {"HI CUT KHz", 3, true, false, false, 0.0f, "5"},
        {"GAIN", continuousSteps, false, false, false, 0.0f, "0.00"},
        {"HPF FREQUENCY", continuousSteps, false, false, false, 20.0f, "20.00"},
        {"HPF ENGAGE", 2, true, true, false, 0.0f, "OFF"},
        {"SNAPSHOT", 32, true, false, true, 0.0f, "1"},
    };

    ASSERT_EQ (instance.getParameters().size(), 13);
    for (int i = 0; i < 13; ++i)
    {
        SCOPED_TRACE (rows[i].name);
        auto& p = hostParameter (i);
        EXPECT_EQ (p.getName (4), rows[i].name) << "the length limit is not applied";
        EXPECT_EQ (p.getLabel(), "");
        EXPECT_EQ (p.getNumSteps(), rows[i].numSteps);
        EXPECT_EQ (p.isDiscrete(), rows[i].discrete);
        EXPECT_EQ (p.isBoolean(), rows[i].boolean);
        EXPECT_EQ (p.isMetaParameter(), rows[i].meta);
        EXPECT_TRUE (p.isAutomatable());
        EXPECT_EQ (p.getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_EQ (p.getText (p.getDefaultValue(), 100), rows[i].defaultText);
        EXPECT_EQ (p.getValue(), p.getDefaultValue());
        EXPECT_EQ (model.getAutomatableValue (i), rows[i].modelDefault);
        EXPECT_EQ (model.getHostParameter (i), &p);
    }
}

TEST_F (InstanceFixture, NonAutomatableValuesStartWithTheirTypedDefaults)
{
    // The stored type is checked apart from the value, because a juce::var converts when it is
    // cast: the int 1 would pass as true, and a double 8.0 as the int 8.
    EXPECT_TRUE (model.getNonAutomatableValue (qvtolm::NonAutomatableParam::isConnected).isBool());
    EXPECT_TRUE (model.getNonAutomatableValue (qvtolm::NonAutomatableParam::connectedDevSn).isInt64());
    EXPECT_TRUE (model.getNonAutomatableValue (qvtolm::NonAutomatableParam::scaleFactor).isDouble());
    EXPECT_TRUE (model.getNonAutomatableValue (qvtolm::NonAutomatableParam::analyserResolution).isInt());
    EXPECT_EQ ((int) model.getNonAutomatableValue (qvtolm::NonAutomatableParam::analyserResolution), 8);
    EXPECT_EQ ((double) model.getNonAutomatableValue (qvtolm::NonAutomatableParam::analyserSpeed), 0.75);
    EXPECT_EQ ((double) model.getNonAutomatableValue (qvtolm::NonAutomatableParam::analyserZoom), -90.0);
    EXPECT_EQ ((int) model.getNonAutomatableValue (qvtolm::NonAutomatableParam::analyserChannel), 2);
    EXPECT_TRUE ((bool) model.getNonAutomatableValue (qvtolm::NonAutomatableParam::shouldBeConnected));

    for (int n = qvtolm::NonAutomatableParam::firstRecallFlag; n <= qvtolm::NonAutomatableParam::lastRecallFlag; ++n)
        EXPECT_TRUE (model.getNonAutomatableValue (n).isBool() && (bool) model.getNonAutomatableValue (n)) << n;

    EXPECT_EQ (qvtolm::EqualiserParamsManager::getNonAutomatableName (13), "SNAPSHOT BANDWIDTH");
    EXPECT_EQ ((int) qvtolm::EqualiserParamsManager::getNonAutomatableDefault (29), -1);
    EXPECT_EQ (qvtolm::EqualiserParamsManager::getParameterChoices (1), juce::StringArray ({"CHOICE 1", "CHOICE 2"}));
    EXPECT_EQ (qvtolm::EqualiserParamsManager::getParameterRange (0).interval, 0.0f);
    EXPECT_EQ (qvtolm::EqualiserParamsManager::getParameterRange (9).interval, 0.1f);
}

TEST_F (InstanceFixture, HostChangesReachTheModelOnTheMessageThreadWithoutEcho)
{
    RecordingListener listener;
    model.addAutomatableListener (&listener, qvtolm::Param::gain, true);

    struct HostListener : juce::AudioProcessorParameter::Listener
    {
        int values = 0, gestures = 0;
        void parameterValueChanged (int, float) override { ++values; }
        void parameterGestureChanged (int, bool) override { ++gestures; }
    } hostListener;
    hostParameter (qvtolm::Param::gain).addListener (&hostListener);

    // Both values differ from the one before, 0.5 at the start, then 0.75, then 0.5 again, so an
    // update is due although GAIN ends where it began. In the model that is 0.5 * 16 - 8 = 0.
    hostParameter (qvtolm::Param::gain).setValue (0.75f);
    hostParameter (qvtolm::Param::gain).setValue (0.5f);
    EXPECT_TRUE (listener.events.empty()) << "delivered asynchronously";
    qvtest::pumpMessages();

    ASSERT_EQ (listener.count (Event::valueChange), 1) << "coalesced into one update with the latest value";
    EXPECT_EQ (listener.events[0].value, 0.0f);
    EXPECT_EQ (model.getAutomatableValue (qvtolm::Param::gain), 0.0f);
    EXPECT_EQ (hostListener.values, 0) << "the host parameter is not called back for its own change";

    // The same value again triggers nothing; a non-finite value is ignored.
    listener.clear();
    hostParameter (qvtolm::Param::gain).setValue (0.5f);
    hostParameter (qvtolm::Param::gain).setValue (std::numeric_limits<float>::quiet_NaN());
    hostParameter (qvtolm::Param::gain).setValue (std::numeric_limits<float>::infinity());
    qvtest::pumpMessages();
    EXPECT_TRUE (listener.events.empty());
    EXPECT_EQ (hostParameter (qvtolm::Param::gain).getValue(), 0.5f);

    // Host values are snapped on the way in, as their text is.
    hostParameter (qvtolm::Param::loHz).setValue (0.4f);
    qvtest::pumpMessages();
    // LO Hz has four choices, so 0.4 lies at 0.4 * 3 = 1.2 and snaps to index 1, whose text is
    // "30".
    EXPECT_EQ (model.getAutomatableValue (qvtolm::Param::loHz), 1.0f);
    EXPECT_EQ (hostParameter (qvtolm::Param::loHz).getCurrentValueAsText(), "30");

    hostParameter (qvtolm::Param::gain).removeListener (&hostListener);
    model.removeAutomatableListener (&listener, qvtolm::Param::gain);
}

// Hosts set parameters on their audio thread (VST3 inside process, the LV2 wrapper inside run):
// there setValue only stores and raises a flag. The pick-up's tick on the message thread delivers
// the flags in the order they were first raised, each with its latest value, as the async
// updates of every parameter did.
TEST_F (InstanceFixture, HostChangesFromOtherThreadsArePickedUpInTheOrderTheyFirstCame)
{
    using qvtolm::Param::gain;
    using qvtolm::Param::loBoost;
    RecordingListener listener;
    model.addAutomatableListener (&listener, gain, true);
    model.addAutomatableListener (&listener, loBoost, true);
    // Ticked by hand below, so the test fixes the moment of delivery and needs no message loop.
    auto& pickUp = model.getHostChanges();

    // Runs the changes on a thread of their own and joins it, so they are all stored before the
    // test goes on and nothing on the message thread runs in between.
    const auto onHostThread = [] (const std::function<void()>& changes)
    {
        std::thread host (changes);
        host.join();
    };
    // Hands out the events since the last call as pairs of index and value, in order of arrival,
    // and clears them so that each batch is compared by itself.
    const auto delivered = [&]
    {
        std::vector<std::pair<int, float>> values;
        for (auto& e : listener.events)
            values.emplace_back (e.index, e.value);
        listener.clear();
        return values;
    };
    using Values = std::vector<std::pair<int, float>>;

    onHostThread ([&]
                  {
        hostParameter (gain).setValue (0.75f);
        hostParameter (loBoost).setValue (0.3f);
        hostParameter (gain).setValue (0.25f); });
    EXPECT_TRUE (listener.events.empty()) << "nothing reaches the model on the host's thread";
    EXPECT_EQ (model.getAutomatableValue (gain), 0.0f);

    pickUp.tick();
    // GAIN was set twice, before and after LO BOOST. It keeps its first place but comes with its
    // last value: 0.25 * 16 - 8 = -4; LO BOOST gets 0.3 * 10 = 3.
    EXPECT_EQ (delivered(), (Values{{gain, -4.0f}, {loBoost, 3.0f}}));
    EXPECT_EQ (pickUp.getTickInterval(), qvtolm::HostChangePickUp::fastIntervalMs);

    onHostThread ([&]
                  {
        hostParameter (loBoost).setValue (0.5f);
        hostParameter (gain).setValue (0.5f); });
    pickUp.tick();
    EXPECT_EQ (delivered(), (Values{{loBoost, 5.0f}, {gain, 0.0f}}));

    // Without changes the ticks back off, doubling, to the slow interval; the next change is
    // delivered by the next tick and brings the fast interval back.
    std::vector<int> intervals;
    for (int i = 0; i < 6; ++i)
    {
        pickUp.tick();
        intervals.push_back (pickUp.getTickInterval());
    }
    // The fourth idle tick would double 80 to 160 and is held at 100, where the interval then
    // stays.
    EXPECT_EQ (intervals, (std::vector<int>{20, 40, 80, 100, 100, 100}));
    EXPECT_TRUE (delivered().empty());

    onHostThread ([&]
                  { hostParameter (gain).setValue (1.0f); });
    pickUp.tick();
    EXPECT_EQ (delivered(), (Values{{gain, 8.0f}}));
    EXPECT_EQ (pickUp.getTickInterval(), qvtolm::HostChangePickUp::fastIntervalMs);
    EXPECT_TRUE (pickUp.isTicking());

    model.removeAutomatableListener (&listener, gain);
    model.removeAutomatableListener (&listener, loBoost);
}

TEST_F (InstanceFixture, ModelChangesAreSnappedAndReportedToTheHostWithGestures)
{
    struct HostListener : juce::AudioProcessorParameter::Listener
    {
        std::vector<float> values;
        std::vector<bool> gestures;
        void parameterValueChanged (int, float v) override { values.push_back (v); }
        void parameterGestureChanged (int, bool starting) override { gestures.push_back (starting); }
    } hostListener;
    auto& gain = hostParameter (qvtolm::Param::gain);
    gain.addListener (&hostListener);

    model.beginParameterGesture (nullptr, qvtolm::Param::gain);
    // The host hears the value snapped to 0.1, (3.1 + 8) / 16 = 0.69375, while the model keeps
    // 3.14159 as it was given.
    model.setAutomatableValue (nullptr, qvtolm::Param::gain, 3.14159f);
    model.endParameterGesture (nullptr, qvtolm::Param::gain);

    const auto expected = (3.1f + 8.0f) / 16.0f;
    ASSERT_EQ (hostListener.values.size(), 1u);
    EXPECT_NEAR (hostListener.values[0], expected, 1e-6);
    EXPECT_EQ (hostListener.gestures, (std::vector<bool>{true, false}));
    EXPECT_EQ (gain.getCurrentValueAsText(), "3.10");

    // Gives a wrongly queued update the chance to arrive. An echo would carry the snapped value
    // and turn the model's 3.14159 into 3.1.
    qvtest::pumpMessages();
    EXPECT_FLOAT_EQ (model.getAutomatableValue (qvtolm::Param::gain), 3.14159f) << "no echo back into the model";
    gain.removeListener (&hostListener);
}

TEST_F (InstanceFixture, TextsAreReadAsTheHostTypesThem)
{
    auto& gain = hostParameter (qvtolm::Param::gain);
    auto& hiCutKHz = hostParameter (qvtolm::Param::hiCutKHz);

    struct Case
    {
        juce::AudioProcessorParameter* parameter;
        const char* text;
        float normalised;
    };
    // Numbers: a leading + and spaces are skipped, a comma counts as a decimal point, a unit
    // behind the number is ignored, and 12.5 is limited to the range's end at 8. Text without a
    // number reads as 0, which is 0.5 for GAIN. Choices need the whole text: "10" is index 1 of
    // 0..2 and gives 0.5, but "10 kHz" matches none and falls to the first.
    const Case cases[] = {
        {&gain, "+ 12.5 dB", 1.0f},
        {&gain, "1,5", (1.5f + 8.0f) / 16.0f},
        {&gain, "abc", 0.5f},
        {&gain, "  ++ -4", 0.25f},
        {&gain, "", 0.5f},
        {&hiCutKHz, "10", 0.5f},
        {&hiCutKHz, "10 kHz", 0.0f},
        {&hiCutKHz, "20", 1.0f},
    };

    for (auto& c : cases)
        EXPECT_NEAR (c.parameter->getValueForText (c.text), c.normalised, 1e-6) << c.text;

    EXPECT_EQ (gain.getText (0.0f, 100), "-8.00");
    EXPECT_EQ (hostParameter (qvtolm::Param::snapshot).getText (1.0f, 100), "32");
    EXPECT_EQ (hostParameter (qvtolm::Param::hpfFrequency).getText (1.0f, 100), "250.00");
}

TEST (HostParameterLifetime, AHostParameterOutlivingItsModelNeverReachesIt)
{
    // The audio processor deletes its parameters only after the model is gone; a pending update
    // or a late host call in between must not touch the deleted model (ASan would see it).
    juce::AudioProcessorGraph processor;
    auto model = std::make_unique<qvtolm::ParamsManager> (&processor);
    qvtolm::HostParameter gain (model.get(), 0, "GAIN", qvtolm::EqualiserParamsManager::getParameterRange (9), 0.0f, {});
    model->addAutomatableParameter (&gain);

    gain.setValue (0.9f); // an update is now pending
    model.reset();
    // The model is gone by now. The parameter still takes the value for the host, and the pump
    // then runs whatever is left pending.
    gain.setValue (0.1f);
    qvtest::pumpMessages();
    EXPECT_EQ (gain.getValue(), 0.1f);
}

TEST_F (InstanceFixture, ResetPresetRestoresDefaultsInGesturesAndLeavesSnapshotAlone)
{
    model.setAutomatableValue (nullptr, qvtolm::Param::snapshot, 5.0f);
    // A recall still queued would later write the snapshot's row over the values set in the loop
    // below.
    qvtest::pumpMessages(); // lets the snapshot recall run first
    // 3 differs from the default of each of the twelve, 1 for ENGAGE, 20 for HPF FREQUENCY and 0
    // for the others, so a parameter left out of the reset shows up.
    for (int i = 0; i < 12; ++i)
        model.setAutomatableValue (nullptr, i, 3.0f);

    RecordingListener listener;
    for (int i = 0; i < 13; ++i)
        model.addAutomatableListener (&listener, i, true);

    instance.postCommand (std::make_unique<qvtolm::Command> (qvtolm::CommandNames::resetPreset));
    qvtest::pumpMessages();

    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ (model.getAutomatableValue (i), (float) qvtolm::EqualiserParamsManager::getParameterDefault (i)) << i;
        EXPECT_EQ (listener.count (Event::gestureStart, i), 1) << i;
        EXPECT_EQ (listener.count (Event::gestureEnd, i), 1) << i;
    }
    EXPECT_EQ (model.getAutomatableValue (qvtolm::Param::snapshot), 5.0f);
    EXPECT_EQ (listener.count (Event::gestureStart, qvtolm::Param::snapshot), 0);

    for (int i = 0; i < 13; ++i)
        model.removeAutomatableListener (&listener, i);
}

TEST_F (InstanceFixture, TheOneProgramIsNamedForHostsPresetLists)
{
    EXPECT_EQ (instance.getNumPrograms(), 1);
    EXPECT_EQ (instance.getProgramName (0), "Default");
    // An index past the one program gives an empty name.
    EXPECT_EQ (instance.getProgramName (1), "");
}
