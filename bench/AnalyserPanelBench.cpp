#include "BenchRatios.h"
#include "analyser/AnalyserPanel.h"
#include "core/ParameterIndices.h"
#include "plugin/PluginInstance.h"
#include "support/PinkFilter.h"

#include <benchmark/benchmark.h>

// The analyser panel's cost on the message thread: one tick for both taps at 8192 points beside
// one bare 8192-point transform, and one paint at 2364 x 788 (scale 2, the tallest panel) beside
// a plain blit of an image of that size.
namespace
{
constexpr double rate = 48000.0;

/** A panel on a real instance with pink noise through a boosted equaliser; the analysis is
    stepped here, no worker runs. */
struct Panel
{
    Panel (int width, int height, int resolution)
    {
        instance.setPlayConfigDetails (2, 2, rate, 512);
        instance.prepareToPlay (rate, 512);
        auto& model = instance.getParamsManager();
        model.setAutomatableValue (nullptr, qvtolm::Param::engage, 1.0f);
        model.setAutomatableValue (nullptr, qvtolm::Param::hiBoost, 6.0f);
        model.setNonAutomatableValue (nullptr, qvtolm::NonAutomatableParam::analyserResolution, resolution);

        view.setColour (0, juce::Colour (0xff0f0a0f));
        view.setColour (1, juce::Colour (0xff7f7f7f));
        view.setLineColour (0, juce::Colour (0xc8787878));
        view.setFillColour (0, juce::Colour (0x645a505a));
        view.setLineColour (1, juce::Colour (0xffc8c8c8));
        view.setFillColour (1, juce::Colour (0x64786e78));
        const auto scale = (float) width / 1182.0f;
        view.setStrokeWidth (0, 0.6f * scale);
        view.setStrokeWidth (1, 1.5f * scale);
        view.setBounds (0, 0, width, height);
        view.setEdgeFadeDepth ((int) (80.0f * scale));

        for (int i = 0; i < 600; ++i)
            feedBlock();
    }

    void feedBlock()
    {
        processNewBlock();
        step();
        view.getAnalyser().refresh();
    }

    void processNewBlock()
    {
        for (int s = 0; s < block.getNumSamples(); ++s)
        {
            const auto white = random.nextFloat() * 2.0f - 1.0f;
            const auto pink = pinkFilter.process (white) * 0.1f;
            block.setSample (0, s, pink);
            block.setSample (1, s, pink);
        }
        instance.processBlock (block, midi);
    }

    void step()
    {
        while (instance.getAnalysisEngine().getCurrentProcessor()->processOverlap())
        {
        }
    }

    qvtolm::PluginInstance instance;
    qvtolm::AnalyserPanel view{instance.getAnalysisEngine(), instance.getParamsManager()};
    juce::AudioBuffer<float> block{2, 512};
    juce::MidiBuffer midi;
    juce::Random random{5};
    qvtest::PinkFilter pinkFilter;
};

void BM_AnalyserTick8192 (benchmark::State& state)
{
    Panel panel (1182, 197, 10);
    auto* processor = panel.instance.getAnalysisEngine().getCurrentProcessor();
    auto& analyser = panel.view.getAnalyser();

    for (auto _ : state)
    {
        // Every tick measured finds a new spectrum of new noise to read: a spectrum that repeats
        // would let the levels settle, and a settled curve is not rebuilt.
        state.PauseTiming();
        panel.processNewBlock();
        if (!processor->hasNewData())
            for (int i = 0; i < 8 && !processor->processOverlap(); ++i)
                panel.processNewBlock();
        state.ResumeTiming();

        analyser.refresh();
    }
}

void BM_JuceTransform8192 (benchmark::State& state)
{
    juce::dsp::FFT fft (13);
    std::vector<float> source (16384), data (16384);
    juce::Random random (1);
    for (auto& v : source)
        v = random.nextFloat() - 0.5f;

    for (auto _ : state)
    {
        state.PauseTiming();
        std::copy (source.begin(), source.begin() + 8192, data.begin());
        state.ResumeTiming();
        fft.performFrequencyOnlyForwardTransform (data.data(), true);
        benchmark::DoNotOptimize (data.data());
    }
}

void BM_AnalyserPanelPaint2364x788 (benchmark::State& state)
{
    Panel panel (2364, 788, 8);
    juce::Image target (juce::Image::RGB, 2364, 788, true);
    juce::Graphics g (target);
    panel.view.paint (g); // the cached labels are built by the first paint

    for (auto _ : state)
    {
        panel.view.paint (g);
        benchmark::DoNotOptimize (target.getPixelData());
    }
}

template <juce::Image::PixelFormat format>
void plainBlit (benchmark::State& state)
{
    juce::Image source (format, 2364, 788, false);
    juce::Graphics (source).fillAll (juce::Colour (0xff0f0a0f));
    juce::Image target (juce::Image::RGB, 2364, 788, true);
    juce::Graphics g (target);

    for (auto _ : state)
    {
        g.drawImageAt (source, 0, 0);
        benchmark::DoNotOptimize (target.getPixelData());
    }
}

void BM_PlainBlitRGB2364x788 (benchmark::State& state)
{
    plainBlit<juce::Image::RGB> (state);
}

void BM_PlainBlitARGB2364x788 (benchmark::State& state)
{
    plainBlit<juce::Image::ARGB> (state);
}
} // namespace

BENCHMARK (BM_JuceTransform8192)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_AnalyserTick8192)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PlainBlitRGB2364x788)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PlainBlitARGB2364x788)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_AnalyserPanelPaint2364x788)->Unit (benchmark::kMicrosecond);

static const bool panelRatiosAdded = qvbench::addRatio ("BM_AnalyserTick8192", "BM_JuceTransform8192") && qvbench::addRatio ("BM_AnalyserPanelPaint2364x788", "BM_PlainBlitRGB2364x788") && qvbench::addRatio ("BM_AnalyserPanelPaint2364x788", "BM_PlainBlitARGB2364x788");
