// The "Query parameters" dialog in a window of its own against the demo store: the
// picture of query 23's three parameters, text typed into the string editor through the
// X server and Return ending it with 1, Escape ending it with 0 and keeping the edits, the
// date cell's calendar, and the stage choices of query 20.
#include "DisplayOrSkip.h"
#include "FakeTernCore.h"
#include "FetchScenario.h"
#include "ImageCompare.h"
#include "OvMessageBoxes.h"
#include "OvXErrorHandler.h"
#include "ProcessStandin.h"
#include "ScopedTZ.h"
#include "TernComboBox.h"
#include "TernLoginData.h"
#include "TernQuery.h"
#include "TernQueryPramsDlg.h"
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

namespace query_parameters_ui_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;

const std::string kFixture = std::string(TERN_FIXTURES_DIR) + "/ui/query-parameters.png";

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
        if (Done()) {
            // The last act should end the dialog: a window still open 10 s later fails.
            juce::Component* open = juce::Component::getCurrentlyModalComponent();
            if (open && juce::Time::getMillisecondCounter() - mStarted > 10000) {
                ADD_FAILURE() << "the dialog is still open 10 s after the last step";
                stopTimer();
                open->exitModalState(-1);
            }
            if (!open) stopTimer();
            return;
        }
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

void Xdotool(const std::string& arguments)
{
    auto status = std::make_shared<int>(-1);
    gRuns->runs.emplace_back(
        std::thread([arguments, status] { terntest::RunCapture("timeout 10 xdotool " + arguments + " 2>&1", status.get()); }),
        status);
}

bool IsAlert(juce::Component& modal) { return dynamic_cast<juce::AlertWindow*>(&modal) != nullptr; }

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

// The dialog on the desktop, wherever the focus or the modal state is; null when none.
TernQueryPramsDlg* FindDialog()
{
    std::function<TernQueryPramsDlg*(juce::Component&)> find = [&](juce::Component& c) -> TernQueryPramsDlg* {
        if (auto* d = dynamic_cast<TernQueryPramsDlg*>(&c)) return d;
        for (juce::Component* child : c.getChildren())
            if (auto* d = find(*child)) return d;
        return nullptr;
    };
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* d = find(*juce::Desktop::getInstance().getComponent(i))) return d;
    return nullptr;
}

// The widget in the value column of `row`, or null.
juce::Component* Cell(juce::Component&, int row)
{
    TernQueryPramsDlg* dialog = FindDialog();
    return dialog ? dialog->GetTable().getCellComponent(2, row) : nullptr;
}

// A click on the middle of a cell's widget, the window made active and focused first.
std::string ClickCell(juce::Component& modal, int row)
{
    juce::Component* cell = Cell(modal, row);
    if (!cell) return "";
    const auto centre = cell->getScreenBounds().getCentre();
    const std::string window = std::to_string(reinterpret_cast<uintptr_t>(modal.getPeer()->getNativeHandle()));
    return "windowfocus " + window + " mousemove " +
           std::to_string(centre.getX()) + " " + std::to_string(centre.getY()) + " sleep 0.2 click 1";
}

std::wstring EditorText(juce::Component& modal)
{
    auto* editor = dynamic_cast<juce::TextEditor*>(Cell(modal, 0));
    return editor ? editor->getText().toWideCharPointer() : std::wstring();
}

// A popup menu (the date field's calendar) is open: its window is on the desktop.
bool AnyMenuOpen()
{
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i) {
        juce::Component* window = juce::Desktop::getInstance().getComponent(i);
        if (window && window->isShowing() && window->getName() == "menu")
            return true;
    }
    return false;
}

bool NoPopup(juce::Component& modal) { return !AnyMenuOpen() && !IsAlert(modal); }

struct UiDesk {
    UiDesk()
    {
        InstallLenientXErrorHandler();
        look.setDefaultSansSerifTypefaceName("DejaVu Sans");
    }
    terntest::ScopedTZ tz{"UTC"};
    juce::ScopedJuceInitialiser_GUI juce;
    DemoLogin demo;
    RecordingBackend backend;
    XdotoolRuns runs;
    // The look of the host's components: the light scheme in DejaVu Sans.
    juce::LookAndFeel_V4 look{juce::LookAndFeel_V4::getLightColourScheme()};
};

// Query 23's dialog, run by `script` in the look of the host; the answer of AskParameters.
bool Ask(UiDesk& env, TernQuery& query, Script& script)
{
    // Whatever goes wrong, nothing stays open longer than 40 s.
    struct Watchdog : juce::Timer {
        void timerCallback() override
        {
            ADD_FAILURE() << "the dialog was still open after 40 s";
            while (juce::Component* modal = juce::Component::getCurrentlyModalComponent()) modal->exitModalState(-1);
            stopTimer();
        }
    } watchdog;
    watchdog.startTimer(40000);
    juce::LookAndFeel::setDefaultLookAndFeel(&env.look);
    const bool answer = query.AskParameters();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    EXPECT_TRUE(script.Done());
    return answer;
}

TEST(QueryParametersUi, PictureTypingReturnAndEscape)
{
    TERN_DISPLAY_OR_SKIP();
    UiDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    gRuns = &env.runs;
    TernQuery query(23); // ?1 the name (text), ?2 and ?3 the creation date
    ASSERT_EQ(query.GetParameters().size(), 3u);
    query.SetParameterValuesText(L",1774785600,1774828800"); // 29 and 30 March 2026

    const bfs::path folder = terntest::OutputFolder("ui").empty()
                                 ? bfs::temp_directory_path() / ("tern-ui-query-parameters-" + std::to_string(getpid()))
                                 : terntest::OutputFolder("ui");
    bfs::create_directories(folder);
    const bfs::path actual = folder / "query-parameters.png", diff = folder / "query-parameters-diff.png";
    long differing = -1, budget = 0;
    auto capture = [&](juce::Component& window) {
        const auto id = reinterpret_cast<uintptr_t>(window.getPeer()->getNativeHandle());
        budget = 600 * 400 * 2 / 1000;
        int status = -1;
        terntest::RunCapture("import -window " + std::to_string(id) + " " + actual.string() + " 2>&1", &status);
        differing = status == 0 ? terntest::DifferingPixels(actual.string(), kFixture, diff.string()) : -1;
    };
    {
        Script script(std::vector<Script::Step>{
            {"dialog shown", [](juce::Component& modal) { return NoPopup(modal) && Cell(modal, 2); },
             [&](juce::Component& modal) {
                 capture(modal);
                 Xdotool(ClickCell(modal, 0));
             }},
            {"editor focused", [](juce::Component& modal) { return Cell(modal, 0) && Cell(modal, 0)->hasKeyboardFocus(false); },
             [](juce::Component&) { Xdotool("type --delay 20 Harbour"); }},
            {"typed", [](juce::Component& modal) { return EditorText(modal) == L"Harbour"; },
             [](juce::Component&) { Xdotool("key Return"); }},
        });
        EXPECT_TRUE(Ask(env, query, script));
    }
    EXPECT_EQ(query.GetParameters()[0]->GetValue(), L"Harbour");
    EXPECT_EQ(query.GetParameters()[1]->GetDisplayValue(), L"29/03/2026");
    if (differing < 0 || differing > budget)
        ADD_FAILURE() << differing << " pixels differ (budget " << budget << "); the capture is in " << folder.string();

    // Escape ends it with 0; what was typed stays. The date cell opens its calendar first.
    {
        Script script(std::vector<Script::Step>{
            {"dialog shown", [](juce::Component& modal) { return NoPopup(modal) && Cell(modal, 0); },
             [](juce::Component& modal) { Xdotool(ClickCell(modal, 0)); }},
            {"editor focused", [](juce::Component& modal) { return Cell(modal, 0) && Cell(modal, 0)->hasKeyboardFocus(false); },
             [](juce::Component&) { Xdotool("type --delay 20 Port"); }},
            {"typed", [](juce::Component& modal) { return EditorText(modal) == L"Port"; },
             [](juce::Component& modal) { Xdotool(ClickCell(modal, 1)); }},
        });
        // The calendar is a popup menu, which runs outside the steps' modal checks.
        bool calendarSeen = false;
        struct Watch : juce::Timer {
            std::function<void()> tick;
            void timerCallback() override { tick(); }
        } watch;
        int escapes = 0;
        watch.tick = [&] {
            if (!script.Done() || escapes >= 2) return;
            if (AnyMenuOpen()) {
                calendarSeen = true;
                if (escapes == 0) { Xdotool("key Escape"); ++escapes; }
            } else if (calendarSeen && escapes == 1) {
                juce::Component* modal = juce::Component::getCurrentlyModalComponent();
                if (modal) Xdotool("windowfocus " +
                                   std::to_string(reinterpret_cast<uintptr_t>(modal->getPeer()->getNativeHandle())) +
                                   " key Escape");
                ++escapes;
            }
        };
        watch.startTimer(300);
        EXPECT_FALSE(Ask(env, query, script));
        watch.stopTimer();
        EXPECT_TRUE(calendarSeen);
    }
    EXPECT_EQ(query.GetParameters()[0]->GetValue(), L"Port");
    EXPECT_TRUE(env.backend.messages.empty());
    gRuns = nullptr;
}

TEST(QueryParametersUi, StageChoicesOfQuery20)
{
    TERN_DISPLAY_OR_SKIP();
    UiDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    gRuns = &env.runs;
    TernQuery query(20); // ?1 the EI stage
    ASSERT_EQ(query.GetParameters().size(), 1u);
    Script script(std::vector<Script::Step>{
        {"dialog shown", [](juce::Component& modal) { return NoPopup(modal) && Cell(modal, 0); },
         [](juce::Component& modal) { Xdotool(ClickCell(modal, 0)); }},
    });
    // The popup list holds the focus while it is open: watched apart from the steps.
    std::vector<juce::String> listed;
    int stage = 0;
    struct Watch : juce::Timer {
        std::function<void()> tick;
        void timerCallback() override { tick(); }
    } watch;
    watch.tick = [&] {
        TernQueryPramsDlg* dialog = FindDialog();
        auto* combo = dialog ? dynamic_cast<TernComboBox*>(dialog->GetTable().getCellComponent(2, 0)) : nullptr;
        if (!script.Done() || !combo) return;
        if (stage == 0 && combo->IsPopupActive() && combo->GetItems().GetWindow()) {
            for (const auto& item : combo->GetItems().Items())
                listed.push_back(item.text);
            Xdotool("key Escape");
            stage = 1;
        } else if (stage == 1 && !combo->IsPopupActive()) {
            juce::Component* top = combo->getTopLevelComponent();
            Xdotool("windowfocus " + std::to_string(reinterpret_cast<uintptr_t>(top->getPeer()->getNativeHandle())) +
                    " key Escape");
            stage = 2;
        }
    };
    watch.startTimer(300);
    EXPECT_FALSE(Ask(env, query, script));
    watch.stopTimer();
    EXPECT_EQ(listed, (std::vector<juce::String>{" ", "Daily CE-Ready", "Daily CE-Writing"}));
    gRuns = nullptr;
}

} // namespace query_parameters_ui_test
