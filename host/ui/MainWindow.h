// The host's main window. With --ui a JUCE window at 0,0 on the screen (the layout view
// and menus go into it); headless it has no platform window.
#pragma once

#include "ui/Window.h"

#include <memory>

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

private:
    std::unique_ptr<JuceWindowFrame> mFrame;
};

// The handle of the process's main window (an X window ID); 0 when headless or before
// the main window exists.
NativeWindow GetMainWindowHandle();

} // namespace host
