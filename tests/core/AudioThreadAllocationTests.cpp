#include "plugin/PluginInstance.h"
#include "support/AllocationCounter.h"
#include "support/MessagePump.h"
#include <gtest/gtest.h>
#include <thread>

namespace
{
/** The allocations made on this thread by that many process calls. */
int allocationsIn (int numBlocks, qvtolm::PluginInstance& instance, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Counting starts here and is read before the counter goes out of scope, so the setup and the
    // parameter changes made by the callers stay outside the count.
    const qvtest::ScopedAllocationCounter counter;
    for (int i = 0; i < numBlocks; ++i)
        instance.processBlock (buffer, midi);
    return counter.count();
}
} // namespace

TEST (AudioThread, ProcessBlockAllocatesNothing)
{
    qvtolm::PluginInstance instance;
    instance.setPlayConfigDetails (2, 2, 48000.0, 512);
    instance.prepareToPlay (48000.0, 512);
    auto& model = instance.getParamsManager();

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    buffer.clear();

    for (float engage : {0.0f, 1.0f})
    {
        model.setAutomatableValue (nullptr, qvtolm::Param::hpfEngage, engage);
        model.setAutomatableValue (nullptr, qvtolm::Param::hpfFrequency, 120.0f); // forces a redesign in the block

        EXPECT_EQ (allocationsIn (10, instance, buffer, midi), 0) << "engaged " << engage;
    }
}

TEST (AudioThread, ResolutionSwitchInProcessBlockAllocatesNothing)
{
    qvtolm::PluginInstance instance;
    instance.setPlayConfigDetails (2, 2, 48000.0, 512);
    instance.prepareToPlay (48000.0, 512);
    auto& engine = instance.getAnalysisEngine();

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    buffer.clear();

    // The first block switches to the requested processor; the others change size.
    for (int index : {8, 10, 6, -1, 11, 9})
    {
        engine.setResolutionIndex (index);

        EXPECT_EQ (allocationsIn (3, instance, buffer, midi), 0) << "index " << index;
    }
    // The last index requested was 9, and the blocks run after it must have left the order 12
    // processor in use.
    EXPECT_EQ (engine.getCurrentProcessor(), engine.getProcessorForOrder (12));
}

// The host moves every parameter from its audio thread, as VST3 hosts do inside process() and
// the LV2 wrapper inside run(), between blocks paced like a device's, while the message loop runs
// and picks the changes up. Counted at the heap's level (malloc, realloc, free, not only operator
// new), since posting to the message queue reaches the heap past operator new.
TEST (AudioThread, HostChangesOnTheAudioThreadMakeNoHeapCall)
{
    constexpr int numBlocks = 300;
    qvtolm::PluginInstance instance;
    instance.setPlayConfigDetails (2, 2, 48000.0, 512);
    instance.prepareToPlay (48000.0, 512);
    auto& model = instance.getParamsManager();
    const auto& parameters = instance.getParameters();
    const auto valueFor = [] (int block, int index)
    { return (float) ((block * 7 + index * 3) % 20) / 19.0f; };

    std::atomic<bool> done{false};
    int heapCalls = -1, probeCalls = -1;
    std::thread audio ([&]
                       {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        buffer.clear();
        for (int b = 0; b < 20; ++b) // the first blocks may start what runs later
            instance.processBlock (buffer, midi);

        {
            const qvtest::ScopedAllocationCounter counter;
            for (int b = 0; b < numBlocks; ++b)
            {
                for (int i = 0; i < parameters.size(); ++i)
                    parameters[i]->setValueNotifyingHost (valueFor (b, i));
                instance.processBlock (buffer, midi);
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
            heapCalls = counter.heapCalls();

            // The counter sees the C library's heap on this thread.
            const auto before = counter.heapCalls();
            void* volatile probe = std::malloc (16); // volatile, so the pair is not optimised away
            std::free (probe);
            probeCalls = counter.heapCalls() - before;
        }
        done = true; });

    EXPECT_TRUE (qvtest::pumpUntil ([&]
                                    { return done.load(); },
                                    20000));
    audio.join();
    EXPECT_EQ (probeCalls, 2);
    EXPECT_EQ (heapCalls, 0) << "heap calls on the audio thread";

    // The model ends on what the host parameters hold (the last SNAPSHOT's recall included).
    const auto modelAgrees = [&]
    {
        for (int i = 0; i < parameters.size(); ++i)
        {
            auto* parameter = dynamic_cast<qvtolm::HostParameter*> (parameters[i]);
            if (parameter == nullptr || std::abs (model.getAutomatableValue (i) - parameter->getRealValue()) > 1.0e-3f)
                return false;
        }
        return true;
    };
    EXPECT_TRUE (qvtest::pumpUntil (modelAgrees, 5000));
    EXPECT_EQ (model.getAutomatableValue (qvtolm::Param::snapshot), std::round (valueFor (numBlocks - 1, qvtolm::Param::snapshot) * 31.0f));
}
