// X window queries and input shared by the window tests.
#pragma once

#include "DisplayOrSkip.h"
#include "TempHome.h"
#include "WaitUntil.h"

#include <X11/Xlib.h>
#include <chrono>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace terntest {

// A point: in a window from its top left, or on the screen.
struct Point {
    int x = 0, y = 0;
};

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

// The viewable top-level windows.
inline std::set<::Window> ViewableTopLevels(Display* d)
{
    std::set<::Window> out;
    for (::Window w : ChildWindows(d, DefaultRootWindow(d)))
        if (ViewablePlacement(w)) out.insert(w);
    return out;
}

// A viewable top-level window that is not in `before`; 0 when none.
inline ::Window NewTopLevel(Display* d, const std::set<::Window>& before)
{
    for (::Window w : ViewableTopLevels(d))
        if (!before.count(w)) return w;
    return 0;
}

// Whether X's keyboard focus is `window` or a window inside it.
inline bool FocusWithin(Display* d, ::Window window)
{
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    const ::Window root = DefaultRootWindow(d);
    while (focus != 0 && focus != PointerRoot && focus != root) {
        if (focus == window) return true;
        ::Window r, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, focus, &r, &parent, &children, &n)) return false;
        if (children) XFree(children);
        focus = parent;
    }
    return false;
}

// Keys for a window that input opened (a menu, a popup list): waits until a top-level
// window not in `before` is viewable, then sends `keys` (xdotool's key names); empty on
// success, else what went wrong. Such a window is modal: JUCE hands it the keys that reach
// any of its windows, wherever X's focus is in them.
inline std::string KeysToNewWindow(Display* d, const std::set<::Window>& before, const std::string& keys)
{
    if (!AwaitState([&] { return NewTopLevel(d, before) != 0; }))
        return "no new window for: " + keys;
    return Xdotool("key " + keys);
}

// A click of `button` at screen point `x`,`y`, with `keys` (xdotool's names, e.g. "shift")
// held around it when given; empty on success, else what xdotool said. The move and the
// click go in one connection, which the X server handles in order: the press lands where
// the pointer went. (xdotool's `mousemove --sync` never returns when the pointer is already
// there.)
inline std::string ClickAt(int x, int y, int button = 1, const std::string& keys = "")
{
    const std::string at = "mousemove " + std::to_string(x) + " " + std::to_string(y);
    if (keys.empty()) return Xdotool(at + " click " + std::to_string(button));
    return Xdotool(at + " keydown " + keys + " click " + std::to_string(button) + " keyup " + keys);
}

// JUCE's popup menus take no mouse release in the first 250 ms of their life, so that the
// release of the press that opened one chooses nothing.
inline constexpr std::chrono::milliseconds kPopupArmed{250};

// What ClickInPopup answers when the popup closed before it could be clicked.
inline constexpr char kPopupWent[] = "the popup went before the click";

// A click at screen point `x`,`y` on a row of popup window `popup` (viewable when called),
// made once the popup is old enough to take it: kPopupArmed after this call, which comes
// after the popup was made. Empty on success, else what went wrong.
inline std::string ClickInPopup(::Window popup, int x, int y)
{
    const auto shown = std::chrono::steady_clock::now();
    if (!AwaitState([&] {
            return !ViewablePlacement(popup) || std::chrono::steady_clock::now() - shown >= kPopupArmed;
        }) ||
        !ViewablePlacement(popup))
        return kPopupWent;
    return ClickAt(x, y);
}

// How often ChooseInPopup tries a row: opens the popup where it went, clicks the row.
inline constexpr int kPopupTries = 3;

// A row of a popup (a combo's list, a menu of the menu bar) chosen with real input until
// `chosen`, the entry's own effect, holds and the popup has gone. `open` (empty when sent,
// else what went wrong) opens the popup, `popup` finds its window (0 while none is
// viewable), `row` places the click on the screen from the popup's placement.
//
// The popup is opened unless it shows (InputUntil: once more after 10 s without it), then
// its row clicked once it can take it (ClickInPopup). Under load the release of the opening
// click can reach the popup late and close it: a popup that went before its click, or went
// with no effect `resendAfter` after it, is opened again; a click the open popup did not
// take within `resendAfter` is sent again. kPopupTries tries at most, every repetition a
// `[ input  ] <what>: ...` line of the log. False when an input failed, the popup did not
// show or the effect did not come.
[[nodiscard]] inline bool ChooseInPopup(const std::string& what, const std::function<std::string()>& open,
                                        const std::function<::Window()>& popup,
                                        const std::function<Point(const XPlacement&)>& row,
                                        const std::function<bool()>& chosen,
                                        std::chrono::milliseconds resendAfter = std::chrono::seconds(10))
{
    const auto say = [&](const std::string& text) { std::cout << "[ input  ] " << what << ": " << text << std::endl; };
    const std::string waited = std::to_string(resendAfter.count()) + " ms";
    for (int attempt = 1;; ++attempt) {
        ::Window shown = popup();
        if (!shown && !InputUntil(what + ", opening the popup", open, [&] { return (shown = popup()) != 0; }))
            return false;
        const auto placed = ViewablePlacement(shown);
        const Point at = placed ? row(*placed) : Point{};
        const std::string failed = placed ? ClickInPopup(shown, at.x, at.y) : kPopupWent;
        std::string again;
        if (failed == kPopupWent) {
            again = failed + ", opened again";
        } else if (!failed.empty()) {
            say(failed);
            return false;
        } else if (WaitUntil(chosen, resendAfter)) {
            return AwaitState([&] { return !ViewablePlacement(shown); });
        } else if (ViewablePlacement(shown)) {
            again = "no effect after " + waited + ", clicked once more";
        } else {
            again = "the popup went, no effect after " + waited + ", opened again";
        }
        if (attempt == kPopupTries) {
            say(again.substr(0, again.rfind(',')) + ", no more tries");
            return false;
        }
        say(again);
    }
}

} // namespace terntest
