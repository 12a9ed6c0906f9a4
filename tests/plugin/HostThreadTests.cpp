#include "plugin/TolmEqPluginInstance.h"
#include "support/MessagePump.h"
#include <gtest/gtest.h>
#include <thread>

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
