#include "controls/TolmEqCapKnob.h"
#include "controls/TolmEq_LAF.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace
{
struct BenchKnob : juce::Slider, TolmEq_CapKnob
{
    int index = -1;
    int getCapKnobIndex() const override { return index; }
};

// Time of one plain blit of a w x w image, the reference the cached knob draw is compared with.
double blitSeconds (int w)
{
    juce::Image source (juce::Image::ARGB, w, w, true);
    juce::Image target (juce::Image::ARGB, w, w, true);
    juce::Graphics g (target);
    constexpr int rounds = 50;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        g.drawImageAt (source, 0, 0);
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count() / rounds;
}
} // namespace

// Every knob image rendered again at the current geometry, as on a resize.
static void BM_KnobFullRender (benchmark::State& state)
{
    const auto width = (int) state.range (0);
    TolmEq_LAF laf;
    laf.setKnobSize (width);
    for (auto _ : state)
    {
        laf.renderCapReflections();
        laf.renderCapImages();
        laf.renderKnobBody();
        laf.renderKnobShadow();
        benchmark::DoNotOptimize (laf.getBodyImage().getPixelData());
    }
}
BENCHMARK (BM_KnobFullRender)->Arg (117)->Arg (234)->Unit (benchmark::kMillisecond);

static void BM_ButtonImagesRender (benchmark::State& state)
{
    const auto size = (int) state.range (0);
    TolmEq_LAF laf;
    for (auto _ : state)
    {
        laf.renderButtonImages (size);
        benchmark::DoNotOptimize (laf.getButtonFaceImage().getPixelData());
        state.PauseTiming();
        laf.renderButtonImages (0); // forget the size, so the next round renders again
        state.ResumeTiming();
    }
}
BENCHMARK (BM_ButtonImagesRender)->Arg (40)->Arg (80)->Unit (benchmark::kMillisecond);

// One paint of a knob from the cached images; x_blit compares it with one plain blit.
static void BM_KnobCachedDraw (benchmark::State& state)
{
    const auto width = (int) state.range (0);
    TolmEq_LAF laf;
    BenchKnob knob;
    knob.index = laf.registerKnob();
    laf.setKnobSize (width);
    laf.updateCapAngle (17.0f, knob.index);
    juce::Image target (juce::Image::ARGB, width, width, true);
    juce::Graphics g (target);

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        laf.drawRotarySlider (g, 0, 0, width, width, 0.6f, 3.7699113f, 8.796459f, knob);
    const auto perDraw = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count() / (double) state.iterations();

    state.counters["x_blit"] = perDraw / blitSeconds (width);
}
BENCHMARK (BM_KnobCachedDraw)->Arg (117)->Arg (234)->Unit (benchmark::kMicrosecond);
