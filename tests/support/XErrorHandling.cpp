#include "support/XErrorHandling.h"

#include <dlfcn.h>

namespace qvtest
{
namespace
{
// Xlib's handler types, without its headers.
using ErrorHandler = int (*) (void*, void*);
using IOErrorHandler = int (*) (void*);
using SetErrorHandler = ErrorHandler (*) (ErrorHandler);
using SetIOErrorHandler = IOErrorHandler (*) (IOErrorHandler);

int ignoreError (void*, void*)
{
    return 0;
}

int ignoreIOError (void*)
{
    return 0;
}
} // namespace

void installXErrorHandlers()
{
    // The same library JUCE loads, so the handlers are those of its connection. The handle is
    // kept open for the life of the process.
    auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr)
        return;

    auto setErrorHandler = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler"));
    auto setIOErrorHandler = reinterpret_cast<SetIOErrorHandler> (dlsym (x11, "XSetIOErrorHandler"));

    if (setErrorHandler != nullptr)
        setErrorHandler (ignoreError);
    if (setIOErrorHandler != nullptr)
        setIOErrorHandler (ignoreIOError);
}
} // namespace qvtest
