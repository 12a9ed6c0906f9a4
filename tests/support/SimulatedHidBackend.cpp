/*
 * Simulates HID units in memory. Each unit has a thread that builds a report per interval and
 * queues it while the unit is plugged, open and not silent; a connection pops those reports and
 * hands writes back, whose settings then show up in later reports. The backend lists units by
 * path, opens connections and shares one event with all its units to wake a waiting reader.
 * Backend and unit each have their own mutex, and where both are needed the backend's is taken
 * first.
 */
#include "support/SimulatedHidBackend.h"
#include <algorithm>
#include <chrono>

using namespace juce;

namespace qvtolm
{

// At the limit the oldest report is dropped, which a reader sees as a gap in the report numbers.
static constexpr size_t maxQueuedReports = 256;

// Multiplies before dividing to keep precision: at 1,000,000 ticks per second, 5 ms gives
// 5,000,000 / 1000 = 5000 ticks.
static int64 msToTicks (int ms)
{
    return Time::getHighResolutionTicksPerSecond() * ms / 1000;
}

// Shares ownership of the unit, so a pulled unit stays valid until its connection goes. Destroying
// the connection is what closes the unit and lets it be opened again.
class SimulatedHidUnit::Connection : public HidConnection
{
public:
    explicit Connection (std::shared_ptr<SimulatedHidUnit> unitToUse)
        : unit (std::move (unitToUse))
    {
    }
    ~Connection() override { unit->closeConnection(); }

    int getInputReportLength() const override { return unit->options.inputReportLength; }
    int getOutputReportLength() const override { return unit->options.outputReportLength; }
    int readReport (uint8* buffer, int capacity) override { return unit->popReport (buffer, capacity); }
    bool writeReport (const uint8* data, int length) override { return unit->receiveWrite (data, length); }
    void stopReading() override {}

private:
    std::shared_ptr<SimulatedHidUnit> unit;
};

SimulatedHidUnit::SimulatedHidUnit (const Options& optionsToUse)
    : options (optionsToUse)
    , silent (optionsToUse.startSilent)
    , reportIntervalMs (jmax (1, optionsToUse.reportIntervalMs))
{
    // Started in the body, after the members are initialised, because the loop reads them at once.
    thread = std::thread ([this]
                          { threadLoop(); });
}

SimulatedHidUnit::~SimulatedHidUnit()
{
    {
        // Set under the mutex so that a waiting thread cannot test the old value and then miss the
        // notification. Both conditions are notified, since a stalled write also watches this
        // flag.
        const std::lock_guard<std::mutex> lock (mutex);
        stopping = true;
    }
    wakeUp.notify_all();
    stallEnded.notify_all();
    thread.join();
}

// Replaces one setting in the next report built and leaves the stored setting as it is, so the
// report after that is right again. An index out of range is ignored.
void SimulatedHidUnit::garbleNextReport (int index, uint8 value)
{
    const std::lock_guard<std::mutex> lock (mutex);
    if (isPositiveAndBelow (index, numSettings))
    {
        garbledIndex = index;
        garbledValue = value;
    }
}

void SimulatedHidUnit::turnKnob (int index, uint8 value)
{
    const std::lock_guard<std::mutex> lock (mutex);
    if (isPositiveAndBelow (index, numSettings))
        settings[index] = value;
}

uint8 SimulatedHidUnit::getSetting (int index) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return isPositiveAndBelow (index, numSettings) ? settings[index] : 0;
}

// Applies to later writes; echoes already pending keep the due time they were given.
void SimulatedHidUnit::setEchoDelayMs (int milliseconds)
{
    const std::lock_guard<std::mutex> lock (mutex);
    echoDelayMs = jmax (0, milliseconds);
}

void SimulatedHidUnit::setDropEchoes (bool shouldDrop)
{
    const std::lock_guard<std::mutex> lock (mutex);
    dropEchoes = shouldDrop;
}

// A positive count fails that many opens, a negative one fails them until it is changed, and 0
// fails none.
void SimulatedHidUnit::setFailOpens (int count)
{
    const std::lock_guard<std::mutex> lock (mutex);
    failOpens = count;
}

// 0 brings back the normal payload length.
void SimulatedHidUnit::setWrongPayloadLength (int length)
{
    const std::lock_guard<std::mutex> lock (mutex);
    wrongPayloadLength = jlimit (0, 4096, length);
}

void SimulatedHidUnit::setSilent (bool shouldBeSilent)
{
    const std::lock_guard<std::mutex> lock (mutex);
    silent = shouldBeSilent;
}

void SimulatedHidUnit::setReportIntervalMs (int milliseconds)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        reportIntervalMs = jmax (1, milliseconds);
    }
    wakeUp.notify_all();
}

void SimulatedHidUnit::setWriteStallMs (int milliseconds)
{
    const std::lock_guard<std::mutex> lock (mutex);
    writeStallMs = jmax (0, milliseconds);
}

// Ends the stalls in progress only. A write that arrives afterwards picks up the new generation
// and stalls for its full time.
void SimulatedHidUnit::releaseStalledWrites()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        ++stallGeneration;
    }
    stallEnded.notify_all();
}

bool SimulatedHidUnit::isWriteStalled() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return writesInStall > 0;
}

// Counts every write that has entered a stall, including those that have since left it;
// isWriteStalled() tells about the present.
int SimulatedHidUnit::getNumStalledWrites() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return stalledWrites;
}

// Counts as setFailOpens() does: negative means until changed.
void SimulatedHidUnit::setFailWrites (int count)
{
    const std::lock_guard<std::mutex> lock (mutex);
    failWrites = count;
}

std::vector<SimulatedHidUnit::Write> SimulatedHidUnit::getWrites() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return writes;
}

int SimulatedHidUnit::getNumWrites() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return (int) writes.size();
}

int64 SimulatedHidUnit::getNumReportsSent() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return reportsSent;
}

int64 SimulatedHidUnit::getNumReportsRead() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return reportsRead;
}

bool SimulatedHidUnit::isOpen() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return open;
}

bool SimulatedHidUnit::isPlugged() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return plugged;
}

int SimulatedHidUnit::getNumOpens() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return numOpens;
}

bool SimulatedHidUnit::tryOpen()
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (!plugged || open)
        return false;

    // Checked after the test for plugged and open, so an attempt that fails for those reasons does
    // not use up a planned failure.
    if (failOpens != 0)
    {
        if (failOpens > 0)
            --failOpens;
        return false;
    }

    open = true;
    ++numOpens;
    // A new connection must not read reports left from before it opened.
    queue.clear();
    return true;
}

void SimulatedHidUnit::closeConnection()
{
    const std::lock_guard<std::mutex> lock (mutex);
    open = false;
    queue.clear();
}

void SimulatedHidUnit::unplug()
{
    const std::lock_guard<std::mutex> lock (mutex);
    plugged = false;
    queue.clear();
}

// Returns -1 once the unit is unplugged, 0 when no report waits, and otherwise the number of bytes
// copied. It does not wait for a report.
int SimulatedHidUnit::popReport (uint8* buffer, int capacity)
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (!plugged)
        return -1;

    if (queue.empty())
        return 0;

    const auto report = std::move (queue.front());
    queue.pop_front();

    // A buffer smaller than the report gets its start; the rest is lost, as the report has left
    // the queue.
    const auto n = jmin ((int) report.size(), capacity);
    std::copy (report.begin(), report.begin() + n, buffer);

    ++reportsRead;
    // Payload byte k sits at index k + 1, so the four number bytes end at index reportNumberByte +
    // 4 and the size must be greater than that. A shorter report leaves lastReadReport unchanged.
    if (report.size() > (size_t) reportNumberByte + 4)
        lastReadReport = (int64) ByteOrder::bigEndianInt (report.data() + 1 + reportNumberByte);

    return n;
}

bool SimulatedHidUnit::receiveWrite (const uint8* data, int length)
{
    std::unique_lock<std::mutex> lock (mutex);

    if (writeStallMs > 0)
    {
        // The unit's mutex is free meanwhile, so the unit goes on reporting.
        ++writesInStall;
        ++stalledWrites;
        // Remembered before waiting, so that a release is noticed by the changed number even if
        // another write stalls in between.
        const auto generation = stallGeneration;
        stallEnded.wait_for (lock, std::chrono::milliseconds (writeStallMs), [&]
                             { return stallGeneration != generation || stopping; });
        --writesInStall;
    }

    // Tested after the stall because the wait gives up the mutex, and the unit may have been
    // unplugged or closed meanwhile.
    if (!plugged || !open || length < 1)
        return false;

    if (failWrites != 0)
    {
        if (failWrites > 0)
            --failWrites;
        return false;
    }

    Write w;
    w.data.assign (data, data + length);
    // Ties the write to the latest report number read before it, so a test can tell which report
    // it answers.
    w.answeredReport = lastReadReport;
    w.receivedTicks = Time::getHighResolutionTicks();
    writes.push_back (std::move (w));

    // Such a write is still recorded and succeeds, but changes no settings. The 1 is for the byte
    // ahead of the payload.
    if (dropEchoes || length < 1 + firstSettingByte + numSettings)
        return true;

    PendingEcho echo;
    echo.dueTicks = Time::getHighResolutionTicks() + msToTicks (echoDelayMs);
    std::copy (data + 1 + firstSettingByte, data + 1 + firstSettingByte + numSettings, echo.values);

    // Without a delay the next report already carries the values. Otherwise the report thread
    // applies them on its first round at or after the due time.
    if (echoDelayMs == 0)
        std::copy (echo.values, echo.values + numSettings, settings);
    else
        pendingEchoes.push_back (echo);

    return true;
}

// The caller must hold the mutex. Echoes are applied in order of arrival, so the latest write wins
// when several are due. Applying comes before remove_if, which would leave the removed entries
// with unspecified contents.
void SimulatedHidUnit::applyDueEchoes (int64 nowTicks)
{
    auto due = [nowTicks] (const PendingEcho& e)
    { return e.dueTicks <= nowTicks; };

    for (auto& e : pendingEchoes)
        if (due (e))
            std::copy (e.values, e.values + numSettings, settings);

    pendingEchoes.erase (std::remove_if (pendingEchoes.begin(), pendingEchoes.end(), due), pendingEchoes.end());
}

void SimulatedHidUnit::setInputSignal (std::shared_ptr<WaitableEvent> signal)
{
    const std::lock_guard<std::mutex> lock (mutex);
    inputSignal = std::move (signal);
}

void SimulatedHidUnit::threadLoop()
{
    // Held for the whole loop except during the wait, so each report is built from one consistent
    // set of settings.
    std::unique_lock<std::mutex> lock (mutex);
    auto next = std::chrono::steady_clock::now();

    while (!stopping)
    {
        next += std::chrono::milliseconds (reportIntervalMs);
        wakeUp.wait_until (lock, next, [this]
                           { return stopping; });

        if (stopping)
            break;

        // Catch up after a stall instead of sending a burst.
        const auto now = std::chrono::steady_clock::now();
        if (next < now)
            next = now;

        // Done before the check below, so delayed echoes still take effect while the unit is
        // closed or silent.
        applyDueEchoes (Time::getHighResolutionTicks());

        if (!plugged || !open || silent)
            continue;

        const auto payload = wrongPayloadLength > 0 ? wrongPayloadLength : payloadLength;
        // Index 0 stays zero and the payload starts after it. With a shortened payload, put()
        // drops the bytes that no longer fit.
        std::vector<uint8> report ((size_t) payload + 1, 0);
        auto* p = report.data() + 1;

        auto put = [&] (int byte, uint8 value)
        {
            if (byte < payload)
                p[byte] = value;
        };

        // Most significant byte first: serial 0x0B puts 0, 0, 0, 0x0B into payload bytes 1 to 4.
        for (int i = 0; i < 4; ++i)
            put (1 + i, (uint8) (options.serialNumber >> (8 * (3 - i))));
        for (int i = 0; i < numSettings; ++i)
            put (firstSettingByte + i, i == garbledIndex ? garbledValue : settings[i]);
        garbledIndex = -1;
        // Uses the count before it is raised below, and only its low 32 bits.
        for (int i = 0; i < 4; ++i)
            put (reportNumberByte + i, (uint8) ((uint64) reportsSent >> (8 * (3 - i))));

        const auto ticks = (uint64) Time::getHighResolutionTicks();
        // Least significant byte first, unlike the serial and report numbers above.
        for (int i = 0; i < 8; ++i)
            put (sendTicksByte + i, (uint8) (ticks >> (8 * i)));

        ++reportsSent;

        if (queue.size() >= maxQueuedReports)
            queue.pop_front();
        queue.push_back (std::move (report));

        if (inputSignal != nullptr)
            inputSignal->signal();
    }
}

SimulatedHidBackend::SimulatedHidBackend()
    : inputSignal (std::make_shared<WaitableEvent>())
{
}

// Tests and connections may keep units alive after the backend, so the units are detached from its
// event here.
SimulatedHidBackend::~SimulatedHidBackend()
{
    const std::lock_guard<std::mutex> lock (mutex);
    for (auto& unit : units)
        unit->setInputSignal (nullptr);
}

std::shared_ptr<SimulatedHidUnit> SimulatedHidBackend::plug (const SimulatedHidUnit::Options& options)
{
    std::shared_ptr<SimulatedHidUnit> unit;

    {
        const std::lock_guard<std::mutex> lock (mutex);

        // A path identifies a unit, so a second one with the same path is refused with nullptr and
        // no change is announced.
        for (auto& u : units)
            if (u->options.path == options.path)
                return nullptr;

        unit = std::make_shared<SimulatedHidUnit> (options);
        unit->setInputSignal (inputSignal);
        units.push_back (unit);
    }

    // Called once the lock is released, because notifyChange() takes the same non-recursive mutex.
    notifyChange();
    return unit;
}

// Unplugs the unit before dropping it from the list, so that an open connection gets -1 on its
// next read. An unknown path does nothing, and a pulled path is free for a new unit.
void SimulatedHidBackend::pull (const String& path)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);

        const auto it = std::find_if (units.begin(), units.end(), [&] (auto& u)
                                      { return u->options.path == path; });
        if (it == units.end())
            return;

        (*it)->unplug();
        units.erase (it);
    }

    // A pulled device wakes its reader, as a real one's hang-up does.
    inputSignal->signal();
    notifyChange();
}

std::shared_ptr<SimulatedHidUnit> SimulatedHidBackend::getUnit (const String& path) const
{
    const std::lock_guard<std::mutex> lock (mutex);

    for (auto& u : units)
        if (u->options.path == path)
            return u;

    return nullptr;
}

int SimulatedHidBackend::getNumOpenConnections() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return (int) std::count_if (units.begin(), units.end(), [] (auto& u)
                                { return u->isOpen(); });
}

// Units that are already open are listed too; only open() turns them down.
Array<HidDeviceInfo> SimulatedHidBackend::findDevices (uint16 vendorId, uint16 productId)
{
    const std::lock_guard<std::mutex> lock (mutex);
    Array<HidDeviceInfo> found;

    for (auto& u : units)
    {
        if (u->options.vendorId != vendorId || u->options.productId != productId)
            continue;

        HidDeviceInfo info;
        info.path = u->options.path;
        info.node = u->options.path;
        info.platformSerial = String (u->options.serialNumber);
        found.add (info);
    }

    return found;
}

// Waits for a callback in progress, so once this returns the old one is no longer running.
void SimulatedHidBackend::setDeviceChangeCallback (std::function<void()> callback)
{
    const std::lock_guard<std::mutex> lock (mutex);
    changeCallback = std::move (callback);
}

void SimulatedHidBackend::notifyChange()
{
    // Called under the lock so that the callback cannot be cleared while it runs.
    const std::lock_guard<std::mutex> lock (mutex);
    // The callback must not call back into methods that lock this mutex, such as findDevices() or
    // open(), on this thread.
    if (changeCallback != nullptr)
        changeCallback();
}

std::unique_ptr<HidConnection> SimulatedHidBackend::open (const HidDeviceInfo& device)
{
    std::shared_ptr<SimulatedHidUnit> unit;

    {
        const std::lock_guard<std::mutex> lock (mutex);
        for (auto& u : units)
            if (u->options.path == device.path)
                unit = u;
    }

    // The unit is opened outside the backend's lock. If it is pulled in between, the shared
    // pointer keeps it alive and tryOpen() fails because it is unplugged.
    if (unit == nullptr || !unit->tryOpen())
        return nullptr;

    return std::make_unique<SimulatedHidUnit::Connection> (std::move (unit));
}

// One event serves all units, so a wake-up does not say which of them has a report. It can also
// come from pull() or wake() with nothing to read.
void SimulatedHidBackend::wait (int timeoutMs)
{
    inputSignal->wait ((double) timeoutMs);
}

void SimulatedHidBackend::wake()
{
    inputSignal->signal();
}

} // namespace qvtolm
