// ternhost --ui with TernCore and TernDesk against the demo stand-ins: the Window menu
// lists "Annotations" and "Autotag"; invoking their entries shows both palettes. The
// autotag palette (250 x 225) is enabled, its combo holds "none" and the store's three
// types (131), and its picture is the expected one; hidden again, it uncovers the
// annotation palette (390 x 250), which shows the defaults (its picture with a fresh
// profile is the expected one). Then, through
// the X server with xdotool: the line colour's "..." opens the colour dialog; Escape
// closes it and the swatch stays; opened again, a click in the colour space and "Ok"
// change the swatch (`palette components` shows its colour) and the saved default.
//
// Places in the annotation panel follow its layout (W x H = 390 x 250): the line colour
// swatch at (140, H - 80), 20 x 20, its "..." at (165, H - 80), 50 x 20. The colour dialog
// (300 x 400 in a frame) has its colour space at the top and "Ok" along the bottom, its
// middle 95 across and 22 up from the window's bottom left.
#include "DemoPaletteUi.h"
#include "DisplayOrSkip.h"
#include "ImageCompare.h"
#include "OverlayUiDocument.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace overlay_palettes_ui_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;

struct Point {
    int x = 0, y = 0;
};

constexpr Point kLineButton{190, 250 - 70}, kColourSpace{150, 120};
// "Ok" from the dialog window's bottom left (the window adds a frame to the content).
constexpr Point kDialogOkFromBottom{95, 22};
const std::string kLineSwatch = "20x20+140+170";

// The background colour (0x1000280) of the last `palette components` listing's line
// colour swatch: the first empty label 140 across the panel.
std::string SwatchColour(const std::string& output, int panelX)
{
    const std::string listing = output.substr(output.rfind("palette 0x18623E components"));
    std::smatch m;
    const std::regex re("\\n    Label \"\" \\w+ \"\" " + std::to_string(panelX + 140) +
                        R"(,-?\d+,20,20(?: colour 0x[0-9a-f]+=#[0-9A-F]{8})*? colour 0x1000280=(#[0-9A-F]{8}))");
    return std::regex_search(listing, m, re) ? m[1].str() : std::string();
}

class OverlayPalettesUi : public terntest::DemoPaletteUi {
protected:
    // Starts the stand-ins and ternhost --ui with `script`, the pointer out of the way;
    // ternhost shows times in UTC, as in the pictures (this process keeps its own zone).
    void Start(const std::vector<std::string>& script)
    {
        const char* zone = std::getenv("TZ");
        const std::optional<std::string> before = zone ? std::optional<std::string>(zone) : std::nullopt;
        setenv("TZ", "UTC", 1);
        mDemo.Start(script, 240, true, [] { terntest::Xdotool("mousemove 1270 1010"); });
        if (before)
            setenv("TZ", before->c_str(), 1);
        else
            unsetenv("TZ");
    }
    std::string Click(const terntest::XPlacement& in, Point p)
    {
        return terntest::Xdotool("mousemove " + std::to_string(in.x + p.x) + " " + std::to_string(in.y + p.y) +
                                 " click 1");
    }
    // Clicks the line colour's "..." until the colour dialog shows; its place.
    // Opens the colour dialog with the line colour's button; its place once it is still
    // and has the keyboard focus.
    std::optional<terntest::XPlacement> OpenColourDialog(const terntest::XPlacement& panel)
    {
        unsigned long dialog = 0;
        if (!terntest::InputUntil("the line colour's button", [&] { return Click(panel, kLineButton); },
                                  [&] { return (dialog = terntest::WindowNamed("Select color")) != 0; }))
            return std::nullopt;
        const auto placed = terntest::SettledPlacement([dialog] { return dialog; }, terntest::kStuckBound);
        if (!placed || !terntest::AwaitState([&] { return terntest::FocusWithin(mDisplay, dialog); }))
            return std::nullopt;
        return placed;
    }
    // Whether `count` listings of palette `id` ("0x18623E") are out.
    bool Listed(int count, const std::string& id = "0x18623E") const
    {
        const std::string out = mDemo.Host().Output(), head = "palette " + id + " components";
        int n = 0;
        for (size_t at = out.find(head); at != std::string::npos; at = out.find(head, at + 1))
            ++n;
        return n >= count;
    }
    // The layout view's top left on the screen once it and tool `tool` ("0x186236") are
    // reported.
    std::optional<Point> LayoutView(const std::string& tool)
    {
        static const std::regex viewRe(R"(ternhost: layout view (-?\d+),(-?\d+) \d+x\d+\n)");
        std::smatch view;
        std::string out;
        if (!terntest::WaitUntil(
                [&] {
                    out = mDemo.Host().Output();
                    return std::regex_search(out, view, viewRe) && out.find("tool " + tool + " active") != std::string::npos;
                },
                60s))
            return std::nullopt;
        return Point{std::stoi(view[1]), std::stoi(view[2])};
    }
    // A click at `p` of the layout view at `view`, with shift held when `shift`.
    std::string ClickView(Point view, Point p, bool shift = false)
    {
        return terntest::ClickAt(view.x + p.x, view.y + p.y, 1, shift ? "shift" : "");
    }
    // How often ternhost has printed `line`.
    int Said(const std::string& line) const { return terntest::CountLines(mDemo.Host().Output(), line); }
};

TEST_F(OverlayPalettesUi, BothPalettesFromTheWindowMenuAndTheColourDialog)
{
    ASSERT_NO_FATAL_FAILURE(Start({"action 0x7F18623E", "action 0x7F1862C0", "invoke 0x7F18623E",
                                   "invoke 0x7F1862C0", "run 500", "palette components 0x1862C0",
                                   "run until " + Gate("autotag-seen") + " 60000", "palette hide 0x1862C0",
                                   "run until " + Gate("escaped") + " 60000", "palette components 0x18623E",
                                   "run until " + Gate("chosen") + " 60000", "palette components 0x18623E"}));
    ASSERT_TRUE(terntest::WaitUntil([&] { return mDemo.Host().Said("invoked 0x7F1862C0"); }, 60s))
        << mDemo.Host().Output();
    EXPECT_TRUE(mDemo.Host().Said("action 0x7F18623E enabled Annotations")) << mDemo.Host().Output();
    EXPECT_TRUE(mDemo.Host().Said("action 0x7F1862C0 enabled Autotag")) << mDemo.Host().Output();
    const auto autotag = Panel("Autotag");
    ASSERT_TRUE(autotag) << mDemo.Host().Output();
    EXPECT_EQ(autotag->width, 250);
    EXPECT_EQ(autotag->height, 225);

    // The autotag palette is enabled and lists "none" and the store's types.
    ASSERT_TRUE(terntest::WaitUntil(
        [&] { return mDemo.Host().Output().find("TextButton \"...\" ") != std::string::npos; }, terntest::kStuckBound)) // its last line
        << mDemo.Host().Output();
    EXPECT_EQ(mDemo.Received(131), 1);
    EXPECT_NE(mDemo.Host().Output().find("\nComponent \"TernAutotagPalette\" enabled "), std::string::npos)
        << mDemo.Host().Output();
    EXPECT_NE(mDemo.Host().Output().find("ComboBox \"tagtypecombo\" disabled \"\" " + std::to_string(autotag->x + 95) +
                                         "," + std::to_string(autotag->y + 1) + "," + std::to_string(250 - 96) +
                                         ",20 items \"none\",\"Title\",\"Text\",\"Picture\""),
              std::string::npos)
        << mDemo.Host().Output();
    terntest::ExpectWindowPicture(Palette("Autotag"), "autotag-palette.png", mHome.Path());

    // The autotag palette goes (the two open at one place); the annotation palette shows
    // the defaults.
    Open("autotag-seen");
    ASSERT_TRUE(terntest::WaitUntil([&] { return mDemo.Host().Said("palette 0x1862C0 hidden"); }, terntest::kStuckBound))
        << mDemo.Host().Output();
    const auto annot = Panel("Annotations");
    ASSERT_TRUE(annot) << mDemo.Host().Output();
    EXPECT_EQ(annot->width, 390);
    EXPECT_EQ(annot->height, 250);
    terntest::ExpectWindowPicture(Palette("Annotations"), "annotation-palette.png", mHome.Path());
    // The line width and text size values stand out of their boxes (a faint value differs by
    // more than the small crop's budget).
    terntest::ExpectWindowPicture(Palette("Annotations"), "annotation-values.png", mHome.Path(),
                                  terntest::Crop{8, 186, 52, 76});

    // Escape closes the colour dialog and changes nothing.
    const bfs::path before = mHome.Path() / "swatch-before.png";
    const unsigned long panelWindow = terntest::PanelOf(mDisplay, Palette("Annotations"));
    ASSERT_TRUE(terntest::CaptureCrop(panelWindow, kLineSwatch, before, mHome.Path()));
    auto dialog = OpenColourDialog(*annot);
    ASSERT_TRUE(dialog) << mDemo.Host().Output();
    EXPECT_EQ(terntest::Xdotool("key Escape"), "");
    EXPECT_TRUE(terntest::WaitUntil([] { return terntest::WindowNamed("Select color") == 0; }, terntest::kStuckBound));
    Open("escaped");
    // The listing is read once its swatch line is out.
    ASSERT_TRUE(terntest::WaitUntil(
        [&] { return Listed(1) && !SwatchColour(mDemo.Host().Output(), annot->x).empty(); }, terntest::kStuckBound))
        << mDemo.Host().Output();
    EXPECT_EQ(SwatchColour(mDemo.Host().Output(), annot->x), "#FF000000") << mDemo.Host().Output();
    EXPECT_EQ(terntest::CropDiffers(panelWindow, before, kLineSwatch, mHome.Path()), 0);

    // A colour picked in the colour space and "Ok": the swatch shows it.
    dialog = OpenColourDialog(*annot);
    ASSERT_TRUE(dialog) << mDemo.Host().Output();
    EXPECT_EQ(Click(*dialog, kColourSpace), "");
    const bfs::path picked = mHome.Path() / "colour-dialog.png";
    ASSERT_TRUE(terntest::CaptureWindow(terntest::WindowNamed("Select color"), picked));
    EXPECT_EQ(Click(*dialog, {kDialogOkFromBottom.x, dialog->height - kDialogOkFromBottom.y}), "");
    EXPECT_TRUE(terntest::WaitUntil([] { return terntest::WindowNamed("Select color") == 0; }, terntest::kStuckBound))
        << dialog->width << "x" << dialog->height << " at " << dialog->x << "," << dialog->y << "; kept in "
        << terntest::KeepUiFiles({picked});
    terntest::Xdotool("mousemove 1270 1010");
    EXPECT_TRUE(terntest::WaitUntil(
        [&] { return terntest::CropDiffers(panelWindow, before, kLineSwatch, mHome.Path()) > 0; }, terntest::kStuckBound));
    Open("chosen");
    ASSERT_TRUE(terntest::WaitUntil(
        [&] { return Listed(2) && !SwatchColour(mDemo.Host().Output(), annot->x).empty(); }, terntest::kStuckBound))
        << mDemo.Host().Output();
    const std::string chosen = SwatchColour(mDemo.Host().Output(), annot->x);
    EXPECT_FALSE(chosen.empty()) << mDemo.Host().Output();
    EXPECT_NE(chosen, "#FF000000");

    // Every command the palettes sent was answered: no error was shown or logged.
    EXPECT_EQ(terntest::WindowNamed("Tern Error"), 0u);
    EXPECT_EQ(terntest::LogsOf(mHome.Path()).find("[error]"), std::string::npos) << terntest::LogsOf(mHome.Path());
}

// A note of the overlay document (OverlayUiDocument.h) selected with the annotation select
// tool and a real click shows in the annotation palette (its picture); keys typed into the
// note editor change the note's text; the line colour's dialog closed with Escape changes
// nothing, closed with "Ok" the swatch and the selected note, not the sketch beside it.
// The sidecar written by 0x1862E0 after each step tells (after the typing once the host has
// had a second to take the keys still queued: a slow host can see the gate first).
TEST_F(OverlayPalettesUi, SelectedNoteTypingAndItsLineColour)
{
    const bfs::path folder = mHome.Path() / "doc", doc = folder / "overlays.tdoc", sidecar = folder / "overlays.wmx";
    bfs::create_directories(folder);
    ASSERT_NO_FATAL_FAILURE(terntest::MakeOverlayUiDocument(doc));
    ASSERT_NO_FATAL_FAILURE(Start({"open " + doc.string(), "invoke 0x1862E1", "invoke 0x7F18623E", "tool 0x186236",
                                   "run until " + Gate("typed") + " 60000", "run 1000", "invoke 0x1862E0",
                                   "run until " + Gate("escaped") + " 60000", "invoke 0x1862E0",
                                   "run until " + Gate("chosen") + " 60000", "invoke 0x1862E0",
                                   "palette components 0x18623E"}));
    const auto view = LayoutView("0x186236");
    ASSERT_TRUE(view) << mDemo.Host().Output();
    const auto annot = Panel("Annotations");
    ASSERT_TRUE(annot) << mDemo.Host().Output();
    using Places = terntest::OverlayUiPlaces;
    auto saved = [&](int times) {
        EXPECT_TRUE(terntest::WaitUntil([&] { return Said("invoked 0x1862E0") >= times; }, terntest::kStuckBound)) << mDemo.Host().Output();
        return terntest::FirstSpreadAnnotations(sidecar);
    };
    const OvAnnotColour noteLine{0.8, 0.1, 0.1, 1}, sketchLine{0, 0, 0.8, 1};

    // The note, clicked in the view, shows with its text, its maker and its colours.
    EXPECT_EQ(ClickView(*view, {Places::kNoteX, Places::kNoteY}), "");
    terntest::Xdotool("mousemove 1270 1010");
    terntest::ExpectWindowPicture(Palette("Annotations"), "annotation-note.png", mHome.Path());

    // Keys typed at the end of the editor's text reach the note.
    EXPECT_EQ(Click(*annot, {300, 120}), "");
    EXPECT_EQ(terntest::Xdotool("key ctrl+End type --delay 60 ' today'"), "");
    Open("typed");
    auto shapes = saved(1);
    ASSERT_EQ(shapes.size(), 2u) << mDemo.Host().Output();
    ASSERT_EQ(shapes[0]->GetKind(), OvAnnotShape::kTextNote);
    const auto* note = static_cast<const OvAnnotTextShape*>(shapes[0].get());
    EXPECT_EQ(note->GetText(), terntest::kOverlayUiNoteText + L" today");
    EXPECT_GT(note->GetModified(), 0) << "touched";
    EXPECT_EQ(note->GetLineColour(), noteLine);

    // Escape: the note keeps its line colour.
    auto dialog = OpenColourDialog(*annot);
    ASSERT_TRUE(dialog) << mDemo.Host().Output();
    EXPECT_EQ(terntest::Xdotool("key Escape"), "");
    EXPECT_TRUE(terntest::WaitUntil([] { return terntest::WindowNamed("Select color") == 0; }, terntest::kStuckBound));
    Open("escaped");
    shapes = saved(2);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0]->GetLineColour(), noteLine);

    // "Ok" after a click in the colour space: the swatch and the note take the colour, the
    // sketch, not selected, keeps its own.
    dialog = OpenColourDialog(*annot);
    ASSERT_TRUE(dialog) << mDemo.Host().Output();
    EXPECT_EQ(Click(*dialog, kColourSpace), "");
    EXPECT_EQ(Click(*dialog, {kDialogOkFromBottom.x, dialog->height - kDialogOkFromBottom.y}), "");
    EXPECT_TRUE(terntest::WaitUntil([] { return terntest::WindowNamed("Select color") == 0; }, terntest::kStuckBound));
    terntest::Xdotool("mousemove 1270 1010");
    Open("chosen");
    shapes = saved(3);
    ASSERT_EQ(shapes.size(), 2u);
    ASSERT_TRUE(terntest::WaitUntil(
        [&] { return Listed(1) && !SwatchColour(mDemo.Host().Output(), annot->x).empty(); }, terntest::kStuckBound))
        << mDemo.Host().Output();
    const std::string swatch = SwatchColour(mDemo.Host().Output(), annot->x);
    EXPECT_NE(swatch, "#FFCC1919") << "the note's colour before";
    const OvAnnotColour chosen = shapes[0]->GetLineColour();
    EXPECT_NE(chosen, noteLine);
    char shown[16];
    std::snprintf(shown, sizeof shown, "#%02X%02X%02X%02X", static_cast<int>(chosen.a * 255 + 0.5),
                  static_cast<int>(chosen.r * 255 + 0.5), static_cast<int>(chosen.g * 255 + 0.5),
                  static_cast<int>(chosen.b * 255 + 0.5));
    EXPECT_EQ(swatch, shown);
    EXPECT_EQ(shapes[1]->GetLineColour(), sketchLine);

    EXPECT_EQ(terntest::WindowNamed("Tern Error"), 0u);
    EXPECT_EQ(terntest::LogsOf(mHome.Path()).find("[error]"), std::string::npos) << terntest::LogsOf(mHome.Path());
}

// Two regions that differ in everything, selected with the autotag select tool by a click
// and a shift-click: the palette shows neither orientation, 0 cells on grey, a clear swatch
// and a disabled order spinner (its picture and its listing).
// A note drawn with the note tool while the annotation palette is closed: the palette
// opens with the new note, whose editor takes the keys typed next; the selected note is
// drawn with its outline whole.
TEST_F(OverlayPalettesUi, NoteDrawnWithTheToolTakesTypedTextAtOnce)
{
    const bfs::path folder = mHome.Path() / "doc", doc = folder / "note.tdoc", sidecar = folder / "note.wmx";
    bfs::create_directories(folder);
    ASSERT_NO_FATAL_FAILURE(terntest::MakeOverlayUiDocument(doc));
    constexpr int kSaves = 10;
    std::vector<std::string> script{"open " + doc.string(), "invoke 0x1862E1", "tool 0x186234"};
    for (int i = 1; i <= kSaves; ++i) {
        script.push_back("run until " + Gate("save-" + std::to_string(i)) + " 60000");
        script.push_back("invoke 0x1862E0");
    }
    ASSERT_NO_FATAL_FAILURE(Start(script));
    const auto view = LayoutView("0x186234");
    ASSERT_TRUE(view) << mDemo.Host().Output();
    EXPECT_EQ(Palette("Annotations"), 0u) << "the palette is closed before the note";

    // A drag over an empty part of the first page (page points 30,165 to 190,215).
    auto at = [&](int x, int y) { return std::to_string(view->x + 20 + x) + " " + std::to_string(view->y + 20 + y); };
    EXPECT_EQ(terntest::Xdotool("mousemove " + at(30, 165) + " mousedown 1 mousemove " + at(60, 180) + " mousemove " +
                                at(150, 205) + " mousemove " + at(190, 215) + " mouseup 1"),
              "");
    // The palette opens and its editor has the keyboard: the keys typed go to the note.
    ASSERT_TRUE(terntest::WaitUntil(
        [&] {
            const unsigned long palette = Palette("Annotations");
            return palette && terntest::FocusWithin(mDisplay, palette);
        },
        terntest::kStuckBound))
        << mDemo.Host().Output();
    EXPECT_EQ(terntest::Xdotool("type --delay 60 'Harbour'"), "");
    std::wstring typed;
    for (int i = 1; i <= kSaves && typed != L"Harbour"; ++i) {
        Open("save-" + std::to_string(i));
        ASSERT_TRUE(terntest::WaitUntil([&] { return Said("invoked 0x1862E0") >= i; }, terntest::kStuckBound))
            << mDemo.Host().Output();
        const auto shapes = terntest::FirstSpreadAnnotations(sidecar);
        if (shapes.size() == 3 && shapes[2]->GetKind() == OvAnnotShape::kTextNote)
            typed = static_cast<const OvAnnotTextShape*>(shapes[2].get())->GetText();
    }
    EXPECT_EQ(typed, L"Harbour");
    for (int i = 1; i <= kSaves; ++i) // the script's saves left over run at once
        Open("save-" + std::to_string(i));

    // The new note selected on the page: its outline and handles, the text inside.
    terntest::Xdotool("mousemove 1270 1010");
    const unsigned long main = terntest::PaletteWindow(mDemo.Host().Output(), "ternhost");
    const auto mainAt = main ? terntest::ViewablePlacement(main) : std::nullopt;
    ASSERT_TRUE(mainAt) << mDemo.Host().Output();
    terntest::ExpectWindowPicture(main, "annotation-new-note.png", mHome.Path(),
                                  terntest::Crop{view->x + 20 + 15 - mainAt->x, view->y + 20 + 150 - mainAt->y, 190, 80});
}

TEST_F(OverlayPalettesUi, TwoDifferingRegionsInTheAutotagPalette)
{
    const bfs::path folder = mHome.Path() / "doc", doc = folder / "overlays.tdoc";
    bfs::create_directories(folder);
    ASSERT_NO_FATAL_FAILURE(terntest::MakeOverlayUiDocument(doc));
    ASSERT_NO_FATAL_FAILURE(Start({"open " + doc.string(), "invoke 0x1862E1", "invoke 0x186263", "invoke 0x7F1862C0",
                                   "tool 0x18624F", "run until " + Gate("selected") + " 60000",
                                   "palette components 0x1862C0"}));
    const auto view = LayoutView("0x18624F");
    ASSERT_TRUE(view) << mDemo.Host().Output();
    const auto autotag = Panel("Autotag");
    ASSERT_TRUE(autotag) << mDemo.Host().Output();
    using Places = terntest::OverlayUiPlaces;
    EXPECT_EQ(ClickView(*view, {Places::kRegion1X, Places::kRegion1Y}), "");
    EXPECT_EQ(ClickView(*view, {Places::kRegion3X, Places::kRegion3Y}, true), "");
    terntest::Xdotool("mousemove 1270 1010");
    terntest::ExpectWindowPicture(Palette("Autotag"), "autotag-regions.png", mHome.Path());

    Open("selected");
    ASSERT_TRUE(terntest::WaitUntil(
        [&] { return Listed(1, "0x1862C0") && mDemo.Host().Output().find("TextButton \"...\" ") != std::string::npos; },
        terntest::kStuckBound))
        << mDemo.Host().Output();
    const std::string out = mDemo.Host().Output();
    for (const char* line : {R"(ToggleButton "Horizontal" enabled off )", R"(ToggleButton "Vertical" enabled off )",
                             R"(Slider "numcolumns" enabled "0" )", R"(Slider "order" disabled )"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    EXPECT_EQ(terntest::LogsOf(mHome.Path()).find("[error]"), std::string::npos) << terntest::LogsOf(mHome.Path());
}

// Page items' types in the autotag palette: frame 31 of a copy of the demo store's p301,
// selected alone, gets "Title" from the combo (opened with a click, the entry after the
// highlighted "none" chosen with the keys);
// with frame 33 (no type) the combo shows "(multiple)" (its picture); frame 31 alone again
// shows "Title".
TEST_F(OverlayPalettesUi, ItemTypeChosenInTheComboAndMultipleTypes)
{
    const bfs::path doc = mHome.Path() / "p301.indd";
    bfs::copy_file(bfs::path(TERN_BINARY_DIR) / "demo" / "files" / "p301.indd", doc);
    ASSERT_NO_FATAL_FAILURE(Start({"open " + doc.string(), "invoke 0x7F1862C0", "select items 31",
                                   "run until " + Gate("chosen") + " 60000", "select items 31 33",
                                   "run until " + Gate("multiple") + " 60000", "palette components 0x1862C0",
                                   "select items 31", "run 500", "palette components 0x1862C0"}));
    const auto autotag = Panel("Autotag");
    ASSERT_TRUE(autotag) << mDemo.Host().Output();
    ASSERT_TRUE(terntest::WaitUntil([&] { return Said("selected 1 items") >= 1; }, terntest::kStuckBound)) << mDemo.Host().Output();
    const std::set<::Window> noPopup = terntest::ViewableTopLevels(mDisplay);
    EXPECT_EQ(Click(*autotag, {172, 11}), "");
    EXPECT_EQ(terntest::KeysToNewWindow(mDisplay, noPopup, "Down Return"), "");
    EXPECT_TRUE(terntest::AwaitState([&] { return terntest::ViewableTopLevels(mDisplay) == noPopup; }));
    terntest::Xdotool("mousemove 1270 1010");
    Open("chosen");
    ASSERT_TRUE(terntest::WaitUntil([&] { return Said("selected 2 items") >= 1; }, terntest::kStuckBound)) << mDemo.Host().Output();
    terntest::ExpectWindowPicture(Palette("Autotag"), "autotag-multiple.png", mHome.Path());
    Open("multiple");
    // The second listing whole: down to the colour's button, its last component.
    ASSERT_TRUE(terntest::WaitUntil(
        [&] {
            const std::string out = mDemo.Host().Output();
            return Listed(2, "0x1862C0") && Said("ran 500 ms") >= 1 &&
                   out.find("TextButton \"...\" ", out.rfind("palette 0x1862C0 components")) != std::string::npos;
        },
        terntest::kStuckBound))
        << mDemo.Host().Output();
    const std::string out = mDemo.Host().Output();
    const size_t second = out.rfind("palette 0x1862C0 components");
    EXPECT_NE(out.substr(0, second).find(R"x(ComboBox "tagtypecombo" enabled "(multiple)" )x"), std::string::npos) << out;
    EXPECT_NE(out.find(R"(ComboBox "tagtypecombo" enabled "Title" )", second), std::string::npos) << out;
    EXPECT_EQ(terntest::LogsOf(mHome.Path()).find("[error]"), std::string::npos) << terntest::LogsOf(mHome.Path());
}

} // namespace overlay_palettes_ui_test
