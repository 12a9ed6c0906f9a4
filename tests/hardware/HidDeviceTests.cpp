/*
 * Checks two rules of a HID device: which state changes its owner may request, and how its
 * listeners are kept and called. Devices are created by handing records straight to the manager,
 * without plugging units into the simulated backend. The tests then call the device directly and
 * compare its state, or the order in which listeners ran.
 */
#include "hardware/HidManager.h"
#include "support/SimulatedHidBackend.h"
#include <gtest/gtest.h>

using namespace juce;
using namespace qvtolm;

TEST (HidDeviceTest, OwnersMayMakeOnlyTheRequestTransitions)
{
    // The field after is the state expected whether or not the request was accepted. From closed,
    // asking for open is refused and leaves closed, while asking for closed again is accepted and
    // changes nothing.
    struct Case
    {
        HidDevice::State to;
        bool accepted;
        HidDevice::State after;
    };

    // From closed, then (after the open request) from openRequested; open and closed only
    // come from the hardware thread.
    const std::vector<std::pair<HidDevice::State, std::vector<Case>>> table{
        {HidDevice::closed, {{HidDevice::open, false, HidDevice::closed}, {HidDevice::closeRequested, false, HidDevice::closed}, {HidDevice::closed, true, HidDevice::closed}, {HidDevice::openRequested, true, HidDevice::openRequested}}},
        {HidDevice::openRequested, {{HidDevice::open, false, HidDevice::openRequested}, {HidDevice::closeRequested, false, HidDevice::openRequested}, {HidDevice::openRequested, true, HidDevice::openRequested}, {HidDevice::closed, true, HidDevice::closed}}},
    };

    HidManager manager ("RuvaloHidThread", std::make_shared<SimulatedHidBackend>());
    auto record = std::make_unique<HidDeviceRecord>();
    record->info.path = "unit";
    manager.deviceAdded (std::move (record));
    auto* device = manager.getDevices().getFirst();
    ASSERT_NE (device, nullptr);

    // The rows form a chain on one device: the last case of the first row moves it to
    // openRequested, where the second row starts.
    for (auto& [from, cases] : table)
    {
        for (auto& c : cases)
        {
            ASSERT_EQ (device->getState(), from);
            EXPECT_EQ (device->setState (c.to), c.accepted) << from << " -> " << c.to;
            EXPECT_EQ (device->getState(), c.after) << from << " -> " << c.to;
            // Once the state has changed, further cases would no longer start from this row's
            // state, so a changing case has to come last in its row.
            if (c.after != from)
                break;
        }
    }
}

TEST (HidDeviceTest, ListenersAreKeptOnceInOrder)
{
    struct Recorder : HidDevice::Listener
    {
        Recorder (std::vector<int>& o, int i)
            : order (o)
            , id (i)
        {
        }
        void reportReceived (const uint8*, int, uint8*, int, int& outputLength) override
        {
            order.push_back (id);
            outputLength = id;
        }
        // Shared by all recorders, so it shows the order of calls across them.
        std::vector<int>& order;
        int id;
    };

    HidManager manager ("RuvaloHidThread", std::make_shared<SimulatedHidBackend>());
    auto record = std::make_unique<HidDeviceRecord>();
    record->info.path = "unit";
    manager.deviceAdded (std::move (record));

    // A second record with the same path is dropped.
    auto duplicate = std::make_unique<HidDeviceRecord>();
    duplicate->info.path = "unit";
    manager.deviceAdded (std::move (duplicate));
    ASSERT_EQ (manager.getDevices().size(), 1);

    auto* device = manager.getDevices().getFirst();
    std::vector<int> order;
    Recorder a (order, 1), b (order, 2), c (order, 3);
    // Adding a and b twice must neither double their calls nor move them back: the expected order
    // stays 1, 2, 3.
    for (auto* l : {&a, &b, &a, &c, &b})
        device->addListener (l);

    uint8 payload[4]{}, output[8]{};
    int outputLength = -1;
    device->notifyReportReceived (payload, 4, output, 8, outputLength);

    EXPECT_EQ (order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ (outputLength, 3) << "the last listener's answer stands";

    device->removeListener (&b);
    order.clear();
    device->notifyReportReceived (payload, 4, output, 8, outputLength);
    EXPECT_EQ (order, (std::vector<int>{1, 3}));
}
