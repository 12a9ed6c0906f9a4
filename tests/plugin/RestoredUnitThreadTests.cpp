#include "support/SavedState.h"
#include "support/SimulatedProcess.h"

using namespace juce;
using namespace qvtolm;

using qvtest::SimulatedProcess;

// The connection timer may fire in the first message-loop turn after a restore: it must already
// see the unit the restored state remembers.
TEST_F (SimulatedProcess, AConnectionAttemptRightAfterARestoreLinksOnlyTheRememberedUnit)
{
    auto other = plug ("unit-a", 0x0A);
    auto& instance = newInstance();
    auto& model = instance.getParamsManager();
    ASSERT_TRUE (serialsRead (1));

    const auto state = qvtest::stateOf (instance);
    auto tree = ValueTree::readFromData (state.getData(), state.getSize());
    tree.getChildWithName ("SETTINGS").getChild (NonAutomatableParam::connectedDevSn).setProperty ("VALUE", (int64) 0x0B, nullptr);
    const auto bytes = qvtest::toBytes (tree);

    // Not qvtest::restore: the timer must fire before any message-loop turn.
    instance.setStateInformation (bytes.getData(), (int) bytes.getSize());
    instance.timerCallback();
    qvtest::pumpMessages (100);
    EXPECT_EQ ((int64) model.getNonAutomatableValue (NonAutomatableParam::connectedDevSn), 0x0B);
    EXPECT_FALSE (isConnected (instance)) << "the only free unit is not the remembered one";

    auto remembered = plug ("unit-b", 0x0B);
    ASSERT_TRUE (serialsRead (2) || isConnected (instance));
    ASSERT_TRUE (link (instance));
    EXPECT_EQ ((int64) model.getNonAutomatableValue (NonAutomatableParam::connectedDevSn), 0x0B);

    auto list = HardwareManager::getInstanceWithoutCreating()->getConnectionList();
    for (auto* row : list->rows)
    {
        const auto mine = row->attachedListener != nullptr && row->attachedListener == instance.getBridge();
        EXPECT_EQ (mine, row->serialNumber == 0x0B) << row->serialNumber;
    }
}
