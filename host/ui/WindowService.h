// The window service: a host window's platform window and its child windows, as views
// need them to put platform content (a JUCE component) into a palette. Headless there
// are no platform windows: every step answers 0.
#pragma once

#include "ui/Window.h"

#include <memory>
#include <optional>

namespace host {

class WindowService {
public:
    virtual ~WindowService() = default;
    // The platform window that shows `window`; 0 when none.
    virtual NativeWindow PlatformWindow(const IWindow& window) = 0;
    // The first child of `parent` in the platform's order (bottom-most first); 0 when none.
    virtual NativeWindow FirstChild(NativeWindow parent) = 0;
    // The sibling that follows `window` in the same order; 0 when none.
    virtual NativeWindow NextSibling(NativeWindow window) = 0;
    // Where `window`'s top-left corner is on the screen, as the platform has it now; none
    // when unknown (headless, or no such window).
    virtual std::optional<PMPoint> ScreenOrigin(NativeWindow) { return std::nullopt; }
};

// The installed service (the headless one unless another is installed).
WindowService& GetWindowService();
// Installs `service` (kept by the caller, which must outlive its use; null restores
// the headless one); returns the one it replaces.
WindowService* SetWindowService(WindowService* service);

// The parent of a palette's content: the second child of the window's platform window
// (its first child's next sibling); 0 when any step finds no window.
NativeWindow ContentParentOf(const IWindow& window);

} // namespace host
