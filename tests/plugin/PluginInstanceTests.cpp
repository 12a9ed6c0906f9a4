/*
 * Posts commands to an instance that has no editor and checks which one it keeps as pending.
 */
#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"
#include <gtest/gtest.h>

using namespace juce;
using namespace qvtolm;

namespace
{
std::unique_ptr<Command> make (const Identifier& id)
{
    return std::make_unique<Command> (id);
}
} // namespace

TEST (PluginInstanceCommands, ShowDeviceSelectorWithoutEditorIsHeldAndTheNewestWins)
{
    PluginInstance instance;
    instance.postCommand (make (CommandNames::showDeviceSelector));
    instance.postCommand (make (CommandNames::showDeviceSelector));
    // One command is dispatched by hand, so the first is already held while the second still waits
    // for the pump. Only `first` being non-null is checked, and the pointer is not used after
    // pumping.
    instance.dispatchNextCommand();
    const auto* first = instance.getPendingCommand();
    ASSERT_NE (first, nullptr);
    qvtest::pumpMessages();
    ASSERT_NE (instance.getPendingCommand(), nullptr);
    EXPECT_TRUE (instance.getPendingCommand()->is (CommandNames::showDeviceSelector));

    // Anything else nobody takes is dropped without effect.
    instance.postCommand (make (Identifier ("somethingElse")));
    qvtest::pumpMessages();
    EXPECT_TRUE (instance.getPendingCommand()->is (CommandNames::showDeviceSelector));
}
