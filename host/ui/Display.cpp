#include "ui/Display.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace host {

bool PrepareDisplay(DisplayMode mode, std::string& error)
{
    if (mode == DisplayMode::kHeadless) {
        unsetenv("DISPLAY");
        return true;
    }
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        error = "no X display (DISPLAY is not set)";
        return false;
    }
    Display* display = XOpenDisplay(name);
    if (!display) {
        error = std::string("cannot open X display ") + name;
        return false;
    }
    XCloseDisplay(display);
    return true;
}

} // namespace host
