#include "BenchRatios.h"
#include "core/ParameterIndices.h"
#include "editor/PluginEditor.h"
#include "plugin/PluginInstance.h"
#include "tests/support/RepaintRecorder.h"
#include "tests/support/SyntheticMouse.h"

#include <benchmark/benchmark.h>

namespace
{
struct OpenEditor
{
    explicit OpenEditor (double scale)
    {
        instance.getParamsManager().setNonAutomatableValue (nullptr, qvtolm::NonAutomatableParam::scaleFactor, scale);
        editor.reset (dynamic_cast<qvtolm::PluginEditor*> (instance.createEditor()));
    }

    void setScale (double scale) { instance.getParamsManager().setNonAutomatableValue (nullptr, qvtolm::NonAutomatableParam::scaleFactor, scale); }

    void paintInto (juce::Image& target)
    {
        juce::Graphics g (target);
        editor->paintEntireComponent (g, true);
    }

    qvtolm::PluginInstance instance;
    std::unique_ptr<qvtolm::PluginEditor> editor;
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

// One step of a knob drag at 100 %: the knob turns and sets the model, and what asked to be
// repainted is painted, as a window would.
static void BM_KnobDragStep (benchmark::State& state)
{
    OpenEditor open (1.0);
    open.editor->setVisible (true);
    juce::Image target (juce::Image::ARGB, open.editor->getWidth(), open.editor->getHeight(), true);
    open.paintInto (target);
    auto& recorder = qvtest::RepaintRecorder::installOn (*open.editor);

    auto& knob = open.editor->getMainView().getEncoder (1);
    qvtest::SyntheticMouse mouse{knob};
    mouse.press (117.0f, 117.0f);
    recorder.paintPendingInto (target);
    float y = 117.0f;
    float step = -3.0f;

    for (auto _ : state)
    {
        y += step;
        if (y < -400.0f || y > 117.0f)
            step = -step;
        mouse.dragTo (y);
        recorder.paintPendingInto (target);
        benchmark::DoNotOptimize (target.getPixelData());
    }
    mouse.release();
    open.editor->setCachedComponentImage (nullptr);
}
BENCHMARK (BM_KnobDragStep)->Unit (benchmark::kMicrosecond);

// Opening an editor: building it renders the front panel's images once.
static void BM_EditorOpen (benchmark::State& state)
{
    qvtolm::PluginInstance instance;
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

static const bool editorRatiosAdded = qvbench::addRatio ("BM_EditorRepaint/100", "BM_WindowBlit/100", 2.0) && qvbench::addRatio ("BM_EditorRepaint/200", "BM_WindowBlit/200", 1.3) && qvbench::addRatio ("BM_EditorScaleChange", "BM_EditorRepaint/200", 3.0) && qvbench::addRatio ("BM_KnobDragStep", "BM_EditorRepaint/100", 0.5);
