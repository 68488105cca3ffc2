// Driving a TernDesk dialog run in the test process, in a window of its own, with real X
// input: ModalScript runs steps inside the dialog's modal loop, XdotoolAsync sends input
// through the X server while that loop runs. With them: the JUCE dialog backend keeping
// every message box's text (RecordingBackend) and the demo store's user logged in against
// the process's stand-in (DemoLogin). Header-only: the window tests link JUCE and the
// dialogs, the support library does not.
#pragma once
#include "DisplayOrSkip.h"
#include "FakeTernCore.h"
#include "FetchScenario.h"
#include "OvMessageBoxes.h"
#include "ProcessStandin.h"
#include "TempHome.h"
#include "TernLoginData.h"
#include "TernServerCall.h"
#include "WaitUntil.h"
#include "ui/X11QueuedEvents.h"

#include <gtest/gtest.h>

#include <iostream>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace terntest {

// The JUCE windows, with every message box's text kept; installed for its lifetime.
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

// The demo store's user logged in, in a host session whose workspace has TernCore's login
// data (test doubles); the server call pointed at the process's stand-in.
struct DemoLogin {
    DemoLogin()
    {
        ProcessStandinState& standin = ProcessStandin();
        RegisterFakeTernCore();
        // Whatever HOME the configuration was read in, the call goes to this stand-in.
        static std::string endpoint;
        endpoint = "http://127.0.0.1:" + std::to_string(standin.server->Port());
        {
            // Every proxy of the pool: calls made at the same time (a download thread beside
            // the main thread) left extra ones, made from the configuration, whose
            // server may be gone. Held together, the calls get distinct proxies.
            std::vector<std::unique_ptr<TernServerCall>> calls(8);
            for (auto& call : calls) {
                call = std::make_unique<TernServerCall>();
                if (call->GetProxy()) call->GetProxy()->soap_endpoint = endpoint.c_str();
            }
        }
        standin.server->ResetScript();
        std::string error;
        loggedIn = standin.server->LoadDemo(std::string(TERN_BINARY_DIR) + "/demo", &error) &&
                   fetchscenario::LogInAsDemo(session, error);
        EXPECT_TRUE(loggedIn) << error;
    }
    ~DemoLogin()
    {
        ProcessStandin().server->StopDemo();
        TernLoginData::Instance().Close();
    }
    host::Session session;
    bool loggedIn = false;
};

// The modal window can take input: focused, with the keyboard focus in it.
inline bool FocusedForInput(juce::Component& modal)
{
    return modal.isShowing() && modal.getPeer() != nullptr && modal.getPeer()->isFocused() &&
           modal.hasKeyboardFocus(true);
}

// ... and the X server has it where JUCE has it.
inline bool PlacedForInput(juce::Component& modal)
{
    const auto placement = ViewablePlacement(reinterpret_cast<uintptr_t>(modal.getPeer()->getNativeHandle()));
    const juce::Rectangle<int> screen = modal.getScreenBounds();
    return placement && *placement == XPlacement{screen.getX(), screen.getY(), screen.getWidth(), screen.getHeight()};
}

inline bool IsAlert(juce::Component& modal) { return dynamic_cast<juce::AlertWindow*>(&modal) != nullptr; }

// Steps run inside the dialog's modal loop: each waits until its condition has held for
// 4 polls of 50 ms in a row, then acts; after an act the next 10 polls are skipped, so that
// the input is handled (frequent polls leave the X events waiting). A busy X server can
// lose input: the act of a step marked repeatable (a click that only moves the focus, or
// a last key that ends the window) goes once more when the next step is not reached (the
// window has not gone) within 10 s, and the test's log says so. A step not reached within
// kStuckBound fails the test and ends the modal window; so does a window still open that
// long after the last act (which should end it). Each poll ends by handing on the X events that its own
// round trips (the focus query) read off JUCE's connection: the modal loop's reader would
// not see them, and a click or key would wait for further X traffic, for good.
class ModalScript : public juce::Timer {
public:
    struct Step {
        const char* name;
        std::function<bool(juce::Component& modal)> ready;
        std::function<void(juce::Component& modal)> act;
        bool repeatable = false;
    };
    explicit ModalScript(std::vector<Step> steps) : mSteps(std::move(steps)) { startTimer(50); }
    ~ModalScript() override { stopTimer(); }
    bool Done() const { return mNext == mSteps.size(); }

private:
    void timerCallback() override
    {
        Poll();
        host::DispatchQueuedXEvents();
    }
    void Poll()
    {
        if (Done()) {
            juce::Component* open = juce::Component::getCurrentlyModalComponent();
            const juce::uint32 waited = juce::Time::getMillisecondCounter() - mStarted;
            if (open && mSteps.back().repeatable && !mRepeated && waited > kRepeatMs) {
                mRepeated = true;
                std::cout << "[ input  ] step \"" << mSteps.back().name << "\": window still open, acted once more"
                          << std::endl;
                mSteps.back().act(*open);
            } else if (open && waited > kStuckMs) {
                ADD_FAILURE() << "the dialog is still open " << kStuckMs / 1000 << " s after the last step";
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
            mRepeated = false;
            mStarted = juce::Time::getMillisecondCounter();
            step.act(*modal);
        } else if (modal && mNext > 0 && mSteps[mNext - 1].repeatable && !mRepeated &&
                   juce::Time::getMillisecondCounter() - mStarted > kRepeatMs) {
            mRepeated = true;
            std::cout << "[ input  ] step \"" << mSteps[mNext - 1].name << "\": next step not reached, acted once more"
                      << std::endl;
            mSkip = 10;
            mSteps[mNext - 1].act(*modal);
        } else if (juce::Time::getMillisecondCounter() - mStarted > kStuckMs) {
            ADD_FAILURE() << "step \"" << step.name << "\" not reached within " << kStuckMs / 1000 << " s";
            stopTimer();
            if (modal) modal->exitModalState(-1);
        }
    }
    static constexpr juce::uint32 kRepeatMs = 10000;
    static constexpr juce::uint32 kStuckMs = static_cast<juce::uint32>(kStuckBound.count() * 1000);
    std::vector<Step> mSteps;
    size_t mNext = 0;
    int mHeld = 0;
    int mSkip = 0;
    bool mRepeated = false;
    juce::uint32 mStarted = juce::Time::getMillisecondCounter();
};

// The xdotool runs of one test: while it lives, XdotoolAsync adds its runs to it; each is
// joined (and its status checked) when it goes.
class XdotoolRuns {
public:
    XdotoolRuns() : mPrevious(Current()) { Current() = this; }
    ~XdotoolRuns()
    {
        for (auto& [thread, status] : mRuns) {
            thread.join();
            EXPECT_EQ(*status, 0);
        }
        Current() = mPrevious;
    }
    XdotoolRuns(const XdotoolRuns&) = delete;
    XdotoolRuns& operator=(const XdotoolRuns&) = delete;

    static XdotoolRuns*& Current()
    {
        static XdotoolRuns* current = nullptr;
        return current;
    }
    void Add(std::string command)
    {
        auto status = std::make_shared<int>(-1);
        mRuns.emplace_back(std::thread([command = std::move(command), status] {
                               RunCapture(command + " 2>&1", status.get());
                           }),
                           status);
    }

private:
    XdotoolRuns* mPrevious;
    std::vector<std::pair<std::thread, std::shared_ptr<int>>> mRuns;
};

// Runs xdotool on a thread of its own, so that the input reaches the window through the X
// server while its loop runs: one run per " ; "-separated part, in order (its "type" takes
// every word after it). Needs a live XdotoolRuns.
inline void XdotoolAsync(const std::string& arguments)
{
    std::string command, rest = arguments;
    for (size_t cut; !rest.empty(); rest = cut == std::string::npos ? "" : rest.substr(cut + 3)) {
        cut = rest.find(" ; ");
        command += (command.empty() ? "" : " && ") + std::string("timeout 10 xdotool ") + rest.substr(0, cut);
    }
    if (XdotoolRuns* runs = XdotoolRuns::Current())
        runs->Add(std::move(command));
    else
        ADD_FAILURE() << "xdotool " << arguments << ": no XdotoolRuns alive";
}

} // namespace terntest
