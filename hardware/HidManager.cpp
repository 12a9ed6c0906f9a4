#include "hardware/HidManager.h"

namespace qvtolm
{

// Reports read from one device per wake, so one chatty unit cannot starve the others.
static constexpr int maxReportsPerWake = 32;

HidManager::HidManager (const juce::String& nameOfThread, std::shared_ptr<HidBackend> backendToUse)
    : juce::Thread (nameOfThread)
    , backend (backendToUse != nullptr ? std::move (backendToUse) : HidBackend::createDefault())
{
}

HidManager::~HidManager()
{
    stopHardwareThread();
    stopTimer();
    lostDeviceUpdater.cancelPendingUpdate();

    {
        const juce::ScopedLock sl (lock);
        retired.clear();
        devices.clear();
    }

    context.reset();
    onDeviceListChanged = nullptr;
}

void HidManager::start()
{
    if (context != nullptr)
        return;

    context = std::make_unique<HidWatcherContext>();
    context->owner = this;
    context->vendorId = unitVendorId;
    context->productId = unitProductId;
    context->watcher = std::make_unique<HidDeviceWatcher> (*context, *backend);

    startThread();
}

void HidManager::stopHardwareThread()
{
    if (!isThreadRunning())
        return;

    signalThreadShouldExit();
    backend->wake();

    // The shutdown is bounded; a listener that blocks only delays it. Killing the thread could
    // leave the lock held or a device half closed, so it is waited for instead.
    if (!waitForThreadToExit (100))
        waitForThreadToExit (-1);
}

void HidManager::setDeviceSerialNumber (HidDevice* device, juce::int64 serialNumber)
{
    if (device == nullptr)
        return;

    const juce::ScopedLock sl (lock);
    device->serialNumber.store (serialNumber);
}

void HidManager::deviceAdded (std::unique_ptr<HidDeviceRecord> record)
{
    if (record == nullptr)
        return;

    const juce::ScopedLock sl (lock);

    for (auto* d : devices)
        if (d->getPath() == record->getPath())
            return;

    devices.add (new HidDevice (std::move (record), *this));
    startTimer (listChangeDelayMs);
}

void HidManager::deviceRemoved (const HidDeviceRecord& record)
{
    const juce::ScopedLock sl (lock);

    for (int i = devices.size(); --i >= 0;)
    {
        auto* d = devices.getUnchecked (i);
        if (d->getPath() != record.getPath())
            continue;

        d->notifyDisconnected();
        d->listeners.clear();
        // The owner may still hold it until its next reconciliation; it must neither offer nor
        // pick it meanwhile.
        d->forceState (HidDevice::closeRequested);
        retired.add (devices.removeAndReturn (i));
        startTimer (listChangeDelayMs);
    }

    requestPass();
}

int HidManager::getNumRetiredDevices() const
{
    const juce::ScopedLock sl (lock);
    return retired.size();
}

void HidManager::timerCallback()
{
    stopTimer();

    if (onDeviceListChanged != nullptr)
        onDeviceListChanged();

    // The owner has dropped its references to removed devices; they may go once closed.
    {
        const juce::ScopedLock sl (lock);
        for (auto* d : retired)
            d->ownerReleased = true;
    }

    requestPass();
}

void HidManager::requestPass()
{
    passRequested.store (true);
    backend->wake();
}

void HidManager::run()
{
    if (context == nullptr)
        return;

    juce::uint32 lastPassEnd = 0;
    bool firstPass = true;
    bool outstanding = false;

    while (!threadShouldExit())
    {
        const auto now = juce::Time::getMillisecondCounter();
        const auto sinceLastPass = now - lastPassEnd;

        if (firstPass || sinceLastPass >= (juce::uint32) passIntervalMs)
        {
            const bool requested = passRequested.exchange (false);

            if (firstPass || requested || outstanding)
            {
                const juce::ScopedLock sl (lock);
                outstanding = makePass();
            }

            firstPass = false;
            lastPassEnd = juce::Time::getMillisecondCounter();
        }

        int timeout = idleWaitMs;
        if (outstanding || passRequested.load())
        {
            const auto elapsed = (int) (juce::Time::getMillisecondCounter() - lastPassEnd);
            timeout = juce::jlimit (1, passIntervalMs, passIntervalMs - elapsed);
        }

        backend->wait (timeout);
        serviceDevices();
    }

    shutDownDevices();
}

bool HidManager::makePass()
{
    bool outstanding = false;

    for (int i = devices.size(); --i >= 0;)
    {
        auto& d = *devices.getUnchecked (i);

        switch (d.getState())
        {
            case HidDevice::openRequested:
                openDevice (d);
                outstanding = outstanding || d.getState() == HidDevice::openRequested;
                break;
            case HidDevice::closeRequested:
                closeDevice (d);
                break;
            case HidDevice::closed:
            case HidDevice::open:
                break;
        }
    }

    for (int i = retired.size(); --i >= 0;)
    {
        auto& d = *retired.getUnchecked (i);

        if (d.record->connection != nullptr)
            closeConnection (d);

        if (d.ownerReleased && !d.record->readPending)
            retired.remove (i);
    }

    return outstanding;
}

void HidManager::openDevice (HidDevice& device)
{
    auto& record = *device.record;

    // About to be listed again as a new device, which is the one to open.
    if (device.lost.load())
        return;

    auto connection = backend->open (record.info);
    const bool usable = connection != nullptr && connection->getInputReportLength() >= 2 && connection->getOutputReportLength() >= 1;

    // A failed open leaves the request standing; the next pass tries again.
    if (!usable)
    {
        device.failedOpens.fetch_add (1);
        return;
    }

    const auto inputLength = connection->getInputReportLength();
    const auto outputLength = connection->getOutputReportLength();

    record.inputReportLength = inputLength;
    record.outputReportLength = outputLength;
    record.inputBuffer.calloc ((size_t) inputLength + 1);
    record.connection = std::move (connection);
    record.readPending = true;
    record.failedWrites = 0;

    // Withdrawn while opening: its requester was told already, so close without a word.
    if (!device.changeState (HidDevice::openRequested, HidDevice::open))
    {
        closeConnection (device);
        return;
    }

    // Only now is the device read, so only now is it announced.
    device.notifyConnected();
}

void HidManager::closeDevice (HidDevice& device)
{
    device.notifyDisconnected();
    closeConnection (device);
    device.changeState (HidDevice::closeRequested, HidDevice::closed);
}

void HidManager::closeConnection (HidDevice& device)
{
    device.record->connection.reset();
    device.record->readPending = false;
}

void HidManager::serviceDevices()
{
    // Only this thread frees devices, so the pointers stay good after the lock is left.
    {
        const juce::ScopedLock sl (lock);
        serviced.clearQuick();
        for (auto* d : devices)
            serviced.add (d);
        for (auto* d : retired)
            serviced.add (d);
    }

    for (auto* d : serviced)
        readReports (*d);
}

void HidManager::readReports (HidDevice& device)
{
    auto& record = *device.record;

    for (int i = 0; i < maxReportsPerWake; ++i)
    {
        HidWriteSlot* answer = nullptr;
        int answerLength = 0;

        {
            const juce::ScopedLock sl (lock);

            if (!record.readPending || record.connection == nullptr)
                return;

            const auto length = record.connection->readReport (record.inputBuffer.get(), record.inputReportLength + 1);

            if (length == 0)
                return;

            if (length < 0)
            {
                // The device failed or went; its removal or close comes through the list.
                record.connection->stopReading();
                record.readPending = false;
                return;
            }

            answer = reportArrived (device, length, answerLength);
        }

        // Sent without the lock: a stalled device must not hold up the message thread.
        if (answer != nullptr)
        {
            sendAnswer (device, *answer, answerLength);
            HidDeviceWatcher::releaseWriteSlot (answer);
        }
    }
}

HidWriteSlot* HidManager::reportArrived (HidDevice& device, int length, int& answerLength)
{
    auto& record = *device.record;

    // Reports of another length reach no listener.
    if (length != record.inputReportLength)
        return nullptr;

    const auto capacity = record.outputReportLength;
    auto* slot = context->watcher->takeWriteSlot (capacity);
    juce::zeromem (slot->buffer.get(), (size_t) slot->capacity);

    int outputLength = -1;
    device.notifyReportReceived (record.inputBuffer.get() + 1, length - 1, slot->buffer.get(), capacity, outputLength);

    // No answer, or one that does not fit the device's output report: nothing is sent.
    if (outputLength < 1 || outputLength > capacity)
    {
        HidDeviceWatcher::releaseWriteSlot (slot);
        return nullptr;
    }

    slot->buffer[0] = 0;
    answerLength = outputLength;
    return slot;
}

void HidManager::sendAnswer (HidDevice& device, const HidWriteSlot& slot, int length)
{
    auto& record = *device.record;

    // The connection is made and dropped on this thread only.
    if (record.connection == nullptr)
        return;

    // The platform may hold a write in its kernel whatever the connection asked for (hidraw
    // does). A unit that kept this thread that long would do so again at its next answer, and
    // every other unit's traffic waits meanwhile.
    const auto started = backend->getMillisecondCounter();
    const bool sent = record.connection->writeReport (slot.buffer.get(), length);
    const bool held = backend->getMillisecondCounter() - started > (juce::uint32) heldWriteLimitMs;

    if (sent && !held)
    {
        record.failedWrites = 0;
        return;
    }

    if (!held && ++record.failedWrites < maxFailedWrites)
        return;

    // Closed now, so that its new listing can open it (the open is exclusive).
    device.lost.store (true);
    closeConnection (device);
    lostDeviceUpdater.triggerAsyncUpdate();
}

void HidManager::relistLostDevices()
{
    const juce::ScopedLock sl (lock);

    for (int i = devices.size(); --i >= 0;)
    {
        if (i >= devices.size())
            continue;

        auto* d = devices.getUnchecked (i);

        if (!d->lost.load())
            continue;

        auto record = std::make_unique<HidDeviceRecord>();
        record->info = d->getInfo();
        HidDeviceRecord gone;
        gone.info.path = d->getPath();

        deviceRemoved (gone);
        deviceAdded (std::move (record));

        for (auto* added : devices)
            if (added->getPath() == gone.getPath())
                added->relisting = true;
    }
}

void HidManager::shutDownDevices()
{
    const juce::ScopedLock sl (lock);

    for (int i = devices.size(); --i >= 0;)
        devices.getUnchecked (i)->notifyDisconnected();

    for (auto* d : devices)
        closeConnection (*d);
    for (auto* d : retired)
        closeConnection (*d);

    for (auto* d : devices)
        d->forceState (HidDevice::closed);
}

} // namespace qvtolm
