/*
 * Queues commands and delivers them later on the message thread, one per asynchronous callback, so
 * that posting does not run listeners inside the caller. Delivery offers the front command to the
 * listeners until one returns true; an untaken command moves on to handleCommand.
 */
#include "core/CommandManager.h"
#include "core/ThreadRules.h"

namespace qvtolm
{

namespace CommandNames
{
const juce::Identifier copy ("copy");
const juce::Identifier paste ("paste");
const juce::Identifier undo ("undo");
const juce::Identifier redo ("redo");
const juce::Identifier resetPreset ("resetPreset");
const juce::Identifier revertHardwareSettings ("revertHardwareSettings");
const juce::Identifier showDeviceSelector ("showDeviceSelector");
} // namespace CommandNames

CommandManager::CommandManager() = default;

CommandManager::~CommandManager()
{
    callback.cancelPendingUpdate();
    queue.clear();
}

void CommandManager::postCommand (std::unique_ptr<Command> command)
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
    // Removed before any listener runs, so a listener that posts or dispatches from
    // commandReceived finds a queue without this command.
    queue.pop_front();

    const auto handled = listeners.callNewestFirstUntil ([&] (CommandListener& l)
                                                         { return l.commandReceived (*command); });

    if (!handled)
        handleCommand (std::move (command));

    // One turn delivers a single command, so the next turn has to be requested here while others
    // wait.
    if (!queue.empty())
        callback.triggerAsyncUpdate();
}

void CommandManager::handleCommand (std::unique_ptr<Command>)
{
}

} // namespace qvtolm
