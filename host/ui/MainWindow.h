// The host's main window. With --ui a JUCE window at 0,0 on the screen: the menu bar of
// the action table in the top row of its content area, below it the tool strip (one button
// per tool of the tool box) at the left and the layout view right of it; headless it has
// no platform window, menu bar or tool strip.
#pragma once

#include "ui/Window.h"

#include <functional>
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
    // The menu bar's row, the tool strip's column below it and the layout view's place
    // right of the strip (the whole width headless, where there is no strip), in window
    // coordinates.
    static constexpr double kToolStripWidth = 32;
    static PMRect MenuBarArea() { return {0, 0, kWidth, 24}; }
    static PMRect ToolStripArea() { return {0, 24, kToolStripWidth, kHeight - 20}; }
    PMRect LayoutViewArea() const { return {mToolStrip ? kToolStripWidth : 0, 24, kWidth, kHeight - 20}; }
    // Rereads the menu bar's top-level menus from the action table (after plug-ins add
    // or drop actions); each menu's entries and states are read when it opens.
    void UpdateMenuBar();
    // The close box at the right end of the window's title (nothing headless): a click in it
    // calls `onClose`, which ends the host.
    void SetCloseHandler(std::function<void()> onClose);
    // Shows a component in the window's content area (nothing headless); not owned, it
    // must be removed before it goes.
    void AddContent(juce::Component* component);
    void RemoveContent(juce::Component* component);

private:
    std::unique_ptr<JuceWindowFrame> mFrame;
    std::unique_ptr<ActionMenuBar> mMenuModel;
    std::unique_ptr<juce::Component> mMenuBar; // shows mMenuModel; goes first
    std::unique_ptr<juce::Component> mToolStrip;
};

// The handle of the process's main window (an X window ID); headless, or before the main
// window exists, the process id, so that the id is never 0.
NativeWindow GetMainWindowHandle();

} // namespace host
