#include "BenchRatios.h"
#include "core/TolmEqParameterIndices.h"
#include "core/TolmEqPluginInstance.h"
#include "editor/TolmEqAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

namespace
{
struct OpenEditor
{
    explicit OpenEditor (double scale)
    {
        instance.getParamsManager().setNonAutomatableValue (nullptr, TolmEqNaParam::scaleFactor, scale);
        editor.reset (dynamic_cast<TolmEqAudioProcessorEditor*> (instance.createEditor()));
    }

    void setScale (double scale) { instance.getParamsManager().setNonAutomatableValue (nullptr, TolmEqNaParam::scaleFactor, scale); }

    void paintInto (juce::Image& target)
    {
        juce::Graphics g (target);
        editor->paintEntireComponent (g, true);
    }

    TolmEqPluginInstance instance;
    std::unique_ptr<TolmEqAudioProcessorEditor> editor;
};
} // namespace

// One full repaint of the editor into an image, with every cached image in place.
static void BM_EditorRepaint (benchmark::State& state)
{
    const auto scale = (double) state.range (0) / 100.0;
    OpenEditor open (scale);
    juce::Image target (juce::Image::ARGB, open.editor->getWidth(), open.editor->getHeight(), true);
    open.paintInto (target); // the first paint renders what is rendered lazily

    for (auto _ : state)
    {
        open.paintInto (target);
        benchmark::DoNotOptimize (target.getPixelData());
    }
}
BENCHMARK (BM_EditorRepaint)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);

// A change of scale and the repaint after it: everything that depends on the scale is laid out
// and rendered again.
static void BM_EditorScaleChange (benchmark::State& state)
{
    OpenEditor open (1.0);
    juce::Image small (juce::Image::ARGB, 1182, 222, true);
    juce::Image large (juce::Image::ARGB, 2364, 444, true);
    bool toLarge = true;

    for (auto _ : state)
    {
        open.setScale (toLarge ? 2.0 : 1.0);
        open.paintInto (toLarge ? large : small);
        toLarge = !toLarge;
    }
}
BENCHMARK (BM_EditorScaleChange)->Unit (benchmark::kMicrosecond);

// Opening an editor: building it renders the front panel's images once.
static void BM_EditorOpen (benchmark::State& state)
{
    TolmEqPluginInstance instance;
    juce::Image target (juce::Image::ARGB, 1182, 222, true);
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditor());
        juce::Graphics g (target);
        editor->paintEntireComponent (g, true);
    }
}
BENCHMARK (BM_EditorOpen)->Unit (benchmark::kMillisecond);

// The reference: one plain blit of an opaque image of the window's size.
static void BM_WindowBlit (benchmark::State& state)
{
    const auto scale = (int) state.range (0);
    juce::Image source (juce::Image::ARGB, 1182 * scale / 100, 222 * scale / 100, true);
    source.clear (source.getBounds(), juce::Colours::grey);
    juce::Image target (juce::Image::ARGB, source.getWidth(), source.getHeight(), true);
    juce::Graphics g (target);
    for (auto _ : state)
        g.drawImageAt (source, 0, 0);
}
BENCHMARK (BM_WindowBlit)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);

static const bool editorRatiosAdded = qvbench::addRatio ("BM_EditorRepaint/100", "BM_WindowBlit/100") && qvbench::addRatio ("BM_EditorRepaint/200", "BM_WindowBlit/200") && qvbench::addRatio ("BM_EditorScaleChange", "BM_EditorRepaint/200");
