// Every palette and dialog of TernDesk can be read. Palettes: ternhost --ui with both
// plug-ins against the demo stand-ins, on a copy of p303 with two of its frames selected,
// shows each palette of the table in turn; its `palette components` listing and a capture
// of its window (once two captures in a row agree) go through the readability checks
// (Readability.h): text contrast 4.5:1, tick boxes, arrows and icons 3:1, nothing clipped
// by its parent, no two shown siblings overlapping. Dialogs: each of the table runs in a
// window of its own in this process against the demo store; once two captures of its
// window in a row agree, its component tree and the capture go through the same checks.
//
// What fails on purpose is listed below with its reason: colours the design fixes, and
// faults of palettes that other work mends (to be struck off once it is in).
#include "DemoPaletteUi.h"
#include "ListedJuceComponents.h"
#include "ModalScript.h"
#include "OvColourSelectorDialog.h"
#include "OvDAMAssignEditFileDlg.h"
#include "OvEditBinaryMainComp.h"
#include "OvImportBinaryDialog.h"
#include "OvPresetsDialog.h"
#include "OvXErrorHandler.h"
#include "Readability.h"
#include "TernChoiseFilterNameDialog.h"
#include "TernCreateEIComponent.h"
#include "TernDAMUpdateDlg.h"
#include "TernGlobalData.h"
#include "TernNodeContentDialog.h"
#include "TernQuery.h"
#include "TernQueryPramsDlg.h"
#include "TernPrivileges.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <juce_gui_basics/juce_gui_basics.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace readable_palettes_ui_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;

struct Surface {
    const char* title;
    const char* id;      // the palette's widget id
    const char* picture; // the docs' picture this run shows best, kept as output "pictures/<it>"; or null
};

const Surface kPalettes[] = {
    {"Object Properties", "0x1862A0", nullptr},
    {"EI Content", "0x1862B0", nullptr},
    {"Digital Assets", "0x1862B2", nullptr},
    {"Template Box", "0x1862C2", "template-box.png"},
    {"Tool Info", "0x1862C4", "tool-info.png"},
    {"Import", "0x1862C6", "import.png"},
    {"Annotations", "0x18623E", nullptr},
    {"Autotag", "0x1862C0", "autotag.png"},
};

// A finding let through: on `surface`, a component whose description starts with
// `component` (and, when given, of that size), failing `check`.
struct Exemption {
    const char* surface;
    const char* component;
    const char* check;
    const char* reason;
    int width = 0, height = 0;
};

// Colours the design fixes, taken as they are.
const std::vector<Exemption> kFixedColours = {
    {"Template Box", "ToggleButton \"Template box\"", "text contrast",
     "the boxes selected disagree: the toggle shows the mixed state in pure red"},
    {"Template Box", "ToggleButton \"Template box\"", "tick contrast",
     "the boxes selected disagree: the toggle shows the mixed state in pure red"},
    {"EI Content", "Component \"\" \"\"", "graphic contrast",
     "the refresh button beside the EI list's combo shows its embedded picture as drawn (blue arrows)", 22, 22},
};

// Faults in palettes that other work on the same palettes mends; strike an entry off once
// that work is in.
const std::vector<Exemption> kKnownBeingMended = {
};

// The exemption that lets `finding` on `surface` through; null when none does.
const Exemption* ExemptionFor(const std::string& surface, const terntest::Finding& finding)
{
    for (const auto* list : {&kFixedColours, &kKnownBeingMended})
        for (const Exemption& e : *list)
            if (surface == e.surface && finding.check == e.check && finding.component.rfind(e.component, 0) == 0 &&
                (!e.width || (finding.bounds.width == e.width && finding.bounds.height == e.height)))
                return &e;
    return nullptr;
}

// Fails the test for each of `findings` on `surface` that no exemption lets through;
// records the exemptions used in `used`.
void ExpectNoFindings(const std::string& surface, const std::vector<terntest::Finding>& findings,
                      std::set<const Exemption*>& used)
{
    for (const terntest::Finding& finding : findings) {
        if (const Exemption* e = ExemptionFor(surface, finding))
            used.insert(e);
        else
            ADD_FAILURE() << surface << ": " << finding.Text();
    }
}

// Tells in the test's log which entries of the known list no finding needed.
void TellUnneeded(const std::set<const Exemption*>& used, const std::set<std::string>& surfaces)
{
    for (const Exemption& e : kKnownBeingMended)
        if (surfaces.count(e.surface) && !used.count(&e))
            std::cout << "[ readable ] no longer needed: " << e.surface << ": " << e.component << ": " << e.check
                      << std::endl;
}

TEST(ReadabilityChecks, ContrastAndBoundsFollowTheirDefinitions)
{
    using terntest::ContrastRatio;
    using terntest::Rgb;
    EXPECT_NEAR(ContrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio({255, 255, 255}, {0, 0, 0}), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio({0x77, 0x77, 0x77}, {255, 255, 255}), 4.48, 0.01); // just short of text
    EXPECT_NEAR(ContrastRatio({0x76, 0x76, 0x76}, {255, 255, 255}), 4.54, 0.01);
    EXPECT_NEAR(ContrastRatio({255, 0, 0}, {240, 240, 240}), 3.51, 0.01);

    // A label whose grey text stands on white, a button whose black text stands on grey,
    // a child out of its parent; a hidden and a disabled component are not checked, and a
    // frame painted under a sibling does not overlap it.
    const std::string listing = "Component \"panel\" enabled \"\" 100,100,200,100\n"
                                "  Label \"faint\" enabled \"abc\" 110,110,60,20\n"
                                "  TextButton \"ok\" enabled \"Ok\" 180,110,60,20\n"
                                "  Label \"out\" enabled \"\" 250,180,60,30\n"
                                "  Label \"hidden\" enabled \"x\" 110,110,60,20 hidden\n"
                                "  Label \"off\" disabled \"x\" 110,140,60,20\n"
                                "  Component \"frame\" enabled \"\" 105,135,100,40\n";
    const auto components = terntest::ParseComponents(listing);
    ASSERT_EQ(components.size(), 7u);
    EXPECT_EQ(components[1].parent, 0);
    EXPECT_TRUE(components[4].hidden);
    EXPECT_FALSE(components[5].enabled);
    terntest::Picture picture(200, 100, {255, 255, 255});
    picture.Fill({10 + 5, 10 + 6, 30, 8}, {0x99, 0x99, 0x99}); // the label's "text"
    picture.Fill({80, 10, 60, 20}, {0x80, 0x80, 0x80});
    picture.Fill({80 + 10, 10 + 6, 30, 8}, {0, 0, 0});
    std::vector<std::string> found;
    for (const auto& f : terntest::CheckReadable(components, picture, 100, 100))
        found.push_back(f.component + " " + f.check);
    EXPECT_EQ(found, (std::vector<std::string>{"Label \"faint\" \"abc\" text contrast",
                                               "Label \"out\" \"\" clipped"}))
        << ::testing::PrintToString(found);
    // The label and the button overlap nowhere; moved onto each other, they do.
    auto moved = components;
    moved[2].bounds.x = 150;
    bool overlap = false;
    for (const auto& f : terntest::CheckReadable(moved, picture, 100, 100)) overlap |= f.check == "overlaps";
    EXPECT_TRUE(overlap);
}

using terntest::kCaretPixels;

// Captures come as PPM of 8 or 16 bits a sample (ImageMagick's depth); a stray pixel is
// no ink.
TEST(ReadabilityChecks, PicturesReadAsCapturedAndInkIgnoresStrayPixels)
{
    terntest::TempHome home;
    const bfs::path wide = home.Path() / "wide.ppm", narrow = home.Path() / "narrow.ppm";
    std::ofstream(wide.string(), std::ios::binary) << "P6\n2 1\n65535\n"
                                                   << std::string("\xff\x00\x80\x00\x00\x00\x10\x00\x20\x00\x30\x00", 12);
    const auto read = terntest::Picture::ReadPpm(wide);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->At(0, 0), (terntest::Rgb{255, 128, 0}));
    EXPECT_EQ(read->At(1, 0), (terntest::Rgb{16, 32, 48}));
    ASSERT_TRUE(read->WritePpm(narrow));
    EXPECT_EQ(terntest::Picture::ReadPpm(narrow), read);
    std::ofstream((home.Path() / "short.ppm").string(), std::ios::binary) << "P6\n2 1\n255\nabc";
    EXPECT_FALSE(terntest::Picture::ReadPpm(home.Path() / "short.ppm"));

    terntest::Picture picture(20, 10, {255, 255, 255});
    picture.Set(3, 3, {0, 0, 0}); // one stray dark pixel over pale grey text
    picture.Fill({5, 4, 10, 2}, {0xCC, 0xCC, 0xCC});
    const auto ink = terntest::InkIn(picture, {0, 0, 20, 10});
    ASSERT_TRUE(ink);
    EXPECT_EQ(ink->background, (terntest::Rgb{255, 255, 255}));
    EXPECT_EQ(ink->ink, (terntest::Rgb{0xCC, 0xCC, 0xCC}));
}

class ReadablePalettesUi : public terntest::DemoPaletteUi {
protected:
    void TearDown() override
    {
        // A test that stopped early lets the script run to its end.
        for (const Surface& p : kPalettes) {
            Open(std::string(p.id) + "-shown");
            Open(std::string(p.id) + "-read");
        }
        DemoPaletteUi::TearDown();
    }
};

TEST_F(ReadablePalettesUi, EveryPaletteCanBeRead)
{
    if (!Ready()) return;
    const bfs::path folder = mHome.Path() / "doc";
    bfs::create_directories(folder);
    bfs::copy_file(bfs::path(TERN_BINARY_DIR) / "demo" / "files" / "p303.indd", folder / "p303.indd");
    // p303's frames A (plain) and B (a template box), as ternhost --dump numbers them.
    std::vector<std::string> script{"open " + (folder / "p303.indd").string()};
    for (const Surface& p : kPalettes) {
        const std::string id = p.id;
        // Selected again once the palette shows, so that it hears the selection.
        script.insert(script.end(), {"palette show " + id, "select none", "select items 26 28",
                                     "run until " + Gate(id + "-shown") + " 60000", "palette components " + id, "view",
                                     "run until " + Gate(id + "-read") + " 60000", "palette hide " + id});
    }
    ASSERT_NO_FATAL_FAILURE(mDemo.Start(script, 600, true, [] { terntest::Xdotool("mousemove 1270 1010"); }));

    std::set<const Exemption*> used;
    for (const Surface& p : kPalettes) {
        SCOPED_TRACE(p.title);
        const std::string id = p.id, head = "palette " + id + " components\n";
        ASSERT_TRUE(Panel(p.title)) << mDemo.Host().Output();
        // The palette is still once two captures in a row agree but for a caret's blink.
        const unsigned long window = Palette(p.title);
        const bfs::path capture = mHome.Path() / (id + ".ppm");
        std::optional<terntest::Picture> picture;
        long differing = -1;
        ASSERT_TRUE(terntest::AwaitState([&] {
            auto now = terntest::CaptureWindow(window, capture) ? terntest::Picture::ReadPpm(capture) : std::nullopt;
            differing = now && picture ? terntest::CountDiffering(*now, *picture) : -1;
            picture = std::move(now);
            return differing >= 0 && differing <= kCaretPixels;
        })) << differing << " pixels differ; captured: " << picture.has_value();
        Open(id + "-shown");
        // The listing ends where the `view` line after it starts.
        std::string listing;
        ASSERT_TRUE(terntest::AwaitState([&] {
            const std::string out = mDemo.Host().Output();
            const size_t at = out.find(head), end = at == std::string::npos ? at : out.find("\nview zoom", at);
            if (end == std::string::npos) return false;
            listing = out.substr(at + head.size(), end + 1 - at - head.size());
            return true;
        })) << mDemo.Host().Output();
        const auto components = terntest::ParseComponents(listing);
        ASSERT_FALSE(components.empty()) << listing;
        // The capture taken after the listing is the one checked.
        ASSERT_TRUE(terntest::CaptureWindow(window, capture));
        picture = terntest::Picture::ReadPpm(capture);
        ASSERT_TRUE(picture);
        const auto at = terntest::ViewablePlacement(window);
        ASSERT_TRUE(at);
        ExpectNoFindings(p.title, terntest::CheckReadable(components, *picture, at->x, at->y), used);
        if (HasFailure()) std::cout << listing << "kept in " << terntest::KeepUiFiles({capture}) << std::endl;
        if (p.picture && !terntest::OutputFolder("pictures").empty()) {
            const bfs::path png = mHome.Path() / p.picture;
            int status = -1;
            terntest::RunCapture("convert " + capture.string() + " -strip " + png.string() + " 2>&1", &status);
            EXPECT_EQ(status, 0);
            terntest::KeepOutputFile("pictures", p.picture, png);
        }
        Open(id + "-read");
    }
    std::set<std::string> surfaces;
    for (const Surface& p : kPalettes) surfaces.insert(p.title);
    TellUnneeded(used, surfaces);
}

// The demo login and the windows' look (the host's light scheme in DejaVu Sans).
class ReadableDialogsUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        TERN_DISPLAY_OR_SKIP();
        InstallLenientXErrorHandler();
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        demo = std::make_unique<terntest::DemoLogin>();
        ASSERT_TRUE(demo->loggedIn);
        TernGlobalData::ResetForTesting();
        TernPrivileges::Instance().Open();
        backend = std::make_unique<terntest::RecordingBackend>();
        look.setDefaultSansSerifTypefaceName("DejaVu Sans");
        // The dialogs are made under their look: an editor keeps the colour its text had
        // when it was set.
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
    }
    void TearDown() override
    {
        if (mJuce) juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        backend.reset();
        TernPrivileges::Instance().Close();
        demo.reset();
        mJuce.reset();
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
    std::unique_ptr<terntest::DemoLogin> demo;
    std::unique_ptr<terntest::RecordingBackend> backend;
    juce::LookAndFeel_V4 look{juce::LookAndFeel_V4::getLightColourScheme()};
};

// A dialog of the table: its window title and how it is made.
struct Dialog {
    const char* title;
    std::function<std::unique_ptr<OvJuceDialogComponent>(host::Session&)> make;
};

// Keeps `picture` of `surface` for a look by eye, as "readable-<surface>.ppm" in the
// window tests' output folder.
void Keep(const std::string& surface, const terntest::Picture& picture)
{
    std::string stem = "readable-" + surface;
    std::replace(stem.begin(), stem.end(), ' ', '-');
    const bfs::path file = bfs::temp_directory_path() / (stem + ".ppm");
    if (picture.WritePpm(file)) std::cout << "kept in " << terntest::KeepUiFiles({file}) << std::endl;
}

// The parameters dialog of the demo's query 23 (a text and two dates), with the query it
// edits.
struct StoredQuery {
    TernQuery query{23};
};
struct Query23ParametersDialog : StoredQuery, TernQueryPramsDlg {
    Query23ParametersDialog() : TernQueryPramsDlg(query.GetParameters()) {}
};

TEST_F(ReadableDialogsUi, EveryDialogCanBeRead)
{
    const std::vector<Dialog> dialogs = {
        {"Create EI",
         [](host::Session& session) {
             auto d = std::make_unique<TernCreateEIComponent>();
             d->SetTarget(session.NewDocument(), 11, L"1");
             return std::unique_ptr<OvJuceDialogComponent>(std::move(d));
         }},
        {"Tern Presets", [](host::Session&) { return std::make_unique<OvPresetsDialog>(); }},
        {"Import binary", [](host::Session&) { return std::make_unique<OvImportBinaryDialog>(0, false); }},
        {"Assign edit file", [](host::Session&) { return std::make_unique<OvDAMAssignEditFileDlg>(900); }},
        {"Edit binary", [](host::Session&) { return std::make_unique<OvEditBinaryMainComp>(); }},
        {"Select color",
         [](host::Session&) { return std::make_unique<OvColourSelectorDialog>(juce::Colour(0xff336699)); }},
        {"Write node content", [](host::Session&) { return std::make_unique<TernNodeContentDialog>(L"MAN"); }},
        {"Filter name", [](host::Session&) { return std::make_unique<TernChoiseFilterNameDialog>(L"My filter"); }},
        {"Update DAM Images", [](host::Session&) { return std::make_unique<TernDAMUpdateDlg>(); }},
        {"Query parameters", [](host::Session&) { return std::make_unique<Query23ParametersDialog>(); }},
    };
    if (IsSkipped() || HasFatalFailure()) return;
    std::set<const Exemption*> used;
    std::set<std::string> surfaces;
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.title);
        surfaces.insert(d.title);
        std::unique_ptr<OvJuceDialogComponent> dialog = d.make(demo->session);
        // Checked once two captures of its window in a row agree but for a caret's blink.
        const bfs::path capture = bfs::temp_directory_path() / ("readable-" + std::to_string(getpid()) + ".ppm");
        std::optional<terntest::Picture> picture;
        terntest::ModalScript script(std::vector<terntest::ModalScript::Step>{
            {"shown and painted",
             [&](juce::Component& modal) {
                 if (terntest::IsAlert(modal) || !modal.isShowing() || !modal.getPeer()) return false;
                 const auto window = reinterpret_cast<uintptr_t>(modal.getPeer()->getNativeHandle());
                 auto now =
                     terntest::CaptureWindow(window, capture) ? terntest::Picture::ReadPpm(capture) : std::nullopt;
                 const bool still = now && picture && terntest::CountDiffering(*now, *picture) <= kCaretPixels;
                 picture = std::move(now);
                 return still;
             },
             [&](juce::Component& modal) {
                 const auto window = reinterpret_cast<uintptr_t>(modal.getPeer()->getNativeHandle());
                 const auto at = terntest::ViewablePlacement(window);
                 ASSERT_TRUE(at && picture);
                 const bool failing = HasFailure();
                 ExpectNoFindings(d.title,
                                  terntest::CheckReadable(terntest::ListedJuceComponents(*dialog), *picture, at->x,
                                                          at->y),
                                  used);
                 if (HasFailure() != failing || !terntest::OutputFolder("ui").empty()) Keep(d.title, *picture);
                 modal.exitModalState(0);
             }},
        });
        static_cast<void>(RunModalDialog(*dialog, juce::String(d.title).toWideCharPointer(), false));
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(backend->messages.empty()) << ::testing::PrintToString(backend->messages);
    }
    TellUnneeded(used, surfaces);
}

} // namespace readable_palettes_ui_test
