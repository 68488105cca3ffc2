// ternhost --ui with TernCore and TernDesk against the demo stand-ins: the Window menu
// lists "Object Properties"; `palette show 0x1862A0` shows the palette, whose picture with
// a fresh profile is the expected one (its state asked with 95 under "ObjectProperty").
// Then, through the X server with xdotool: "Document" in "Object:" loads the filters
// (191), "Apply Filter" lists the store's documents, a click on document 301 fills
// "Properties" (its picture), a new name and Return write it (171) and the list shows it,
// "Preview" shows the document's pages fitted (its picture), "1:1" at their size, a right click
// on the preview opens the bar menu and one on a document row opens the document menu,
// whose "Check out" on document 301 checks it out and shows it in the host.
//
// Places inside the palette follow the component's layout (420 x 568 over the import
// row): the combo at (64, 8, 348, 24); the tabs at (8, 40, 404, 256), their bar 30 deep
// and their content inside a 1-pixel outline; the divider below; the result list at
// (8, 304, 404, 256) with a 20-pixel header and 18-pixel rows. The tab buttons' widths come
// from JUCE's look and feel, measured here on the same tabs.
#include "DemoHostUi.h"
#include "DisplayOrSkip.h"
#include "ImageCompare.h"
#include "ReadAll.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "XWindows.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace object_property_palette_ui_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;


// Places in the palette's panel (see the file's comment).
constexpr int kTabsX = 8, kTabsY = 40, kTabsWidth = 404, kTabsHeight = 256, kTabDepth = 30;
constexpr int kContentX = kTabsX + 1, kContentY = kTabsY + kTabDepth + 1, kContentWidth = kTabsWidth - 2,
              kContentHeight = kTabsHeight - kTabDepth - 2;
constexpr int kListY = 304, kHeader = 20, kRow = 18;

using terntest::Point;

// The centres of the three tab buttons, measured on tabs like the component's.
std::vector<Point> TabCentres()
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::TabbedComponent tabs(juce::TabbedButtonBar::TabsAtTop);
    tabs.setTabBarDepth(kTabDepth);
    for (const char* name : {"Filter", "Properties", "Preview"})
        tabs.addTab(name, juce::Colour(240, 240, 240), nullptr, false);
    tabs.setBounds(0, 0, kTabsWidth, kTabsHeight);
    std::vector<Point> centres;
    for (int i = 0; i < 3; ++i) {
        const juce::Rectangle<int> b = tabs.getTabbedButtonBar().getTabButton(i)->getBounds();
        centres.push_back({kTabsX + b.getCentreX(), kTabsY + b.getCentreY()});
    }
    return centres;
}

class ObjectPropertyPaletteUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        TERN_DISPLAY_OR_SKIP();
        ASSERT_TRUE(terntest::WaitUntil([&] { return (mDisplay = XOpenDisplay(nullptr)) != nullptr; }, terntest::kStuckBound));
        XSetErrorHandler(terntest::IgnoreXError);
        mTabs = TabCentres();
        ASSERT_NO_FATAL_FAILURE(mDemo.Start({"action 0x7f1862a0", "palette show 0x1862A0"}, 240, true));
    }
    void TearDown() override
    {
        mDemo.End(60s);
        if (mDisplay) XCloseDisplay(mDisplay);
    }

    // The panel's screen place once it is viewable and still for a while.
    std::optional<terntest::XPlacement> Panel()
    {
        const auto placed = terntest::SettledPlacement(
            [&]() -> unsigned long {
                const unsigned long palette = Palette();
                return palette ? terntest::PanelOf(mDisplay, palette) : 0;
            },
            60s);
        EXPECT_TRUE(placed) << mDemo.Host().Output();
        if (placed) mPanel = *placed;
        return placed;
    }

    std::string Click(Point p, int button = 1)
    {
        return terntest::ClickAt(mPanel.x + p.x, mPanel.y + p.y, button);
    }

    bool WaitReceived(int command, int atLeast)
    {
        return terntest::WaitUntil([&] { return mDemo.Received(command) >= atLeast; }, terntest::kStuckBound);
    }

    unsigned long Palette() const { return terntest::PaletteWindow(mDemo.Host().Output(), "Object Properties"); }
    bool Capture(const bfs::path& file) const { return terntest::CaptureWindow(Palette(), file); }
    void ExpectPicture(const std::string& name) const { terntest::ExpectWindowPicture(Palette(), name, mHome.Path()); }

    // Waits until a crop of the palette's window differs from the same crop of `before`.
    bool CropChanges(const bfs::path& before, const std::string& crop)
    {
        const bfs::path a = mHome.Path() / "crop-a.png";
        int status = -1;
        terntest::RunCapture("convert " + before.string() + " -crop " + crop + " +repage " + a.string(), &status);
        return status == 0 &&
               terntest::WaitUntil([&] { return terntest::CropDiffers(Palette(), a, crop, mHome.Path()) > 0; }, terntest::kStuckBound);
    }

    // A right click at `at` opens a new top-level window (a menu); Escape closes it.
    void ExpectMenuOnRightClick(Point at, const std::string& what)
    {
        const std::set<::Window> before = terntest::ViewableTopLevels(mDisplay);
        EXPECT_EQ(Click(at, 3), "") << what;
        EXPECT_EQ(terntest::KeysToNewWindow(mDisplay, before, "Escape"), "") << what;
        EXPECT_TRUE(terntest::WaitUntil([&] { return terntest::ViewableTopLevels(mDisplay) == before; }, terntest::kStuckBound)) << what;
    }

    terntest::TempHome mHome;
    terntest::DemoHostUi mDemo{mHome.Path()};
    Display* mDisplay = nullptr;
    terntest::XPlacement mPanel;
    std::vector<Point> mTabs;
};

TEST_F(ObjectPropertyPaletteUi, SearchEditAndPreviewDocuments)
{
    ASSERT_TRUE(terntest::WaitUntil(
        [&] { return mDemo.Host().Output().find("action 0x7F1862A0 ") != std::string::npos; }, 60s))
        << mDemo.Host().Output();
    EXPECT_TRUE(mDemo.Host().Said("action 0x7F1862A0 enabled Object Properties")) << mDemo.Host().Output();
    ASSERT_TRUE(Panel());
    EXPECT_EQ(mPanel.width, 420);
    EXPECT_EQ(mPanel.height, 600);
    ASSERT_TRUE(WaitReceived(95, 1));
    EXPECT_NE(mDemo.Requests().find("ObjectProperty"), std::string::npos) << mDemo.Requests();
    terntest::Xdotool("mousemove 1270 1010"); // the pointer away from the palette
    ExpectPicture("object-property-palette.png");

    // "Document" in "Object:": the kind's filters load.
    const int filters = mDemo.Received(191);
    const std::set<::Window> closed = terntest::ViewableTopLevels(mDisplay);
    EXPECT_EQ(Click({64 + 174, 20}), "");
    ASSERT_EQ(terntest::KeysToNewWindow(mDisplay, closed, "Down Return"), "");
    ASSERT_TRUE(WaitReceived(191, filters + 1)) << mDemo.Commands();

    // "Apply Filter" lists the store's documents: 301 in the first row.
    const int searches = mDemo.Received(173);
    const bfs::path empty = mHome.Path() / "empty.png", listed = mHome.Path() / "listed.png";
    ASSERT_TRUE(Capture(empty));
    EXPECT_EQ(Click({kContentX + 8 + 60, kContentY + kContentHeight - 32 + 12}), "");
    ASSERT_TRUE(WaitReceived(173, searches + 1));
    const Point firstRow{kTabsX + 100, kListY + kHeader + kRow / 2};
    ASSERT_TRUE(CropChanges(empty, "400x60+10+" + std::to_string(20 + kListY + kHeader)));
    ASSERT_TRUE(Capture(listed));

    // A click on 301 and the "Properties" tab: its rows.
    EXPECT_EQ(Click(firstRow), "");
    EXPECT_EQ(Click(mTabs[1]), "");
    terntest::Xdotool("mousemove 1270 1010");
    ExpectPicture("object-property-properties.png");

    // A new name and Return: written (171); the list's row shows it.
    const Point nameField{kContentX + 134 + 100, kContentY + 11};
    EXPECT_EQ(Click(nameField), "");
    terntest::Xdotool("key ctrl+a type --delay 50 Renamed");
    EXPECT_EQ(terntest::Xdotool("key Return"), "");
    ASSERT_TRUE(WaitReceived(171, 1));
    EXPECT_NE(mDemo.Requests().find("Renamed"), std::string::npos);
    EXPECT_TRUE(CropChanges(listed, "300x18+10+" + std::to_string(20 + kListY + kHeader)));

    // "Preview": the document's pages, fitted to the tab.
    ASSERT_TRUE(terntest::InputUntil(
        "the \"Preview\" tab", [&] { return Click(mTabs[2]); }, [&] { return mDemo.Received(213) >= 1; }))
        << mDemo.Commands();
    terntest::Xdotool("mousemove 1270 1010");
    ExpectPicture("object-property-preview.png");

    // "1:1" (the second of the bar's four buttons, 80 apart, centred): the pages at their size.
    const bfs::path fitted = mHome.Path() / "fitted.png";
    ASSERT_TRUE(Capture(fitted));
    const int barLeft = (kContentWidth - 300) / 2;
    EXPECT_EQ(Click({kContentX + barLeft + 80 + 30, kContentY + 12}), "");
    EXPECT_TRUE(CropChanges(fitted, std::to_string(kContentWidth) + "x150+" + std::to_string(kContentX) + "+" +
                                        std::to_string(20 + kContentY + 30)));

    // Right clicks: the bar menu on the preview, the document menu on a row.
    ExpectMenuOnRightClick({kContentX + kContentWidth / 2, kContentY + kContentHeight / 2}, "preview menu");
    ExpectMenuOnRightClick(firstRow, "document menu");

    // The document menu's first entry, "Check out", on document 301: the shell checks it out
    // of the store (143), downloads it into the user's pages and the host shows it.
    const int checkOuts = mDemo.Received(143);
    const std::set<::Window> beforeMenu = terntest::ViewableTopLevels(mDisplay);
    EXPECT_EQ(Click(firstRow, 3), "");
    ASSERT_EQ(terntest::KeysToNewWindow(mDisplay, beforeMenu, "Down Return"), "");
    ASSERT_TRUE(WaitReceived(143, checkOuts + 1)) << mDemo.Commands();
    EXPECT_TRUE(terntest::WaitUntil(
        [&] { return mDemo.Host().Output().find("ternhost: layout view ") != std::string::npos; }, 60s))
        << mDemo.Host().Output();
    EXPECT_TRUE(bfs::exists(mHome.Path() / "Tern-LOCAL" / "Demo User" / "Paginas" / "301" / "p301.indd"));
}

// The filter's "Name" row: its operator chosen with a click in its list, one click into its
// value field, a typed name and at once a click on "Apply Filter" (no Return, no Tab): the
// search (173) carries the name, and the palette's picture is the expected one. A double
// click on the first row
// runs the row's first menu entry, the check-out, which the host then shows.
TEST_F(ObjectPropertyPaletteUi, TypedFilterValueAndDoubleClickCheckOut)
{
    ASSERT_TRUE(Panel());
    ASSERT_TRUE(WaitReceived(95, 1));
    const int filters = mDemo.Received(191);
    std::set<::Window> closed = terntest::ViewableTopLevels(mDisplay);
    EXPECT_EQ(Click({64 + 174, 20}), "");
    ASSERT_EQ(terntest::KeysToNewWindow(mDisplay, closed, "Down Return"), "");
    ASSERT_TRUE(WaitReceived(191, filters + 1)) << mDemo.Commands();

    // The form in the tab at (8, 8, 386, 176): label width 386 / 3, the operator 90 wide.
    constexpr int kFormX = kContentX + 8, kFormY = kContentY + 8, kLabel = 386 / 3;
    const Point operatorCombo{kFormX + kLabel + 45, kFormY + 11};
    const Point valueField{kFormX + kLabel + 90 + 60, kFormY + 11};
    ASSERT_TRUE(terntest::WaitUntil([&] { return terntest::ViewableTopLevels(mDisplay) == closed; }, terntest::kStuckBound));
    // "Contain", the fourth of the text operators' six rows, shown in the combo instead of
    // "Unused" (its text in the palette's window) once the list went.
    const std::string operatorText = "60x14+150+101";
    const bfs::path unused = mHome.Path() / "operator-unused.png";
    ASSERT_TRUE(terntest::CaptureCrop(Palette(), operatorText, unused, mHome.Path()));
    ASSERT_TRUE(terntest::ChooseInPopup(
        "\"Contain\" in the name's operator", [&] { return Click(operatorCombo); },
        [&] { return terntest::NewTopLevel(mDisplay, closed); },
        [](const terntest::XPlacement& list) {
            return Point{list.x + list.width / 2, list.y + list.height * 7 / 12};
        },
        [&] {
            return terntest::NewTopLevel(mDisplay, closed) == 0 &&
                terntest::CropDiffers(Palette(), unused, operatorText, mHome.Path()) > 0;
        }));
    ASSERT_TRUE(terntest::WaitUntil([&] { return terntest::ViewableTopLevels(mDisplay) == closed; }, terntest::kStuckBound));

    const int searches = mDemo.Received(173);
    EXPECT_EQ(Click(valueField), "");
    EXPECT_EQ(terntest::Xdotool("type --delay 50 p301"), "");
    const bfs::path empty = mHome.Path() / "empty.png";
    ASSERT_TRUE(Capture(empty));
    EXPECT_EQ(Click({kContentX + 8 + 60, kContentY + kContentHeight - 32 + 12}), "");
    ASSERT_TRUE(WaitReceived(173, searches + 1)) << mDemo.Commands();
    ASSERT_TRUE(CropChanges(empty, "400x60+10+" + std::to_string(20 + kListY + kHeader)));
    terntest::Xdotool("mousemove 1270 1010");
    ExpectPicture("object-property-filter.png");
    std::string search;
    {
        std::istringstream lines(mDemo.Requests());
        for (std::string line; std::getline(lines, line);)
            if (line.find("\"command\": 173") != std::string::npos) search = line;
    }
    EXPECT_NE(search.find("p301"), std::string::npos) << search;

    // Its row, selected first (its picture changes), then double-clicked: checked out (143)
    // and shown by the host. A double click X lost goes once more.
    const Point firstRow{kTabsX + 100, kListY + kHeader + kRow / 2};
    const std::string rowCrop = "300x18+10+" + std::to_string(20 + kListY + kHeader);
    const bfs::path unselected = mHome.Path() / "unselected.png", row = mHome.Path() / "row.png";
    ASSERT_TRUE(Capture(unselected));
    int status = -1;
    terntest::RunCapture("convert " + unselected.string() + " -crop " + rowCrop + " +repage " + row.string(), &status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(terntest::InputUntil(
        "select the row", [&] { return Click(firstRow); },
        [&] { return terntest::CropDiffers(Palette(), row, rowCrop, mHome.Path()) > 0; }));
    const int checkOuts = mDemo.Received(143);
    ASSERT_TRUE(terntest::InputUntil(
        "double-click the row",
        [&] {
            return terntest::Xdotool("mousemove " + std::to_string(mPanel.x + firstRow.x) + " " +
                                     std::to_string(mPanel.y + firstRow.y) + " click --repeat 2 --delay 80 1");
        },
        [&] { return mDemo.Received(143) > checkOuts; }, 20s))
        << mDemo.Commands();
    EXPECT_TRUE(terntest::WaitUntil(
        [&] { return mDemo.Host().Output().find("ternhost: layout view ") != std::string::npos; }, 60s))
        << mDemo.Host().Output();
}

} // namespace object_property_palette_ui_test
