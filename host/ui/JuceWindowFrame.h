// A host window on the screen (with --ui): a top-level JUCE window, its title bar drawn
// by the host (there is no window manager under Xvfb). A palette's frame has two native
// child windows, in this order: the title strip and the content area, which is where the
// palette's content goes. Prints "ternhost: window 0x<id> X,Y WxH <title>" when it opens,
// and "ternhost: window 0x<id> moved X,Y" when it is moved from outside.
// A press on a palette's title raises the palette above the windows it overlaps; a drag
// of it moves the window, and its end tells the owner (Handlers::dropped). A window with a
// `resized` handler resizes from its lower-right corner (a press within kGripSize of it,
// whatever component is there) and follows a resize from outside; the handler decides the
// size (it calls SetFrame). A palette's title strip can show tabs: the titles of the
// palettes sharing its frame, its own highlighted; a press on another one chooses it.
#pragma once

#include "core/Geometry.h"
#include "ui/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace juce {
class Component;
}

namespace host {

class JuceWindowFrame {
public:
    static constexpr int kTitleHeight = 20;
    static constexpr int kGripSize = 12;
    enum class Kind { kMainWindow, kPalette };

    struct Handlers {
        // The whole window's new frame, asked by a drag of the corner or a resize from outside.
        std::function<void(const PMRect&)> resized;
        // A palette's title drag ended: the window's top left and the pointer (global).
        std::function<void(PMPoint topLeft, PMPoint pointer)> dropped;
        // A press on another tab of the title strip: its index.
        std::function<void(int)> tabChosen;
    };

    // `frame`: the whole window in global coordinates.
    JuceWindowFrame(Kind kind, const std::wstring& title, const PMRect& frame, Handlers handlers = {});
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
    // Shows or hides the window (a palette behind another tab of its frame is hidden).
    void SetVisible(bool visible);
    // The titles of the palettes sharing the frame and which one is this window's; fewer
    // than two: the plain title.
    void SetTabs(const std::vector<std::wstring>& titles, int own);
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
