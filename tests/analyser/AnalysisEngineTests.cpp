#include "analyser/AnalysisEngine.h"
#include <gtest/gtest.h>

// Synchronous tests: no message loop runs, so no worker starts, and the test steps the
// processors itself.
namespace
{
juce::AudioBuffer<float> constantBlock (int numSamples, float value, int numChannels = 1)
{
    juce::AudioBuffer<float> block (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::fill (block.getWritePointer (ch), value, numSamples);
    return block;
}

/** One processor with two taps; the DC bin of a frame is the window-weighted sum of its samples,
    so it shows which samples a tap's frame holds (the window sums to N). */
struct ProcessorFixture
{
    ProcessorFixture (int order, int overlap)
        : processor (order, overlap)
    {
        processor.addTap();
        processor.addTap();
        for (auto& buffer : spectra)
            buffer.setSize (1, 4096);
    }

    void pushPair (float in, float out, int numSamples = 512)
    {
        processor.pushSamples (constantBlock (numSamples, in));
        processor.pushSamples (constantBlock (numSamples, out));
    }

    bool stepAndRead()
    {
        return processor.processOverlap() && processor.readSpectrum (spectra);
    }

    float dc (int tap) const { return spectra[(size_t) tap].getSample (0, 0); }

    qvtolm::AnalysisWorker processor;
    std::vector<juce::AudioBuffer<float>> spectra{2};
};

qvtolm::AnalysisWorker& currentOf (qvtolm::AnalysisEngine& engine)
{
    return *engine.getCurrentProcessor();
}
} // namespace

TEST (AnalysisEngine, TwoTapsGiveTheDefaultLayoutWithoutAWorker)
{
    qvtolm::AnalysisEngine engine (2);
    EXPECT_EQ (engine.addTap(), 0);
    EXPECT_EQ (engine.addTap(), 1);

    EXPECT_EQ (engine.getTapCount(), 2);
    EXPECT_EQ (engine.getLargestSize(), 8192);
    EXPECT_EQ (engine.getOverlap(), 2);
    ASSERT_NE (engine.getCurrentProcessor(), nullptr);
    EXPECT_EQ (currentOf (engine).getFftSize(), 2048);

    for (int order = 3; order <= 16; ++order)
    {
        auto* processor = engine.getProcessorForOrder (order);
        EXPECT_EQ (processor != nullptr, order >= 9 && order <= 13) << order;
        if (processor != nullptr)
        {
            EXPECT_FALSE (processor->isThreadRunning()) << order;
            EXPECT_EQ (processor->getNumTaps(), 2) << order;
            EXPECT_EQ (processor->getHopSize(), processor->getFftSize() / 2) << order;
        }
    }
}

TEST (AnalysisEngine, SizesOfResolutionIndicesAndBadSettingsAreRefused)
{
    const std::pair<int, int> sizes[] = {{-1, 2048}, {0, 8}, {6, 512}, {8, 2048}, {10, 8192}, {13, 65536}, {14, 2048}, {1000, 2048}};
    qvtolm::AnalysisEngine engine (2);
    for (auto [index, size] : sizes)
    {
        engine.setResolutionIndex (index);
        EXPECT_EQ (engine.getFftSize(), size) << index;
    }

    for (double rate : {0.0, -48000.0, std::nan (""), HUGE_VAL})
        engine.setSampleRate (rate);
    EXPECT_EQ (engine.getSampleRate(), 44100.0);

    // Overlaps other than 1, 2, 4, 8 are taken down to one of them.
    for (auto [given, used] : {std::pair{0, 1}, {3, 2}, {5, 4}, {8, 8}, {64, 8}})
        EXPECT_EQ (qvtolm::AnalysisEngine (given).getOverlap(), used) << given;
}

TEST (AnalysisProcessor, BlockIsCommittedForBothTapsAfterTheSecondCallAndTheFirstFrameIsHalfZeros)
{
    ProcessorFixture f (11, 2);

    f.processor.pushSamples (constantBlock (512, 1.0f));
    EXPECT_EQ (f.processor.getNumReady(), 0);
    f.processor.pushSamples (constantBlock (512, 0.5f));
    EXPECT_EQ (f.processor.getNumReady(), 512);

    EXPECT_FALSE (f.stepAndRead()); // half a hop
    f.pushPair (1.0f, 0.5f);
    ASSERT_TRUE (f.stepAndRead());
    EXPECT_NEAR (f.dc (0), 1024.0f, 0.1f);
    EXPECT_NEAR (f.dc (1), 512.0f, 0.1f);
    EXPECT_FALSE (f.processor.readSpectrum (f.spectra)) << "one spectrum is read once";

    f.pushPair (1.0f, 0.5f);
    f.pushPair (1.0f, 0.5f);
    ASSERT_TRUE (f.stepAndRead());
    EXPECT_NEAR (f.dc (0), 2048.0f, 0.1f);
    EXPECT_NEAR (f.dc (1), 1024.0f, 0.1f);

    // A block the ring could never take is dropped.
    f.pushPair (1.0f, 1.0f, qvtolm::AnalysisWorker::ringCapacity);
    EXPECT_EQ (f.processor.getNumReady(), 0);
}

TEST (AnalysisProcessor, WrapAtTheRingEndSplitsBothTapsAlike)
{
    // N = 512 and K = 1: every frame is exactly one block, and block 136 straddles the end.
    ProcessorFixture f (9, 1);

    for (int b = 0; b < 140; ++b)
    {
        const auto level = (float) (b + 1);
        f.pushPair (level, -0.5f * level);
        ASSERT_TRUE (f.stepAndRead()) << b;
        ASSERT_NEAR (f.dc (0), 512.0f * level, 0.01f * level) << b;
        ASSERT_NEAR (f.dc (1), 256.0f * level, 0.01f * level) << b;
    }

    // The ring now holds old audio where a silent block lands; a block marked clear must
    // overwrite it rather than leave it.
    juce::AudioBuffer<float> silent (1, 512);
    silent.clear();
    f.processor.pushSamples (silent);
    f.processor.pushSamples (silent);
    ASSERT_TRUE (f.stepAndRead());
    EXPECT_EQ (f.dc (0), 0.0f);
    EXPECT_EQ (f.dc (1), 0.0f);
}

TEST (AnalysisProcessor, ALaterTapWithLessAudioFillsItsShareWithSilence)
{
    struct Case
    {
        const char* name;
        int channels, samples;
        float expectedDc;
    };
    // Blackman-Harris is symmetric: its first half sums to N / 2.
    for (auto c : {Case{"half length", 1, 256, 256.0f}, Case{"no channel", 0, 512, 0.0f}, Case{"longer", 2, 1024, 512.0f}})
    {
        ProcessorFixture f (9, 1);
        f.processor.pushSamples (constantBlock (512, 1.0f));
        f.processor.pushSamples (constantBlock (c.samples, 1.0f, c.channels));
        ASSERT_TRUE (f.stepAndRead()) << c.name;
        EXPECT_NEAR (f.dc (0), 512.0f, 0.05f) << c.name;
        EXPECT_NEAR (f.dc (1), c.expectedDc, 0.05f) << c.name;
    }
}

TEST (AnalysisProcessor, FullRingDropsWholeBlocksAndKeepsTheTapsApart)
{
    ProcessorFixture f (11, 2);

    int pushed = 0;
    while (f.processor.getNumReady() == pushed)
    {
        f.pushPair (1.0f, 0.5f);
        pushed += 512;
    }
    const auto full = f.processor.getNumReady();
    EXPECT_EQ (full, 136 * 512);
    EXPECT_LT (qvtolm::AnalysisWorker::ringCapacity - 1 - full, 512);

    // The worker frees room between the two calls of a dropped block: the second call belongs
    // to the dropped block and must not be taken as the first tap of a new one.
    f.processor.pushSamples (constantBlock (512, 1.0f));
    ASSERT_TRUE (f.processor.processOverlap());
    f.processor.pushSamples (constantBlock (512, 0.5f));
    EXPECT_EQ (f.processor.getNumReady(), full - 1024);
    EXPECT_TRUE (f.processor.isAtBlockStart());

    // The next blocks land in their own taps again.
    f.pushPair (1.0f, 0.5f);
    f.pushPair (1.0f, 0.5f);
    EXPECT_EQ (f.processor.getNumReady(), full);
    while (f.processor.processOverlap())
    {
    }
    ASSERT_TRUE (f.processor.readSpectrum (f.spectra));
    EXPECT_NEAR (f.dc (0), 2048.0f, 0.1f);
    EXPECT_NEAR (f.dc (1), 1024.0f, 0.1f);
}

TEST (AnalysisEngine, ResolutionSwitchesOnlyBetweenBlocksAndIgnoresSizesWithoutProcessor)
{
    qvtolm::AnalysisEngine engine (2);
    engine.addTap();
    engine.addTap();
    auto* p2048 = engine.getProcessorForOrder (11);
    auto* p8192 = engine.getProcessorForOrder (13);
    const auto block = constantBlock (512, 0.25f);

    engine.pushSamples (block);
    EXPECT_EQ (engine.getAppliedResolutionIndex(), 8);
    EXPECT_EQ (engine.getCurrentProcessor(), p2048);

    // A request between the two calls of a block waits for the next block.
    engine.setResolutionIndex (10);
    engine.pushSamples (block);
    EXPECT_EQ (engine.getCurrentProcessor(), p2048);
    EXPECT_EQ (p2048->getNumReady(), 512);

    engine.pushSamples (block);
    EXPECT_EQ (engine.getCurrentProcessor(), p8192);
    engine.pushSamples (block);
    EXPECT_EQ (p8192->getNumReady(), 512);

    const struct
    {
        int requested, applied, order;
    } cases[] = {{11, 10, 13}, {5, 10, 13}, {6, 6, 9}, {-1, 8, 11}, {14, 8, 11}, {13, 8, 11}, {7, 7, 10}};
    for (auto c : cases)
    {
        engine.setResolutionIndex (c.requested);
        engine.pushSamples (block);
        engine.pushSamples (block);
        EXPECT_EQ (engine.getAppliedResolutionIndex(), c.applied) << c.requested;
        EXPECT_EQ (engine.getCurrentProcessor(), engine.getProcessorForOrder (c.order)) << c.requested;
    }
}

TEST (AnalysisEngine, AProcessorThatBecomesCurrentAgainForgetsWhatItHeld)
{
    qvtolm::AnalysisEngine engine (2);
    engine.addTap();
    engine.addTap();
    std::vector<juce::AudioBuffer<float>> spectra (2, juce::AudioBuffer<float> (1, 4096));
    auto* p2048 = engine.getProcessorForOrder (11);

    for (int i = 0; i < 6; ++i)
        engine.pushSamples (constantBlock (512, 1.0f));
    ASSERT_TRUE (p2048->processOverlap());
    EXPECT_TRUE (p2048->hasNewData());

    for (auto [index, level] : {std::pair{10, 1.0f}, {8, 0.25f}})
    {
        engine.setResolutionIndex (index);
        engine.pushSamples (constantBlock (512, level));
        engine.pushSamples (constantBlock (512, level));
    }
    EXPECT_FALSE (engine.readSpectrum (spectra)) << "the old spectrum is gone";

    // Only the block pushed since the switch is left, and the history is zeroed: the frame is
    // half silence, half the new level (the window's halves each sum to N / 2).
    ASSERT_FALSE (p2048->processOverlap());
    EXPECT_EQ (p2048->getNumReady(), 512);
    engine.pushSamples (constantBlock (512, 0.25f));
    engine.pushSamples (constantBlock (512, 0.25f));
    ASSERT_TRUE (p2048->processOverlap());
    ASSERT_TRUE (engine.readSpectrum (spectra));
    EXPECT_NEAR (spectra[0].getSample (0, 0), 0.25f * 1024.0f, 0.05f);
    EXPECT_NEAR (spectra[1].getSample (0, 0), 0.25f * 1024.0f, 0.05f);
}

TEST (AnalysisEngine, AReadSaysTheSizeOfTheSpectrumItCopied)
{
    qvtolm::AnalysisEngine engine (2);
    engine.addTap();
    engine.addTap();
    engine.setSampleRate (48000.0);
    std::vector<juce::AudioBuffer<float>> spectra (2, juce::AudioBuffer<float> (1, 4096));

    const auto stepAndRead = [&] (float level, int blocks)
    {
        for (int i = 0; i < blocks; ++i)
        {
            engine.pushSamples (constantBlock (512, level));
            engine.pushSamples (constantBlock (512, level));
        }
        while (engine.getCurrentProcessor()->processOverlap())
        {
        }
        return engine.readSpectrum (spectra);
    };

    auto read = stepAndRead (1.0f, 4);
    EXPECT_EQ (read.fftSize, 2048);
    EXPECT_EQ (read.sampleRate, 48000.0);
    EXPECT_FALSE (engine.readSpectrum (spectra)) << "nothing new";

    // A spectrum waiting when another size is requested: it is read, and says it is 2048 points,
    // while the requested size already says 8192.
    for (int i = 0; i < 2; ++i)
    {
        engine.pushSamples (constantBlock (512, 1.0f));
        engine.pushSamples (constantBlock (512, 1.0f));
    }
    ASSERT_TRUE (engine.getCurrentProcessor()->processOverlap());
    engine.setResolutionIndex (10);
    EXPECT_EQ (engine.getFftSize(), 8192);
    EXPECT_EQ (engine.readSpectrum (spectra).fftSize, 2048);

    read = stepAndRead (1.0f, 16);
    EXPECT_EQ (read.fftSize, 8192);

    // Sizes without a processor: the size read stays that of the processor in use.
    for (int index : {5, 11})
    {
        engine.setResolutionIndex (index);
        EXPECT_EQ (stepAndRead (1.0f, 16).fftSize, 8192) << index;
    }
}
