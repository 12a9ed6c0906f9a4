/*
 * Feeds 64-byte reports to a UnitBridge by hand and checks the 65-byte answers, the values written
 * to the model and the state reached. A new bridge stores report 1, answers report 2 with the
 * model's codes and applies settings from report 3 on; hold, push, revert and a lost link change
 * that course, so the order of calls in a test matters. Asynchronous work is run inside report()
 * or by pumping messages, which keeps the steps on the test thread.
 */
#include "hardware/UnitBridge.h"
#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"
#include "support/RecordingListener.h"
#include "support/StandaloneParamsModel.h"
#include <gtest/gtest.h>

using namespace juce;
using namespace qvtolm;
using State = UnitBridge::ExchangeState;

namespace
{
using Payload = std::array<uint8, 64>;

/** A unit's payload: serial 0x0A0B0C0D, other bytes numbered, the given settings in payload
    bytes 11..20 (ENGAGE, LO BOOST, LO CUT, HI BOOST, HI CUT, CURVE, GAIN, LO Hz, HI BOOST KHz,
    HI CUT KHz). */
Payload unitPayload (std::array<uint8, 10> settings = {0, 50, 50, 50, 10, 50, 80, 1, 1, 1})
{
    Payload p{};
    // Byte i holds 100 + i, so an echoed byte shows which position it came from: byte 30 is 130,
    // and byte 63 would be 163 if it were sent back.
    for (int i = 0; i < 64; ++i)
        p[(size_t) i] = (uint8) (100 + i);
    p[1] = 0x0A, p[2] = 0x0B, p[3] = 0x0C, p[4] = 0x0D;
    for (size_t i = 0; i < settings.size(); ++i)
        p[11 + i] = settings[i];
    return p;
}

// The bridge's answer to one report. bytes starts with the report id, so payload byte i sits at
// bytes[i + 1]: GAIN, payload byte 17, is bytes[18]. A length still at -1 means that no answer was
// given.
struct Answer
{
    int length = -1;
    std::array<uint8, 65> bytes{};
};

/** What the unit reports after it took an answer: the answer's settings, its own other bytes. */
Payload echoOf (const Answer& a)
{
    auto p = unitPayload();
    for (int i = 11; i <= 20; ++i)
        p[(size_t) i] = a.bytes[(size_t) i + 1];
    return p;
}

/** The bridge of a real instance, fed reports by hand on the test thread. */
struct BridgeFixture : testing::Test
{
    BridgeFixture()
    {
        // The values are set before the listener is added, so none of them shows up as an event.
        // Gain starts at -8 and one code is 0.1: (2.0 + 8) * 10 = 100.
        model.setAutomatableValue (nullptr, Param::gain, 2.0f);    // code 100
        model.setAutomatableValue (nullptr, Param::engage, 1.0f);  // bit 1
        model.setAutomatableValue (nullptr, Param::hiCut, 10.0f);  // code 32
        model.setAutomatableValue (nullptr, Param::loBoost, 3.0f); // code 30
        bridge = std::make_unique<UnitBridge> (&instance, model);
        for (int i = 0; i < Param::count; ++i)
            model.addAutomatableListener (&listener, i, true);
    }

    ~BridgeFixture() override
    {
        for (int i = 0; i < Param::count; ++i)
            model.removeAutomatableListener (&listener, i);
    }

    Answer report (const Payload& p, int length = 64)
    {
        Answer a;
        bridge->reportReceived (p.data(), length, a.bytes.data(), (int) a.bytes.size(), a.length);
        // The links pass received codes on as asynchronous updates; running those here means the
        // model is up to date when report() returns, without a message loop.
        for (int i = 0; i < bridge->getNumLinks(); ++i)
            bridge->getLink (i).handleUpdateNowIfNeeded();
        return a;
    }

    // Declaration order matters: model refers into instance, and bridge, declared last, is
    // destroyed first, while the instance and model it was given still exist.
    PluginInstance instance;
    EqualiserParamsManager& model = instance.getParamsManager();
    qvtest::RecordingListener listener;
    std::unique_ptr<UnitBridge> bridge;
};
} // namespace

TEST_F (BridgeFixture, ConnectionSequenceKeepsTheFirstReportAnswersTheSecondAppliesTheThird)
{
    auto first = unitPayload();
    // 0xFD has every bit set but 0x02, so the 0xFF expected in the answer shows that ENGAGE was
    // added without disturbing the other bits.
    first[11] = 0xFD; // ENGAGE off, the other bits set

    EXPECT_EQ (report (first).length, -1) << "report 1 is stored, not answered";
    EXPECT_EQ (bridge->getExchangeState(), State::initialPush);

    auto second = report (first);
    ASSERT_EQ (second.length, 65);
    EXPECT_EQ (second.bytes[0], 0) << "report id";
    EXPECT_EQ (second.bytes[1], 0) << "payload byte 0";
    EXPECT_EQ (second.bytes[2], 0x0A);
    EXPECT_EQ (second.bytes[4], 0x0C);
    EXPECT_EQ (second.bytes[5], 0xFF) << "byte 4 marks an answer";
    EXPECT_EQ (second.bytes[12], 0xFF) << "ENGAGE bit set, the other bits echoed";
    EXPECT_EQ (second.bytes[13], 30);
    EXPECT_EQ (second.bytes[16], 32);
    EXPECT_EQ (second.bytes[18], 100);
    EXPECT_EQ (second.bytes[19], HidValueCodes::choiceToHid (model.getAutomatableValue (Param::loHz)));
    EXPECT_EQ (second.bytes[31], 100 + 30) << "uninterpreted bytes are echoed";
    EXPECT_EQ (second.bytes[64], 0) << "payload byte 63 is not sent back";
    EXPECT_TRUE (listener.events.empty()) << "reports 1 and 2 are not applied";
    EXPECT_EQ (bridge->getExchangeState(), State::running);

    // Report 3 echoes the plug-in's values: confirmed, nothing applied, nothing answered.
    auto third = echoOf (second);
    EXPECT_EQ (report (third).length, -1) << "nothing pending: no answer";
    EXPECT_TRUE (listener.events.empty());
    // -1 means the link no longer waits for the unit to repeat a code it was sent.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (bridge->getLink (i).getAwaitedCode(), -1) << i;

    // Then a knob turned on the unit reaches the model.
    third[13] = 40; // LO CUT
    // third is a bare payload without a report id, so index 13 is LO CUT here, whereas
    // second.bytes[13] above was LO BOOST. Code 40 gives 4.0.
    EXPECT_EQ (report (third).length, -1);
    EXPECT_EQ (model.getAutomatableValue (Param::loCut), 4.0f);
    EXPECT_EQ (model.getAutomatableValue (Param::gain), 2.0f);

    // The same report again changes nothing; one differing outside 11..20 only re-hands codes.
    listener.clear();
    EXPECT_EQ (report (third).length, -1);
    third[40] ^= 1;
    EXPECT_EQ (report (third).length, -1);
    EXPECT_EQ (listener.count (qvtest::RecordingListener::Event::valueChange), 0);
}

TEST_F (BridgeFixture, ShortReportsAreIgnored)
{
    // The buffer holds all 64 bytes and only the stated length is one short, so the refusal has to
    // come from the length. Such a report does not count as report 1 either.
    auto p = unitPayload();
    EXPECT_EQ (report (p, 63).length, -1);
    EXPECT_EQ (bridge->getExchangeState(), State::captureFirstReport);
    EXPECT_FALSE (bridge->hasFirstReport());
}

TEST_F (BridgeFixture, HoldDropsReportsAndPushSendsTheQueuedCodesWithoutApplying)
{
    report (unitPayload());
    report (unitPayload());
    ASSERT_EQ (bridge->getExchangeState(), State::running);

    bridge->hold();
    model.setAutomatableValue (nullptr, Param::gain, -8.0f);
    // GAIN code 5 would be -7.5 if it were applied, so a model still at -8.0 shows that the report
    // was dropped. The gain set during the hold is not sent yet either.
    EXPECT_EQ (report (unitPayload ({0, 0, 0, 0, 0, 0, 5, 0, 0, 0})).length, -1);
    EXPECT_EQ (model.getAutomatableValue (Param::gain), -8.0f);

    bridge->requestPush();
    auto pushed = report (unitPayload ({0, 0, 0, 0, 0, 0, 5, 0, 0, 0}));
    ASSERT_EQ (pushed.length, 65);
    EXPECT_EQ (pushed.bytes[18], 0);
    EXPECT_EQ (pushed.bytes[5], 0xFF);
    EXPECT_EQ (model.getAutomatableValue (Param::gain), -8.0f) << "a push does not apply";
    EXPECT_EQ (bridge->getExchangeState(), State::running);
}

TEST_F (BridgeFixture, RevertAppliesAndSendsBackTheFirstReport)
{
    auto first = unitPayload ({0, 70, 50, 50, 10, 50, 60, 2, 1, 1});
    report (first);
    // Takes the answer to report 2, which carries the model's values, and repeats it as report 3,
    // so the exchange settles on settings other than those in first.
    auto echo = echoOf (report (unitPayload()));
    report (echo);

    bridge->requestRevert();
    auto reverted = report (echo);
    ASSERT_EQ (reverted.length, 65);
    EXPECT_EQ (reverted.bytes[5], 0x0D) << "the revert answer keeps byte 4 as the unit sent it";
    EXPECT_EQ (reverted.bytes[1], 0);
    for (int i = 11; i <= 20; ++i)
        EXPECT_EQ (reverted.bytes[(size_t) i + 1], first[(size_t) i]) << i;
    EXPECT_EQ (model.getAutomatableValue (Param::loBoost), 7.0f);
    EXPECT_EQ (model.getAutomatableValue (Param::gain), -2.0f);

    // The report that follows a revert passes without an answer before normal running resumes.
    EXPECT_EQ (bridge->getExchangeState(), State::skipOneReport);
    EXPECT_EQ (report (first).length, -1);
    EXPECT_EQ (bridge->getExchangeState(), State::running);
}

TEST_F (BridgeFixture, RequestsBeforeTheFirstReportNeverSendAnEmptyPayload)
{
    // A revert before any report has nothing to restore.
    bridge->requestRevert();
    EXPECT_EQ (bridge->getExchangeState(), State::captureFirstReport);

    // A reset before the first report: the pushed report becomes the one to revert to.
    bridge->hold();
    EXPECT_EQ (report (unitPayload()).length, -1);
    bridge->requestPush();
    EXPECT_EQ (report (unitPayload()).length, 65);
    EXPECT_TRUE (bridge->hasFirstReport());

    bridge->requestRevert();
    // These settings differ from the pushed report's, LO BOOST 30 against 50 and GAIN 1 against
    // 80, so the values expected below can only come from the stored report.
    auto reverted = report (unitPayload ({2, 30, 50, 1, 50, 50, 1, 32, 1, 100}));
    ASSERT_EQ (reverted.length, 65);
    EXPECT_EQ (reverted.bytes[2], 0x0A) << "the unit's own report, not zeros";
    EXPECT_EQ (reverted.bytes[13], 50);
    EXPECT_EQ (reverted.bytes[18], 80);
}

TEST_F (BridgeFixture, ALostLinkStartsOverAndRestartsTheInstancesTimer)
{
    report (unitPayload());
    report (unitPayload());

    bridge->connectionChanged (true);
    qvtest::pumpMessages();
    EXPECT_TRUE ((bool) model.getNonAutomatableValue (NonAutomatableParam::isConnected));

    bridge->connectionChanged (false);
    // The state and the stored report are reset within the call, so they are checked before
    // messages are pumped; the isConnected flag and the timer are checked after.
    EXPECT_EQ (bridge->getExchangeState(), State::captureFirstReport);
    EXPECT_FALSE (bridge->hasFirstReport());
    qvtest::pumpMessages();
    EXPECT_FALSE ((bool) model.getNonAutomatableValue (NonAutomatableParam::isConnected));
    EXPECT_TRUE (instance.isConnectionTimerRunning());
}

TEST (BridgeOwner, IsToldOfALostLinkOnlyAndNoLongerOnceDetached)
{
    struct RecordingOwner : UnitBridge::Owner
    {
        void linkLost() override { ++lost; }
        int lost = 0;
    } owner;
    qvtest::StandaloneParamsModel params;
    UnitBridge bridge (&owner, params.model);

    bridge.connectionChanged (true);
    EXPECT_EQ (owner.lost, 0);
    bridge.connectionChanged (false);
    EXPECT_EQ (owner.lost, 1);

    bridge.detachFromOwner();
    bridge.connectionChanged (false);
    EXPECT_EQ (owner.lost, 1);

    UnitBridge withoutOwner (nullptr, params.model);
    // No expectation follows: getting through a lost link with no owner is the check.
    withoutOwner.connectionChanged (false);
}
