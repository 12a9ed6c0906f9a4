/*
 * Times writes to the equaliser model of a whole plugin instance, once with a value that changes
 * each pass and once with one that stays the same. The plot is built on that instance's model, so
 * both live for the whole run. The changing case is then paired with the plain biquad as ratios.
 */
#include "BenchRatios.h"
#include "analyser/FilterSpectralPlot.h"
#include "plugin/PluginInstance.h"
#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

// One knob change of the equaliser model (circuit update and the whole curve recomputed) at the
// analyser's sizes, beside JUCE's magnitude response of a single peak biquad over the same bins.
// Items are points, so the figures read as time per point.
namespace
{
constexpr double sampleRate = 48000.0;

void BM_EqModelKnobChange (benchmark::State& state)
{
    const int points = (int) state.range (0);
    qvtolm::PluginInstance instance;
    auto& model = instance.getParamsManager();
    auto plot = qvtolm::makeFilterSpectralPlot (model);
    plot->setSampleRate (sampleRate);
    plot->setNumPoints (points);

    bool high = false;
    for (auto _ : state)
    {
        high = !high;
        // Swapping between 7 and 3 makes each pass a real change; a constant would measure the
        // repeated case below instead.
        model.setAutomatableValue (nullptr, qvtolm::Param::hiBoost, high ? 7.0f : 3.0f);
        benchmark::DoNotOptimize (plot->getMagnitudeDb (points / 2));
    }
    state.SetItemsProcessed (state.iterations() * points);
}

// Only the first pass can change the value, so this is the cost of setting what is already set.
// Without an item count it reads as time per call.
void BM_EqModelRepeatedValue (benchmark::State& state)
{
    qvtolm::PluginInstance instance;
    auto& model = instance.getParamsManager();
    auto plot = qvtolm::makeFilterSpectralPlot (model);
    plot->setNumPoints ((int) state.range (0));

    for (auto _ : state)
        model.setAutomatableValue (nullptr, qvtolm::Param::hiBoost, 5.0f);
}

void BM_JuceBiquadMagnitude (benchmark::State& state)
{
    const auto points = (size_t) state.range (0);
    // The last argument is a linear gain factor: 4.0 is about 12 dB.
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

// The second pair is added only if the first call returns true.
static const bool ratiosAdded = qvbench::addRatio ("BM_EqModelKnobChange/8192", "BM_JuceBiquadMagnitude/8192") && qvbench::addRatio ("BM_EqModelKnobChange/512", "BM_JuceBiquadMagnitude/512");
