// The rows of the toolkit test plug-in's "Toolkit Widgets" palette below its combo box: a
// date field on 5 March 2024, a colour swatch that opens a TernColourSelector in a
// call-out, and a paginator over 45 items, page size 20 (the environment's
// TERN_TOOLKIT_PAGE_SIZE, when set, gives another). Rows of 24 px, 10 px apart.
// Prints on standard output, through `say`:
//   "date at X,Y WxH", "swatch at X,Y WxH", "pager at X,Y WxH"
//                           the widgets' bounds in the panel, at each layout
//   "date changed DD/MM/YYYY"  when the date field tells its listeners
//   "colour AARRGGBB"          when the call-out ends (ToolkitColourSwatch)
//   "page start N"             when the paginator tells its listeners
//   "calendar 0xWINDOW X,Y WxH" | "calendar closed"
//                           the calendar popup's X window and the calendar's screen bounds
//   "callout 0xWINDOW X,Y WxH cancel X,Y" | "callout closed"
//                           the call-out's X window, screen bounds and the centre of its
//                           Cancel button
#pragma once

#include "OvJuceDateComponent.h"
#include "TernPaginatorComponent.h"
#include "ToolkitColourSwatch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

class ToolkitWidgetRows : public juce::Component,
                          private OvJuceDateComponent::Listener,
                          private TernPaginatorListener,
                          private juce::Timer {
public:
    static constexpr int kRowHeight = 24, kGap = 10;
    static constexpr int kHeight = 3 * kRowHeight + 2 * kGap;

    explicit ToolkitWidgetRows(std::function<void(const std::string&)> say)
        : mSay(std::move(say)), mPager([] { return PageSize(); })
    {
        mDate.SetDate(juce::Time(2024, 2, 5, 12, 0, 0, 0, true));
        mDate.AddListener(this);
        mPager.SetTotalCount(45);
        mPager.AddListener(this);
        addAndMakeVisible(mDate);
        addAndMakeVisible(mSwatch);
        addAndMakeVisible(mPager);
        startTimer(20);
    }

    void resized() override
    {
        juce::Rectangle<int> area = getLocalBounds();
        mDate.setBounds(area.removeFromTop(kRowHeight).withWidth(110));
        area.removeFromTop(kGap);
        mSwatch.setBounds(area.removeFromTop(kRowHeight).withWidth(40));
        area.removeFromTop(kGap);
        mPager.setBounds(area.removeFromTop(kRowHeight));
        mSay("date at " + Bounds(mDate.getBounds() + getPosition()));
        mSay("swatch at " + Bounds(mSwatch.getBounds() + getPosition()));
        mSay("pager at " + Bounds(mPager.getBounds() + getPosition()));
    }

private:
    static int32_t PageSize()
    {
        const char* size = std::getenv("TERN_TOOLKIT_PAGE_SIZE");
        return size != nullptr ? std::atoi(size) : 20;
    }

    void DateChanged(OvJuceDateComponent* date) override
    {
        mSay("date changed " + date->getText().toStdString());
    }
    void PageChanged(int32_t pageStart) override { mSay("page start " + std::to_string(pageStart)); }

    void timerCallback() override
    {
        Report(CalendarState(), mCalendarState);
        Report(CallOutState(), mCallOutState);
    }
    void Report(const std::string& state, std::string& last)
    {
        if (state == last) return;
        if (!last.empty() || state.find(" closed") == std::string::npos) mSay(state);
        last = state;
    }
    std::string CalendarState()
    {
        CalendarComponent& calendar = mDate.GetCalendar();
        juce::Component* window = calendar.getTopLevelComponent();
        if (!calendar.isShowing() || window == nullptr || window->getPeer() == nullptr) return "calendar closed";
        return "calendar " + Window(*window) + " " + Bounds(calendar.getScreenBounds());
    }
    std::string CallOutState()
    {
        juce::Desktop& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i) {
            auto* box = dynamic_cast<juce::CallOutBox*>(desktop.getComponent(i));
            if (box == nullptr || !box->isShowing() || box->getPeer() == nullptr) continue;
            for (juce::Component* content : box->getChildren()) {
                if (dynamic_cast<TernColourSelector*>(content) == nullptr) continue;
                for (juce::Component* child : content->getChildren()) {
                    if (child->getName() != "btCancel") continue;
                    const juce::Point<int> centre = child->getScreenBounds().getCentre();
                    return "callout " + Window(*box) + " " + Bounds(box->getScreenBounds()) + " cancel " +
                           std::to_string(centre.x) + "," + std::to_string(centre.y);
                }
            }
        }
        return "callout closed";
    }
    static std::string Window(juce::Component& top)
    {
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx",
                      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(top.getPeer()->getNativeHandle())));
        return id;
    }
    static std::string Bounds(juce::Rectangle<int> r)
    {
        return std::to_string(r.getX()) + "," + std::to_string(r.getY()) + " " + std::to_string(r.getWidth()) + "x" +
               std::to_string(r.getHeight());
    }

    std::function<void(const std::string&)> mSay;
    OvJuceDateComponent mDate;
    ToolkitColourSwatch mSwatch{juce::Colour(0xFF3366CC), [this](const std::string& line) { mSay(line); }};
    TernPaginatorComponent mPager;
    std::string mCalendarState, mCallOutState;
};
