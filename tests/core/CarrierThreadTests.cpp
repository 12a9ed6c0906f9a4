#include "core/ThreadBarierNonAutomatableParameter.h"
#include "plugin/TolmEqPluginInstance.h"
#include "support/MessagePump.h"
#include "support/RecordingListener.h"
#include <gtest/gtest.h>
#include <thread>

using qvtest::RecordingListener;
using Event = RecordingListener::Event;

namespace
{
struct CarrierFixture : testing::Test
{
    CarrierFixture() { model.addNonAutomatableListener (&listener, TolmEqNaParam::isConnected, true); }
    ~CarrierFixture() override { model.removeNonAutomatableListener (&listener, TolmEqNaParam::isConnected); }

    TolmEqPluginInstance instance;
    TolmEqParamsManager& model = instance.getParamsManager();
    RecordingListener listener;
};
} // namespace

TEST_F (CarrierFixture, ValuesSetBeforeTheMessageThreadRunsArriveAsTheLastOne)
{
    AsyncNaParam asyncCarrier (&model, TolmEqNaParam::isConnected);
    ThreadBarierNonAutomatableParameter barrier (&model, TolmEqNaParam::isConnected);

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
        hardware.join();
        EXPECT_TRUE (listener.events.empty()) << "delivered on the message thread only";

        qvtest::pumpMessages();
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
    ThreadBarierNonAutomatableParameter barrier (&model, TolmEqNaParam::isConnected);
    AsyncNaParam asyncCarrier (&model, TolmEqNaParam::isConnected);
    std::atomic<bool> running{true};

    std::thread hardware ([&]
                          {
        for (int i = 0; running && i < 20000; ++i)
        {
            barrier.setValue ((i & 1) == 0);
            asyncCarrier.setValue ((i & 1) != 0);
            if ((i & 63) == 0)
                std::this_thread::yield();
        } });

    for (int turn = 0; turn < 200; ++turn)
        qvtest::pumpMessages (1);
    running = false;
    hardware.join();
    qvtest::pumpMessages();

    ASSERT_FALSE (listener.events.empty());
    for (auto& e : listener.events)
        ASSERT_TRUE (e.var.isBool()) << e.var.toString();
    EXPECT_TRUE (model.getNonAutomatableValue (TolmEqNaParam::isConnected).isBool());
}

TEST (HostThreads, StateCallsAndTeardownOffTheMessageThreadDoNotRaceTheModel)
{
    auto instance = std::make_unique<TolmEqPluginInstance>();
    auto& model = instance->getParamsManager();

    juce::MemoryBlock saved;
    {
        TolmEqPluginInstance other;
        other.getParamsManager().setAutomatableValue (nullptr, TolmEqParam::gain, 5.0f);
        other.getParamsManager().setNonAutomatableValue (nullptr, TolmEqNaParam::scaleFactor, 1.25);
        other.getStateInformation (saved);
    }

    // The message thread stays busy with model work while a host thread restores and saves.
    struct Busy : juce::Timer
    {
        explicit Busy (TolmEqParamsManager& m)
            : model (m)
        {
            startTimer (1);
        }
        void timerCallback() override
        {
            model.beginParameterGesture (nullptr, TolmEqParam::loCut);
            model.setAutomatableValue (nullptr, TolmEqParam::loCut, (float) (++n % 10));
            model.endParameterGesture (nullptr, TolmEqParam::loCut);
            model.setNonAutomatableValue (nullptr, TolmEqNaParam::mouseOverEditor, (n & 1) != 0);
        }
        TolmEqParamsManager& model;
        int n = 0;
    } busy (model);

    std::atomic<bool> done{false};
    std::thread host ([&]
                      {
        for (int i = 0; i < 30; ++i)
        {
            instance->setStateInformation (saved.getData(), (int) saved.getSize());
            juce::MemoryBlock out;
            instance->getStateInformation (out);
        }
        done = true; });

    EXPECT_TRUE (qvtest::pumpUntil ([&]
                                    { return done.load(); },
                                    20000));
    host.join();
    busy.stopTimer();
    qvtest::pumpMessages();
    EXPECT_EQ (model.getAutomatableValue (TolmEqParam::gain), 5.0f);
    EXPECT_EQ ((double) model.getNonAutomatableValue (TolmEqNaParam::scaleFactor), 1.25);

    // Built and deleted by the host on its own thread, while the message thread runs.
    done = false;
    std::thread lifecycle ([&]
                           {
        for (int i = 0; i < 5; ++i)
        {
            auto temporary = std::make_unique<TolmEqPluginInstance>();
            temporary->getParameters()[TolmEqParam::gain]->setValue (0.25f);
            temporary.reset();
        }
        instance.reset();
        done = true; });
    EXPECT_TRUE (qvtest::pumpUntil ([&]
                                    { return done.load(); },
                                    20000));
    lifecycle.join();
    qvtest::pumpMessages();
}
