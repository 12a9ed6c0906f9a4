/*
 * Times the drawing work of PanelLookAndFeel, from rendering its images afresh to painting one
 * knob from images already rendered. Each benchmark takes its image size in pixels from the
 * benchmark argument and builds its own look and feel outside the timed loop. A plain image blit
 * of the same size serves as the yardstick, and the ratios added at the end tie the knob timings
 * to it by benchmark name.
 */
#include "BenchRatios.h"
#include "controls/CapKnob.h"
#include "controls/PanelLookAndFeel.h"

#include <benchmark/benchmark.h>

namespace
{
struct BenchKnob : juce::Slider, qvtolm::CapKnob
{
    int index = -1;
    int getCapKnobIndex() const override { return index; }
};
} // namespace

// Every knob image rendered again at the current geometry, as on a resize.
static void BM_KnobFullRender (benchmark::State& state)
{
    const auto width = (int) state.range (0);
    qvtolm::PanelLookAndFeel laf;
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
BENCHMARK (BM_KnobFullRender)->Arg (117)->Arg (234)->Unit (benchmark::kMicrosecond);

static void BM_ButtonImagesRender (benchmark::State& state)
{
    const auto size = (int) state.range (0);
    qvtolm::PanelLookAndFeel laf;
    for (auto _ : state)
    {
        laf.renderButtonImages (size);
        benchmark::DoNotOptimize (laf.getButtonFaceImage().getPixelData());
        // The clock stops here so that the reset call is not counted as rendering time.
        state.PauseTiming();
        laf.renderButtonImages (0); // forget the size, so the next round renders again
        state.ResumeTiming();
    }
}
BENCHMARK (BM_ButtonImagesRender)->Arg (40)->Arg (80)->Unit (benchmark::kMicrosecond);

// One paint of a knob from the cached images.
static void BM_KnobCachedDraw (benchmark::State& state)
{
    const auto width = (int) state.range (0);
    qvtolm::PanelLookAndFeel laf;
    BenchKnob knob;
    // The index has to come from the same look and feel that draws the knob below; until this line
    // it is -1, the answer of an unregistered knob.
    knob.index = laf.registerKnob();
    laf.setKnobSize (width);
    laf.updateCapAngle (17.0f, knob.index);
    juce::Image target (juce::Image::ARGB, width, width, true);
    juce::Graphics g (target);

    // The last numbers are JUCE's slider proportion and its start and end angles in radians: 0.6
    // of the way from 3.770 to 8.796 is about 6.786.
    for (auto _ : state)
        laf.drawRotarySlider (g, 0, 0, width, width, 0.6f, 3.7699113f, 8.796459f, knob);
}
BENCHMARK (BM_KnobCachedDraw)->Arg (117)->Arg (234)->Unit (benchmark::kMicrosecond);

// The reference: one plain blit of an opaque knob-sized image, what a knob paint is made of.
static void BM_ImageBlit (benchmark::State& state)
{
    const auto width = (int) state.range (0);
    juce::Image source (juce::Image::ARGB, width, width, true);
    source.clear (source.getBounds(), juce::Colours::grey);
    juce::Image target (juce::Image::ARGB, width, width, true);
    juce::Graphics g (target);
    for (auto _ : state)
        g.drawImageAt (source, 0, 0);
}
BENCHMARK (BM_ImageBlit)->Arg (117)->Arg (234)->Unit (benchmark::kMicrosecond);

// The names must match the registered ones, argument included. The && chain stops at the first
// addRatio that returns false, so later pairs depend on the earlier ones.
static const bool ratiosAdded = qvbench::addRatio ("BM_KnobCachedDraw/117", "BM_ImageBlit/117", 1.5) && qvbench::addRatio ("BM_KnobCachedDraw/234", "BM_ImageBlit/234", 1.5) && qvbench::addRatio ("BM_KnobFullRender/234", "BM_ImageBlit/234");
