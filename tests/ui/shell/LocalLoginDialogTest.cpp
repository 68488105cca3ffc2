// The local login dialog in a window of its own, captured from the X server and compared
// with its expected picture.
#include "DisplayOrSkip.h"
#include "ImageCompare.h"
#include "OvLocalLoginDialog.h"
#include "OvXErrorHandler.h"
#include "TempHome.h"
#include "TestOutput.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <boost/filesystem.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace localloginui {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;

// Puts the dialog on the desktop, then repeats a round of dispatching messages, capturing its
// native window with ImageMagick's import and counting the pixels that differ from the fixture.
// Zero ends the rounds as a match. If the bound runs out first, the last round's count and files
// serve for the failure report.
const std::string kFixture = std::string(TERN_FIXTURES_DIR) + "/ui/local-login-dialog.png";

TEST(LocalLoginDialog, ScreenshotMatchesTheExpectedPicture)
{
    TERN_DISPLAY_OR_SKIP();
    InstallLenientXErrorHandler();
    juce::ScopedJuceInitialiser_GUI juce;
    terntest::TempHome home;

    // Declared after the JUCE initialiser, so it is destroyed first, while JUCE is still running.
    OvLocalLoginDialog dialog;
    EXPECT_EQ(dialog.getWidth(), 270);
    EXPECT_EQ(dialog.getHeight(), 120);
    dialog.addToDesktop(0);
    dialog.setVisible(true);
    ASSERT_TRUE(terntest::WaitUntil(
        [&] {
            // The test holds the message thread, so window events are handled only while it runs
            // the loop here.
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
            return dialog.isShowing() && dialog.getPeer() != nullptr;
        },
        terntest::kStuckBound));
    const bfs::path actual = home.Path() / "local-login-dialog.png";
    const bfs::path diff = home.Path() / "local-login-dialog-diff.png";
    // The wait above has shown that the peer exists; import takes the window's id in decimal.
    const auto id = reinterpret_cast<uintptr_t>(dialog.getPeer()->getNativeHandle());
    // The first paint reaches the server when it does (later on a loaded machine): capture
    // until the picture matches, within a bound.
    long differing = -1;
    std::string out;
    int status = -1;
    (void)terntest::WaitUntil(
        [&] {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
            out = terntest::RunCapture("import -window " + std::to_string(id) + " " + actual.string() + " 2>&1",
                                       &status);
            // A failed capture counts as -1, not 0, so it cannot pass for a match and the next
            // round tries again.
            differing = status == 0 ? terntest::DifferingPixels(actual.string(), kFixture, diff.string()) : -1;
            return differing == 0;
        },
        terntest::kStuckBound);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(terntest::RunCapture("identify -format '%wx%h' " + actual.string()), "270x120");

    if (differing != 0) {
        bfs::path folder = terntest::OutputFolder("ui");
        // The process id keeps the folders of concurrent runs apart.
        if (folder.empty()) folder = bfs::temp_directory_path() / ("tern-ui-login-" + std::to_string(getpid()));
        bfs::create_directories(folder);
        for (const auto& f : {actual, diff})
            if (bfs::exists(f)) bfs::copy_file(f, folder / f.filename(), bfs::copy_options::overwrite_existing);
        // Not fatal, so the dialog still leaves the desktop below.
        ADD_FAILURE() << differing << " pixels differ; the capture is in " << folder.string();
    }
    dialog.removeFromDesktop();
}

} // namespace localloginui
