/*
 * Runs plug-in instances against simulated HID units and checks linking, the exchange of settings,
 * and recovery when a unit is pulled, stuck or refuses writes. A typical test plugs a unit,
 * creates an instance, waits for the serial number to be read, links the two and lets them settle
 * before it changes anything. Host or model changes then have to show up in the unit's recorded
 * writes and settings, and knob turns in the instance's model. The hardware side works in the
 * background, so results are awaited by pumping messages until a condition holds or waitMs runs
 * out. Counters such as writes and opens are read beforehand, because the checks compare against
 * that baseline.
 */
#include "support/SimulatedProcess.h"
#include <thread>

using namespace juce;
using namespace qvtolm;

using qvtest::HostProbe;
using qvtest::SimulatedProcess;
using qvtest::unitGain;
using qvtest::unitLoCut;
using qvtest::waitMs;

TEST_F (SimulatedProcess, ConnectionSequenceAnswersTheSecondReportWithAllSettingsAndThenOnlyChanges)
{
    // Both model values are set before linking, so the first answer has to carry them: gain 3.0
    // becomes code 110 (80 + 10 per dB) and loCut 7.0 becomes 70.
    auto unit = plug ("unit-a", 0x01020304);
    auto& instance = newInstance();
    auto& model = instance.getParamsManager();
    model.setAutomatableValue (nullptr, Param::gain, 3.0f);
    model.setAutomatableValue (nullptr, Param::loCut, 7.0f);

    ASSERT_TRUE (serialsRead (1));
    EXPECT_EQ (unit->getNumWrites(), 0) << "nothing is sent while the serial number is read";
    ASSERT_TRUE (link (instance));
    EXPECT_EQ ((int64) model.getNonAutomatableValue (NonAutomatableParam::connectedDevSn), 0x01020304);

    // The setting is awaited as well as the write count, since a recorded write alone doesn't show
    // that the unit has taken the new gain.
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return unit->getNumWrites() >= 1 && unit->getSetting (unitGain) == 110; },
                                    waitMs));
    const auto first = unit->getWrites()[0];
    ASSERT_EQ (first.data.size(), 65u);
    EXPECT_EQ (first.data[5], 0xFF);
    // Setting n is payload byte 11 + n, and the written buffer has one byte in front of the
    // payload, hence the index 12 + n.
    EXPECT_EQ (first.data[12 + unitGain], 110);
    EXPECT_EQ (first.data[12 + unitLoCut], 70);

    // The unit echoes; from then on reports are applied and, with nothing pending, not answered.
    const auto readBefore = unit->getNumReportsRead();
    // Thirty further reports give a needless second answer the chance to appear; checking the
    // count straight after the first write would prove little.
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return unit->getNumReportsRead() > readBefore + 30; },
                                    waitMs));
    EXPECT_EQ (unit->getNumWrites(), 1);
    EXPECT_LE (unit->getNumWrites(), unit->getNumReportsRead());
    EXPECT_EQ (model.getAutomatableValue (Param::gain), 3.0f);
}

// Writes are made in answer to reports, so a linked unit that stops reporting gets none, even
// though the new instance has settings to send. The unit goes silent only after its serial number
// is read, because linking depends on that number.
TEST_F (SimulatedProcess, ASilentUnitIsSentNothing)
{
    auto unit = plug ("unit-a", 7);
    auto& instance = newInstance();
    ASSERT_TRUE (serialsRead (1));
    unit->setSilent (true);
    ASSERT_TRUE (link (instance));
    qvtest::pumpMessages (200);
    EXPECT_EQ (unit->getNumWrites(), 0);
}

TEST_F (SimulatedProcess, UnitKnobsReachTheHostInOneGestureAndHostValuesReachTheUnit)
{
    auto unit = plug ("unit-a", 7);
    auto& instance = newInstance();
    auto& model = instance.getParamsManager();
    HostProbe host;
    instance.addListener (&host);
    // The listener is attached before linking, but the gesture counts below still start from zero
    // for gain: linking and settling must not open a gesture on it.
    ASSERT_TRUE (serialsRead (1));
    ASSERT_TRUE (link (instance));
    ASSERT_TRUE (settles (instance));

    // Taken once everything has settled, so a write after this point could only be caused by the
    // knob turn. Code 100 is +2 dB.
    const auto writes = unit->getNumWrites();
    unit->turnKnob (unitGain, 100);
    // Waits for the end of the gesture too, because the model can already hold 2.0 while the
    // gesture is still open, and the counts below would then be read too early.
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return model.getAutomatableValue (Param::gain) == 2.0f && host.ends[Param::gain] > 0; },
                                    waitMs));
    EXPECT_EQ (host.begins[Param::gain], 1);
    EXPECT_EQ (host.ends[Param::gain], 1);
    EXPECT_GE (host.changes[Param::gain], 1);
    EXPECT_EQ (unit->getNumWrites(), writes) << "nothing goes back to the unit";

    setFromHost (instance, Param::gain, -3.0f);
    // An awaited code of -1 means that no echo is outstanding. The unit having code 50 (-3 dB) is
    // not enough, as its echo may still be on the way and getUnitCode() would lag behind.
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return unit->getSetting (unitGain) == 50 && instance.getBridge()->getLink (Param::gain).getAwaitedCode() == -1; },
                                    waitMs));
    EXPECT_EQ (instance.getBridge()->getLink (Param::gain).getUnitCode(), 50);
    // The probe is a local while the instance belongs to the fixture and outlives it, so the
    // listener must be removed before the function returns.
    instance.removeListener (&host);
}

TEST_F (SimulatedProcess, AnUnechoedCodeIsSentAgainEachTimeTheEchoTimerRuns)
{
    auto unit = plug ("unit-a", 7);
    auto& instance = newInstance();
    ASSERT_TRUE (serialsRead (1));
    ASSERT_TRUE (link (instance));
    ASSERT_TRUE (settles (instance));

    // Echoes are dropped only after settling, so the one code left unconfirmed is the 90 that
    // stands for loCut 9.0.
    unit->setDropEchoes (true);
    instance.getParamsManager().setAutomatableValue (nullptr, Param::loCut, 9.0f);

    // Counts the recorded writes that carry code 90 for loCut, whatever else they contain. It
    // rereads the whole list on each call, so it can be polled.
    auto sentCount = [&]
    {
        int n = 0;
        for (auto& w : unit->getWrites())
            if (w.data[12 + unitLoCut] == 90)
                ++n;
        return n;
    };

    auto& link = instance.getBridge()->getLink (Param::loCut);
    // Each round needs one more write than the last: the first comes from the model change, the
    // second and third from the timer callback at the end of the round before. The callback is
    // invoked directly, which spares the test the real delay.
    for (int expected = 1; expected <= 3; ++expected)
    {
        ASSERT_TRUE (qvtest::pumpUntil ([&]
                                        { return sentCount() >= expected; },
                                        waitMs))
            << expected;
        EXPECT_EQ (link.getAwaitedCode(), 90);
        link.timerCallback (HidAutomatableParameter::echoTimer); // a second without the echo
    }
    // One report allows at most one answer, so even repeated sending can't push the writes above
    // the reports read.
    EXPECT_LE (unit->getNumWrites(), unit->getNumReportsRead());
}

TEST_F (SimulatedProcess, ResetPresetHoldsTheExchangeAndPushesAllDefaultsAtOnce)
{
    auto unit = plug ("unit-a", 7);
    auto& instance = newInstance();
    auto& model = instance.getParamsManager();
    // Moves the recalled parameters to the top of their ranges first, so the defaults checked
    // later can't simply be values that were never changed.
    for (int i = 0; i < Param::numRecalled; ++i)
        model.setAutomatableValue (nullptr, i, model.getParameterRange (i).end);
    ASSERT_TRUE (serialsRead (1));
    ASSERT_TRUE (link (instance));
    ASSERT_TRUE (settles (instance));

    // The count doubles as the index of the next write: with 4 writes so far, the first one after
    // the reset is getWrites()[4].
    const auto before = unit->getNumWrites();
    instance.handleCommand (std::make_unique<Command> (CommandNames::resetPreset));
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return unit->getNumWrites() > before; },
                                    waitMs));

    // Only the first write after the reset is examined. If the defaults were spread over several
    // answers, some of the ten bytes would still hold old codes and the comparison would fail.
    const auto pushed = unit->getWrites()[(size_t) before];
    for (int index = 0; index < 10; ++index)
    {
        const auto codec = HidValueCodes::getCodec (index);
        const auto expected = codec.toHid ((float) EqualiserParamsManager::getParameterDefault (index));
        const auto byte = codec.payloadByte + 1;
        // Engage occupies a single bit, 0x02, of its byte, so the other bits are masked off before
        // comparing. The remaining settings use their whole byte.
        const auto actual = index == Param::engage ? (pushed.data[(size_t) byte] & 0x02) : pushed.data[(size_t) byte];
        EXPECT_EQ (actual, expected) << "index " << index;
    }
}

TEST_F (SimulatedProcess, RevertBringsBackTheSettingsTheUnitHadWhenItConnected)
{
    auto unit = plug ("unit-a", 7);
    // Must happen before linking: 120 is then what the unit reports on connection, and so what a
    // revert has to restore.
    unit->turnKnob (unitGain, 120); // +4 dB on the unit
    auto& instance = newInstance();
    auto& model = instance.getParamsManager();
    ASSERT_TRUE (serialsRead (1));
    ASSERT_TRUE (link (instance));
    // The new instance's gain is 0 dB, code 80, which replaces the unit's 120. Waiting for this
    // overwrite matters, because otherwise the revert could appear to work on a unit that had
    // never been changed.
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return unit->getSetting (unitGain) == 80 && bridgeSettled (instance); },
                                    waitMs))
        << "the plug-in's value wins on connection";

    instance.handleCommand (std::make_unique<Command> (CommandNames::revertHardwareSettings));
    // A revert has to reach both sides: the model goes to +4 dB and the unit back to 120.
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return model.getAutomatableValue (Param::gain) == 4.0f && unit->getSetting (unitGain) == 120; },
                                    waitMs));
}

TEST_F (SimulatedProcess, PullingTheUnitDisconnectsAndReplugRelinksBySerialNumber)
{
    plug ("unit-a", 0x55);
    auto& instance = newInstance();
    ASSERT_TRUE (serialsRead (1));
    ASSERT_TRUE (link (instance));

    // Losing the unit ends the link but not the instance's wish for one, so the connection timer
    // must be running again afterwards.
    sim->pull ("unit-a");
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return !isConnected (instance); },
                                    waitMs));
    EXPECT_TRUE (instance.isConnectionTimerRunning());

    // Another unit alone must not be taken: the instance remembers its own.
    plug ("unit-b", 0x66);
    ASSERT_TRUE (serialsRead (1));
    // Calling the timer directly forces a connection attempt now; the pumping after it leaves time
    // for a wrong link to show.
    instance.timerCallback();
    qvtest::pumpMessages (100);
    EXPECT_FALSE (isConnected (instance));

    // The path differs from the first one while the serial number is the same 0x55, so only a
    // match by serial number can bring this unit back to the instance.
    auto back = plug ("unit-a-again", 0x55);
    ASSERT_TRUE (serialsRead (2));
    ASSERT_TRUE (link (instance));
    EXPECT_EQ ((int64) instance.getParamsManager().getNonAutomatableValue (NonAutomatableParam::connectedDevSn), 0x55);
    EXPECT_TRUE (back->isOpen());
}

TEST_F (SimulatedProcess, TwoInstancesKeepTheirOwnUnitsAndShareOneManager)
{
    auto unitA = plug ("unit-a", 0xA);
    auto unitB = plug ("unit-b", 0xB);
    auto& a = newInstance();
    auto& b = newInstance();
    // Looks the manager up without creating it, so the check proves that the instances made it.
    // Each instance holds one reference, which gives a count of 2.
    auto* manager = HardwareManager::getInstanceWithoutCreating();
    ASSERT_NE (manager, nullptr);
    EXPECT_EQ (a.getHardwareManager(), manager);
    EXPECT_EQ (b.getHardwareManager(), manager);
    EXPECT_EQ (manager->getReferenceCount(), 2);

    ASSERT_TRUE (serialsRead (2));
    // With two free units an instance would ask the user to choose, so each is told its serial
    // number before linking.
    a.connectToDevice (0xA);
    b.connectToDevice (0xB);
    ASSERT_TRUE (link (a));
    ASSERT_TRUE (link (b));
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return bridgeSettled (a) && bridgeSettled (b); },
                                    waitMs));

    unitA->turnKnob (unitLoCut, 30);
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return a.getParamsManager().getAutomatableValue (Param::loCut) == 3.0f; },
                                    waitMs));
    // Leaves time for unit A's change to leak into the other instance before the check that it did
    // not.
    qvtest::pumpMessages (50);
    EXPECT_NE (b.getParamsManager().getAutomatableValue (Param::loCut), 3.0f);

    // Deleting the first leaves the second linked and working.
    instances.erase (instances.begin());
    EXPECT_EQ (manager->getReferenceCount(), 1);
    unitB->turnKnob (unitLoCut, 60);
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return b.getParamsManager().getAutomatableValue (Param::loCut) == 6.0f; },
                                    waitMs));
    EXPECT_TRUE (isConnected (b));
    EXPECT_TRUE (qvtest::pumpUntil ([&]
                                    { return !unitA->isOpen(); },
                                    waitMs));

    // The last instance takes the manager and its thread with it; the next one starts anew.
    instances.clear();
    // Checked without pumping: by the time the last instance is destroyed, the manager must be
    // gone and no connection may be left open.
    EXPECT_EQ (HardwareManager::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (sim->getNumOpenConnections(), 0);

    auto& c = newInstance();
    ASSERT_NE (c.getHardwareManager(), nullptr);
    EXPECT_EQ (c.getHardwareManager()->getReferenceCount(), 1);
    EXPECT_TRUE (c.getHardwareManager()->isHardwareThreadRunning());
}

TEST_F (SimulatedProcess, InstancesBuiltAndDeletedOnAHostThreadWhileUnitsReport)
{
    plug ("unit-a", 1);
    // This instance keeps a reference to the shared manager throughout, so the short-lived ones
    // come and go without taking the manager down.
    auto& resident = newInstance();
    ASSERT_TRUE (serialsRead (1));
    ASSERT_TRUE (link (resident));

    std::atomic<bool> done{false};
    // Builds and destroys five instances one after another off the message thread. The flag is
    // atomic because this thread sets it while the test thread polls it.
    std::thread host ([&]
                      {
        for (int i = 0; i < 5; ++i)
            std::make_unique<PluginInstance>().reset();
        done = true; });
    // Messages must keep being pumped while the other thread works, so the join comes after this
    // wait; joining first would stop the pumping for the whole time.
    EXPECT_TRUE (qvtest::pumpUntil ([&]
                                    { return done.load(); },
                                    20000));
    host.join();
    EXPECT_TRUE (isConnected (resident));
}

TEST_F (SimulatedProcess, TheTimerWaitsWhileNotWantedAndAsksForAChoiceBetweenTwoFreeUnits)
{
    plug ("unit-a", 1);
    plug ("unit-b", 2);
    auto& instance = newInstance();
    auto& model = instance.getParamsManager();
    ASSERT_TRUE (serialsRead (2));

    // While no connection is wanted, a tick must neither queue a command nor stop the timer, or
    // the instance would not notice when the setting is switched back on.
    model.setNonAutomatableValue (nullptr, NonAutomatableParam::shouldBeConnected, false);
    instance.timerCallback();
    EXPECT_TRUE (instance.isConnectionTimerRunning()) << "keeps ticking";
    EXPECT_EQ (instance.getNumWaitingCommands(), 0);

    model.setNonAutomatableValue (nullptr, NonAutomatableParam::shouldBeConnected, true);
    instance.timerCallback();
    EXPECT_TRUE (instance.isConnectionTimerRunning()) << "tries again";
    // The request for a choice arrives through the message loop, so it is awaited. The remembered
    // serial number must stay 0, since nothing has been chosen yet.
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return instance.getPendingCommand() != nullptr; },
                                    waitMs));
    EXPECT_TRUE (instance.getPendingCommand()->is (CommandNames::showDeviceSelector));
    EXPECT_EQ ((int64) model.getNonAutomatableValue (NonAutomatableParam::connectedDevSn), 0);

    // The choice links the instance to the unit asked for.
    instance.connectToDevice (2);
    ASSERT_TRUE (link (instance));
    EXPECT_EQ ((int64) model.getNonAutomatableValue (NonAutomatableParam::connectedDevSn), 2);
    EXPECT_TRUE (sim->getUnit ("unit-b")->isOpen());

    instance.disconnectFromDevice();
    // The bridge is gone as soon as the call returns, whereas closing the unit takes further
    // pumping and is awaited below.
    EXPECT_EQ (instance.getBridge(), nullptr);
    EXPECT_TRUE (instance.isConnectionTimerRunning());
    EXPECT_TRUE (qvtest::pumpUntil ([&]
                                    { return !isConnected (instance) && !sim->getUnit ("unit-b")->isOpen(); },
                                    waitMs));
}

TEST_F (SimulatedProcess, AStuckUnitFirstInLineLeavesTheWorkingUnitToBeLinkedAndAsksForNoChoice)
{
    struct Case
    {
        const char* name;
        bool silent; // opens but never reports; otherwise another process holds it
    };

    for (auto c : {Case{"silent", true}, Case{"held elsewhere", false}})
    {
        // The stuck unit is plugged first so that it stands ahead of the working one. Linking must
        // pass over it without waiting for its serial number.
        auto stuck = plug (String ("stuck-") + c.name, 0x10, c.silent);
        if (!c.silent)
            stuck->setFailOpens (-1);
        auto working = plug (String ("working-") + c.name, 0x20);

        // Remembers no unit: takes the only one that can be linked.
        auto& instance = newInstance();
        ASSERT_TRUE (link (instance)) << c.name;
        EXPECT_EQ ((int64) instance.getParamsManager().getNonAutomatableValue (NonAutomatableParam::connectedDevSn), 0x20) << c.name;
        EXPECT_TRUE (working->isOpen()) << c.name;

        // Nothing is left to connect, so a second instance asks for no choice.
        auto& second = newInstance();
        // Several ticks, as a request for a choice could also come from a later attempt than the
        // first.
        for (int tick = 0; tick < 3; ++tick)
        {
            second.timerCallback();
            qvtest::pumpMessages (30);
        }
        EXPECT_FALSE (isConnected (second)) << c.name;
        EXPECT_EQ (second.getPendingCommand(), nullptr) << c.name;
        EXPECT_EQ (instance.getPendingCommand(), nullptr) << c.name;

        // The next case uses the same serial numbers, so the instances and both units must be gone
        // before it starts.
        instances.clear();
        sim->pull (stuck->getOptions().path);
        sim->pull (working->getOptions().path);
    }
}

TEST_F (SimulatedProcess, AUnitWhoseAnswersKeepFailingIsRelinkedAsOnAReplug)
{
    auto unit = plug ("unit-a", 0x77);
    auto& instance = newInstance();
    ASSERT_TRUE (serialsRead (1));
    ASSERT_TRUE (link (instance));
    ASSERT_TRUE (settles (instance));
    const auto opens = unit->getNumOpens();

    // Each new host value is one more answer the unit refuses.
    unit->setFailWrites (-1);
    // Alternates 2.0 and 3.0 (codes 100 and 110) so that each pass really changes the value and
    // needs a new answer. The loop ends early once the link is given up; 20 passes is the upper
    // limit.
    for (int i = 0; i < 20 && isConnected (instance); ++i)
    {
        const auto value = i % 2 == 0 ? 2.0f : 3.0f;
        const auto code = HidValueCodes::getCodec (Param::gain).toHid (value);
        setFromHost (instance, Param::gain, value);
        // The result is ignored because either outcome is fine: the link is lost, or the new code
        // is awaited and the next value can follow. The bridge is tested for null as it can
        // disappear while messages are pumped.
        qvtest::pumpUntil ([&]
                           {
            auto* bridge = instance.getBridge();
            return !isConnected (instance) || (bridge != nullptr && bridge->getLink (Param::gain).getAwaitedCode() == code); },
                           waitMs);
    }
    ASSERT_FALSE (isConnected (instance)) << "the link was never given up";

    unit->setFailWrites (0);
    ASSERT_TRUE (link (instance));
    EXPECT_EQ ((int64) instance.getParamsManager().getNonAutomatableValue (NonAutomatableParam::connectedDevSn), 0x77);
    // One open reads the serial number and another makes the link, so at least two must be added
    // to the baseline.
    EXPECT_GT (unit->getNumOpens(), opens + 1) << "its serial number is read again, then it is linked";
    // Computed from the model because the loop may have stopped on either value.
    const auto gainCode = HidValueCodes::getCodec (Param::gain).toHid (instance.getParamsManager().getAutomatableValue (Param::gain));
    EXPECT_TRUE (qvtest::pumpUntil ([&]
                                    { return unit->getSetting (unitGain) == gainCode; },
                                    waitMs))
        << "the plug-in's value wins again";
}

TEST_F (SimulatedProcess, AUnitListedAgainAfterFailedAnswersGoesBackToItsOwnInstance)
{
    struct Case
    {
        const char* name;
        bool held; // one write held too long; otherwise answers refused in a row
    };

    for (auto c : {Case{"refused", false}, Case{"held", true}})
    {
        const auto path = String ("unit-") + c.name;
        auto unit = plug (path, 97);
        auto& a = newInstance();
        // Gain 2.0 is code 100, while a new instance has 0 dB, code 80. If the unit went to the
        // second instance, its gain would therefore change visibly.
        a.getParamsManager().setAutomatableValue (nullptr, Param::gain, 2.0f);
        ASSERT_TRUE (serialsRead (1)) << c.name;
        ASSERT_TRUE (link (a)) << c.name;
        ASSERT_TRUE (settles (a)) << c.name;
        const auto gainCode = HidValueCodes::getCodec (Param::gain).toHid (2.0f);
        ASSERT_EQ (unit->getSetting (unitGain), gainCode) << c.name;

        // The second instance remembers no unit and waits, as none is free.
        auto& b = newInstance();
        b.timerCallback();
        EXPECT_FALSE (isConnected (b)) << c.name;

        // Each new host value of another setting is one more answer to lose.
        if (c.held)
            unit->setWriteStallMs (60000);
        else
            unit->setFailWrites (HidManager::maxFailedWrites);

        // Uses loCut, codes 50 and 60, so that gain keeps its code 100 and can show later whose
        // values the unit holds.
        for (int i = 0; i < 20 && isConnected (a); ++i)
        {
            const auto value = i % 2 == 0 ? 5.0f : 6.0f;
            const auto code = HidValueCodes::getCodec (Param::loCut).toHid (value);
            setFromHost (a, Param::loCut, value);

            if (c.held)
            {
                // The write must already be stalled before the clock moves, otherwise the jump
                // would not count towards the time it was held. The stall is then set to 0 before
                // the release, so that later writes go straight through.
                ASSERT_TRUE (qvtest::pumpUntil ([&]
                                                { return unit->isWriteStalled(); },
                                                waitMs));
                sim->advanceClock (HidManager::heldWriteLimitMs + 1);
                unit->setWriteStallMs (0);
                unit->releaseStalledWrites();

                // That one write is enough. Its code is awaited from the moment it was sent, so
                // the wait below could end before the lost link reaches the instance.
                ASSERT_TRUE (qvtest::pumpUntil ([&]
                                                { return !isConnected (a); },
                                                waitMs))
                    << c.name;
                break;
            }

            qvtest::pumpUntil ([&]
                               {
                auto* bridge = a.getBridge();
                return !isConnected (a) || (bridge != nullptr && bridge->getLink (Param::loCut).getAwaitedCode() == code); },
                               waitMs);
        }
        ASSERT_FALSE (isConnected (a)) << c.name << ": the link was never given up";

        // The unit is listed again and its serial number read again; the waiting instance tries
        // at every chance meanwhile, before the owner's own timer comes round.
        const auto opens = unit->getNumOpens();
        // An open beyond the baseline followed by a close means that the serial number has been
        // read again. The second instance's timer is called on each poll, and only while it is
        // running, to give it every chance of taking the unit first.
        ASSERT_TRUE (qvtest::pumpUntil ([&]
                                        {
            if (b.isConnectionTimerRunning())
                b.timerCallback();
            return unit->getNumOpens() > opens && !unit->isOpen(); },
                                        waitMs))
            << c.name;
        // The unit is now listed and closed, the moment at which it would look free to the second
        // instance, so a few more attempts are made.
        for (int i = 0; i < 5; ++i)
        {
            if (b.isConnectionTimerRunning())
                b.timerCallback();
            qvtest::pumpMessages (20);
        }
        EXPECT_EQ ((int64) b.getParamsManager().getNonAutomatableValue (NonAutomatableParam::connectedDevSn), 0) << c.name;
        EXPECT_EQ (b.getPendingCommand(), nullptr) << c.name << ": the unit is not offered to it";

        ASSERT_TRUE (link (a)) << c.name;
        EXPECT_EQ ((int64) a.getParamsManager().getNonAutomatableValue (NonAutomatableParam::connectedDevSn), 97) << c.name;
        // Waits for reports as well, so the gain compared next comes from a completed exchange
        // after relinking.
        ASSERT_TRUE (settledAfterReports (a, *unit)) << c.name;
        EXPECT_EQ (unit->getSetting (unitGain), gainCode) << c.name << ": the unit keeps its own instance's values";
        EXPECT_EQ (a.getParamsManager().getAutomatableValue (Param::gain), 2.0f) << c.name;
        EXPECT_FALSE (isConnected (b)) << c.name;

        instances.clear();
        sim->pull (path);
    }
}

// A unit that comes back after failed answers is kept for the instance that had it. That claim
// must end with the instance, or the unit could not be used by others.
TEST_F (SimulatedProcess, AHeldUnitIsFreeAgainOnceItsInstanceLetsGo)
{
    auto unit = plug ("unit-a", 97);
    auto& a = newInstance();
    auto& b = newInstance();
    ASSERT_TRUE (serialsRead (1));
    ASSERT_TRUE (link (a));
    ASSERT_TRUE (settles (a));

    unit->setFailWrites (HidManager::maxFailedWrites);
    for (int i = 0; i < 20 && isConnected (a); ++i)
    {
        setFromHost (a, Param::loCut, i % 2 == 0 ? 5.0f : 6.0f);
        qvtest::pumpMessages (30);
    }
    ASSERT_FALSE (isConnected (a));
    const auto opens = unit->getNumOpens();
    // Waits until the unit has been opened and closed again, so the owner is deleted while the
    // unit is listed and kept for it, not while the link is still breaking up.
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return unit->getNumOpens() > opens && !unit->isOpen(); },
                                    waitMs));

    // Deleting the owner lets the unit go to whoever waits for a free one.
    instances.erase (instances.begin());
    ASSERT_TRUE (link (b));
    EXPECT_EQ ((int64) b.getParamsManager().getNonAutomatableValue (NonAutomatableParam::connectedDevSn), 97);
}

TEST_F (SimulatedProcess, RevertWhileAValueAwaitsItsEchoKeepsThatValueAndSendsItAgain)
{
    auto unit = plug ("unit-a", 7);
    // Both knobs are turned before linking, so a revert would restore +4 dB and loCut 3.0. The
    // plug-in's own values, 0 dB and 7.0, must first replace them as codes 80 and 70.
    unit->turnKnob (unitGain, 120); // +4 dB
    unit->turnKnob (unitLoCut, 30);
    auto& instance = newInstance();
    auto& model = instance.getParamsManager();
    model.setAutomatableValue (nullptr, Param::loCut, 7.0f);
    ASSERT_TRUE (serialsRead (1));
    ASSERT_TRUE (link (instance));
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return unit->getSetting (unitLoCut) == 70 && unit->getSetting (unitGain) == 80 && bridgeSettled (instance); },
                                    waitMs));

    // The unit loses the echo of +3 dB, so the link still awaits it when the revert comes.
    unit->setDropEchoes (true);
    setFromHost (instance, Param::gain, 3.0f);
    // The link belongs to the bridge, so this reference is valid only while the instance stays
    // connected.
    auto& gainLink = instance.getBridge()->getLink (Param::gain);
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return gainLink.getAwaitedCode() == 110; },
                                    waitMs));
    // Echoes are restored before the revert; the reverted loCut and the gain code sent again later
    // both need one to settle.
    unit->setDropEchoes (false);

    instance.handleCommand (std::make_unique<Command> (CommandNames::revertHardwareSettings));
    // loCut had been confirmed, so it returns to 3.0 (code 30). Gain still awaits 110, so it must
    // stay at 3.0 and not go to the unit's earlier +4 dB.
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return model.getAutomatableValue (Param::loCut) == 3.0f && unit->getSetting (unitLoCut) == 30; },
                                    waitMs))
        << "the other settings are reverted";
    EXPECT_EQ (model.getAutomatableValue (Param::gain), 3.0f) << "the awaited value is not reverted";

    // The echo timer sends the awaited code again, and the unit ends on the plug-in's value.
    gainLink.timerCallback (HidAutomatableParameter::echoTimer);
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return unit->getSetting (unitGain) == 110 && bridgeSettled (instance); },
                                    waitMs));
    EXPECT_EQ (model.getAutomatableValue (Param::gain), 3.0f);
    // The host holds the value normalised to 0..1, so it is converted back to dB and compared with
    // a float tolerance. This shows that the host agrees with the model and the unit.
    EXPECT_FLOAT_EQ (hostParameter (instance, Param::gain).getRange().convertFrom0to1 (hostParameter (instance, Param::gain).getValue()), 3.0f);
}
