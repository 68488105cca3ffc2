// ternhost --ui with TernCore and TernDesk against the demo stand-ins: `palette show
// 0x1862B0` shows the EI content palette, which restores the user's stored panel state
// (95 under "TernContentPalette/IDContentComp": "Document EIs") and lists its EIs; its
// picture with a fresh profile is the expected one. Then, through the X server with
// xdotool: a click on EI 21 fetches its content once (112) and shows the tree; Delete on
// BODY, which shows text, warns; a right click on MAN and "Edit" open "Write node
// content" (its picture), where Ok with an empty text warns and typed text and Ok change
// the node. With a document in front (nothing selected in it), Ctrl and a click on "PIC"
// in the names list of NEWS, then a click on BODY, add a PIC before BODY.
//
// Places in the palette's window (300 x 640, the host's 20-pixel title band on top) follow
// its layout: the tree at (0, 72) with 20-pixel rows, root first and open; the names list
// right of it with 22-pixel rows; the EI list's first row at y 396.
#include "PaletteUiTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace content_palette_ui_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;
using terntest::Point;

// Places in the palette's window (see the file's comment).
constexpr int kTreeTop = 72, kTreeRow = 20, kTreeWidth = 204;
constexpr Point kFirstEi{40, 396};
Point TreeRow(int row) { return {80, kTreeTop + kTreeRow * row + kTreeRow / 2}; }
constexpr Point kTabToggle{30, kTreeTop + kTreeRow * 5 + kTreeRow / 2}; // TAB's open button
constexpr int kNameRow = 22;
Point NameRow(int row) { return {250, kTreeTop + kNameRow * row + kNameRow / 2}; }
// The dialog's "Ok", right-aligned beside "Cancel" at its bottom.
constexpr Point kDialogOk{313, 341};

class ContentPaletteUi : public terntest::PaletteUiTest {
protected:
    explicit ContentPaletteUi(bool withDocument = false) : PaletteUiTest("0x1862B0", "EI Content", withDocument) {}

    // A message box titled "Tern" comes; Return closes it.
    void ExpectWarning(const std::string& what)
    {
        unsigned long box = 0;
        ASSERT_TRUE(terntest::AwaitState(
            [&] { return (box = terntest::WindowNamed("Tern")) != 0 && terntest::FocusWithin(mDisplay, box); }))
            << what;
        EXPECT_EQ(terntest::Xdotool("key Return"), "") << what;
        EXPECT_TRUE(terntest::WaitUntil([&] { return terntest::WindowNamed("Tern") == 0; }, terntest::kStuckBound)) << what;
    }
};

class ContentPaletteWithDocumentUi : public ContentPaletteUi {
protected:
    ContentPaletteWithDocumentUi() : ContentPaletteUi(true) {}
};

TEST_F(ContentPaletteUi, ShowsTheStoredQueryAndEditsAnEisContent)
{
    ASSERT_TRUE(Placed());
    EXPECT_EQ(mPalette.width, 300);
    EXPECT_EQ(mPalette.height, 640);
    // The stored state, asked under the palette's and the panel's names, runs "Document EIs".
    ASSERT_TRUE(terntest::WaitUntil([&] { return mDemo.Received(267) >= 1; }, terntest::kStuckBound)) << mDemo.Requests();
    EXPECT_NE(mDemo.Requests().find("TernContentPalette/IDContentComp\""), std::string::npos) << mDemo.Requests();
    ExpectPicture(Palette(), "content-palette.png");

    // A click on EI 21: its content, fetched once, as a tree under NEWS.
    const std::string tree = std::to_string(kTreeWidth) + "x180+0+" + std::to_string(kTreeTop);
    const bfs::path empty = mHome.Path() / "tree-empty.png";
    ASSERT_TRUE(CropNow(tree, empty));
    EXPECT_EQ(Click(mPalette, kFirstEi), "");
    ASSERT_TRUE(terntest::WaitUntil([&] { return mDemo.Received(112) >= 1; }, terntest::kStuckBound));
    ASSERT_TRUE(CropChanges(empty, tree));
    EXPECT_EQ(mDemo.Received(112), 1);

    // Delete on BODY, which shows text: the warning, and the tree stays.
    const bfs::path treeShown = mHome.Path() / "tree-shown.png";
    ASSERT_TRUE(CropNow(tree, treeShown));
    EXPECT_EQ(Click(mPalette, TreeRow(2)), "");
    ASSERT_TRUE(CropChanges(treeShown, tree));
    const bfs::path bodySelected = mHome.Path() / "tree-body.png";
    ASSERT_TRUE(CropNow(tree, bodySelected));
    EXPECT_EQ(terntest::Xdotool("key Delete"), "");
    ExpectWarning("Delete on BODY");
    EXPECT_EQ(CropDiffers(bodySelected, tree), 0);

    // TAB closed, MAN right under it: a right click and "Edit" open the node's dialog.
    EXPECT_EQ(Click(mPalette, kTabToggle), "");
    const Point man = TreeRow(6);
    const std::string manRow = std::to_string(kTreeWidth) + "x" + std::to_string(kTreeRow) + "+0+" +
                               std::to_string(man.y - kTreeRow / 2);
    const std::set<::Window> noMenu = terntest::ViewableTopLevels(mDisplay);
    EXPECT_EQ(Click(mPalette, man, 3), "");
    unsigned long dialog = 0;
    EXPECT_EQ(terntest::KeysToNewWindow(mDisplay, noMenu, "Down Return"), "");
    ASSERT_TRUE(terntest::WaitUntil([&] { return (dialog = terntest::WindowNamed("Write node content")) != 0; }, terntest::kStuckBound))
        << mDemo.Host().Output();
    const auto at = terntest::ViewablePlacement(dialog);
    ASSERT_TRUE(at);
    EXPECT_GE(at->width, 440); // the window the 440 x 330 content fills is somewhat larger
    EXPECT_GE(at->height, 330);
    terntest::Xdotool("mousemove 1270 1010");
    ExpectPicture(dialog, "node-content-dialog.png");

    // Ok with an empty text warns and the dialog stays.
    EXPECT_EQ(terntest::Xdotool("key ctrl+a key BackSpace"), "");
    EXPECT_EQ(Click(*at, kDialogOk), "");
    ExpectWarning("empty node content");
    EXPECT_NE(terntest::WindowNamed("Write node content"), 0u);

    // Typed text and Ok: the dialog goes, MAN's row shows the new text.
    const bfs::path manBefore = mHome.Path() / "man-before.png";
    ASSERT_TRUE(CropNow(manRow, manBefore));
    EXPECT_EQ(Click(*at, {220, 170}), ""); // the focus back in the editor after the warning
    EXPECT_EQ(terntest::Xdotool("type --delay 50 Fresh"), "");
    EXPECT_EQ(Click(*at, kDialogOk), "");
    EXPECT_TRUE(terntest::WaitUntil([&] { return terntest::WindowNamed("Write node content") == 0; }, terntest::kStuckBound));
    EXPECT_TRUE(CropChanges(manBefore, manRow));
}

TEST_F(ContentPaletteWithDocumentUi, CtrlClickOnANameThenOnANodeAddsItBeforeTheNode)
{
    ASSERT_TRUE(Placed());
    // The document query runs when the palette starts and again when it first sees the front
    // document; that run clears the list's selection and the tree, so an EI clicked before it
    // is lost. The palette waits for the query's answer, so a click after the second request
    // comes after that answer.
    ASSERT_TRUE(terntest::WaitUntil([&] { return mDemo.Received(267) >= 2; }, terntest::kStuckBound))
        << mDemo.Requests();
    const std::string tree = std::to_string(kTreeWidth) + "x180+0+" + std::to_string(kTreeTop);
    const bfs::path empty = mHome.Path() / "tree-empty.png";
    ASSERT_TRUE(terntest::WaitUntil([&] { return CropNow(tree, empty); }, terntest::kStuckBound));
    // The list may not show the query's answer yet when the request has come: a click
    // before its rows finds none and is sent again.
    ASSERT_TRUE(terntest::InputUntil("EI 21's row", [&] { return Click(mPalette, kFirstEi); },
                                     [&] { return mDemo.Received(112) >= 1; }));
    ASSERT_TRUE(CropChanges(empty, tree));

    // TAB closed: NEWS and its six children fill rows 0 to 6. BODY's row when selected.
    EXPECT_EQ(Click(mPalette, kTabToggle), "");
    auto row = [](int n) {
        return std::to_string(kTreeWidth) + "x" + std::to_string(kTreeRow) + "+0+" +
               std::to_string(kTreeTop + n * kTreeRow);
    };
    const bfs::path bodyShown = mHome.Path() / "body-shown.png";
    ASSERT_TRUE(terntest::AwaitState([&] { return CropNow(row(2), bodyShown); }));
    // Selecting a row again does no harm: a click X dropped under load goes once more.
    ASSERT_TRUE(terntest::InputUntil("BODY's row", [&] { return Click(mPalette, TreeRow(2)); },
                                     [&] { return CropDiffers(bodyShown, row(2)) > 0; }));
    const bfs::path bodySelected = mHome.Path() / "body-selected.png";
    ASSERT_TRUE(CropNow(row(2), bodySelected));
    ASSERT_TRUE(terntest::InputUntil("NEWS's row", [&] { return Click(mPalette, TreeRow(0)); },
                                     [&] { return CropDiffers(bodySelected, row(2)) > 0; }));

    // NEWS selected: Ctrl and "PIC" in its names, then BODY: the new PIC takes row 2 and
    // the selected BODY shows on row 3.
    EXPECT_EQ(Click(mPalette, NameRow(2), 1, "ctrl"), "");
    EXPECT_EQ(Click(mPalette, TreeRow(2)), "");
    EXPECT_TRUE(terntest::WaitUntil([&] { return CropDiffers(bodySelected, row(3)) == 0; }, terntest::kStuckBound))
        << mDemo.Host().Output();
    EXPECT_EQ(terntest::WindowNamed("Tern"), 0u);
}

} // namespace content_palette_ui_test
