#include "BenchRatios.h"
#include "ThreadCpu.h"
#include "core/CallbackTimer.h"
#include "editor/PluginEditor.h"
#include "plugin/PluginInstance.h"

#include <benchmark/benchmark.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// What picking up the host's changes costs idle instances: the message thread's share of a core
// over a few seconds of message loop, for instances that get no audio and no changes, with their
// editors closed or open (windows on the display), with the pick-up ticking as it does and with
// it stopped. The difference between the two is the pick-up's cost.
namespace
{
constexpr int numInstances = 8;
constexpr int settleMs = 1000;
constexpr int measureMs = 4000;

void pumpFor (int milliseconds)
{
    // Dispatch blocks until a message comes; this timer makes sure one does.
    qvtolm::CallbackTimer wake ([] {});
    wake.startTimer (50);
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

void BM_IdleInstancesMessageThread (benchmark::State& state)
{
    const bool editorsOpen = state.range (0) != 0;
    const bool pickUpTicking = state.range (1) != 0;

    std::vector<std::unique_ptr<qvtolm::PluginInstance>> instances;
    std::vector<std::unique_ptr<juce::AudioProcessorEditor>> editors;
    for (int i = 0; i < numInstances; ++i)
    {
        instances.push_back (std::make_unique<qvtolm::PluginInstance>());
        if (!pickUpTicking)
            instances.back()->getParamsManager().getHostChanges().shutDown();
        if (editorsOpen)
        {
            editors.emplace_back (instances.back()->createEditor());
            editors.back()->setTopLeftPosition (10 + 20 * i, 10 + 40 * i);
            editors.back()->addToDesktop (0);
            editors.back()->setVisible (true);
        }
    }

    for (auto _ : state)
    {
        pumpFor (settleMs);
        const auto cpuBefore = qvbench::threadCpuSeconds (CLOCK_THREAD_CPUTIME_ID);
        const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
        pumpFor (measureMs);
        const auto share = (qvbench::threadCpuSeconds (CLOCK_THREAD_CPUTIME_ID) - cpuBefore) / ((juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0);
        state.SetIterationTime (share);
        state.counters["core_pct"] = 100.0 * share;
        state.counters["pct_each"] = 100.0 * share / numInstances;
    }

    for (auto& editor : editors)
        editor->removeFromDesktop();
    editors.clear();
    instances.clear();
}
} // namespace

BENCHMARK (BM_IdleInstancesMessageThread)->ArgNames ({"editors", "pickup"})->Args ({0, 0})->Args ({0, 1})->Args ({1, 0})->Args ({1, 1})->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);

static const bool pickUpRatiosAdded = qvbench::addRatio ("BM_IdleInstancesMessageThread/editors:0/pickup:1/iterations:1/manual_time", "BM_IdleInstancesMessageThread/editors:0/pickup:0/iterations:1/manual_time") && qvbench::addRatio ("BM_IdleInstancesMessageThread/editors:1/pickup:1/iterations:1/manual_time", "BM_IdleInstancesMessageThread/editors:1/pickup:0/iterations:1/manual_time");
