// A window of the host (a palette's): the object views find among their parents.
#pragma once

#include "core/Geometry.h"
#include "core/ObjectModel.h"
#include "ui/PMString.h"

#include <cstdint>

namespace host {

constexpr InterfaceID IID_IWINDOW{0x0112};

// A platform window (an X window ID); 0 for none.
using NativeWindow = uint64_t;

class IWindow : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IWINDOW;
    virtual PMString GetTitle() const = 0;
    // Where the window is, in global coordinates.
    virtual PMRect GetFrame() const = 0;
    // The platform window that shows it; 0 headless. The window service is the way to
    // reach it (WindowService.h).
    virtual NativeWindow GetSystemWindow() const = 0;

    virtual void SetTitle(const PMString& title) = 0;
    virtual void SetFrame(const PMRect& frame) = 0;
    virtual void SetSystemWindow(NativeWindow window) = 0;
};

// The host's window class: IWindow only.
constexpr ClassID kWindowBoss{0x7B12};
constexpr ImplementationID kWindowImpl{0x7B22};

// Registers kWindowBoss (once; the UI library does it when it loads).
void RegisterWindowClass(ObjectModel& om);

} // namespace host
