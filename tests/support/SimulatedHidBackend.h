#pragma once

#include "hardware/HidBackend.h"
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace qvtolm
{

/** A stand-in for one unit, for tests and benchmarks. Its own thread sends input reports
    (report-id byte 0 and a 64-byte payload) while it is open: the serial number big-endian in
    payload bytes 1..4, the ten settings in bytes 11..20, a report number big-endian in bytes
    21..24 and the send time in high-resolution ticks, little-endian, in bytes 55..62. Settings
    received in output reports (payload bytes 11..20 at report bytes 12..21) show in later
    reports. All operations are safe on any thread. */
class SimulatedHidUnit
{
public:
    static constexpr int payloadLength = 64;
    static constexpr int firstSettingByte = 11;
    static constexpr int numSettings = 10;
    static constexpr int reportNumberByte = 21;
    static constexpr int sendTicksByte = 55;

    struct Options
    {
        juce::String path;
        juce::uint32 serialNumber = 0;
        juce::uint16 vendorId = 0x04D8;
        juce::uint16 productId = 0xF060;
        int reportIntervalMs = 5;
        int inputReportLength = 65;
        int outputReportLength = 65;
        bool startSilent = false; // sends nothing until setSilent (false)
    };

    /** One output report as received, with the number of the newest input report read before
        it (the report it answers; -1 when none was read yet). */
    struct Write
    {
        std::vector<juce::uint8> data;
        juce::int64 answeredReport = -1;
        juce::int64 receivedTicks = 0;
    };

    explicit SimulatedHidUnit (const Options& options);
    ~SimulatedHidUnit();

    const Options& getOptions() const noexcept { return options; }

    /** The unit's own knob: the setting shows in the next reports. index 0..9 is payload byte
        11 + index. */
    void turnKnob (int index, juce::uint8 value);
    juce::uint8 getSetting (int index) const;

    /** Received settings show this long after they arrive. */
    void setEchoDelayMs (int milliseconds);
    /** Received reports are recorded but not applied. */
    void setDropEchoes (bool shouldDrop);
    /** The next count opens fail; -1 makes every open fail, 0 none. */
    void setFailOpens (int count);
    /** Sends payloads of this length instead of 64 (0 restores the right length). */
    void setWrongPayloadLength (int length);
    /** The next report carries this value in payload byte 11 + index instead of the setting
        (a byte garbled on the way; the setting itself is kept). */
    void garbleNextReport (int index, juce::uint8 value);
    /** Stops sending reports while set. */
    void setSilent (bool shouldBeSilent);
    void setReportIntervalMs (int milliseconds);
    /** Each write waits this long before it is taken, as a blocking write to a stalled device
        does (0: none); releaseStalledWrites ends the waits early. */
    void setWriteStallMs (int milliseconds);
    void releaseStalledWrites();
    /** True while a write waits in its stall. */
    bool isWriteStalled() const;
    int getNumStalledWrites() const;
    /** The next count writes fail and are not recorded; -1 makes every write fail, 0 none. */
    void setFailWrites (int count);

    std::vector<Write> getWrites() const;
    int getNumWrites() const;
    juce::int64 getNumReportsSent() const;
    juce::int64 getNumReportsRead() const;
    bool isOpen() const;
    bool isPlugged() const;
    int getNumOpens() const;

private:
    friend class SimulatedHidBackend;
    class Connection;

    bool tryOpen();
    void closeConnection();
    void unplug();
    int popReport (juce::uint8* buffer, int capacity);
    bool receiveWrite (const juce::uint8* data, int length);
    void setInputSignal (std::shared_ptr<juce::WaitableEvent> signal);
    void threadLoop();
    void applyDueEchoes (juce::int64 nowTicks);

    const Options options;
    mutable std::mutex mutex;
    std::condition_variable wakeUp;
    std::condition_variable stallEnded;
    std::shared_ptr<juce::WaitableEvent> inputSignal;

    juce::uint8 settings[numSettings]{};
    std::deque<std::vector<juce::uint8>> queue;
    std::vector<Write> writes;
    struct PendingEcho
    {
        juce::int64 dueTicks;
        juce::uint8 values[numSettings];
    };
    std::vector<PendingEcho> pendingEchoes;

    int echoDelayMs = 0;
    bool dropEchoes = false;
    int failOpens = 0;
    int wrongPayloadLength = 0;
    int garbledIndex = -1;
    juce::uint8 garbledValue = 0;
    bool silent = false;
    int writeStallMs = 0;
    int writesInStall = 0;
    int stalledWrites = 0;
    juce::int64 stallGeneration = 0;
    int failWrites = 0;
    int reportIntervalMs;
    bool plugged = true;
    bool open = false;
    bool stopping = false;
    int numOpens = 0;
    juce::int64 reportsSent = 0;
    juce::int64 reportsRead = 0;
    juce::int64 lastReadReport = -1;

    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (SimulatedHidUnit)
};

/** The options most tests plug a unit with: reports every intervalMs, so that a test waits
    little for them. */
inline SimulatedHidUnit::Options unitOptions (const juce::String& path, juce::uint32 serial, int intervalMs = 2, bool startSilent = false)
{
    SimulatedHidUnit::Options o;
    o.path = path;
    o.serialNumber = serial;
    o.reportIntervalMs = intervalMs;
    o.startSilent = startSilent;
    return o;
}

/** A backend of simulated units: plug and pull them, and the manager finds, opens and reads
    them as it would real ones. */
class SimulatedHidBackend : public HidBackend
{
public:
    SimulatedHidBackend();
    ~SimulatedHidBackend() override;

    /** Its millisecond counter moves only by advanceClock, so that a test decides how long a
        write took. Any thread. */
    juce::uint32 getMillisecondCounter() const override { return clockMs.load(); }
    void advanceClock (int milliseconds) { clockMs.fetch_add ((juce::uint32) juce::jmax (0, milliseconds)); }

    /** Plugs a new unit in and tells the watcher. A path that is already plugged is refused
        (null). */
    std::shared_ptr<SimulatedHidUnit> plug (const SimulatedHidUnit::Options& options);

    /** Pulls the unit with this path out; its connection fails from now on. */
    void pull (const juce::String& path);

    std::shared_ptr<SimulatedHidUnit> getUnit (const juce::String& path) const;
    int getNumOpenConnections() const;

    juce::Array<HidDeviceInfo> findDevices (juce::uint16 vendorId, juce::uint16 productId) override;
    void setDeviceChangeCallback (std::function<void()> callback) override;
    std::unique_ptr<HidConnection> open (const HidDeviceInfo& device) override;
    void wait (int timeoutMs) override;
    void wake() override;

private:
    void notifyChange();

    mutable std::mutex mutex;
    std::vector<std::shared_ptr<SimulatedHidUnit>> units;
    std::function<void()> changeCallback;
    std::shared_ptr<juce::WaitableEvent> inputSignal;
    std::atomic<juce::uint32> clockMs{0};

    JUCE_DECLARE_NON_COPYABLE (SimulatedHidBackend)
};

} // namespace qvtolm
