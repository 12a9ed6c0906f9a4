#pragma once

#include "core/CallbackAsyncUpdater.h"
#include "core/ListenerArray.h"
#include <juce_events/juce_events.h>

namespace qvtolm
{

/** A named command; exactly one owner at a time (poster, queue, then the handler). */
class Command
{
public:
    explicit Command (const juce::Identifier& nameToUse)
        : name (nameToUse)
    {
    }
    const juce::Identifier& getName() const { return name; }
    bool is (const juce::Identifier& other) const { return name == other; }

private:
    juce::Identifier name;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Command)
};

/** The program-wide command names, shared by senders and receivers. */
namespace CommandNames
{
extern const juce::Identifier copy;
extern const juce::Identifier paste;
extern const juce::Identifier undo;
extern const juce::Identifier redo;
extern const juce::Identifier resetPreset;
extern const juce::Identifier revertHardwareSettings;
extern const juce::Identifier showDeviceSelector;
} // namespace CommandNames

class CommandListener
{
public:
    virtual ~CommandListener() = default;

    /** Returns true when the command was handled (delivery stops there). */
    virtual bool commandReceived (const Command& command) = 0;
};

/** A first-in-first-out command queue delivered one command per message-thread turn,
    newest listener first; a command nobody takes goes to handleCommand. Message thread only. */
class CommandManager
{
public:
    CommandManager();
    virtual ~CommandManager();

    void postCommand (std::unique_ptr<Command> command);
    void addCommandListener (CommandListener* listener);
    void removeCommandListener (CommandListener* listener);
    void dispatchNextCommand();

    /** Receives the commands that no listener took; the default drops them. */
    virtual void handleCommand (std::unique_ptr<Command> command);

    int getNumWaitingCommands() const { return (int) queue.size(); }

private:
    CallbackAsyncUpdater callback{[this]
                                  { dispatchNextCommand(); }};
    ListenerArray<CommandListener> listeners;
    std::deque<std::unique_ptr<Command>> queue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommandManager)
};

} // namespace qvtolm
