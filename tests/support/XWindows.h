// X window queries and input shared by the window tests.
#pragma once

#include "TempHome.h"

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace terntest {

// The child windows of `w`, bottom of the stacking order first.
inline std::vector<::Window> ChildWindows(Display* d, ::Window w)
{
    ::Window root, parent, *children = nullptr;
    unsigned int n = 0;
    std::vector<::Window> out;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) out.assign(children, children + n);
    if (children) XFree(children);
    return out;
}

// A palette's panel window: the only grandchild of the palette (the panel sits alone in
// one of the palette's child windows, whatever their stacking order); 0 when absent.
inline ::Window PanelOf(Display* d, ::Window palette)
{
    std::vector<::Window> found;
    for (::Window child : ChildWindows(d, palette)) {
        auto inner = ChildWindows(d, child);
        found.insert(found.end(), inner.begin(), inner.end());
    }
    return found.size() == 1 ? found[0] : 0;
}

// A window can go between a query and the next call: X errors are counted, not fatal.
inline int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Runs xdotool with `arguments` (bounded); empty on success, else what it said.
inline std::string Xdotool(const std::string& arguments)
{
    int status = -1;
    const std::string out = RunCapture("timeout 10 xdotool " + arguments + " 2>&1", &status);
    return status == 0 ? std::string() : "xdotool " + arguments + ": " + out;
}

} // namespace terntest
