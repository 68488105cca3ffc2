#include "ui/Display.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace host {

bool PrepareDisplay(DisplayMode mode, std::string& error)
{
    if (mode == DisplayMode::kHeadless) {
        // Not cleared: JUCE opens ":0.0" for an empty DISPLAY, so a headless host would use
        // whatever server is there, and exit (from within Xlib, its threads still running)
        // when that server ends. Xlib refuses a name without a display number before it
        // tries any connection.
        setenv("DISPLAY", kNoDisplay, 1);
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
