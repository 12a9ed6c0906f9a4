/*
 * Tests the report descriptor parser on byte arrays and the Linux hidraw backend without a real
 * unit. For reading, writing and waiting, a Unix socket pair takes the place of the device node:
 * the backend adopts one end and the test plays the device at the other. Opening is tested on
 * temporary files, which can be locked and refused like a node. A connection closes the descriptor
 * it was given, so the test closes only the peer end.
 */
#include "hardware/HidReportDescriptor.h"
#include "hardware/LinuxHidrawBackend.h"
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace juce;
using namespace qvtolm;

namespace
{
// The unit: vendor page, 64 data bytes in and 64 out, no report ids.
const std::vector<uint8_t> unitDescriptor{
    0x06, 0x00, 0xFF, // usage page (vendor)
    0x09, 0x01,       // usage
    0xA1, 0x01,       // collection (application)
    0x15, 0x00,       //   logical minimum 0
    0x26, 0xFF, 0x00, //   logical maximum 255
    0x75, 0x08,       //   report size 8
    0x95, 0x40,       //   report count 64
    0x09, 0x01,       //   usage
    0x81, 0x02,       //   input
    0x95, 0x40,       //   report count 64
    0x09, 0x01,       //   usage
    0x91, 0x02,       //   output
    0xC0              // end collection
};

// Numbered reports: id 1 has 8 input bytes, id 2 has 16 (and a 4-bit field pushed and popped
// around it), output id 1 has 4 bytes; a long item in between is skipped.
const std::vector<uint8_t> numberedDescriptor{
    0xA1, 0x01,
    0x85, 0x01, 0x75, 0x08, 0x95, 0x08, 0x81, 0x02,
    0xFE, 0x02, 0x00, 0xAA, 0xBB,
    0x85, 0x02, 0x95, 0x10, 0x81, 0x02,
    0xA4, 0x75, 0x04, 0x95, 0x02, 0x81, 0x02, 0xB4,
    0x85, 0x01, 0x95, 0x04, 0x91, 0x02,
    0xC0};

// A connected pair of sockets, where fds[0] is the end handed to the backend and fds[1] the one
// the test keeps. The destructor leaves fds[0] alone, because closing it here as well could hit an
// unrelated descriptor that has since got the same number.
struct SocketPair
{
    explicit SocketPair (bool nonBlocking = true)
    {
        // SOCK_SEQPACKET keeps each send as one record, as a hidraw node keeps each report. A
        // stream socket would run reports together and hide errors at their boundaries.
        if (::socketpair (AF_UNIX, SOCK_SEQPACKET | (nonBlocking ? SOCK_NONBLOCK : 0) | SOCK_CLOEXEC, 0, fds) != 0)
            fds[0] = fds[1] = -1;
    }

    ~SocketPair()
    {
        closePeer();
    }

    void closePeer()
    {
        if (fds[1] >= 0)
            ::close (fds[1]);
        // Makes a second call harmless, since the destructor also runs after a test has closed the
        // peer itself.
        fds[1] = -1;
    }

    void send (const std::vector<uint8_t>& bytes) { ASSERT_EQ (::send (fds[1], bytes.data(), bytes.size(), 0), (ssize_t) bytes.size()); }

    /** The connection's end; the connection closes it. */
    int takeDeviceEnd() { return fds[0]; }
    // fds[0] keeps its number after takeDeviceEnd(), so a test can still inspect or fill the
    // adopted descriptor, but must not close it.
    int fds[2];
};

// Gives n bytes that count up from first and wrap after 255, so a shifted or cut report is easy to
// recognise. bytes (64, 100) runs from 100 to 163.
std::vector<uint8_t> bytes (size_t n, uint8_t first = 1)
{
    std::vector<uint8_t> v (n);
    for (size_t i = 0; i < n; ++i)
        v[i] = (uint8_t) (first + i);
    return v;
}
} // namespace

TEST (HidReportDescriptorTest, LengthsIncludeTheReportIdByte)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> descriptor;
        HidReportLengths expected;
    };

    // Lengths are the largest report's bits rounded up to bytes, plus one for the id. The unit has
    // 64 * 8 bits, so 64 + 1 = 65. In the numbered case, input id 2 has 16 bytes and two 4-bit
    // fields, so 17 + 1 = 18. Nine single bits take 2 bytes and give 3. A direction without
    // reports stays 0.
    const std::vector<Case> cases{
        {"unit", unitDescriptor, {65, 65, false, true}},
        {"numbered, push and pop, long item", numberedDescriptor, {18, 5, true, true}},
        {"only input", {0x75, 0x08, 0x95, 0x03, 0x81, 0x02}, {4, 0, false, true}},
        {"bits rounded up", {0x75, 0x01, 0x95, 0x09, 0x81, 0x02}, {3, 0, false, true}},
        {"empty", {}, {0, 0, false, false}},
        {"item cut short", {0x75, 0x08, 0x96, 0x40}, {0, 0, false, false}},
        {"long item cut short", {0xFE, 0x10, 0x00, 0x01}, {0, 0, false, false}},
        {"report id 0", {0x85, 0x00, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02}, {0, 0, true, false}},
        {"pop without push", {0xB4}, {0, 0, false, false}},
        {"absurd size", {0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02}, {0, 0, false, false}},
    };

    for (auto& c : cases)
    {
        const auto r = parseHidReportDescriptor (c.descriptor.data(), c.descriptor.size());
        EXPECT_EQ (r.valid, c.expected.valid) << c.name;
        // The lengths of a descriptor that was refused are not compared, so callers must look at
        // valid first.
        if (!c.expected.valid)
            continue;
        EXPECT_EQ (r.inputReportLength, c.expected.inputReportLength) << c.name;
        EXPECT_EQ (r.outputReportLength, c.expected.outputReportLength) << c.name;
        EXPECT_EQ (r.usesReportIds, c.expected.usesReportIds) << c.name;
    }
}

TEST (LinuxHidrawBackendTest, LengthsFallBackToTheUnitsWhereNoDescriptorCanBeRead)
{
    SocketPair pair;
    // A socket does not answer the hidraw requests for a descriptor, so the call has to fall back
    // to 65 bytes each way without report ids.
    const auto lengths = LinuxHidrawBackend::readReportLengths (pair.fds[0]);
    EXPECT_EQ (lengths.inputReportLength, 65);
    EXPECT_EQ (lengths.outputReportLength, 65);
    EXPECT_FALSE (lengths.usesReportIds);
    ::close (pair.takeDeviceEnd());
}

TEST (LinuxHidrawBackendTest, ParentHidIdMatchesVendorAndProductOnly)
{
    struct Case
    {
        const char* hidId;
        bool matches;
    };

    // The fields are bus, vendor and product in hexadecimal. The bus may differ and so may the
    // case of the digits, but a missing field or a trailing character is no match, and neither is
    // a null string.
    for (auto c : {Case{"0003:000004D8:0000F060", true},
                   Case{"0003:000004d8:0000f060", true},
                   Case{"0005:000004D8:0000F060", true},
                   Case{"0003:000004D8:0000F061", false},
                   Case{"0003:000004D9:0000F060", false},
                   Case{"0003:000004D8", false},
                   Case{"0003:000004D8:0000F060x", false},
                   Case{"", false},
                   Case{nullptr, false}})
        EXPECT_EQ (LinuxHidrawBackend::hidIdMatches (c.hidId, 0x04D8, 0xF060), c.matches) << (c.hidId != nullptr ? c.hidId : "null");
}

TEST (LinuxHidrawBackendTest, ReportsKeepTheirBoundariesAndGainTheReportIdByte)
{
    LinuxHidrawBackend backend;
    SocketPair pair;
    auto connection = backend.adoptDescriptor (pair.takeDeviceEnd(), {65, 65, false, true});
    ASSERT_NE (connection, nullptr);

    // One byte larger than a whole report, so that a longer one can be told from a complete one.
    // The 0xEE filling shows that the leading 0 is really written.
    std::vector<uint8_t> buffer (66, 0xEE);
    EXPECT_EQ (connection->readReport (buffer.data(), 66), 0) << "nothing waiting must not block or fail";

    pair.send (bytes (64, 1));
    pair.send (bytes (64, 100));
    pair.send (bytes (30, 7));
    // With the id byte added this would be 101 bytes, so the read fills the buffer and returns 66.
    // A caller expecting 65 can then reject it.
    pair.send (bytes (100, 9));

    // Input is waiting, so an unbounded wait returns.
    backend.wait (-1);

    ASSERT_EQ (connection->readReport (buffer.data(), 66), 65);
    EXPECT_EQ (buffer[0], 0);
    EXPECT_EQ (buffer[1], 1);
    EXPECT_EQ (buffer[64], 64);

    ASSERT_EQ (connection->readReport (buffer.data(), 66), 65);
    EXPECT_EQ (buffer[1], 100);

    EXPECT_EQ (connection->readReport (buffer.data(), 66), 31);
    EXPECT_EQ (connection->readReport (buffer.data(), 66), 66) << "a longer report is cut, never made to look complete";
    EXPECT_EQ (connection->readReport (buffer.data(), 66), 0);

    std::vector<uint8_t> answer (65, 0);
    answer[1] = 0x42;
    ASSERT_TRUE (connection->writeReport (answer.data(), 65));
    std::vector<uint8_t> received (200);
    // The write passes all 65 bytes on, including the leading 0. Only reading adds that byte,
    // because a device without report ids does not send one.
    ASSERT_EQ (::recv (pair.fds[1], received.data(), received.size(), 0), 65);
    EXPECT_EQ (received[0], 0);
    EXPECT_EQ (received[1], 0x42);

    pair.closePeer();
    // Differs from the 0 returned when nothing is waiting, so a caller can tell a lost device from
    // a quiet one.
    EXPECT_EQ (connection->readReport (buffer.data(), 66), -1) << "a device that went reads as failed";
    EXPECT_FALSE (connection->writeReport (answer.data(), 65));
}

TEST (LinuxHidrawBackendTest, NumberedReportsArePassedAsTheyCome)
{
    LinuxHidrawBackend backend;
    SocketPair pair;
    auto connection = backend.adoptDescriptor (pair.takeDeviceEnd(), {9, 5, true, true});

    pair.send ({2, 10, 11, 12, 13, 14, 15, 16, 17});
    std::vector<uint8_t> buffer (10);
    // With report ids in use, the first byte received already is the id. Nine bytes sent are nine
    // bytes read, with no 0 put in front.
    ASSERT_EQ (connection->readReport (buffer.data(), 10), 9);
    EXPECT_EQ (buffer[0], 2);
    EXPECT_EQ (buffer[1], 10);
}

TEST (LinuxHidrawBackendTest, AWriteNeverBlocksAndWaitsForRoomOnlyUpToItsBound)
{
    LinuxHidrawBackend backend;
    const std::vector<uint8_t> report (65, 0x11);

    // A blocking descriptor is made non-blocking: a device that takes nothing more gets a
    // failed write, not a hardware thread stuck in the kernel.
    SocketPair stalled (false);
    auto connection = backend.adoptDescriptor (stalled.takeDeviceEnd(), {65, 65, false, true});
    ASSERT_NE (connection, nullptr);
    ASSERT_NE (::fcntl (stalled.fds[0], F_GETFL) & O_NONBLOCK, 0);

    int sent = 0;
    // Nobody reads the other end, so its queue fills and a write fails once its wait for room runs
    // out. The limit of 100000 only keeps the loop finite.
    while (sent < 100000 && connection->writeReport (report.data(), 65))
        ++sent;
    EXPECT_GT (sent, 0);
    EXPECT_LT (sent, 100000) << "the peer never reads, so the device must fill up";

    std::vector<uint8_t> received (200);
    ASSERT_EQ (::recv (stalled.fds[1], received.data(), received.size(), 0), 65);
    EXPECT_EQ (received[1], 0x11);

    // A device that takes the report while the write waits: the write goes through. The bound
    // is long here so that a slow machine cannot make it run out first.
    SocketPair busy;
    auto waiting = backend.adoptDescriptor (busy.takeDeviceEnd(), {65, 65, false, true}, 10000);
    // Fills the queue directly through the adopted descriptor until the kernel refuses more, so
    // the write tested below starts with no room at all.
    while (::send (busy.fds[0], report.data(), 65, 0) == 65)
        ;
    ASSERT_EQ (errno, EAGAIN);

    std::thread drain ([&busy]
                       {
        // Gives the write time to start waiting before room appears. If the reader is quicker, the
        // write simply finds room and the test still passes.
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        std::vector<uint8_t> sink (200);
        while (::recv (busy.fds[1], sink.data(), sink.size(), MSG_DONTWAIT) > 0)
            ; });
    EXPECT_TRUE (waiting->writeReport (report.data(), 65));
    // The thread uses busy by reference, so it must end before busy is destroyed.
    drain.join();
}

TEST (LinuxHidrawBackendTest, WakeEndsAWait)
{
    // Bounded, so a wake that is lost fails the test instead of hanging it.
    constexpr int bound = 20000;
    LinuxHidrawBackend backend;
    // Comes before the wait on purpose: a wake must be remembered until the next wait, or one sent
    // just before the thread goes to sleep would be lost.
    backend.wake();
    const auto start = Time::getMillisecondCounterHiRes();
    backend.wait (bound);
    EXPECT_LT (Time::getMillisecondCounterHiRes() - start, bound / 2) << "the wait ran to its bound";
}

TEST (LinuxHidrawBackendTest, OpenIsExclusive)
{
    auto file = File::createTempFile ("hidraw");
    ASSERT_TRUE (file.replaceWithText ("x"));
    const auto path = file.getFullPathName();

    const auto first = LinuxHidrawBackend::openExclusive (path.toRawUTF8());
    ASSERT_GE (first, 0);
    // The first descriptor is still open, so a second open of the same path must fail, even within
    // one process. Closing the first makes the path available again.
    EXPECT_LT (LinuxHidrawBackend::openExclusive (path.toRawUTF8()), 0);

    ::close (first);
    const auto again = LinuxHidrawBackend::openExclusive (path.toRawUTF8());
    EXPECT_GE (again, 0);
    ::close (again);

    EXPECT_LT (LinuxHidrawBackend::openExclusive ("/nonexistent/hidraw0"), 0);
    EXPECT_LT (LinuxHidrawBackend::openExclusive (""), 0);
    file.deleteFile();
}

TEST (LinuxHidrawBackendTest, OpenRefusesANodeThatIsNotTheListedDevice)
{
    auto file = File::createTempFile ("hidraw");
    ASSERT_TRUE (file.replaceWithText ("x"));

    LinuxHidrawBackend backend;
    HidDeviceInfo info;
    info.path = "/sys/devices/virtual/hidraw/hidraw0";
    // An ordinary file that exists and can be opened, so the refusal has to come from comparing
    // the node with the device listed under info.path.
    info.node = file.getFullPathName();
    EXPECT_EQ (backend.open (info), nullptr);

    info.node = "/nonexistent/hidraw0";
    EXPECT_EQ (backend.open (info), nullptr);
    file.deleteFile();
}

TEST (LinuxHidrawBackendTest, EnumerationWithoutAUnitIsEmpty)
{
    if (std::getenv ("QVTOLM_UNIT_ATTACHED") != nullptr)
        GTEST_SKIP() << "a unit is attached";

    LinuxHidrawBackend backend;
    EXPECT_TRUE (backend.findDevices (0x04D8, 0xF060).isEmpty());
    // Zero ids must not act as a wildcard that lists whatever HID devices the machine has.
    EXPECT_TRUE (backend.findDevices (0, 0).isEmpty());
}
