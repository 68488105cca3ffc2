// A person's typical request, in ternhost --ui with TernCore and TernDesk against the demo
// stand-ins, driven by nothing but X input (xdotool clicks, drags and keys): the Window
// menu opens the palettes; "Document", p301.indd typed into the "Name" row (operator
// "Equal") and "Apply Filter" in Object Properties find it; a right click on p301.indd and
// "Check out" open it; the tool strip's "T", a click at the end of EI 21's body line and
// typed words edit its story; a drag over
// "ships" selects it, and NEWS then BODY in the EI content palette bind it to a new node;
// Photo 1 dragged from Digital Assets onto EI 22's photo frame is placed; the tool box's
// "N", a drag and typed text make a note (the note and the photo on the page: their
// picture); Tern > Check In All and "Ok" in the change-stage dialog check the page in. The
// automation script only watches (the selection, the undo entry, story 34's text); each
// step waits for its effect in that output, the store's record or the user's folders, and
// the check-in is checked in what the store received: the edited story and the placed link
// in the uploaded document (`ternhost --dump`), the bound node and the placed binary in
// the EI contents, the note in the uploaded document; the EI list then shows EI 21 "Ready"
// with no refresh; a second check-out, its notice's "Ok", Tern > Update DAM Images and
// "Ok" show the photo again. A second test checks p301 out read only and closes it with
// File > Close.
//
// Screen places (the 1280 x 1024 test display, the main window at 0, 0) are those of the
// host's layout: the menu bar's File, Window and Tern at x 20, 215 and 283 (y 31), the
// Window menu's rows 22 apart from y 57 (Digital Assets, EI Content, Object Properties,
// Annotations), the File menu's "Close" at (45, 101), the Tern menu's "Check In All" at
// (315, 133), "Show Tag Marks" at (624, 319) and "Update DAM Images" at (641, 111), the
// tool strip's "T" at (15, 89) and "N" at (15, 178). In a palette, from
// its panel's top left (20 below its window's): Object Properties' "Object:" combo (238,
// 20), the "Name" row's operator (190, 89) and field (320, 89), "Apply Filter" (77, 275),
// its first row (108, 333); the EI content palette's tab in
// the frame's title strip, EI 21's row (40, 376), NEWS (80, 62) and BODY in the names list
// (250, 85); Digital Assets' query combo (80, 17) and Photo 1's row (40, 123). On p301's
// first page, from the main window's top left: "ships" in EI 21's body from (120, 230) to
// (147, 230), the end of that line at (400, 230), EI 22's photo frame at (132, 494). The
// change-stage dialog (550 x 340, untitled): EI 21's stage combo at (415, 222), "Ok" at
// (526, 320); the Update DAM Images dialog's "Ok" at (286, 133). The check-out's notice is
// the message box titled "Tern"; its "Ok" is 27 above its bottom edge.
#include "DemoHostUi.h"
#include "DisplayOrSkip.h"
#include "ReadAll.h"
#include "TempHome.h"
#include "UiProcess.h"
#include "WaitUntil.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <boost/filesystem.hpp>

#include <chrono>
#include <iostream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace typical_request_ui_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;
using terntest::XPlacement;

using terntest::Point;

constexpr int kMenuBarY = 31, kFileMenuX = 20, kWindowMenuX = 215, kTernMenuX = 283;
// Rows of the File and Tern menus (the Tern menu shows in two columns).
constexpr Point kFileClose{45, 101}, kCheckInAll{315, 133}, kShowTagMarks{624, 319}, kUpdateDamImages{641, 111};
constexpr Point kTextTool{15, 89}, kNoteTool{15, 178};
// The Window menu's rows.
constexpr int kDigitalAssets = 0, kEIContent = 1, kObjectProperties = 2, kAnnotations = 3;
// In Object Properties' panel.
constexpr Point kObjectCombo{238, 20}, kApplyFilter{77, 275}, kFirstDocument{108, 333};
// The filter form's "Name" row: its operator combo and its value field.
constexpr Point kNameOperator{190, 89}, kNameValue{320, 89};
const std::string kNameOperatorCrop = "80x16+150+101"; // in its window
const std::string kFirstRow = "400x18+10+344"; // in its window
// In the EI content palette's panel.
constexpr Point kEI21Row{40, 376}, kNewsNode{80, 62}, kBodyName{250, 85};
const std::string kEIList = "280x80+10+386"; // in its window
// In Digital Assets' panel.
constexpr Point kQueryCombo{80, 17}, kPhoto1Row{40, 123};
// In the main window.
constexpr Point kShipsStart{120, 230}, kShipsEnd{147, 230}, kBodyLineEnd{400, 230}, kPhotoFrame{132, 494};
const terntest::Crop kNoteAndPhoto{60, 290, 200, 250};
// EI 21's body line.
const terntest::Crop kBodyLine{80, 216, 360, 28};
// The top left of EI 22's photo frame.
const terntest::Crop kPhoto{80, 450, 120, 125};
// The annotation palette's owner and dates, from its panel's top left.
const std::string kNoteOwner = "300x50+0+20";
// The tool strip in the main window.
const std::string kToolStrip = "30x200+0+44";
// In the change-stage dialog.
constexpr Point kStageCombo{415, 222}, kOk{526, 320};
// In the Update DAM Images dialog.
constexpr Point kDamUpdateOk{286, 133};

const std::string kTyped = " Calm seas";
const std::string kNote = "Check the caption";

// The last "ternhost: window 0x<id> X,Y WxH <title>" line's place for `title`.
std::optional<XPlacement> HostWindow(const std::string& output, const std::string& title)
{
    static const std::regex re(R"(^ternhost: window 0x[0-9a-f]+ (\d+),(\d+) (\d+)x(\d+) (.+)$)");
    std::optional<XPlacement> found;
    std::istringstream in(output);
    for (std::string l; std::getline(in, l);)
        if (std::smatch m; std::regex_match(l, m, re) && m[5] == title)
            found = XPlacement{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
    return found;
}

// The last line of `output` that starts with `prefix`; empty when none.
std::string LastLine(const std::string& output, const std::string& prefix)
{
    std::string last;
    std::istringstream in(output);
    for (std::string l; std::getline(in, l);)
        if (l.rfind(prefix, 0) == 0) last = l;
    return last;
}

// A viewable untitled window from `minWidth` to `minWidth` + 4 wide and at least `minHeight`
// high.
std::optional<XPlacement> UntitledDialog(int minWidth, int minHeight)
{
    int status = -1;
    std::istringstream lines(terntest::RunCapture("xdotool search --onlyvisible --name '^$' 2>/dev/null", &status));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        const auto at = terntest::ViewablePlacement(std::stoul(line));
        if (at && at->width >= minWidth && at->width <= minWidth + 4 && at->height >= minHeight) return at;
    }
    return std::nullopt;
}
std::optional<XPlacement> StageDialog() { return UntitledDialog(550, 340); }
// The check-out's notice (a message box titled "Tern") and the Update DAM Images dialog.
std::optional<XPlacement> NoticeWindow()
{
    const unsigned long window = terntest::WindowNamed("Tern");
    return window ? terntest::ViewablePlacement(window) : std::nullopt;
}
std::optional<XPlacement> DamUpdateDialog() { return UntitledDialog(445, 150); }

class TypicalRequestByHand : public ::testing::Test {
protected:
    void SetUp() override
    {
        TERN_DISPLAY_OR_SKIP();
        ASSERT_TRUE(terntest::WaitUntil([&] { return (mDisplay = XOpenDisplay(nullptr)) != nullptr; }, 10s));
        XSetErrorHandler(terntest::IgnoreXError);
        // The script only watches; it lives until the test ends (each `run until` at most 60 s).
        std::vector<std::string> script = {"watch", "watch story 34"};
        for (int i = 0; i < 14; ++i) script.push_back("run until " + (mHome.Path() / "done").string() + " 60000");
        ASSERT_NO_FATAL_FAILURE(mDemo.Start(script, 900, true, [] { terntest::Xdotool("mousemove 1270 1010"); }));
        ASSERT_TRUE(terntest::AwaitState([&] { return HostWindow(Output(), "ternhost").has_value(); })) << Output();
    }
    void TearDown() override
    {
        mDemo.End(60s);
        if (mDisplay) XCloseDisplay(mDisplay);
    }

    std::string Output() const { return mDemo.Host().Output(); }
    bool Received(int command, int before) const { return mDemo.Received(command) > before; }
    static std::string Click(const XPlacement& in, Point p, int button = 1)
    {
        return terntest::ClickAt(in.x + p.x, in.y + p.y, button);
    }
    static void Park() { terntest::Xdotool("mousemove 1270 1010"); }
    static bool MenuOpen() { return terntest::WindowNamed("menu") != 0; }

    // A menu of the menu bar at `menuX`, then its row at `row` (screen point), until `effect`
    // holds.
    bool FromMenuBar(const std::string& what, int menuX, Point row, const std::function<bool()>& effect,
                     std::chrono::milliseconds resendAfter = 10s)
    {
        return terntest::ChooseInPopup(
            what, [menuX] { return terntest::ClickAt(menuX, kMenuBarY); }, [] { return terntest::WindowNamed("menu"); },
            [row](const XPlacement&) { return row; }, effect, resendAfter);
    }

    // Window > `title` (row `row`): the palette's panel (its window less the title band).
    std::optional<XPlacement> OpenPalette(const std::string& title, int row)
    {
        if (!FromMenuBar("Window > " + title, kWindowMenuX, {kWindowMenuX + 36, 57 + 22 * row},
                         [&] { return HostWindow(Output(), title).has_value(); }))
            return std::nullopt;
        auto at = HostWindow(Output(), title);
        at->y += 20;
        return at;
    }

    // The first entry of the popup that a click of `button` at `at` opens, chosen with
    // `keys`, until `effect` holds.
    bool PopupKeys(const std::string& what, const XPlacement& in, Point at, int button, const std::string& keys,
                   const std::function<bool()>& effect)
    {
        return terntest::InputUntil(
            what,
            [&]() -> std::string {
                const std::set<::Window> before = terntest::ViewableTopLevels(mDisplay);
                if (std::string failed = Click(in, at, button); !failed.empty()) return failed;
                return terntest::KeysToNewWindow(mDisplay, before, keys);
            },
            effect);
    }

    // Window > Object Properties, "Document" in "Object:", "Equal" in the "Name" row and
    // p301.indd typed into its field, "Apply Filter": the panel once its list shows what the
    // store found.
    std::optional<XPlacement> FindDocuments()
    {
        const auto properties = OpenPalette("Object Properties", kObjectProperties);
        EXPECT_TRUE(properties) << Output();
        const int filters = mDemo.Received(191), searches = mDemo.Received(173);
        const unsigned long palette = terntest::PaletteWindow(Output(), "Object Properties");
        const bfs::path empty = mHome.Path() / "no-documents.png", unused = mHome.Path() / "name-unused.png";
        const bool found =
            properties && terntest::AwaitState([&] { return Received(95, 0); }) &&
            PopupKeys("\"Object:\"", *properties, kObjectCombo, 1, "Down Return",
                      [&] { return Received(191, filters); }) &&
            terntest::CaptureCrop(palette, kNameOperatorCrop, unused, mHome.Path()) &&
            // The operator list opens on "Unused"; Down and Return pick "Equal".
            PopupKeys("the name's operator", *properties, kNameOperator, 1, "Down Return",
                      [&] { return terntest::CropDiffers(palette, unused, kNameOperatorCrop, mHome.Path()) > 0; }) &&
            Click(*properties, kNameValue).empty() && terntest::Xdotool("type --delay 40 'p301.indd'").empty() &&
            terntest::CaptureCrop(palette, kFirstRow, empty, mHome.Path()) &&
            terntest::InputUntil(
                "\"Apply Filter\"", [&] { return Click(*properties, kApplyFilter); },
                [&] { return Received(173, searches); }) &&
            terntest::AwaitState([&] { return terntest::CropDiffers(palette, empty, kFirstRow, mHome.Path()) > 0; }) &&
            terntest::AwaitState([&] {
                return terntest::CaptureCrop(palette, kFirstRow, mListed, mHome.Path()) &&
                       terntest::CropDiffers(palette, mListed, kFirstRow, mHome.Path()) == 0;
            });
        EXPECT_TRUE(found) << mDemo.Commands();
        // The search asked for the typed name.
        std::string search;
        std::istringstream lines(mDemo.Requests());
        for (std::string l; std::getline(lines, l);)
            if (l.rfind("{\"command\": 173,", 0) == 0) search = l;
        EXPECT_NE(search.find("p301.indd"), std::string::npos) << search;
        return found ? properties : std::nullopt;
    }

    // What the stand-in recorded in file `name`.
    std::string Recorded(const std::string& name) const { return terntest::ReadAll(mDemo.Record() / name); }

    terntest::TempHome mHome;
    terntest::DemoHostUi mDemo{mHome.Path()};
    Display* mDisplay = nullptr;
    const bfs::path mPages = mHome.Path() / "Tern-LOCAL" / "Demo User" / "Paginas" / "301";
    // The first row of the documents found, as FindDocuments left it.
    const bfs::path mListed = mHome.Path() / "documents.png";
};

TEST_F(TypicalRequestByHand, FindCheckOutEditBindPlaceAnnotateCheckIn)
{
    const XPlacement screen{0, 0, 1280, 1024};
    // Find: Window > Object Properties, "Document" in "Object:", "Apply Filter".
    const auto properties = FindDocuments();
    ASSERT_TRUE(properties);
    int before = 0;

    // The other palettes, docked where the person finds them.
    const auto assets = OpenPalette("Digital Assets", kDigitalAssets);
    ASSERT_TRUE(assets) << Output();
    ASSERT_TRUE(OpenPalette("Annotations", kAnnotations)) << Output();
    const auto content = OpenPalette("EI Content", kEIContent);
    ASSERT_TRUE(content) << Output();

    // Check out: the property palette's tab to the front, a right click on p301.indd's row
    // and "Check out".
    const unsigned long propertiesWindow = terntest::PaletteWindow(Output(), "Object Properties");
    ASSERT_TRUE(terntest::InputUntil("the property palette's tab", [&] { return Click(*properties, {60, -10}); }, [&] {
        return terntest::CropDiffers(propertiesWindow, mListed, kFirstRow, mHome.Path()) == 0;
    }));
    before = mDemo.Received(143);
    const int searches = mDemo.Received(173), queries = mDemo.Received(267);
    // Sent once more only while the check-out has not begun (133).
    ASSERT_TRUE(PopupKeys("\"Check out\"", *properties, kFirstDocument, 3, "Down Return",
                          [&] { return Received(133, 0); }))
        << mDemo.Commands();
    ASSERT_TRUE(terntest::AwaitState([&] { return Received(143, before); })) << mDemo.Commands();
    ASSERT_TRUE(terntest::AwaitState([&] { return Output().find("ternhost: layout view ") != std::string::npos; }))
        << Output();
    EXPECT_TRUE(bfs::exists(mPages / "p301.indd"));
    // The palettes' searches run again for the new front document (the property palette's
    // and the content palette's query); the progress window goes.
    ASSERT_TRUE(terntest::AwaitState([&] { return Received(173, searches) && Received(267, queries); }))
        << mDemo.Commands();
    ASSERT_TRUE(terntest::AwaitState([] { return terntest::WindowNamed("Check out") == 0; }));
    const auto main = HostWindow(Output(), "ternhost");
    ASSERT_TRUE(main);

    // Edit: the text tool, a click at the end of EI 21's body line, typed words.
    ASSERT_TRUE(terntest::AwaitState([&] { return LastLine(Output(), "now story 34 ") != "now story 34 -"; }));
    const std::string story = LastLine(Output(), "now story 34 ");
    ASSERT_TRUE(terntest::InputUntil(
        "a caret in EI 21's body",
        [&] {
            const std::string tool = Click(screen, kTextTool);
            return tool.empty() ? Click(*main, kBodyLineEnd) : tool;
        },
        [&] {
            return std::regex_search(LastLine(Output(), "now selection"),
                                     std::regex("^now selection text 34 (\\d+) \\1$"));
        }))
        << Output();
    ASSERT_EQ(terntest::Xdotool("type --delay 40 '" + kTyped + "'"), "");
    ASSERT_TRUE(terntest::AwaitState([&] {
        return LastLine(Output(), "now story 34 ").find(kTyped) != std::string::npos;
    })) << story
        << "\n"
        << Output();

    // Bind: "ships" selected by a drag; EI 21's tree, then NEWS and BODY in the names list.
    ASSERT_TRUE(terntest::InputUntil(
        "the drag over \"ships\"",
        [&] {
            return terntest::Xdotool(
                "mousemove " + std::to_string(main->x + kShipsStart.x) + " " + std::to_string(main->y + kShipsStart.y) +
                " mousedown 1 mousemove " + std::to_string(main->x + kShipsStart.x + 10) + " " +
                std::to_string(main->y + kShipsStart.y) + " mousemove " + std::to_string(main->x + kShipsEnd.x) + " " +
                std::to_string(main->y + kShipsEnd.y) + " mouseup 1");
        },
        [&] { return LastLine(Output(), "now selection") == "now selection text 34 4 9"; }))
        << Output();
    // The content palette's tab; EI 21's row once the list the check-out refreshed is still.
    ASSERT_EQ(Click(*content, {content->width * 3 / 4, -10}), "");
    const unsigned long contentWindow = terntest::PaletteWindow(Output(), "EI Content");
    const bfs::path eiList = mHome.Path() / "ei-list.png";
    ASSERT_TRUE(terntest::AwaitState([&] {
        return terntest::CaptureCrop(contentWindow, kEIList, eiList, mHome.Path()) &&
               terntest::CropDiffers(contentWindow, eiList, kEIList, mHome.Path()) == 0;
    }));
    // EI 21's tree: its content fetched (112), by the click or already by the check-out's
    // reload of the palette.
    ASSERT_EQ(Click(*content, kEI21Row), "");
    ASSERT_TRUE(terntest::AwaitState([&] { return Received(112, 0); })) << mDemo.Commands();
    const std::string undo = LastLine(Output(), "now undo ");
    ASSERT_EQ(Click(*content, kNewsNode), "");
    ASSERT_EQ(Click(*content, kBodyName), "");
    ASSERT_TRUE(terntest::AwaitState([&] { return LastLine(Output(), "now undo ") != undo; })) << Output();
    EXPECT_EQ(LastLine(Output(), "now selection"), "now selection text 34 4 9");

    // Tern > Show Tag Marks: red brackets around the bound "ships" (a click in the page's
    // empty part first takes the selection's highlight off it).
    const unsigned long mainWindow = terntest::PaletteWindow(Output(), "ternhost");
    ASSERT_TRUE(terntest::InputUntil(
        "a click beside the text", [&] { return Click(*main, {300, 700}); },
        [&] { return LastLine(Output(), "now selection") != "now selection text 34 4 9"; }));
    const bfs::path unmarked = mHome.Path() / "unmarked.png";
    ASSERT_TRUE(terntest::CaptureCrop(mainWindow, kBodyLine.Geometry(), unmarked, mHome.Path()));
    ASSERT_TRUE(FromMenuBar("Tern > Show Tag Marks", kTernMenuX, kShowTagMarks, [&] {
        return terntest::CropDiffers(mainWindow, unmarked, kBodyLine.Geometry(), mHome.Path()) > 0;
    }));
    Park();
    terntest::ExpectWindowPicture(mainWindow, "typical-request-tag-marks.png", mHome.Path(), kBodyLine);

    // Place: "All binaries" in Digital Assets, Photo 1's row dragged onto EI 22's photo frame.
    before = mDemo.Received(267);
    ASSERT_TRUE(terntest::ChooseInPopup(
        "\"All binaries\"", [&] { return Click(*assets, kQueryCombo); }, [] { return terntest::WindowNamed("menu"); },
        [](const XPlacement& list) {
            return Point{list.x + list.width / 2, list.y + 13};
        },
        [&] { return Received(267, before); }))
        << mDemo.Commands();
    const auto at = [](const XPlacement& in, Point p, int dx = 0, int dy = 0) {
        return std::to_string(in.x + p.x + dx) + " " + std::to_string(in.y + p.y + dy);
    };
    ASSERT_EQ(Click(*assets, kPhoto1Row), "");
    std::string drag = "mousemove " + at(*assets, kPhoto1Row) + " mousedown 1";
    for (const std::string& to :
         {at(*assets, kPhoto1Row, -10), at(*assets, kPhoto1Row, -40, 10), at(*main, kPhotoFrame, 300, -100),
          at(*main, kPhotoFrame, 10, 5), at(*main, kPhotoFrame)})
        drag += " mousemove " + to;
    drag += " mouseup 1";
    ASSERT_TRUE(terntest::InputUntil("the drag of Photo 1", [&] { return terntest::Xdotool(drag); }, [&] {
        return mDemo.Requests().find(R"({"command": 99, "params": ["i:903"]})") != std::string::npos;
    })) << mDemo.Requests();
    EXPECT_TRUE(terntest::AwaitState([&] { return bfs::exists(mPages / "photo-1.jpg"); }));

    // Annotate: the tool box's "N", a drag over the page's left part (once: a second drag
    // would draw a second note), typed text. The annotation palette shows the note's owner.
    const unsigned long notes = terntest::PaletteWindow(Output(), "Annotations");
    const bfs::path ownerless = mHome.Path() / "no-note.png", toolStrip = mHome.Path() / "text-tool.png";
    ASSERT_TRUE(terntest::CaptureCrop(mainWindow, kToolStrip, toolStrip, mHome.Path()));
    ASSERT_TRUE(terntest::CaptureCrop(notes, kNoteOwner, ownerless, mHome.Path()));
    ASSERT_TRUE(terntest::InputUntil(
        "the note tool", [&] { return Click(screen, kNoteTool); },
        [&] { return terntest::CropDiffers(mainWindow, toolStrip, kToolStrip, mHome.Path()) > 0; }));
    ASSERT_EQ(terntest::Xdotool(
                  "mousemove 70 300 mousedown 1 mousemove 100 320 mousemove 160 360 mousemove 200 380 mouseup 1"),
              "");
    ASSERT_TRUE(
        terntest::AwaitState([&] { return terntest::CropDiffers(notes, ownerless, kNoteOwner, mHome.Path()) > 0; }));
    ASSERT_EQ(terntest::Xdotool("type --delay 40 '" + kNote + "'"), "");
    Park();
    terntest::ExpectWindowPicture(mainWindow, "typical-request-note-photo.png", mHome.Path(), kNoteAndPhoto);

    // Check in: Tern > Check In All, EI 21's stage to "Ready" with the keys, "Ok".
    before = mDemo.Received(50);
    ASSERT_TRUE(FromMenuBar(
        "Tern > Check In All", kTernMenuX, kCheckInAll, [] { return StageDialog().has_value(); }, 30s));
    const auto dialog = StageDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(PopupKeys("EI 21's stage", *dialog, kStageCombo, 1, "Down Return",
                          [] { return !MenuOpen(); }));
    Park();
    ASSERT_TRUE(terntest::InputUntil(
        "\"Ok\"", [&] { return Click(*dialog, kOk); }, [&] { return Received(50, before); }))
        << mDemo.Commands();
    ASSERT_TRUE(terntest::AwaitState([&] { return !bfs::exists(mPages); }));
    ASSERT_TRUE(terntest::AwaitState([] { return terntest::WindowNamed("Check in") == 0; }));

    // What the store received: the stage, the bound node, the placed binary, the document.
    std::string sync;
    {
        std::istringstream lines(mDemo.Requests());
        for (std::string l; std::getline(lines, l);)
            if (l.rfind("{\"command\": 53,", 0) == 0) sync = l;
    }
    EXPECT_NE(sync.find(R"([["i:21", "i:5"]])"), std::string::npos) << sync;
    const std::string ei21 = Recorded("ei-21.xml"), ei22 = Recorded("ei-22.xml");
    EXPECT_TRUE(std::regex_search(ei21, std::regex(R"(<BODY[^>]*nodeid="8"[^>]*>(<\?[^?]*\?>)*ships</BODY>)"))) << ei21;
    EXPECT_TRUE(std::regex_search(ei22, std::regex(R"(binaryId="903")"))) << ei22;
    std::string document;
    {
        std::istringstream lines(Recorded("attachments.txt"));
        for (std::string l; std::getline(lines, l);)
            if (std::smatch m; std::regex_match(l, m, std::regex(R"(^277 (\S+) PaginaInDesign$)"))) document = m[1];
    }
    ASSERT_FALSE(document.empty()) << Recorded("attachments.txt");
    int status = -1;
    const std::string dump = terntest::RunCapture(
        "timeout 60 " + std::string(TERN_BINARY_DIR) + "/bin/ternhost --dump " + (mDemo.Record() / document).string(),
        &status);
    ASSERT_EQ(status, 0) << dump;
    EXPECT_NE(dump.find("ships came back on Monday." + kTyped), std::string::npos) << dump;
    EXPECT_TRUE(std::regex_search(dump, std::regex(R"(frame \d+ graphic [^\n]* link "photo-1\.jpg" ei 22)"))) << dump;
    // The note goes with the document, its text in UTF-16.
    std::string note16;
    for (char c : kNote) note16 += std::string{c, '\0'};
    EXPECT_NE(Recorded(document).find(note16), std::string::npos);
    EXPECT_EQ(terntest::WindowNamed("Tern Error"), 0u);

    // The EI list shows EI 21 "Ready" without a refresh.
    terntest::ExpectWindowPicture(contentWindow, "typical-request-ei-ready.png", mHome.Path(),
                                  terntest::Crop{10, 386, 280, 80});

    // A second check-out: p301.indd's row (version 2 now) and "Check out". The photo's
    // file is not in the new page folder, which the check-out's notice says; its "Ok", then
    // Tern > Update DAM Images and "Ok" fetch it, and the frame shows the photo again.
    ASSERT_TRUE(terntest::InputUntil("the property palette's tab", [&] { return Click(*properties, {60, -10}); }, [&] {
        return terntest::ViewablePlacement(propertiesWindow).has_value();
    }));
    const int checkOuts = mDemo.Received(48), downloads = mDemo.Received(99);
    ASSERT_TRUE(PopupKeys("\"Check out\" again", *properties, kFirstDocument, 3, "Down Return",
                          [&] { return Received(48, checkOuts); }))
        << mDemo.Commands();
    // The notice can be viewable before it has moved to its place (seen on a slow sanitizer
    // build): each click reads its place again and goes there once it stays.
    ASSERT_TRUE(terntest::AwaitState([] { return NoticeWindow().has_value(); }));
    ASSERT_TRUE(terntest::InputUntil(
        "the notice's \"Ok\"",
        [&]() -> std::string {
            const auto notice = terntest::SettledPlacement([] { return terntest::WindowNamed("Tern"); }, 60s);
            if (!notice) return NoticeWindow() ? "the notice kept no place" : "";
            return Click(*notice, {notice->width / 2, notice->height - 27});
        },
        [] { return !NoticeWindow().has_value(); }));
    ASSERT_TRUE(terntest::AwaitState([&] { return bfs::exists(mPages / "p301.indd"); }));
    EXPECT_FALSE(bfs::exists(mPages / "photo-1.jpg"));
    ASSERT_TRUE(FromMenuBar("Tern > Update DAM Images", kTernMenuX, kUpdateDamImages,
                            [] { return DamUpdateDialog().has_value(); }));
    const auto update = DamUpdateDialog();
    ASSERT_TRUE(update);
    ASSERT_TRUE(terntest::InputUntil(
        "\"Ok\" in Update DAM Images", [&] { return Click(*update, kDamUpdateOk); },
        [&] { return Received(99, downloads); }))
        << mDemo.Commands();
    EXPECT_TRUE(terntest::AwaitState([&] { return bfs::exists(mPages / "photo-1.jpg"); }));
    Park();
    terntest::ExpectWindowPicture(mainWindow, "typical-request-photo-again.png", mHome.Path(), kPhoto);

    EXPECT_EQ(terntest::WindowNamed("Tern Error"), 0u);
}

// A document checked out read only (the row menu's second entry) closes with File > Close.
TEST_F(TypicalRequestByHand, ReadOnlyCheckOutClosesFromTheFileMenu)
{
    const auto properties = FindDocuments();
    ASSERT_TRUE(properties);
    const bfs::path readOnly = mHome.Path() / "Tern-LOCAL" / "Demo User" / "SoloLectura" / "301" / "p301.indd";
    ASSERT_TRUE(PopupKeys("\"Check out read only\"", *properties, kFirstDocument, 3, "Down Down Return",
                          [&] { return Received(133, 0); }))
        << mDemo.Commands();
    ASSERT_TRUE(terntest::AwaitState([&] { return Received(48, 0); }))
        << mDemo.Commands();
    // The check-out (48) asks for the pages read only (its request is recorded after the
    // command's count).
    EXPECT_TRUE(terntest::AwaitState([&] {
        return mDemo.Requests().find(R"({"command": 48, "params": ["b:true",)") != std::string::npos;
    })) << mDemo.Requests();
    ASSERT_TRUE(terntest::AwaitState([&] {
        return LastLine(Output(), "now story 34 ").find("ships") != std::string::npos;
    })) << Output();
    EXPECT_TRUE(bfs::exists(readOnly));

    ASSERT_TRUE(FromMenuBar("File > Close", kFileMenuX, kFileClose,
                            [&] { return LastLine(Output(), "now story 34 ") == "now story 34 -"; }))
        << Output();
    EXPECT_EQ(terntest::WindowNamed("Tern Error"), 0u);
}

} // namespace typical_request_ui_test
