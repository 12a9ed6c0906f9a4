#pragma once

#include "core/HostParameter.h"
#include "hardware/HardwareManager.h"
#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"
#include "support/SimulatedHidBackend.h"
#include <gtest/gtest.h>
#include <map>

namespace qvtest
{
using namespace juce;
using namespace qvtolm;

constexpr int waitMs = 5000;

// Settings of the simulated unit by payload byte 11 + n.
constexpr int unitLoCut = 2;
constexpr int unitGain = 6;

/** What the host hears from one instance, on the message thread. */
struct HostProbe : AudioProcessorListener
{
    void audioProcessorParameterChanged (AudioProcessor*, int index, float) override { ++changes[index]; }
    void audioProcessorChanged (AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (AudioProcessor*, int index) override { ++ends[index]; }

    std::map<int, int> changes, begins, ends;
};

/** A process whose shared manager sees simulated units only. */
struct SimulatedProcess : testing::Test
{
    void SetUp() override
    {
        ASSERT_EQ (HardwareManager::getInstanceWithoutCreating(), nullptr) << "no manager left by an earlier test";
        HidBackend::setDefaultFactory ([backend = sim]
                                       { return backend; });
    }

    void TearDown() override
    {
        instances.clear();
        HidBackend::setDefaultFactory ({});
    }

    std::shared_ptr<SimulatedHidUnit> plug (const String& path, uint32 serial, bool startSilent = false)
    {
        return sim->plug (unitOptions (path, serial, 2, startSilent));
    }

    PluginInstance& newInstance() { return *instances.emplace_back (std::make_unique<PluginInstance>()); }

    static bool isConnected (PluginInstance& instance)
    {
        return (bool) instance.getParamsManager().getNonAutomatableValue (NonAutomatableParam::isConnected);
    }

    /** Runs the connection attempt whenever its timer would, without waiting a second for it. */
    static bool link (PluginInstance& instance)
    {
        return qvtest::pumpUntil ([&]
                                  {
            if (instance.isConnectionTimerRunning())
                instance.timerCallback();
            return isConnected (instance); },
                                  waitMs);
    }

    /** Waits until the manager has read every unit's serial number. */
    bool serialsRead (int numUnits)
    {
        return qvtest::pumpUntil ([&]
                                  {
            auto* manager = HardwareManager::getInstanceWithoutCreating();
            if (manager == nullptr)
                return false;
            auto list = manager->getConnectionList();
            int read = 0;
            for (auto* row : list->rows)
                if (row->serialNumber >= 0 && row->status == HardwareManager::statusFree)
                    ++read;
            return read == numUnits; },
                                  waitMs);
    }

    /** The bridge is running and every code it sent has been echoed. */
    static bool bridgeSettled (PluginInstance& instance)
    {
        auto* bridge = instance.getBridge();
        if (bridge == nullptr || bridge->getExchangeState() != UnitBridge::ExchangeState::running)
            return false;
        for (int i = 0; i < bridge->getNumLinks(); ++i)
            if (bridge->getLink (i).getAwaitedCode() != -1 || bridge->getLink (i).isSendPending())
                return false;
        return true;
    }

    /** Waits until the bridge is running and every code it sent has been echoed. */
    static bool settles (PluginInstance& instance)
    {
        return qvtest::pumpUntil ([&]
                                  { return bridgeSettled (instance); },
                                  waitMs);
    }

    static HostParameter& hostParameter (PluginInstance& instance, int index)
    {
        return *dynamic_cast<HostParameter*> (instance.getParameters()[index]);
    }

    static void setFromHost (PluginInstance& instance, int index, float realValue)
    {
        auto& parameter = hostParameter (instance, index);
        parameter.setValueNotifyingHost (parameter.getRange().convertTo0to1 (realValue));
    }

    /** Waits for the bridge to settle and then for some more reports, so that anything still
        on its way has arrived. */
    static bool settledAfterReports (PluginInstance& instance, SimulatedHidUnit& unit, int reports = 20)
    {
        if (!settles (instance))
            return false;
        const auto read = unit.getNumReportsRead();
        return pumpUntil ([&]
                          { return unit.getNumReportsRead() > read + reports; },
                          waitMs) &&
               bridgeSettled (instance);
    }

    std::shared_ptr<SimulatedHidBackend> sim = std::make_shared<SimulatedHidBackend>();
    std::vector<std::unique_ptr<PluginInstance>> instances;
};
} // namespace qvtest
