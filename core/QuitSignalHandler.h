#pragma once

#include <juce_events/juce_events.h>

namespace qvtolm
{

/** Makes SIGINT and SIGTERM quit a standalone app as its close button does: the app is asked to
    quit on the message thread, where it saves its state first. Without this, Ctrl+C in the
    terminal that started the app, or a plain kill, ends it without saving. A second signal
    while the app is still quitting ends it at once. */
class QuitSignalHandler
{
public:
    /** Installs the handlers once per process; call on the message thread of a standalone app.
        Returns false when they could not be installed. */
    static bool install();

    /** The signal's effect without a signal: asks the app to quit on the message thread. */
    static void requestQuit();
};

} // namespace qvtolm
