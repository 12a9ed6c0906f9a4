#pragma once

#include "core/CallbackAsyncUpdater.h"
#include "hardware/HidDevice.h"
#include "hardware/HidDeviceWatcher.h"
#include <juce_events/juce_events.h>

namespace qvtolm
{

/** Finds the units, keeps the device list, and runs the hardware thread that opens, closes
    and reads them and sends the listeners' answers.

    Threads: the device list, each device's listener list and whatever an owner keeps beside
    them are guarded by getLock() (recursive). The message thread changes the list (scans,
    removals); the hardware thread holds the lock for each pass and each report, never while
    it waits or sends an answer. Listeners are called with the lock held.

    A device whose answers keep failing, or whose write the platform held for more than a
    second, is taken as lost: it is removed and listed again as a new device, as if it had been
    pulled out and plugged back; the new device tells its owner so (HidDevice::isRelisting). */
class HidManager : public juce::Thread, public juce::Timer
{
public:
    static constexpr juce::uint16 unitVendorId = 0x04D8;
    static constexpr juce::uint16 unitProductId = 0xF060;

    /** Waits between passes while a request is outstanding, and between idle checks. */
    static constexpr int passIntervalMs = 10;
    static constexpr int idleWaitMs = 250;
    static constexpr int listChangeDelayMs = 100;

    /** Answers in a row that may fail before the device counts as lost. */
    static constexpr int maxFailedWrites = 3;

    /** A write the platform holds longer than this counts as failed and the device as lost at
        once: the thread waits in the write, and every other unit's traffic with it. */
    static constexpr int heldWriteLimitMs = 1000;

    /** The thread is created, not started. Without a backend the system's default is used. */
    explicit HidManager (const juce::String& threadName = "RuvaloHidThread", std::shared_ptr<HidBackend> backend = nullptr);

    /** Stops the thread (see stopHardwareThread) and frees every device. */
    ~HidManager() override;

    /** Scans at once (present units are added during this call) and starts the thread.
        Message thread; does nothing the second time. */
    void start();

    /** Tells every device's listeners connectionChanged(false) on the hardware thread, closes
        the devices and ends the thread. Waits for the thread to end and never kills it, so the
        lock is never left held. A subclass that listens to devices calls this first in its
        destructor. Message thread, without the lock held. */
    void stopHardwareThread();

    /** Read under getLock(). */
    const juce::OwnedArray<HidDevice>& getDevices() const noexcept { return devices; }
    const juce::CriticalSection& getLock() const noexcept { return lock; }

    void setDeviceSerialNumber (HidDevice* device, juce::int64 serialNumber);

    /** Called by the watcher on the message thread. */
    void deviceAdded (std::unique_ptr<HidDeviceRecord> record);
    void deviceRemoved (const HidDeviceRecord& record);

    /** Devices taken out of the list that are not freed yet. */
    int getNumRetiredDevices() const;

    HidBackend& getBackend() const noexcept { return *backend; }

    /** Called on the message thread 100 ms after the device list changed; a burst of changes
        is reported once. Devices removed before the call are freed after it, so the owner
        drops its references to them inside it. */
    std::function<void()> onDeviceListChanged;

    void timerCallback() override;
    void run() override;

private:
    friend class HidDevice;

    /** Wakes the hardware thread for a pass (any thread). */
    void requestPass();

    bool makePass();
    void openDevice (HidDevice& device);
    void closeDevice (HidDevice& device);
    void closeConnection (HidDevice& device);
    void serviceDevices();
    void readReports (HidDevice& device);
    HidWriteSlot* reportArrived (HidDevice& device, int length, int& answerLength);
    void sendAnswer (HidDevice& device, const HidWriteSlot& slot, int length);
    void relistLostDevices();
    void shutDownDevices();

    std::shared_ptr<HidBackend> backend;
    juce::CriticalSection lock;
    std::unique_ptr<HidWatcherContext> context;
    juce::OwnedArray<HidDevice> devices;
    juce::OwnedArray<HidDevice> retired;
    std::atomic<bool> passRequested{false};
    juce::Array<HidDevice*> serviced; // hardware thread: the devices of one read round
    CallbackAsyncUpdater lostDeviceUpdater{[this]
                                           { relistLostDevices(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HidManager)
};

} // namespace qvtolm
