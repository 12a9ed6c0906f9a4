#pragma once

#include <juce_core/juce_core.h>

namespace qvhost
{
/** A window manager on the current display while the object lives, when one is installed, so
    that windows get frames as on a user's desktop. Header-only: the unit tests use it as well as
    the host. */
class ScopedWindowManager
{
public:
    static constexpr const char* path = "/usr/bin/openbox";

    static bool isInstalled() { return juce::File (path).existsAsFile(); }

    /** Starts it, then hands wait the milliseconds to let pass: it has no readiness signal, and
        it is up well before they are over. */
    template <typename Wait>
    explicit ScopedWindowManager (Wait&& wait)
    {
        started = isInstalled() && process.start (juce::StringArray{path, "--sm-disable"}, 0);
        if (started)
            wait (startUpMs);
    }

    ~ScopedWindowManager()
    {
        if (process.isRunning())
            process.kill();
    }

    bool hasStarted() const { return started; }
    bool isRunning() const { return process.isRunning(); }

private:
    static constexpr int startUpMs = 1000;

    juce::ChildProcess process;
    bool started = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedWindowManager)
};
} // namespace qvhost
