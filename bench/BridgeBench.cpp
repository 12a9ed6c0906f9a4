#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"
#include "support/SimulatedHidBackend.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <thread>
#include <vector>

using namespace juce;
using namespace qvtolm;

namespace juce
{
// The message loop's own step: dispatches one message, waiting for one when none is pending.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Settings of the simulated unit by payload byte 11 + n.
constexpr int unitLoCut = 2;

// One hardware pass plus one message-loop turn.
constexpr double budgetMs = 25.0;

double nowMs()
{
    return Time::getMillisecondCounterHiRes();
}

void pump (int ms)
{
    qvtest::pumpMessages (ms);
}

template <typename Condition>
bool pumpUntil (Condition&& condition, double timeoutMs = 5000.0)
{
    const auto end = nowMs() + timeoutMs;
    while (!condition())
    {
        if (nowMs() > end)
            return condition();
        pump (1);
    }
    return true;
}

double percentile (std::vector<double> v, double p)
{
    if (v.empty())
        return 0.0;
    std::sort (v.begin(), v.end());
    return v[(size_t) std::min ((double) v.size() - 1, p * (double) (v.size() - 1) + 0.5)];
}

/** One instance linked to one simulated unit through the shared manager. */
struct LinkedRig
{
    explicit LinkedRig (int reportIntervalMs)
    {
        HidBackend::setDefaultFactory ([backend = sim]
                                       { return backend; });
        SimulatedHidUnit::Options o;
        o.path = "bench-unit";
        o.serialNumber = 4242;
        o.reportIntervalMs = reportIntervalMs;
        unit = sim->plug (o);
        instance = std::make_unique<PluginInstance>();
        instance->getParamsManager().setNonAutomatableValue (nullptr, NonAutomatableParam::connectedDevSn, (int64) 4242);

        linked = pumpUntil ([this]
                            {
            if (instance->isConnectionTimerRunning())
                instance->timerCallback();
            return (bool) instance->getParamsManager().getNonAutomatableValue (NonAutomatableParam::isConnected)
                   && unit->getNumWrites() > 0 && settled(); });
    }

    ~LinkedRig()
    {
        instance.reset();
        HidBackend::setDefaultFactory ({});
    }

    bool settled() const
    {
        auto* bridge = instance->getBridge();
        if (bridge == nullptr)
            return false;
        for (int i = 0; i < bridge->getNumLinks(); ++i)
            if (bridge->getLink (i).getAwaitedCode() != -1 || bridge->getLink (i).isSendPending())
                return false;
        return true;
    }

    EqualiserParamsManager& model() { return instance->getParamsManager(); }

    std::shared_ptr<SimulatedHidBackend> sim = std::make_shared<SimulatedHidBackend>();
    std::shared_ptr<SimulatedHidUnit> unit;
    std::unique_ptr<PluginInstance> instance;
    bool linked = false;
};

void reportFigures (benchmark::State& state, const std::vector<double>& ms)
{
    const auto median = percentile (ms, 0.5);
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = percentile (ms, 0.99);
    state.counters["max_ms"] = ms.empty() ? 0.0 : *std::max_element (ms.begin(), ms.end());
    // Below 1 means within one hardware pass plus one message-loop turn.
    state.counters["median_vs_budget"] = median / budgetMs;
}
} // namespace

// A knob turned on the unit until the model shows it on the message thread.
static void BM_BridgeUnitKnobToModel (benchmark::State& state)
{
    LinkedRig rig (5);
    if (!rig.linked)
    {
        state.SkipWithError ("not linked");
        return;
    }

    std::vector<double> ms;
    int step = 0;
    for (auto _ : state)
    {
        const auto code = (uint8) (10 + (step++ % 80));
        const auto start = nowMs();
        rig.unit->turnKnob (unitLoCut, code);
        if (!pumpUntil ([&]
                        { return rig.model().getAutomatableValue (Param::loCut) == HidValueCodes::knobFromHid (code); }))
        {
            state.SkipWithError ("change lost");
            return;
        }
        const auto elapsed = nowMs() - start;
        ms.push_back (elapsed);
        state.SetIterationTime (elapsed / 1000.0);
    }

    reportFigures (state, ms);
}
BENCHMARK (BM_BridgeUnitKnobToModel)->UseManualTime()->Iterations (100)->Unit (benchmark::kMillisecond);

// A model change until the unit holds its code.
static void BM_BridgeModelToUnit (benchmark::State& state)
{
    LinkedRig rig (5);
    if (!rig.linked)
    {
        state.SkipWithError ("not linked");
        return;
    }

    std::vector<double> ms;
    int step = 0;
    for (auto _ : state)
    {
        const auto code = 10 + (step++ % 80);
        const auto start = nowMs();
        rig.model().setAutomatableValue (nullptr, Param::loCut, (float) code / 10.0f);
        if (!pumpUntil ([&]
                        { return rig.unit->getSetting (unitLoCut) == code; }))
        {
            state.SkipWithError ("change lost");
            return;
        }
        const auto elapsed = nowMs() - start;
        ms.push_back (elapsed);
        state.SetIterationTime (elapsed / 1000.0);
    }

    reportFigures (state, ms);
}
BENCHMARK (BM_BridgeModelToUnit)->UseManualTime()->Iterations (100)->Unit (benchmark::kMillisecond);

/** Records every value the model hears for one index. */
struct ValueTrace : ParamsManager::AutomatableParamListener
{
    void parameterValueChanged (int, float value) override { values.push_back (value); }
    std::vector<float> values;
};

// Unit knob changes, one per report at the unit's rate; counts those the model never showed.
static void BM_BridgeUnitChangesAtReportRate (benchmark::State& state)
{
    const auto numChanges = (int) state.range (0);
    LinkedRig rig (2);
    if (!rig.linked)
    {
        state.SkipWithError ("not linked");
        return;
    }

    ValueTrace trace;
    rig.model().addAutomatableListener (&trace, Param::loCut, true);
    std::vector<float> sent;
    sent.reserve ((size_t) numChanges);

    double elapsed = 0.0;
    for (auto _ : state)
    {
        const auto startMs = nowMs();
        std::atomic<bool> done{false};

        // The unit's side: one change per report, each once the report before it was read.
        std::thread driver ([&]
                            {
            // Every change differs from the setting before it, the first from the unit's own.
            const auto base = rig.unit->getSetting (unitLoCut) + 1;
            for (int i = 0; i < numChanges; ++i)
            {
                const auto code = (uint8) ((base + i) % 101);
                const auto reports = rig.unit->getNumReportsSent();
                rig.unit->turnKnob (unitLoCut, code);
                sent.push_back (HidValueCodes::knobFromHid (code));
                while (rig.unit->getNumReportsRead() <= reports)
                    std::this_thread::sleep_for (std::chrono::microseconds (100));
            }
            done = true;
            MessageManager::callAsync ([] {}); });

        // The host's side: a message loop that sleeps until something is posted.
        while (!done.load())
            dispatchNextMessageOnSystemQueue (false);

        driver.join();
        pumpUntil ([&]
                   { return !trace.values.empty() && trace.values.back() == sent.back(); },
                   2000.0);
        elapsed = nowMs() - startMs;
        state.SetIterationTime (elapsed / 1000.0);
    }

    // A change is lost when the model's sequence of values never shows it in order.
    size_t next = 0;
    int lost = 0;
    for (auto v : sent)
    {
        auto found = std::find (trace.values.begin() + (std::ptrdiff_t) std::min (next, trace.values.size()), trace.values.end(), v);
        if (found == trace.values.end())
            ++lost;
        else
            next = (size_t) (found - trace.values.begin()) + 1;
    }

    rig.model().removeAutomatableListener (&trace, Param::loCut);
    state.counters["changes"] = (double) sent.size();
    state.counters["changes_lost"] = lost;
    state.counters["ms_per_change"] = elapsed / std::max (1, numChanges);
}
BENCHMARK (BM_BridgeUnitChangesAtReportRate)->Arg (10000)->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
