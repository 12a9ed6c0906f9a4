#pragma once

#include <dlfcn.h>

namespace qvtest
{
/** Installs the X error handlers that a JUCE application installs for itself: a console test
    process gets none, so Xlib's default handler would end the process on the first refused
    request (a window manager atom that does not exist on a bare X server, for instance).
    Errors are ignored, as in a JUCE application. Does nothing where Xlib cannot be loaded.
    Header only, so the host tests, which link no test support, can use it too. */
inline void installXErrorHandlers()
{
    // Xlib's handler types, without its headers.
    using ErrorHandler = int (*) (void*, void*);
    using IOErrorHandler = int (*) (void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);
    using SetIOErrorHandler = IOErrorHandler (*) (IOErrorHandler);

    // The same library JUCE loads, so the handlers are those of its connection. The handle is
    // kept open for the life of the process.
    auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr)
        return;

    auto setErrorHandler = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler"));
    auto setIOErrorHandler = reinterpret_cast<SetIOErrorHandler> (dlsym (x11, "XSetIOErrorHandler"));

    if (setErrorHandler != nullptr)
        setErrorHandler ([] (void*, void*)
                         { return 0; });
    if (setIOErrorHandler != nullptr)
        setIOErrorHandler ([] (void*)
                           { return 0; });
}
} // namespace qvtest
