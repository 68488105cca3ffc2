// ternhost --ui with both plug-ins against the demo stand-ins: "Object Properties" and then
// "EI Content" shown (side by side at their first places, the later one stacked above); a
// real click on the first one's title brings it above the other, and one on the other's
// title back.
#include "DemoHostUi.h"
#include "DisplayOrSkip.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace palette_raise_ui_test {

using namespace std::chrono_literals;

// Whether top-level window `upper` is stacked above `lower` (XQueryTree lists the root's
// children bottom-most first).
bool StackedAbove(Display* display, unsigned long upper, unsigned long lower)
{
    const std::vector<::Window> order = terntest::ChildWindows(display, DefaultRootWindow(display));
    const auto u = std::find(order.begin(), order.end(), upper), l = std::find(order.begin(), order.end(), lower);
    return u != order.end() && l != order.end() && u > l;
}

TEST(PaletteRaiseUi, APressOnAPalettesTitleRaisesIt)
{
    TERN_DISPLAY_OR_SKIP();
    Display* display = nullptr;
    ASSERT_TRUE(terntest::WaitUntil([&] { return (display = XOpenDisplay(nullptr)) != nullptr; }, terntest::kStuckBound));
    XSetErrorHandler(terntest::IgnoreXError);
    terntest::TempHome home;
    terntest::DemoHostUi demo(home.Path());
    ASSERT_NO_FATAL_FAILURE(demo.Start({"palette show 0x1862A0", "palette show 0x1862B0"}, 120, true));
    unsigned long properties = 0, content = 0;
    ASSERT_TRUE(terntest::WaitUntil(
        [&] {
            properties = terntest::PaletteWindow(demo.Host().Output(), "Object Properties");
            content = terntest::PaletteWindow(demo.Host().Output(), "EI Content");
            return properties && content && terntest::ViewablePlacement(properties) &&
                   terntest::ViewablePlacement(content);
        },
        60s))
        << demo.Host().Output();
    // At their first places they stand apart; the stacking order still tells which one a
    // press raised (a window is raised above all the others, the ones it overlaps among them).
    const auto p = terntest::ViewablePlacement(properties), c = terntest::ViewablePlacement(content);
    ASSERT_TRUE(p && c);
    ASSERT_TRUE(StackedAbove(display, content, properties));

    // A press on each one's title. A click the host has not taken yet (it may still be loading a palette's rows) is made
    // again, up to three times.
    const auto clickRaises = [&](int x, int y, unsigned long upper, unsigned long lower) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            EXPECT_EQ(terntest::Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) +
                                        " click 1"),
                      "");
            if (terntest::WaitUntil([&] { return StackedAbove(display, upper, lower); }, terntest::kStuckBound))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(clickRaises(p->x + 30, p->y + 10, properties, content));
    EXPECT_TRUE(clickRaises(c->x + 60, c->y + 10, content, properties));
    terntest::Xdotool("mousemove 1270 1010");
    demo.End(60s);
    XCloseDisplay(display);
}

} // namespace palette_raise_ui_test
