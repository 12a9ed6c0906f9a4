/*
 * Checks how values set on a hardware thread reach the parameter model's listeners through the two
 * kinds of carrier. A setter stores the value, and delivery waits until the test pumps messages on
 * its own thread. Values set in between collapse into the last one, and a delivery that overlaps
 * with a new set must not hand out an empty value.
 */
#include "core/MovingValueCarrier.h"
#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"
#include "support/RecordingListener.h"
#include <gtest/gtest.h>
#include <thread>

using qvtest::RecordingListener;
using Event = RecordingListener::Event;

namespace
{
// The model is a reference into the instance, so the instance has to be declared before it. The
// listener is unregistered in the destructor body, while all the members are still alive.
struct CarrierFixture : testing::Test
{
    CarrierFixture() { model.addNonAutomatableListener (&listener, qvtolm::NonAutomatableParam::isConnected, true); }
    ~CarrierFixture() override { model.removeNonAutomatableListener (&listener, qvtolm::NonAutomatableParam::isConnected); }

    qvtolm::PluginInstance instance;
    qvtolm::EqualiserParamsManager& model = instance.getParamsManager();
    RecordingListener listener;
};
} // namespace

TEST_F (CarrierFixture, ValuesSetBeforeTheMessageThreadRunsArriveAsTheLastOne)
{
    qvtolm::CopyingValueCarrier asyncCarrier (&model, qvtolm::NonAutomatableParam::isConnected);
    qvtolm::MovingValueCarrier barrier (&model, qvtolm::NonAutomatableParam::isConnected);

    for (auto setter : {std::function<void (juce::var)> ([&] (juce::var v)
                                                         { asyncCarrier.setValue (v); }),
                        std::function<void (juce::var)> ([&] (juce::var v)
                                                         { barrier.setValue (v); })})
    {
        listener.clear();
        std::thread hardware ([&]
                              {
            setter (true);
            setter (false); });
        // Joining first means both values are set before the check, and the listener can be read
        // without a race.
        hardware.join();
        EXPECT_TRUE (listener.events.empty()) << "delivered on the message thread only";

        qvtest::pumpMessages();
        // True and then false were set before the pump, so one event carrying false is expected.
        // The assertion stops the test before the first event is read from an empty list.
        ASSERT_EQ (listener.count (Event::nonAutomatable), 1);
        EXPECT_TRUE (listener.events[0].var.isBool());
        EXPECT_FALSE ((bool) listener.events[0].var);
    }

    // On the message thread itself the value still arrives on a later turn.
    listener.clear();
    barrier.setValue (true);
    EXPECT_TRUE (listener.events.empty());
    qvtest::pumpMessages();
    EXPECT_EQ (listener.count (Event::nonAutomatable), 1);
    EXPECT_FALSE (barrier.hasPendingValue()) << "moved out on delivery";
    EXPECT_TRUE ((bool) barrier.getValue());

    listener.clear();
    qvtest::pumpMessages();
    EXPECT_TRUE (listener.events.empty()) << "nothing more without a new value";
}

TEST_F (CarrierFixture, SettingWhileDeliveringNeverDeliversAVoidValue)
{
    qvtolm::MovingValueCarrier barrier (&model, qvtolm::NonAutomatableParam::isConnected);
    qvtolm::CopyingValueCarrier asyncCarrier (&model, qvtolm::NonAutomatableParam::isConnected);
    std::atomic<bool> running{true};

    std::thread hardware ([&]
                          {
        // The carriers get opposite values on each pass: at 0 the first gets true and the second
        // false.
        for (int i = 0; running && i < 20000; ++i)
        {
            barrier.setValue ((i & 1) == 0);
            asyncCarrier.setValue ((i & 1) != 0);
            if ((i & 63) == 0)
                std::this_thread::yield();
        } });

    for (int turn = 0; turn < 200; ++turn)
        qvtest::pumpMessages (1);
    // Lets the thread leave its loop early. The pump after the join delivers whatever was set
    // last.
    running = false;
    hardware.join();
    qvtest::pumpMessages();

    ASSERT_FALSE (listener.events.empty());
    for (auto& e : listener.events)
        ASSERT_TRUE (e.var.isBool()) << e.var.toString();
    EXPECT_TRUE (model.getNonAutomatableValue (qvtolm::NonAutomatableParam::isConnected).isBool());
}
