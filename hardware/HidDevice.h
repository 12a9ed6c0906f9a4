#pragma once

#include "core/ListenerArray.h"
#include "hardware/HidBackend.h"
#include <atomic>

namespace qvtolm
{

class HidManager;

/** The I/O block of one device. Touched on the hardware thread only, except its path and
    platform data, which are fixed when it is made. */
struct HidDeviceRecord
{
    HidDeviceInfo info;

    /** Open while the device is open ("the handle"). */
    std::unique_ptr<HidConnection> connection;

    /** Report lengths with the report-id byte included; 0 until the first open. */
    int inputReportLength = 0;
    int outputReportLength = 0;

    /** One byte longer than the input report, so that a longer report shows as one. */
    juce::HeapBlock<juce::uint8> inputBuffer;

    /** True while reports of the open connection are being read. */
    bool readPending = false;

    /** Answers in a row that could not be sent. */
    int failedWrites = 0;

    const juce::String& getPath() const noexcept { return info.path; }
};

/** One unit, owned by HidManager. */
class HidDevice
{
public:
    /** Values are part of the interface. */
    enum State : juce::int32
    {
        closed = 0,
        openRequested = 1,
        open = 2,
        closeRequested = 3
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Called on the hardware thread for each complete input report. payload points at the
            byte after the report id and holds length bytes. To answer, write the report into
            output from byte 1 on (byte 0 is the report id, always sent as 0) and set
            outputLength to the bytes to send, the report-id byte included; outputLength is -1
            on entry, and an answer longer than outputCapacity is not sent. */
        virtual void reportReceived (const juce::uint8* payload, int length, juce::uint8* output, int outputCapacity, int& outputLength) = 0;

        /** True when the device was opened (hardware thread); false when it was closed,
            removed or shut down (hardware or message thread). */
        virtual void connectionChanged (bool isConnected) { juce::ignoreUnused (isConnected); }
    };

    HidDevice (std::unique_ptr<HidDeviceRecord> record, HidManager& owner);
    ~HidDevice();

    State getState() const noexcept { return (State) state.load(); }

    /** Requests a change of state from any thread. Only closed -> openRequested,
        open -> closeRequested and openRequested -> closed (a withdrawn request) are taken;
        asking for the current state is accepted and changes nothing. Returns whether the
        device is now in the state asked for. */
    bool setState (State newState);

    /** -1 until the owner has read it from the unit. */
    juce::int64 getSerialNumber() const noexcept { return serialNumber.load(); }

    /** Opens that failed since the device was listed; an owner waiting for it can tell a unit
        that cannot be opened from one that is only slow. */
    int getNumFailedOpens() const noexcept { return failedOpens.load(); }

    const juce::String& getPath() const noexcept { return record->getPath(); }
    const HidDeviceInfo& getInfo() const noexcept { return record->info; }

    /** Listed again because the answers of the device with this path kept failing: the same
        appearance of the unit, not a replug. */
    bool isRelisting() const noexcept { return relisting; }

    /** Appends the listener unless present. Any thread; takes the manager's lock, so once
        removeListener has returned the listener is not called again. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    int getNumListeners() const;

    void notifyConnected();
    void notifyDisconnected();
    void notifyReportReceived (const juce::uint8* payload, int length, juce::uint8* output, int outputCapacity, int& outputLength);

private:
    friend class HidManager;

    /** Transitions only the hardware thread and the removal make. */
    bool changeState (State expected, State newState) noexcept;
    void forceState (State newState) noexcept { state.store (newState); }

    template <typename Call>
    void callListeners (Call&& call);

    std::unique_ptr<HidDeviceRecord> record;
    HidManager& owner;
    std::atomic<juce::int32> state{closed};
    ListenerArray<Listener> listeners; // under the manager's lock
    std::atomic<juce::int64> serialNumber{-1};
    std::atomic<juce::int32> failedOpens{0};
    std::atomic<bool> lost{false}; // its answers kept failing; listed again as a new device
    bool ownerReleased = false;
    bool relisting = false; // set once, before the owner sees the device

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HidDevice)
};

} // namespace qvtolm
