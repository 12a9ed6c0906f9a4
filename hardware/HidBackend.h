#pragma once

#include <functional>
#include <juce_core/juce_core.h>
#include <memory>

namespace qvtolm
{

/** One present HID interface as the platform reports it. */
struct HidDeviceInfo
{
    /** Identifies this appearance of the unit: a unit that is pulled out and plugged in again
        gets a new identity, even where the platform reuses its device node. */
    juce::String path;

    /** Where the platform opens it (a device node); may equal the path. */
    juce::String node;

    /** The serial number the platform reports, empty where it knows none. */
    juce::String platformSerial;
};

/** An opened device. Made, used and destroyed on the hardware thread (or after it ended). */
class HidConnection
{
public:
    virtual ~HidConnection() = default;

    /** Report lengths with the report-id byte included. */
    virtual int getInputReportLength() const = 0;
    virtual int getOutputReportLength() const = 0;

    /** Takes one waiting input report into the buffer, its report-id byte first (0 for a device
        without numbered reports). Returns its length, 0 when none is waiting, -1 when the device
        failed or is gone (reading should then stop). Never blocks. A report longer than the
        capacity is cut to the capacity. */
    virtual int readReport (juce::uint8* buffer, int capacity) = 0;

    /** Sends one output report (report-id byte first); false when it could not be sent within
        a few milliseconds. A platform may still hold the call longer in its kernel (Linux's
        hidraw waits for the USB transport, up to its 5 s timeout); the caller bounds that. */
    virtual bool writeReport (const juce::uint8* data, int length) = 0;

    /** Leaves the connection out of later waits (after a failed read). */
    virtual void stopReading() = 0;
};

/** The platform below the HID layer: discovery, change notices, opening and waiting. */
class HidBackend
{
public:
    virtual ~HidBackend() = default;

    /** The present devices with this vendor and product id, in enumeration order.
        Message thread. */
    virtual juce::Array<HidDeviceInfo> findDevices (juce::uint16 vendorId, juce::uint16 productId) = 0;

    /** Sets the function called when the device list may have changed (on any thread);
        an empty function stops the calls. Message thread. */
    virtual void setDeviceChangeCallback (std::function<void()> callback) = 0;

    /** How often the list should be scanned again even without a change notice (0: never),
        for systems where no notices arrive. */
    virtual int getFallbackRescanIntervalMs() const { return 0; }

    /** Opens a device for exclusive use; null when it cannot be opened. Hardware thread. */
    virtual std::unique_ptr<HidConnection> open (const HidDeviceInfo& device) = 0;

    /** Waits until an open connection may have input, wake() is called or the timeout passes.
        Hardware thread. */
    virtual void wait (int timeoutMs) = 0;

    /** Ends the current or the next wait early. Any thread. */
    virtual void wake() = 0;

    /** A monotonic millisecond count, which times the writes. Any thread. */
    virtual juce::uint32 getMillisecondCounter() const { return juce::Time::getMillisecondCounter(); }

    /** The backend of this system, or what setDefaultFactory installed. */
    static std::shared_ptr<HidBackend> createDefault();

    /** Replaces the default backend (e.g. by a simulated one for tests); an empty function
        restores the system's own. */
    static void setDefaultFactory (std::function<std::shared_ptr<HidBackend>()> factory);
};

} // namespace qvtolm
