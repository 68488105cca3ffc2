// A host window on the screen (with --ui): a top-level JUCE window at a fixed place,
// its title bar drawn by the host (there is no window manager under Xvfb). A palette's
// frame has two native child windows, in this order: the title strip and the content
// area, which is where the palette's content goes. Prints
// "ternhost: window 0x<id> X,Y WxH <title>" when it opens, and
// "ternhost: window 0x<id> moved X,Y" when it is moved from outside. A press on a palette's title
// raises the palette above the windows it overlaps.
#pragma once

#include "core/Geometry.h"
#include "ui/Window.h"

#include <functional>
#include <memory>
#include <string>

namespace juce {
class Component;
}

namespace host {

class JuceWindowFrame {
public:
    static constexpr int kTitleHeight = 20;
    enum class Kind { kMainWindow, kPalette };

    // `frame`: the whole window in global coordinates. For a palette, `onResized` gets the
    // content area's new size when the window is resized from outside.
    JuceWindowFrame(Kind kind, const std::wstring& title, const PMRect& frame,
                    std::function<void(PMPoint)> onResized = {});
    ~JuceWindowFrame();
    JuceWindowFrame(const JuceWindowFrame&) = delete;
    JuceWindowFrame& operator=(const JuceWindowFrame&) = delete;

    NativeWindow SystemWindow() const;
    // Puts a component into the content area (its bounds relative to the content area's
    // top left); not owned, it must leave (RemoveContent) before it goes.
    void AddContent(juce::Component* component);
    void RemoveContent(juce::Component* component);
    // Moves and sizes the whole window (global coordinates); no resize callback.
    void SetFrame(const PMRect& frame);
    // Shows a close box at the right end of the title strip; a click in it, or a window
    // manager's close request, calls `onClose` (on the message thread).
    void SetCloseHandler(std::function<void()> onClose);
    // The content area's size for a window of `frame`, and the reverse.
    static PMPoint ContentSize(Kind kind, const PMRect& frame);
    static PMRect FrameFor(Kind kind, PMPoint topLeft, PMPoint contentSize);

private:
    class Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace host
