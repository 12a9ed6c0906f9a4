/*
 * Verifies that processing audio does not allocate on the calling thread, both while the high-pass
 * parameters change and while the analysis resolution switches. Each test prepares an instance for
 * 512-sample stereo blocks, makes its change and then counts allocations over a few blocks.
 */
#include "plugin/PluginInstance.h"
#include "support/AllocationCounter.h"
#include <gtest/gtest.h>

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
