/*
 * Keeps one table of attached HID units for the whole process, learns their serial numbers and
 * lends each unit to at most one listener at a time. A changed device list is reconciled with the
 * table, and unread units are then opened in turn with the manager itself as listener, until a
 * report brings the serial or the turn is given up. Listeners claim closed units by serial or as
 * the only free one. The table is guarded by `getLock()`, the shared pointer and its reference
 * count by the holder's lock. Changes reach the list listeners later, through the async update.
 */
#include "hardware/HardwareManager.h"
#include "core/ThreadRules.h"
#include "hardware/HidValueCodes.h"

namespace qvtolm
{

namespace
{
/** The process-wide holder: made when the library loads, gone when it unloads. */
struct SingletonHolder
{
    // Re-entrant, which `acquireInstance` relies on: it holds this lock while `getInstance` and
    // `retainInstance` take it again.
    juce::CriticalSection lock;
    std::atomic<HardwareManager*> instance{nullptr};
    bool creating = false; // under the lock
};

SingletonHolder singletonHolder;
} // namespace

HardwareManager::HardwareManager (std::shared_ptr<HidBackend> backendToUse)
    : HidManager ("RuvaloHidThread", std::move (backendToUse))
    , clock ([]
             { return juce::Time::getMillisecondCounter(); })
{
    // Set before `start()`, so a list change that comes as soon as the manager runs finds its
    // handler.
    onDeviceListChanged = [this]
    { deviceListChanged(); };
    start();
}

HardwareManager::~HardwareManager()
{
    // Set first: from here on `startSerialNumberRead` returns at once, so no further unit is
    // opened while the timer and the thread are stopped.
    shuttingDown.store (true);
    serialReadTimer.stopTimer();
    stopHardwareThread();

    // Clears the shared pointer only if it is this object, so destroying a separately built
    // manager leaves the shared one in place. A failed exchange overwrites its first argument,
    // hence the local copy.
    auto* self = this;
    singletonHolder.instance.compare_exchange_strong (self, nullptr);

    connectionListListeners.clear();

    {
        const juce::ScopedLock sl (getLock());
        for (auto* entry : entries)
            if (entry->device != nullptr)
                entry->device->removeListener (this);
        entries.clear();
    }

    // Drops a notification still queued by earlier table changes, which would otherwise be
    // delivered to a destroyed object.
    cancelPendingUpdate();
    onDeviceListChanged = nullptr;
}

// Adds no reference; a caller that keeps the manager uses `acquireInstance`. The first look needs
// no lock, the second catches a manager made by another thread while this one waited.
HardwareManager* HardwareManager::getInstance()
{
    if (auto* existing = singletonHolder.instance.load())
        return existing;

    const juce::ScopedLock sl (singletonHolder.lock);

    if (auto* existing = singletonHolder.instance.load())
        return existing;

    // Other threads wait at the lock, so only the creating thread can get here, by calling back in
    // from the constructor. It gets null instead of building a second manager.
    if (singletonHolder.creating)
        return nullptr;

    singletonHolder.creating = true;
    auto* made = new HardwareManager();
    // Published only after the constructor has finished, so readers that take no lock never see a
    // half-built manager.
    singletonHolder.instance.exchange (made);
    singletonHolder.creating = false;
    return made;
}

HardwareManager* HardwareManager::acquireInstance()
{
    // Held across lookup and retain; otherwise a `releaseInstance` on another thread could delete
    // the manager between the two.
    const juce::ScopedLock sl (singletonHolder.lock);
    auto* manager = getInstance();

    if (manager != nullptr)
        manager->retainInstance();

    return manager;
}

HardwareManager* HardwareManager::getInstanceWithoutCreating()
{
    return singletonHolder.instance.load();
}

void HardwareManager::retainInstance()
{
    const juce::ScopedLock sl (singletonHolder.lock);
    ++referenceCount;
}

void HardwareManager::releaseInstance()
{
    const juce::ScopedLock sl (singletonHolder.lock);

    if (--referenceCount > 0)
        return;

    // The pointer is cleared before the delete, so a later lookup finds null rather than a dying
    // object. The lock lives in the holder and can still be released after `delete this`.
    auto* self = this;
    singletonHolder.instance.compare_exchange_strong (self, nullptr);
    delete this;
}

int HardwareManager::getReferenceCount() const
{
    const juce::ScopedLock sl (singletonHolder.lock);
    return referenceCount;
}

void HardwareManager::deleteConnectionList (ConnectionList* list)
{
    delete list;
}

// Marks all entries stale, unmarks those still listed and removes the rest. With entries A and B
// and a new list of B and C, B keeps its state, C is added and A goes. Matching is by device
// pointer, so a relisted unit gets a new entry.
void HardwareManager::deviceListChanged()
{
    bool added = false;

    {
        const juce::ScopedLock sl (getLock());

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
            // Must come before the removal loop below, which deletes the entry this looks up.
            entry->heldFor = findOwnerBeforeRelisting (*device);
            added = true;
            triggerAsyncUpdate();
        }

        // Runs backwards, so a removal does not shift the entries still to be visited.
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
        // A running timer is left alone, since starting it again would push back the check that is
        // due.
        if (!serialReadTimer.isTimerRunning())
            serialReadTimer.startTimer (serialCheckIntervalMs);
    }
}

// Only one unit is read at a time: `reportReceived` knows the unit solely as the entry attached to
// this manager. Callers may already hold the lock.
void HardwareManager::startSerialNumberRead()
{
    if (shuttingDown.load())
        return;

    const juce::ScopedLock sl (getLock());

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

        // The strict comparison lets the earlier entry win a tie: with 2, 0 and 0 turns lost, the
        // second is chosen.
        if (next == nullptr || entry->turnsLost < next->turnsLost)
            next = entry;
    }

    if (next == nullptr || !next->device->setState (HidDevice::openRequested))
        return;

    // The device's count is compared with this start value, so failures from earlier turns do not
    // end the new one.
    failedOpensAtReadStart = next->device->getNumFailedOpens();
    ++readNumber;
    next->device->addListener (this);
    next->attachedListener = this;
}

void HardwareManager::checkSerialNumberRead()
{
    const auto now = clock();
    bool unread = false;

    {
        const juce::ScopedLock sl (getLock());

        for (auto* entry : entries)
        {
            // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFF00
            // to 0x00000100 gives 512.
            if (entry->resting && now - entry->restStartedMs >= (juce::uint32) serialRetryDelayMs)
                entry->resting = false;

            unread = unread || entry->device->getSerialNumber() < 0;
        }

        if (auto* reading = findEntryAttachedTo (this))
        {
            // The timeout runs from the first check that sees this read, not from the moment it
            // was requested.
            if (stampedReadNumber != readNumber)
            {
                stampedReadNumber = readNumber;
                readStartedMs = now;
            }

            // Ends the turn early when an open has failed and the unit is still waiting. A unit
            // that failed once but then opened keeps its full time.
            const bool cannotOpen = reading->device->getState() == HidDevice::openRequested && reading->device->getNumFailedOpens() > failedOpensAtReadStart;

            if (cannotOpen || now - readStartedMs >= (juce::uint32) serialReadTimeoutMs)
                giveUpTurn (*reading, now);
        }
    }

    // A unit just given up is resting, so this moves on to another one instead of choosing it
    // again.
    startSerialNumberRead();

    // Units at rest count as unread, which keeps the timer going to end their rest.
    if (!unread)
        serialReadTimer.stopTimer();
}

void HardwareManager::giveUpTurn (DeviceEntry& entry, juce::uint32 now)
{
    auto* device = entry.device;
    device->removeListener (this);

    // An open unit has to be asked to close; an open request not yet met is simply withdrawn.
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

// A serial number that arrives later ends this state, although `turnsLost` is never reset here.
bool HardwareManager::isStuck (const DeviceEntry& entry)
{
    return entry.device->getSerialNumber() < 0 && entry.turnsLost > 0;
}

void HardwareManager::reportReceived (const juce::uint8* payload, int length, juce::uint8*, int, int&)
{
    const juce::ScopedLock sl (getLock());
    auto* entry = findEntryAttachedTo (this);

    if (entry == nullptr)
        return;

    // Too short to carry the serial number: wait for a complete report.
    if (payload == nullptr || length < HidValueCodes::firstSerialByte + 4)
        return;

    // Big-endian: bytes 00 01 E2 40 give 123456. The unsigned casts keep a high first byte from
    // turning the result negative, which would mean "not read".
    const auto serial = ((juce::uint32) payload[1] << 24) | ((juce::uint32) payload[2] << 16) | ((juce::uint32) payload[3] << 8) | (juce::uint32) payload[4];
    setDeviceSerialNumber (entry->device, (juce::int64) serial);

    entry->device->removeListener (this);
    entry->device->setState (HidDevice::closeRequested);
    entry->attachedListener = nullptr;

    startSerialNumberRead();
    triggerAsyncUpdate();
}

void HardwareManager::connectionChanged (bool isConnected)
{
    if (isConnected)
        return;

    const juce::ScopedLock sl (getLock());
    auto* entry = findEntryAttachedTo (this);

    if (entry == nullptr)
        return;

    // Unlike `giveUpTurn`, this costs the unit neither a turn nor a rest; once closed it can be
    // chosen again.
    entry->device->removeListener (this);
    entry->device->setState (HidDevice::closeRequested);
    entry->attachedListener = nullptr;

    startSerialNumberRead();
    triggerAsyncUpdate();
}

HidDevice::Listener* HardwareManager::findOwnerBeforeRelisting (const HidDevice& device) const
{
    if (!device.isRelisting())
        return nullptr;

    // The entry of the device it replaces is still here, marked stale, until the end of this
    // reconciliation.
    for (auto* entry : entries)
    {
        if (!entry->stale || entry->device->getPath() != device.getPath())
            continue;

        // Falling back to `heldFor` carries a hold through several relistings in a row. The
        // manager's own read is no link worth keeping, so it yields null.
        auto* owner = entry->attachedListener != nullptr ? entry->attachedListener : entry->heldFor;
        return owner != this ? owner : nullptr;
    }

    return nullptr;
}

// The caller holds the lock and passes a non-null listener; null would match the first unattached
// entry.
HardwareManager::DeviceEntry* HardwareManager::findEntryAttachedTo (const HidDevice::Listener* listener) const
{
    for (auto* entry : entries)
        if (entry->attachedListener == listener)
            return entry;

    return nullptr;
}

bool HardwareManager::attach (DeviceEntry& entry, HidDevice::Listener* listener)
{
    // Comes first, so a refused request leaves both entry and listener untouched.
    if (!entry.device->setState (HidDevice::openRequested))
        return false;

    entry.device->addListener (listener);
    entry.attachedListener = listener;
    entry.heldFor = nullptr;
    triggerAsyncUpdate();
    return true;
}

bool HardwareManager::connectBySerial (juce::int64 serialNumber, HidDevice::Listener* listener, const HidDevice::Listener* replacing)
{
    QVTOLM_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

    // Negative marks an unread serial, so letting it through would match units whose number is
    // unknown.
    if (listener == nullptr || serialNumber < 0)
        return false;

    const juce::ScopedLock sl (getLock());

    // A listener holds at most one unit.
    if (findEntryAttachedTo (listener) != nullptr)
        return false;

    // A held unit is passed over unless it is held for `replacing`, which lets a new listener take
    // over its predecessor's unit.
    for (auto* entry : entries)
        if (entry->attachedListener == nullptr && entry->device->getSerialNumber() == serialNumber && entry->device->getState() == HidDevice::closed && (!isHeld (*entry) || entry->heldFor == replacing))
            return attach (*entry, listener);

    return false;
}

bool HardwareManager::connectToOnlyFreeDevice (HidDevice::Listener* listener, juce::int64& serialNumber)
{
    QVTOLM_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

    if (listener == nullptr)
        return false;

    const juce::ScopedLock sl (getLock());

    if (findEntryAttachedTo (listener) != nullptr)
        return false;

    DeviceEntry* free = nullptr;
    int numFree = 0;

    for (auto* entry : entries)
    {
        // A closed unit not yet read still counts, so beside a readable one it makes two and
        // neither is taken. Once it has lost a turn it is stuck, and the readable one can be taken
        // alone.
        if (entry->attachedListener == nullptr && !isStuck (*entry) && !isHeld (*entry))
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

int HardwareManager::countFreeDevices() const
{
    const juce::ScopedLock sl (getLock());
    int n = 0;

    // Only a unit with a known serial number can be chosen, so only such a unit is a reason to
    // offer a choice; a held unit is waiting for its own instance.
    for (auto* entry : entries)
        if (entry->device->getState() == HidDevice::closed && entry->device->getSerialNumber() >= 0 && !isHeld (*entry))
            ++n;

    return n;
}

void HardwareManager::disconnect (HidDevice::Listener* listener)
{
    QVTOLM_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

    if (listener == nullptr)
        return;

    // Held throughout, so the hardware thread cannot call the listener between the steps.
    const juce::ScopedLock sl (getLock());

    // Holds are dropped even when the listener has no unit attached, so a relisted unit stops
    // waiting for it.
    for (auto* held : entries)
    {
        if (held->heldFor == listener)
        {
            held->heldFor = nullptr;
            triggerAsyncUpdate();
        }
    }

    auto* entry = findEntryAttachedTo (listener);

    if (entry == nullptr)
        return;

    auto* device = entry->device;

    if (device->getState() == HidDevice::open)
        device->setState (HidDevice::closeRequested);
    else if (device->getState() == HidDevice::openRequested)
        device->setState (HidDevice::closed);

    // Told directly, because it is removed next and would not hear of the close from the device.
    listener->connectionChanged (false);
    device->removeListener (listener);
    entry->attachedListener = nullptr;
    triggerAsyncUpdate();
}

// Returns a copy made under the lock, so the caller can walk the rows while the table changes.
HardwareManager::ConnectionListPtr HardwareManager::getConnectionList() const
{
    ConnectionListPtr list (new ConnectionList(), &HardwareManager::deleteConnectionList);
    const juce::ScopedLock sl (getLock());

    for (auto* entry : entries)
    {
        auto* row = list->rows.add (new ConnectionInfo());
        row->serialNumber = entry->device->getSerialNumber();

        switch (entry->device->getState())
        {
            case HidDevice::closed:
                row->status = isHeld (*entry) ? statusBusy : statusFree;
                break;
            case HidDevice::open:
                row->status = statusInUse;
                break;
            case HidDevice::openRequested:
            case HidDevice::closeRequested:
                row->status = statusBusy;
                break;
        }

        // A closed, held unit shows as busy but names the listener it waits for, so that listener
        // can recognise its row.
        row->attachedListener = entry->attachedListener != nullptr ? entry->attachedListener : entry->heldFor;
    }

    return list;
}

void HardwareManager::addConnectionListListener (ConnectionListListener* listener)
{
    connectionListListeners.add (listener);
}

void HardwareManager::removeConnectionListListener (ConnectionListListener* listener)
{
    connectionListListeners.remove (listener);
}

// Several changes may arrive as one call, so a listener should fetch the whole list again.
void HardwareManager::handleAsyncUpdate()
{
    connectionListListeners.call ([] (ConnectionListListener& l)
                                  { l.connectionListChanged(); });
}

} // namespace qvtolm
