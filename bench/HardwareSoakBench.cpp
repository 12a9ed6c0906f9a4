#include "core/HostParameter.h"
#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"
#include "support/SimulatedHidBackend.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using namespace juce;
using namespace qvtolm;

// Eight instances on four simulated units, both sides changing the same parameters at once,
// with pauses to settle; then again with injected faults, with replugs and a hot-plug storm,
// and with a unit that never answers among the four while they are replugged and their answers
// stall. After each pause it prints whether unit, model and host agree.

namespace
{
constexpr int numUnits = 4;
constexpr int numInstances = 8;
constexpr int reportIntervalMs = 2;
constexpr int trafficMs = 3000;
constexpr int settleMs = 3000;
constexpr double echoIntervalMs = HidAutomatableParameter::echoTimeoutMs;

// The parameters both sides change, and where the unit keeps them (payload byte 11 + n).
constexpr int contested[] = {Param::loCut, Param::hiBoost, Param::hiCut, Param::gain, Param::hiCutKHz};

int settingOf (int index)
{
    return HidValueCodes::payloadByteOf (index) - HidValueCodes::engageByte;
}

double nowMs()
{
    return Time::getMillisecondCounterHiRes();
}

int64 ticks()
{
    return Time::getHighResolutionTicks();
}

/** A code the unit's own knob can produce for the index. */
int randomKnobCode (Random& random, int index)
{
    switch (index)
    {
        case Param::engage:
            return random.nextBool() ? 2 : 0;
        case Param::hiCut:
        {
            const auto n = random.nextInt (28); // 0..22, then the even codes 24..32
            return n <= 22 ? n : 22 + 2 * (n - 22);
        }
        case Param::gain:
            return random.nextInt (161);
        case Param::loHz:
            return random.nextInt (4);
        case Param::hiBoostKHz:
            return random.nextInt (10);
        case Param::hiCutKHz:
            return random.nextInt (3);
        default:
            return random.nextInt (101);
    }
}

/** Counts the host's gestures of one instance; told on any thread. */
struct GestureProbe : AudioProcessorListener
{
    void audioProcessorParameterChanged (AudioProcessor*, int, float) override {}
    void audioProcessorChanged (AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (AudioProcessor*, int) override { ++open; }
    void audioProcessorParameterChangeGestureEnd (AudioProcessor*, int) override { --open; }
    std::atomic<int> open{0};
};

/** Every value the model of one instance shows, with its time, on the message thread. */
struct ValueTrace : ParamsManager::AutomatableParamListener
{
    void parameterValueChanged (int index, float value) override { entries.push_back ({ticks(), index, value}); }

    struct Entry
    {
        int64 ticks;
        int index;
        float value;
    };
    std::vector<Entry> entries;
};

struct Change
{
    bool fromUnit;
    uint32 serial; // unit side
    int instance;  // host side
    int index;
    int code;
    int64 ticks;
};

struct PhaseFigures
{
    int changes = 0, unseen = 0, unseenNotOvertaken = 0, divergences = 0, gesturesOpen = 0, linkedPairs = 0;
    double agreementMs = -1.0;
};

class SoakRig
{
public:
    SoakRig()
    {
        HidBackend::setDefaultFactory ([backend = sim]
                                       { return backend; });

        for (int u = 0; u < numUnits; ++u)
            plugUnit (serialOf (u));

        for (int i = 0; i < numInstances; ++i)
        {
            auto& instance = *instances.emplace_back (std::make_unique<PluginInstance>());
            auto& model = instance.getParamsManager();
            // Half remember a unit; the others take a free one when it is the only one.
            model.setNonAutomatableValue (nullptr, NonAutomatableParam::connectedDevSn, (int64) (i < numUnits ? serialOf (i) : 0));
            instance.addListener (probes.emplace_back (std::make_unique<GestureProbe>()).get());
            auto* trace = traces.emplace_back (std::make_unique<ValueTrace>()).get();
            for (int index = 0; index < 10; ++index)
                model.addAutomatableListener (trace, index, true);
        }
    }

    ~SoakRig()
    {
        for (size_t i = 0; i < instances.size(); ++i)
        {
            instances[i]->removeListener (probes[i].get());
            for (int index = 0; index < 10; ++index)
                instances[i]->getParamsManager().removeAutomatableListener (traces[i].get(), index);
        }
        instances.clear();
        HidBackend::setDefaultFactory ({});
    }

    static uint32 serialOf (int u) { return 0x5000 + (uint32) u; }

    std::shared_ptr<SimulatedHidUnit> unitFor (uint32 serial)
    {
        const std::lock_guard<std::mutex> lock (unitsLock);
        auto found = units.find (serial);
        return found != units.end() ? found->second : nullptr;
    }

    void plugUnit (uint32 serial)
    {
        SimulatedHidUnit::Options o;
        o.path = "soak-" + String::toHexString ((int) serial) + "-" + String (++generation);
        o.serialNumber = serial;
        o.reportIntervalMs = reportIntervalMs;
        auto unit = sim->plug (o);
        const std::lock_guard<std::mutex> lock (unitsLock);
        units[serial] = unit;
    }

    void pullUnit (uint32 serial)
    {
        std::shared_ptr<SimulatedHidUnit> unit;
        {
            const std::lock_guard<std::mutex> lock (unitsLock);
            unit = units[serial];
            units[serial] = nullptr;
        }
        if (unit != nullptr)
            sim->pull (unit->getOptions().path);
    }

    void pump (int ms) { qvtest::pumpMessages (ms); }

    /** The unit an instance is linked to, when the link runs. */
    std::shared_ptr<SimulatedHidUnit> linkedUnit (PluginInstance& instance)
    {
        auto* bridge = instance.getBridge();
        auto& model = instance.getParamsManager();
        if (bridge == nullptr || !(bool) model.getNonAutomatableValue (NonAutomatableParam::isConnected) || bridge->getExchangeState() != UnitBridge::ExchangeState::running)
            return nullptr;
        auto unit = unitFor ((uint32) (int64) model.getNonAutomatableValue (NonAutomatableParam::connectedDevSn));
        return unit != nullptr && unit->isOpen() ? unit : nullptr;
    }

    static bool settled (PluginInstance& instance)
    {
        auto* bridge = instance.getBridge();
        for (int i = 0; bridge != nullptr && i < bridge->getNumLinks(); ++i)
            if (bridge->getLink (i).getAwaitedCode() != -1 || bridge->getLink (i).isSendPending())
                return false;
        return true;
    }

    /** Parameters where unit, model and host do not hold the same code, over the running links. */
    int countDivergences (int* linkedPairs = nullptr)
    {
        int divergent = 0, pairs = 0;
        for (auto& instance : instances)
        {
            auto unit = linkedUnit (*instance);
            if (unit == nullptr)
                continue;
            ++pairs;
            auto& model = instance->getParamsManager();
            for (int index = 0; index < 10; ++index)
            {
                auto* host = dynamic_cast<HostParameter*> (instance->getParameters()[index]);
                const auto& range = host->getRange();
                const auto codec = HidValueCodes::getCodec (index);
                const auto modelCode = codec.toHid (range.snapToLegalValue (model.getAutomatableValue (index)));
                const auto hostCode = codec.toHid (range.snapToLegalValue (range.convertFrom0to1 (host->getValue())));
                auto unitCode = (int) unit->getSetting (settingOf (index));
                if (index == Param::engage)
                    unitCode &= HidValueCodes::engageMask;
                if (unitCode != modelCode || hostCode != modelCode)
                    ++divergent;
            }
        }
        if (linkedPairs != nullptr)
            *linkedPairs = pairs;
        return divergent;
    }

    int countOpenGestures()
    {
        int open = 0;
        for (size_t i = 0; i < instances.size(); ++i)
        {
            open += std::abs (probes[i]->open.load());
            for (int index = 0; index < Param::count; ++index)
                open += instances[i]->getParamsManager().getGestureDepth (index);
        }
        return open;
    }

    /** Both sides change the contested parameters until stop is set; faults run meanwhile. */
    std::vector<Change> traffic (int durationMs, const std::function<void (Random&)>& disturb)
    {
        std::vector<Change> knobChanges, hostChanges;
        std::atomic<bool> stop{false};

        std::thread knobs ([&]
                           {
            Random random (1);
            while (!stop.load())
            {
                const auto serial = serialOf (random.nextInt (numUnits));
                const auto index = contested[random.nextInt ((int) std::size (contested))];
                if (auto unit = unitFor (serial))
                {
                    auto code = randomKnobCode (random, index);
                    while (code == unit->getSetting (settingOf (index)))
                        code = randomKnobCode (random, index);
                    unit->turnKnob (settingOf (index), (uint8) code);
                    knobChanges.push_back ({true, serial, -1, index, code, ticks()});
                }
                std::this_thread::sleep_for (std::chrono::microseconds (500 + random.nextInt (2000)));
            } });

        // The host sets values from its own thread, as automation does.
        std::thread host ([&]
                          {
            Random random (2);
            while (!stop.load())
            {
                const auto i = random.nextInt (numInstances);
                const auto index = contested[random.nextInt ((int) std::size (contested))];
                auto* parameter = dynamic_cast<HostParameter*> (instances[(size_t) i]->getParameters()[index]);
                const auto& range = parameter->getRange();
                auto codeOf = [&] (float normalised)
                { return HidValueCodes::getCodec (index).toHid (range.snapToLegalValue (range.convertFrom0to1 (normalised))); };
                auto normalised = random.nextFloat();
                while (codeOf (normalised) == codeOf (parameter->getValue()))
                    normalised = random.nextFloat();
                const auto code = codeOf (normalised);
                parameter->setValueNotifyingHost (normalised);
                hostChanges.push_back ({false, 0, i, index, code, ticks()});
                std::this_thread::sleep_for (std::chrono::microseconds (500 + random.nextInt (2000)));
            } });

        std::thread faults;
        if (disturb)
            faults = std::thread ([&]
                                  {
                Random random (3);
                while (!stop.load())
                    disturb (random); });

        const auto end = nowMs() + durationMs;
        while (nowMs() < end)
            pump (1);

        stop = true;
        knobs.join();
        host.join();
        if (faults.joinable())
            faults.join();

        knobChanges.insert (knobChanges.end(), hostChanges.begin(), hostChanges.end());
        return knobChanges;
    }

    /** Every unit linked, nothing in flight on the running links, and no divergence. */
    bool agrees()
    {
        int pairs = 0;
        if (countDivergences (&pairs) != 0 || pairs != numUnits)
            return false;
        for (auto& instance : instances)
            if (linkedUnit (*instance) != nullptr && !settled (*instance))
                return false;
        return true;
    }

    /** Pumps for the pause; the time until unit, model and host first agree everywhere. */
    double settle()
    {
        const auto start = nowMs();
        double agreed = -1.0;
        while (nowMs() < start + settleMs)
        {
            pump (1);
            if (agrees())
            {
                if (agreed < 0.0)
                    agreed = nowMs() - start;
            }
            else
            {
                agreed = -1.0; // that was only a crossing
            }
        }
        return agreed;
    }

    /** A change nobody on the other side ever showed. A knob turn counts as seen when a model
        linked to that unit showed its value afterwards, a host value when its instance's unit
        received its code afterwards. */
    int countUnseen (const std::vector<Change>& changes, int& notOvertaken)
    {
        notOvertaken = 0;
        std::map<uint32, std::vector<SimulatedHidUnit::Write>> writes;
        for (auto& [serial, unit] : seenUnits())
            for (auto& w : unit->getWrites())
                writes[serial].push_back (w);

        int unseen = 0;
        for (auto& c : changes)
        {
            if (!c.fromUnit && (int64) instances[(size_t) c.instance]->getParamsManager().getNonAutomatableValue (NonAutomatableParam::connectedDevSn) == 0)
                continue; // an instance that never had a unit: nothing to see

            bool seen = false;
            if (c.fromUnit)
            {
                const auto value = HidValueCodes::getCodec (c.index).fromHid (c.code);
                for (size_t i = 0; i < instances.size() && !seen; ++i)
                    for (auto& e : traces[i]->entries)
                        if (e.ticks >= c.ticks && e.index == c.index && e.value == value)
                        {
                            seen = true;
                            break;
                        }
            }
            else
            {
                const auto serial = (uint32) (int64) instances[(size_t) c.instance]->getParamsManager().getNonAutomatableValue (NonAutomatableParam::connectedDevSn);
                const auto byte = HidValueCodes::payloadByteOf (c.index) + 1;
                for (auto& w : writes[serial])
                    if (w.receivedTicks >= c.ticks && w.data.size() > (size_t) byte && (int) w.data[(size_t) byte] == c.code)
                    {
                        seen = true;
                        break;
                    }
            }
            if (!seen)
            {
                ++unseen;
                if (!overtaken (changes, c))
                    ++notOvertaken;
            }
        }
        return unseen;
    }

    /** Another change of the same parameter, on either side of the same link, came soon after
        (within five report intervals), before this one could have been seen. */
    bool overtaken (const std::vector<Change>& changes, const Change& c)
    {
        const auto window = Time::getHighResolutionTicksPerSecond() * 5 * reportIntervalMs / 1000;
        const auto target = serialOfChange (c);
        for (auto& other : changes)
            if (&other != &c && other.index == c.index && other.ticks >= c.ticks && other.ticks - c.ticks <= window && serialOfChange (other) == target)
                return true;
        return false;
    }

    /** The unit a change is about: its own, or the one its instance is linked to now. */
    uint32 serialOfChange (const Change& c)
    {
        if (c.fromUnit)
            return c.serial;
        return (uint32) (int64) instances[(size_t) c.instance]->getParamsManager().getNonAutomatableValue (NonAutomatableParam::connectedDevSn);
    }

    PhaseFigures runPhase (const char* name, const std::function<void (Random&)>& disturb, const std::function<void()>& afterTraffic = {})
    {
        for (auto& t : traces)
            t->entries.clear();
        seenUnits();

        const auto changes = traffic (trafficMs, disturb);
        if (afterTraffic)
            afterTraffic();

        PhaseFigures f;
        f.changes = (int) changes.size();
        f.agreementMs = settle();
        f.divergences = countDivergences (&f.linkedPairs);
        f.gesturesOpen = countOpenGestures();
        f.unseen = countUnseen (changes, f.unseenNotOvertaken);

        std::printf ("soak %-9s changes %6d  unseen %5d (not overtaken %d)  linked pairs %d  divergences after settle %d  "
                     "agreement after %s ms (goal <= %.0f)  gestures open %d\n",
                     name, f.changes, f.unseen, f.unseenNotOvertaken, f.linkedPairs, f.divergences,
                     f.agreementMs < 0.0 ? "never" : String (f.agreementMs, 1).toRawUTF8(), 2.0 * echoIntervalMs, f.gesturesOpen);
        return f;
    }

    /** Every unit object seen so far, so replugged ones still give their write logs. */
    std::vector<std::pair<uint32, std::shared_ptr<SimulatedHidUnit>>> seenUnits()
    {
        const std::lock_guard<std::mutex> lock (unitsLock);
        for (auto& [serial, unit] : units)
            if (unit != nullptr && std::find (allUnits.begin(), allUnits.end(), std::make_pair (serial, unit)) == allUnits.end())
                allUnits.emplace_back (serial, unit);
        return allUnits;
    }

    /** Waits until the remembering instances have linked their units. */
    bool linkAll()
    {
        const auto end = nowMs() + 10000.0;
        while (nowMs() < end)
        {
            pump (5);
            int pairs = 0;
            countDivergences (&pairs);
            if (pairs == numUnits)
                return true;
        }
        return false;
    }

    std::shared_ptr<SimulatedHidBackend> sim = std::make_shared<SimulatedHidBackend>();
    std::mutex unitsLock;
    std::map<uint32, std::shared_ptr<SimulatedHidUnit>> units;
    std::vector<std::pair<uint32, std::shared_ptr<SimulatedHidUnit>>> allUnits;
    std::vector<std::unique_ptr<PluginInstance>> instances;
    std::vector<std::unique_ptr<GestureProbe>> probes;
    std::vector<std::unique_ptr<ValueTrace>> traces;
    int generation = 0;
};

void sleepMs (int ms)
{
    std::this_thread::sleep_for (std::chrono::milliseconds (ms));
}
} // namespace

static void BM_HardwareSoak (benchmark::State& state)
{
    for (auto _ : state)
    {
        const auto start = nowMs();
        SoakRig rig;
        if (!rig.linkAll())
        {
            state.SkipWithError ("units not linked");
            return;
        }

        std::vector<PhaseFigures> phases;
        phases.push_back (rig.runPhase ("clean", {}));

        // Dropped and late echoes, a silent unit, wrong lengths and garbled bytes, one unit at a time.
        phases.push_back (rig.runPhase ("faults", [&rig] (Random& random)
                                        {
            auto unit = rig.unitFor (SoakRig::serialOf (random.nextInt (numUnits)));
            if (unit == nullptr)
                return;
            switch (random.nextInt (5))
            {
                case 0: unit->setDropEchoes (true); sleepMs (150); unit->setDropEchoes (false); break;
                case 1: unit->setEchoDelayMs (50 + random.nextInt (350)); sleepMs (300); unit->setEchoDelayMs (0); break;
                case 2: unit->setSilent (true); sleepMs (300); unit->setSilent (false); break;
                case 3: unit->setWrongPayloadLength (40); sleepMs (100); unit->setWrongPayloadLength (0); break;
                default: unit->garbleNextReport (settingOf (contested[random.nextInt ((int) std::size (contested))]), (uint8) (200 + random.nextInt (56))); sleepMs (20); break;
            }
            sleepMs (50); }));

        // Units pulled while both sides turn, plugged back a moment later; then a storm.
        phases.push_back (rig.runPhase (
            "replugs", [&rig] (Random& random)
            {
            const auto serial = SoakRig::serialOf (random.nextInt (numUnits));
            rig.pullUnit (serial);
            sleepMs (50 + random.nextInt (200));
            rig.plugUnit (serial);
            sleepMs (300); },
            [&rig]
            {
            Random random (4);
            for (int round = 0; round < 5; ++round)
                for (int u = 0; u < numUnits; ++u)
                {
                    rig.pullUnit (SoakRig::serialOf (u));
                    rig.pump (random.nextInt (20));
                    rig.plugUnit (SoakRig::serialOf (u));
                    rig.pump (random.nextInt (20));
                } }));

        // A fifth unit that opens but never reports sits among the four: their serial numbers
        // must still be read after each replug, and answers that stall must hold up nothing.
        SimulatedHidUnit::Options stuckOptions;
        stuckOptions.path = "soak-stuck";
        stuckOptions.serialNumber = 0x6000;
        stuckOptions.reportIntervalMs = reportIntervalMs;
        stuckOptions.startSilent = true;
        auto stuck = rig.sim->plug (stuckOptions);

        phases.push_back (rig.runPhase ("stuck", [&rig] (Random& random)
                                        {
            const auto serial = SoakRig::serialOf (random.nextInt (numUnits));
            if (random.nextBool())
            {
                rig.pullUnit (serial);
                sleepMs (50 + random.nextInt (200));
                rig.plugUnit (serial);
            }
            else if (auto unit = rig.unitFor (serial))
            {
                unit->setWriteStallMs (15);
                sleepMs (100);
                unit->setWriteStallMs (0);
            }
            sleepMs (300); }));

        rig.sim->pull (stuckOptions.path);

        int changes = 0, unseen = 0, unseenNotOvertaken = 0, divergences = 0, open = 0;
        double worstAgreement = 0.0;
        bool agreedEverywhere = true;
        for (auto& p : phases)
        {
            changes += p.changes;
            unseen += p.unseen;
            unseenNotOvertaken += p.unseenNotOvertaken;
            divergences += p.divergences;
            open += p.gesturesOpen;
            agreedEverywhere = agreedEverywhere && p.agreementMs >= 0.0;
            worstAgreement = std::max (worstAgreement, p.agreementMs);
        }

        state.counters["changes"] = changes;
        state.counters["unseen"] = unseen;
        state.counters["unseen_not_overtaken"] = unseenNotOvertaken;
        state.counters["divergences"] = divergences;
        state.counters["agreement_ms_worst"] = agreedEverywhere ? worstAgreement : -1.0;
        // Below 1 means agreement within two re-send intervals.
        state.counters["agreement_vs_goal"] = agreedEverywhere ? worstAgreement / (2.0 * echoIntervalMs) : -1.0;
        state.counters["gestures_open"] = open;
        state.SetIterationTime ((nowMs() - start) / 1000.0);
    }
}
BENCHMARK (BM_HardwareSoak)->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
