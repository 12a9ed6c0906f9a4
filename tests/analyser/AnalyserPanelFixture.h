/*
 * Drives a plug-in instance with test sound and reads the drawn spectrum back as levels, columns
 * and frequencies. A source fills the shared block, the instance processes it, the engine's
 * pending overlap steps run on the calling thread, and a refresh then moves the curves, so results
 * do not hang on the timing of threads. The view is built on the engine and model of that same
 * instance, so settings written to the model reach the curves being measured.
 */
#pragma once

#include "analyser/AnalyserPanel.h"
#include "core/ParameterIndices.h"
#include "plugin/PluginInstance.h"
#include "support/PinkFilter.h"
#include <gtest/gtest.h>

// The analyser panel on a real plug-in instance. No worker runs: the analyser stays off, and the
// test steps the current processor and the analyser's ticks itself.
namespace analysertest
{
using namespace juce;
using namespace qvtolm;

inline constexpr double rate = 48000.0;
inline constexpr int blockSize = 512;

struct Sine
{
    double frequency, amplitude = 1.0, phase = 0.0;

    void fill (AudioBuffer<float>& block)
    {
        // The phase carries on from block to block, so block borders make no click that would
        // spread the spectrum. At 1000 Hz a cycle takes 48 samples.
        const auto increment = MathConstants<double>::twoPi * frequency / rate;
        for (int i = 0; i < block.getNumSamples(); ++i, phase += increment)
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                block.setSample (ch, i, (float) (amplitude * std::sin (phase)));
    }
};

struct PanelTest : testing::Test
{
    // Declared first so that it is destroyed last, after the view built on its engine and model.
    PluginInstance instance;
    EqualiserParamsManager& model = instance.getParamsManager();
    AnalysisEngine& engine = instance.getAnalysisEngine();
    std::unique_ptr<AnalyserPanel> view;
    AudioBuffer<float> block{2, blockSize};
    MidiBuffer midi;

    void SetUp() override
    {
        instance.setPlayConfigDetails (2, 2, rate, blockSize);
        instance.prepareToPlay (rate, blockSize);
        view = std::make_unique<AnalyserPanel> (engine, model);
        view->setBounds (0, 0, 1182, 197);
    }

    SpectrumAnalyser& analyser() const { return view->getAnalyser(); }

    void set (int index, const var& value) { model.setNonAutomatableValue (nullptr, index, value); }
    void setParam (int index, float value) { model.setAutomatableValue (nullptr, index, value); }

    /** One block through the instance, the analysis steps a worker would make, one tick. */
    template <typename Source>
    void feed (Source& source, int numBlocks)
    {
        for (int i = 0; i < numBlocks; ++i)
        {
            source.fill (block);
            instance.processBlock (block, midi);
            while (engine.getCurrentProcessor()->processOverlap())
            {
            }
            analyser().refresh();
        }
    }

    float zoom() const { return (float) std::abs ((double) model.getNonAutomatableValue (NonAutomatableParam::analyserZoom)); }

    /** Level shown by a view y (slope 0): the top is 0 dB. */
    float dbAtY (float y) const { return -y / (float) view->getHeight() * zoom(); }

    // Logarithmic from 10 Hz to 30 kHz: in a view 1182 wide, 1000 Hz lies at 1182 * ln 100 / ln
    // 3000, about 679.9.
    float xOfFrequency (float f) const { return (float) view->getWidth() * std::log (f / 10.0f) / std::log (3000.0f); }

    int highestColumn (int tap) const
    {
        // The smallest y is the highest level; of equal columns the first wins.
        const auto* columns = view->getAnalyser().getColumns (tap);
        return (int) (std::min_element (columns, columns + view->getAnalyser().getNumColumns()) - columns);
    }
};

struct Noise
{
    explicit Noise (float amplitudeToUse, bool pinkToUse = false)
        : amplitude (amplitudeToUse)
        , pink (pinkToUse)
    {
    }

    void fill (AudioBuffer<float>& block)
    {
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            auto white = random.nextFloat() * 2.0f - 1.0f;
            if (pink)
                white = pinkFilter.process (white) * 0.25f;
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                block.setSample (ch, i, amplitude * white);
        }
    }

    float amplitude;
    bool pink;
    // The fixed seed makes two Noise objects of equal settings deliver identical samples.
    Random random{7};
    qvtest::PinkFilter pinkFilter;
};
} // namespace analysertest
