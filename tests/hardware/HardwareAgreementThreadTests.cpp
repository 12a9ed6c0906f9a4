#include "support/SimulatedProcess.h"

using namespace juce;
using namespace qvtolm;

using qvtest::SimulatedProcess;
using qvtest::unitLoCut;
using qvtest::waitMs;

namespace
{
// Settings of the simulated unit by payload byte 11 + n.
constexpr int unitLoBoost = 1;
constexpr int unitGain = 6;
constexpr int unitLoHz = 7;
constexpr int unitHiCutKhz = 9;

/** One instance linked to one simulated unit, both settled. */
struct LinkedUnit : SimulatedProcess
{
    void SetUp() override
    {
        SimulatedProcess::SetUp();
        unit = plug ("unit-a", 7);
        instance = &newInstance();
        ASSERT_TRUE (serialsRead (1));
        ASSERT_TRUE (link (*instance));
        ASSERT_TRUE (settledAfterReports (*instance, *unit));
    }

    float modelValue (int index) { return instance->getParamsManager().getAutomatableValue (index); }
    bool settled() { return settledAfterReports (*instance, *unit); }

    /** The unit stops reporting; a report already on its way is read first. */
    void silence()
    {
        unit->setSilent (true);
        ASSERT_TRUE (qvtest::pumpUntil ([&]
                                        { return unit->getNumReportsRead() == unit->getNumReportsSent(); },
                                        waitMs));
        qvtest::pumpMessages (20);
    }

    void turnAndWait (int setting, uint8 code, int index, float value)
    {
        unit->turnKnob (setting, code);
        ASSERT_TRUE (qvtest::pumpUntil ([&]
                                        { return modelValue (index) == value; },
                                        waitMs))
            << "code " << (int) code;
    }

    std::shared_ptr<SimulatedHidUnit> unit;
    PluginInstance* instance = nullptr;
};
} // namespace

// The knob turn reaches the plug-in after the host's change was made, so it is the newer one:
// the unit keeps it, and the model and the host follow.
TEST_F (LinkedUnit, AKnobTurnWinsOverAHostChangeStillWaitingToBeSent)
{
    silence();
    setFromHost (*instance, Param::loCut, 9.0f);
    qvtest::pumpMessages (20);
    ASSERT_EQ (modelValue (Param::loCut), 9.0f);
    ASSERT_TRUE (instance->getBridge()->getLink (Param::loCut).isSendPending());

    unit->turnKnob (unitLoCut, 30);
    unit->setSilent (false);
    ASSERT_TRUE (settled());
    EXPECT_EQ (unit->getSetting (unitLoCut), 30);
    EXPECT_EQ (modelValue (Param::loCut), 3.0f);
    EXPECT_EQ (hostParameter (*instance, Param::loCut).getCurrentValueAsText(), "3.00");
}

TEST_F (LinkedUnit, AChangeBackToTheUnitsValueBeforeTheNextReportIsWhatTheUnitGets)
{
    silence();
    auto& model = instance->getParamsManager();
    model.setAutomatableValue (nullptr, Param::loCut, 9.0f);
    model.setAutomatableValue (nullptr, Param::loCut, 0.0f);

    unit->setSilent (false);
    ASSERT_TRUE (settled());
    EXPECT_EQ (unit->getSetting (unitLoCut), 0);
    EXPECT_EQ (modelValue (Param::loCut), 0.0f);
}

// Automation recorded from the unit's knob plays back to the same code, and a host value sets
// the unit to what the host's text shows.
TEST_F (LinkedUnit, HostValuesSetTheUnitToTheCodeTheHostShows)
{
    auto& loBoost = hostParameter (*instance, Param::loBoost);

    for (const uint8 code : {1, 2, 4, 8, 16, 32, 33, 64, 66})
    {
        turnAndWait (unitLoBoost, code, Param::loBoost, HidValueCodes::knobFromHid (code));
        const auto recorded = loBoost.getValue();
        turnAndWait (unitLoBoost, 0, Param::loBoost, 0.0f);

        loBoost.setValueNotifyingHost (recorded);
        ASSERT_TRUE (settled());
        EXPECT_EQ (unit->getSetting (unitLoBoost), code);
        EXPECT_EQ (modelValue (Param::loBoost), HidValueCodes::knobFromHid (code));
        EXPECT_EQ (loBoost.getCurrentValueAsText(), String (HidValueCodes::knobFromHid (code), 2));
    }

    auto& hiCutKhz = hostParameter (*instance, Param::hiCutKHz);
    hiCutKhz.setValueNotifyingHost (0.3f);
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return modelValue (Param::hiCutKHz) != 0.0f; },
                                    waitMs));
    ASSERT_TRUE (settled());
    EXPECT_EQ (hiCutKhz.getCurrentValueAsText(), "10");
    EXPECT_EQ (unit->getSetting (unitHiCutKhz), 1);
    EXPECT_EQ (modelValue (Param::hiCutKHz), 1.0f);
}

TEST_F (LinkedUnit, CodesOutsideAParametersRangeAreNotTaken)
{
    struct Case
    {
        int setting, index;
        uint8 legal, garbage;
    };
    const Case cases[] = {{unitLoBoost, Param::loBoost, 50, 255}, {unitGain, Param::gain, 100, 200}, {unitLoHz, Param::loHz, 2, 7}};
    auto& snapshots = instance->getParamsManager().getSnapshotStore();

    for (auto& c : cases)
    {
        const auto value = HidValueCodes::getCodec (c.index).fromHid (c.legal);
        turnAndWait (c.setting, c.legal, c.index, value);

        unit->turnKnob (c.setting, c.garbage);
        ASSERT_TRUE (settled());
        EXPECT_EQ (modelValue (c.index), value) << "index " << c.index;
        EXPECT_EQ (snapshots.getValue (c.index, snapshots.getCurrentSnapshot()), value) << "index " << c.index;

        // The link still takes the next legal code.
        turnAndWait (c.setting, 0, c.index, HidValueCodes::getCodec (c.index).fromHid (0));
    }
}

// Which waiting instance gets a unit stays first come; only the link waits for the serial.
TEST_F (SimulatedProcess, AFreeUnitIsLinkedOnlyOnceItsSerialNumberIsKnown)
{
    auto& instance = newInstance();
    auto beingRead = plug ("unit-a", 0xA, true); // silent: its serial read waits
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return beingRead->isOpen(); },
                                    waitMs));
    plug ("unit-b", 0xB);
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return instance.getHardwareManager()->getConnectionList()->rows.size() == 2; },
                                    waitMs));

    instance.timerCallback();
    qvtest::pumpMessages (50);
    EXPECT_FALSE (isConnected (instance)) << "not before its serial number is known";

    sim->pull ("unit-a");
    ASSERT_TRUE (serialsRead (1));
    ASSERT_TRUE (link (instance));
    EXPECT_EQ ((int64) instance.getParamsManager().getNonAutomatableValue (NonAutomatableParam::connectedDevSn), 0xB);
}
