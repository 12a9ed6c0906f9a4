#include "HostedFixture.h"

using namespace qvhost;

namespace
{
struct HostedLifecycle : HostedFormatTest
{
    // One full life as a host gives it: load, prepare, a block, release, delete.
    bool cycle()
    {
        auto instance = makeInstance();
        if (instance == nullptr)
            return false;

        instance->prepareToPlay (sampleRate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        instance->processBlock (buffer, midi);
        instance->releaseResources();
        instance.reset();
        pumpHostMessages (1);
        return true;
    }
};
} // namespace

TEST_P (HostedLifecycle, CreatingAndDeletingLeavesNoThreadBehind)
{
    // The first life starts whatever the host and the module share for the rest of the run.
    ASSERT_TRUE (cycle());
    pumpHostMessages (50);
    const auto baseline = countProcessThreads();

    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE (cycle()) << "cycle " << i;

    // Threads being joined may still show for a moment.
    int now = countProcessThreads();
    repeatUntil ([&]
                 { return (now = countProcessThreads()) <= baseline; },
                 2000);
    EXPECT_LE (now, baseline);
}

TEST_P (HostedLifecycle, InstancesLiveSideBySide)
{
    auto first = makeInstance();
    auto second = makeInstance();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    first->prepareToPlay (sampleRate, blockSize);
    second->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    first->processBlock (buffer, midi);
    second->processBlock (buffer, midi);

    first.reset();
    second->processBlock (buffer, midi);
    second->releaseResources();
}

QVHOST_INSTANTIATE (HostedLifecycle);
