/*
 * Implements the host's window object as a plain store of title, frame and platform window ID, and
 * registers its class. The setters only record values: nothing here moves or retitles a platform
 * window.
 */
#include "ui/Window.h"

namespace host {

namespace {

class Window : public CPMUnknown<IWindow> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetTitle() const override { return mTitle; }
    PMRect GetFrame() const override { return mFrame; }
    NativeWindow GetSystemWindow() const override { return mSystem; }
    void SetTitle(const PMString& title) override { mTitle = title; }
    void SetFrame(const PMRect& frame) override { mFrame = frame; }
    void SetSystemWindow(NativeWindow window) override { mSystem = window; }

private:
    PMString mTitle;
    PMRect mFrame;
    NativeWindow mSystem = 0;
};

// Registers the class during static initialisation; the comma expression exists only to give the
// call a variable to initialise.
const bool gWindowClassRegistered = (RegisterWindowClass(GetObjectModel()), true);

} // namespace

void RegisterWindowClass(ObjectModel& om)
{
    // A second call stops here, so neither the implementation nor the class is registered twice.
    if (om.IsClassRegistered(kWindowBoss)) return;
    (void)om.RegisterImplementation(
        {kWindowImpl, [](HostObject* boss) -> IPMUnknown* { return static_cast<IWindow*>(new Window(boss)); },
         [](IPMUnknown* p) { delete static_cast<Window*>(static_cast<IWindow*>(p)); },
         []() -> int32_t { return sizeof(Window); }, nullptr, PluginID()});
    om.RegisterBuiltinClass(kWindowBoss, ClassID(), nullptr, {{IID_IWINDOW, kWindowImpl}});
}

} // namespace host
