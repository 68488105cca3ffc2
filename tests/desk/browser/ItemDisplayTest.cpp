// The item-display registry and the run of popup-menu commands, at once and delayed.
#include "BrowserTestSupport.h"
#include "TernFixedColumnSort.h"
#include "TernItemSorter.h"

#include <gtest/gtest.h>

#include <memory>

namespace itemdisplaytest {

using browsertest::MakeItem;
using browsertest::ScopedDisplay;
using browsertest::TestDisplay;

// The registry hands out one shared object for the kinds tried in the first loop, so pointers are
// compared; its answers must suit an item of any kind, here one of kind 6.
TEST(ItemDisplayRegistry, PlainDisplayForKindsWithoutOwnAndNoneOutside)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TernItemDisplay* plain = TernItemDisplay::GetDisplay(0);
    ASSERT_NE(plain, nullptr);
    TernItemRef item = MakeItem(6, 501, L"a");
    for (int kind : {0, 10, 11, 14, 15}) {
        SCOPED_TRACE(kind);
        TernItemDisplay* display = TernItemDisplay::GetDisplay(kind);
        EXPECT_EQ(display, plain);
        EXPECT_EQ(display->GetColumnCount(0), 0);
        EXPECT_EQ(display->GetCellBackgroundColour(item.Get(), 0), juce::Colour(0xFFFFFFFFu));
        EXPECT_EQ(display->GetCellTextColour(item.Get(), 0), juce::Colour(0xFF000000u));
        EXPECT_EQ(display->CreateMenuAction(), nullptr);
        EXPECT_TRUE(display->GetItemIcon(item.Get()).isValid());
    }
    // Null is an ordinary answer that callers must expect: 17 and 18 have no display although they
    // are used as item kinds.
    for (int kind : {17, 18, -1, 19})
        EXPECT_EQ(TernItemDisplay::GetDisplay(kind), nullptr) << kind;
}

TEST(ItemDisplayRegistry, FilingReplacesAndRestores)
{
    // Declared outside the inner block so that it outlives its registration: the registry holds
    // only the pointer.
    TestDisplay display;
    TernItemDisplay* before = TernItemDisplay::GetDisplay(17);
    {
        ScopedDisplay filed(17, &display);
        EXPECT_EQ(TernItemDisplay::GetDisplay(17), &display);
    }
    EXPECT_EQ(TernItemDisplay::GetDisplay(17), before);
}

// The held keys are process-wide state, so the destructor clears them even when a failed ASSERT
// ends a test early. The initialiser comes first among the members and is therefore destroyed
// last, after the items.
struct MenuRun : ::testing::Test {
    ~MenuRun() override { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }
    juce::ScopedJuceInitialiser_GUI juce;
    TernItemRef a = MakeItem(6, 511, L"a"), b = MakeItem(6, 512, L"b");
    TernItemList items{a.Get(), b.Get()};
};

TEST_F(MenuRun, IdZeroRunsNothingOthersRunAtOnceWithTheKeysHeld)
{
    TestDisplay display;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    // 0 is what a JUCE popup menu returns when it is dismissed without a choice, so it must not
    // reach the display.
    TernItemDisplay::RunMenuCommand(&display, 0, items);
    EXPECT_TRUE(display.commands.empty());
    TernItemDisplay::RunMenuCommand(&display, 7, items);
    ASSERT_EQ(display.commands.size(), 1u);
    EXPECT_EQ(display.commands[0].id, 7);
    EXPECT_EQ(display.commands[0].items, (std::vector<int>{511, 512}));
    EXPECT_EQ(display.commands[0].modifiers, juce::ModifierKeys::shiftModifier);
    TernItemDisplay::RunMenuCommand(nullptr, 7, items); // no display: nothing
}

TEST_F(MenuRun, DelayedCommandKeepsTheKeysOfTheCallAndReleasesItsItems)
{
    TestDisplay display;
    display.delayed = true;
    // Counts are compared with this starting value, because the fixture holds references of its
    // own.
    const int countA = a->GetRefCount();
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
    TernItemDisplay::RunMenuCommand(&display, 3, items);
    EXPECT_TRUE(display.commands.empty()); // not yet
    // The waiting command owns one reference to the item, which keeps it alive until the command
    // has run.
    EXPECT_EQ(a->GetRefCount(), countA + 1);
    // Letting go of the keys before the command runs proves that the ctrl seen below was stored at
    // the call and not read at the run.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    // Ends as soon as the command arrives; the limit of 500 rounds turns a lost command into a
    // failure instead of a hang.
    for (int i = 0; i < 500 && display.commands.empty(); ++i)
        browsertest::Pump(20);
    ASSERT_EQ(display.commands.size(), 1u);
    EXPECT_EQ(display.commands[0].items, (std::vector<int>{511, 512}));
    EXPECT_EQ(display.commands[0].modifiers, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(a->GetRefCount(), countA);
}

TEST_F(MenuRun, DelayedCommandOfADisplayGoneRunsNothingAndStillReleases)
{
    // The counter lives outside the display, since it is read after the display has been
    // destroyed.
    int ran = 0;
    struct Counting : TestDisplay {
        int* ran;
        void ExecuteMenuCommand(int, const TernItemList&, juce::ModifierKeys) override { ++*ran; }
    };
    auto counting = std::make_unique<Counting>();
    counting->delayed = true;
    counting->ran = &ran;
    const int countA = a->GetRefCount(), countB = b->GetRefCount();
    TernItemDisplay::RunMenuCommand(counting.get(), 4, items);
    EXPECT_EQ(a->GetRefCount(), countA + 1);
    counting.reset(); // before the 100 ms
    // No command will arrive to wait for, so the loop watches the reference on the first item; the
    // second is checked afterwards.
    for (int i = 0; i < 500 && a->GetRefCount() != countA; ++i)
        browsertest::Pump(20);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(a->GetRefCount(), countA);
    EXPECT_EQ(b->GetRefCount(), countB);
}

// Compare answers whether the first item goes before the second. A key is a column counted from 0
// and a direction; in the test display column 0 is the name and column 1 the id.
TEST(ItemSorter, KeysDecideInOrderAndKindsWithoutDisplayAreNotOrdered)
{
    TestDisplay display;
    ScopedDisplay filed(6, &display);
    TernItemRef x = MakeItem(6, 521, L"same"), y = MakeItem(6, 522, L"same"), z = MakeItem(6, 523, L"alpha");
    TernItemSorter sorter; // {0, backwards}
    // The default key sorts names backwards, so "same" goes before "alpha"; with forwards keys the
    // answer turns round.
    EXPECT_TRUE(sorter.Compare(x.Get(), z.Get()));
    sorter.SetSortKeys({{0, true}, {1, false}});
    EXPECT_TRUE(sorter.Compare(z.Get(), x.Get()));
    EXPECT_TRUE(sorter.Compare(y.Get(), x.Get())); // names equal: the id, backwards
    // An item never goes before itself: standard sorting needs a strict order.
    EXPECT_FALSE(sorter.Compare(x.Get(), x.Get()));
    TernItemRef none = MakeItem(18, 524), other = MakeItem(18, 525);
    // False both ways round means equal, so a sort has no reason to swap items of a kind without a
    // display.
    EXPECT_FALSE(sorter.Compare(none.Get(), other.Get()));
    EXPECT_FALSE(sorter.Compare(other.Get(), none.Get()));

    TernFixedColumnSort fixed;
    std::vector<TernSortKey> keys{{9, true}};
    // A miss leaves the caller's keys as they were, so they can be filled with a default first; a
    // hit replaces the whole vector.
    EXPECT_FALSE(fixed.Find(6, keys));
    EXPECT_EQ(keys, (std::vector<TernSortKey>{{9, true}}));
    fixed.Set(6, {{1, true}, {0, false}});
    ASSERT_TRUE(fixed.Find(6, keys));
    EXPECT_EQ(keys, (std::vector<TernSortKey>{{1, true}, {0, false}}));
}

} // namespace itemdisplaytest
