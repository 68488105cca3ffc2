// The combo popup's arithmetic without a window: placement under or over the box on the
// display holding its centre, scrolling of lists taller than the display, bringing a row
// into view, the scroll speed, arrow steps and type-ahead.
#include "TernComboGeometry.h"
#include "TernComboNavigation.h"
#include "TernComboScrollSpeed.h"

#include <gtest/gtest.h>

#include <vector>

namespace combo_popup_test {

using Rect = juce::Rectangle<int>;

constexpr int kBorder = 2;
const Rect kScreen{0, 0, 1280, 1024};

// The display holding a point among `areas`: the one containing it, else the first.
TernComboGeometry::DisplayAt Displays(std::vector<Rect> areas)
{
    return [areas](juce::Point<int> p) {
        for (const Rect& a : areas)
            if (a.contains(p)) return a;
        return areas.front();
    };
}

TernComboGeometry Rows(int count, int height = 24, std::vector<Rect> areas = {kScreen})
{
    return TernComboGeometry(std::vector<int>(static_cast<size_t>(count), height), kBorder, Displays(std::move(areas)));
}

TEST(ComboPopup, PlacementUnderOrOverTheTarget)
{
    const Rect second{1280, 0, 1024, 768};
    struct Case {
        const char* what;
        int rows;
        Rect target;
        int widest;
        Rect expected;
        bool under, scrolls;
    } cases[] = {
        {"room under", 10, {100, 100, 200, 24}, 150, {100, 124, 200, 244}, true, false},
        {"near the top", 10, {100, 0, 200, 24}, 150, {100, 24, 200, 244}, true, false},
        {"near the bottom: over", 10, {100, 900, 200, 24}, 150, {100, 656, 200, 244}, false, false},
        {"under while it fits with 30 to spare", 10, {100, 700, 200, 24}, 150, {100, 724, 200, 244}, true, false},
        {"more room under: under, pushed up to fit", 40, {100, 400, 200, 24}, 150, {100, 54, 200, 964}, true, false},
        {"x kept 6 from the right", 10, {1079, 100, 200, 24}, 150, {1074, 124, 200, 244}, true, false},
        {"x kept 1 from the left", 10, {-50, 100, 200, 24}, 150, {1, 124, 200, 244}, true, false},
        {"as wide as the widest row", 10, {100, 100, 200, 24}, 400, {100, 124, 400, 244}, true, false},
        {"no wider than the display less 24", 10, {0, 100, 200, 24}, 5000, {1, 124, 1256, 244}, true, false},
        {"60 rows taller than the display: scrolls", 60, {100, 100, 200, 24}, 150, {100, 14, 200, 1004}, true, true},
        {"on the display holding the centre", 10, {2200, 700, 200, 24}, 150, {2098, 456, 200, 244}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TernComboGeometry g = Rows(c.rows, 24, {kScreen, second});
        g.Place(c.target, 24, c.widest);
        EXPECT_EQ(g.Position(), c.expected);
        EXPECT_EQ(g.Bounds(), c.expected);
        EXPECT_EQ(g.IsUnder(), c.under);
        EXPECT_EQ(g.NeedsToScroll(), c.scrolls);
        EXPECT_EQ(g.BottomZoneActive(), c.scrolls);
        EXPECT_FALSE(g.TopZoneActive());
        EXPECT_EQ(g.RowBounds(0), Rect(0, kBorder, c.expected.getWidth(), 24));
    }
}

TEST(ComboPopup, ScrollingStaysWithinTheContent)
{
    TernComboGeometry g = Rows(60);
    g.Place({100, 100, 200, 24}, 24, 150);
    EXPECT_FALSE(g.Scroll(-24)); // at the top already
    EXPECT_EQ(g.RowAt(kBorder), 0);

    EXPECT_TRUE(g.Scroll(24));
    EXPECT_EQ(g.Offset(), 24);
    EXPECT_TRUE(g.TopZoneActive());
    EXPECT_TRUE(g.BottomZoneActive());
    EXPECT_EQ(g.RowAt(kBorder), 1);

    // To the end: the last row's bottom at the window's, the bottom zone off.
    EXPECT_TRUE(g.Scroll(10000));
    EXPECT_EQ(g.Offset(), 60 * 24 - 1004 + kBorder);
    EXPECT_FALSE(g.BottomZoneActive());
    EXPECT_EQ(g.RowBounds(59).getBottom(), g.Bounds().getHeight());
    EXPECT_FALSE(g.Scroll(24));

    EXPECT_TRUE(g.Scroll(-10000));
    EXPECT_EQ(g.Offset(), 0);
    EXPECT_EQ(g.Bounds(), g.Position());

    // A list that fits does not scroll.
    TernComboGeometry small = Rows(5);
    small.Place({100, 100, 200, 24}, 24, 150);
    EXPECT_FALSE(small.Scroll(24));
    EXPECT_FALSE(small.CanScroll());
}

TEST(ComboPopup, BringingARowIntoView)
{
    // The last of 60 rows: the window moves up to the display's top, the rest scrolls,
    // and the row shows whole, 24 px above the window's position bottom.
    TernComboGeometry g = Rows(60);
    g.Place({100, 100, 200, 24}, 24, 150);
    g.BringRowIntoView(59, -1);
    g.Fit();
    EXPECT_EQ(g.Position().getY(), 0);
    EXPECT_GT(g.Offset(), 0);
    const Rect last = g.RowBounds(59);
    EXPECT_GE(last.getY(), 0);
    EXPECT_LE(last.getBottom(), g.Bounds().getHeight());
    EXPECT_FALSE(g.BottomZoneActive());
    EXPECT_TRUE(g.TopZoneActive());

    // A row already inside does not move anything; back to the first row scrolls back.
    const int offset = g.Offset();
    g.BringRowIntoView(50, -1);
    EXPECT_EQ(g.Offset(), offset);
    g.BringRowIntoView(0, -1);
    g.Fit();
    EXPECT_GE(g.RowBounds(0).getY(), 0);
    EXPECT_FALSE(g.TopZoneActive());

    // A window of 96 px or less never moves its rows.
    TernComboGeometry low = Rows(60, 24, {{0, 0, 1280, 110}});
    low.Place({100, 0, 200, 24}, 24, 150);
    EXPECT_LE(low.Position().getHeight(), 96);
    low.BringRowIntoView(59, -1);
    EXPECT_EQ(low.Offset(), 0);
}

TEST(ComboPopup, ScrollStepsAccelerateUpToFourRows)
{
    // A new popup's first position may already be in a zone: it scrolls from one row.
    TernComboScrollSpeed speed(0);
    EXPECT_EQ(speed.Step(20, 24), 0); // at most one step per 20 ms
    struct Step {
        int number, rows;
    } expected[] = {{1, 1}, {17, 1}, {18, 2}, {28, 2}, {29, 3}, {35, 3}, {36, 4}, {100, 4}};
    juce::uint32 now = 0;
    int number = 0;
    for (const Step& s : expected) {
        int px = 0;
        while (number < s.number) {
            now += 21;
            px = speed.Step(now, 24);
            ++number;
        }
        EXPECT_EQ(px, s.rows * 24) << "step " << s.number;
    }
    speed.Reset();
    EXPECT_EQ(speed.Step(now + 21, 24), 24);
}

TEST(ComboPopup, ArrowStepsWrapAround)
{
    TernComboNavigation nav({"a", "b", "c", "d"}, 0);
    struct Case {
        int current, step, expected;
    } cases[] = {
        {-1, 1, 1}, // none highlighted: Down takes the second row
        {-1, -1, 3}, // and Up the last
        {0, 1, 1}, {3, 1, 0}, {0, -1, 3}, {2, -1, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(nav.Step(c.current, c.step), c.expected) << c.current << " " << c.step;
    EXPECT_EQ(TernComboNavigation({"only"}, 0).Step(-1, 1), 0);
    EXPECT_EQ(TernComboNavigation({}, 0).Step(-1, 1), -1);
}

TEST(ComboPopup, TypeAheadSearchesFromTheStartOfTexts)
{
    TernComboNavigation nav({"Apple", "bob", "BRAVO", "bread", "rye"}, 5000);
    EXPECT_EQ(nav.Type('b', 5100), 1);
    EXPECT_EQ(nav.Type('r', 6000), 2); // "br" in any case, within a second
    EXPECT_EQ(nav.Type('e', 6900), 3);
    EXPECT_EQ(nav.Type('x', 7000), -1);
    EXPECT_EQ(nav.SearchText(), "brex");
    EXPECT_EQ(nav.Type('r', 8100), 4); // 1.1 s later: a new search
    EXPECT_EQ(nav.SearchText(), "r");
    EXPECT_EQ(nav.Type(0, 9300), 0); // a key without a character: the empty search, the first row
}

} // namespace combo_popup_test
