// The layout view of ternhost --ui on the screen: a document of two pages with filled
// frames, text and a placed image, with the UI test plug-in's draw-event overlay, captured
// and compared with its expected picture.
#include "DisplayOrSkip.h"
#include "ImageCompare.h"
#include "ReadAll.h"
#include "TempHome.h"
#include "TestOutput.h"
#include "WaitUntil.h"

#include "app/Session.h"
#include "model/TextCmds.h"
#include "output/Graphics.h"
#include "output/Place.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace host_layout_view_test {

using namespace std::chrono_literals;
using namespace host;
namespace bfs = boost::filesystem;
namespace fs = std::filesystem;

const std::string kTernhost = std::string(TERN_BINARY_DIR) + "/bin/ternhost";
const std::string kUiPlugIns = std::string(TERN_BINARY_DIR) + "/test-plugins/ui";
const std::string kFixture = std::string(TERN_FIXTURES_DIR) + "/ui/layout-view.png";
// At most 0.2 % of the view's pixels may differ.
constexpr double kBudget = 0.002;

// The command's output and error output; bounded by RunCapture.
std::string Shell(const std::string& cmd, int* status) { return terntest::RunCapture(cmd + " 2>&1", status); }

// Pixels of `actual` that differ from `expected` at 10 % fuzz; -1 when the comparison fails.
long Differing(const fs::path& actual, const std::string& expected, const fs::path& diff)
{
    return terntest::DifferingPixels(actual.string(), expected, diff.string());
}

// The document: two pages, each with a filled frame, a text frame and (on the second) a
// placed image.
void MakeDocument(const fs::path& file, const fs::path& image)
{
    {
        // A 60 x 40 image of colour bands.
        std::ofstream ppm(image, std::ios::binary);
        ppm << "P6\n60 40\n255\n";
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                const unsigned char px[3] = {static_cast<unsigned char>(x * 4), static_cast<unsigned char>(y * 6),
                                             static_cast<unsigned char>(x < 30 ? 200 : 40)};
                ppm.write(reinterpret_cast<const char*>(px), 3);
            }
    }
    Session session;
    DocumentSetup setup;
    setup.pages = 2;
    setup.pageWidth = 300;
    setup.pageHeight = 200;
    Database* db = session.NewDocument(setup).db;
    ASSERT_NE(db, nullptr);
    const auto pages = GetDocument(db)->Pages();
    auto item = [&](int page, ClassID cls, PMRect r, ItemShape shape = ItemShape::kRectangle) {
        UID uid = kInvalidUID;
        const UID spread = db->Get<Page>(pages[static_cast<size_t>(page)])->GetSpread();
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread), cls, r, shape, &uid), kSuccess);
        return uid;
    };
    UID green = kInvalidUID, orange = kInvalidUID;
    ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Green", Color::RGB(0.2, 0.7, 0.3), &green), kSuccess);
    ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Orange", Color::RGB(1, 0.6, 0.1), &orange), kSuccess);
    // Pages are centred on their spread's origin: -150,-100 to 150,100.
    const UID box = item(0, kSplineItemBoss, {-130, -80, -30, 60});
    ASSERT_EQ(GraphicAttrs::SetFill(UIDList(UIDRef(db, box)), green), kSuccess);
    const UID oval = item(1, kSplineItemBoss, {40, -80, 130, 0}, ItemShape::kOval);
    ASSERT_EQ(GraphicAttrs::SetFill(UIDList(UIDRef(db, oval)), orange), kSuccess);
    for (int p = 0; p < 2; ++p) {
        const UID frame = item(p, kTextFrameBoss, {-10, 10, 140, 90});
        UID story = kInvalidUID;
        ASSERT_EQ(TextCmds::NewStory(db, &story, frame), kSuccess);
        ASSERT_EQ(TextCmds::InsertText(UIDRef(db, story), 0,
                                       p == 0 ? L"The first page of the layout view." : L"Second page, a placed image."),
                  kSuccess);
    }
    const UID graphic = item(1, kSplineItemBoss, {-130, -80, -10, 0}, ItemShape::kGraphicFrame);
    ASSERT_EQ(Place::PlaceFileInFrame(db, image, graphic), kSuccess);
    ASSERT_EQ(session.SaveDocumentAs(db, file), kSuccess);
}

// ternhost --ui with the document open; its output in a file; stopped when it goes.
class Ternhost {
public:
    Ternhost(const fs::path& out, const fs::path& doc) : mOut(out)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<std::string> args = {"timeout", "60", kTernhost, "--ui", "--plugins", kUiPlugIns,
                                         "--open", doc.string(), "--for", "50"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&mPid, "timeout", &actions, nullptr, argv.data(), environ) != 0) mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Ternhost()
    {
        if (mPid <= 0) return;
        kill(mPid, SIGTERM);
        int status = 0;
        if (!terntest::WaitUntil([&] { return waitpid(mPid, &status, WNOHANG) == mPid; }, 20s)) {
            kill(mPid, SIGKILL);
            waitpid(mPid, &status, 0);
        }
    }
    bool Started() const { return mPid > 0; }
    std::string Output() const { return terntest::ReadAll(mOut.string()); }

private:
    fs::path mOut;
    pid_t mPid = -1;
};

TEST(HostLayoutView, ViewOfADocumentWithTheOverlayMatchesItsPicture)
{
    TERN_DISPLAY_OR_SKIP();
    terntest::TempHome home;
    const fs::path dir(home.Path().string());
    const fs::path doc = dir / "layout.tdoc";
    MakeDocument(doc, dir / "bands.ppm");
    ASSERT_FALSE(HasFailure());

    Ternhost ternhost(dir / "ternhost.out", doc);
    ASSERT_TRUE(ternhost.Started());
    static const std::regex mainRe(R"(ternhost: window 0x([0-9a-f]+) 0,0 \d+x\d+ ternhost\n)");
    static const std::regex viewRe(R"(ternhost: layout view (\d+),(\d+) (\d+)x(\d+)\n)");
    std::smatch mainWindow, view;
    std::string out;
    ASSERT_TRUE(terntest::WaitUntil(
        [&] {
            out = ternhost.Output();
            return std::regex_search(out, mainWindow, mainRe) && std::regex_search(out, view, viewRe) &&
                   out.find("ternhost: started\n") != std::string::npos;
        },
        terntest::kStuckBound))
        << ternhost.Output();
    // The main window sits at 0,0, so the view's global place is its place in the capture.
    const std::string crop = view[3].str() + "x" + view[4].str() + "+" + view[1].str() + "+" + view[2].str();
    const long pixels = std::stol(view[3]) * std::stol(view[4]);
    const fs::path actual = dir / "layout-view-actual.png", diff = dir / "layout-view-diff.png";
    // The page images are drawn at the first paint; capture until two captures agree.
    long differing = -1;
    int status = -1;
    std::string previous;
    const bool stable = terntest::WaitUntil(
        [&] {
            Shell("import -window 0x" + mainWindow[1].str() + " -crop " + crop + " +repage " + actual.string(), &status);
            const std::string now = terntest::ReadAll(actual.string());
            const bool same = status == 0 && !now.empty() && now == previous;
            previous = now;
            return same;
        },
        terntest::kStuckBound);
    ASSERT_EQ(status, 0) << "import failed";
    EXPECT_TRUE(stable) << "the view kept changing";
    differing = Differing(actual, kFixture, diff);
    if (differing < 0 || differing > kBudget * pixels) {
        fs::path keep(terntest::OutputFolder("ui").string());
        if (keep.empty()) keep = fs::temp_directory_path() / ("tern-ui-layout-view-" + std::to_string(getpid()));
        fs::create_directories(keep);
        for (const auto& f : {actual, diff})
            if (fs::exists(f)) fs::copy_file(f, keep / f.filename(), fs::copy_options::overwrite_existing);
        FAIL() << differing << " of " << pixels << " pixels differ; images kept in " << keep.string();
    }

    // The same comparison catches a wrong picture: the expected one mirrored.
    const fs::path wrong = dir / "wrong.png";
    Shell("convert " + kFixture + " -flop " + wrong.string(), &status);
    ASSERT_EQ(status, 0);
    EXPECT_GT(Differing(actual, wrong.string(), dir / "wrong-diff.png"), kBudget * pixels);

    // The menu bar fills the row above the view: its top-level menus ("Test" of the UI test
    // plug-in) draw text, so the row holds more colours than a bare background.
    const std::string row = view[3].str() + "x24+" + view[1].str() + "+" + std::to_string(std::stol(view[2]) - 24);
    const fs::path menu = dir / "menu-bar.png";
    Shell("import -window 0x" + mainWindow[1].str() + " -crop " + row + " +repage " + menu.string(), &status);
    ASSERT_EQ(status, 0) << "import failed";
    const std::string colours = Shell("convert " + menu.string() + " -format %k info:", &status);
    ASSERT_EQ(status, 0);
    EXPECT_GT(std::stol(colours), 2) << "no menu bar above the view";

    // The tool strip fills the column left of the view: its buttons (the text tool's
    // pressed) draw frames and initials, so the column holds more colours than a bare
    // background.
    const long stripWidth = std::stol(view[1]);
    ASSERT_GT(stripWidth, 0) << "no room for the tool strip left of the view";
    const std::string column = std::to_string(stripWidth) + "x" + view[4].str() + "+0+" + view[2].str();
    const fs::path strip = dir / "tool-strip.png";
    Shell("import -window 0x" + mainWindow[1].str() + " -crop " + column + " +repage " + strip.string(), &status);
    ASSERT_EQ(status, 0) << "import failed";
    const std::string stripColours = Shell("convert " + strip.string() + " -format %k info:", &status);
    ASSERT_EQ(status, 0);
    EXPECT_GT(std::stol(stripColours), 2) << "no tool strip left of the view";

    // Pointed at, with nothing clicked (the host need not have the keyboard focus), the
    // first tool shows its name in a tip beside the pointer.
    const long top = std::stol(view[2]);
    const std::string tipArea = "240x60+" + std::to_string(stripWidth / 2) + "+" + std::to_string(top);
    const fs::path before = dir / "tip-before.png", now = dir / "tip-now.png";
    Shell("xdotool mousemove 1270 1010", &status);
    Shell("import -window root -crop " + tipArea + " +repage " + before.string(), &status);
    ASSERT_EQ(status, 0) << "import failed";
    Shell("xdotool mousemove " + std::to_string(stripWidth / 2) + " " + std::to_string(top + 12), &status);
    EXPECT_TRUE(terntest::WaitUntil(
        [&] {
            Shell("import -window root -crop " + tipArea + " +repage " + now.string(), &status);
            return status == 0 && terntest::ReadAll(now.string()) != terntest::ReadAll(before.string());
        },
        terntest::kStuckBound))
        << "no tip beside the tool strip";
    Shell("xdotool mousemove 1270 1010", &status);
}

} // namespace host_layout_view_test
