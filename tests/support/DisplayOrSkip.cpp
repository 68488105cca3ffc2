#include "DisplayOrSkip.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <mutex>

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

std::optional<XPlacement> ViewablePlacement(uintptr_t id)
{
    // One connection of its own, opened once for the display DISPLAY names (again when a
    // test moves to a display of its own): a round trip per call, so the answer covers
    // every request the program's own connection has flushed.
    static std::mutex lock;
    static Display* display = nullptr;
    static std::string opened;
    const std::lock_guard<std::mutex> guard(lock);
    const char* name = std::getenv("DISPLAY");
    if (!display || opened != (name ? name : "")) {
        if (display) XCloseDisplay(display);
        display = XOpenDisplay(nullptr);
        opened = name ? name : "";
    }
    if (display == nullptr || id == 0)
        return std::nullopt;
    auto* previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XWindowAttributes a{};
    Window child = 0;
    XPlacement p;
    const bool ok = XGetWindowAttributes(display, id, &a) != 0 && a.map_state == IsViewable &&
                    XTranslateCoordinates(display, id, a.root, 0, 0, &p.x, &p.y, &child) != 0;
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!ok)
        return std::nullopt;
    p.width = a.width;
    p.height = a.height;
    return p;
}

} // namespace terntest
