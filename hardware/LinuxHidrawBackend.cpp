/*
 * Finds HID units through libudev, opens their hidraw nodes, and waits on all of them at once with
 * a single poll. A listing yields a sysfs path, which identifies the device, and a node to open;
 * open() locks the node, checks it against that path, reads the report lengths and hands the
 * descriptor to a Connection. The Connection adds its descriptor to the backend's poll list and
 * takes it out again before closing, so it must not outlive the backend. wait() only tells that
 * something may be ready; the reports themselves are fetched by readReport().
 */
#include "hardware/LinuxHidrawBackend.h"
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <juce_events/juce_events.h>
#include <libudev.h>
#include <linux/hidraw.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace qvtolm
{

class LinuxHidrawBackend::Connection : public HidConnection
{
public:
    Connection (LinuxHidrawBackend& ownerToUse, int fdToUse, const HidReportLengths& lengthsToUse, int writeTimeoutToUse)
        : owner (ownerToUse)
        , fd (fdToUse)
        , lengths (lengthsToUse)
        , writeTimeout (writeTimeoutToUse)
    {
        owner.addPollDescriptor (fd);
    }

    ~Connection() override
    {
        // The descriptor leaves the poll list before it is closed: the system may give the same
        // number to the next file opened, and wait() would then poll a stranger.
        stopReading();
        ::close (fd);
    }

    int getInputReportLength() const override { return lengths.inputReportLength; }
    int getOutputReportLength() const override { return lengths.outputReportLength; }

    int readReport (juce::uint8* buffer, int capacity) override
    {
        if (buffer == nullptr || capacity < 2)
            return -1;

        // Without numbered reports hidraw delivers the data alone; put the report-id byte
        // in front so that every report reads alike.
        const bool numbered = lengths.usesReportIds;
        // Example without report ids: for 64 data bytes HidManager passes capacity 66, so up to 65
        // bytes are read from buffer + 1, and a normal report returns 64 + 1 = 65. A longer one
        // returns 66, which the manager drops as a wrong length.
        const auto n = ::read (fd, numbered ? buffer : buffer + 1, (size_t) (numbered ? capacity : capacity - 1));

        // 0 means nothing is waiting and ends the manager's read loop until the next wake; -1
        // makes it stop reading this device.
        if (n < 0)
            return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;

        if (n == 0)
            return -1; // end of file: the device is gone

        if (numbered)
            return (int) n;

        buffer[0] = 0;
        return (int) n + 1;
    }

    bool writeReport (const juce::uint8* data, int length) override
    {
        if (data == nullptr || length < 1)
            return false;

        // The deadline covers all the retries together. With a timeout of 0 the write is still
        // tried once.
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) writeTimeout;

        for (;;)
        {
            const auto n = ::write (fd, data, (size_t) length);

            if (n == (ssize_t) length)
                return true;

            // A report goes whole or not at all.
            if (n >= 0)
                return false;

            if (errno == EINTR)
                continue;

            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return false;

            // The unsigned subtraction stays right when the millisecond counter wraps: a deadline
            // of 5 and a present count of 0xFFFFFFFB leave 10 ms.
            const auto left = (int) (deadline - juce::Time::getMillisecondCounter());
            if (left <= 0)
                return false;

            pollfd ready{fd, POLLOUT, 0};
            if (::poll (&ready, 1, left) < 0 && errno != EINTR)
                return false;
        }
    }

    void stopReading() override
    {
        // Runs once on a read failure and again from the destructor, hence the flag. The
        // descriptor stays open here; it is only no longer polled, since a failed device would
        // make each poll return at once.
        if (reading)
            owner.removePollDescriptor (fd);
        reading = false;
    }

private:
    LinuxHidrawBackend& owner;
    const int fd;
    const HidReportLengths lengths;
    const int writeTimeout;
    bool reading = true;
};

LinuxHidrawBackend::LinuxHidrawBackend()
    : udevContext (udev_new())
    , wakeFd (::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    // Room for 16 connections without allocating; the scratch list holds one entry more, for
    // wakeFd.
    pollDescriptors.reserve (16);
    pollScratch.reserve (17);
}

LinuxHidrawBackend::~LinuxHidrawBackend()
{
    closeMonitor();

    if (udevContext != nullptr)
        udev_unref (udevContext);

    if (wakeFd >= 0)
        ::close (wakeFd);
}

bool LinuxHidrawBackend::hidIdMatches (const char* hidId, juce::uint16 vendorId, juce::uint16 productId)
{
    if (hidId == nullptr)
        return false;

    unsigned int bus = 0, vendor = 0, product = 0;
    // The trailing %c catches leftover text: "0003:000004D8:0000F060" converts three fields and is
    // accepted for comparison, while the same string with a further letter converts four and is
    // refused. The bus is parsed but not compared.
    char rest = 0;
    if (std::sscanf (hidId, "%x:%x:%x%c", &bus, &vendor, &product, &rest) != 3)
        return false;

    return vendor == vendorId && product == productId;
}

juce::Array<HidDeviceInfo> LinuxHidrawBackend::findDevices (juce::uint16 vendorId, juce::uint16 productId)
{
    juce::Array<HidDeviceInfo> found;

    if (udevContext == nullptr)
        return found;

    auto* enumerate = udev_enumerate_new (udevContext);
    if (enumerate == nullptr)
        return found;

    udev_enumerate_add_match_subsystem (enumerate, "hidraw");
    udev_enumerate_scan_devices (enumerate);

    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach (entry, udev_enumerate_get_list_entry (enumerate))
    {
        auto* device = udev_device_new_from_syspath (udevContext, udev_list_entry_get_name (entry));
        if (device == nullptr)
            continue;

        // The parent belongs to the device and goes with it.
        auto* hid = udev_device_get_parent_with_subsystem_devtype (device, "hid", nullptr);
        const auto* node = udev_device_get_devnode (device);

        if (hid != nullptr && node != nullptr && hidIdMatches (udev_device_get_property_value (hid, "HID_ID"), vendorId, productId))
        {
            HidDeviceInfo info;
            info.path = juce::String::fromUTF8 (udev_device_get_syspath (device));
            info.node = juce::String::fromUTF8 (node);
            info.platformSerial = juce::String::fromUTF8 (udev_device_get_property_value (hid, "HID_UNIQ"));
            found.add (info);
        }

        // Released only now, because the node and property strings belong to the device and its
        // parent and had to be copied first.
        udev_device_unref (device);
    }

    udev_enumerate_unref (enumerate);
    return found;
}

void LinuxHidrawBackend::setDeviceChangeCallback (std::function<void()> callback)
{
    changeCallback = std::move (callback);

    // An empty callback ends the monitoring. Another callback just replaces the stored one, as
    // onMonitorReadable() looks it up at each event.
    if (changeCallback == nullptr)
    {
        closeMonitor();
        return;
    }

    if (monitor != nullptr || udevContext == nullptr)
        return;

    // The "udev" source delivers events after the udev daemon has processed its rules, so the
    // node's permissions are set by the time a rescan opens it.
    monitor = udev_monitor_new_from_netlink (udevContext, "udev");
    if (monitor == nullptr)
        return;

    if (udev_monitor_filter_add_match_subsystem_devtype (monitor, "hidraw", nullptr) < 0 || udev_monitor_enable_receiving (monitor) < 0)
    {
        closeMonitor();
        return;
    }

    // Must not block: onMonitorReadable() receives until nothing is left, and would otherwise hang
    // the message thread on its last call.
    monitorFd = udev_monitor_get_fd (monitor);
    ::fcntl (monitorFd, F_SETFL, ::fcntl (monitorFd, F_GETFL) | O_NONBLOCK);
    juce::LinuxEventLoop::registerFdCallback (monitorFd, [this] (int)
                                              { onMonitorReadable(); });
}

void LinuxHidrawBackend::onMonitorReadable()
{
    // Drains the queue, so several queued events lead to one callback.
    bool changed = false;

    while (monitor != nullptr)
    {
        auto* device = udev_monitor_receive_device (monitor);
        if (device == nullptr)
            break;

        changed = true;
        udev_device_unref (device);
    }

    if (changed && changeCallback != nullptr)
        changeCallback();
}

void LinuxHidrawBackend::closeMonitor()
{
    // Unregistered first, while the descriptor is still open; dropping the monitor closes it.
    // Resetting both fields makes a repeated call harmless and lets a later callback start a new
    // monitor.
    if (monitorFd >= 0)
        juce::LinuxEventLoop::unregisterFdCallback (monitorFd);

    if (monitor != nullptr)
        udev_monitor_unref (monitor);

    monitor = nullptr;
    monitorFd = -1;
}

int LinuxHidrawBackend::openExclusive (const char* node)
{
    if (node == nullptr || *node == 0)
        return -1;

    const auto fd = ::open (node, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;

    // The lock belongs to this opening of the node, so a second open fails even within this
    // process until the first is closed. It binds only programs that also use flock.
    if (::flock (fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close (fd);
        return -1;
    }

    return fd;
}

HidReportLengths LinuxHidrawBackend::readReportLengths (int fd)
{
    HidReportLengths lengths;

    int size = 0;
    if (::ioctl (fd, HIDIOCGRDESCSIZE, &size) == 0 && size > 0 && size <= HID_MAX_DESCRIPTOR_SIZE)
    {
        hidraw_report_descriptor descriptor{};
        // The kernel takes from this field how many bytes to copy, so it is set before the call.
        descriptor.size = (__u32) size;

        if (::ioctl (fd, HIDIOCGRDESC, &descriptor) == 0)
            lengths = parseHidReportDescriptor (descriptor.value, (size_t) size);
    }

    if (!lengths.valid)
        lengths = {};

    // A length below 2 has no data beyond the report-id byte. Each direction falls back by itself:
    // a descriptor with input 65 and no output keeps 65 and gets the default for output only.
    if (lengths.inputReportLength < 2)
        lengths.inputReportLength = defaultReportLength;
    if (lengths.outputReportLength < 2)
        lengths.outputReportLength = defaultReportLength;

    lengths.valid = true;
    return lengths;
}

// Whether the open node still is the device that was listed: the node may have been reused
// by another device since the scan.
static bool isSameDevice (int fd, const juce::String& sysPath)
{
    struct stat info;
    if (::fstat (fd, &info) != 0 || !S_ISCHR (info.st_mode))
        return false;

    char link[64];
    // For device number 240:3 this is /sys/dev/char/240:3, a link that resolves to the same kind
    // of path udev gave at the scan.
    std::snprintf (link, sizeof (link), "/sys/dev/char/%u:%u", major (info.st_rdev), minor (info.st_rdev));

    char resolved[PATH_MAX];
    if (::realpath (link, resolved) == nullptr)
        return true; // no sysfs to ask: trust the node

    return sysPath == juce::String::fromUTF8 (resolved);
}

std::unique_ptr<HidConnection> LinuxHidrawBackend::open (const HidDeviceInfo& device)
{
    const auto node = device.node.isNotEmpty() ? device.node : device.path;
    const auto fd = openExclusive (node.toRawUTF8());
    if (fd < 0)
        return nullptr;

    // Checked after opening, on the descriptor itself, so the node cannot change between check and
    // use.
    if (device.path != node && !isSameDevice (fd, device.path))
    {
        ::close (fd);
        return nullptr;
    }

    return adoptDescriptor (fd, readReportLengths (fd));
}

// Takes over fd, which the Connection closes. A negative write timeout counts as 0.
std::unique_ptr<HidConnection> LinuxHidrawBackend::adoptDescriptor (int fd, const HidReportLengths& lengths, int writeTimeout)
{
    if (fd < 0)
        return nullptr;

    // No read waits in the kernel. hidraw ignores the flag on writes, which go to the USB
    // transport and may wait there up to its timeout; the HID layer bounds what that costs.
    if (const auto flags = ::fcntl (fd, F_GETFL); flags >= 0 && (flags & O_NONBLOCK) == 0)
        ::fcntl (fd, F_SETFL, flags | O_NONBLOCK);

    return std::make_unique<Connection> (*this, fd, lengths, juce::jmax (0, writeTimeout));
}

void LinuxHidrawBackend::addPollDescriptor (int fd)
{
    const juce::SpinLock::ScopedLockType sl (pollLock);
    pollDescriptors.push_back (fd);
}

void LinuxHidrawBackend::removePollDescriptor (int fd)
{
    const juce::SpinLock::ScopedLockType sl (pollLock);
    pollDescriptors.erase (std::remove (pollDescriptors.begin(), pollDescriptors.end(), fd), pollDescriptors.end());
}

void LinuxHidrawBackend::wait (int timeoutMs)
{
    pollScratch.clear();
    pollScratch.push_back ({wakeFd, POLLIN, 0});

    {
        // Copied under the lock so that poll can wait without holding it.
        const juce::SpinLock::ScopedLockType sl (pollLock);
        for (auto fd : pollDescriptors)
            pollScratch.push_back ({fd, POLLIN, 0});
    }

    if (::poll (pollScratch.data(), (nfds_t) pollScratch.size(), timeoutMs) > 0 && (pollScratch[0].revents & POLLIN) != 0)
    {
        // Reading sets the eventfd's count back to 0, so several wakes end one wait; left unread,
        // it would end every later wait at once.
        uint64_t count = 0;
        [[maybe_unused]] const auto n = ::read (wakeFd, &count, sizeof (count));
    }
}

void LinuxHidrawBackend::wake()
{
    // The count persists, so a wake sent before wait() begins is not lost.
    const uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write (wakeFd, &one, sizeof (one));
}

} // namespace qvtolm
