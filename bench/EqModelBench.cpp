#include "BenchRatios.h"
#include "analyser/FilterSpectralPlot.h"
#include "core/TolmEqParamsManager.h"
#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

// One knob change of the equaliser model (circuit update and the whole curve recomputed) at the
// analyser's sizes, beside JUCE's magnitude response of a single peak biquad over the same bins.
// Items are points, so the figures read as time per point.
namespace
{
constexpr double sampleRate = 48000.0;

struct NullProcessor : juce::AudioProcessor
{
    const juce::String getName() const override { return {}; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

void BM_EqModelKnobChange (benchmark::State& state)
{
    const int points = (int) state.range (0);
    NullProcessor processor;
    TolmEqParamsManager model (&processor);
    auto plot = makeFilterSpectralPlot (model);
    plot->setSampleRate (sampleRate);
    plot->setNumPoints (points);

    bool high = false;
    for (auto _ : state)
    {
        high = !high;
        model.setAutomatableValue (nullptr, TolmEqParam::hiBoost, high ? 7.0f : 3.0f);
        benchmark::DoNotOptimize (plot->getMagnitudeDb (points / 2));
    }
    state.SetItemsProcessed (state.iterations() * points);
}

void BM_EqModelRepeatedValue (benchmark::State& state)
{
    NullProcessor processor;
    TolmEqParamsManager model (&processor);
    auto plot = makeFilterSpectralPlot (model);
    plot->setNumPoints ((int) state.range (0));

    for (auto _ : state)
        model.setAutomatableValue (nullptr, TolmEqParam::hiBoost, 5.0f);
}

void BM_JuceBiquadMagnitude (benchmark::State& state)
{
    const auto points = (size_t) state.range (0);
    auto coefficients = juce::dsp::IIR::Coefficients<double>::makePeakFilter (sampleRate, 3200.0, 1.0, 4.0);
    std::vector<double> frequencies (points), magnitudes (points);
    for (size_t i = 0; i < points; ++i)
        frequencies[i] = (double) i * sampleRate / (double) points;

    for (auto _ : state)
    {
        coefficients->getMagnitudeForFrequencyArray (frequencies.data(), magnitudes.data(), points, sampleRate);
        benchmark::DoNotOptimize (magnitudes.data());
    }
    state.SetItemsProcessed (state.iterations() * (int64_t) points);
}
} // namespace

BENCHMARK (BM_JuceBiquadMagnitude)->Arg (512)->Arg (4096)->Arg (8192);
BENCHMARK (BM_EqModelKnobChange)->Arg (512)->Arg (4096)->Arg (8192);
BENCHMARK (BM_EqModelRepeatedValue)->Arg (8192);

static const bool ratiosAdded = qvbench::addRatio ("BM_EqModelKnobChange/8192", "BM_JuceBiquadMagnitude/8192") && qvbench::addRatio ("BM_EqModelKnobChange/512", "BM_JuceBiquadMagnitude/512");
