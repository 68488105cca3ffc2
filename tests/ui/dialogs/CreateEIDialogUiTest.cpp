// The create-EI dialog in a window of its own against the demo store, driven by real X
// input (xdotool through the X server while its modal loop runs): its picture with the
// proposed name and no type; Escape ends it with 0; Return with no schema warns, and a
// typed name, a type and a schema picked with the keys, then Return, end it with 1.
#include "DisplayOrSkip.h"
#include "ImageCompare.h"
#include "ModalScript.h"
#include "OvXErrorHandler.h"
#include "ScriptedDialogBackend.h"
#include "TernComboBox.h"
#include "TernCreateEIComponent.h"
#include "TestOutput.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace create_ei_ui_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;

const std::string kFixture = std::string(TERN_FIXTURES_DIR) + "/ui/create-ei-dialog.png";

using terntest::DemoLogin;
using terntest::IsAlert;
using terntest::ModalScript;
using terntest::RecordingBackend;
using terntest::XdotoolAsync;
using terntest::XdotoolRuns;

// The dialog's window shows (no warning over it) with the keyboard focus on `field`.
bool FocusedOn(juce::Component& modal, juce::Component& field)
{
    return !IsAlert(modal) && juce::Component::getCurrentlyFocusedComponent() == &field;
}

// The demo login, the windows' look (the host's light scheme in DejaVu Sans) and the
// xdotool runs of one test.
class CreateEIDialogUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        TERN_DISPLAY_OR_SKIP();
        InstallLenientXErrorHandler();
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        demo = std::make_unique<DemoLogin>();
        ASSERT_TRUE(demo->loggedIn);
        backend = std::make_unique<RecordingBackend>();
        runs = std::make_unique<XdotoolRuns>();
        look.setDefaultSansSerifTypefaceName("DejaVu Sans");
        dialog = std::make_unique<TernCreateEIComponent>();
        dialog->setLookAndFeel(&look);
        dialog->SetTarget(demo->session.NewDocument(), 11, L"1");
    }
    void TearDown() override
    {
        if (dialog) dialog->setLookAndFeel(nullptr);
        dialog.reset();
        runs.reset(); // joins the xdotool runs
        backend.reset();
        demo.reset();
        mJuce.reset();
    }
    template <typename T>
    T& Child(const char* name)
    {
        T* child = terntest::FindChild<T>(*dialog, name);
        EXPECT_NE(child, nullptr) << name;
        return *child;
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
    std::unique_ptr<DemoLogin> demo;
    std::unique_ptr<RecordingBackend> backend;
    std::unique_ptr<XdotoolRuns> runs;
    juce::LookAndFeel_V4 look{juce::LookAndFeel_V4::getLightColourScheme()};
    std::unique_ptr<TernCreateEIComponent> dialog;
};

// As it opens the name field has the keyboard focus and the proposed name; Escape ends
// the dialog with 0 and nothing is told.
TEST_F(CreateEIDialogUi, PictureAndEscape)
{
    const bfs::path folder = terntest::OutputFolder("ui").empty()
                                 ? bfs::temp_directory_path() / ("tern-ui-create-ei-" + std::to_string(getpid()))
                                 : terntest::OutputFolder("ui");
    bfs::create_directories(folder);
    const bfs::path actual = folder / "create-ei-dialog.png", diff = folder / "create-ei-dialog-diff.png";
    long differing = -1, budget = 0;
    auto capture = [&](juce::Component& window) {
        const auto id = reinterpret_cast<uintptr_t>(window.getPeer()->getNativeHandle());
        budget = window.getWidth() * window.getHeight() * 2 / 1000;
        int status = -1;
        terntest::RunCapture("import -window " + std::to_string(id) + " " + actual.string() + " 2>&1", &status);
        differing = status == 0 ? terntest::DifferingPixels(actual.string(), kFixture, diff.string()) : -1;
    };

    auto& name = Child<juce::TextEditor>("new text editor");
    ModalScript script(std::vector<ModalScript::Step>{
        {"dialog shown, the name field focused", [&](juce::Component& modal) { return FocusedOn(modal, name); },
         [&](juce::Component& modal) {
             capture(modal);
             XdotoolAsync("key Escape");
         }},
    });
    EXPECT_EQ(RunModalDialog(*dialog, L"Create EI", false), 0);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(backend->messages.empty());
    if (differing < 0 || differing > budget)
        ADD_FAILURE() << differing << " pixels differ (budget " << budget << "); the capture is in " << folder.string();
}

// Return with the proposed name but no type (so no schema) shows the warning, Return
// closes it and the focus is back in the name field; a name typed there, the first type
// (Down in its box: "News", its default schema "Story") and the next schema ("Story and
// photo"), then Return, end the dialog with 1 and that name, type and schema.
TEST_F(CreateEIDialogUi, ReturnWarnsWithoutSchemaThenEndsWithOneOncePicked)
{
    auto& name = Child<juce::TextEditor>("new text editor");
    auto& types = Child<TernComboBox>("type combo");
    auto& schemas = Child<TernComboBox>("schema combo");
    ModalScript script(std::vector<ModalScript::Step>{
        {"dialog shown, the name field focused", [&](juce::Component& modal) { return FocusedOn(modal, name); },
         [](juce::Component&) { XdotoolAsync("key Return"); }},
        {"the warning", [](juce::Component& modal) { return IsAlert(modal); },
         [&](juce::Component&) {
             EXPECT_EQ(backend->messages, std::vector<std::string>{"Create EI: You must select the schema."});
             XdotoolAsync("key Return");
         }},
        {"the name field focused again", [&](juce::Component& modal) { return FocusedOn(modal, name); },
         [](juce::Component&) { XdotoolAsync("key ctrl+a ; type --delay 20 Lead ; key Tab"); }},
        {"name typed, the type box focused",
         [&](juce::Component& modal) { return FocusedOn(modal, types) && name.getText() == "Lead"; },
         [](juce::Component&) { XdotoolAsync("key Down"); }},
        {"the first type and its default schema",
         [&](juce::Component& modal) {
             return FocusedOn(modal, types) && types.GetSelectedId() == 101 && schemas.GetSelectedId() == 1;
         },
         [](juce::Component&) { XdotoolAsync("key Tab ; key Down"); }},
        {"the next schema",
         [&](juce::Component& modal) { return FocusedOn(modal, schemas) && schemas.GetSelectedId() == 2; },
         [](juce::Component&) { XdotoolAsync("key Return"); }},
    });
    EXPECT_EQ(RunModalDialog(*dialog, L"Create EI", false), 1);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(backend->messages.size(), 1u);
    EXPECT_EQ(dialog->GetName(), L"Lead");
    EXPECT_EQ(dialog->GetTypeId(), 101);
    EXPECT_EQ(dialog->GetSchemaId(), 2);
}

} // namespace create_ei_ui_test
