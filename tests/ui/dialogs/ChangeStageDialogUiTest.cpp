// ternhost --ui with TernCore and TernDesk against the demo stand-ins (editorial server and
// desktop client): after the local service's check-out of page 11 with EI 22 (layout and
// content), the menu's check-in (0x18620E) shows the change-stage dialog, whose picture is
// the expected one; "Ready" picked for EI 22 with the keys and a click on "Ok" check in
// with that stage, which the store's 121 answers afterwards; Escape checks in without
// stage change. The dialog, listed by ternhost, can be read (Readability.h).
#include "DemoHostUi.h"
#include "DisplayOrSkip.h"
#include "FakeTernCore.h"
#include "FetchScenario.h"
#include "ReadAll.h"
#include "Readability.h"
#include "SCObjectCommands.h"
#include "TempHome.h"
#include "TernLoginData.h"
#include "TernServerCall.h"
#include "UiProcess.h"
#include "WaitUntil.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace change_stage_ui_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;

const std::string kBin = std::string(TERN_BINARY_DIR) + "/bin/";
constexpr int kWidth = 550, kHeight = 340;
// Points in the dialog's window: EI 22's stage combo (the EIs table's only row), "Ready"
// in its popup (the second of its 20-pixel rows, under the combo) and "Ok".
constexpr int kComboX = 415, kComboY = 222, kReadyX = 369, kReadyY = 263, kOkX = 526, kOkY = 320;
constexpr int kStageRows = 2, kStageRowHeight = 20; // "Writing" and "Ready"
// The text of EI 22's stage combo, in the dialog's window.
const std::string kStageText = "68x12+332+216";

// The first number `pattern` captures in `text`; 0 when it does not match.
int Number(const std::string& text, const char* pattern)
{
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? std::stoi(m[1]) : 0;
}

// The dialog's X window: viewable, untitled, at least 550 x 340 (the window the content
// fills is somewhat larger).
unsigned long DialogWindow()
{
    int status = -1;
    const std::string out = terntest::RunCapture("xdotool search --onlyvisible --name '^$' 2>/dev/null", &status);
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        const unsigned long id = std::stoul(line);
        const auto placement = terntest::ViewablePlacement(id);
        if (placement && placement->width >= kWidth && placement->width <= kWidth + 4 && placement->height >= kHeight &&
            placement->height <= kHeight + 40)
            return id;
    }
    return 0;
}

// The stage of an EI as the editorial stand-in on `port` answers 121 to a new demo login;
// -1 when it cannot be asked.
int StoreStage(int port, int eiId)
{
    terntest::RegisterFakeTernCore();
    host::Session session;
    static std::string endpoint;
    endpoint = "http://127.0.0.1:" + std::to_string(port);
    {
        TernServerCall call;
        if (call.GetProxy()) call.GetProxy()->soap_endpoint = endpoint.c_str();
    }
    std::string error;
    int stage = -1;
    if (fetchscenario::LogInAsDemo(session, error)) {
        SCGetObjectStageInfo command;
        SDObjectStageInfo info(eiId, 6);
        command.AddObject(info);
        TernServerCall call;
        SDObjectStageInfo answer(0, 0);
        if (call.Execute(command, nullptr, ShowErrors::No) && command.GetInfo(0, answer)) stage = answer.GetStageId();
    }
    TernLoginData::Instance().Close();
    return stage;
}

// The demo stand-ins, ternhost --ui running "run until <ready>" then the check-in of the
// front document (layout and content, not kept), and page 11 with EI 22 checked out
// through the local service; then the dialog's window, once it shows.
class ChangeStageUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        TERN_DISPLAY_OR_SKIP();
        store = home.Path() / "store";
        record = home.Path() / "record";
        bfs::create_directories(record);
        ASSERT_EQ(std::system(("cp -r " + std::string(TERN_BINARY_DIR) + "/demo " + store.string()).c_str()), 0);
        server = std::make_unique<terntest::UiProcess>(
            std::vector<std::string>{kBin + "editorial-standin", "--port", "0", "--record", record.string(), "--demo",
                                     store.string()},
            home.Path() / "standin.out", 300);
        desktop = std::make_unique<terntest::UiProcess>(
            std::vector<std::string>{kBin + "desktop-standin", "--port", "0", "--session", "77", "--user", "5", "--name",
                                     "demo"},
            home.Path() / "desktop.out", 300);
        ASSERT_TRUE(terntest::WaitUntil([&] { return ServerPort() > 0 && DesktopPort() > 0; }, terntest::kStuckBound))
            << server->Output() << desktop->Output();
        std::ofstream((home.Path() / "TernClient.cfg").string())
            << "[HOST]\nHost=127.0.0.1\nPort=" << ServerPort() << "\nLocalPort1=0\nLocalPort2=" << DesktopPort() << "\n";
        ready = home.Path() / "checked-out";
        const bfs::path script = home.Path() / "script.txt";
        std::ofstream(script.string()) << "run until " << ready.string() << " 60000\nmodal components "
                                       << Gate("list").string() << "\ninvoke 0x18620E\n";
        ternhost = std::make_unique<terntest::UiProcess>(
            std::vector<std::string>{kBin + "ternhost", "--ui", "--plugins", std::string(TERN_BINARY_DIR) + "/plugins",
                                     "--automate", script.string()},
            home.Path() / "ternhost.out", 180);
        ASSERT_TRUE(ternhost->Started());
        int localPort = 0;
        ASSERT_TRUE(terntest::WaitUntil(
            [&] {
                return (localPort = Number(terntest::LogsOf(home.Path()), R"(Local service on 127\.0\.0\.1:(\d+))")) > 0;
            },
            60s))
            << ternhost->Output() << terntest::LogsOf(home.Path());
        int status = -1;
        const std::string call = terntest::RunCapture(
            "timeout 120 " + kBin + "desktop-standin --call RetirarPagina --local-port " + std::to_string(localPort) +
                " --pages 11 --eis 22 --layout --content 2>&1",
            &status);
        ASSERT_NE(call.find("RetirarPagina: ok"), std::string::npos) << call << ternhost->Output();
        std::ofstream(ready.string()) << "\n";
        ASSERT_TRUE(terntest::WaitUntil([&] { return (window = DialogWindow()) != 0; }, 60s)) << ternhost->Output();
        // The pointer away from the dialog (an earlier run may have left it over a cell).
        terntest::RunCapture("xdotool mousemove 1270 1010 2>&1", &status);
    }
    void TearDown() override
    {
        ternhost.reset();
        desktop.reset();
        server.reset();
    }
    bfs::path Gate(const std::string& name) const { return home.Path() / ("gate-" + name); }
    int ServerPort() const { return server ? terntest::PortOf(server->Output()) : 0; }
    int DesktopPort() const { return desktop ? terntest::PortOf(desktop->Output()) : 0; }
    // Runs xdotool on the dialog's window: ARGS with "W" standing for the window's id.
    // Empty on success, else what xdotool said.
    std::string Xdotool(const std::string& args)
    {
        return terntest::Xdotool(std::regex_replace(args, std::regex("\\bW\\b"), std::to_string(window)));
    }
    // Viewable override-redirect windows on the screen: the combo's popup is one.
    static std::vector<::Window> Popups()
    {
        std::vector<::Window> out;
        Display* d = XOpenDisplay(nullptr);
        if (!d) return out;
        XSetErrorHandler(terntest::IgnoreXError);
        for (::Window w : terntest::ChildWindows(d, DefaultRootWindow(d))) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && a.override_redirect) out.push_back(w);
        }
        XCloseDisplay(d);
        return out;
    }
    static bool Contains(const std::vector<::Window>& windows, ::Window w)
    {
        return std::find(windows.begin(), windows.end(), w) != windows.end();
    }
    // Whether the dialog's window is still on the screen.
    bool DialogShown() const
    {
        Display* d = XOpenDisplay(nullptr);
        if (!d) return false;
        XSetErrorHandler(terntest::IgnoreXError);
        XWindowAttributes a{};
        const bool shown = XGetWindowAttributes(d, window, &a) && a.map_state == IsViewable;
        XCloseDisplay(d);
        return shown;
    }
    // Acts with `xdotool` until the dialog has gone (a busy X server can lose input).
    void UntilDialogGone(const std::string& args)
    {
        EXPECT_TRUE(terntest::InputUntil(args, [&] { return Xdotool(args); }, [&] { return !DialogShown(); }))
            << "the dialog stayed";
    }
    // Picks the entry at (ex, ey) of the combo at (x, y) with clicks, until the popup went
    // and crop `text` of the dialog (the combo's text) shows another entry than before.
    void PickFromCombo(int x, int y, int ex, int ey, const std::string& text)
    {
        auto at = [](int px, int py) { return std::to_string(px) + " " + std::to_string(py); };
        const auto dialog = terntest::ViewablePlacement(window);
        ASSERT_TRUE(dialog);
        const bfs::path before = home.Path() / "combo-before.png";
        ASSERT_TRUE(terntest::CaptureCrop(window, text, before, home.Path()));
        const std::vector<::Window> others = Popups();
        const auto popup = [&]() -> ::Window {
            for (::Window w : Popups())
                if (!Contains(others, w))
                    return w;
            return 0;
        };
        EXPECT_TRUE(terntest::ChooseInPopup(
            "the stage entry", [&] { return Xdotool("mousemove --window W " + at(x, y) + " click 1"); }, popup,
            [&](const terntest::XPlacement& list) {
                popupHeight = list.height;
                return terntest::Point{dialog->x + ex, dialog->y + ey};
            },
            [&] { return popup() == 0 && terntest::CropDiffers(window, before, text, home.Path()) > 0; }))
            << "the entry was not picked";
    }
    // Waits for the check-in's end and ternhost's; the commands the stand-in received.
    std::string CheckedIn()
    {
        EXPECT_TRUE(terntest::WaitUntil([&] { return ternhost->Said("invoked 0x18620E"); }, 120s)) << ternhost->Output();
        EXPECT_EQ(ternhost->Wait(60s), 0) << ternhost->Output();
        EXPECT_TRUE(ternhost->Said("ternhost: shut down")) << ternhost->Output();
        return "\n" + terntest::ReadAll(record / "commands.txt");
    }

    terntest::TempHome home;
    bfs::path store, record, ready;
    std::unique_ptr<terntest::UiProcess> server, desktop, ternhost;
    unsigned long window = 0;
    int popupHeight = 0; // of the last combo popup shown
};

// Its picture; then "Ready" for EI 22 (its stage combo clicked, then the entry in its list
// of 20-pixel rows) and "Ok": the check-in runs (50) and the store answers stage 5 for EI 22.
TEST_F(ChangeStageUi, ReadyForEi22ThenOkChecksInWithThatStage)
{
    terntest::ExpectWindowPicture(window, "change-stage-dialog.png", home.Path(),
                                  terntest::Crop{0, 0, kWidth, kHeight});

    auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
    PickFromCombo(kComboX, kComboY, kReadyX, kReadyY, kStageText);
    EXPECT_GE(popupHeight, kStageRows * kStageRowHeight); // rows as high as a readable font needs
    UntilDialogGone("mousemove --window W " + at(kOkX, kOkY) + " click 1");
    const std::string commands = CheckedIn();
    EXPECT_NE(commands.find("\n53\n"), std::string::npos) << commands;
    EXPECT_NE(commands.find("\n50\n"), std::string::npos) << commands;
    EXPECT_EQ(StoreStage(ServerPort(), 22), 5);
    EXPECT_EQ(StoreStage(ServerPort(), 21), 4);
}

// Escape closes the dialog: the check-in still runs, with no stage change.
TEST_F(ChangeStageUi, EscapeChecksInWithoutStageChange)
{
    UntilDialogGone("windowfocus --sync W key Escape");
    const std::string commands = CheckedIn();
    EXPECT_NE(commands.find("\n50\n"), std::string::npos) << commands;
    EXPECT_EQ(StoreStage(ServerPort(), 22), 4);
}

// Its texts, stage combos and button stand out from what is under them, and nothing is
// clipped by its parent or overlaps a sibling: a still capture of the window against
// ternhost's listing of the dialog.
TEST_F(ChangeStageUi, DialogCanBeRead)
{
    const bfs::path capture = home.Path() / "change-stage.ppm";
    std::optional<terntest::Picture> picture;
    long differing = -1;
    ASSERT_TRUE(terntest::AwaitState([&] {
        auto now = terntest::CaptureWindow(window, capture) ? terntest::Picture::ReadPpm(capture) : std::nullopt;
        differing = now && picture ? terntest::CountDiffering(*now, *picture) : -1;
        picture = std::move(now);
        return differing >= 0 && differing <= terntest::kCaretPixels;
    })) << differing << " pixels differ";
    std::ofstream(Gate("list").string()) << "\n";
    const std::string head = "modal components\n", end = "modal components end\n";
    std::string listing;
    ASSERT_TRUE(terntest::AwaitState([&] {
        const std::string out = ternhost->Output();
        const size_t at = out.find(head), to = at == std::string::npos ? at : out.find(end, at);
        if (to == std::string::npos) return false;
        listing = out.substr(at + head.size(), to - at - head.size());
        return true;
    })) << ternhost->Output();
    const auto components = terntest::ParseComponents(listing);
    // The dialog's own: its button and EI 22's stage combo.
    ASSERT_NE(listing.find("TextButton \"btOk\" enabled \"Ok\""), std::string::npos) << listing;
    ASSERT_NE(listing.find("ComboBox"), std::string::npos) << listing;
    const auto at = terntest::ViewablePlacement(window);
    ASSERT_TRUE(at);
    for (const terntest::Finding& finding : terntest::CheckReadable(components, *picture, at->x, at->y))
        ADD_FAILURE() << finding.Text();
    if (HasFailure()) std::cout << listing << "kept in " << terntest::KeepUiFiles({capture}) << std::endl;
    UntilDialogGone("windowfocus --sync W key Escape");
    EXPECT_NE(CheckedIn().find("\n50\n"), std::string::npos);
}

} // namespace change_stage_ui_test
