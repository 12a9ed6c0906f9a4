/*
 * Keeps one entry per listed unit, reads the serial numbers of new units and hands units to
 * listeners, at most one unit to a listener. To read a serial number the manager attaches itself
 * to a closed unit, takes the number from a complete report, closes the unit and moves on; a unit
 * that does not answer rests and is tried again later. Entries are guarded by getLock(), as
 * reports arrive on the hardware thread, and changes are announced later through
 * handleAsyncUpdate(). The process-wide instance is counted under a separate lock, and the last
 * release deletes it.
 */
#include "hardware/TolmEqHidManager.h"
#include "core/ThreadRules.h"
#include "hardware/HidValueCodes.h"

using namespace juce;

namespace
{
/** The process-wide holder: made when the library loads, gone when it unloads. */
struct SingletonHolder
{
    CriticalSection lock;
    std::atomic<TolmEqHidManager*> instance{nullptr};
    bool creating = false; // under the lock
};

SingletonHolder singletonHolder;
} // namespace

TolmEqHidManager::TolmEqHidManager (std::shared_ptr<qvtolm::HidBackend> backendToUse)
    : HidManager ("RuvaloHidThread", std::move (backendToUse))
    , clock ([]
             { return Time::getMillisecondCounter(); })
{
    // Set before start(), whose first scan already adds units.
    onDeviceListChanged = [this]
    { deviceListChanged(); };
    start();
}

TolmEqHidManager::~TolmEqHidManager()
{
    // Raised first, because stopHardwareThread() makes the devices report connectionChanged
    // (false), and the handler here would otherwise start the next serial read.
    shuttingDown.store (true);
    serialReadTimer.stopTimer();
    stopHardwareThread();

    // compare_exchange_strong overwrites its first argument when it fails, hence the copy of this.
    // A manager that is not the shared instance leaves the holder alone.
    auto* self = this;
    singletonHolder.instance.compare_exchange_strong (self, nullptr);

    connectionListListeners.clear();

    {
        const ScopedLock sl (getLock());
        for (auto* entry : entries)
            if (entry->device != nullptr)
                entry->device->removeListener (this);
        entries.clear();
    }

    // Cancelled this late because the calls made while the thread stopped may have triggered
    // updates.
    cancelPendingUpdate();
    onDeviceListChanged = nullptr;
}

TolmEqHidManager* TolmEqHidManager::getInstance()
{
    if (auto* existing = singletonHolder.instance.load())
        return existing;

    const ScopedLock sl (singletonHolder.lock);

    if (auto* existing = singletonHolder.instance.load())
        return existing;

    // The lock is recursive, so only the thread that is building the manager can find creating
    // set; it gets null instead of building a second one.
    if (singletonHolder.creating)
        return nullptr;

    singletonHolder.creating = true;
    auto* made = new TolmEqHidManager();
    singletonHolder.instance.exchange (made);
    singletonHolder.creating = false;
    return made;
}

TolmEqHidManager* TolmEqHidManager::acquireInstance()
{
    // One lock spans the lookup and the count, so a release on another thread cannot delete the
    // manager in between.
    const ScopedLock sl (singletonHolder.lock);
    auto* manager = getInstance();

    if (manager != nullptr)
        manager->retainInstance();

    return manager;
}

TolmEqHidManager* TolmEqHidManager::getInstanceWithoutCreating()
{
    return singletonHolder.instance.load();
}

void TolmEqHidManager::retainInstance()
{
    const ScopedLock sl (singletonHolder.lock);
    ++referenceCount;
}

void TolmEqHidManager::releaseInstance()
{
    const ScopedLock sl (singletonHolder.lock);

    if (--referenceCount > 0)
        return;

    // Reached when the count falls from 1 to 0. The lock lives in the holder and so outlives the
    // delete, and a getInstance() on another thread waits until the old manager is gone before it
    // builds a new one.
    auto* self = this;
    singletonHolder.instance.compare_exchange_strong (self, nullptr);
    delete this;
}

int TolmEqHidManager::getReferenceCount() const
{
    const ScopedLock sl (singletonHolder.lock);
    return referenceCount;
}

void TolmEqHidManager::deleteConnectionList (ConnectionList* list)
{
    delete list;
}

void TolmEqHidManager::deviceListChanged()
{
    bool added = false;

    {
        const ScopedLock sl (getLock());

        // Every entry is taken for gone until its device turns up in the list. Entries of removed
        // devices must be dropped within this call, because those devices are freed after it.
        for (auto* entry : entries)
            entry->stale = true;

        for (auto* device : getDevices())
        {
            DeviceEntry* found = nullptr;
            for (auto* entry : entries)
                if (entry->device == device)
                    found = entry;

            if (found != nullptr)
            {
                found->stale = false;
                continue;
            }

            auto* entry = entries.add (new DeviceEntry());
            entry->device = device;
            added = true;
            triggerAsyncUpdate();
        }

        // Backwards, so that a removal does not shift entries still to be visited.
        for (int i = entries.size(); --i >= 0;)
        {
            if (!entries.getUnchecked (i)->stale)
                continue;

            entries.remove (i);
            triggerAsyncUpdate();
        }
    }

    if (added)
    {
        startSerialNumberRead();
        // Restarting a running timer would put off its next check.
        if (!serialReadTimer.isTimerRunning())
            serialReadTimer.startTimer (serialCheckIntervalMs);
    }
}

// Gives the manager's single reading turn to the next unit. With lost turns of 2, 0 and 0 the
// second unit is picked, as a tie keeps the earlier entry. Besides the message thread, the
// hardware thread comes here through reportReceived().
void TolmEqHidManager::startSerialNumberRead()
{
    if (shuttingDown.load())
        return;

    const ScopedLock sl (getLock());

    if (findEntryAttachedTo (this) != nullptr)
        return;

    // The unit that lost the fewest turns goes first, so units that answer are never kept
    // waiting behind one that does not.
    DeviceEntry* next = nullptr;

    for (auto* entry : entries)
    {
        auto* device = entry->device;

        if (entry->attachedListener != nullptr || entry->resting || device->getSerialNumber() >= 0 || device->getState() != HidDevice::closed)
            continue;

        if (next == nullptr || entry->turnsLost < next->turnsLost)
            next = entry;
    }

    if (next == nullptr || !next->device->setState (HidDevice::openRequested))
        return;

    // A higher count later means that an open failed during this turn. The new readNumber tells
    // checkSerialNumberRead() to time the turn afresh.
    failedOpensAtReadStart = next->device->getNumFailedOpens();
    ++readNumber;
    next->device->addListener (this);
    next->attachedListener = this;
}

void TolmEqHidManager::checkSerialNumberRead()
{
    const auto now = clock();
    bool unread = false;

    {
        const ScopedLock sl (getLock());

        for (auto* entry : entries)
        {
            // Unsigned subtraction stays right when the counter wraps: 5 - 0xFFFFFFFB is 10 ms.
            if (entry->resting && now - entry->restStartedMs >= (uint32) serialRetryDelayMs)
                entry->resting = false;

            unread = unread || entry->device->getSerialNumber() < 0;
        }

        if (auto* reading = findEntryAttachedTo (this))
        {
            // The turn is timed from the first check that sees it, not from its start, so it can
            // last longer than serialReadTimeoutMs.
            if (stampedReadNumber != readNumber)
            {
                stampedReadNumber = readNumber;
                readStartedMs = now;
            }

            // An open has failed since the turn began and the unit is still not open, so the turn
            // ends without waiting for the timeout.
            const bool cannotOpen = reading->device->getState() == HidDevice::openRequested && reading->device->getNumFailedOpens() > failedOpensAtReadStart;

            if (cannotOpen || now - readStartedMs >= (uint32) serialReadTimeoutMs)
                giveUpTurn (*reading, now);
        }
    }

    startSerialNumberRead();

    if (!unread)
        serialReadTimer.stopTimer();
}

// Call with getLock() held. An open unit needs the hardware thread to close it, while one that was
// only asked to open goes straight back to closed.
void TolmEqHidManager::giveUpTurn (DeviceEntry& entry, uint32 now)
{
    auto* device = entry.device;
    device->removeListener (this);

    if (device->getState() == HidDevice::open)
        device->setState (HidDevice::closeRequested);
    else if (device->getState() == HidDevice::openRequested)
        device->setState (HidDevice::closed);

    entry.attachedListener = nullptr;
    entry.resting = true;
    entry.restStartedMs = now;
    ++entry.turnsLost;
    triggerAsyncUpdate();
}

// giveUpTurn() only ever raises turnsLost, so the missing serial number decides: a unit read at a
// later try is no longer stuck.
bool TolmEqHidManager::isStuck (const DeviceEntry& entry)
{
    return entry.device->getSerialNumber() < 0 && entry.turnsLost > 0;
}

void TolmEqHidManager::reportReceived (const uint8* payload, int length, uint8*, int, int&)
{
    const ScopedLock sl (getLock());
    auto* entry = findEntryAttachedTo (this);

    if (entry == nullptr)
        return;

    // Too short to carry the serial number: wait for a complete report.
    if (payload == nullptr || length < TolmEqHidCodes::firstSerialByte + 4)
        return;

    // Highest byte first: 00 00 30 39 is 12345. Going through uint32 keeps the number from turning
    // negative, which would mean unread.
    const auto serial = ((uint32) payload[1] << 24) | ((uint32) payload[2] << 16) | ((uint32) payload[3] << 8) | (uint32) payload[4];
    setDeviceSerialNumber (entry->device, (int64) serial);

    entry->device->removeListener (this);
    entry->device->setState (HidDevice::closeRequested);
    entry->attachedListener = nullptr;

    startSerialNumberRead();
    triggerAsyncUpdate();
}

void TolmEqHidManager::connectionChanged (bool isConnected)
{
    if (isConnected)
        return;

    const ScopedLock sl (getLock());
    auto* entry = findEntryAttachedTo (this);

    if (entry == nullptr)
        return;

    // No lost turn is counted here, so the unit keeps its place in the order if it is still
    // listed.
    entry->device->removeListener (this);
    entry->device->setState (HidDevice::closeRequested);
    entry->attachedListener = nullptr;

    startSerialNumberRead();
    triggerAsyncUpdate();
}

// Call with getLock() held. A null listener would match the first unattached entry, which is why
// the connecting methods test for null first.
TolmEqHidManager::DeviceEntry* TolmEqHidManager::findEntryAttachedTo (const HidDevice::Listener* listener) const
{
    for (auto* entry : entries)
        if (entry->attachedListener == listener)
            return entry;

    return nullptr;
}

bool TolmEqHidManager::attach (DeviceEntry& entry, HidDevice::Listener* listener)
{
    // Asked for before anything else, so a refusal leaves the entry as it was. True from this
    // method means requested, not yet open.
    if (!entry.device->setState (HidDevice::openRequested))
        return false;

    entry.device->addListener (listener);
    entry.attachedListener = listener;
    triggerAsyncUpdate();
    return true;
}

bool TolmEqHidManager::connectBySerial (int64 serialNumber, HidDevice::Listener* listener)
{
    QVTOLM_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

    if (listener == nullptr || serialNumber < 0)
        return false;

    const ScopedLock sl (getLock());

    // A listener holds at most one unit.
    if (findEntryAttachedTo (listener) != nullptr)
        return false;

    // A unit that is still closing does not match, so reconnecting right after disconnect() fails
    // until the hardware thread has closed it.
    for (auto* entry : entries)
        if (entry->attachedListener == nullptr && entry->device->getSerialNumber() == serialNumber && entry->device->getState() == HidDevice::closed)
            return attach (*entry, listener);

    return false;
}

bool TolmEqHidManager::connectToOnlyFreeDevice (HidDevice::Listener* listener, int64& serialNumber)
{
    QVTOLM_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

    if (listener == nullptr)
        return false;

    const ScopedLock sl (getLock());

    if (findEntryAttachedTo (listener) != nullptr)
        return false;

    DeviceEntry* free = nullptr;
    int numFree = 0;

    for (auto* entry : entries)
    {
        // A unit that is still closing counts too: with one such and one closed unit the count is
        // 2 and nothing is taken. Stuck units are left out, so one that does not answer cannot
        // block the choice.
        if (entry->attachedListener == nullptr && !isStuck (*entry))
        {
            free = entry;
            ++numFree;
        }
    }

    // A unit whose serial number is not read yet is not taken: the link could not be found again
    // after a reload, and its serial would never be read while it is held.
    if (numFree != 1 || free->device->getState() != HidDevice::closed || free->device->getSerialNumber() < 0)
        return false;

    if (!attach (*free, listener))
        return false;

    serialNumber = free->device->getSerialNumber();
    return true;
}

int TolmEqHidManager::countFreeDevices() const
{
    const ScopedLock sl (getLock());
    int n = 0;

    // Only a unit with a known serial number can be chosen, so only such a unit is a reason to
    // offer a choice.
    for (auto* entry : entries)
        if (entry->device->getState() == HidDevice::closed && entry->device->getSerialNumber() >= 0)
            ++n;

    return n;
}

void TolmEqHidManager::disconnect (HidDevice::Listener* listener)
{
    QVTOLM_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

    if (listener == nullptr)
        return;

    // Held throughout, so the hardware thread cannot call the listener between the steps.
    const ScopedLock sl (getLock());
    auto* entry = findEntryAttachedTo (listener);

    if (entry == nullptr)
        return;

    auto* device = entry->device;

    if (device->getState() == HidDevice::open)
        device->setState (HidDevice::closeRequested);
    else if (device->getState() == HidDevice::openRequested)
        device->setState (HidDevice::closed);

    // Told here, on the caller's thread, because the listener is removed next and would not hear
    // of the close.
    listener->connectionChanged (false);
    device->removeListener (listener);
    entry->attachedListener = nullptr;
    triggerAsyncUpdate();
}

TolmEqHidManager::ConnectionListPtr TolmEqHidManager::getConnectionList() const
{
    // The rows are copies made under the lock, so the caller can read them without it. The list
    // carries its own deleter, which frees it whoever drops it.
    ConnectionListPtr list (new ConnectionList(), &TolmEqHidManager::deleteConnectionList);
    const ScopedLock sl (getLock());

    for (auto* entry : entries)
    {
        auto* row = list->rows.add (new ConnectionInfo());
        row->serialNumber = entry->device->getSerialNumber();

        switch (entry->device->getState())
        {
            case HidDevice::closed:
                row->status = statusFree;
                break;
            case HidDevice::open:
                row->status = statusInUse;
                break;
            case HidDevice::openRequested:
            case HidDevice::closeRequested:
                row->status = statusBusy;
                break;
        }

        row->attachedListener = entry->attachedListener;
    }

    return list;
}

void TolmEqHidManager::addConnectionListListener (ConnectionListListener* listener)
{
    connectionListListeners.add (listener);
}

void TolmEqHidManager::removeConnectionListListener (ConnectionListListener* listener)
{
    connectionListListeners.remove (listener);
}

void TolmEqHidManager::handleAsyncUpdate()
{
    // Several triggers before this runs lead to one call. This method does not take getLock(), so
    // a slow listener does not hold up the hardware thread.
    connectionListListeners.call ([] (ConnectionListListener& l)
                                  { l.connectionListChanged(); });
}
