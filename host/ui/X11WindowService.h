// The window service under X: platform windows are the X windows that show the host's
// windows, children in XQueryTree order (bottom-most first). Asks on JUCE's connection,
// which makes those windows (a connection of its own could ask before JUCE's requests
// reached the server); installs a lenient X error handler (no window manager under Xvfb).
#pragma once

#include "ui/WindowService.h"

namespace host {

class X11WindowService : public WindowService {
public:
    // Without a display every step answers 0.
    X11WindowService();
    ~X11WindowService() override;
    X11WindowService(const X11WindowService&) = delete;
    X11WindowService& operator=(const X11WindowService&) = delete;

    NativeWindow PlatformWindow(const IWindow& window) override;
    NativeWindow FirstChild(NativeWindow parent) override;
    NativeWindow NextSibling(NativeWindow window) override;
    std::optional<PMPoint> ScreenOrigin(NativeWindow window) override;
    // Puts top-level `window` above its siblings: there is no window manager to do it on a
    // click (JUCE's toFront only asks one). Nothing without a display.
    static void Raise(NativeWindow window);

private:
    static void* JuceDisplay(); // Display*; null without a display
};

} // namespace host
