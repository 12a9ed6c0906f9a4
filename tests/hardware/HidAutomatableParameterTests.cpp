#include "hardware/HidAutomatableParameter.h"
#include "plugin/PluginInstance.h"
#include "support/RecordingListener.h"
#include <gtest/gtest.h>

using namespace juce;
using namespace qvtolm;
using qvtest::RecordingListener;
using Event = RecordingListener::Event;

namespace
{
/** One GAIN link on a real model; the test thread plays both the message and the hardware
    thread, and the clock and the timers are driven by hand. */
struct LinkFixture : testing::Test
{
    LinkFixture()
    {
        auto codec = HidValueCodes::getCodec (Param::gain);
        link = std::make_unique<HidAutomatableParameter> (model, Param::gain, codec.fromHid, codec.toHid, codec.write);
        link->setClock ([this]
                        { return now; });
        model.addAutomatableListener (link.get(), Param::gain, true);
        model.addAutomatableListener (&listener, Param::gain, true);
    }

    ~LinkFixture() override
    {
        model.removeAutomatableListener (&listener, Param::gain);
        if (link != nullptr)
            model.removeAutomatableListener (link.get(), Param::gain);
    }

    void setFromEditor (float value) { model.setAutomatableValue (nullptr, Param::gain, value); }

    /** The code written into an answer, or -1 when nothing was written. */
    int answer()
    {
        uint8 payload[HidValueCodes::payloadLength]{};
        payload[HidValueCodes::gainByte] = 0xEE;
        if (!link->writePendingValue (payload))
            return -1;
        return payload[HidValueCodes::gainByte];
    }

    /** A code from the unit, delivered as the message thread would. */
    void fromUnit (int code)
    {
        link->hardwareValueReceived (code);
        link->handleUpdateNowIfNeeded();
    }

    PluginInstance instance;
    EqualiserParamsManager& model = instance.getParamsManager();
    RecordingListener listener;
    std::unique_ptr<HidAutomatableParameter> link;
    int64 now = 1'000'000;
};
} // namespace

TEST_F (LinkFixture, AChangeIsSentAgainEverySecondUntilTheUnitEchoesIt)
{
    setFromEditor (0.5f);
    EXPECT_EQ (answer(), 85);
    EXPECT_EQ (answer(), -1) << "sent once per change";
    EXPECT_TRUE (link->isTimerRunning (HidAutomatableParameter::echoTimer));
    EXPECT_EQ (link->getTimerInterval (HidAutomatableParameter::echoTimer), 1000);

    for (int second = 0; second < 3; ++second)
    {
        link->hardwareValueReceived (80); // the unit still shows its old code
        link->timerCallback (HidAutomatableParameter::echoTimer);
        EXPECT_EQ (answer(), 85) << second;
    }

    link->hardwareValueReceived (85);
    EXPECT_EQ (link->getAwaitedCode(), -1);
    EXPECT_EQ (link->getUnitCode(), 85);
    EXPECT_FALSE (link->isTimerRunning (HidAutomatableParameter::echoTimer));
    link->timerCallback (HidAutomatableParameter::echoTimer);
    EXPECT_EQ (answer(), -1);
    EXPECT_EQ (listener.count (Event::valueChange), 1) << "the echo does not reach the model";

    // The same value, or another whose code the unit holds, sends nothing.
    setFromEditor (0.5f);
    setFromEditor (0.54f);
    EXPECT_EQ (answer(), -1);
}

TEST_F (LinkFixture, TurningBackBeforeTheEchoSendsTheOldCodeAgain)
{
    fromUnit (80); // the unit holds 0 dB
    setFromEditor (0.5f);
    EXPECT_EQ (answer(), 85);
    setFromEditor (0.0f); // back to what the unit held before it took 85
    EXPECT_EQ (answer(), 80);

    link->hardwareValueReceived (85); // the first write shows: not what is awaited now
    EXPECT_EQ (link->getAwaitedCode(), 80);
    link->timerCallback (HidAutomatableParameter::echoTimer);
    EXPECT_EQ (answer(), 80) << "sent again until the unit shows it";
    link->hardwareValueReceived (80);
    EXPECT_EQ (link->getUnitCode(), 80);
    EXPECT_EQ (link->getAwaitedCode(), -1);
}

TEST_F (LinkFixture, TheEchoTimerKeepsANewerPendingCode)
{
    fromUnit (80);
    setFromEditor (0.5f);
    EXPECT_EQ (answer(), 85);
    setFromEditor (0.0f);
    EXPECT_EQ (answer(), 80); // awaited 80, which the unit already holds

    setFromEditor (1.0f); // 90 waits for the next answer
    link->timerCallback (HidAutomatableParameter::echoTimer);
    EXPECT_EQ (link->getAwaitedCode(), -1);
    EXPECT_EQ (answer(), 90) << "the timer must not drop the newer code";

    // Echo arrives while a newer code waits: the newer code is still sent.
    setFromEditor (2.0f);
    link->hardwareValueReceived (90);
    EXPECT_EQ (answer(), 100);
}

TEST_F (LinkFixture, WhenBothSidesChangeTheNewerChangeWins)
{
    fromUnit (80);

    // A knob turn that arrives while a change only waits to be sent: the change is dropped.
    setFromEditor (2.0f);
    fromUnit (90);
    EXPECT_EQ (answer(), -1);
    EXPECT_EQ (model.getAutomatableValue (Param::gain), 1.0f);

    // A change made after the unit's code came, before it was delivered: the code is dropped
    // and the change goes out, again in case the code took it off the queue.
    link->hardwareValueReceived (100);
    setFromEditor (-2.0f);
    EXPECT_EQ (answer(), 60);
    link->handleUpdateNowIfNeeded();
    EXPECT_EQ (model.getAutomatableValue (Param::gain), -2.0f);
    EXPECT_EQ (answer(), 60);
    link->hardwareValueReceived (60);
    EXPECT_EQ (link->getAwaitedCode(), -1);
    EXPECT_EQ (link->getUnitCode(), 60);
}

TEST_F (LinkFixture, UnitChangesArriveInsideOneGestureClosedByTheTimer)
{
    fromUnit (85);
    EXPECT_EQ (model.getAutomatableValue (Param::gain), 0.5f);
    EXPECT_TRUE (link->isGestureOpen());
    EXPECT_EQ (link->getTimerInterval (HidAutomatableParameter::gestureTimer), 300) << "a single change";
    EXPECT_EQ (answer(), -1) << "nothing goes back to the unit";

    struct Spacing
    {
        int64 elapsed;
        int interval;
    };
    const Spacing spacings[] = {{50, 150}, {10, 100}, {200, 600}, {400, 1000}, {-5000, 100}, {std::numeric_limits<int64>::max() / 2, 1000}};

    int code = 86;
    for (auto& s : spacings)
    {
        now += s.elapsed;
        fromUnit (code++);
        EXPECT_EQ (link->getTimerInterval (HidAutomatableParameter::gestureTimer), s.interval) << s.elapsed;
    }

    link->timerCallback (HidAutomatableParameter::gestureTimer);
    EXPECT_FALSE (link->isGestureOpen());
    EXPECT_EQ (listener.count (Event::gestureStart), 1);
    EXPECT_EQ (listener.count (Event::gestureEnd), 1);
    EXPECT_EQ (listener.count (Event::valueChange), 7);
    EXPECT_EQ (model.getGestureDepth (Param::gain), 0);

    // The same code again is no change.
    fromUnit (code - 1);
    EXPECT_EQ (listener.count (Event::valueChange), 7);
}

TEST_F (LinkFixture, UnitCodesWhileOneIsAwaitedAreNotApplied)
{
    setFromEditor (0.5f);
    EXPECT_EQ (answer(), 85);
    listener.clear();
    fromUnit (100);
    EXPECT_TRUE (listener.events.empty());
    EXPECT_EQ (model.getAutomatableValue (Param::gain), 0.5f);
}

TEST_F (LinkFixture, DestroyingTheLinkEndsItsOpenGesture)
{
    fromUnit (90);
    ASSERT_EQ (model.getGestureDepth (Param::gain), 1);
    model.removeAutomatableListener (link.get(), Param::gain);
    link.reset();
    EXPECT_EQ (model.getGestureDepth (Param::gain), 0);
    EXPECT_EQ (listener.count (Event::gestureEnd), 1);
}

TEST (HidAutomatableParameter, UnmappedIndicesNeverWrite)
{
    PluginInstance instance;
    auto& model = instance.getParamsManager();
    auto codec = HidValueCodes::getCodec (Param::hpfFrequency);
    HidAutomatableParameter link (model, Param::hpfFrequency, codec.fromHid, codec.toHid, codec.write);

    link.setPendingFromValue (100.0f);
    link.parameterValueChanged (Param::hpfFrequency, 120.0f);
    uint8 payload[HidValueCodes::payloadLength]{};
    EXPECT_FALSE (link.writePendingValue (payload));
}
