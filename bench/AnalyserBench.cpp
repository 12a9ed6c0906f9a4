/*
 * Times four pieces of work in two pairs, so that each analyser cost can be read as a multiple of
 * a reference from the same run. The analyser benchmarks drive an AnalysisWorker from their own
 * loop: pushSamples feeds it, processOverlap analyses, and whichever half is not being measured
 * runs with the timing paused. The references are a PluginInstance's output filter and bare JUCE
 * transforms. Static initialisers register the benchmarks and ratios before main runs.
 */
#include "BenchRatios.h"
#include "analyser/AnalysisEngine.h"
#include "plugin/PluginInstance.h"
#include <benchmark/benchmark.h>

// The analyser's cost on the audio thread (both taps of a stereo 512-sample block) beside the
// output filter on the same block, and one analysis step of 2048 points (two taps) beside the
// two bare transforms it contains.
namespace
{
constexpr int blockSize = 512;
constexpr int fftOrder = 11;
constexpr int fftSize = 1 << fftOrder;

// The fixed seed gives the same samples in each run, from -0.25 up to 0.25: a draw of 0.75 becomes
// 0.125.
juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    juce::Random random (1);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);
    return buffer;
}

void BM_AnalyserFeedBlock (benchmark::State& state)
{
    qvtolm::AnalysisWorker processor (fftOrder, 2);
    processor.addTap();
    processor.addTap();
    const auto block = makeNoise (2, blockSize);

    int blocks = 0;
    for (auto _ : state)
    {
        processor.pushSamples (block);
        processor.pushSamples (block);

        // Drained off the clock long before the ring is full, so no block is dropped.
        if (++blocks == 100)
        {
            state.PauseTiming();
            // Each of the two pushes has by now brought 100 x 512 = 51200 samples; processOverlap
            // is called until it returns false.
            while (processor.processOverlap())
            {
            }
            blocks = 0;
            state.ResumeTiming();
        }
    }
    // Counts sample positions, not channels or taps: 1000 iterations are 512000 items.
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void BM_OutputFilterBlock (benchmark::State& state)
{
    qvtolm::PluginInstance instance;
    instance.setPlayConfigDetails (2, 2, 48000.0, blockSize);
    instance.getParamsManager().setAutomatableValue (nullptr, qvtolm::Param::hpfFrequency, 100.0f);
    instance.getParamsManager().setAutomatableValue (nullptr, qvtolm::Param::hpfEngage, 1.0f);
    auto block = makeNoise (2, blockSize);

    for (auto _ : state)
    {
        instance.getOutputFilter().process (block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void BM_AnalysisStep2048 (benchmark::State& state)
{
    qvtolm::AnalysisWorker processor (fftOrder, 2);
    processor.addTap();
    processor.addTap();
    const auto hopBlock = makeNoise (1, processor.getHopSize());

    for (auto _ : state)
    {
        state.PauseTiming();
        processor.pushSamples (hopBlock);
        processor.pushSamples (hopBlock);
        state.ResumeTiming();

        benchmark::DoNotOptimize (processor.processOverlap());
    }
}

void BM_JuceTwoTransforms2048 (benchmark::State& state)
{
    juce::dsp::FFT fft (fftOrder);
    auto noise = makeNoise (1, 2 * fftSize);
    // JUCE's transform works in place and needs room for twice its size, 4096 floats for 2048
    // points. The result overwrites the input, hence the fresh copy before each transform, which
    // is timed too.
    std::vector<float> data ((size_t) (2 * fftSize));

    for (auto _ : state)
    {
        for (int tap = 0; tap < 2; ++tap)
        {
            std::copy (noise.getReadPointer (0), noise.getReadPointer (0) + fftSize, data.begin());
            fft.performFrequencyOnlyForwardTransform (data.data(), true);
            benchmark::DoNotOptimize (data.data());
        }
    }
}
} // namespace

BENCHMARK (BM_OutputFilterBlock);
BENCHMARK (BM_AnalyserFeedBlock);
BENCHMARK (BM_JuceTwoTransforms2048);
BENCHMARK (BM_AnalysisStep2048);

// The strings must equal the registered names, by which the times are looked up. addRatio returns
// true, so && goes on to the second call.
static const bool analyserRatiosAdded = qvbench::addRatio ("BM_AnalyserFeedBlock", "BM_OutputFilterBlock") && qvbench::addRatio ("BM_AnalysisStep2048", "BM_JuceTwoTransforms2048");
