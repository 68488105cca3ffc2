// The host's loop under JUCE with an X display: events that Xlib has already read off
// JUCE's connection still reach their windows.
#include "DisplayOrSkip.h"
#include "OvXErrorHandler.h"
#include "app/MainLoop.h"
#include "ui/JuceLoop.h"

#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <chrono>

namespace host_juce_loop_test {

using namespace std::chrono_literals;

struct PressProbe : juce::Component {
    void mouseDown(const juce::MouseEvent&) override { ++presses; }
    int presses = 0;
};

// A round trip on JUCE's connection (here XSync; in the host, a pointer query during a drag)
// reads an event that has arrived into Xlib's queue, where no poll of the connection sees
// it. No other X traffic follows: only the loop can hand it on.
TEST(HostJuceLoop, EventAlreadyReadByXlibReachesItsWindow)
{
    TERN_DISPLAY_OR_SKIP();
    InstallLenientXErrorHandler();
    juce::ScopedJuceInitialiser_GUI juce;
    host::MainLoop mainLoop;
    host::JuceLoop loop(mainLoop);
    PressProbe probe;
    probe.setBounds(50, 50, 200, 100);
    probe.setOpaque(true);
    probe.addToDesktop(0);
    probe.setVisible(true);
    ASSERT_NE(probe.getPeer(), nullptr);
    (void)loop.RunUntil([] { return false; }, 500ms); // mapped and painted; nothing pending
    auto* juceDisplay = static_cast<::Display*>(juce::XWindowSystem::getInstance()->getDisplay());
    ASSERT_NE(juceDisplay, nullptr);

    ::Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const auto window = reinterpret_cast<::Window>(probe.getWindowHandle());
    XEvent press{};
    press.xbutton.type = ButtonPress;
    press.xbutton.window = window;
    press.xbutton.root = DefaultRootWindow(other);
    press.xbutton.button = Button1;
    press.xbutton.x = 10;
    press.xbutton.y = 10;
    press.xbutton.same_screen = True;
    ASSERT_NE(XSendEvent(other, window, True, ButtonPressMask, &press), 0);
    XSync(other, False);
    XCloseDisplay(other);
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        XSync(juceDisplay, False);
        ASSERT_GT(XEventsQueued(juceDisplay, QueuedAlready), 0);
    }

    EXPECT_TRUE(loop.RunUntil([&] { return probe.presses > 0; }, 2s));
    XEvent release = press;
    release.xbutton.type = ButtonRelease;
    release.xbutton.state = Button1Mask;
    other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    (void)XSendEvent(other, window, True, ButtonReleaseMask, &release);
    XSync(other, False);
    XCloseDisplay(other);
    (void)loop.RunUntil([] { return false; }, 200ms); // the press ends before the window goes
}

} // namespace host_juce_loop_test
