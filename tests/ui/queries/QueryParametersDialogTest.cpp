// The "Query parameters" dialog in a window of its own against the demo store: the
// picture of query 23's three parameters, text typed into the string editor through the
// X server and Return ending it with 1, Escape ending it with 0 and keeping the edits, the
// date cell's calendar, and the stage choices of query 20.
#include "DisplayOrSkip.h"
#include "ImageCompare.h"
#include "ModalScript.h"
#include "OvJuceDateComponent.h"
#include "OvXErrorHandler.h"
#include "ScopedTZ.h"
#include "TernComboBox.h"
#include "TernQuery.h"
#include "TernQueryPramsDlg.h"
#include "TestOutput.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "XWindows.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace query_parameters_ui_test {

using namespace std::chrono_literals;
namespace bfs = boost::filesystem;

const std::string kFixture = std::string(TERN_FIXTURES_DIR) + "/ui/query-parameters.png";

using terntest::DemoLogin;
using terntest::IsAlert;
using terntest::RecordingBackend;
using terntest::XdotoolRuns;
using terntest::ModalScript;
using terntest::XdotoolAsync;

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
           std::to_string(centre.getX()) + " " + std::to_string(centre.getY()) + " click 1";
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
bool Ask(UiDesk& env, TernQuery& query, ModalScript& script)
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
        ModalScript script(std::vector<ModalScript::Step>{
            {"dialog shown", [](juce::Component& modal) { return NoPopup(modal) && Cell(modal, 2); },
             [&](juce::Component& modal) { capture(modal); }},
            {"captured", [](juce::Component&) { return true; },
             [](juce::Component& modal) { XdotoolAsync(ClickCell(modal, 0)); }, true},
            {"editor focused", [](juce::Component& modal) { return Cell(modal, 0) && Cell(modal, 0)->hasKeyboardFocus(false); },
             [](juce::Component&) { XdotoolAsync("type --delay 20 Harbour"); }},
            {"typed", [](juce::Component& modal) { return EditorText(modal) == L"Harbour"; },
             [](juce::Component&) { XdotoolAsync("key Return"); }, true},
        });
        EXPECT_TRUE(Ask(env, query, script));
    }
    EXPECT_EQ(query.GetParameters()[0]->GetValue(), L"Harbour");
    EXPECT_EQ(query.GetParameters()[1]->GetDisplayValue(), L"29/03/2026");
    if (differing < 0 || differing > budget)
        ADD_FAILURE() << differing << " pixels differ (budget " << budget << "); the capture is in " << folder.string();

    // Escape ends it with 0; what was typed stays. The date cell opens its calendar first.
    {
        ModalScript script(std::vector<ModalScript::Step>{
            {"dialog shown", [](juce::Component& modal) { return NoPopup(modal) && Cell(modal, 0); },
             [](juce::Component& modal) { XdotoolAsync(ClickCell(modal, 0)); }, true},
            {"editor focused", [](juce::Component& modal) { return Cell(modal, 0) && Cell(modal, 0)->hasKeyboardFocus(false); },
             [](juce::Component&) { XdotoolAsync("type --delay 20 Port"); }},
            {"typed", [](juce::Component& modal) { return EditorText(modal) == L"Port"; },
             [](juce::Component& modal) { XdotoolAsync(ClickCell(modal, 1)); }},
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
                if (escapes == 0) { XdotoolAsync("key Escape"); ++escapes; }
            } else if (calendarSeen && escapes == 1) {
                juce::Component* modal = juce::Component::getCurrentlyModalComponent();
                if (modal) XdotoolAsync("windowfocus " +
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
}

TEST(QueryParametersUi, StageChoicesOfQuery20)
{
    TERN_DISPLAY_OR_SKIP();
    UiDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    TernQuery query(20); // ?1 the EI stage
    ASSERT_EQ(query.GetParameters().size(), 1u);
    ModalScript script(std::vector<ModalScript::Step>{
        {"dialog shown", [](juce::Component& modal) { return NoPopup(modal) && Cell(modal, 0); },
         [](juce::Component& modal) { XdotoolAsync(ClickCell(modal, 0)); }},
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
            XdotoolAsync("key Escape");
            stage = 1;
        } else if (stage == 1 && !combo->IsPopupActive()) {
            juce::Component* top = combo->getTopLevelComponent();
            XdotoolAsync("windowfocus " + std::to_string(reinterpret_cast<uintptr_t>(top->getPeer()->getNativeHandle())) +
                         " key Escape");
            stage = 2;
        }
    };
    watch.startTimer(300);
    EXPECT_FALSE(Ask(env, query, script));
    watch.stopTimer();
    EXPECT_EQ(listed, (std::vector<juce::String>{" ", "Daily CE-Ready", "Daily CE-Writing"}));
}

// The date field of `row`, or null.
OvJuceDateComponent* DateField(int row)
{
    TernQueryPramsDlg* dialog = FindDialog();
    return dialog ? dynamic_cast<OvJuceDateComponent*>(dialog->GetTable().getCellComponent(2, row)) : nullptr;
}

std::string ClickScreen(juce::Point<int> p)
{
    return "mousemove " + std::to_string(p.getX()) + " " + std::to_string(p.getY()) + " click 1";
}

// In the host's own look (JUCE's dark scheme): a day picked in the first date's calendar
// shows in its field, dark on white, and becomes that parameter's value alone; a press on
// the second one's framed day closes its calendar and keeps its date. The names of the two
// ends of the range differ; the dialog's picture is the expected one, its window titled.
TEST(QueryParametersUi, ChosenDayShowsAndOnlyItsParameterTakesIt)
{
    TERN_DISPLAY_OR_SKIP();
    UiDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    env.look.setColourScheme(juce::LookAndFeel_V4::getDarkColourScheme());
    TernQuery query(23);
    ASSERT_EQ(query.GetParameters().size(), 3u);
    EXPECT_EQ(query.GetParameters()[1]->GetName(), L"Creation date (from)");
    EXPECT_EQ(query.GetParameters()[2]->GetName(), L"Creation date (to)");
    query.SetParameterValuesText(L",1774785600,1774828800"); // 29 and 30 March 2026

    const bfs::path folder = terntest::OutputFolder("ui").empty()
                                 ? bfs::temp_directory_path() / ("tern-ui-query-dates-" + std::to_string(getpid()))
                                 : terntest::OutputFolder("ui");
    bfs::create_directories(folder);
    const bfs::path actual = folder / "query-parameters-dates.png", diff = folder / "query-parameters-dates-diff.png";
    const std::string fixture = std::string(TERN_FIXTURES_DIR) + "/ui/query-parameters-dates.png";
    long differing = -1;
    const long budget = 600 * 400 * 2 / 1000;
    int captures = 0;
    juce::String shown;
    std::string title;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    std::set<::Window> withoutPopup;

    // The calendars are popup menus, which run outside the steps' modal checks; after the
    // first step the watch drives the dialog. Each stage acts once its state shows.
    int stage = 0;
    juce::uint32 opened = 0;
    // X can drop a click under load: a date field whose calendar has not opened 10 s
    // after its click (the first: after the dialog showed) is clicked once more.
    juce::uint32 clicked = 0;
    bool clickedAgain = false;
    struct Watch : juce::Timer {
        std::function<void()> tick;
        void timerCallback() override { tick(); }
    } watch;
    watch.tick = [&] {
        const bool open = AnyMenuOpen();
        if (!open) opened = 0;
        else if (opened == 0) opened = juce::Time::getMillisecondCounter();
        // A popup menu takes no release in its first 250 ms.
        const bool armed = open && juce::Time::getMillisecondCounter() - opened > 400;
        TernQueryPramsDlg* dialog = FindDialog();
        juce::Component* modal = dialog ? dialog->getTopLevelComponent() : nullptr;
        const juce::uint32 now = juce::Time::getMillisecondCounter();
        if (stage == 0 && clicked == 0 && modal)
            clicked = now;
        if ((stage == 0 || stage == 2) && !open && modal && clicked != 0 && now - clicked > 10000 && !clickedAgain) {
            clickedAgain = true;
            std::cout << "[ input  ] date field " << (stage == 0 ? 1 : 2) << ": no calendar, clicked once more"
                      << std::endl;
            XdotoolAsync(ClickCell(*modal, stage == 0 ? 1 : 2));
        }
        if (stage == 0 && armed && DateField(1)) {
            CalendarComponent& calendar = DateField(1)->GetCalendar();
            for (int i = 0; i < 42; ++i) {
                const juce::Time day = calendar.GetDayCell(i).GetDate();
                if (day.getYear() == 2026 && day.getMonth() == 2 && day.getDayOfMonth() == 10) {
                    XdotoolAsync(ClickScreen(calendar.GetDayCell(i).getScreenBounds().getCentre()));
                    stage = 1;
                }
            }
        } else if (stage == 1 && !open && modal && DateField(1)) {
            shown = DateField(1)->getText();
            withoutPopup = terntest::ViewableTopLevels(display);
            XdotoolAsync(ClickCell(*modal, 2));
            clicked = now;
            clickedAgain = false;
            stage = 2;
        } else if (stage == 2 && armed && DateField(2) && DateField(2)->GetCalendar().GetSelectedCell()) {
            XdotoolAsync(ClickScreen(DateField(2)->GetCalendar().GetSelectedCell()->getScreenBounds().getCentre()));
            stage = 3;
        } else if (stage == 3 && !open && modal && terntest::ViewableTopLevels(display) == withoutPopup) {
            const auto id = reinterpret_cast<uintptr_t>(modal->getPeer()->getNativeHandle());
            int status = -1;
            terntest::RunCapture("import -window " + std::to_string(id) + " " + actual.string() + " 2>&1", &status);
            differing = status == 0 ? terntest::DifferingPixels(actual.string(), fixture, diff.string()) : -1;
            // Captured again while the place the calendar covered is still being repainted.
            if ((differing < 0 || differing > budget) && ++captures < 30)
                return;
            title = terntest::RunCapture("xdotool getwindowname " + std::to_string(id) + " 2>&1", &status);
            XdotoolAsync("windowfocus " + std::to_string(id) + " key Return");
            stage = 4;
        }
    };
    watch.startTimer(100);
    {
        ModalScript script(std::vector<ModalScript::Step>{
            {"dialog shown", [](juce::Component& modal) { return NoPopup(modal) && Cell(modal, 2); },
             [](juce::Component& modal) { XdotoolAsync(ClickCell(modal, 1)); }},
        });
        EXPECT_TRUE(Ask(env, query, script));
    }
    watch.stopTimer();
    XCloseDisplay(display);
    EXPECT_EQ(stage, 4);
    EXPECT_EQ(shown, "10/03/2026");
    EXPECT_EQ(title, "Query parameters\n"); // the window's name; no window manager draws it here
    EXPECT_EQ(query.GetParameters()[1]->GetDisplayValue(), L"10/03/2026");
    EXPECT_EQ(query.GetParameterValuesText(), L",1773100800,1774828800");
    if (differing < 0 || differing > budget)
        ADD_FAILURE() << differing << " pixels differ (budget " << budget << "); the capture is in " << folder.string();
}

} // namespace query_parameters_ui_test
