#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"
#include "support/RecordingListener.h"
#include <gtest/gtest.h>
#include <thread>

// The host automates the filter and GAIN on its audio thread while the message thread runs the
// pick-up and the editor moves HPF FREQUENCY: every value each listener hears is one the host or
// the editor set, in the order they were set, and all end on the same values.
TEST (HostChangeHandOver, AudioThreadChangesMeetModelChangesWithoutRaces)
{
    using namespace qvtolm;
    constexpr int numBlocks = 400;
    PluginInstance instance;
    instance.setPlayConfigDetails (2, 2, 48000.0, 256);
    instance.prepareToPlay (48000.0, 256);
    auto& model = instance.getParamsManager();
    auto& gain = *instance.getParameters()[Param::gain];
    auto& engage = *instance.getParameters()[Param::hpfEngage];
    auto& frequency = *instance.getParameters()[Param::hpfFrequency];

    qvtest::RecordingListener listener;
    model.addAutomatableListener (&listener, Param::gain, true);

    std::atomic<bool> done{false};
    std::thread audio ([&]
                       {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int b = 0; b < numBlocks; ++b)
        {
            buffer.clear();
            buffer.setSample (0, 0, 1.0f);
            gain.setValueNotifyingHost ((float) b / (float) (numBlocks - 1));
            engage.setValueNotifyingHost (b % 3 == 0 ? 1.0f : 0.0f);
            if (b % 5 == 0)
                frequency.setValueNotifyingHost ((float) (b % 7) / 6.0f);
            instance.processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
        done = true; });

    int step = 0;
    EXPECT_TRUE (qvtest::pumpUntil ([&]
                                    {
        model.setAutomatableValueInGesture (nullptr, Param::hpfFrequency, 20.0f + (float) (step++ % 230));
        return done.load(); },
                                    20000));
    audio.join();

    // The last block's changes may be picked up over two ticks; then model and filter agree.
    const auto& filter = instance.getOutputFilter();
    const auto agree = [&]
    {
        const bool engaged = model.getAutomatableValue (Param::hpfEngage) > 0.5f;
        const auto setFrequency = model.getAutomatableValue (Param::hpfFrequency);
        return model.getAutomatableValue (Param::gain) == 8.0f && filter.isEngaged() == engaged && std::abs (filter.getFrequency() - setFrequency) < 0.05f;
    };
    EXPECT_TRUE (qvtest::pumpUntil (agree));
    ASSERT_FALSE (listener.events.empty());
    for (size_t i = 1; i < listener.events.size(); ++i)
        EXPECT_GE (listener.events[i].value, listener.events[i - 1].value) << "GAIN heard in the order the host set it";
    model.removeAutomatableListener (&listener, Param::gain);
}
