// ternhost --ui with TernCore and TernDesk against the demo stand-ins: `palette show
// 0x1862B2` shows the digital-asset palette, which loads the server's binary queries (82)
// and asks for its stored panel state (95 under "OvDAMMainComponent") but runs no query.
// Then, through the X server with xdotool: "All binaries" chosen in the query combo lists
// the first page of the demo's twelve binaries (267 from page start 0; its picture with a
// fresh profile is the expected one); "Thumbnails" in the mode combo shows tiles and "List"
// brings back the same table; the paginator's next button runs the query from page start
// 10 (the demo's row limit) and lists the rest. With document p301 open, Photo 1's row
// dragged onto the frame of EI 22's photo downloads the binary's interchange file (99)
// next to the document and places it in the frame; dropped on a text frame it is refused,
// the host says why beside the drop point (its picture) and in its output, and nothing is
// downloaded or placed.
//
// Places in the palette's window (300 x 520, the host's 20-pixel title band on top) follow
// the component's layout: the query combo at (10, 25), 150 wide, the mode combo at
// (190, 25), 100 wide, both 25 high; the list at (10, 60), 280 x 420; the paginator at
// (160, 495), its next button 96 to 112 across it. A combo's popup is a top-level window
// named "menu" with 23-pixel rows under a 2-pixel border. The table's rows are 18 pixels
// high from y 80. In the main window (at 0, 0) p301's first page shows EI 22's photo frame
// at (92, 464), 80 x 60, and the text frame of "The ships came back on Monday." from
// (92, 224), 520 x 100.
#include "PaletteUiTest.h"
#include "ReadAll.h"
#include "TestOutput.h"
#include "UiProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace dam_palette_ui_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;
using terntest::Point;

const std::string kTitle = "Digital Assets";

// Places in the palette's window (see the file's comment).
constexpr Point kQueryCombo{80, 37}, kModeCombo{240, 37}, kNextPage{264, 505};
const std::string kList = "280x420+10+60";
constexpr Point kPhoto1Row{40, 80 + 18 * 3 + 9}, kPhotoFrame{132, 494};
const std::string kPhoto1RowCrop = "280x18+10+134", kPhotoFrameCrop = "80x60+92+464";
// The text frame "The ships came back on Monday." (its first line), and the part of the
// main window where the refusal's tip shows after a drop at kTextFrame.
constexpr Point kTextFrame{150, 230};
const std::string kTextFrameCrop = "210x14+90+223";
const terntest::Crop kRefusal{140, 222, 290, 60};
// The middle of row `row` of a combo's popup.
Point MenuRow(const terntest::XPlacement& menu, int row) { return {menu.width / 2, 2 + 23 * row + 11}; }

// (query, page start) of each stored-query run (267: slot 0 and slot 6) the store
// recorded; the slots between are scalars.
std::vector<std::pair<int, int>> QueryRuns(const std::string& requests)
{
    static const std::regex re(R"re(^\{"command": 267, "params": \["i:(\d+)", (?:[^,\[\]]+, ){5}"i:(\d+)")re");
    std::vector<std::pair<int, int>> runs;
    std::istringstream in(requests);
    for (std::string l; std::getline(in, l);)
        if (std::smatch m; std::regex_search(l, m, re)) runs.emplace_back(std::stoi(m[1]), std::stoi(m[2]));
    return runs;
}

class DamPaletteUi : public terntest::PaletteUiTest {
protected:
    explicit DamPaletteUi(bool withDocument = false) : PaletteUiTest("0x1862B2", kTitle, withDocument) {}

    // Chooses row `row` of the combo at `combo` with real clicks until `chosen` holds. An
    // open popup, or the pointer over a row, changes the palette's captures: chosen counts
    // once the popup went and the pointer is away.
    bool Choose(Point combo, int row, const std::function<bool()>& chosen)
    {
        return terntest::ChooseInPopup(
            "row " + std::to_string(row) + " of the combo at " + std::to_string(combo.x) + "," +
                std::to_string(combo.y),
            [&] { return Click(mPalette, combo); }, [] { return terntest::WindowNamed("menu"); },
            [&](const terntest::XPlacement& menu) {
                const Point p = MenuRow(menu, row);
                return Point{menu.x + p.x, menu.y + p.y};
            },
            [&] {
                return terntest::WindowNamed("menu") == 0 && terntest::Xdotool("mousemove 1270 1010").empty() &&
                    chosen();
            });
    }

    int Received(int command) const { return mDemo.Received(command); }
    std::string Requests() const { return mDemo.Requests(); }
    // The crop once two captures in a row match (pictures may still be arriving), into `file`.
    bool CropSettled(const std::string& crop, const bfs::path& file)
    {
        return terntest::WaitUntil([&] { return CropNow(crop, file) && CropDiffers(file, crop) == 0; }, terntest::kStuckBound);
    }
};

TEST_F(DamPaletteUi, ListsAQuerysPagesAsTableOrThumbnails)
{
    ASSERT_TRUE(Placed());
    EXPECT_EQ(mPalette.width, 300);
    EXPECT_EQ(mPalette.height, 520);
    // The queries and the stored state are asked; no query runs before one is chosen.
    ASSERT_TRUE(terntest::WaitUntil([&] { return Received(82) >= 1 && Received(95) >= 1; }, terntest::kStuckBound)) << Requests();
    EXPECT_NE(Requests().find("\"s:OvDAMMainComponent\""), std::string::npos) << Requests();
    EXPECT_EQ(Received(267), 0);

    // "All binaries", the popup's first row: its first page, as in the picture.
    ASSERT_TRUE(Choose(kQueryCombo, 0, [&] { return !QueryRuns(Requests()).empty(); })) << mDemo.Host().Output();
    EXPECT_EQ(QueryRuns(Requests()), (std::vector<std::pair<int, int>>{{50, 0}})) << Requests();
    ExpectPicture(Palette(), "dam-palette.png");

    // "Thumbnails" shows tiles in the list's place; "List" brings the same table back.
    const bfs::path table = mHome.Path() / "list-table.png", tiles = mHome.Path() / "list-tiles.png";
    ASSERT_TRUE(CropSettled(kList, table));
    ASSERT_TRUE(Choose(kModeCombo, 1, [&] { return CropDiffers(table, kList) > 0; }));
    ASSERT_TRUE(CropSettled(kList, tiles));
    ASSERT_TRUE(Choose(kModeCombo, 0, [&] { return CropDiffers(tiles, kList) > 0; }));
    EXPECT_TRUE(terntest::WaitUntil([&] { return CropDiffers(table, kList) == 0; }, terntest::kStuckBound))
        << "kept in " << terntest::KeepUiFiles({table, tiles, mHome.Path() / "crop-now.png"});

    // The next page: the same query from page start 10, and other rows.
    ASSERT_TRUE(terntest::InputUntil(
        "next page", [&] { return Click(mPalette, kNextPage); }, [&] { return QueryRuns(Requests()).size() >= 2; }))
        << Requests();
    EXPECT_EQ(QueryRuns(Requests()), (std::vector<std::pair<int, int>>{{50, 0}, {50, 10}})) << Requests();
    EXPECT_TRUE(terntest::WaitUntil([&] { return CropDiffers(table, kList) > 0; }, terntest::kStuckBound));

    // Every command the palette sent was answered: no error was shown or logged.
    EXPECT_EQ(terntest::WindowNamed("Tern Error"), 0u);
    EXPECT_EQ(terntest::LogsOf(mHome.Path()).find("[error]"), std::string::npos) << terntest::LogsOf(mHome.Path());
}

// The palette beside document p301, open in the host's layout view.
class DamPaletteDragUi : public DamPaletteUi {
protected:
    DamPaletteDragUi() : DamPaletteUi(true) {}

    // The main window once p301 shows in it, with "All binaries" listed and Photo 1's row
    // selected (its highlight captured in `row`).
    std::optional<terntest::XPlacement> ListedBesideTheDocument(unsigned long* main)
    {
        if (!Placed() || !terntest::WaitUntil([&] { return mDemo.Host().Said("opened p301.indd"); }, terntest::kStuckBound))
            return std::nullopt;
        *main = terntest::PaletteWindow(mDemo.Host().Output(), "ternhost");
        const auto window = *main ? terntest::ViewablePlacement(*main) : std::nullopt;
        if (!window || !Choose(kQueryCombo, 0, [&] { return !QueryRuns(Requests()).empty(); })) return std::nullopt;
        const bfs::path row = mHome.Path() / "photo1-row.png";
        if (!terntest::WaitUntil([&] { return CropNow(kPhoto1RowCrop, row); }, terntest::kStuckBound) ||
            !terntest::InputUntil("Photo 1's row", [&] { return Click(mPalette, kPhoto1Row); },
                                  [&] { return CropDiffers(row, kPhoto1RowCrop) > 0; }))
            return std::nullopt;
        return window;
    }

    // Pressed on Photo 1's row, moved over the layout view in steps, released at `target`
    // of the main window `window`; sent until `done` holds.
    bool DragPhoto1(const terntest::XPlacement& window, Point target, const std::function<bool()>& done)
    {
        const auto at = [](const terntest::XPlacement& in, Point p, int dx = 0, int dy = 0) {
            return std::to_string(in.x + p.x + dx) + " " + std::to_string(in.y + p.y + dy);
        };
        std::string drag = "mousemove " + at(mPalette, kPhoto1Row) + " mousedown 1";
        for (const std::string& to : {at(mPalette, kPhoto1Row, -10), at(mPalette, kPhoto1Row, -40, 10),
                                      at(window, target, 300, -100), at(window, target, 10, 5), at(window, target)})
            drag += " mousemove " + to;
        drag += " mouseup 1";
        return terntest::InputUntil("the drag of Photo 1", [&] { return terntest::Xdotool(drag); }, done);
    }
};

TEST_F(DamPaletteDragUi, ARowDroppedOnAGraphicFramePlacesTheBinary)
{
    // Photo 1 (903) selected: its row highlights.
    unsigned long main = 0;
    const auto window = ListedBesideTheDocument(&main);
    ASSERT_TRUE(window) << mDemo.Host().Output();
    const bfs::path frame = mHome.Path() / "photo-frame.png";
    ASSERT_TRUE(terntest::WaitUntil([&] { return CropNow(kPhotoFrameCrop, frame, main); }, terntest::kStuckBound));

    // Pressed on the row, moved over the layout view in steps, released on the frame.
    ASSERT_TRUE(DragPhoto1(*window, kPhotoFrame,
                           [&] { return Requests().find(R"({"command": 99, "params": ["i:903"]})") != std::string::npos; }))
        << Requests();
    terntest::Xdotool("mousemove 1270 1010");

    // The interchange file arrives beside the document and shows in the frame.
    EXPECT_TRUE(terntest::WaitUntil([&] { return bfs::exists(mDocFolder / "photo-1.jpg"); }, terntest::kStuckBound));
    EXPECT_TRUE(terntest::WaitUntil([&] { return CropDiffers(frame, kPhotoFrameCrop, main) > 0; }, terntest::kStuckBound))
        << "kept in " << terntest::KeepUiFiles({frame, mHome.Path() / "crop-now.png"});
    EXPECT_EQ(terntest::WindowNamed("Tern Error"), 0u);
    EXPECT_EQ(terntest::LogsOf(mHome.Path()).find("[error]"), std::string::npos) << terntest::LogsOf(mHome.Path());
}

// Photo 1 dropped on a text frame: the host refuses the drop and says why, beside the
// pointer (its picture) and in its output; nothing is downloaded or placed.
TEST_F(DamPaletteDragUi, ARowDroppedOnATextFrameSaysWhyAndPlacesNothing)
{
    unsigned long main = 0;
    const auto window = ListedBesideTheDocument(&main);
    ASSERT_TRUE(window) << mDemo.Host().Output();
    const bfs::path frame = mHome.Path() / "text-frame.png";
    ASSERT_TRUE(terntest::WaitUntil([&] { return CropNow(kTextFrameCrop, frame, main); }, terntest::kStuckBound));

    const std::string said = "ternhost: drop refused: A text frame does not take an asset: drop it on a graphic frame.";
    ASSERT_TRUE(DragPhoto1(*window, kTextFrame, [&] { return mDemo.Host().Said(said); })) << mDemo.Host().Output();
    terntest::Xdotool("mousemove 1270 1010");
    // The frame keeps its text; the reason stays beside the drop point.
    EXPECT_EQ(CropDiffers(frame, kTextFrameCrop, main), 0) << "kept in " << terntest::KeepUiFiles({frame, mHome.Path() / "crop-now.png"});
    EXPECT_EQ(Received(99), 0) << Requests();
    terntest::ExpectWindowPicture(main, "dam-drop-refused.png", mHome.Path(), kRefusal);
    EXPECT_EQ(terntest::WindowNamed("Tern Error"), 0u);
    EXPECT_EQ(terntest::LogsOf(mHome.Path()).find("[error]"), std::string::npos) << terntest::LogsOf(mHome.Path());
}

} // namespace dam_palette_ui_test
