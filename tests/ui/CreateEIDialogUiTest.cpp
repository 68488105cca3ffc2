// The create-EI dialog in a window of its own against the demo store, driven by real X
// input (xdotool through the X server while its modal loop runs): its picture with the
// proposed name and no type; Escape ends it with 0; Return with no schema warns, and a
// typed name, a type and a schema picked with the keys, then Return, end it with 1.
#include "DisplayOrSkip.h"
#include "FakeTernCore.h"
#include "FetchScenario.h"
#include "ImageCompare.h"
#include "OvMessageBoxes.h"
#include "OvXErrorHandler.h"
#include "ProcessStandin.h"
#include "ScriptedDialogBackend.h"
#include "TernComboBox.h"
#include "TernCreateEIComponent.h"
#include "TernLoginData.h"
#include "TernServerCall.h"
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
#include <thread>
#include <utility>
#include <vector>

namespace create_ei_ui_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;

const std::string kFixture = std::string(TERN_FIXTURES_DIR) + "/ui/create-ei-dialog.png";

// The JUCE windows, with every message box's text kept.
struct RecordingBackend : OvDialogBackend {
    OvDialogBackend& juce = GetJuceDialogBackend();
    OvDialogBackend* previous = SetDialogBackend(this);
    std::vector<std::string> messages;
    ~RecordingBackend() override { SetDialogBackend(previous); }
    int32_t RunModalDialog(OvJuceDialogComponent& c, const std::wstring& t, bool r) override
    {
        return juce.RunModalDialog(c, t, r);
    }
    void ShowMessage(int32_t icon, const juce::String& title, const juce::String& message) override
    {
        messages.push_back(title.toStdString() + ": " + message.toStdString());
        juce.ShowMessage(icon, title, message);
    }
    int32_t AskText(int32_t i, const juce::String& t, const juce::String& m, std::wstring& x) override
    {
        return juce.AskText(i, t, m, x);
    }
    void ShowMessageWithDetail(int32_t i, const juce::String& t, const juce::String& m, const juce::String& d) override
    {
        juce.ShowMessageWithDetail(i, t, m, d);
    }
    int32_t AskYesNo(int32_t i, const juce::String& t, const juce::String& q) override { return juce.AskYesNo(i, t, q); }
    int32_t AskYesNoWithDetail(int32_t i, const juce::String& t, const juce::String& q, const juce::String& d) override
    {
        return juce.AskYesNoWithDetail(i, t, q, d);
    }
};

// The modal window can take input: focused, with the keyboard focus in it.
bool FocusedForInput(juce::Component& modal)
{
    return modal.isShowing() && modal.getPeer() != nullptr && modal.getPeer()->isFocused() &&
           modal.hasKeyboardFocus(true);
}

// ... and the X server has it where JUCE has it.
bool PlacedForInput(juce::Component& modal)
{
    const auto placement =
        terntest::ViewablePlacement(reinterpret_cast<uintptr_t>(modal.getPeer()->getNativeHandle()));
    const juce::Rectangle<int> screen = modal.getScreenBounds();
    return placement && *placement == terntest::XPlacement{screen.getX(), screen.getY(), screen.getWidth(),
                                                           screen.getHeight()};
}

// Steps run inside the dialog's modal loop: each waits until its condition has held for
// 4 polls of 50 ms in a row, then acts; after an act the next 10 polls are skipped, so that
// the input is handled (frequent polls leave the X events waiting). A step not reached
// within 10 s fails the test and ends the modal window.
class Script : public juce::Timer {
public:
    struct Step {
        const char* name;
        std::function<bool(juce::Component& modal)> ready;
        std::function<void(juce::Component& modal)> act;
    };
    explicit Script(std::vector<Step> steps) : mSteps(std::move(steps)) { startTimer(50); }
    ~Script() override { stopTimer(); }
    bool Done() const { return mNext == mSteps.size(); }

private:
    void timerCallback() override
    {
        if (Done()) return stopTimer();
        if (mSkip > 0) {
            --mSkip;
            return;
        }
        juce::Component* modal = juce::Component::getCurrentlyModalComponent();
        const Step& step = mSteps[mNext];
        mHeld = modal && FocusedForInput(*modal) && step.ready(*modal) ? mHeld + 1 : 0;
        if (mHeld >= 4 && PlacedForInput(*modal)) {
            mHeld = 0;
            mSkip = 10;
            ++mNext;
            mStarted = juce::Time::getMillisecondCounter();
            step.act(*modal);
        } else if (juce::Time::getMillisecondCounter() - mStarted > 10000) {
            ADD_FAILURE() << "step \"" << step.name << "\" not reached within 10 s";
            stopTimer();
            if (modal) modal->exitModalState(-1);
        }
    }
    std::vector<Step> mSteps;
    size_t mNext = 0;
    int mHeld = 0;
    int mSkip = 0;
    juce::uint32 mStarted = juce::Time::getMillisecondCounter();
};

// Runs xdotool on a thread of its own, so that the input reaches the window through the X
// server while its loop runs; joined (and its status checked) when the list goes.
struct XdotoolRuns {
    ~XdotoolRuns()
    {
        for (auto& [thread, status] : runs) {
            thread.join();
            EXPECT_EQ(*status, 0);
        }
    }
    std::vector<std::pair<std::thread, std::shared_ptr<int>>> runs;
};
XdotoolRuns* gRuns = nullptr;

// One xdotool run per " ; "-separated part, in order (its "type" takes every word after it).
void Xdotool(const std::string& arguments)
{
    std::string command, rest = arguments;
    for (size_t cut; !rest.empty(); rest = cut == std::string::npos ? "" : rest.substr(cut + 3)) {
        cut = rest.find(" ; ");
        command += (command.empty() ? "" : " && ") + std::string("timeout 10 xdotool ") + rest.substr(0, cut);
    }
    auto status = std::make_shared<int>(-1);
    gRuns->runs.emplace_back(std::thread([command, status] { terntest::RunCapture(command + " 2>&1", status.get()); }),
                             status);
}

bool IsAlert(juce::Component& modal) { return dynamic_cast<juce::AlertWindow*>(&modal) != nullptr; }

// The dialog's window shows (no warning over it) with the keyboard focus on `field`.
bool FocusedOn(juce::Component& modal, juce::Component& field)
{
    return !IsAlert(modal) && juce::Component::getCurrentlyFocusedComponent() == &field;
}

// The demo store's user logged in, in a host session whose workspace has TernCore's login
// data (test doubles); the server call pointed at the process's stand-in.
struct DemoLogin {
    DemoLogin()
    {
        terntest::ProcessStandinState& standin = terntest::ProcessStandin();
        terntest::RegisterFakeTernCore();
        // Whatever HOME the configuration was read in, the call goes to this stand-in.
        static std::string endpoint;
        endpoint = "http://127.0.0.1:" + std::to_string(standin.server->Port());
        {
            TernServerCall call;
            if (call.GetProxy()) call.GetProxy()->soap_endpoint = endpoint.c_str();
        }
        standin.server->ResetScript();
        std::string error;
        loggedIn = standin.server->LoadDemo(std::string(TERN_BINARY_DIR) + "/demo", &error) &&
                   fetchscenario::LogInAsDemo(session, error);
        EXPECT_TRUE(loggedIn) << error;
    }
    ~DemoLogin()
    {
        terntest::ProcessStandin().server->StopDemo();
        TernLoginData::Instance().Close();
    }
    host::Session session;
    bool loggedIn = false;
};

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
        gRuns = runs.get();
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
        gRuns = nullptr;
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
    Script script(std::vector<Script::Step>{
        {"dialog shown, the name field focused", [&](juce::Component& modal) { return FocusedOn(modal, name); },
         [&](juce::Component& modal) {
             capture(modal);
             Xdotool("key Escape");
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
    Script script(std::vector<Script::Step>{
        {"dialog shown, the name field focused", [&](juce::Component& modal) { return FocusedOn(modal, name); },
         [](juce::Component&) { Xdotool("key Return"); }},
        {"the warning", [](juce::Component& modal) { return IsAlert(modal); },
         [&](juce::Component&) {
             EXPECT_EQ(backend->messages, std::vector<std::string>{"Create EI: You must select the schema."});
             Xdotool("key Return");
         }},
        {"the name field focused again", [&](juce::Component& modal) { return FocusedOn(modal, name); },
         [](juce::Component&) { Xdotool("key ctrl+a ; type --delay 20 Lead ; key Tab"); }},
        {"name typed, the type box focused",
         [&](juce::Component& modal) { return FocusedOn(modal, types) && name.getText() == "Lead"; },
         [](juce::Component&) { Xdotool("key Down"); }},
        {"the first type and its default schema",
         [&](juce::Component& modal) {
             return FocusedOn(modal, types) && types.GetSelectedId() == 101 && schemas.GetSelectedId() == 1;
         },
         [](juce::Component&) { Xdotool("key Tab ; key Down"); }},
        {"the next schema",
         [&](juce::Component& modal) { return FocusedOn(modal, schemas) && schemas.GetSelectedId() == 2; },
         [](juce::Component&) { Xdotool("key Return"); }},
    });
    EXPECT_EQ(RunModalDialog(*dialog, L"Create EI", false), 1);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(backend->messages.size(), 1u);
    EXPECT_EQ(dialog->GetName(), L"Lead");
    EXPECT_EQ(dialog->GetTypeId(), 101);
    EXPECT_EQ(dialog->GetSchemaId(), 2);
}

} // namespace create_ei_ui_test
