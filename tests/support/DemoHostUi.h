// ternhost --ui with TernCore and TernDesk against the demo stand-ins, for the window tests:
// the program's output lines they read (a port, a palette's window), the logs of a home,
// the record the editorial stand-in keeps, and a window's picture against a fixture.
// Header-only, like UiProcess.h: the tests that use it link what it needs.
#pragma once

#include "DisplayOrSkip.h"
#include "ImageCompare.h"
#include "ReadAll.h"
#include "TempHome.h"
#include "TestOutput.h"
#include "UiProcess.h"
#include "WaitUntil.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace terntest {

// The port of a program's "port N" line in its `output`; 0 before it.
inline int PortOf(const std::string& output)
{
    std::smatch m;
    static const std::regex re(R"(^port (\d+)$)", std::regex::multiline);
    return std::regex_search(output, m, re) ? std::stoi(m[1]) : 0;
}

// All the logs under `home`/TernLogs, one after the other; empty when there are none.
inline std::string LogsOf(const boost::filesystem::path& home)
{
    namespace bfs = boost::filesystem;
    std::string all;
    boost::system::error_code ec;
    if (!bfs::is_directory(home / "TernLogs", ec)) return all;
    for (const auto& f : bfs::directory_iterator(home / "TernLogs", ec)) all += ReadAll(f.path());
    return all;
}

// The X window of the palette titled `title` in ternhost's `output` ("ternhost: window
// 0x<id> <kind> <state> <title>"), 0 when not printed yet.
inline unsigned long PaletteWindow(const std::string& output, const std::string& title)
{
    static const std::regex re(R"(^ternhost: window 0x([0-9a-f]+) \S+ \S+ (.+)$)");
    std::istringstream in(output);
    for (std::string l; std::getline(in, l);)
        if (std::smatch m; std::regex_match(l, m, re) && m[2] == title) return std::stoul(m[1], nullptr, 16);
    return 0;
}

// A viewable top-level window named exactly `name`; 0 when there is none.
inline unsigned long WindowNamed(const std::string& name)
{
    int status = -1;
    const std::string out =
        RunCapture("timeout 10 xdotool search --onlyvisible --name '^" + name + "$' 2>/dev/null", &status);
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && ViewablePlacement(std::stoul(line))) return std::stoul(line);
    return 0;
}

// How many lines of `text` are exactly `line`.
inline int CountLines(const std::string& text, const std::string& line)
{
    int count = 0;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l == line) ++count;
    return count;
}

// Copies those of `files` that exist to the output folder of the window tests
// ($TERN_OUTPUT_DIR/ui, or a temporary folder of this process when it is unset), for a
// look by eye after a failure; returns the folder.
inline std::string KeepUiFiles(const std::vector<boost::filesystem::path>& files)
{
    namespace bfs = boost::filesystem;
    bfs::path folder = OutputFolder("ui");
    if (folder.empty()) folder = bfs::temp_directory_path() / ("tern-ui-" + std::to_string(getpid()));
    bfs::create_directories(folder);
    for (const auto& f : files)
        if (bfs::exists(f)) bfs::copy_file(f, folder / f.filename(), bfs::copy_options::overwrite_existing);
    return folder.string();
}

// A part of a window: `width` x `height` from (`x`, `y`).
struct Crop {
    int x = 0, y = 0, width = 0, height = 0;
    std::string Geometry() const
    {
        return std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y);
    }
};

// Captures X window `window` (or its `crop`) into `file` with ImageMagick's import; false
// on failure.
[[nodiscard]] inline bool CaptureWindow(unsigned long window, const boost::filesystem::path& file,
                                        const std::optional<Crop>& crop = std::nullopt)
{
    // import asks for a window to be clicked when it finds none by its id: never called
    // for a window that is not on the screen, and bounded.
    if (!ViewablePlacement(window)) return false;
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window);
    const std::string cropping = crop ? " -crop " + crop->Geometry() + " +repage" : "";
    int status = -1;
    RunCapture("timeout 30 import -window " + std::string(id) + cropping + " " + file.string() + " 2>&1", &status);
    return status == 0;
}

// Where ExpectWindowPicture leaves its capture of fixture `name` ("<stem>-actual.png" in
// `scratch`).
inline boost::filesystem::path PictureCapture(const boost::filesystem::path& scratch, const std::string& name)
{
    return scratch / (name.substr(0, name.size() - 4) + "-actual.png");
}

// Crop `crop` ("WxH+X+Y") of X window `window`, captured now (through `scratch`/now.png),
// into `file`; false on failure.
[[nodiscard]] inline bool CaptureCrop(unsigned long window, const std::string& crop, const boost::filesystem::path& file,
                                      const boost::filesystem::path& scratch)
{
    const boost::filesystem::path now = scratch / "now.png";
    int status = -1;
    if (!CaptureWindow(window, now)) return false;
    RunCapture("convert " + now.string() + " -crop " + crop + " +repage " + file.string(), &status);
    return status == 0;
}

// How many pixels of crop `crop` of X window `window`, now, differ from picture `before`
// (the capture and the difference in `scratch`); -1 when the capture fails.
inline long CropDiffers(unsigned long window, const boost::filesystem::path& before, const std::string& crop,
                        const boost::filesystem::path& scratch)
{
    const boost::filesystem::path now = scratch / "crop-now.png";
    return CaptureCrop(window, crop, now, scratch)
               ? DifferingPixels(before.string(), now.string(), (scratch / "crop-diff.png").string())
               : -1;
}

// The screen place of X window `window()` once it is viewable and has kept one place for
// 10 polls in a row; nothing when that does not come within `bound`.
inline std::optional<XPlacement> SettledPlacement(const std::function<unsigned long()>& window,
                                                  std::chrono::seconds bound)
{
    std::optional<XPlacement> last;
    int still = 0;
    const bool settled = WaitUntil(
        [&] {
            const unsigned long w = window();
            const auto at = w ? ViewablePlacement(w) : std::nullopt;
            still = at && at == last ? still + 1 : 0;
            last = at;
            return at && still >= 10;
        },
        bound);
    return settled ? last : std::nullopt;
}

// X window `window` (or its `crop`) matches fixture TERN_FIXTURES_DIR/ui/`name`: at most
// 0.2 % of its pixels (the window's viewable size, or the crop's) differ at 10 % fuzz,
// captured again while it settles (15 s). The capture stays in `scratch`
// (PictureCapture) and goes to the output folder when $TERN_OUTPUT_DIR is set; a failure
// keeps it and the difference (KeepUiFiles) in any case.
inline void ExpectWindowPicture(unsigned long window, const std::string& name, const boost::filesystem::path& scratch,
                                const std::optional<Crop>& crop = std::nullopt)
{
    using namespace std::chrono_literals;
    const boost::filesystem::path actual = PictureCapture(scratch, name),
                                  diff = scratch / (name.substr(0, name.size() - 4) + "-diff.png");
    long budget = 0;
    if (crop) {
        budget = static_cast<long>(crop->width) * crop->height * 2 / 1000;
    } else {
        const auto at = ViewablePlacement(window);
        ASSERT_TRUE(at) << name;
        budget = static_cast<long>(at->width) * at->height * 2 / 1000;
    }
    const std::string fixture = std::string(TERN_FIXTURES_DIR) + "/ui/" + name;
    long differing = -1;
    static_cast<void>(WaitUntil(
        [&] {
            differing = CaptureWindow(window, actual, crop) ? DifferingPixels(actual.string(), fixture, diff.string()) : -1;
            return differing >= 0 && differing <= budget;
        },
        terntest::kStuckBound));
    if (differing >= 0 && differing <= budget) {
        if (!OutputFolder("ui").empty()) static_cast<void>(KeepUiFiles({actual}));
        return;
    }
    ADD_FAILURE() << name << ": " << differing << " pixels differ (budget " << budget << "); kept in "
                  << KeepUiFiles({actual, diff});
}

// The demo stand-ins (the editorial server on a copy of the demo store, recording what it
// receives, and the desktop client of user 5) and ternhost --ui with both plug-ins, in
// `home`, configured for them. Its automation script runs `commands` once the demo user
// has logged in; with `untilDone` it then runs until End(). Use inside
// ASSERT_NO_FATAL_FAILURE.
class DemoHostUi {
public:
    explicit DemoHostUi(const boost::filesystem::path& home) : mHome(home) {}
    DemoHostUi(const DemoHostUi&) = delete;
    DemoHostUi& operator=(const DemoHostUi&) = delete;

    // Starts the stand-ins and ternhost (which lives at most `hostSeconds`); waits (60 s)
    // for the login in the logs, calls `beforeReady` and lets the script go on.
    void Start(const std::vector<std::string>& commands, int hostSeconds, bool untilDone,
               const std::function<void()>& beforeReady = {})
    {
        using namespace std::chrono_literals;
        const std::string bin = std::string(TERN_BINARY_DIR) + "/bin/";
        const boost::filesystem::path store = mHome / "store";
        mRecord = mHome / "record";
        boost::filesystem::create_directories(mRecord);
        ASSERT_EQ(std::system(("cp -r " + std::string(TERN_BINARY_DIR) + "/demo " + store.string()).c_str()), 0);
        if (mStoreEdit) {
            ASSERT_NO_FATAL_FAILURE(mStoreEdit(store));
        }
        mServer = std::make_unique<UiProcess>(std::vector<std::string>{bin + "editorial-standin", "--port", "0",
                                                                       "--record", mRecord.string(), "--demo",
                                                                       store.string()},
                                              mHome / "standin.out", 300);
        mDesktop = std::make_unique<UiProcess>(std::vector<std::string>{bin + "desktop-standin", "--port", "0",
                                                                        "--session", "77", "--user", "5", "--name",
                                                                        "demo"},
                                               mHome / "desktop.out", 300);
        ASSERT_TRUE(WaitUntil([&] { return ServerPort() > 0 && PortOf(mDesktop->Output()) > 0; }, terntest::kStuckBound))
            << mServer->Output() << mDesktop->Output();
        std::ofstream((mHome / "TernClient.cfg").string()) << "[HOST]\nHost=127.0.0.1\nPort=" << ServerPort()
                                                           << "\nLocalPort1=0\nLocalPort2="
                                                           << PortOf(mDesktop->Output()) << "\n";
        const boost::filesystem::path ready = mHome / "logged-in", script = mHome / "script.txt";
        {
            std::ofstream out(script.string());
            out << "run until " << ready.string() << " 60000\n";
            for (const std::string& command : commands) out << command << "\n";
            if (untilDone) {
                mDone = mHome / "done";
                out << "run until " << mDone.string() << " 60000\n";
            }
        }
        mHost = std::make_unique<UiProcess>(std::vector<std::string>{bin + "ternhost", "--ui", "--plugins",
                                                                     std::string(TERN_BINARY_DIR) + "/plugins",
                                                                     "--automate", script.string()},
                                            mHome / "ternhost.out", hostSeconds);
        ASSERT_TRUE(mHost->Started());
        ASSERT_TRUE(WaitUntil([&] { return LogsOf(mHome).find("Logged in as user 5 (Demo User)") != std::string::npos; },
                              60s))
            << mHost->Output() << LogsOf(mHome);
        if (beforeReady) beforeReady();
        std::ofstream(ready.string()) << "\n";
    }

    // Before Start: `edit` is called with the folder of the store's copy before the
    // editorial stand-in loads it (its store.json can be changed there).
    void EditStore(std::function<void(const boost::filesystem::path&)> edit) { mStoreEdit = std::move(edit); }

    // Lets a script that runs until End() end, and expects ternhost's exit status 0 within
    // `bound`. Once; nothing when it was not started.
    void End(std::chrono::seconds bound)
    {
        if (!mDone.empty()) std::ofstream(mDone.string()) << "\n";
        mDone.clear();
        if (mHost && !mEnded) {
            EXPECT_EQ(mHost->Wait(bound), 0) << mHost->Output();
        }
        mEnded = true;
    }

    UiProcess& Host() { return *mHost; }
    const UiProcess& Host() const { return *mHost; }
    int ServerPort() const { return mServer ? PortOf(mServer->Output()) : 0; }
    const boost::filesystem::path& Record() const { return mRecord; }
    // The commands the editorial stand-in received, one number a line.
    std::string Commands() const { return ReadAll(mRecord / "commands.txt"); }
    // How often it received `command`.
    int Received(int command) const { return CountLines(Commands(), std::to_string(command)); }
    // The requests it received, one JSON line each.
    std::string Requests() const { return ReadAll(mRecord / "requests.jsonl"); }

private:
    boost::filesystem::path mHome, mRecord, mDone;
    std::function<void(const boost::filesystem::path&)> mStoreEdit;
    std::unique_ptr<UiProcess> mServer, mDesktop, mHost;
    bool mEnded = false;
};

} // namespace terntest
