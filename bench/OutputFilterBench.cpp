/*
 * Feeds identical seeded noise to the plugin and to a hand-built filter cascade, so the timings
 * differ by the processing and not by the input. Both plugin runs share one helper that differs
 * only in the engage value, and the cascade takes its coefficients from the plugin's own filter
 * class. Setup stays outside the timed loops.
 */
#include "BenchRatios.h"
#include "plugin/PluginInstance.h"
#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

// processBlock of a stereo 512-sample block at 48 kHz, engaged and bypassed, beside JUCE's own
// IIR cascade of the same two sections on the same buffer. Compare the three in one run.
namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

juce::AudioBuffer<float> makeNoise()
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (1);
    // Maps [0, 1) to about -0.25..0.25: 0 gives -0.25 and 0.5 gives 0.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);
    return buffer;
}

void processBlock (benchmark::State& state, bool engaged)
{
    qvtolm::PluginInstance instance;
    instance.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    instance.prepareToPlay (sampleRate, blockSize);
    // Must match the 100 Hz passed to makeCoefficients in the cascade benchmark, or the two would
    // run different filters.
    instance.getParamsManager().setAutomatableValue (nullptr, qvtolm::Param::hpfFrequency, 100.0f);
    instance.getParamsManager().setAutomatableValue (nullptr, qvtolm::Param::hpfEngage, engaged ? 1.0f : 0.0f);

    auto buffer = makeNoise();
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        instance.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    // Counts sample frames, not samples per channel: one iteration adds 512, though 1024 values
    // are processed.
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void BM_ProcessBlockEngaged (benchmark::State& state)
{
    processBlock (state, true);
}
void BM_ProcessBlockBypassed (benchmark::State& state)
{
    processBlock (state, false);
}

void BM_JuceIirCascade (benchmark::State& state)
{
    const auto c = qvtolm::OutputHighPassFilter<float>::makeCoefficients (100.0f, sampleRate);
    // The 1.0f is a0, by which JUCE normalises the others. The filters' reference-counted pointers
    // own this object, and all four share it.
    auto coefficients = new juce::dsp::IIR::Coefficients<float> ((float) c.b0, (float) c.b1, (float) c.b2, 1.0f, (float) c.a1, (float) c.a2);
    // Indexed [channel][section]; each filter keeps its own delay state.
    juce::dsp::IIR::Filter<float> filters[2][2];
    for (auto& channel : filters)
        for (auto& section : channel)
            section.coefficients = coefficients;

    auto buffer = makeNoise();
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            // A one-channel view, since this JUCE filter processes mono only.
            juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers() + ch, 1, blockSize);
            juce::dsp::ProcessContextReplacing<float> context (block);
            filters[ch][0].process (context);
            filters[ch][1].process (context);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

BENCHMARK (BM_JuceIirCascade);
BENCHMARK (BM_ProcessBlockEngaged);
BENCHMARK (BM_ProcessBlockBypassed);

// Runs during static initialisation; the second ratio is added only if the first call returns
// true.
static const bool ratiosAdded = qvbench::addRatio ("BM_ProcessBlockEngaged", "BM_JuceIirCascade", 0.7) && qvbench::addRatio ("BM_ProcessBlockBypassed", "BM_JuceIirCascade");
