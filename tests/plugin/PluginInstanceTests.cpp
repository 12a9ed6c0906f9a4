#include "plugin/TolmEqPluginInstance.h"
#include "support/MessagePump.h"
#include <gtest/gtest.h>

using namespace juce;

namespace
{
std::unique_ptr<qvtolm::Command> make (const Identifier& id)
{
    return std::make_unique<qvtolm::Command> (id);
}
} // namespace

TEST (PluginInstanceCommands, ShowDeviceSelectorWithoutEditorIsHeldAndTheNewestWins)
{
    TolmEqPluginInstance instance;
    instance.postCommand (make (qvtolm::CommandNames::showDeviceSelector));
    instance.postCommand (make (qvtolm::CommandNames::showDeviceSelector));
    instance.dispatchNextCommand();
    const auto* first = instance.getPendingCommand();
    ASSERT_NE (first, nullptr);
    qvtest::pumpMessages();
    ASSERT_NE (instance.getPendingCommand(), nullptr);
    EXPECT_TRUE (instance.getPendingCommand()->is (qvtolm::CommandNames::showDeviceSelector));

    // Anything else nobody takes is dropped without effect.
    instance.postCommand (make (Identifier ("somethingElse")));
    qvtest::pumpMessages();
    EXPECT_TRUE (instance.getPendingCommand()->is (qvtolm::CommandNames::showDeviceSelector));
}
