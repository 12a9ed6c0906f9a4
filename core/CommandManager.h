#pragma once

#include "core/ListenerArray.h"
#include <juce_events/juce_events.h>

namespace juce
{

/** A named command; exactly one owner at a time (poster, queue, then the handler). */
class QvCommand
{
public:
    explicit QvCommand (const Identifier& nameToUse)
        : name (nameToUse)
    {
    }
    const Identifier& getName() const { return name; }
    bool is (const Identifier& other) const { return name == other; }

private:
    Identifier name;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvCommand)
};

/** The program-wide command names, shared by senders and receivers. */
namespace QvCommands
{
extern const Identifier copy;
extern const Identifier paste;
extern const Identifier undo;
extern const Identifier redo;
extern const Identifier resetPreset;
extern const Identifier revertHardwareSettings;
extern const Identifier showDeviceSelector;
} // namespace QvCommands

class CommandListener
{
public:
    virtual ~CommandListener() = default;

    /** Returns true when the command was handled (delivery stops there). */
    virtual bool commandReceived (const QvCommand& command) = 0;
};

/** A first-in-first-out command queue delivered one command per message-thread turn,
    newest listener first; a command nobody takes goes to handleCommand. Message thread only. */
class CommandManager
{
public:
    CommandManager();
    virtual ~CommandManager();

    void postCommand (std::unique_ptr<QvCommand> command);
    void addCommandListener (CommandListener* listener);
    void removeCommandListener (CommandListener* listener);
    void dispatchNextCommand();

    /** Receives the commands that no listener took; the default drops them. */
    virtual void handleCommand (std::unique_ptr<QvCommand> command);

    int getNumWaitingCommands() const { return (int) queue.size(); }

private:
    class CommandAsyncCallback : public AsyncUpdater
    {
    public:
        explicit CommandAsyncCallback (CommandManager& ownerToUse)
            : owner (ownerToUse)
        {
        }
        void handleAsyncUpdate() override { owner.dispatchNextCommand(); }

    private:
        CommandManager& owner;
    };

    CommandAsyncCallback callback{*this};
    qvtolm::ListenerArray<CommandListener> listeners;
    std::deque<std::unique_ptr<QvCommand>> queue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommandManager)
};

} // namespace juce
