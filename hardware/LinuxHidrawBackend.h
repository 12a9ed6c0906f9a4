#pragma once

#include "hardware/HidBackend.h"
#include "hardware/HidReportDescriptor.h"
#include <poll.h>
#include <vector>

struct udev;
struct udev_monitor;

namespace qvtolm
{

/** The Linux backend on the kernel's hidraw devices: discovery through udev (the vendor and
    product of the parent HID device), change notices from a udev monitor on the message loop,
    and a rescan every second for systems where no udev daemon sends them. A device is named by
    its sysfs path, which carries the kernel's per-plug HID instance number, so a replugged unit
    is a new device even when it gets the old /dev/hidrawN. */
class LinuxHidrawBackend : public HidBackend
{
public:
    static constexpr int fallbackRescanIntervalMs = 1000;

    /** The unit's report lengths, used when the descriptor cannot be read. */
    static constexpr int defaultReportLength = 65;

    /** How long an answer may wait for the device to take it where the write itself does not
        wait (hidraw's writes wait in the kernel whatever is asked). */
    static constexpr int writeTimeoutMs = 20;

    LinuxHidrawBackend();
    ~LinuxHidrawBackend() override;

    juce::Array<HidDeviceInfo> findDevices (juce::uint16 vendorId, juce::uint16 productId) override;
    void setDeviceChangeCallback (std::function<void()> callback) override;
    int getFallbackRescanIntervalMs() const override { return fallbackRescanIntervalMs; }
    std::unique_ptr<HidConnection> open (const HidDeviceInfo& device) override;
    void wait (int timeoutMs) override;
    void wake() override;

    /** Wraps an open descriptor that delivers one report per read, as hidraw does, and makes
        it non-blocking; the connection closes it and takes part in wait(). A write waits at
        most writeTimeout milliseconds for the device. */
    std::unique_ptr<HidConnection> adoptDescriptor (int fd, const HidReportLengths& lengths, int writeTimeout = writeTimeoutMs);

    /** Whether a udev HID_ID value ("bus:vendor:product" in hex) names this vendor and product. */
    static bool hidIdMatches (const char* hidId, juce::uint16 vendorId, juce::uint16 productId);

    /** Opens read-write, non-blocking, and takes an exclusive lock so that a second opener,
        in this process or another, is refused. -1 on failure. */
    static int openExclusive (const char* node);

    /** The lengths the device's descriptor declares, with the unit's where it says nothing. */
    static HidReportLengths readReportLengths (int fd);

private:
    class Connection;

    void addPollDescriptor (int fd);
    void removePollDescriptor (int fd);
    void onMonitorReadable();
    void closeMonitor();

    ::udev* udevContext = nullptr;
    ::udev_monitor* monitor = nullptr;
    int monitorFd = -1;
    std::function<void()> changeCallback;

    int wakeFd = -1;
    juce::SpinLock pollLock;
    std::vector<int> pollDescriptors;
    std::vector<pollfd> pollScratch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinuxHidrawBackend)
};

} // namespace qvtolm
