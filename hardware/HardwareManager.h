#pragma once

#include "core/CallbackTimer.h"
#include "core/ListenerArray.h"
#include "hardware/HidManager.h"

namespace qvtolm
{

/** The one hardware manager of the process, shared and counted by the plug-in instances. It owns
    the HID layer and its thread, keeps one entry per unit, reads each unit's serial number from
    its first report, attaches a unit to at most one listener at a time and tells its connection
    list listeners of every change.

    Threads: entries and attachments are guarded by the HID layer's recursive lock, which the
    hardware thread holds while it calls listeners. Connect, disconnect, the lists and the
    reconciliation run on the message thread; the serial read on the hardware thread. Listeners
    of the connection list are called on the message thread only.

    One serial number is read at a time. A read that has not finished within a bound, or whose
    unit cannot be opened (another process holds it), gives its turn to the next unit; that unit
    rests and is tried again later. Until its serial number is known such a stuck unit is
    neither free nor counted: it cannot be linked, and it must not stand in the way of a choice
    between the units that can.

    A unit listed again after its answers failed (not a replug) is held for the listener it was
    attached to: it is neither free nor counted, and only a connect that replaces that listener
    takes it, until that listener is disconnected. */
class HardwareManager : private HidManager,
                        public HidDevice::Listener,
                        public juce::AsyncUpdater
{
public:
    static constexpr int statusFree = 2;
    static constexpr int statusInUse = 1;
    static constexpr int statusBusy = 0;

    /** How long one unit may take to send its first report while its serial number is read. */
    static constexpr int serialReadTimeoutMs = 1000;
    /** How long a unit that lost its turn waits before it is tried again. */
    static constexpr int serialRetryDelayMs = 2000;
    /** How often the read in progress is checked, while any serial number is unknown. */
    static constexpr int serialCheckIntervalMs = 100;

    struct DeviceEntry
    {
        HidDevice* device = nullptr;
        HidDevice::Listener* attachedListener = nullptr;
        bool stale = false;

        /** The listener this unit was attached to before it was listed again after failed
            answers; it is kept for that listener's replacement. */
        HidDevice::Listener* heldFor = nullptr;

        /** Serial reads of this unit that gave up their turn. */
        int turnsLost = 0;
        /** After a lost turn, until the retry delay has passed. */
        bool resting = false;
        juce::uint32 restStartedMs = 0;
    };

    /** Milliseconds, for the serial read's bound; read on the message thread only. */
    using Clock = std::function<juce::uint32()>;

    struct ConnectionInfo
    {
        juce::int64 serialNumber = -1;
        juce::int32 status = statusBusy;
        HidDevice::Listener* attachedListener = nullptr;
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
    explicit HardwareManager (std::shared_ptr<HidBackend> backend = nullptr);

    /** Stops the hardware thread first: its shutdown still calls this manager as a listener. */
    ~HardwareManager() override;

    /** The process-wide manager, made on first use; null only from inside its own construction. */
    static HardwareManager* getInstance();

    /** getInstance and retainInstance in one step under the holder's lock, so that no instance
        picks up a manager another one is deleting. */
    static HardwareManager* acquireInstance();

    /** The process-wide manager if there is one (nothing is made). */
    static HardwareManager* getInstanceWithoutCreating();

    void retainInstance();

    /** At zero the manager is taken out of the holder and deleted. */
    void releaseInstance();

    int getReferenceCount() const;

    /** A unit held for `replacing` (the listener whose link it lost) is taken only here, and
        only by its replacement. */
    bool connectBySerial (juce::int64 serialNumber, HidDevice::Listener* listener, const HidDevice::Listener* replacing = nullptr);
    bool connectToOnlyFreeDevice (HidDevice::Listener* listener, juce::int64& serialNumber);
    /** Closed units whose serial number is known: those a choice could connect. */
    int countFreeDevices() const;

    /** The listener hears connectionChanged(false) on this thread, is then in no list of the
        manager or its devices and may be deleted at once. A unit held for it is free again. */
    void disconnect (HidDevice::Listener* listener);

    ConnectionListPtr getConnectionList() const;

    void addConnectionListListener (ConnectionListListener* listener);
    void removeConnectionListListener (ConnectionListListener* listener);

    bool isHardwareThreadRunning() const { return isThreadRunning(); }

    /** Ends a serial read that took too long or whose unit cannot be opened, lets rested units
        be tried again and starts the next read. Runs on a message-thread timer. */
    void checkSerialNumberRead();

    /** Replaces the millisecond counter (tests). Message thread. */
    void setClock (Clock newClock) { clock = std::move (newClock); }

    void reportReceived (const juce::uint8* payload, int length, juce::uint8* output, int outputCapacity, int& outputLength) override;
    void connectionChanged (bool isConnected) override;
    void handleAsyncUpdate() override;

private:
    void deviceListChanged();
    void startSerialNumberRead();
    void giveUpTurn (DeviceEntry& entry, juce::uint32 now);
    static bool isStuck (const DeviceEntry& entry);
    static bool isHeld (const DeviceEntry& entry) { return entry.heldFor != nullptr; }
    DeviceEntry* findEntryAttachedTo (const HidDevice::Listener* listener) const;
    HidDevice::Listener* findOwnerBeforeRelisting (const HidDevice& device) const;
    bool attach (DeviceEntry& entry, HidDevice::Listener* listener);

    juce::OwnedArray<DeviceEntry> entries;
    CallbackTimer serialReadTimer{[this]
                                  { checkSerialNumberRead(); }};
    Clock clock;
    // The read in progress (under the lock): counted at each start, stamped by the check.
    juce::uint32 readNumber = 0;
    juce::uint32 stampedReadNumber = 0;
    juce::uint32 readStartedMs = 0;
    int failedOpensAtReadStart = 0;
    ListenerArray<ConnectionListListener> connectionListListeners;
    int referenceCount = 0; // under the holder's lock
    std::atomic<bool> shuttingDown{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HardwareManager)
};

} // namespace qvtolm
