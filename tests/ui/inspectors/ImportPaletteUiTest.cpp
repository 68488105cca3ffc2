// ternhost --ui with TernCore and TernDesk against the demo stand-ins, on a copy of the
// demo's document p303: the Window menu's "Import" shows the import palette, which with
// frames D and F selected (virtual paths 1 and 2, tags "tern" and "rain") shows
// "(multiple values)" in its combo box and its editor, as in the picture. Then, through
// the X server with xdotool: "rain" typed into the editor and "Weather" chosen in the
// combo box reach both frames (each selected alone shows them), and "Import" downloads
// weather-rain.png (187, once per frame) beside the document and tells "Import complete.".
// The palette's parts are found from its own component listing (screen bounds).
#include "DemoPaletteUi.h"
#include "DisplayOrSkip.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <boost/filesystem.hpp>

#include <chrono>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

namespace import_palette_ui_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;

// The UIDs of p303's frames D and F, as ternhost --dump numbers them.
const std::string kFrameD = "32", kFrameF = "39";

// The screen bounds' centre and size of the first component line of the latest listing
// that matches `kind "name"`.
struct Part {
    int x = 0, y = 0;
    std::string text;
    int width = 0, height = 0;
};
std::optional<Part> PartOf(const std::string& output, const std::string& kindAndName)
{
    const size_t listing = output.rfind("palette 0x1862C6 components");
    if (listing == std::string::npos) return std::nullopt;
    const std::regex re(kindAndName + R"re( \w+ "((?:[^"\\]|\\.)*)" (-?\d+),(-?\d+),(\d+),(\d+))re");
    std::smatch m;
    const std::string rest = output.substr(listing);
    if (!std::regex_search(rest, m, re)) return std::nullopt;
    return Part{std::stoi(m[2]) + std::stoi(m[4]) / 2, std::stoi(m[3]) + std::stoi(m[5]) / 2, m[1], std::stoi(m[4]),
                std::stoi(m[5])};
}

// How many component listings of the palette ternhost printed.
int Listings(const std::string& output)
{
    int n = 0;
    for (size_t at = output.find("palette 0x1862C6 components"); at != std::string::npos;
         at = output.find("palette 0x1862C6 components", at + 1))
        ++n;
    return n;
}

class ImportPaletteUi : public terntest::DemoPaletteUi {
protected:
    void SetUp() override
    {
        DemoPaletteUi::SetUp();
        if (!Ready())
            return;
        mDocFolder = mHome.Path() / "doc";
        bfs::create_directories(mDocFolder);
        bfs::copy_file(bfs::path(TERN_BINARY_DIR) / "demo" / "files" / "p303.indd", mDocFolder / "p303.indd");
        const std::string select = "select items " + kFrameD + " " + kFrameF;
        ASSERT_NO_FATAL_FAILURE(mDemo.Start(
            {"open " + (mDocFolder / "p303.indd").string(), "action 0x7F1862C6", "invoke 0x7F1862C6", "run 500", select,
             "run 1000", "palette components 0x1862C6", "run until " + Gate("edited") + " 60000",
             "select items " + kFrameD, "run 300", "palette components 0x1862C6", "select items " + kFrameF, "run 300",
             "palette components 0x1862C6", select, "run 300", "palette components 0x1862C6"},
            240, true, [] { terntest::Xdotool("mousemove 1270 1010"); }));
    }
    std::string Output() const { return mDemo.Host().Output(); }
    std::string ClickAt(int x, int y)
    {
        return terntest::ClickAt(x, y);
    }

    bfs::path mDocFolder;
};

TEST_F(ImportPaletteUi, EditsReachTheSelectedFramesAndImportPlacesTheirFiles)
{
    ASSERT_TRUE(terntest::WaitUntil([&] { return Listings(Output()) >= 1; }, 90s)) << Output();
    EXPECT_TRUE(mDemo.Host().Said("action 0x7F1862C6 enabled Import")) << Output();
    EXPECT_TRUE(mDemo.Host().Said("selected 2 items")) << Output();
    const unsigned long palette = terntest::PaletteWindow(Output(), "Import");
    ASSERT_NE(palette, 0u) << Output();
    ASSERT_TRUE(terntest::SettledPlacement([palette] { return palette; }, 60s));
    const auto combo = PartOf(Output(), "ComboBox \"\"");
    const auto editor = PartOf(Output(), "TextEditor \"teRegister\"");
    const auto button = PartOf(Output(), "TextButton \"\"");
    ASSERT_TRUE(combo && editor && button) << Output();
    EXPECT_NE(combo->text.find("(multiple values)"), std::string::npos) << Output();
    EXPECT_EQ(editor->text, "(multiple values)") << Output();
    terntest::ExpectWindowPicture(palette, "import-palette.png", mHome.Path());

    // "rain" typed over the editor's text, "Weather" (the popup's second row) chosen.
    EXPECT_EQ(ClickAt(editor->x, editor->y), "");
    EXPECT_EQ(terntest::Xdotool("key ctrl+a type --delay 80 rain"), "");
    // The combo's text (its left part, in the palette's window) shows another entry once the
    // popup went.
    const auto placed = terntest::ViewablePlacement(palette);
    ASSERT_TRUE(placed);
    const terntest::Crop text{combo->x - combo->width / 2 - placed->x + 4, combo->y - 6 - placed->y, combo->width / 2,
                              12};
    const bfs::path multiple = mHome.Path() / "combo-multiple.png";
    ASSERT_TRUE(terntest::CaptureCrop(palette, text.Geometry(), multiple, mHome.Path()));
    ASSERT_TRUE(terntest::ChooseInPopup(
        "\"Weather\" in the combo", [&] { return ClickAt(combo->x, combo->y); },
        [] { return terntest::WindowNamed("menu"); },
        [](const terntest::XPlacement& rows) {
            return terntest::Point{rows.x + rows.width / 2, rows.y + 2 + 23 + 11};
        },
        [&] {
            return terntest::WindowNamed("menu") == 0 &&
                terntest::CropDiffers(palette, multiple, text.Geometry(), mHome.Path()) > 0;
        }));
    terntest::Xdotool("mousemove 1270 1010");
    Open("edited");

    // Each frame alone, then both: "Weather" and "rain".
    // The fourth listing whole, with both components read below (the host may still be writing it).
    ASSERT_TRUE(terntest::WaitUntil(
        [&] {
            const std::string out = Output();
            const size_t last = out.rfind("palette 0x1862C6 components");
            return Listings(out) >= 4 && out.find("ComboBox \"\" ", last) != std::string::npos &&
                   out.find("TextEditor \"teRegister\" ", last) != std::string::npos;
        },
        60s))
        << Output();
    const std::string out = Output();
    size_t at = out.find("palette 0x1862C6 components");
    for (int listing = 2; listing <= 4; ++listing) {
        at = out.find("palette 0x1862C6 components", at + 1);
        const size_t end = out.find("palette 0x1862C6 components", at + 1);
        const std::string part = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
        SCOPED_TRACE("listing " + std::to_string(listing));
        EXPECT_NE(part.find("ComboBox \"\" enabled \"Weather\""), std::string::npos) << part;
        EXPECT_NE(part.find("TextEditor \"teRegister\" enabled \"rain\""), std::string::npos) << part;
    }

    // "Import": both frames' file, then the closing message.
    EXPECT_EQ(ClickAt(button->x, button->y), "");
    unsigned long message = 0;
    ASSERT_TRUE(terntest::AwaitState([&] {
        return (message = terntest::WindowNamed("Tern")) != 0 && terntest::FocusWithin(mDisplay, message);
    })) << Output();
    EXPECT_EQ(mDemo.Received(187), 2);
    EXPECT_TRUE(bfs::exists(mDocFolder / "weather-rain.png"));
    EXPECT_NE(mDemo.Requests().find(R"({"command": 187, "params": ["i:2", "s:rain"]})"), std::string::npos)
        << mDemo.Requests();
    terntest::Xdotool("key Return");
    EXPECT_TRUE(terntest::WaitUntil([&] { return terntest::WindowNamed("Tern") == 0; }, terntest::kStuckBound));
    EXPECT_EQ(terntest::LogsOf(mHome.Path()).find("[error]"), std::string::npos) << terntest::LogsOf(mHome.Path());
}

} // namespace import_palette_ui_test
