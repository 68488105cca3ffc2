/*
 * Answers the window service's questions with Xlib calls on JUCE's display connection. Each public
 * query takes JUCE's X lock first, then fetches the display, and gives its empty answer when the
 * display or window is missing. Child and sibling lookups both read the tree through ChildrenOf,
 * so they share one stacking order.
 */
#include "ui/X11WindowService.h"

// Must precede the JUCE include: it makes that header bring in the X headers and the XWindowSystem
// classes used below.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <vector>

namespace host {

namespace {

// Xlib's default handler ends the process on a protocol error. Returning instead lets a query
// about a destroyed window fail with a zero result, which the callers test.
int LenientErrorHandler(Display*, XErrorEvent*) { return 0; }

// The children of `window` in stacking order, bottom-most first; empty on failure.
std::vector<NativeWindow> ChildrenOf(Display* display, NativeWindow window)
{
    std::vector<NativeWindow> out;
    if (!display || !window) return out;
    // Sends the requests still queued on this connection and waits until the server has handled
    // them, so the tree includes windows just made or restacked.
    XSync(display, False);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, static_cast<::Window>(window), &root, &parent, &children, &count)) return out;
    for (unsigned int i = 0; i < count; ++i) out.push_back(children[i]);
    // Xlib allocates the child list, and the caller must free it; it is null for a window without
    // children.
    if (children) XFree(children);
    return out;
}

} // namespace

// The handler is process-wide, so it also covers X errors raised outside this class.
X11WindowService::X11WindowService() { XSetErrorHandler(LenientErrorHandler); }

X11WindowService::~X11WindowService() = default;

void* X11WindowService::JuceDisplay()
{
    // Unlike getInstanceWithoutCreating, this makes JUCE's window system if there is none yet.
    auto* system = juce::XWindowSystem::getInstance();
    return system ? system->getDisplay() : nullptr;
}

NativeWindow X11WindowService::PlatformWindow(const IWindow& window)
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* display = static_cast<Display*>(JuceDisplay());
    const NativeWindow system = window.GetSystemWindow();
    if (!display || !system) return 0;
    XWindowAttributes attributes;
    // The attributes are not used; the call only proves that the stored ID still names a window.
    return XGetWindowAttributes(display, static_cast<::Window>(system), &attributes) ? system : 0;
}

NativeWindow X11WindowService::FirstChild(NativeWindow parent)
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto children = ChildrenOf(static_cast<Display*>(JuceDisplay()), parent);
    return children.empty() ? 0 : children.front();
}

NativeWindow X11WindowService::NextSibling(NativeWindow window)
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* display = static_cast<Display*>(JuceDisplay());
    if (!display || !window) return 0;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    XSync(display, False);
    if (!XQueryTree(display, static_cast<::Window>(window), &root, &parent, &children, &count)) return 0;
    // Only the parent was wanted from this query; the window's own children are freed unread.
    if (children) XFree(children);
    auto siblings = ChildrenOf(display, parent);
    // The bound leaves out the topmost window, which has no successor, and writing it as i + 1
    // avoids underflow on an empty list. With siblings 10, 20, 30, window 20 gives 30 and window
    // 30 gives 0.
    for (size_t i = 0; i + 1 < siblings.size(); ++i)
        if (siblings[i] == window) return siblings[i + 1];
    return 0;
}

std::optional<PMPoint> X11WindowService::ScreenOrigin(NativeWindow window)
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* display = static_cast<Display*>(JuceDisplay());
    if (!display || !window) return std::nullopt;
    XSync(display, False);
    ::Window child = 0;
    int x = 0, y = 0;
    // Maps the window's own point (0, 0) to root coordinates, which accounts for every parent in
    // between. Xlib requires the child result, but it is not used.
    if (!XTranslateCoordinates(display, static_cast<::Window>(window), DefaultRootWindow(display), 0, 0, &x, &y,
                               &child))
        return std::nullopt;
    return PMPoint{double(x), double(y)};
}

void X11WindowService::Raise(NativeWindow window)
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* display = static_cast<Display*>(JuceDisplay());
    if (!display || !window) return;
    XRaiseWindow(display, static_cast<::Window>(window));
    // Raising only queues a request; without the flush it could sit in Xlib's buffer until later
    // traffic.
    XFlush(display);
}

} // namespace host
