#include "OvXErrorHandler.h"

#include <dlfcn.h>

#include <X11/Xlib.h>

namespace {

int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

void InstallLenientXErrorHandler()
{
    // JUCE loads Xlib at run time; bind to the same library instance.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (xlib == nullptr)
        xlib = dlopen("libX11.so.6", RTLD_LAZY);
    if (xlib == nullptr)
        return;
    using SetHandler = XErrorHandler (*)(XErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler")))
        set(IgnoreXError);
}
