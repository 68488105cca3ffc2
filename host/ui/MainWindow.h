// The host's main window. With --ui a JUCE window at 0,0 on the screen (the layout view
// and menus go into it); headless it has no platform window.
#pragma once

#include "ui/Window.h"

#include <memory>

namespace juce {
class Component;
}

namespace host {

class JuceWindowFrame;

class MainWindow {
public:
    static constexpr double kWidth = 960, kHeight = 720;

    explicit MainWindow(bool nativeWindow);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    PMRect GetFrame() const { return {0, 0, kWidth, kHeight}; }
    // The platform window (an X window ID); 0 headless.
    NativeWindow GetSystemWindow() const;
    // Where window coordinates start on the screen: the content area's top left.
    PMPoint WindowOrigin() const;
    // The layout view's place in window coordinates (below a row kept for the menu bar).
    static PMRect LayoutViewArea() { return {0, 24, kWidth, kHeight - 20}; }
    // Shows a component in the window's content area (nothing headless); not owned, it
    // must be removed before it goes.
    void AddContent(juce::Component* component);
    void RemoveContent(juce::Component* component);

private:
    std::unique_ptr<JuceWindowFrame> mFrame;
};

// The handle of the process's main window (an X window ID); 0 when headless or before
// the main window exists.
NativeWindow GetMainWindowHandle();

} // namespace host
