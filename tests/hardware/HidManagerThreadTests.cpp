/*
 * Runs a HidManager with its own hardware thread against a simulated backend and checks what
 * reaches the listeners, on which thread, and what is written back to the unit. A typical test
 * starts the manager, plugs a unit, pumps messages until it is listed, adds a probe listener and
 * requests the open. From then on the hardware thread calls the probe for incoming reports while
 * the test thread polls its atomic counters. The tests then make writes or opens fail, pull units,
 * or stop the manager, and compare the counters before and after. The last test uses the Linux
 * hidraw backend instead.
 */
#include "hardware/HidManager.h"
#include "hardware/LinuxHidrawBackend.h"
#include "support/MessagePump.h"
#include "support/SimulatedHidBackend.h"
#include <deque>
#include <gtest/gtest.h>

using namespace juce;
using namespace qvtolm;

namespace
{
// Limit in milliseconds handed to the pumpUntil calls, so a condition that never comes true ends
// in a failed expectation and not in a hung test.
constexpr int waitMs = 5000;

// The serial number of a unit whose number the test does not look at.
constexpr uint32 anySerial = 0x01020304;

/** Counts what a device tells it, from whichever thread. answer, when set, writes the answer. */
class ProbeListener : public HidDevice::Listener
{
public:
    // Called on the hardware thread without a lock, so set it before the probe is added to a
    // device and leave it alone while the device can still call it.
    std::function<void (const uint8* payload, int length, uint8* output, int capacity, int& outputLength)> answer;

    void reportReceived (const uint8* payload, int length, uint8* output, int capacity, int& outputLength) override
    {
        // The connected count never goes down, so this catches a report that precedes the first
        // announcement, not one that comes between a disconnect and a reopen.
        if (connected.load() == 0)
            reportBeforeConnect = true;

        lastLength = length;
        lastCapacity = capacity;
        // The tests treat payload[1] as the top byte of the serial number: 0xA1B2C3D4 has to show
        // up here as 0xA1. A payload of fewer than two bytes gives -1.
        lastSerialByte = length > 1 ? payload[1] : -1;
        hardwareThread = Thread::getCurrentThreadId();

        if (answer != nullptr)
            answer (payload, length, output, capacity, outputLength);

        // Counted last, so a test that has seen the count rise can rely on the fields above being
        // filled and on answer having returned. It also runs after a listener has removed itself
        // inside answer, so the probe must still exist then.
        ++reports;
    }

    void connectionChanged (bool isConnected) override
    {
        if (isConnected)
        {
            ++connected;
            return;
        }

        // Both thread facts are stored before the counter goes up. A test waits for the counter
        // and then reads them, so counting first would let it see stale values.
        disconnectOnMessageThread = MessageManager::getInstance()->isThisTheMessageThread();
        disconnectThread = Thread::getCurrentThreadId();
        ++disconnected;
    }

    // Three separate loads, not one snapshot. The sum is used to show that nothing was called over
    // a quiet period, where any kind of call would change it.
    int calls() const { return reports.load() + connected.load() + disconnected.load(); }

    std::atomic<int> reports{0}, connected{0}, disconnected{0};
    std::atomic<int> lastLength{0}, lastCapacity{0}, lastSerialByte{-1};
    std::atomic<bool> reportBeforeConnect{false}, disconnectOnMessageThread{false};
    std::atomic<Thread::ThreadID> hardwareThread{nullptr}, disconnectThread{nullptr};
};

// The manager is built but not started, so that a test can plug units before or after start(). The
// test thread doubles as the message thread, which means message-thread callbacks run only while
// the test pumps.
class HidManagerThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The backend is shared with the fixture, so a test can still question it after the
        // manager is gone. The callback below changes a plain int and so relies on being run on
        // the test thread.
        manager = std::make_unique<HidManager> ("RuvaloHidThread", sim);
        manager->onDeviceListChanged = [this]
        { ++listChanges; };
    }

    // Does nothing when a test has already reset the manager itself. By now the locals of the test
    // body are gone, so an answer that captured them by reference must no longer be callable.
    void TearDown() override { manager.reset(); }

    // The lock covers only the search, and the pointer is used after its release. Once a unit has
    // been pulled or lost, an earlier pointer may be compared but should not be followed.
    HidDevice* findDevice (const String& path)
    {
        const ScopedLock sl (manager->getLock());
        for (auto* d : manager->getDevices())
            if (d->getPath() == path)
                return d;
        return nullptr;
    }

    int numDevices()
    {
        const ScopedLock sl (manager->getLock());
        return manager->getDevices().size();
    }

    /** Plugs a unit, waits for the list to show it and opens it with the listener. */
    HidDevice* plugAndOpen (const String& path, ProbeListener& listener, uint32 serial = anySerial)
    {
        sim->plug (unitOptions (path, serial));
        if (!qvtest::pumpUntil ([&]
                                { return findDevice (path) != nullptr; },
                                waitMs))
            return nullptr;

        auto* device = findDevice (path);
        // Added before the open is requested. The other way round, the hardware thread could open
        // the unit first and the probe might miss the announcement that the wait below depends on.
        device->addListener (&listener);
        EXPECT_TRUE (device->setState (HidDevice::openRequested));
        // Waits for at least four reports, so callers start with the probe's length, serial and
        // thread fields already set. A timeout here fails the test but still returns the device;
        // null means only that it was never listed.
        EXPECT_TRUE (qvtest::pumpUntil ([&]
                                        { return listener.connected.load() > 0 && listener.reports.load() > 3; },
                                        waitMs));
        return device;
    }

    /** Listeners outlive the manager, as an owner's do until it has removed them. */
    ProbeListener& newListener() { return probes.emplace_back(); }

    // A deque keeps references to its elements valid when emplace_back adds more, which the
    // listener references held by tests and devices need. It is declared before the manager and so
    // is also destroyed after it.
    std::deque<ProbeListener> probes;
    std::shared_ptr<SimulatedHidBackend> sim = std::make_shared<SimulatedHidBackend>();
    std::unique_ptr<HidManager> manager;
    int listChanges = 0;
};
} // namespace

TEST_F (HidManagerThreadTest, UnitsPluggedTogetherGiveOneListChangeAndOtherProductsAreNotListed)
{
    manager->start();
    EXPECT_EQ (numDevices(), 0);

    sim->plug (unitOptions ("unit-a", 1));
    sim->plug (unitOptions ("unit-b", 2));
    auto other = unitOptions ("other-product", 3);
    // Everything else about this unit is set up like the others, so the product id alone has to
    // keep it off the list.
    other.productId = 0xF061;
    sim->plug (other);

    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return listChanges > 0; },
                                    waitMs));
    // The wait above ends at the first list change. Pumping on gives a second, separate
    // notification time to arrive and break the count of 1.
    qvtest::pumpMessages (300);

    EXPECT_EQ (listChanges, 1);
    ASSERT_EQ (numDevices(), 2);
    for (auto path : {"unit-a", "unit-b"})
    {
        auto* d = findDevice (path);
        ASSERT_NE (d, nullptr) << path;
        EXPECT_EQ (d->getState(), HidDevice::closed);
        EXPECT_EQ (d->getSerialNumber(), -1);
    }
}

TEST_F (HidManagerThreadTest, UnitsPresentAtStartAreListedDuringStart)
{
    sim->plug (unitOptions ("unit-a", anySerial));
    manager->start();

    // No messages are pumped between start() and these two checks. The list therefore has to be
    // filled when start() returns, while the notification is still to come.
    EXPECT_EQ (numDevices(), 1);
    EXPECT_EQ (listChanges, 0);
    EXPECT_TRUE (qvtest::pumpUntil ([&]
                                    { return listChanges == 1; },
                                    waitMs));
}

TEST_F (HidManagerThreadTest, PathThatVanishesAndReturnsIsRemovalThenAddition)
{
    manager->start();
    sim->plug (unitOptions ("unit-a", anySerial));
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return findDevice ("unit-a") != nullptr && listChanges == 1; },
                                    waitMs));
    // Marks the first device, so that the -1 read after the replug shows a fresh entry and not the
    // old one brought back.
    manager->setDeviceSerialNumber (findDevice ("unit-a"), 42);

    sim->pull ("unit-a");
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return numDevices() == 0 && listChanges == 2; },
                                    waitMs));

    sim->plug (unitOptions ("unit-a", anySerial));
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return findDevice ("unit-a") != nullptr && listChanges == 3; },
                                    waitMs));

    auto* returned = findDevice ("unit-a");
    EXPECT_EQ (returned->getState(), HidDevice::closed);
    EXPECT_EQ (returned->getSerialNumber(), -1);
    // The removed device leaves the list first and is let go of later, so the retired count needs
    // its own wait.
    EXPECT_TRUE (qvtest::pumpUntil ([&]
                                    { return manager->getNumRetiredDevices() == 0; },
                                    waitMs));
}

TEST_F (HidManagerThreadTest, OpenUnitIsAnnouncedOnceAndEachReportGetsAtMostOneAnswer)
{
    manager->start();
    auto& listener = newListener();
    listener.answer = [] (const uint8* payload, int length, uint8* output, int capacity, int& outputLength)
    {
        ignoreUnused (capacity);
        // Payload byte n lands at output byte n + 1, because output byte 0 is the report number,
        // which the checks below expect to be 0. With a 64-byte payload this copies bytes 0 to 62
        // into output bytes 1 to 63. The setting is written afterwards, or the copy would
        // overwrite it.
        std::copy (payload, payload + length - 1, output + 1);
        output[1 + SimulatedHidUnit::firstSettingByte] = 77;
        outputLength = 65;
    };

    auto* device = plugAndOpen ("unit-a", listener, 0xA1B2C3D4);
    ASSERT_NE (device, nullptr);
    auto unit = sim->getUnit ("unit-a");

    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return unit->getNumWrites() >= 20 && unit->getSetting (0) == 77; },
                                    waitMs));

    EXPECT_EQ (device->getState(), HidDevice::open);
    EXPECT_EQ (listener.connected.load(), 1);
    EXPECT_FALSE (listener.reportBeforeConnect.load());
    EXPECT_EQ (listener.lastLength.load(), 64);
    EXPECT_EQ (listener.lastCapacity.load(), 65);
    EXPECT_EQ (listener.lastSerialByte.load(), 0xA1);

    // Starts below any report index, so an answer to report 0 passes. The indices must then rise
    // strictly: 4, 5, 7 is fine because a report may go unanswered, while 4, 4 means two answers
    // to one report.
    int64 previous = -1;
    for (auto& w : unit->getWrites())
    {
        ASSERT_EQ (w.data.size(), 65u);
        EXPECT_EQ (w.data[0], 0);
        EXPECT_GT (w.answeredReport, previous) << "a report answered twice";
        previous = w.answeredReport;
    }
    EXPECT_LE (unit->getNumWrites(), unit->getNumReportsRead());
}

TEST_F (HidManagerThreadTest, AnswersThatKeepFailingMakeTheDeviceLostAndListItAgainAsNew)
{
    manager->start();
    auto& listener = newListener();
    listener.answer = [] (const uint8*, int, uint8*, int, int& outputLength)
    { outputLength = 65; };

    auto* device = plugAndOpen ("unit-a", listener);
    ASSERT_NE (device, nullptr);
    auto unit = sim->getUnit ("unit-a");

    // Failures below the limit, each followed by a write that goes through, are shrugged off.
    for (int round = 0; round < 3; ++round)
    {
        // Each round stops one failure short of the limit. Were the limit 3, the rounds would add
        // up to 6 failures, so the device survives only if a successful write starts the count
        // again.
        unit->setFailWrites (HidManager::maxFailedWrites - 1);
        const auto writes = unit->getNumWrites();
        ASSERT_TRUE (qvtest::pumpUntil ([&]
                                        { return unit->getNumWrites() > writes; },
                                        waitMs));
    }
    EXPECT_EQ (findDevice ("unit-a"), device);
    EXPECT_EQ (listener.disconnected.load(), 0);

    // Taken before the failures begin, so that the wait cannot be satisfied by the list change
    // from plugging the unit. The -1 below makes writes fail until it is set back.
    const auto changes = listChanges;
    unit->setFailWrites (-1);
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return listener.disconnected.load() == 1 && listChanges > changes; },
                                    waitMs));
    EXPECT_TRUE (listener.disconnectOnMessageThread.load()) << "told as on a removal";
    EXPECT_FALSE (unit->isOpen()) << "closed, so that its new listing can open it";

    // Listed again as a new, closed device without listeners: its owner reads and links it anew.
    auto* relisted = findDevice ("unit-a");
    ASSERT_NE (relisted, nullptr);
    EXPECT_NE (relisted, device);
    EXPECT_EQ (numDevices(), 1);
    EXPECT_EQ (relisted->getState(), HidDevice::closed);
    EXPECT_EQ (relisted->getNumListeners(), 0);
    EXPECT_TRUE (relisted->isRelisting()) << "its owner can tell it from a replug";

    // Writes must work again before the new device is opened, or it would be lost in the same way
    // as the first.
    unit->setFailWrites (0);
    auto& next = newListener();
    next.answer = listener.answer;
    relisted->addListener (&next);
    ASSERT_TRUE (relisted->setState (HidDevice::openRequested));
    const auto writes = unit->getNumWrites();
    EXPECT_TRUE (qvtest::pumpUntil ([&]
                                    { return next.connected.load() == 1 && unit->getNumWrites() > writes; },
                                    waitMs));
    relisted->removeListener (&next);
}

TEST_F (HidManagerThreadTest, AWriteHeldLongerThanTheLimitMakesTheDeviceLostAtOnce)
{
    manager->start();

    struct Case
    {
        int heldMs;
        bool lost;
    };

    int round = 0;
    // The two cases sit on either side of the boundary: a write held for exactly the limit is
    // tolerated, and one millisecond more loses the device.
    for (auto c : {Case{HidManager::heldWriteLimitMs, false}, Case{HidManager::heldWriteLimitMs + 1, true}})
    {
        auto& listener = newListener();
        listener.answer = [] (const uint8*, int, uint8*, int, int& outputLength)
        { outputLength = 65; };

        // Each round needs a path of its own, since the unit of the round before stays plugged.
        const auto path = "unit-" + String (round++);
        auto* device = plugAndOpen (path, listener);
        ASSERT_NE (device, nullptr);
        EXPECT_FALSE (device->isRelisting()) << "plugged, not listed again";
        auto unit = sim->getUnit (path);

        // The write is held as the kernel holds one for a unit that takes no reports; it goes
        // through in the end, however long it took.
        unit->setWriteStallMs (60000);
        // The clock may be moved only once a write is really being held. Moved earlier, the time
        // would pass outside the write and the case would measure nothing.
        ASSERT_TRUE (qvtest::pumpUntil ([&]
                                        { return unit->isWriteStalled(); },
                                        waitMs));
        const auto writes = unit->getNumWrites();
        // The hold is measured on the simulated clock, so the test needs no real delay of that
        // length. The stall is then cleared before the release, so that the next write is not held
        // as well.
        sim->advanceClock (c.heldMs);
        unit->setWriteStallMs (0);
        unit->releaseStalledWrites();

        if (c.lost)
        {
            ASSERT_TRUE (qvtest::pumpUntil ([&]
                                            { return listener.disconnected.load() == 1 && findDevice (path) != device; },
                                            waitMs))
                << "one held write is enough";
            // The count was taken during the hold, so the held write itself accounts for the one
            // extra.
            EXPECT_EQ (unit->getNumWrites(), writes + 1) << "nothing is sent after it";
            auto* relisted = findDevice (path);
            ASSERT_NE (relisted, nullptr);
            EXPECT_TRUE (relisted->isRelisting());
            EXPECT_EQ (relisted->getState(), HidDevice::closed);
        }
        else
        {
            ASSERT_TRUE (qvtest::pumpUntil ([&]
                                            { return unit->getNumWrites() > writes + 3; },
                                            waitMs));
            EXPECT_EQ (findDevice (path), device);
            EXPECT_EQ (listener.disconnected.load(), 0);
        }
    }
}

TEST_F (HidManagerThreadTest, AnswersThatAreMissingEmptyOrTooLongSendNothing)
{
    manager->start();

    struct Case
    {
        const char* name;
        int outputLength;
    };

    // -1 is left as it came; 66 does not fit the 65-byte output report.
    for (auto c : {Case{"unset", -1}, Case{"zero", 0}, Case{"too long", 66}, Case{"far too long", 100000}})
    {
        auto& listener = newListener();
        listener.answer = [c] (const uint8*, int, uint8*, int, int& outputLength)
        {
            // The unset case leaves the variable untouched, which checks the value the manager
            // puts there before it calls the listener.
            if (c.outputLength != -1)
                outputLength = c.outputLength;
        };

        const auto path = String ("unit-") + c.name;
        auto* device = plugAndOpen (path, listener);
        ASSERT_NE (device, nullptr) << c.name;
        // More than 20 reports gives the manager as many chances to send something, so a write
        // count of 0 means more than that nothing has happened yet.
        ASSERT_TRUE (qvtest::pumpUntil ([&]
                                        { return listener.reports.load() > 20; },
                                        waitMs))
            << c.name;

        EXPECT_EQ (sim->getUnit (path)->getNumWrites(), 0) << c.name;
        device->removeListener (&listener);
    }
}

TEST_F (HidManagerThreadTest, ReportsOfAnotherLengthReachNoListenerAndReadingGoesOn)
{
    manager->start();
    auto& listener = newListener();
    listener.answer = [] (const uint8*, int, uint8*, int, int& outputLength)
    { outputLength = 65; };
    auto* device = plugAndOpen ("unit-a", listener);
    ASSERT_NE (device, nullptr);
    auto unit = sim->getUnit ("unit-a");

    // 65 and 100 payload bytes are longer than the report, which a cut read must not hide.
    for (int wrongLength : {1, 32, 63, 65, 100})
    {
        unit->setWrongPayloadLength (wrongLength);
        // Waits for three further reads before the counts are taken, so that a report of the
        // earlier length still on its way is not charged to the new one. Only the second stretch,
        // of more than ten reads, has to leave both counts unchanged.
        const auto readBefore = unit->getNumReportsRead();
        ASSERT_TRUE (qvtest::pumpUntil ([&]
                                        { return unit->getNumReportsRead() > readBefore + 2; },
                                        waitMs));

        const auto heard = listener.reports.load();
        const auto written = unit->getNumWrites();
        const auto readMark = unit->getNumReportsRead();
        ASSERT_TRUE (qvtest::pumpUntil ([&]
                                        { return unit->getNumReportsRead() > readMark + 10; },
                                        waitMs))
            << wrongLength;

        EXPECT_EQ (listener.reports.load(), heard) << wrongLength;
        EXPECT_EQ (unit->getNumWrites(), written) << wrongLength;
    }

    unit->setWrongPayloadLength (0);
    const auto heard = listener.reports.load();
    EXPECT_TRUE (qvtest::pumpUntil ([&]
                                    { return listener.reports.load() > heard + 5; },
                                    waitMs));
}

TEST_F (HidManagerThreadTest, FailedOpensAnnounceNothingAndAreRetriedUntilOneSucceeds)
{
    manager->start();
    auto unit = sim->plug (unitOptions ("unit-a", anySerial));
    unit->setFailOpens (5);
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return findDevice ("unit-a") != nullptr; },
                                    waitMs));

    auto& listener = newListener();
    auto* device = findDevice ("unit-a");
    device->addListener (&listener);
    device->setState (HidDevice::openRequested);

    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return listener.reports.load() > 0; },
                                    waitMs));
    EXPECT_EQ (listener.connected.load(), 1);
    // Only successful opens are counted: after five failures and one success the number is 1,
    // matching the single announcement.
    EXPECT_EQ (unit->getNumOpens(), 1);
    EXPECT_EQ (device->getState(), HidDevice::open);
}

TEST_F (HidManagerThreadTest, WithdrawnOpenRequestLeavesTheUnitClosedAndSilent)
{
    manager->start();
    auto unit = sim->plug (unitOptions ("unit-a", anySerial));
    // Opens fail without end, which keeps the device waiting in openRequested long enough for the
    // request to be withdrawn.
    unit->setFailOpens (-1);
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return findDevice ("unit-a") != nullptr; },
                                    waitMs));

    auto& listener = newListener();
    auto* device = findDevice ("unit-a");
    device->addListener (&listener);
    ASSERT_TRUE (device->setState (HidDevice::openRequested));
    qvtest::pumpMessages (30);
    ASSERT_TRUE (device->setState (HidDevice::closed));
    // From here an open would succeed, so a retry that survived the withdrawal would show up as an
    // open or a listener call during the pumping below.
    unit->setFailOpens (0);
    qvtest::pumpMessages (100);

    EXPECT_EQ (device->getState(), HidDevice::closed);
    EXPECT_EQ (unit->getNumOpens(), 0);
    EXPECT_EQ (listener.calls(), 0);
}

TEST_F (HidManagerThreadTest, ClosingAnOpenUnitTellsItsListenersOnTheHardwareThread)
{
    manager->start();
    auto& listener = newListener();
    auto* device = plugAndOpen ("unit-a", listener);
    ASSERT_NE (device, nullptr);

    ASSERT_TRUE (device->setState (HidDevice::closeRequested));
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return device->getState() == HidDevice::closed; },
                                    waitMs));

    // Read without another wait, so the listener has to be told, and the unit closed, before the
    // state reads closed.
    EXPECT_EQ (listener.disconnected.load(), 1);
    EXPECT_FALSE (listener.disconnectOnMessageThread.load());
    EXPECT_EQ (listener.disconnectThread.load(), listener.hardwareThread.load());
    EXPECT_FALSE (sim->getUnit ("unit-a")->isOpen());

    // Closed again, it can be opened again.
    ASSERT_TRUE (device->setState (HidDevice::openRequested));
    EXPECT_TRUE (qvtest::pumpUntil ([&]
                                    { return listener.connected.load() == 2; },
                                    waitMs));
}

TEST_F (HidManagerThreadTest, RemovingAnOpenUnitTellsListenersOnTheMessageThreadAndNothingRunsAfterwards)
{
    manager->start();
    auto& listener = newListener();
    auto* device = plugAndOpen ("unit-a", listener);
    ASSERT_NE (device, nullptr);
    auto unit = sim->getUnit ("unit-a");

    sim->pull ("unit-a");
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return listener.disconnected.load() == 1; },
                                    waitMs));
    EXPECT_TRUE (listener.disconnectOnMessageThread.load());

    // Taken once the disconnect has been seen. The sum must hold while the device is retired and
    // released, so a late report or a second disconnect would show.
    const auto callsAtRemoval = listener.calls();
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return numDevices() == 0 && manager->getNumRetiredDevices() == 0; },
                                    waitMs));
    qvtest::pumpMessages (100);

    EXPECT_EQ (listener.calls(), callsAtRemoval);
    EXPECT_FALSE (unit->isOpen());
}

TEST_F (HidManagerThreadTest, RemovedListenerIsNeverCalledAgain)
{
    manager->start();
    auto &stays = newListener(), &leaves = newListener(), &selfRemover = newListener();
    auto* device = plugAndOpen ("unit-a", stays);
    ASSERT_NE (device, nullptr);

    device->addListener (&leaves);
    // Adding the same listener twice must register it once: stays and leaves together make 2.
    device->addListener (&leaves);
    EXPECT_EQ (device->getNumListeners(), 2);

    // Removes the listener from within its own call on the hardware thread, so removal has to work
    // in the middle of a delivery. The count still reaches 1, because the probe counts after
    // answer returns.
    selfRemover.answer = [&] (const uint8*, int, uint8*, int, int&)
    { device->removeListener (&selfRemover); };
    device->addListener (&selfRemover);

    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return leaves.reports.load() > 5 && selfRemover.reports.load() > 0; },
                                    waitMs));
    device->removeListener (&leaves);
    // Read as soon as removeListener returns. A call still running at that point would raise the
    // count later and fail the comparison, so removal has to wait for it to finish.
    const auto heard = leaves.reports.load();
    const auto staysHeard = stays.reports.load();
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return stays.reports.load() > staysHeard + 10; },
                                    waitMs));

    EXPECT_EQ (leaves.reports.load(), heard);
    EXPECT_EQ (selfRemover.reports.load(), 1);
    EXPECT_EQ (device->getNumListeners(), 1);
}

TEST_F (HidManagerThreadTest, StoppingTheManagerTellsListenersOfOpenUnitsOnTheHardwareThread)
{
    manager->start();
    auto &first = newListener(), &second = newListener(), &ofClosedUnit = newListener();
    ASSERT_NE (plugAndOpen ("unit-a", first), nullptr);
    ASSERT_NE (plugAndOpen ("unit-b", second), nullptr);
    sim->plug (unitOptions ("unit-c", anySerial));
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return findDevice ("unit-c") != nullptr; },
                                    waitMs));
    findDevice ("unit-c")->addListener (&ofClosedUnit);

    // Destroyed here and not in TearDown, so that the probes can be checked afterwards. No
    // messages are pumped in between, so the disconnects must be complete when the destructor
    // returns.
    manager.reset();

    for (auto* l : {&first, &second})
    {
        EXPECT_EQ (l->disconnected.load(), 1);
        EXPECT_FALSE (l->disconnectOnMessageThread.load());
        EXPECT_EQ (l->disconnectThread.load(), l->hardwareThread.load());
    }
    EXPECT_EQ (ofClosedUnit.connected.load(), 0);
    EXPECT_EQ (sim->getNumOpenConnections(), 0);
}

TEST_F (HidManagerThreadTest, ShutdownWaitsForABlockedListenerInsteadOfKillingTheThread)
{
    manager->start();
    std::atomic<bool> inside{false}, finished{false};
    auto& listener = newListener();
    listener.answer = [&] (const uint8*, int, uint8*, int, int&)
    {
        // Only the first report blocks; later ones return at once, so shutdown has a single sleep
        // to wait for.
        if (inside.exchange (true))
            return;
        Thread::sleep (300);
        finished = true;
    };

    // plugAndOpen is no use here: it waits for several reports to be counted, and by then the one
    // blocking call would be over.
    auto unit = sim->plug (unitOptions ("unit-a", anySerial));
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return findDevice ("unit-a") != nullptr; },
                                    waitMs));
    findDevice ("unit-a")->addListener (&listener);
    findDevice ("unit-a")->setState (HidDevice::openRequested);
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return inside.load(); },
                                    waitMs));

    // Has to happen inside the test body, because the answer refers to the locals inside and
    // finished. The second is set only after the sleep, so finding it true shows that the
    // destructor waited for the listener.
    manager.reset();

    EXPECT_TRUE (finished.load());
    EXPECT_EQ (listener.disconnected.load(), 1);
    EXPECT_FALSE (unit->isOpen());
}

TEST (HidManagerLinuxThreadTest, RealBackendWithoutUnitsStartsListsNothingAndStops)
{
    // This test looks at the real machine, where an attached unit would be listed and break the
    // expected count of 0. Setting the variable to any value skips it.
    if (std::getenv ("QVTOLM_UNIT_ATTACHED") != nullptr)
        GTEST_SKIP() << "a unit is attached";

    HidManager manager ("RuvaloHidThread", std::make_shared<LinuxHidrawBackend>());
    manager.start();
    qvtest::pumpMessages (50);

    EXPECT_TRUE (manager.isThreadRunning());
    // Declared after the manager and so released before the manager is destroyed, which leaves its
    // thread free to take the lock while it stops.
    const ScopedLock sl (manager.getLock());
    EXPECT_EQ (manager.getDevices().size(), 0);
}
