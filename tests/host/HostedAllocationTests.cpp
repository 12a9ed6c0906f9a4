#include "HostedFixture.h"
#include "support/AllocationCounter.h"
#include <thread>

using namespace qvhost;

namespace
{
struct HostedAllocations : HostedPluginTest
{
};
} // namespace

TEST_P (HostedAllocations, ProcessingAllocatesNothingWhileParametersMove)
{
    constexpr int block = 512;
    plugin->enableAllBuses();
    plugin->prepareToPlay (sampleRate, block);

    // The counter sees the module's own allocations: writing the state allocates in the module.
    {
        juce::MemoryBlock state;
        const qvtest::ScopedAllocationCounter counter;
        plugin->getStateInformation (state);
        ASSERT_GT (counter.madeByThePlugin(), 0) << "the plug-in module does not call this executable's operator new";
    }

    // Allocated before the counted blocks, so the test's own storage does not count.
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    const auto run = [&] (int i)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int s = 0; s < block; ++s)
                buffer.setSample (ch, s, 0.25f * std::sin (0.01f * (float) (i * block + s)));
        plugin->processBlock (buffer, midi);
    };

    // The first blocks may start what runs later (the analyser's worker, for one).
    for (int i = 0; i < 20; ++i)
        run (i);
    pumpHostMessages (20);

    auto* gain = findParameter (*plugin, "GAIN");
    auto* frequency = findParameter (*plugin, "HPF FREQUENCY");
    auto* engage = findParameter (*plugin, "HPF ENGAGE");
    ASSERT_TRUE (gain != nullptr && frequency != nullptr && engage != nullptr);

    int processAllocations = 0, processModuleAllocations = 0;
    for (int i = 0; i < 300; ++i)
    {
        // The host moves the parameters between blocks, as automation does.
        gain->setValue ((float) (i % 100) / 100.0f);
        // Steps of 0.07 that wrap make the frequency jump: block 14 gives 0.98, block 15 gives
        // 0.05.
        frequency->setValue ((float) ((i * 7) % 100) / 100.0f);
        // On for 25 blocks and off for 25, so the filter is switched both ways while counting.
        engage->setValue (i % 50 < 25 ? 1.0f : 0.0f);

        {
            // A new counter for each block covers run() alone; the setValue calls above and the
            // message pump below may allocate without being counted.
            const qvtest::ScopedAllocationCounter counter;
            run (i);
            processAllocations += counter.count();
            processModuleAllocations += counter.madeByThePlugin();
        }

        if (i % 20 == 0)
            pumpHostMessages (1);
    }

    EXPECT_EQ (processModuleAllocations, 0) << "allocations inside the plug-in's process call";
    EXPECT_EQ (processAllocations, 0) << "allocations in the host's process call, the plug-in's included";
    plugin->releaseResources();
}

// The host automates every parameter from its audio thread, a block at a time and paced like a
// device, while its message loop runs: the plug-in's process call makes no heap call (malloc,
// realloc and free counted, not only operator new), whichever format delivers the changes.
TEST_P (HostedAllocations, HostChangesOnTheAudioThreadMakeNoHeapCallInThePlugin)
{
    constexpr int block = 512, numBlocks = 300;
    plugin->enableAllBuses();
    plugin->prepareToPlay (sampleRate, block);
    const auto& parameters = plugin->getParameters();
    ASSERT_GE (parameters.size(), 13); // the wrapper may add a bypass of its own

    std::atomic<bool> done{false};
    int pluginHeapCalls = -1, hostHeapCalls = -1;
    std::thread audio ([&]
                       {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        buffer.clear();
        for (int b = 0; b < 20; ++b) // the first blocks may start what runs later
            plugin->processBlock (buffer, midi);

        const qvtest::ScopedAllocationCounter counter;
        for (int b = 0; b < numBlocks; ++b)
        {
            for (int i = 0; i < parameters.size(); ++i)
                parameters[i]->setValue ((float) ((b * 7 + i * 3) % 20) / 19.0f);
            plugin->processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        pluginHeapCalls = counter.heapCallsByThePlugin();
        hostHeapCalls = counter.heapCalls() - pluginHeapCalls;
        done = true; });

    EXPECT_TRUE (repeatUntil ([&]
                              { return done.load(); },
                              20000));
    audio.join();
    EXPECT_EQ (pluginHeapCalls, 0) << "heap calls by the plug-in on the audio thread (" << hostHeapCalls << " by the host)";
    plugin->releaseResources();
}

QVHOST_INSTANTIATE (HostedAllocations);
