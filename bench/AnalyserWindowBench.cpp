#include "BenchRatios.h"
#include "ThreadCpu.h"
#include "core/ParameterIndices.h"
#include "editor/PluginEditor.h"
#include "plugin/PluginInstance.h"
#include "support/PinkFilter.h"

#include <benchmark/benchmark.h>

namespace juce
{
// The platform's single-message dispatch, which the product's build has no modal loop around.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// The message thread's CPU time with editors in real windows, audio coming from a thread in
// real time, against windows that only blit an opaque image of the panel's size as often: JUCE's
// Linux repaint pipeline is most of what a frame costs, and the floor measures it in the same run.
// The goals are printed, not asserted: the machine may be busy with other work.
namespace
{
using namespace juce;

constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int settleMs = 3000;
constexpr int measureMs = 10000;
constexpr double scale = 2.0;

enum class Feed
{
    silent,
    pink,
    analyserOff,
    floorWindows
};

void pumpFor (int milliseconds)
{
    const auto end = Time::getMillisecondCounterHiRes() + milliseconds;
    while (Time::getMillisecondCounterHiRes() < end)
        dispatchNextMessageOnSystemQueue (false);
}

/** Feeds every instance a block each 512 samples' time, on a schedule that does not drift. */
struct AudioFeed : Thread
{
    AudioFeed (std::vector<std::unique_ptr<qvtolm::PluginInstance>>& instancesToFeed, bool pinkToUse)
        : Thread ("bench audio")
        , instances (instancesToFeed)
        , pink (pinkToUse)
    {
        filters.resize (instances.size());
    }

    ~AudioFeed() override { stopThread (2000); }

    void run() override
    {
        const auto period = 1000.0 * blockSize / rate;
        auto next = Time::getMillisecondCounterHiRes();
        while (!threadShouldExit())
        {
            for (size_t i = 0; i < instances.size(); ++i)
            {
                for (int s = 0; s < blockSize; ++s)
                {
                    const auto value = pink ? filters[i].process (random.nextFloat() * 2.0f - 1.0f) * 0.1f : 0.0f;
                    block.setSample (0, s, value);
                    block.setSample (1, s, value);
                }
                instances[i]->processBlock (block, midi);
            }

            next += period;
            const auto wait = next - Time::getMillisecondCounterHiRes();
            if (wait > 0.0)
                Thread::sleep ((int) wait);
        }
    }

    std::vector<std::unique_ptr<qvtolm::PluginInstance>>& instances;
    const bool pink;
    std::vector<qvtest::PinkFilter> filters;
    AudioBuffer<float> block{2, blockSize};
    MidiBuffer midi;
    Random random{11};
};

/** The floor: an opaque image of the panel's size, drawn in full every 10 ms. */
struct BlitWindow : Component, Timer
{
    explicit BlitWindow (Rectangle<int> panel)
        : image (Image::RGB, panel.getWidth(), panel.getHeight(), true)
        , area (panel)
    {
        Graphics g (image);
        g.fillAll (Colour (0xff0f0a0f));
        g.setColour (Colours::grey);
        g.fillRect (image.getBounds().reduced (40));
        setOpaque (true);
        startTimer (10);
    }

    void paint (Graphics& g) override { g.drawImageAt (image, area.getX(), area.getY()); }
    void timerCallback() override { repaint (area); }

    Image image;
    Rectangle<int> area;
};

Rectangle<int> analyserPanelAt (qvtolm::PluginEditor& editor)
{
    auto& panel = editor.getAnalyserView();
    return editor.getLocalArea (&panel, panel.getLocalBounds());
}

void BM_AnalyserWindows (benchmark::State& state)
{
    const auto feed = (Feed) state.range (0);
    const auto count = (int) state.range (1);

    if (!qvbench::hasWindows())
    {
        state.SkipWithError ("no X display could be opened or started: real windows are not measured");
        return;
    }

    std::vector<std::unique_ptr<qvtolm::PluginInstance>> instances;
    std::vector<std::unique_ptr<Component>> windows;

    for (int i = 0; i < count; ++i)
    {
        auto instance = std::make_unique<qvtolm::PluginInstance>();
        instance->setPlayConfigDetails (2, 2, rate, blockSize);
        instance->prepareToPlay (rate, blockSize);
        auto& model = instance->getParamsManager();
        model.setNonAutomatableValue (nullptr, qvtolm::NonAutomatableParam::scaleFactor, scale);
        model.setNonAutomatableValue (nullptr, qvtolm::NonAutomatableParam::analyserOnOff, feed != Feed::analyserOff);

        std::unique_ptr<qvtolm::PluginEditor> editor (dynamic_cast<qvtolm::PluginEditor*> (instance->createEditor()));
        if (feed == Feed::floorWindows)
        {
            auto window = std::make_unique<BlitWindow> (analyserPanelAt (*editor));
            window->setSize (editor->getWidth(), editor->getHeight());
            windows.push_back (std::move (window));
            editor.reset();
        }
        else
        {
            windows.push_back (std::move (editor));
        }

        windows.back()->setTopLeftPosition (10 + 20 * i, 10 + 40 * i);
        windows.back()->addToDesktop (0);
        windows.back()->setVisible (true);
        instances.push_back (std::move (instance));
    }

    AudioFeed audio (instances, feed == Feed::pink || feed == Feed::analyserOff);
    audio.startThread (Thread::Priority::highest);

    // This thread runs the message loop, so its own clock is the one measured.
    for (auto _ : state)
    {
        pumpFor (settleMs);
        const auto cpuBefore = qvbench::threadCpuSeconds (CLOCK_THREAD_CPUTIME_ID);
        const auto wallBefore = Time::getMillisecondCounterHiRes();
        pumpFor (measureMs);
        const auto share = (qvbench::threadCpuSeconds (CLOCK_THREAD_CPUTIME_ID) - cpuBefore) / ((Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0);

        // The "time" reported is the share of one core, so that the ratios compare shares.
        state.SetIterationTime (share);
        state.counters["core_pct"] = 100.0 * share;
        state.counters["pct_each"] = 100.0 * share / count;

        if (feed == Feed::silent)
        {
            // At most 1 % of a core for one window, and 0.5 % each for several.
            const auto goal = count == 1 ? 0.01 : 0.005;
            char line[160];
            std::snprintf (line, sizeof (line), "silent and settled, %d window(s): %.2f %% of one core, %.2f %% each  (at most %.1f %% each: %s)",
                           count, 100.0 * share, 100.0 * share / count, 100.0 * goal, share / count <= goal ? "met" : "NOT met");
            qvbench::addNote (line);
        }
    }

    audio.stopThread (2000);
    for (auto& window : windows)
        window->removeFromDesktop();
    windows.clear();
    instances.clear();
}

void windowArguments (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({"feed", "windows"});
    b->Args ({(int) Feed::silent, 1});
    b->Args ({(int) Feed::silent, 8});
    b->Args ({(int) Feed::pink, 1});
    b->Args ({(int) Feed::pink, 8});
    b->Args ({(int) Feed::analyserOff, 1});
    b->Args ({(int) Feed::analyserOff, 8});
    b->Args ({(int) Feed::floorWindows, 1});
    b->Args ({(int) Feed::floorWindows, 8});
}
} // namespace

BENCHMARK (BM_AnalyserWindows)->Apply (windowArguments)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);

// Silent and settled: at most 1 % of one core for one window and 0.5 % each for eight, as a
// share of the floor it is only printed. With pink noise: at most 1.3 times the floor.
static const bool silentRatio1 = qvbench::addRatio ("BM_AnalyserWindows/feed:0/windows:1/iterations:1/manual_time", "BM_AnalyserWindows/feed:3/windows:1/iterations:1/manual_time");
static const bool silentRatio8 = qvbench::addRatio ("BM_AnalyserWindows/feed:0/windows:8/iterations:1/manual_time", "BM_AnalyserWindows/feed:3/windows:8/iterations:1/manual_time");
static const bool pinkRatio1 = qvbench::addRatio ("BM_AnalyserWindows/feed:1/windows:1/iterations:1/manual_time", "BM_AnalyserWindows/feed:3/windows:1/iterations:1/manual_time", 1.3);
static const bool pinkRatio8 = qvbench::addRatio ("BM_AnalyserWindows/feed:1/windows:8/iterations:1/manual_time", "BM_AnalyserWindows/feed:3/windows:8/iterations:1/manual_time", 1.3);
static const bool offRatio8 = qvbench::addRatio ("BM_AnalyserWindows/feed:2/windows:8/iterations:1/manual_time", "BM_AnalyserWindows/feed:3/windows:8/iterations:1/manual_time");
