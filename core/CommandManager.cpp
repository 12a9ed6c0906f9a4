#include "core/CommandManager.h"
#include "core/ThreadRules.h"

namespace juce
{

namespace QvCommands
{
const Identifier copy ("copy");
const Identifier paste ("paste");
const Identifier undo ("undo");
const Identifier redo ("redo");
const Identifier resetPreset ("resetPreset");
const Identifier revertHardwareSettings ("revertHardwareSettings");
const Identifier showDeviceSelector ("showDeviceSelector");
} // namespace QvCommands

CommandManager::CommandManager() = default;

CommandManager::~CommandManager()
{
    callback.cancelPendingUpdate();
    queue.clear();
}

void CommandManager::postCommand (std::unique_ptr<QvCommand> command)
{
    QVTOLM_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

    if (command == nullptr)
        return;

    queue.push_back (std::move (command));
    callback.triggerAsyncUpdate();
}

void CommandManager::addCommandListener (CommandListener* listener)
{
    listeners.add (listener);
}

void CommandManager::removeCommandListener (CommandListener* listener)
{
    listeners.remove (listener);
}

void CommandManager::dispatchNextCommand()
{
    if (queue.empty())
        return;

    auto command = std::move (queue.front());
    queue.pop_front();

    const auto handled = listeners.callNewestFirstUntil ([&] (CommandListener& l)
                                                         { return l.commandReceived (*command); });

    if (!handled)
        handleCommand (std::move (command));

    if (!queue.empty())
        callback.triggerAsyncUpdate();
}

void CommandManager::handleCommand (std::unique_ptr<QvCommand>)
{
}

} // namespace juce
