// The paginator's page arithmetic, indicator and enabled buttons, the page size of 0
// or less, and who is told of what.
#include "TernPaginatorComponent.h"
#include "IconButtonTips.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace paginator_test {

// Searches only the direct children and needs both the name and the button type to match. It
// throws when nothing fits, so a renamed button fails the test instead of giving a null reference.
juce::Button& ButtonOf(TernPaginatorComponent& bar, const char* name)
{
    for (juce::Component* c : bar.getChildren())
        if (c->getName() == name)
            if (auto* b = dynamic_cast<juce::Button*>(c)) return *b;
    throw std::runtime_error(std::string("no button ") + name);
}

// A missing label gives "?", which equals no expected indicator, so the comparison fails. The cast
// is unchecked: the child with this name has to be a Label.
std::string Indicator(TernPaginatorComponent& bar)
{
    for (juce::Component* c : bar.getChildren())
        if (c->getName() == "lbPageIndicator") return static_cast<juce::Label*>(c)->getText().toStdString();
    return "?";
}

// "FPNL" with a letter for each enabled button, '-' for each disabled one.
std::string Enabled(TernPaginatorComponent& bar)
{
    std::string s;
    for (const char* n : {"FirstPage", "PreviousPage", "NextPage", "LastPage"})
        s += ButtonOf(bar, n).isEnabled() ? n[0] : '-';
    return s;
}

// Appends its letter, the new start and a space, as in "b40 ". Recorders sharing one log show the
// order in which they were told; the log must outlive them.
struct Recorder : TernPaginatorListener {
    Recorder(char n, std::string& l) : name(n), log(l) {}
    void PageChanged(int32_t start) override { log += name + std::to_string(start) + " "; }
    char name;
    std::string& log;
};

TEST(ToolkitPaginator, PagesOfTheResult)
{
    // Declared ahead of any component, so JUCE is still running when the bar is destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    const struct {
        // `start` counts items, not pages, and need not be a multiple of `size`: from 5, the next
        // page starts at 25, shown as page 25 / 20 + 1 = 2.
        int32_t size, total, start;
        const char* button; // clicked, or null
        int32_t after;
        const char* indicator;
        const char* enabled;
    } cases[] = {
        {20, 45, 0, nullptr, 0, "1/3", "--NL"},
        {20, 45, 0, "LastPage", 40, "3/3", "FP--"},
        {20, 45, 20, "NextPage", 40, "3/3", "FP--"},
        {20, 45, 40, "NextPage", 40, "3/3", "FP--"},
        {20, 45, 40, "PreviousPage", 20, "2/3", "FPNL"},
        {20, 45, 10, "PreviousPage", 0, "1/3", "--NL"},
        {20, 45, 5, "NextPage", 25, "2/3", "FP--"}, // 25 + 20 reaches the total
        {20, 45, 5, "LastPage", 40, "3/3", "FP--"},
        {20, 45, 25, "FirstPage", 0, "1/3", "--NL"},
        {20, 40, 0, "LastPage", 20, "2/2", "FP--"},
        {20, 40, 0, "NextPage", 20, "2/2", "FP--"},
        {20, 20, 0, nullptr, 0, "1/1", "----"},
        {20, 0, 0, nullptr, 0, "0/0", "----"},
        {1, 3, 1, "NextPage", 2, "3/3", "FP--"},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.size) + "," + std::to_string(c.total) + "," +
                                 std::to_string(c.start) + " " + (c.button ? c.button : "-");
        // The bar's callback holds this by reference, so it is declared before the bar and
        // outlives it.
        int32_t size = c.size;
        TernPaginatorComponent bar([&] { return size; });
        bar.setSize(200, 20);
        bar.SetTotalCount(c.total);
        bar.SetPageStart(c.start);
        // Calls the handler directly, so disabled buttons are clicked too: NextPage at 40 of 45
        // must stay at 40.
        if (c.button) bar.buttonClicked(&ButtonOf(bar, c.button));
        EXPECT_EQ(bar.GetPageStart(), c.after) << what;
        EXPECT_EQ(Indicator(bar), c.indicator) << what;
        EXPECT_EQ(Enabled(bar), c.enabled) << what;
    }
}

TEST(ToolkitPaginator, NoPageSizeIsOnePage)
{
    juce::ScopedJuceInitialiser_GUI juce;
    for (int32_t size : {0, -20}) {
        TernPaginatorComponent bar([&] { return size; });
        std::string log;
        Recorder r('a', log);
        bar.AddListener(&r);
        bar.SetTotalCount(45);
        bar.SetPageStart(5);
        EXPECT_EQ(Indicator(bar), "/") << size;
        EXPECT_EQ(Enabled(bar), "----") << size;
        for (const char* n : {"FirstPage", "PreviousPage", "NextPage", "LastPage"})
            bar.buttonClicked(&ButtonOf(bar, n));
        // The start keeps the 5 it was given: without a page size no button moves it or tells the
        // listener.
        EXPECT_EQ(bar.GetPageStart(), 5) << size;
        EXPECT_EQ(log, "") << size;
    }

    // Read anew on each refresh: the limit arriving later makes pages.
    int32_t size = 0;
    TernPaginatorComponent bar([&] { return size; });
    EXPECT_EQ(terntest::UntippedIconButtons(bar), std::vector<std::string>{});
    bar.SetTotalCount(45);
    size = 20;
    // Asks the callback again; 45 items at 20 a page round up to 3 pages.
    bar.Refresh();
    EXPECT_EQ(Indicator(bar), "1/3");
}

TEST(ToolkitPaginator, ClicksTellEveryListenerSettersNobody)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TernPaginatorComponent bar([] { return 20; });
    std::string log;
    Recorder a('a', log), b('b', log);
    bar.AddListener(&a);
    bar.AddListener(&b);
    // Neither the repeated listener nor the null one may add a call: the log below has one entry
    // each for b and a.
    bar.AddListener(&a);
    bar.AddListener(nullptr);
    bar.SetTotalCount(45);
    bar.SetPageStart(20);
    EXPECT_EQ(log, "");
    bar.buttonClicked(&ButtonOf(bar, "NextPage"));
    // The listener added last is told first, and adding `a` again does not move it ahead of `b`.
    EXPECT_EQ(log, "b40 a40 ");
    log.clear();
    bar.buttonClicked(&ButtonOf(bar, "FirstPage"));
    EXPECT_EQ(log, "b0 a0 ");

    // A listener that deletes the bar ends the walk.
    auto owned = std::make_unique<TernPaginatorComponent>([] { return 20; });
    // Destroys the bar from inside its own click handler, so the handler may not touch the bar
    // once this call returns.
    struct Deleter : TernPaginatorListener {
        std::unique_ptr<TernPaginatorComponent>* bar;
        void PageChanged(int32_t) override { bar->reset(); }
    } deleter;
    deleter.bar = &owned;
    log.clear();
    owned->AddListener(&a);
    // Added after `a`, hence told first; the empty log at the end proves that `a` was not reached
    // after the deletion.
    owned->AddListener(&deleter);
    owned->SetTotalCount(45);
    owned->buttonClicked(&ButtonOf(*owned, "LastPage"));
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(log, "");
}

} // namespace paginator_test
