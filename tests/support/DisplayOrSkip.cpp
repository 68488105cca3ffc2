#include "DisplayOrSkip.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace terntest {

std::string NoDisplayReason()
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return "DISPLAY is unset";
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return std::string("cannot open ") + name;
    XCloseDisplay(display);
    return {};
}

} // namespace terntest
