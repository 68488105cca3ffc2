// The host's selection and text tools, typing and the Edit menu's keys, driven by real X
// input (xdotool) in ternhost --ui: each step is checked through what the host reports
// (automation's `watch`: the selection manager's selection, the story's text, the undo
// step's name), never through automation commands for the step itself.
#include "DisplayOrSkip.h"
#include "TempHome.h"
#include "DemoHostUi.h"
#include "UiProcess.h"
#include "XWindows.h"
#include "WaitUntil.h"

#include "app/Session.h"
#include "model/ItemLocks.h"
#include "model/LayoutCmds.h"
#include "model/TextCmds.h"
#include "ui/LayoutHitTest.h"
#include "ui/LayoutView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <regex>
#include <string>

namespace host_editing_ui_test {

using namespace std::chrono_literals;
using namespace host;
namespace fs = std::filesystem;

const std::string kTernhost = std::string(TERN_BINARY_DIR) + "/bin/ternhost";
constexpr const wchar_t* kStoryText = L"alpha beta gamma\rsecond line";

// A document of one page with a text frame (its story `kStoryText`) and a rectangle; with
// `locked`, the frame's content is locked as a check-out leaves an EI's frames that the
// user may not edit.
struct EditingDocument {
    fs::path file;
    UID frame = kInvalidUID, box = kInvalidUID, story = kInvalidUID;
};

EditingDocument MakeDocument(const fs::path& file, bool locked)
{
    EditingDocument d{file};
    Session session;
    DocumentSetup setup;
    setup.pages = 1;
    UIDRef doc = session.NewDocument(setup);
    const UID spread = GetDocument(doc.db)->Spreads().front();
    EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(doc.db, spread), kTextFrameBoss, {40, 40, 300, 160}, ItemShape::kRectangle,
                                      &d.frame),
              kSuccess);
    EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(doc.db, spread), kSplineItemBoss, {340, 40, 420, 120}, ItemShape::kRectangle,
                                      &d.box),
              kSuccess);
    EXPECT_EQ(TextCmds::NewStory(doc.db, &d.story, d.frame), kSuccess);
    EXPECT_EQ(TextCmds::InsertText(UIDRef(doc.db, d.story), 0, kStoryText), kSuccess);
    if (locked) {
        EXPECT_EQ(ItemLocks::SetContentLocked(UIDRef(doc.db, d.frame), true), kSuccess);
    }
    EXPECT_EQ(session.SaveDocumentAs(doc.db, file), kSuccess);
    return d;
}

class HostEditingUi : public ::testing::Test {
protected:
    // Starts ternhost --ui on the document, watching the selection, the undo entries and
    // the story, and finds the layout view on the screen.
    void Start(bool locked = false)
    {
        dir = fs::path(home.Path().string());
        doc = MakeDocument(dir / "editing.tdoc", locked);
        ended = dir / "ended";
        // Runs are at most a minute: several in a row until the test ends.
        std::ofstream script(dir / "script.txt");
        script << "watch\nwatch story " << doc.story << "\n";
        for (int i = 0; i < 5; ++i) script << "run until " << ended.string() << " 60000\n";
        script.close();
        ui = std::make_unique<terntest::UiProcess>(
            std::vector<std::string>{kTernhost, "--plugins", (dir / "none").string(), "--ui", "--open", doc.file.string(),
                                     "--automate", (dir / "script.txt").string()},
            boost::filesystem::path((dir / "ui.out").string()), 90);
        ASSERT_TRUE(ui->Started());
        static const std::regex viewRe(R"(ternhost: layout view (\d+),(\d+) (\d+)x(\d+)\n)");
        std::smatch m;
        std::string out;
        ASSERT_TRUE(terntest::WaitUntil(
            [&] {
                out = ui->Output();
                return std::regex_search(out, m, viewRe) && out.find("now selection none") != std::string::npos;
            },
            60s))
            << ui->Output();
        screen = {std::stod(m[1]), std::stod(m[2])};
        static const std::regex mainRe(R"(ternhost: window 0x([0-9a-f]+) 0,0 \d+x\d+ ternhost\n)");
        std::smatch w;
        ASSERT_TRUE(std::regex_search(out, w, mainRe)) << out;
        mainWindow = std::stoul(w[1], nullptr, 16);
        // The same view on the same document in this process tells where things are shown.
        UIDRef opened = session.OpenDocument(doc.file);
        ASSERT_FALSE(opened.IsNull());
        db = opened.db;
        view = std::make_unique<LayoutView>(db, PMRect{0, 0, std::stod(m[3]), std::stod(m[4])});
    }
    void TearDown() override
    {
        if (!ended.empty()) std::ofstream(ended) << "\n";
        if (ui) static_cast<void>(ui->Wait(20s));
    }
    // Screen coordinates of a pasteboard point, as "X Y".
    std::string On(PMPoint board) const
    {
        const PMPoint w = view->PasteboardToWindow(board);
        return std::to_string(std::lround(screen.x + w.x)) + " " + std::to_string(std::lround(screen.y + w.y));
    }
    // The middle of the caret place before `index`, nudged right.
    std::string OnIndex(int32_t index) const
    {
        const auto caret = LayoutHitTest::CaretAt(db, doc.story, index);
        EXPECT_TRUE(caret);
        return On({caret->top.x + 1, (caret->top.y + caret->bottom.y) / 2});
    }
    void X(const std::string& args)
    {
        int status = -1;
        const std::string said = terntest::RunCapture("timeout 20 xdotool " + args + " 2>&1", &status);
        ASSERT_EQ(status, 0) << args << ": " << said;
    }
    // Waits for ternhost to print `line` (a whole line) after what the last wait found.
    // The next wait looks from the end of the line found: what came with it in the same
    // read is not skipped.
    void ExpectSaid(const std::string& line)
    {
        size_t at = std::string::npos;
        EXPECT_TRUE(terntest::AwaitState([&] { return (at = ui->Output().find("\n" + line + "\n", mFrom)) != std::string::npos; }))
            << line << "\n" << ui->Output().substr(mFrom);
        if (at != std::string::npos) mFrom = at + line.size() + 1;
    }
    // The part of the view that shows pasteboard area `board` matches fixture `name` (the
    // main window sits at 0,0: screen places are places in it).
    void ExpectPicture(const std::string& name, PMRect board)
    {
        const PMPoint tl = view->PasteboardToWindow(PMPoint{board.left, board.top});
        const PMPoint br = view->PasteboardToWindow(PMPoint{board.right, board.bottom});
        terntest::ExpectWindowPicture(mainWindow, name, home.Path(),
                                      terntest::Crop{static_cast<int>(std::lround(screen.x + tl.x)),
                                                     static_cast<int>(std::lround(screen.y + tl.y)),
                                                     static_cast<int>(std::lround(br.x - tl.x)),
                                                     static_cast<int>(std::lround(br.y - tl.y))});
    }
    std::string Selection(int32_t start, int32_t end) const
    {
        return "now selection text " + std::to_string(doc.story) + " " + std::to_string(start) + " " + std::to_string(end);
    }
    std::string StoryLine(const std::string& text) const { return "now story " + std::to_string(doc.story) + " \"" + text + "\""; }

    terntest::TempHome home;
    Session session;
    fs::path dir, ended;
    EditingDocument doc;
    std::unique_ptr<terntest::UiProcess> ui;
    PMPoint screen;
    Database* db = nullptr;
    std::unique_ptr<LayoutView> view;
    size_t mFrom = 0;
    unsigned long mainWindow = 0;
};

TEST_F(HostEditingUi, TextToolSelectsTypesUndoesAndRedoes)
{
    TERN_DISPLAY_OR_SKIP();
    ASSERT_NO_FATAL_FAILURE(Start());
    // A double click on "beta" selects exactly that word.
    X("mousemove --sync " + OnIndex(7) + " click --repeat 2 --delay 80 1");
    ExpectSaid(Selection(6, 10));
    // A drag selects a range; Shift+click extends it from where the drag began.
    X("mousemove --sync " + OnIndex(1) + " mousedown 1 mousemove --sync " + OnIndex(3) + " mousemove --sync " +
      OnIndex(4) + " mouseup 1");
    ExpectSaid(Selection(1, 4));
    const PMRect f = LayoutHitTest::ItemBounds(db, doc.frame);
    ExpectPicture("host-text-range.png", {f.left - 8, f.top - 8, f.right + 8, f.top + 60});
    X("mousemove --sync " + OnIndex(12) + " keydown shift click 1 keyup shift");
    ExpectSaid(Selection(1, 12));
    // Typing at a caret changes the story as one undo step a word; Ctrl+Z and Ctrl+Shift+Z.
    X("mousemove --sync " + OnIndex(5) + " click 1");
    ExpectSaid(Selection(5, 5));
    X("type --delay 30 ' new'");
    ExpectSaid("now undo \"Undo Typing\" \"Redo\""); // printed before the story
    ExpectSaid(StoryLine("alpha new beta gamma\\rsecond line"));
    X("key ctrl+z");
    ExpectSaid(StoryLine("alpha  beta gamma\\rsecond line"));
    X("key ctrl+z");
    ExpectSaid(StoryLine("alpha beta gamma\\rsecond line"));
    X("key ctrl+shift+z");
    ExpectSaid(StoryLine("alpha  beta gamma\\rsecond line"));
}

TEST_F(HostEditingUi, SelectionToolSelectsAddsMarqueesAndMovesUndoably)
{
    TERN_DISPLAY_OR_SKIP();
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string frame = std::to_string(doc.frame), box = std::to_string(doc.box);
    const PMRect b = LayoutHitTest::ItemBounds(db, doc.box), f = LayoutHitTest::ItemBounds(db, doc.frame);
    const PMPoint boxAt{(b.left + b.right) / 2, (b.top + b.bottom) / 2}, empty{f.left, f.top - 100};
    // A click in the text takes the keys (the caret shows it has); a click on empty space
    // deselects, and V chooses the selection tool.
    X("mousemove --sync " + OnIndex(3) + " click 1");
    ExpectSaid(Selection(3, 3));
    X("mousemove --sync " + On(empty) + " click 1");
    ExpectSaid("now selection none");
    X("key v");
    X("mousemove --sync " + On(boxAt) + " click 1");
    ExpectSaid("now selection items " + box);
    X("mousemove --sync " + On({f.left + 10, f.top + 10}) + " keydown shift click 1 keyup shift");
    ExpectSaid("now selection items " + box + " " + frame);
    ExpectPicture("host-selected-items.png", {f.left - 12, f.top - 12, b.right + 12, f.bottom + 12});
    X("mousemove --sync " + On(empty) + " click 1");
    ExpectSaid("now selection none");
    // A marquee around the rectangle only.
    X("mousemove --sync " + On({b.left - 10, b.top - 10}) + " mousedown 1 mousemove --sync " + On(boxAt) +
      " mousemove --sync " + On({b.right + 10, b.bottom + 10}) + " mouseup 1");
    ExpectSaid("now selection items " + box);
    X("key Escape");
    ExpectSaid("now selection none");
    // A drag moves it: one step, undone by Ctrl+Z.
    X("mousemove --sync " + On(boxAt) + " mousedown 1 mousemove --sync " + On({boxAt.x + 10, boxAt.y + 15}) +
      " mousemove --sync " + On({boxAt.x + 20, boxAt.y + 30}) + " mouseup 1");
    ExpectSaid("now undo \"Undo Move\" \"Redo\"");
    X("key ctrl+z");
    ExpectSaid("now undo \"Undo\" \"Redo Move\"");
}

TEST_F(HostEditingUi, TypingIntoALockedFrameChangesNothing)
{
    TERN_DISPLAY_OR_SKIP();
    ASSERT_NO_FATAL_FAILURE(Start(true));
    X("mousemove --sync " + OnIndex(5) + " click 1");
    ExpectSaid(Selection(5, 5));
    const size_t typed = ui->Output().size();
    // A key typed into the locked story: the host's alert (a new window) says why, and
    // Return closes it.
    std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_TRUE(display);
    const auto before = terntest::ViewableTopLevels(display.get());
    X("type x");
    ::Window alert = 0;
    ASSERT_TRUE(terntest::AwaitState([&] { return (alert = terntest::NewTopLevel(display.get(), before)) != 0; }))
        << ui->Output().substr(typed);
    X("key Return");
    ASSERT_TRUE(terntest::AwaitState([&] { return !terntest::ViewablePlacement(alert); }));
    // A click on empty space, heard after the key: the story and the undo list never changed.
    const PMRect f = LayoutHitTest::ItemBounds(db, doc.frame);
    X("mousemove --sync " + On({f.left, f.top - 100}) + " click 1");
    ExpectSaid("now selection none");
    const std::string after = ui->Output().substr(typed);
    EXPECT_EQ(after.find("now story"), std::string::npos) << after;
    EXPECT_EQ(after.find("now undo"), std::string::npos) << after;
}

} // namespace host_editing_ui_test
