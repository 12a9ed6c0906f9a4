/*
 * Runs a hardware manager against a simulated HID backend, with the test body acting as the
 * message thread. Plugged units become rows of the connection list; the manager first attaches
 * itself to a row to read its serial number, then frees it so that a listener can connect. Much of
 * this finishes in the background, so tests pump messages until a row shows the expected state
 * before they go on. Rows follow plugging order, which lets tests address a unit by its index.
 */
#include "hardware/HardwareManager.h"
#include "support/MessagePump.h"
#include "support/SimulatedHidBackend.h"
#include <gtest/gtest.h>

using namespace juce;
using namespace qvtolm;

namespace
{
constexpr int waitMs = 5000;

// The counter is a plain int, so the callback has to run on the thread that reads it, unlike the
// atomic counters of ProbeListener.
struct CountingListListener : HardwareManager::ConnectionListListener
{
    void connectionListChanged() override { ++calls; }
    int calls = 0;
};

/** Records what the manager tells a would-be bridge. */
struct ProbeListener : HidDevice::Listener
{
    // Leaves outputLength alone unless answers is set, so by default a probe counts reports
    // without causing a write. When it does answer it sets just the length and leaves the output
    // bytes as they are.
    void reportReceived (const uint8*, int, uint8*, int, int& outputLength) override
    {
        ++reports;
        if (answers)
            outputLength = 65;
    }
    void connectionChanged (bool isConnected) override
    {
        if (isConnected)
            ++opened;
        else
        {
            ++closed;
            closedOnMessageThread = MessageManager::getInstance()->isThisTheMessageThread();
        }
    }

    // Atomic because reports can arrive while the test thread is reading the counts.
    std::atomic<int> reports{0}, opened{0}, closed{0};
    std::atomic<bool> closedOnMessageThread{false};
    // Not atomic, so set it before connecting the probe, while nothing else can read it.
    bool answers = false;
};

struct ManagerFixture : testing::Test
{
    std::shared_ptr<SimulatedHidUnit> plug (const String& path, uint32 serial, bool startSilent = false)
    {
        return sim->plug (unitOptions (path, serial, 2, startSilent));
    }

    // Returns a copy, so the result stays usable after the temporary list is gone. Row i must
    // exist: wait conditions check the list size before calling this.
    HardwareManager::ConnectionInfo row (int i) { return *manager->getConnectionList()->rows[i]; }

    bool isAllRead (int n) const
    {
        // Size and rows are judged on one fetched list, so a unit added or removed meanwhile
        // cannot mix two states.
        auto list = manager->getConnectionList();
        if (list->rows.size() != n)
            return false;
        // A serial of -1 means not read yet. The serial alone is not enough, since the row must
        // also be free again after the manager's own read.
        for (auto* r : list->rows)
            if (r->serialNumber < 0 || r->status != HardwareManager::statusFree)
                return false;
        return true;
    }

    bool allRead (int n)
    {
        return qvtest::pumpUntil ([&]
                                  { return isAllRead (n); },
                                  waitMs);
    }

    // Declared before the manager so that it is destroyed after it. The test keeps its own share
    // and can still query the backend once the manager is deleted.
    std::shared_ptr<SimulatedHidBackend> sim = std::make_shared<SimulatedHidBackend>();
    std::unique_ptr<HardwareManager> manager = std::make_unique<HardwareManager> (sim);
};
} // namespace

TEST_F (ManagerFixture, SerialNumbersAreReadOneUnitAtATimeWithoutSendingAnything)
{
    CountingListListener listener;
    manager->addConnectionListListener (&listener);
    auto a = plug ("unit-a", 0xFFFFFFFF); // the whole unsigned range
    auto b = plug ("unit-b", 0x00000001);

    int mostReadAtOnce = 0;
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    {
        // This condition doubles as a probe: on each evaluation it counts the rows the manager is
        // attached to, which marks a serial read in progress, and keeps the highest count.
        auto list = manager->getConnectionList();
        int reading = 0;
        for (auto* r : list->rows)
            if (r->attachedListener == manager.get())
                ++reading;
        mostReadAtOnce = jmax (mostReadAtOnce, reading);
        return isAllRead (2); },
                                    waitMs));

    // At most one rather than exactly one, because a read may start and finish between two
    // evaluations of the condition.
    EXPECT_LE (mostReadAtOnce, 1) << "never two reads at once";
    // The largest uint32 must come back as 4294967295 in the wider signed field. Narrowed to 32
    // signed bits it would turn into -1, the mark for an unread unit.
    EXPECT_EQ (row (0).serialNumber, 0xFFFFFFFFll);
    EXPECT_EQ (row (1).serialNumber, 1);
    EXPECT_EQ (a->getNumWrites() + b->getNumWrites(), 0);
    EXPECT_GE (listener.calls, 2) << "announced after each read";
    manager->removeConnectionListListener (&listener);
}

TEST_F (ManagerFixture, ConnectingTakesOnlyAMatchingFreeUnitAndDisconnectFreesIt)
{
    plug ("unit-a", 10);
    plug ("unit-b", 20);
    ASSERT_TRUE (allRead (2));

    ProbeListener first, second;
    int64 serial = 0;
    EXPECT_FALSE (manager->connectToOnlyFreeDevice (&first, serial)) << "two free units: no choice";
    EXPECT_EQ (manager->countFreeDevices(), 2);
    EXPECT_FALSE (manager->connectBySerial (30, &first));

    ASSERT_TRUE (manager->connectBySerial (20, &first));
    EXPECT_FALSE (manager->connectBySerial (20, &second)) << "a unit has one listener";
    EXPECT_EQ (row (1).attachedListener, &first);

    // The only free unit now is unit-a.
    ASSERT_TRUE (manager->connectToOnlyFreeDevice (&second, serial));
    EXPECT_EQ (serial, 10);
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return first.reports > 0 && second.reports > 0; },
                                    waitMs));
    EXPECT_EQ (manager->countFreeDevices(), 0);

    // No messages are pumped between this call and the next check, so the closed notice has to be
    // delivered before disconnect returns.
    manager->disconnect (&first);
    EXPECT_EQ (first.closed, 1);
    EXPECT_TRUE (first.closedOnMessageThread);
    // Taken right after disconnect returned. The pumping below gives a late report time to show up
    // as a higher count.
    const auto reportsAfter = first.reports.load();
    EXPECT_TRUE (qvtest::pumpUntil ([&]
                                    { return row (1).status == HardwareManager::statusFree; },
                                    waitMs));
    EXPECT_EQ (first.reports.load(), reportsAfter) << "no call after disconnect returned";
    EXPECT_EQ (row (1).attachedListener, nullptr);

    manager->disconnect (&first); // holds nothing: no effect
    EXPECT_EQ (first.closed, 1);
    manager->disconnect (&second);
}

TEST_F (ManagerFixture, DisconnectBeforeTheUnitOpenedLeavesItClosedAndFree)
{
    auto unit = plug ("unit-a", 10);
    ASSERT_TRUE (allRead (1));
    // The serial read has already opened the unit, so opens are compared with this baseline and
    // not with zero.
    const auto opens = unit->getNumOpens();

    ProbeListener listener;
    int64 serial = 0;
    ASSERT_TRUE (manager->connectToOnlyFreeDevice (&listener, serial));
    // Follows the connect with no pumping in between, so the listener cannot yet have been told of
    // an opening.
    manager->disconnect (&listener);

    qvtest::pumpMessages (100);
    EXPECT_EQ (row (0).status, HardwareManager::statusFree);
    EXPECT_FALSE (unit->isOpen());
    EXPECT_EQ (listener.opened, 0);
    EXPECT_EQ (listener.reports, 0);
    // The hardware thread may or may not have got as far as opening the unit before the request
    // was withdrawn; both outcomes are accepted.
    EXPECT_LE (unit->getNumOpens(), opens + 1);
}

TEST_F (ManagerFixture, DeletingTheManagerStopsItsThreadAndTellsListenersNothingMore)
{
    CountingListListener listener;
    manager->addConnectionListListener (&listener);
    plug ("unit-a", 10);
    ASSERT_TRUE (allRead (1));
    ProbeListener bridge;
    int64 serial = 0;
    ASSERT_TRUE (manager->connectToOnlyFreeDevice (&bridge, serial));
    qvtest::pumpUntil ([&]
                       { return bridge.reports > 0; },
                       waitMs);
    manager->disconnect (&bridge);

    const auto calls = listener.calls;
    // The counting listener is still registered here, so a queued notice that outlived the manager
    // would raise its count during the pumping below.
    manager.reset();
    qvtest::pumpMessages (150);
    EXPECT_EQ (listener.calls, calls);
    EXPECT_EQ (sim->getNumOpenConnections(), 0);
}

TEST_F (ManagerFixture, AListenerThatRemovesItselfOrAnEarlierOneLeavesTheNextOneCalled)
{
    // Removes the victim (possibly itself) when it hears of a change.
    struct Remover : CountingListListener
    {
        HardwareManager* manager = nullptr;
        HardwareManager::ConnectionListListener* victim = nullptr;
        void connectionListChanged() override
        {
            CountingListListener::connectionListChanged();
            manager->removeConnectionListListener (victim);
        }
    };

    // The remover sits at index 1 of three. Whether it removes itself or the listener at index 0,
    // the last one moves from index 2 to 1, so a plain loop stepping on to index 2 would miss it.
    for (bool removesItself : {true, false})
    {
        CountingListListener first, next;
        Remover remover;
        remover.manager = manager.get();
        remover.victim = removesItself ? static_cast<HardwareManager::ConnectionListListener*> (&remover) : &first;

        manager->addConnectionListListener (&first);
        manager->addConnectionListListener (&remover);
        manager->addConnectionListListener (&next);
        // Called directly so that exactly one round of notices runs before the counts are checked.
        manager->handleAsyncUpdate();

        EXPECT_EQ (first.calls, 1) << "removes itself " << removesItself;
        EXPECT_EQ (remover.calls, 1) << "removes itself " << removesItself;
        EXPECT_EQ (next.calls, 1) << "removes itself " << removesItself;

        // In each pass one of these is already gone, so removing an absent listener must be
        // harmless. The rest have to go before the locals they point to do.
        manager->removeConnectionListListener (&first);
        manager->removeConnectionListListener (&remover);
        manager->removeConnectionListListener (&next);
    }
}

TEST_F (ManagerFixture, AStuckUnitGivesItsTurnToTheNextOneAndIsTriedAgainLater)
{
    struct Case
    {
        const char* name;
        bool silent; // opens but never reports; otherwise held elsewhere, so every open fails
    };

    for (auto c : {Case{"silent", true}, Case{"held elsewhere", false}})
    {
        // One manager per backend: the old one would unsubscribe the new one's notices.
        manager.reset();
        manager = std::make_unique<HardwareManager> (sim);
        // The manager's clock reads this local by reference, so the manager is reset at the end of
        // each pass, before the variable goes away.
        uint32 now = 1;
        manager->setClock ([&now]
                           { return now; });

        auto stuck = plug (String ("stuck-") + c.name, 10, c.silent);
        if (!c.silent)
            stuck->setFailOpens (-1);
        // Plugged second, so it takes row 1 and has to wait behind the stuck unit in row 0.
        auto working = plug (String ("working-") + c.name, 20);

        if (c.silent)
        {
            ASSERT_TRUE (qvtest::pumpUntil ([&]
                                            { return manager->getConnectionList()->rows.size() == 2 && row (0).attachedListener == manager.get() && stuck->isOpen(); },
                                            waitMs))
                << c.name;
            manager->checkSerialNumberRead();
            qvtest::pumpMessages (150);
            EXPECT_EQ (row (1).serialNumber, -1) << "within its bound the read keeps its turn";

            // The clock stood still since the read began, so exactly serialReadTimeoutMs has now
            // passed; reaching the bound already counts as timed out.
            now += HardwareManager::serialReadTimeoutMs;
            manager->checkSerialNumberRead();
        }

        // A unit that cannot be opened holds no turn at all: the clock stands still here.
        ASSERT_TRUE (qvtest::pumpUntil ([&]
                                        { return manager->getConnectionList()->rows.size() == 2 && row (1).serialNumber == 20 && row (1).status == HardwareManager::statusFree; },
                                        waitMs))
            << c.name;
        EXPECT_EQ (row (0).serialNumber, -1) << c.name;
        EXPECT_FALSE (stuck->isOpen()) << c.name;

        // The stuck unit is neither offered nor counted, so the working one is the only choice.
        EXPECT_EQ (manager->countFreeDevices(), 1) << c.name;
        ProbeListener bridge;
        int64 serial = 0;
        ASSERT_TRUE (manager->connectToOnlyFreeDevice (&bridge, serial)) << c.name;
        EXPECT_EQ (serial, 20) << c.name;
        EXPECT_EQ (manager->countFreeDevices(), 0) << c.name;

        // It rests, then is tried again and read once it answers.
        const auto opens = stuck->getNumOpens();
        manager->checkSerialNumberRead();
        qvtest::pumpMessages (100);
        EXPECT_NE (row (0).attachedListener, manager.get()) << c.name << ": tried again before its rest was over";
        EXPECT_EQ (stuck->getNumOpens(), opens) << c.name;

        stuck->setSilent (false);
        stuck->setFailOpens (0);
        now += HardwareManager::serialRetryDelayMs;
        manager->checkSerialNumberRead();
        EXPECT_TRUE (qvtest::pumpUntil ([&]
                                        { return row (0).serialNumber == 10 && row (0).status == HardwareManager::statusFree; },
                                        waitMs))
            << c.name;
        // The bridge still holds the working unit, so the one free device is the formerly stuck
        // one.
        EXPECT_EQ (manager->countFreeDevices(), 1) << c.name;

        manager->disconnect (&bridge);
        // Both passes share one backend. Pulling the units empties it, so the next pass finds its
        // own two in rows 0 and 1.
        sim->pull (stuck->getOptions().path);
        sim->pull (working->getOptions().path);
        manager.reset();
    }
}

TEST_F (ManagerFixture, AStalledAnswerLeavesConnectDisconnectTheListAndRemovalFree)
{
    auto stalled = plug ("unit-a", 10);
    plug ("unit-b", 20);
    plug ("unit-c", 30);
    ASSERT_TRUE (allRead (3));

    // Far longer than anything the message thread waits for, and ended by the test.
    stalled->setWriteStallMs (5000);
    ProbeListener bridge, other;
    bridge.answers = true;
    ASSERT_TRUE (manager->connectBySerial (10, &bridge));
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return stalled->isWriteStalled(); },
                                    waitMs));
    // The count identifies this particular stall. The flag alone would also be true if the first
    // write had ended and a second one were stuck.
    const auto stalls = stalled->getNumStalledWrites();

    // Each call returns while the write it would have waited for is still stuck.
    auto stillTheSameStall = [&]
    { return stalled->isWriteStalled() && stalled->getNumStalledWrites() == stalls; };

    EXPECT_EQ (manager->getConnectionList()->rows.size(), 3);
    EXPECT_TRUE (stillTheSameStall()) << "the unit list";
    EXPECT_TRUE (manager->connectBySerial (20, &other));
    EXPECT_TRUE (stillTheSameStall()) << "connect";
    manager->disconnect (&bridge);
    EXPECT_EQ (bridge.closed, 1);
    EXPECT_TRUE (stillTheSameStall()) << "disconnect";
    sim->pull ("unit-c");
    // Also stops waiting when the stall ends, so a removal that was held up by the write shows as
    // a failure of the next check.
    EXPECT_TRUE (qvtest::pumpUntil ([&]
                                    { return manager->getConnectionList()->rows.size() == 2 || !stillTheSameStall(); },
                                    waitMs));
    EXPECT_TRUE (stillTheSameStall()) << "removal";

    // Set to zero before the release, so that writes after the stuck one do not stall again.
    stalled->setWriteStallMs (0);
    stalled->releaseStalledWrites();
    manager->disconnect (&other);
}
