/*
 * Tests the queue that carries commands from posting to the listeners. Posting only stores a
 * command; a dispatch takes one and offers it to the listeners from newest to oldest until one
 * takes it. A command nobody takes ends in the queue's own handler, which the recording subclass
 * overrides to log the name.
 */
#include "core/CommandManager.h"
#include "support/MessagePump.h"
#include <gtest/gtest.h>

using namespace juce;
using namespace qvtolm;

namespace
{
struct Recorder : CommandListener
{
    Recorder (std::vector<String>& logToUse, String nameToUse, bool takesToUse)
        : log (logToUse)
        , name (nameToUse)
        , takes (takesToUse)
    {
    }

    bool commandReceived (const Command& command) override
    {
        log.push_back (name + ":" + command.getName().toString());
        return takes;
    }

    std::vector<String>& log;
    String name;
    bool takes;
};

struct RecordingQueue : CommandManager
{
    void handleCommand (std::unique_ptr<Command> command) override { unhandled.push_back (command->getName().toString()); }
    std::vector<String> unhandled;
};

std::unique_ptr<Command> make (const Identifier& id)
{
    return std::make_unique<Command> (id);
}
} // namespace

TEST (CommandQueue, DeliversOnePerTurnInOrderNewestListenerFirst)
{
    std::vector<String> log;
    RecordingQueue queue;
    Recorder model (log, "model", true), menu (log, "menu", false);
    queue.addCommandListener (&model);
    queue.addCommandListener (&menu);
    // Neither the second registration of the menu nor the null below may add an entry, or the log
    // would show extra deliveries.
    queue.addCommandListener (&menu);
    queue.addCommandListener (nullptr);

    queue.postCommand (make (CommandNames::undo));
    queue.postCommand (make (CommandNames::copy));
    queue.postCommand (make (CommandNames::redo));
    EXPECT_TRUE (log.empty()) << "nothing is delivered while posting";

    // Dispatching by hand delivers one of the three posted commands and leaves two for the message
    // loop.
    queue.dispatchNextCommand();
    EXPECT_EQ (log, (std::vector<String>{"menu:undo", "model:undo"})) << "one command per callback; menu registered once";
    EXPECT_EQ (queue.getNumWaitingCommands(), 2);

    qvtest::pumpMessages();
    // Three commands heard by two listeners make six entries, with the model at the odd positions.
    EXPECT_EQ (log.size(), 6u);
    EXPECT_EQ (log[3], "model:copy");
    EXPECT_EQ (log[5], "model:redo");
    EXPECT_TRUE (queue.unhandled.empty());

    // With the model gone, the menu hears the command but declines it, so it falls through to the
    // handler.
    queue.removeCommandListener (&model);
    queue.postCommand (make (CommandNames::resetPreset));
    qvtest::pumpMessages();
    EXPECT_EQ (queue.unhandled, (std::vector<String>{"resetPreset"}));
    queue.removeCommandListener (&menu);
}

TEST (CommandQueue, WaitingCommandsAreDroppedWithTheQueue)
{
    std::vector<String> log;
    Recorder model (log, "model", true);
    auto queue = std::make_unique<RecordingQueue>();
    queue->addCommandListener (&model);
    queue->postCommand (make (CommandNames::paste));
    queue->postCommand (make (CommandNames::undo));
    ASSERT_EQ (queue->getNumWaitingCommands(), 2);

    // The queue goes away with two commands waiting. Pumping afterwards gives any callback still
    // pending the chance to run and show up in the log.
    queue.reset();
    qvtest::pumpMessages();
    EXPECT_TRUE (log.empty()) << "a command was delivered after its queue was gone: " << log.front();
}
