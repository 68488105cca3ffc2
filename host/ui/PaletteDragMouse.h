// With --ui: hands every mouse press, drag and release on the screen (a global JUCE mouse
// listener, installed for the object's lifetime) to a palette drag router, and Escape
// held during a drag to its Escape. Main thread only.
#pragma once

#include <memory>

namespace host {

class PaletteDragRouter;

class PaletteDragMouse {
public:
    explicit PaletteDragMouse(PaletteDragRouter& router);
    ~PaletteDragMouse();
    PaletteDragMouse(const PaletteDragMouse&) = delete;
    PaletteDragMouse& operator=(const PaletteDragMouse&) = delete;

private:
    class Listener;
    std::unique_ptr<Listener> mListener;
};

} // namespace host
