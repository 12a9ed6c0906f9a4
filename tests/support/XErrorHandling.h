#pragma once

namespace qvtest
{
/** Installs the X error handlers that a JUCE application installs for itself: a console test
    process gets none, so Xlib's default handler would end the process on the first refused
    request (a window manager atom that does not exist on a bare X server, for instance).
    Errors are ignored, as in a JUCE application. Does nothing where Xlib cannot be loaded. */
void installXErrorHandlers();
} // namespace qvtest
