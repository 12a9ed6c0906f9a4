/*
 * Runs state restore and save calls, then the building and deletion of instances, on a second
 * thread while the message thread keeps changing the same model from a timer. A block saved
 * beforehand holds gain 5 and scale factor 1.25, and both must be in the model once things settle.
 * In each half the worker sets `done` as its last step, and the message thread pumps until it sees
 * that before it joins.
 */
#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"
#include <gtest/gtest.h>
#include <thread>

TEST (HostThreads, StateCallsAndTeardownOffTheMessageThreadDoNotRaceTheModel)
{
    auto instance = std::make_unique<qvtolm::PluginInstance>();
    auto& model = instance->getParamsManager();

    juce::MemoryBlock saved;
    {
        qvtolm::PluginInstance other;
        other.getParamsManager().setAutomatableValue (nullptr, qvtolm::Param::gain, 5.0f);
        other.getParamsManager().setNonAutomatableValue (nullptr, qvtolm::NonAutomatableParam::scaleFactor, 1.25);
        other.getStateInformation (saved);
    }

    // The message thread stays busy with model work while a host thread restores and saves.
    struct Busy : juce::Timer
    {
        explicit Busy (qvtolm::EqualiserParamsManager& m)
            : model (m)
        {
            // The timer fires on the message thread, so the callbacks run only while the test
            // pumps. They leave gain and scaleFactor alone, which lets the checks below expect
            // exactly the restored values.
            startTimer (1);
        }
        void timerCallback() override
        {
            model.beginParameterGesture (nullptr, qvtolm::Param::loCut);
            // The value runs 1, 2, ... 9, 0 and round again, so each tick differs from the one
            // before. The flag below likewise flips on every tick.
            model.setAutomatableValue (nullptr, qvtolm::Param::loCut, (float) (++n % 10));
            model.endParameterGesture (nullptr, qvtolm::Param::loCut);
            model.setNonAutomatableValue (nullptr, qvtolm::NonAutomatableParam::mouseOverEditor, (n & 1) != 0);
        }
        qvtolm::EqualiserParamsManager& model;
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

    // Pumping comes before the join because a blocked message thread would run no timer callbacks.
    EXPECT_TRUE (qvtest::pumpUntil ([&]
                                    { return done.load(); },
                                    20000));
    host.join();
    busy.stopTimer();
    // Delivers whatever the restores still have queued before the model is read.
    qvtest::pumpMessages();
    EXPECT_EQ (model.getAutomatableValue (qvtolm::Param::gain), 5.0f);
    EXPECT_EQ ((double) model.getNonAutomatableValue (qvtolm::NonAutomatableParam::scaleFactor), 1.25);

    // Built and deleted by the host on its own thread, while the message thread runs.
    done = false;
    std::thread lifecycle ([&]
                           {
        for (int i = 0; i < 5; ++i)
        {
            auto temporary = std::make_unique<qvtolm::PluginInstance>();
            temporary->getParameters()[qvtolm::Param::gain]->setValue (0.25f);
            temporary.reset();
        }
        // This also destroys the model that `busy` refers to, so the timer has to be stopped by
        // now.
        instance.reset();
        done = true; });
    EXPECT_TRUE (qvtest::pumpUntil ([&]
                                    { return done.load(); },
                                    20000));
    lifecycle.join();
    qvtest::pumpMessages();
}
