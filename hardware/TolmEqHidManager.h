#pragma once

#include "core/ListenerArray.h"
#include "hardware/HidManager.h"

/** The one hardware manager of the process, shared and counted by the plug-in instances. It owns
    the HID layer and its thread, keeps one entry per unit, reads each unit's serial number from
    its first report, attaches a unit to at most one listener at a time and tells its connection
    list listeners of every change.

    Threads: entries and attachments are guarded by the HID layer's recursive lock, which the
    hardware thread holds while it calls listeners. Connect, disconnect, the lists and the
    reconciliation run on the message thread; the serial read on the hardware thread. Listeners
    of the connection list are called on the message thread only. */
class TolmEqHidManager : private juce::HidManager,
                         public juce::HidDevice::Listener,
                         public juce::AsyncUpdater
{
public:
    static constexpr int statusFree = 2;
    static constexpr int statusInUse = 1;
    static constexpr int statusBusy = 0;

    struct DeviceEntry
    {
        juce::HidDevice* device = nullptr;
        juce::HidDevice::Listener* attachedListener = nullptr;
        bool stale = false;
    };

    struct ConnectionInfo
    {
        juce::int64 serialNumber = -1;
        juce::int32 status = statusBusy;
        juce::HidDevice::Listener* attachedListener = nullptr;
    };

    struct ConnectionList
    {
        juce::OwnedArray<ConnectionInfo> rows;
    };

    static void deleteConnectionList (ConnectionList* list);
    using ConnectionListPtr = std::unique_ptr<ConnectionList, void (*) (ConnectionList*)>;

    class ConnectionListListener
    {
    public:
        virtual ~ConnectionListListener() = default;
        virtual void connectionListChanged() = 0;
    };

    /** A manager of its own, outside the process-wide holder (tests); without a backend the
        system's default is used. Starts the HID layer: present units are listed now. */
    explicit TolmEqHidManager (std::shared_ptr<qvtolm::HidBackend> backend = nullptr);

    /** Stops the hardware thread first: its shutdown still calls this manager as a listener. */
    ~TolmEqHidManager() override;

    /** The process-wide manager, made on first use; null only from inside its own construction. */
    static TolmEqHidManager* getInstance();

    /** getInstance and retainInstance in one step under the holder's lock, so that no instance
        picks up a manager another one is deleting. */
    static TolmEqHidManager* acquireInstance();

    /** The process-wide manager if there is one (nothing is made). */
    static TolmEqHidManager* getInstanceWithoutCreating();

    void retainInstance();

    /** At zero the manager is taken out of the holder and deleted. */
    void releaseInstance();

    int getReferenceCount() const;

    bool connectBySerial (juce::int64 serialNumber, juce::HidDevice::Listener* listener);
    bool connectToOnlyFreeDevice (juce::HidDevice::Listener* listener, juce::int64& serialNumber);
    int countFreeDevices() const;

    /** The listener hears connectionChanged(false) on this thread, is then in no list of the
        manager or its devices and may be deleted at once. */
    void disconnect (juce::HidDevice::Listener* listener);

    ConnectionListPtr getConnectionList() const;

    void addConnectionListListener (ConnectionListListener* listener);
    void removeConnectionListListener (ConnectionListListener* listener);

    bool isHardwareThreadRunning() const { return isThreadRunning(); }

    void reportReceived (const juce::uint8* payload, int length, juce::uint8* output, int outputCapacity, int& outputLength) override;
    void connectionChanged (bool isConnected) override;
    void handleAsyncUpdate() override;

private:
    void deviceListChanged();
    void startSerialNumberRead();
    DeviceEntry* findEntryAttachedTo (const juce::HidDevice::Listener* listener) const;
    bool attach (DeviceEntry& entry, juce::HidDevice::Listener* listener);

    juce::OwnedArray<DeviceEntry> entries;
    qvtolm::ListenerArray<ConnectionListListener> connectionListListeners;
    int referenceCount = 0; // under the holder's lock
    std::atomic<bool> shuttingDown{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolmEqHidManager)
};
