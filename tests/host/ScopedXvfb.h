#pragma once

#include <csignal>
#include <dlfcn.h>
#include <juce_core/juce_core.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qvhost
{
/** A virtual X server for the life of the object, so hosted editors get real windows. DISPLAY
    is set for the whole process, so this must come before anything opens an X connection. */
class ScopedXvfb
{
public:
    ScopedXvfb()
    {
        for (int display = 90 + (int) (juce::Time::getMillisecondCounter() % 60); display < 250; ++display)
        {
            if (juce::File ("/tmp/.X" + juce::String (display) + "-lock").exists() || juce::File ("/tmp/.X11-unix/X" + juce::String (display)).exists())
                continue;

            if (!startServer (display))
                return;

            const auto socket = juce::File ("/tmp/.X11-unix/X" + juce::String (display));
            for (int wait = 0; wait < 500 && isServerRunning() && !socket.exists(); ++wait)
                juce::Thread::sleep (10);

            if (isServerRunning() && socket.exists() && ownsDisplay (display))
            {
                setenv ("DISPLAY", (":" + juce::String (display)).toRawUTF8(), 1);
                ok = internWindowManagerAtoms();
                return;
            }

            // Another process started a server on the same display a moment earlier: this one
            // ends, and the next number is tried.
            stopServer();
        }
    }

    ~ScopedXvfb() { stopServer(); }

    bool isRunning() const { return ok; }

private:
    // The server is told to end with this process, however it ends (an X error exits at once,
    // and a crash skips every destructor).
    bool startServer (int display)
    {
        const auto name = ":" + std::to_string (display);
        const auto pid = fork();
        if (pid < 0)
            return false;
        if (pid == 0)
        {
            prctl (PR_SET_PDEATHSIG, SIGTERM);
            execlp ("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "2600x1600x24", "-nolisten", "tcp", "-noreset", (char*) nullptr);
            _exit (127);
        }
        serverPid = pid;
        return true;
    }

    void stopServer()
    {
        if (serverPid > 0)
        {
            kill (serverPid, SIGTERM);
            waitpid (serverPid, nullptr, 0);
        }
        serverPid = -1;
    }

    // The socket may be another process's server on the same number: the lock file names the
    // server that holds the display. Its first lines may still be unwritten; then it is asked
    // again.
    bool ownsDisplay (int display) const
    {
        const juce::File lock ("/tmp/.X" + juce::String (display) + "-lock");
        for (int wait = 0; wait < 200 && isServerRunning(); ++wait)
        {
            const auto holder = lock.loadFileAsString().trim();
            if (holder.isNotEmpty())
                return holder.getIntValue() == (int) serverPid;
            juce::Thread::sleep (10);
        }
        return false;
    }

    bool isServerRunning() const { return serverPid > 0 && waitpid (serverPid, nullptr, WNOHANG) == 0; }

    // With no window manager, the atoms a window manager would create do not exist, and JUCE's
    // windowing asks for them by value 0, which the server refuses. They are made here once;
    // -noreset keeps them for the server's life.
    static bool internWindowManagerAtoms()
    {
        auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (x11 == nullptr)
            return false;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        using Sync = int (*) (void*, int);
        using CloseDisplay = int (*) (void*);
        auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
        auto sync = reinterpret_cast<Sync> (dlsym (x11, "XSync"));
        auto closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));

        bool made = false;
        if (openDisplay != nullptr && internAtom != nullptr && sync != nullptr && closeDisplay != nullptr)
        {
            if (auto* d = openDisplay (nullptr))
            {
                for (auto* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                   "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
                    internAtom (d, name, 0);
                sync (d, 0);
                closeDisplay (d);
                made = true;
            }
        }
        dlclose (x11);
        return made;
    }

    pid_t serverPid = -1;
    bool ok = false;
};

/** Whether an X display is named for this process. */
inline bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}
} // namespace qvhost
