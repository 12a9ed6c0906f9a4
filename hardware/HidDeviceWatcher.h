#pragma once

#include "hardware/HidBackend.h"
#include <juce_events/juce_events.h>
#include <vector>

namespace qvtolm
{

class HidManager;
class HidDeviceWatcher;

/** One output report buffer; the pool is used on the hardware thread only. */
struct HidWriteSlot
{
    explicit HidWriteSlot (int capacityToUse)
        : capacity (capacityToUse)
    {
        buffer.calloc ((size_t) capacityToUse);
    }

    std::atomic<juce::int32> busy{0};
    juce::HeapBlock<juce::uint8> buffer;
    const int capacity;
};

struct HidWatcherContext
{
    HidManager* owner = nullptr;
    juce::uint16 vendorId = 0x04D8;
    juce::uint16 productId = 0xF060;
    std::unique_ptr<HidDeviceWatcher> watcher;
};

/** Keeps the manager's device list in step with the platform's: rescans 100 ms after the last
    change notice of a burst, and at the backend's fallback interval. Message thread, except
    the write slot pool. */
class HidDeviceWatcher : private juce::MultiTimer, private juce::AsyncUpdater
{
public:
    /** Subscribes to change notices and scans at once, so present units are added now. */
    HidDeviceWatcher (HidWatcherContext& context, HidBackend& backend);
    ~HidDeviceWatcher() override;

    /** Compares the platform's list with the present paths and reports removals, then
        additions, to the manager. */
    void rescan (bool clearPresentPaths);

    const juce::StringArray& getPresentPaths() const noexcept { return presentPaths; }

    /** A free slot of at least this capacity, made when none is free (hardware thread). */
    HidWriteSlot* takeWriteSlot (int capacity);
    static void releaseWriteSlot (HidWriteSlot* slot) noexcept { slot->busy.store (0); }

    static constexpr int settleDelayMs = 100;

private:
    enum TimerIds
    {
        settleTimer,
        fallbackTimer
    };

    void handleAsyncUpdate() override;
    void timerCallback (int timerId) override;

    HidWatcherContext& context;
    HidBackend& backend;
    juce::StringArray presentPaths;
    std::vector<std::unique_ptr<HidWriteSlot>> writeSlots;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HidDeviceWatcher)
};

} // namespace qvtolm
