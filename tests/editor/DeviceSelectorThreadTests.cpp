/*
 * Runs the menu bar's device selector against three simulated HID units and two plugin instances
 * that share one HardwareManager. The fixture plugs the units in, waits until the manager lists
 * them as free, links one unit to each instance and opens an editor on the first. The tests then
 * open the popup, call a row's button handler directly and compare what the parameter model, the
 * manager's connection list and the device button say afterwards. Effects that arrive later are
 * awaited by pumping messages, up to a time limit.
 */
#include "core/ParameterIndices.h"
#include "editor/DeviceSelectorRow.h"
#include "editor/PluginEditor.h"
#include "hardware/HardwareManager.h"
#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"
#include "support/SimulatedHidBackend.h"
#include <gtest/gtest.h>

using namespace juce;
using namespace qvtolm;

namespace
{
constexpr int waitMs = 5000;
constexpr uint32 serialA = 0x00111111;
constexpr uint32 serialB = 0x00222222;
constexpr uint32 serialC = 0xfffffff0; // past the int range: an id made from it would wrap

/** Two instances in a process whose shared manager sees three simulated units; the first one
    has its editor open. */
struct DeviceSelectorTest : testing::Test
{
    // The order matters: the backend factory and the units are in place before the first instance
    // is built, and both units are linked before the editor opens, so the editor starts out with a
    // live link.
    void SetUp() override
    {
        ASSERT_EQ (HardwareManager::getInstanceWithoutCreating(), nullptr) << "no manager left by an earlier test";
        HidBackend::setDefaultFactory ([backend = sim]
                                       { return backend; });

        // Only the first entry spells out its type; the braced ones after it take it over. The
        // order fixes the indices in units, so units[2] is the one with serialC.
        for (auto [path, serial] : {std::pair{"unit-a", serialA}, {"unit-b", serialB}, {"unit-c", serialC}})
            units.push_back (sim->plug (unitOptions (path, serial)));

        first = std::make_unique<PluginInstance>();
        second = std::make_unique<PluginInstance>();
        // Requires all three units to be free, so it can't move below the two links.
        ASSERT_TRUE (serialsRead());

        ASSERT_TRUE (linkTo (*first, serialA));
        ASSERT_TRUE (linkTo (*second, serialB));

        editor.reset (dynamic_cast<PluginEditor*> (first->createEditor()));
        ASSERT_NE (editor, nullptr);
    }

    // The editor goes before its processor, as JUCE requires. GoogleTest runs this even after a
    // failed assertion in SetUp, when some pointers may still be null; reset() accepts that.
    void TearDown() override
    {
        editor.reset();
        first.reset();
        second.reset();
        qvtest::pumpMessages (10);
        HidBackend::setDefaultFactory ({});
    }

    // Dereferences without a check, so it may only be used once the instances exist.
    static HardwareManager& manager() { return *HardwareManager::getInstanceWithoutCreating(); }

    bool serialsRead()
    {
        // Fetches a new list on each poll. A row counts once its serial is no longer negative and
        // it is free.
        return qvtest::pumpUntil ([]
                                  {
            auto list = manager().getConnectionList();
            int read = 0;
            for (auto* row : list->rows)
                if (row->serialNumber >= 0 && row->status == HardwareManager::statusFree)
                    ++read;
            return read == 3; },
                                  waitMs);
    }

    // Reads the flag in the instance's model, not the manager's list. After a click the unit can
    // already be attached while this flag still has to follow, which is why the tests wait for it
    // separately.
    static bool isConnected (PluginInstance& instance)
    {
        return (bool) instance.getParamsManager().getNonAutomatableValue (NonAutomatableParam::isConnected);
    }

    /** Remembers the serial and runs the connection attempt whenever its timer would. */
    static bool linkTo (PluginInstance& instance, int64 serial)
    {
        instance.getParamsManager().setNonAutomatableValue (nullptr, NonAutomatableParam::connectedDevSn, serial);
        return qvtest::pumpUntil ([&]
                                  {
            // Calling the callback by hand saves waiting for the timer's interval; the check keeps
            // it from running when the instance has stopped its timer.
            if (instance.isConnectionTimerRunning())
                instance.timerCallback();
            return isConnected (instance); },
                                  waitMs);
    }

    /** The listener the manager has attached to the unit with this serial. */
    static const HidDevice::Listener* attachedTo (int64 serial)
    {
        auto list = manager().getConnectionList();
        for (auto* row : list->rows)
            if (row->serialNumber == serial)
                return row->attachedListener;
        return nullptr;
    }

    MenuBar& bar() { return editor->getMenuBar(); }

    struct Row
    {
        int id;
        DeviceSelectorRow* component;
    };

    // Gives an empty vector when there is no popup, which the tests also use as the sign that the
    // selector has closed. The component is null for an item that holds some other kind of
    // component, so callers check it.
    std::vector<Row> rows()
    {
        std::vector<Row> result;
        if (auto* popup = bar().getDevicePopup())
            for (PopupMenu::MenuItemIterator it (*popup); it.next();)
                result.push_back ({it.getItem().itemID, dynamic_cast<DeviceSelectorRow*> (it.getItem().customComponent.get())});
        return result;
    }

    // Compares as int64, so serialC stays a large positive number. The pointer belongs to the
    // popup that is open now: after a click that closes it, or after reopening, the row must be
    // looked up again.
    DeviceSelectorRow* rowOf (int64 serial)
    {
        for (auto& row : rows())
            if (row.component != nullptr && row.component->getSerialNumber() == serial)
                return row.component;
        return nullptr;
    }

    // The factory lambda holds its own reference to this backend until TearDown replaces the
    // factory.
    std::shared_ptr<SimulatedHidBackend> sim = std::make_shared<SimulatedHidBackend>();
    std::vector<std::shared_ptr<SimulatedHidUnit>> units;
    std::unique_ptr<PluginInstance> first, second;
    std::unique_ptr<PluginEditor> editor;
};
} // namespace

TEST_F (DeviceSelectorTest, RowsForTheUnitHereTheUnitElsewhereAndTheFreeUnit)
{
    bar().openDeviceSelector();
    const auto all = rows();
    ASSERT_EQ (all.size(), 3u);
    for (size_t i = 0; i < all.size(); ++i)
    {
        // Ids run 1, 2, 3 because JUCE keeps 0 for a menu dismissed without a choice.
        EXPECT_EQ (all[i].id, (int) i + 1) << "ids are row numbers, not serials";
        ASSERT_NE (all[i].component, nullptr);
    }

    struct Expected
    {
        int64 serial;
        const char* button;
        bool shown, mine;
    };
    // Unit A is linked to the instance whose editor is open, so it can be disconnected here. Unit
    // B belongs to the second instance: its button has the same text but is neither shown nor
    // enabled. Unit C is free and can be connected.
    for (auto& e : {Expected{serialA, "DISCONNECT", true, true}, Expected{serialB, "DISCONNECT", false, false}, Expected{serialC, "CONNECT", true, false}})
    {
        auto* row = rowOf (e.serial);
        ASSERT_NE (row, nullptr) << e.serial;
        EXPECT_EQ (row->getButton().getButtonText(), e.button) << e.serial;
        // isShowing() needs a window on screen, so a button that is a direct child of its row
        // counts as shown too. For unit B both conditions have to be false.
        EXPECT_EQ (row->getButton().isShowing() || row->getButton().getParentComponent() == row, e.shown) << e.serial;
        EXPECT_EQ (row->getButton().isEnabled(), e.shown) << e.serial;
        EXPECT_EQ (row->isMine(), e.mine) << e.serial;
    }
    // 0xfffffff0 printed as an unsigned number; read as a signed 32-bit int it would come out as
    // -16.
    EXPECT_EQ (rowOf (serialC)->getText(), "QV TolmEq, connection ID: 4294967280");
    EXPECT_EQ (bar().getDevicePopupLookAndFeel().findColour (PopupMenu::backgroundColourId), Colour (0xff303030));
    EXPECT_EQ (bar().getDevicePopupLookAndFeel().findColour (TextButton::buttonColourId), Colour (0xff1e1e1e));

    // Opening again builds a fresh list in place of the old one.
    bar().openDeviceSelector();
    EXPECT_EQ (rows().size(), 3u);
}

TEST_F (DeviceSelectorTest, ConnectLinksAtOnceEvenWhileLinkedToAnotherUnit)
{
    bar().openDeviceSelector();
    auto* row = rowOf (serialC);
    ASSERT_NE (row, nullptr);
    // Cleared by hand, so that the true expected below can only come from the click.
    first->getParamsManager().setNonAutomatableValue (nullptr, NonAutomatableParam::shouldBeConnected, false);

    // Runs the handler synchronously, without a mouse event or the message loop. The popup closes
    // during the call, so row is not used after it.
    row->getButton().onClick();

    // Unlinked from A and linked to C within the click, without waiting for the timer.
    auto& model = first->getParamsManager();
    EXPECT_TRUE ((bool) model.getNonAutomatableValue (NonAutomatableParam::shouldBeConnected));
    EXPECT_EQ ((int64) model.getNonAutomatableValue (NonAutomatableParam::connectedDevSn), (int64) serialC);
    // Ruled out first because attachedTo() also returns null when nothing is attached, and two
    // nulls would compare equal in the next check.
    ASSERT_NE (first->getBridge(), nullptr);
    EXPECT_EQ (attachedTo (serialC), first->getBridge());
    EXPECT_EQ (attachedTo (serialA), nullptr);
    EXPECT_FALSE (first->isConnectionTimerRunning());
    EXPECT_TRUE (rows().empty()) << "the selector closes";

    // The model's flag alone is not enough: something must also have been written to unit C.
    EXPECT_TRUE (qvtest::pumpUntil ([this]
                                    { return isConnected (*first) && units[2]->getNumWrites() > 0; },
                                    waitMs));
    EXPECT_TRUE (isConnected (*second)) << "the other instance keeps its unit";
    EXPECT_FALSE (bar().getDeviceButton().isBlinking());
    EXPECT_EQ (bar().getDeviceButton().getUsbColour(), Colour (0xff0092ff));
}

TEST_F (DeviceSelectorTest, DisconnectUnlinksAndTheDeviceButtonBlinksUntilALinkIsBack)
{
    auto& model = first->getParamsManager();
    auto& device = bar().getDeviceButton();
    EXPECT_TRUE (device.getToggleState()) << "units are listed";
    EXPECT_FALSE (device.isBlinking());

    bar().openDeviceSelector();
    rowOf (serialA)->getButton().onClick();

    // Everything down to the blinking is checked before any message is pumped, so the click itself
    // must have done it.
    EXPECT_FALSE ((bool) model.getNonAutomatableValue (NonAutomatableParam::shouldBeConnected));
    EXPECT_FALSE ((bool) model.getNonAutomatableValue (NonAutomatableParam::isConnected)) << "down at once";
    EXPECT_EQ (first->getBridge(), nullptr);
    EXPECT_EQ (attachedTo (serialA), nullptr);
    EXPECT_TRUE (first->isConnectionTimerRunning());
    EXPECT_TRUE (device.isBlinking());

    // Not wanted: the timer does nothing, and the unit stays free.
    first->timerCallback();
    // Gives queued messages and timers time to bring the link back by mistake.
    qvtest::pumpMessages (50);
    EXPECT_FALSE (isConnected (*first));
    EXPECT_TRUE (device.isBlinking());

    // The free unit is offered again, and "CONNECT" brings the link back.
    bar().openDeviceSelector();
    auto* row = rowOf (serialA);
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getButton().getButtonText(), "CONNECT");
    row->getButton().onClick();
    EXPECT_EQ (attachedTo (serialA), first->getBridge());
    EXPECT_TRUE (qvtest::pumpUntil ([this]
                                    { return isConnected (*first); },
                                    waitMs));
    EXPECT_FALSE (device.isBlinking());

    // With every unit pulled the button is grey, whatever the link says.
    for (auto path : {"unit-a", "unit-b", "unit-c"})
        sim->pull (path);
    // The toggle state stands for units being listed, not for the link, so it drops once the
    // manager has noticed all three removals.
    EXPECT_TRUE (qvtest::pumpUntil ([&]
                                    { return !device.getToggleState(); },
                                    waitMs));
    EXPECT_EQ (device.getUsbColour(), Colour (0xffb3b6bd));
}

TEST_F (DeviceSelectorTest, TheMenuBarTakesTheSelectorRequestWhileTheEditorIsOpen)
{
    EXPECT_EQ (bar().getDevicePopup(), nullptr);
    first->postCommand (std::make_unique<Command> (CommandNames::showDeviceSelector));
    // The command is posted, not run in place, so the popup only appears once messages are pumped.
    EXPECT_TRUE (qvtest::pumpUntil ([this]
                                    { return rows().size() == 3; }));
    EXPECT_EQ (first->getPendingCommand(), nullptr);

    // Once the editor is closed the instance keeps it for the next one.
    editor.reset();
    first->postCommand (std::make_unique<Command> (CommandNames::showDeviceSelector));
    // With the editor gone, bar() and rows() can't be used; the pending command on the instance is
    // what shows the outcome.
    EXPECT_TRUE (qvtest::pumpUntil ([this]
                                    { return first->getPendingCommand() != nullptr; }));
}
