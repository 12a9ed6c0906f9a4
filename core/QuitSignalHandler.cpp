#include "core/QuitSignalHandler.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace qvtolm
{

namespace
{
// Written by the signal handler (only async-signal-safe calls there), read on the message thread.
int wakePipe[2] = {-1, -1};

void onQuitSignal (int signalNumber)
{
    // The next one gets the default action, so a hung quit can still be interrupted.
    std::signal (signalNumber, SIG_DFL);
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write (wakePipe[1], &byte, 1);
}

void quitOnMessageThread (int fd)
{
    char buffer[16];
    while (::read (fd, buffer, sizeof (buffer)) > 0)
    {
    }
    QuitSignalHandler::requestQuit();
}
} // namespace

bool QuitSignalHandler::install()
{
    if (wakePipe[0] >= 0)
        return true;

    if (::pipe (wakePipe) != 0)
        return false;

    for (auto fd : wakePipe)
    {
        ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) | O_NONBLOCK);
        ::fcntl (fd, F_SETFD, FD_CLOEXEC);
    }

    juce::LinuxEventLoop::registerFdCallback (wakePipe[0], quitOnMessageThread);

    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction (SIGINT, &action, nullptr);
    sigaction (SIGTERM, &action, nullptr);
    return true;
}

void QuitSignalHandler::requestQuit()
{
    // What the close button leads to: the app saves the plug-in's state, then quits.
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

} // namespace qvtolm
