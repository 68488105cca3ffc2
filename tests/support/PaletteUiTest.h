// The fixture of a palette's window test: the X display, the demo stand-ins and ternhost
// --ui with both plug-ins (DemoHostUi), whose script opens a copy of the demo's p301.indd
// first when asked and then shows the palette; the pointer waits outside the palette
// until the script goes on. Real clicks and captures are placed in window coordinates.
#pragma once

#include "DemoHostUi.h"
#include "DisplayOrSkip.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <boost/filesystem.hpp>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace terntest {

class PaletteUiTest : public ::testing::Test {
protected:
    // `paletteId`: the widget ID `palette show` takes; `title`: the palette window's title.
    PaletteUiTest(std::string paletteId, std::string title, bool withDocument)
        : mPaletteId(std::move(paletteId)), mTitle(std::move(title)), mWithDocument(withDocument)
    {
    }

    void SetUp() override
    {
        using namespace std::chrono_literals;
        TERN_DISPLAY_OR_SKIP();
        ASSERT_TRUE(WaitUntil([&] { return (mDisplay = XOpenDisplay(nullptr)) != nullptr; }, terntest::kStuckBound));
        XSetErrorHandler(IgnoreXError);
        std::vector<std::string> commands;
        if (mWithDocument) {
            mDocFolder = mHome.Path() / "doc";
            boost::filesystem::create_directories(mDocFolder);
            boost::filesystem::copy_file(boost::filesystem::path(TERN_BINARY_DIR) / "demo" / "files" / "p301.indd",
                                         mDocFolder / "p301.indd");
            commands.push_back("open " + (mDocFolder / "p301.indd").string());
        }
        commands.push_back("palette show " + mPaletteId);
        ASSERT_NO_FATAL_FAILURE(mDemo.Start(commands, 240, true, [] {
            Xdotool("mousemove 1270 1010"); // the pointer away from the palette
        }));
    }
    void TearDown() override
    {
        using namespace std::chrono_literals;
        mDemo.End(60s);
        if (mDisplay) XCloseDisplay(mDisplay);
    }

    // The palette window's screen place once it is viewable and still for a while.
    bool Placed()
    {
        using namespace std::chrono_literals;
        const auto placed = SettledPlacement([&] { return Palette(); }, 60s);
        EXPECT_TRUE(placed) << mDemo.Host().Output();
        if (placed) mPalette = *placed;
        return placed.has_value();
    }
    unsigned long Palette() const { return PaletteWindow(mDemo.Host().Output(), mTitle); }

    // A click of `button` at `p` of the window placed at `in`, with `keys` (xdotool's names,
    // e.g. "ctrl") held around it.
    std::string Click(const XPlacement& in, Point p, int button = 1, const std::string& keys = "")
    {
        return ClickAt(in.x + p.x, in.y + p.y, button, keys);
    }

    void ExpectPicture(unsigned long window, const std::string& name) const
    {
        ExpectWindowPicture(window, name, mHome.Path());
    }
    // The crop `crop` of window `window` (by default the palette's), now, into `file`.
    bool CropNow(const std::string& crop, const boost::filesystem::path& file, unsigned long window = 0)
    {
        return CaptureCrop(window ? window : Palette(), crop, file, mHome.Path());
    }
    long CropDiffers(const boost::filesystem::path& before, const std::string& crop, unsigned long window = 0)
    {
        return terntest::CropDiffers(window ? window : Palette(), before, crop, mHome.Path());
    }
    // Waits until the crop differs from `before` (true), or stays the same for a while.
    bool CropChanges(const boost::filesystem::path& before, const std::string& crop)
    {
        using namespace std::chrono_literals;
        return AwaitState([&] { return CropDiffers(before, crop) > 0; });
    }

    const std::string mPaletteId, mTitle;
    const bool mWithDocument;
    TempHome mHome;
    DemoHostUi mDemo{mHome.Path()};
    boost::filesystem::path mDocFolder;
    Display* mDisplay = nullptr;
    XPlacement mPalette;
};

} // namespace terntest
