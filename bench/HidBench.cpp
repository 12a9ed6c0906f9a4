/*
 * Measures how long a report takes to reach a listener through the HID manager, how long the
 * answer takes to reach the unit, and how much of a core the manager's thread uses. Each benchmark
 * builds its own rig of simulated units, one manager and one shared listener, and lets traffic
 * start before it measures. The times travel inside the data: the listener echoes the report's
 * send time and adds its own, and the benchmark subtracts both from the unit's receive time. Those
 * differences are passed on as manual time, so the polling sleeps do not count.
 */
#include "ThreadCpu.h"
#include "hardware/HidManager.h"
#include "support/SimulatedHidBackend.h"
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <time.h>
#include <vector>

using namespace juce;
using namespace qvtolm;

namespace
{
// Where the answer carries the moment it was handed over (little-endian ticks).
constexpr int handoverTicksByte = 40;

// Needs eight readable bytes at p, at any alignment. Bytes 10 27 (hex) followed by six zeros give
// 0x2710, which is 10000.
int64 readTicks (const uint8* p)
{
    uint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v |= (uint64) p[i] << (8 * i);
    return (int64) v;
}

double ticksToMs (int64 ticks)
{
    return 1000.0 * (double) ticks / (double) Time::getHighResolutionTicksPerSecond();
}

// Picks the nearest rank from a sorted copy. With 100 values, p = 0.99 gives 98.01 + 0.5, cut to
// index 98; p = 0.5 gives index 50, the upper of the two middle values.
double percentile (std::vector<double> v, double p)
{
    if (v.empty())
        return 0.0;
    std::sort (v.begin(), v.end());
    return v[(size_t) std::min ((double) v.size() - 1, p * (double) (v.size() - 1) + 0.5)];
}

/** Measures on the hardware thread how long each report took to arrive, and answers it when
    asked with the payload and the moment of the hand-over. */
class TimingListener : public HidDevice::Listener
{
public:
    explicit TimingListener (bool shouldAnswer)
        : answer (shouldAnswer)
    {
        // Sized up front so that storing a delay never moves the array while the benchmark thread
        // reads it. Once it is full, count stops rising too.
        delays.resize (100000);
    }

    void reportReceived (const uint8* payload, int length, uint8* output, int capacity, int& outputLength) override
    {
        const auto now = Time::getHighResolutionTicks();
        const auto n = count.load();
        if (length >= 64 && n < (int) delays.size())
        {
            delays[(size_t) n] = ticksToMs (now - readTicks (payload + SimulatedHidUnit::sendTicksByte));
            // The slot is filled before the count goes up, so a reader that sees n + 1 may read
            // slot n. A separate load and store is enough only while one thread at a time delivers
            // reports.
            count.store (n + 1);
        }

        if (!answer || capacity < 65)
            return;

        // Payload byte n lands at output byte n + 1, which is why readers of the answer add 1 to
        // each offset. The copy must come before the hand-over time, which overwrites the echoed
        // bytes 40 to 47.
        std::copy (payload, payload + 63, output + 1);
        const auto handover = (uint64) Time::getHighResolutionTicks();
        for (int i = 0; i < 8; ++i)
            output[1 + handoverTicksByte + i] = (uint8) (handover >> (8 * i));
        outputLength = 65;
    }

    const bool answer;
    std::vector<double> delays;
    std::atomic<int> count{0};
};

struct Rig
{
    Rig (int numUnits, int intervalMs, bool answer)
        : listener (answer)
    {
        for (int i = 0; i < numUnits; ++i)
        {
            SimulatedHidUnit::Options o;
            o.path = "bench-unit-" + String (i);
            o.serialNumber = (uint32) (1000 + i);
            o.reportIntervalMs = intervalMs;
            units.push_back (sim->plug (o));
        }

        manager.start();
        const ScopedLock sl (manager.getLock());
        for (auto* d : manager.getDevices())
        {
            d->addListener (&listener);
            // Opening is requested after the listener is attached, so the first report already
            // finds it.
            d->setState (HidDevice::openRequested);
        }
    }

    // Counts reports of all units together since the rig was built, and gives up after 5000 sleeps
    // of about 1 ms.
    bool waitForReports (int count)
    {
        for (int i = 0; i < 5000 && listener.count.load() < count; ++i)
            Thread::sleep (1);
        return listener.count.load() >= count;
    }

    std::shared_ptr<SimulatedHidBackend> sim = std::make_shared<SimulatedHidBackend>();
    std::vector<std::shared_ptr<SimulatedHidUnit>> units;
    TimingListener listener;
    // Declared last: it is built from sim, and it is destroyed first, while the listener its
    // devices point to still exists.
    HidManager manager{"RuvaloHidThread", sim};
};

void reportFigures (benchmark::State& state, const std::vector<double>& ms)
{
    const auto median = percentile (ms, 0.5);
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = percentile (ms, 0.99);
    state.counters["max_ms"] = ms.empty() ? 0.0 : *std::max_element (ms.begin(), ms.end());
    // Against the hardware thread's 10 ms pass: below 1 means within one pass.
    state.counters["median_vs_pass"] = median / HidManager::passIntervalMs;
}
} // namespace

static void BM_HidReportToListener (benchmark::State& state)
{
    Rig rig (1, 2, false);
    if (!rig.waitForReports (3))
    {
        state.SkipWithError ("no reports");
        return;
    }

    std::vector<double> ms;
    for (auto _ : state)
    {
        // The count is also the index of the next free slot: with 7 seen, wait for 8 and read slot
        // 7. A report that arrived before this line is not timed.
        const auto seen = rig.listener.count.load();
        if (!rig.waitForReports (seen + 1))
        {
            state.SkipWithError ("reports stopped");
            return;
        }
        const auto delay = rig.listener.delays[(size_t) seen];
        ms.push_back (delay);
        state.SetIterationTime (delay / 1000.0);
    }

    reportFigures (state, ms);
}
BENCHMARK (BM_HidReportToListener)->UseManualTime()->Iterations (100)->Unit (benchmark::kMicrosecond);

static void BM_HidAnswerToUnit (benchmark::State& state)
{
    Rig rig (1, 2, true);
    auto& unit = *rig.units.front();
    for (int i = 0; i < 5000 && unit.getNumWrites() < 3; ++i)
        Thread::sleep (1);
    if (unit.getNumWrites() < 3)
    {
        state.SkipWithError ("no answers");
        return;
    }

    std::vector<double> handover, roundTrip;
    for (auto _ : state)
    {
        const auto seen = unit.getNumWrites();
        for (int i = 0; i < 5000 && unit.getNumWrites() <= seen; ++i)
            Thread::sleep (1);

        const auto writes = unit.getWrites();
        if ((int) writes.size() <= seen)
        {
            state.SkipWithError ("answers stopped");
            return;
        }

        // The first write after the count was taken, even if more have arrived since.
        const auto& w = writes[(size_t) seen];
        const auto handed = ticksToMs (w.receivedTicks - readTicks (w.data.data() + 1 + handoverTicksByte));
        handover.push_back (handed);
        roundTrip.push_back (ticksToMs (w.receivedTicks - readTicks (w.data.data() + 1 + SimulatedHidUnit::sendTicksByte)));
        state.SetIterationTime (handed / 1000.0);
    }

    reportFigures (state, handover);
    state.counters["round_trip_median_ms"] = percentile (roundTrip, 0.5);
    state.counters["round_trip_max_ms"] = roundTrip.empty() ? 0.0 : *std::max_element (roundTrip.begin(), roundTrip.end());
    // A share from 0 to 1: 97 of 100 round trips under 20 ms give 0.97. The max avoids dividing by
    // zero.
    state.counters["answered_in_20ms"] = (double) std::count_if (roundTrip.begin(), roundTrip.end(), [] (double v)
                                                                 { return v < 20.0; }) /
                                         (double) std::max<size_t> (1, roundTrip.size());
}
BENCHMARK (BM_HidAnswerToUnit)->UseManualTime()->Iterations (100)->Unit (benchmark::kMicrosecond);

// The hardware thread's share of one core, with no unit (idle) and with units sending every
// 5 ms that are read but not answered.
static void BM_HidThreadCpu (benchmark::State& state)
{
    const auto numUnits = (int) state.range (0);
    Rig rig (numUnits, 5, false);
    // The total over all units: four units must bring 16 reports together, not four each.
    if (numUnits > 0 && !rig.waitForReports (numUnits * 4))
    {
        state.SkipWithError ("no reports");
        return;
    }

    clockid_t clock{};
    // This clock runs only for the manager's thread, so work on the benchmark's own thread stays
    // out of the figure.
    if (pthread_getcpuclockid ((pthread_t) rig.manager.getThreadId(), &clock) != 0)
    {
        state.SkipWithError ("no thread clock");
        return;
    }

    double cpu = 0.0, wall = 0.0;
    for (auto _ : state)
    {
        const auto cpuStart = qvbench::threadCpuSeconds (clock);
        const auto wallStart = Time::getMillisecondCounterHiRes();
        Thread::sleep (500);
        const auto elapsed = (Time::getMillisecondCounterHiRes() - wallStart) / 1000.0;
        cpu += qvbench::threadCpuSeconds (clock) - cpuStart;
        wall += elapsed;
        state.SetIterationTime (elapsed);
    }

    // For example, 0.5 ms of CPU time in a 500 ms window is 0.1 %, which makes the budget ratio 1.
    const auto percent = wall > 0.0 ? 100.0 * cpu / wall : 0.0;
    state.counters["cpu_percent_of_core"] = percent;
    // Against the idle budget of 0.1 % of a core.
    state.counters["cpu_vs_idle_budget"] = percent / 0.1;
}
BENCHMARK (BM_HidThreadCpu)->Arg (0)->Arg (4)->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
