#pragma once

#include <dlfcn.h>
#include <juce_core/juce_core.h>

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

            juce::StringArray command{"Xvfb", ":" + juce::String (display), "-screen", "0", "2600x1600x24", "-nolisten", "tcp", "-noreset"};
            if (!server.start (command, 0))
                return;

            const auto socket = juce::File ("/tmp/.X11-unix/X" + juce::String (display));
            for (int wait = 0; wait < 500 && server.isRunning() && !socket.exists(); ++wait)
                juce::Thread::sleep (10);

            if (server.isRunning() && socket.exists())
            {
                setenv ("DISPLAY", (":" + juce::String (display)).toRawUTF8(), 1);
                ok = internWindowManagerAtoms();
                return;
            }
        }
    }

    ~ScopedXvfb()
    {
        if (server.isRunning())
            server.kill();
    }

    bool isRunning() const { return ok; }

private:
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

    juce::ChildProcess server;
    bool ok = false;
};

/** Whether an X display is named for this process. */
inline bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}
} // namespace qvhost
