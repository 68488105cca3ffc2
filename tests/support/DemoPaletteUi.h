// The fixture of a window test of TernDesk's palettes in `ternhost --ui` against the
// demo stand-ins: a temporary home, the stand-ins and ternhost (`mDemo`, started by the
// test) and a connection to the X display (the test is skipped without one). Gates are
// files in the home that a script's `run until` waits for; palettes' windows and panels
// are found by their titles. A derived SetUp calls this one first and returns when the
// test was skipped or failed.
#pragma once
#include "DemoHostUi.h"
#include "DisplayOrSkip.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>

namespace terntest {

class DemoPaletteUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        TERN_DISPLAY_OR_SKIP();
        ASSERT_TRUE(WaitUntil([&] { return (mDisplay = XOpenDisplay(nullptr)) != nullptr; }, std::chrono::seconds(10)));
        XSetErrorHandler(IgnoreXError);
    }
    void TearDown() override
    {
        mDemo.End(std::chrono::seconds(60));
        if (mDisplay) XCloseDisplay(mDisplay);
    }
    // Whether a derived SetUp goes on after this one.
    bool Ready() const { return !IsSkipped() && !HasFatalFailure(); }

    std::string Gate(const std::string& name) const { return (mHome.Path() / name).string(); }
    void Open(const std::string& name) const { std::ofstream(Gate(name)) << "\n"; }
    unsigned long Palette(const std::string& title) const { return PaletteWindow(mDemo.Host().Output(), title); }
    // The panel of the palette titled `title` once it is viewable and still.
    std::optional<XPlacement> Panel(const std::string& title)
    {
        return SettledPlacement(
            [&] {
                const unsigned long palette = Palette(title);
                return palette ? PanelOf(mDisplay, palette) : 0ul;
            },
            std::chrono::seconds(60));
    }

    TempHome mHome;
    DemoHostUi mDemo{mHome.Path()};
    Display* mDisplay = nullptr;
};

} // namespace terntest
