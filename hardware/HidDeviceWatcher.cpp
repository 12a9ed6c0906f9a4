/*
 * Turns differences between the backend's device list and presentPaths into deviceRemoved and
 * deviceAdded calls on the manager. A change notice passes through the async update and the settle
 * timer before it leads to a rescan, while the fallback timer rescans directly. The pool of output
 * buffers is separate from this and serves the hardware thread.
 */
#include "hardware/HidDeviceWatcher.h"
#include "hardware/HidManager.h"

namespace qvtolm
{

HidDeviceWatcher::HidDeviceWatcher (HidWatcherContext& contextToUse, HidBackend& backendToUse)
    : context (contextToUse)
    , backend (backendToUse)
{
    // Notices may come on any thread; the async update brings them to the message thread.
    backend.setDeviceChangeCallback ([this]
                                     { triggerAsyncUpdate(); });

    if (const auto interval = backend.getFallbackRescanIntervalMs(); interval > 0)
        startTimer (fallbackTimer, interval);

    // Calls the manager during construction, so the context's owner must be set beforehand.
    rescan (true);
}

HidDeviceWatcher::~HidDeviceWatcher()
{
    // Unsubscribed first, since a notice after the cancel would queue another update.
    backend.setDeviceChangeCallback ({});
    cancelPendingUpdate();
    stopTimer (settleTimer);
    stopTimer (fallbackTimer);
}

void HidDeviceWatcher::handleAsyncUpdate()
{
    // Starting a running timer restarts its countdown: notices at 0, 40 and 90 ms give one rescan
    // at about 190 ms.
    startTimer (settleTimer, settleDelayMs);
}

void HidDeviceWatcher::timerCallback (int timerId)
{
    if (timerId == settleTimer)
        stopTimer (settleTimer);

    rescan (false);
}

void HidDeviceWatcher::rescan (bool clearPresentPaths)
{
    if (clearPresentPaths)
        presentPaths.clear();

    const auto found = backend.findDevices (context.vendorId, context.productId);

    juce::StringArray foundPaths;
    for (auto& info : found)
        foundPaths.add (info.path);

    juce::StringArray removed;
    for (auto& path : presentPaths)
        if (!foundPaths.contains (path))
            removed.add (path);

    // With A and B present and B and C found, A is removed first, then C is added.
    for (auto& path : removed)
    {
        presentPaths.removeString (path);
        HidDeviceRecord gone;
        gone.info.path = path;
        context.owner->deviceRemoved (gone);
    }

    for (auto& info : found)
    {
        if (presentPaths.contains (info.path))
            continue;

        presentPaths.add (info.path);
        auto record = std::make_unique<HidDeviceRecord>();
        record->info = info;
        context.owner->deviceAdded (std::move (record));
    }
}

HidWriteSlot* HidDeviceWatcher::takeWriteSlot (int capacity)
{
    for (auto& slot : writeSlots)
    {
        if (slot->capacity < capacity)
            continue;

        juce::int32 expected = 0;
        if (slot->busy.compare_exchange_strong (expected, 1))
            return slot.get();
    }

    // Slots are held by pointer, so one in use stays put when the vector grows.
    writeSlots.push_back (std::make_unique<HidWriteSlot> (capacity));
    writeSlots.back()->busy.store (1);
    return writeSlots.back().get();
}

} // namespace qvtolm
