// The host's main window. It opens over the screen's work area (WorkArea) and can be
// resized (SetFrame; with --ui also from its lower-right corner or from outside). With
// --ui a JUCE window: the menu bar of the action table in the top row of its content area,
// below it the tool strip (one button per tool of the tool box) at the left and the layout
// view right of it, up to the palettes docked at the right edge (SetDockWidth); headless
// it has no platform window, menu bar or tool strip.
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
    static constexpr double kMenuBarHeight = 24, kToolStripWidth = 32;

    explicit MainWindow(bool nativeWindow);
    // The main window of this process (the one made last); null when none.
    static MainWindow* Get();
    // The screen's work area (global coordinates): the main display's user area with a
    // display, 1280 x 1024 headless.
    static PMRect WorkArea();
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    PMRect GetFrame() const { return mFrameRect; }
    // Moves and sizes the window (global coordinates; at least 320 x 240); the menu bar,
    // tool strip and layout view follow, and the frame handler is called.
    void SetFrame(const PMRect& frame);
    // Called after the frame changes (the palette dock follows it).
    void SetFrameHandler(std::function<void()> handler) { mOnFrame = std::move(handler); }
    // The width docked palettes take at the content's right edge; the layout view ends left
    // of it. The layout handler is called when the layout view's place changes.
    void SetDockWidth(double width);
    void SetLayoutHandler(std::function<void()> handler) { mOnLayout = std::move(handler); }
    // Where palettes dock: the content area below the menu bar (global coordinates).
    PMRect DockArea() const;
    // The platform window (an X window ID); 0 headless.
    NativeWindow GetSystemWindow() const;
    // Where window coordinates start on the screen: the content area's top left.
    PMPoint WindowOrigin() const;
    // The menu bar's row, the tool strip's column below it and the layout view's place
    // right of the strip (the whole width headless, where there is no strip), in window
    // coordinates.
    PMRect MenuBarArea() const { return {0, 0, mFrameRect.Width(), kMenuBarHeight}; }
    PMRect ToolStripArea() const { return {0, kMenuBarHeight, kToolStripWidth, ContentHeight()}; }
    PMRect LayoutViewArea() const;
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
    double ContentHeight() const;
    void LayOutContent();

    PMRect mFrameRect;
    double mDockWidth = 0;
    std::function<void()> mOnFrame, mOnLayout;
    std::unique_ptr<JuceWindowFrame> mFrame;
    std::unique_ptr<ActionMenuBar> mMenuModel;
    std::unique_ptr<juce::Component> mMenuBar; // shows mMenuModel; goes first
    std::unique_ptr<juce::Component> mToolStrip;
    std::unique_ptr<juce::Component> mTooltips; // the tips of every window of the host
};

// The handle of the process's main window (an X window ID); headless, or before the main
// window exists, the process id, so that the id is never 0.
NativeWindow GetMainWindowHandle();

} // namespace host
