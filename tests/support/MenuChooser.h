// Choosing an entry of a JUCE popup menu that the test's own process shows, by keys sent
// through the X server. Such a menu runs a modal loop of its own, so the chooser is a timer
// that the loop runs.
#pragma once

#include "XWindows.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <iostream>
#include <string>

namespace terntest {

// Once a popup menu is modal and its window viewable, sends Down until the menu highlights
// the entry titled `title` (a highlighted entry takes the accessibility focus), then
// Return. A key that X or JUCE dropped under load is sent once more after kResend, and the
// test's log says so. `Outcome()` is empty until something went wrong.
class MenuChooser : private juce::Timer {
public:
    static constexpr std::chrono::milliseconds kResend{10000};

    explicit MenuChooser(std::string title) : mTitle(std::move(title)) { startTimer(10); }
    ~MenuChooser() override { stopTimer(); }
    const std::string& Outcome() const { return mOutcome; }

private:
    enum class Step { kMenu, kHighlight, kChosen };

    void timerCallback() override
    {
        auto* menu = juce::Component::getCurrentlyModalComponent();
        if (!mOutcome.empty() || menu == nullptr || menu->getName() != "menu") return;
        const auto now = std::chrono::steady_clock::now();
        switch (mStep) {
        case Step::kMenu:
            if (menu->getPeer() == nullptr ||
                !ViewablePlacement(reinterpret_cast<uintptr_t>(menu->getPeer()->getNativeHandle())))
                return;
            Send("Down", Step::kHighlight, now);
            return;
        case Step::kHighlight:
            if (Highlighted() == mTitle) return Send("Return", Step::kChosen, now);
            if (Highlighted() != mHighlighted) return Send("Down", Step::kHighlight, now); // not there yet
            break;
        case Step::kChosen:
            break;
        }
        if (now - mSentAt >= kResend) {
            std::cout << "[ input  ] menu entry \"" << mTitle << "\": no effect of " << mLastKey
                      << " after " << kResend.count() << " ms, sent once more" << std::endl;
            Send(mLastKey, mStep, now);
        }
    }

    // The title of the entry the modal menu highlights; empty when none.
    static std::string Highlighted()
    {
        auto* menu = juce::Component::getCurrentlyModalComponent();
        return menu ? FocusedTitle(*menu) : std::string();
    }
    static std::string FocusedTitle(juce::Component& c)
    {
        if (auto* handler = c.getAccessibilityHandler(); handler && handler->hasFocus(false))
            return handler->getTitle().toStdString();
        for (auto* child : c.getChildren())
            if (auto title = FocusedTitle(*child); !title.empty()) return title;
        return {};
    }

    void Send(const std::string& key, Step next, std::chrono::steady_clock::time_point now)
    {
        mHighlighted = Highlighted();
        mOutcome = Xdotool("key " + key);
        mLastKey = key;
        mStep = next;
        mSentAt = now;
    }

    std::string mTitle;
    Step mStep = Step::kMenu;
    std::string mHighlighted, mLastKey, mOutcome;
    std::chrono::steady_clock::time_point mSentAt;
};

} // namespace terntest
