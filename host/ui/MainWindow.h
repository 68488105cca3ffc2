// The host's main window. With --ui a JUCE window at 0,0 on the screen: the menu bar of
// the action table in the top row of its content area, the layout view below; headless it
// has no platform window and no menu bar.
#pragma once

#include "ui/Window.h"

#include <memory>

namespace juce {
class Component;
}

namespace host {

class ActionMenuBar;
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
    // The menu bar's row and the layout view's place below it, in window coordinates.
    static PMRect MenuBarArea() { return {0, 0, kWidth, 24}; }
    static PMRect LayoutViewArea() { return {0, 24, kWidth, kHeight - 20}; }
    // Rereads the menu bar's top-level menus from the action table (after plug-ins add
    // or drop actions); each menu's entries and states are read when it opens.
    void UpdateMenuBar();
    // Shows a component in the window's content area (nothing headless); not owned, it
    // must be removed before it goes.
    void AddContent(juce::Component* component);
    void RemoveContent(juce::Component* component);

private:
    std::unique_ptr<JuceWindowFrame> mFrame;
    std::unique_ptr<ActionMenuBar> mMenuModel;
    std::unique_ptr<juce::Component> mMenuBar; // shows mMenuModel; goes first
};

// The handle of the process's main window (an X window ID); 0 when headless or before
// the main window exists.
NativeWindow GetMainWindowHandle();

} // namespace host
