// The operator combo of a filter row, without a display: the operators offered per type
// bits, the value fields it enables, shows and places, and what it reports with nothing
// selected.
#include "TernFilterOperators.h"
#include "TernOperatorFilterComponent.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace filteroperatorstest {

using namespace ternfilter;

// An editor area holding two value fields and the combo.
struct Row {
    // Builds the row in the order the combo needs: both fields exist before it takes their
    // addresses, and it is laid out only after joining the area, whose width decides its own. The
    // second field is added hidden, so that it is up to the combo to show it.
    explicit Row(uint16_t bits, bool withSecond = true, int width = 240)
    {
        area.setBounds(0, 0, width, 22);
        area.addAndMakeVisible(first);
        if (withSecond)
            area.addChildComponent(second);
        combo = std::make_unique<TernOperatorFilterComponent>(bits, &first, withSecond ? &second : nullptr);
        area.addAndMakeVisible(*combo);
        combo->LayOut();
    }
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (int i = 0; i < combo->getNumItems(); ++i)
            ids.push_back(combo->getItemId(i));
        return ids;
    }
    // The member order matters. The JUCE initialiser comes first and so outlives all components,
    // and the combo comes last and is destroyed before the fields it was given pointers to.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::Component area;
    juce::TextEditor first, second;
    std::unique_ptr<TernOperatorFilterComponent> combo;
};

TEST(FilterOperators, OfferedByTypeBits)
{
    const std::vector<int> text{kUnused, kEqual, kDistinct, kContain, kStartsWith, kEndsWith};
    const std::vector<int> number{kUnused, kEqual, kDistinct, kBetween, kLessOrEqual, kLess, kGreater, kGreaterOrEqual};
    const std::vector<int> plain{kUnused, kEqual, kDistinct};
    struct Case {
        uint16_t bits;
        const std::vector<int>& ids;
    };
    // Dates offer the same operators as numbers, while choices, paths and booleans offer only the
    // plain three. The lists are compared as vectors, so the order in the combo counts too.
    const Case cases[] = {{kTextBits, text},     {kNumberBits, number}, {kDateBits, number},
                          {kChoiceBits, plain},  {kPathBits, plain},    {kBooleanBits, plain}};
    for (const Case& c : cases)
        EXPECT_EQ(Row(c.bits).Ids(), c.ids) << c.bits;
}

// Before any operator is chosen there is no value to enter: both fields are disabled, and the
// second is hidden as well.
TEST(FilterOperators, ANewRowIsUnusedWithItsFieldsDisabled)
{
    Row row(kNumberBits);
    EXPECT_EQ(row.combo->GetOperator(), kUnused);
    EXPECT_FALSE(row.first.isEnabled());
    EXPECT_FALSE(row.second.isEnabled());
    EXPECT_FALSE(row.second.isVisible());
}

TEST(FilterOperators, OperatorsEnableAndShowTheFields)
{
    Row row(kNumberBits);
    // With the synchronous notification, the combo's reaction has run by the time the call
    // returns, so the fields can be checked at once.
    row.combo->SetOperator(kBetween, juce::sendNotificationSync);
    EXPECT_TRUE(row.first.isEnabled());
    EXPECT_TRUE(row.second.isVisible());
    EXPECT_TRUE(row.second.isEnabled());
    // The row is 240 wide and splits into three parts of 80. The fields start at 80 and 160 and
    // are 76 wide each, which leaves 4 free after each of them.
    EXPECT_EQ(row.combo->getBounds(), juce::Rectangle<int>(0, 0, 80, 22));
    EXPECT_EQ(row.first.getBounds(), juce::Rectangle<int>(80, 0, 76, 22));
    EXPECT_EQ(row.second.getBounds(), juce::Rectangle<int>(160, 0, 76, 22));

    row.combo->SetOperator(kEqual, juce::sendNotificationSync);
    EXPECT_TRUE(row.first.isEnabled());
    EXPECT_FALSE(row.second.isVisible());
    // With a single field the combo takes 90, and the field gets all the rest: 240 - 90 = 150.
    EXPECT_EQ(row.first.getBounds(), juce::Rectangle<int>(90, 0, 150, 22));
    row.combo->SetOperator(kUnused, juce::sendNotificationSync);
    EXPECT_FALSE(row.first.isEnabled());
    EXPECT_FALSE(row.second.isEnabled());
}

// Without a second value the combo takes half of the area but at most 90: a width of 150 gives 75,
// while 300 would give 150 and is held to 90. The field fills what remains, 75 and 210.
TEST(FilterOperators, ComboWidthFollowsTheArea)
{
    Row narrow(kTextBits, false, 150);
    EXPECT_EQ(narrow.combo->getWidth(), 75);
    EXPECT_EQ(narrow.first.getBounds(), juce::Rectangle<int>(75, 0, 75, 22));
    Row wide(kTextBits, false, 300);
    EXPECT_EQ(wide.combo->getWidth(), 90);
    EXPECT_EQ(wide.first.getBounds(), juce::Rectangle<int>(90, 0, 210, 22));
}

TEST(FilterOperators, AnOperatorTheRowLacksReportsUnused)
{
    Row row(kNumberBits);
    // Enables both fields and shows the second one first, so the checks below prove that the
    // unknown operator really resets them.
    row.combo->SetOperator(kBetween, juce::sendNotificationSync);
    row.combo->SetOperator(kContain, juce::sendNotificationSync); // a text operator on a number row
    // JUCE reports id 0 when no item is selected. GetOperator turns that into kUnused, so callers
    // need no separate case for an empty combo.
    EXPECT_EQ(row.combo->getSelectedId(), 0);
    EXPECT_EQ(row.combo->GetOperator(), kUnused);
    EXPECT_FALSE(row.first.isEnabled());
    EXPECT_FALSE(row.second.isEnabled());
    EXPECT_FALSE(row.second.isVisible());
}

} // namespace filteroperatorstest
