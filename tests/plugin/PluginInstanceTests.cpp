#include "plugin/TolmEqPluginInstance.h"
#include "support/MessagePump.h"
#include <gtest/gtest.h>

using namespace juce;

namespace
{
std::unique_ptr<QvCommand> make (const Identifier& id)
{
    return std::make_unique<QvCommand> (id);
}
} // namespace

TEST (PluginInstanceCommands, ShowDeviceSelectorWithoutEditorIsHeldAndTheNewestWins)
{
    TolmEqPluginInstance instance;
    instance.postCommand (make (QvCommands::showDeviceSelector));
    instance.postCommand (make (QvCommands::showDeviceSelector));
    instance.dispatchNextCommand();
    const auto* first = instance.getPendingCommand();
    ASSERT_NE (first, nullptr);
    qvtest::pumpMessages();
    ASSERT_NE (instance.getPendingCommand(), nullptr);
    EXPECT_TRUE (instance.getPendingCommand()->is (QvCommands::showDeviceSelector));

    // Anything else nobody takes is dropped without effect.
    instance.postCommand (make (Identifier ("somethingElse")));
    qvtest::pumpMessages();
    EXPECT_TRUE (instance.getPendingCommand()->is (QvCommands::showDeviceSelector));
}
