// ternhost --automate, headless: a script of UI commands run against the UI test
// plug-in and a document, with what each prints, a view snapshot, and failing scripts.
#include "app/Session.h"
#include "model/LayoutCmds.h"
#include "model/TextCmds.h"
#include "model/TextSelection.h"
#include "ui/Automation.h"
#include "ui/EventBusPanel.h"
#include "ui/PaletteManager.h"
#include "ui/SelectionManager.h"

#include "TempHome.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace host;
namespace fs = std::filesystem;

namespace automation_test {

const std::string kTernhost = std::string(TERN_BINARY_DIR) + "/bin/ternhost";
const fs::path kUiPlugIns = fs::path(TERN_TEST_PLUGINS) / "ui";

// Quotes for the shell. Nothing inside is escaped, so s must not contain a single quote.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Writes the script to script.txt in dir, runs ternhost on it through the shell and returns
// standard output and standard error as one text; the exit status goes to *status. extra is put
// into the command line unquoted, so it may hold several arguments.
std::string RunScript(const fs::path& dir, const std::string& script, int* status, const std::string& extra = "")
{
    const fs::path file = dir / "script.txt";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before ternhost reads it.
    std::ofstream(file) << script;
    // The cd makes relative names in a script, such as view.png, land in dir. DISPLAY is removed
    // so that the run is headless on a desktop too, and timeout ends a host that hangs.
    const std::string cmd = "cd " + Quote(dir.string()) + " && env -u DISPLAY TERN_HOST_TEST_LOG=" +
                            Quote((dir / "ui.log").string()) + " timeout 60 " + kTernhost + " --plugins " +
                            Quote(kUiPlugIns.string()) + " " + extra + " --automate " + Quote(file.string()) + " 2>&1";
    return terntest::RunCapture(cmd, status);
}

// Width and height from a PNG's header; 0,0 when it is not one.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& f)
{
    std::ifstream in(f, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), {});
    // 24 bytes reach just past the height. The signature's first byte is not text, so the
    // comparison starts at the second.
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
    // Reads four bytes, highest first: 00 00 04 2E is 4 * 256 + 46 = 1070. The cast to uint8_t
    // comes first because char may be signed, and a byte such as D4 would then spread its sign
    // over the upper bits.
    auto at = [&](size_t i) {
        return uint32_t(uint8_t(b[i])) << 24 | uint32_t(uint8_t(b[i + 1])) << 16 | uint32_t(uint8_t(b[i + 2])) << 8 |
               uint32_t(uint8_t(b[i + 3]));
    };
    // The 8-byte signature and the first chunk's 4-byte length and 4-byte type put the width at 16
    // and the height at 20.
    return {at(16), at(20)};
}

TEST(AutomationTest, HeadlessScriptPrintsActionStatesAndWritesAViewSnapshot)
{
    terntest::TempHome home;
    const fs::path dir(home.Path().string());
    const fs::path doc = dir / "doc.indd";
    {
        // The session lives in its own block, so it has ended before ternhost opens the file it
        // saved.
        Session session;
        DocumentSetup setup;
        setup.pages = 2;
        UIDRef d = session.NewDocument(setup);
        ASSERT_EQ(session.SaveDocumentAs(d.db, doc), kSuccess);
    }
    int status = -1;
    // Three commands do not get what they ask for and still do not fail the script: the resize to
    // 100x90 ends at 200x150, the drag is refused, and the last wait runs out after 20 ms because
    // its file never appears. The status is therefore 0.
    const std::string out = RunScript(dir,
                                "# the test plug-in's action, checked; then run it\n"
                                "action 0xD062\n"
                                "invoke 0xD062\n"
                                "palette resize 0xD030 100 90\n"
                                "open " + doc.string() + "\n"
                                "drag 0xD030 0xD031 20,20 480,300\n"
                                "snapshot view view.png\n"
                                "run 10\n"
                                "run until " + doc.string() + " 60000\n"
                                "run until " + (dir / "never").string() + " 20\n",
                                &status);
    ASSERT_EQ(status, 0) << out;
    // Each line is searched from the start of the output, so this loop says nothing about order;
    // the check after it compares two positions.
    for (const std::string& line : std::vector<std::string>{"action 0xD062 enabled,checked Test Action\n", "invoked 0xD062\n",
                                    "palette 0xD030 size 200x150\n", "opened doc.indd\n",
                                    "drag refused: refused 0xD031: no drag source\n", "snapshot view.png 1070x980\n",
                                    "ran 10 ms\n", "ran until " + doc.string() + "\n",
                                    "ran out of time waiting for " + (dir / "never").string() + "\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    EXPECT_LT(out.find("invoked"), out.find("snapshot"));
    // The main window over the 1280 x 1024 screen headless, its layout view left of the
    // docked palette (200 wide, 10 apart) and below the menu bar.
    EXPECT_EQ(PngSize(dir / "view.png"), (std::pair<uint32_t, uint32_t>{1070, 980}));
    std::ifstream log(dir / "ui.log");
    const std::string logged((std::istreambuf_iterator<char>(log)), {});
    // The plug-in logs the action ID in decimal: 0xD062 is 53346.
    EXPECT_NE(logged.find("ui:action:" + std::to_string(0xD062)), std::string::npos) << logged;
    EXPECT_NE(out.find("ternhost: shut down"), std::string::npos) << out;
}

// "save" writes the front document in place or under another name.
TEST(AutomationTest, SaveWritesTheFrontDocument)
{
    terntest::TempHome home;
    const fs::path dir(home.Path().string());
    const fs::path doc = dir / "doc.indd";
    {
        Session session;
        UIDRef d = session.NewDocument(DocumentSetup());
        ASSERT_EQ(session.SaveDocumentAs(d.db, doc), kSuccess);
    }
    int status = -1;
    // The second name holds spaces and is not quoted in the script, so save has to take the rest
    // of the line as the path.
    const std::string out = RunScript(dir, "open " + doc.string() + "\nsave\nsave " + (dir / "copy of doc.indd").string() + "\n",
                                      &status);
    ASSERT_EQ(status, 0) << out;
    // One search for both lines also shows that nothing was printed between them.
    EXPECT_NE(out.find("saved doc.indd\nsaved copy of doc.indd\n"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(dir / "copy of doc.indd"));
    // Without a front document there is nothing to save.
    const std::string none = RunScript(dir, "save\n", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(none.find("automate: line 1: no front document\n"), std::string::npos) << none;
}

// A failing command ends the script with its line and reason, and ternhost with status 1
// after a normal shut-down; commands after it do not run.
TEST(AutomationTest, FailingCommandsStopTheScript)
{
    terntest::TempHome home;
    const fs::path dir(home.Path().string());
    struct Case {
        std::string script;
        // Searched for as a part of the output, so the entry for the missing file can stop at the
        // colon and leave the reason after it open.
        std::string line;
    } cases[] = {
        {"action 0xD062\nfrobnicate\naction 0xD062\n", "automate: line 2: cannot read: frobnicate\n"},
        {"action 0x7FFFF\n", "automate: line 1: no action 0x7FFFF\n"},
        {"snapshot view v.png\n", "automate: line 1: no layout view\n"},
        {"open " + (dir / "missing.indd").string() + "\n", "automate: line 1: cannot open " +
                                                               (dir / "missing.indd").string() + ": "},
        {"palette hide 0xD030\npalette hide 0xD030\n", "automate: line 2: palette 0xD030 is not shown\n"},
        {"run 60001\n", "automate: line 1: cannot read: run 60001\n"},
    };
    for (const Case& c : cases) {
        int status = -1;
        const std::string out = RunScript(dir, c.script, &status);
        EXPECT_EQ(status, 1) << c.script << out;
        EXPECT_NE(out.find(c.line), std::string::npos) << c.script << out;
        EXPECT_NE(out.find("ternhost: shut down"), std::string::npos) << c.script << out;
        // Only the first script has a valid action both before and after its failing line. One
        // printed state shows that the script stopped between them.
        if (c.script.rfind("action 0xD062\nfrob", 0) == 0) {
            const size_t first = out.find("action 0xD062 ");
            EXPECT_EQ(out.find("action 0xD062 ", first + 1), std::string::npos) << out;
        }
    }
}

// Tool, mouse and key commands against the UI test plug-in's tool, whose tracker logs
// its calls (pasteboard points) to the plug-in's log: what each script prints and logs.
TEST(AutomationTest, ToolMouseAndKeyCommands)
{
    terntest::TempHome home;
    const fs::path dir(home.Path().string());
    const fs::path doc = dir / "doc.indd";
    {
        Session session;
        DocumentSetup setup;
        setup.pages = 2;
        UIDRef d = session.NewDocument(setup);
        ASSERT_EQ(session.SaveDocumentAs(d.db, doc), kSuccess);
    }
    const std::string open = "open " + doc.string() + "\n";
    // Window points become pasteboard points by a shift: 300,200 logs as -17,-240, and 30 further
    // down gives -210. The x values go from -17 to 22 for a move of 40, so x has a fraction that
    // the log does not show. In the escape case the key-down is consumed and logs "abort"; the
    // mouse-up that follows adds no "end".
    struct Case {
        std::string name, script;
        int status;
        // Other output may stand between these lines.
        std::vector<std::string> printed; // in order
        std::string tracked;              // the tracker's log lines, joined by |
    } cases[] = {
        {"the text tool tracks a click", open + "mouse down 300,200\nmouse up 300,200\n", 0,
         {"mouse down 300,200 tracking\n", "mouse up 300,200\n"}, ""},
        {"a drag, a repeated point logged once", open + "tool 0xD0B0\nmouse down 300,200\nmouse drag 340,230\n"
                                                         "mouse drag 340,230\nmouse drag 380,260 shift\nmouse up 380,260\n",
         0, {"tool 0xD0B0 active in 0xD0BF\n", "mouse down 300,200 tracking\n", "mouse drag 380,260\n", "mouse up 380,260\n"},
         "begin -17,-240|continue 22,-210|continue 62,-180|end -17,-240 62,-180"},
        {"escape aborts; the mouse-up after it tracks nothing",
         open + "tool 0xD0B0 0x1D010\nmouse down 300,200\nmouse drag 320,210\nkey press escape\nmouse up 320,210\n", 0,
         {"tool 0xD0B0 active in 0x1D010\n", "key down 0x1001B consumed\n", "key up 0x1001B not consumed\n"},
         "begin -17,-240|continue 2,-230|abort"},
        {"keys without a drag go to the dispatcher", "key press j command\nmodifiers shift+option\nkey down space\n", 0,
         {"key down 0x4A not consumed\n", "key up 0x4A not consumed\n", "modifiers shift+option\n",
          "key down 0x20 not consumed\n"}, ""},
        {"a tool outside the box", "tool 0x7FFFF\n", 1, {"automate: line 1: no tool 0x7FFFF\n"}, ""},
        {"mouse without a view", "tool 0xD0B0\nmouse down 1,1\n", 1, {"automate: line 2: no layout view\n"}, ""},
        {"unknown key", "key press ctrl\n", 1, {"automate: line 1: cannot read: key press ctrl\n"}, ""},
        {"unknown modifier", "mouse down 1,1 hyper\n", 1, {"automate: line 1: cannot read: mouse down 1,1 hyper\n"}, ""},
    };
    for (const Case& c : cases) {
        // A case that tracks nothing expects no lines, and a log left by the case before would
        // supply some.
        fs::remove(dir / "ui.log");
        int status = -1;
        const std::string out = RunScript(dir, c.script, &status);
        EXPECT_EQ(status, c.status) << c.name << "\n" << out;
        // Moves past each match, so the next line must come after it.
        size_t at = 0;
        for (const std::string& line : c.printed) {
            const size_t found = out.find(line, at);
            EXPECT_NE(found, std::string::npos) << c.name << ": " << line << out;
            // After a miss the position stays where it was, because npos plus a length would wrap
            // round to a small number.
            if (found != std::string::npos) at = found + line.size();
        }
        std::ifstream log(dir / "ui.log");
        // Keeps the lines that start with "ui:track:" and cuts off those nine characters. Without
        // a log file the loop reads nothing and the result stays empty, as several cases expect.
        std::string tracked;
        for (std::string line; std::getline(log, line);)
            if (line.rfind("ui:track:", 0) == 0) tracked += (tracked.empty() ? "" : "|") + line.substr(9);
        EXPECT_EQ(tracked, c.tracked) << c.name << "\n" << out;
    }
}

// The C++ API in the test's process: a component snapshot (no display needed), and a
// script without a layout view.
TEST(AutomationTest, ApiWritesComponentSnapshots)
{
    terntest::TempHome home;
    const fs::path dir(home.Path().string());
    // Declared before the palettes and components so that it is destroyed after them; JUCE's GUI
    // classes need it for as long as they exist.
    juce::ScopedJuceInitialiser_GUI juce;
    Session session;
    PaletteManager palettes;
    std::ostringstream out;
    // The function supplies the layout view. Returning null stands for having none, which is what
    // the script at the end is refused for.
    Automation automation(session, palettes, [] { return nullptr; }, out);
    juce::Component component;
    component.setSize(30, 20);
    EXPECT_TRUE(automation.SnapshotComponent(component, dir / "c.png"));
    EXPECT_EQ(PngSize(dir / "c.png"), (std::pair<uint32_t, uint32_t>{30, 20}));
    // A new component is 0 by 0, so there is nothing to draw; the call must fail and leave no
    // file.
    juce::Component empty;
    EXPECT_FALSE(automation.SnapshotComponent(empty, dir / "e.png"));
    EXPECT_FALSE(fs::exists(dir / "e.png"));
    std::istringstream script("snapshot view v.png\n");
    EXPECT_FALSE(automation.RunScript(script));
    // The stream collects everything since the start. A failure of the direct call carries no line
    // number, while the same kind of failure in a script does.
    EXPECT_EQ(out.str(), "snapshot c.png 30x20\nautomate: the component has no size\nautomate: line 1: no layout view\n");
}

// What a selection observer hears of each step.
class HeardChanges : public ActiveSelectionObserver {
public:
    void HandleSelectionChanged(const SelectionMessage&) override { ++changes; }
    // Counts calls whatever the message says, so a step that notified twice would show up as well.
    int changes = 0;
};

// Selecting and closing through the selection manager and the session, and the event bus
// through extension panels, in the test's process: what each command prints, what an
// observer hears, and the refusals.
TEST(AutomationTest, SelectCloseAndBusCommands)
{
    terntest::TempHome home;
    const fs::path dir(home.Path().string());
    juce::ScopedJuceInitialiser_GUI juce;
    Session session;
    TextSelection::Get().Deselect(); // process-wide: start from none
    const fs::path file = dir / "sel.indd";
    // Declared outside the block because the scripts below name the items and the story by these
    // UIDs.
    UID first = kInvalidUID, second = kInvalidUID, story = kInvalidUID;
    {
        UIDRef doc = session.NewDocument();
        const UIDRef spread(doc.db, GetDocument(doc.db)->Spreads()[0]);
        ASSERT_EQ(LayoutCmds::NewPageItem(spread, kSplineItemBoss, {10, 10, 50, 50}, ItemShape::kRectangle, &first),
                  kSuccess);
        ASSERT_EQ(LayoutCmds::NewPageItem(spread, kSplineItemBoss, {60, 10, 90, 50}, ItemShape::kRectangle, &second),
                  kSuccess);
        ASSERT_EQ(TextCmds::NewStory(doc.db, &story), kSuccess);
        ASSERT_EQ(TextCmds::InsertText(UIDRef(doc.db, story), 0, L"Harbour reopens"), kSuccess);
        // Saved but not closed: the document stays the front one, and "close" later prints the
        // name it got here.
        ASSERT_EQ(session.SaveDocumentAs(doc.db, file), kSuccess);
    }
    SelectionManager* manager = SelectionManager::Get();
    ASSERT_NE(manager, nullptr);
    HeardChanges heard;
    // The manager calls this local object until it is detached, which has to happen before the
    // test ends.
    manager->AttachObserver(&heard);
    PaletteManager palettes;
    std::ostringstream out;
    Automation automation(session, palettes, [] { return nullptr; }, out);
    // Empties the output first, so each check sees one script's text alone. Line numbers start at
    // 1 again with every script, while the Automation object, the session and the selection carry
    // over.
    auto run = [&](const std::string& script) {
        out.str("");
        std::istringstream in(script);
        return automation.RunScript(in);
    };

    ASSERT_TRUE(run("select items " + std::to_string(first) + " " + std::to_string(second) + "\n")) << out.str();
    EXPECT_EQ(out.str(), "selected 2 items\n");
    EXPECT_EQ(manager->SelectedItems().size(), 2u);
    // The numbers are a start and a length: 8 and 7 select "reopens", positions 8 to 15, which is
    // exactly the end of the 15-character story.
    ASSERT_TRUE(run("select text " + std::to_string(story) + " 8 7\n")) << out.str();
    EXPECT_EQ(out.str(), "selected text " + std::to_string(story) + " 8 7\n");
    EXPECT_EQ(manager->TextStart(), 8);
    EXPECT_EQ(manager->TextEnd(), 15);
    EXPECT_TRUE(manager->SelectedItems().empty());
    ASSERT_TRUE(run("select none\n"));
    EXPECT_EQ(out.str(), "selected nothing\n");
    EXPECT_TRUE(manager->IsEmpty());
    // One notification for each of the three steps: items, text, none.
    EXPECT_EQ(heard.changes, 3);

    // Refused: a UID that is no page item, text past the story's end, a negative start.
    const std::string refusals[] = {"select items 999999\n", "select text " + std::to_string(story) + " 10 6\n",
                                    "select text " + std::to_string(story) + " -1 2\n", "select items\n"};
    // "10 6" would end at 16, one past the story's 15 characters. "select items" without a UID is
    // refused too, and does not count as selecting nothing.
    for (const std::string& script : refusals) {
        EXPECT_FALSE(run(script)) << script;
        // rfind with position 0 tests the beginning of the text, so the refusal must be the first
        // thing printed.
        EXPECT_EQ(out.str().rfind("automate: line 1: ", 0), 0u) << script << out.str();
    }
    EXPECT_TRUE(manager->IsEmpty());
    // Still the count from before the refusals: a refused command changes no selection and tells
    // observers nothing.
    EXPECT_EQ(heard.changes, 3);

    // The bus: a listening panel gets what another extension sends (the data as written),
    // not what it sends itself.
    ASSERT_TRUE(run("bus listen tern.formula tern.other\nbus send com.example.editor tern.formula  a \"b\"\tc\n"
                    "bus send automation tern.formula own\nbus send com.example.editor tern.ignored x\nrun 50\n"
                    "bus received\nbus received\n"))
        << out.str();
    // Of three sends, one is received: "own" comes from automation, the listener itself, and
    // tern.ignored was not listened to. The data loses the blanks before it and is printed in
    // quotes, with its own quotes and the tab escaped. Reading takes the events away, so the
    // second "bus received" reports 0.
    EXPECT_EQ(out.str(), "bus listening tern.formula tern.other\nbus sent tern.formula\nbus sent tern.formula\n"
                         "bus sent tern.ignored\nran 50 ms\n"
                         "bus event tern.formula com.example.editor \"a \\\"b\\\"\\tc\"\nbus received 1\n"
                         "bus received 0\n");

    // Close: the front document goes unsaved; observers hear the change.
    ASSERT_TRUE(run("select items " + std::to_string(first) + "\nclose\n")) << out.str();
    EXPECT_EQ(out.str(), "selected 1 items\nclosed sel.indd\n");
    EXPECT_TRUE(session.GetFrontDocument().IsNull());
    // The three from before, one for selecting the item and one for the close.
    EXPECT_EQ(heard.changes, 5);
    // The first close left no front document, so a second one is an error.
    EXPECT_FALSE(run("close\n"));
    EXPECT_EQ(out.str(), "automate: line 1: no front document\n");
    manager->DetachObserver(&heard);
}

} // namespace automation_test
