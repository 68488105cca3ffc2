// The box layouts: preferred sizes, shares of the free space, cross placement, margins,
// aspect fitting, default sizes of the component kinds and nested boxes.
#include "TernBoxLayoutManager.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace {

using Box = TernBoxLayoutManager;
using L = TernLayoutManager;
constexpr int32_t kRow = Box::kLayoutHorizontal, kColumn = Box::kLayoutVertical;

// JUCE with DejaVu Sans as the sans-serif face of the look and feel.
class ToolkitLayout : public ::testing::Test {
protected:
    ToolkitLayout() { mLaf.setDefaultSansSerifTypefaceName("DejaVu Sans"); juce::LookAndFeel::setDefaultLookAndFeel(&mLaf); }
    ~ToolkitLayout() override { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

    // The width of `text` set in DejaVu Sans at `height`, as whole pixels.
    static int TextWidth(const juce::String& text, float height)
    {
        return static_cast<int>(std::ceil(juce::Font("DejaVu Sans", height, juce::Font::plain).getStringWidthFloat(text)));
    }
    static int TextHeight(float height)
    {
        return static_cast<int>(std::ceil(juce::Font("DejaVu Sans", height, juce::Font::plain).getHeight()));
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    juce::LookAndFeel_V4 mLaf;
};

// A component of a given starting size.
// A shown component of a given starting size.
struct Sized : juce::Component {
    Sized(int w, int h)
    {
        setSize(w, h);
        setVisible(true);
    }
};

// Shows the components, as a dialog adding them to itself does; hidden ones take no space.
template <typename... C> void Show(C&... components)
{
    (components.setVisible(true), ...);
}

} // namespace

TEST_F(ToolkitLayout, EmptyBoxAnswersZeroAndPlacesNothing)
{
    for (int32_t orientation : {kRow, kColumn}) {
        Box box(orientation);
        EXPECT_EQ(box.GetPreferredSize(), (L::Size{0, 0}));
        box.SetBounds(3, 4, 100, 50);
        EXPECT_EQ(box.GetNumEntries(), 0u);
    }
}

TEST_F(ToolkitLayout, WeightedEntriesShareTheFreeSpaceTheLastTakingTheRemainder)
{
    Sized a(10, 10), b(10, 10);
    Box row(kRow);
    row.AddComponent(&a, 1, 0, 0)->AddComponent(&b, 1, 0, 0);
    row.SetBounds(0, 0, 101, 20);
    EXPECT_EQ(a.getBounds(), juce::Rectangle<int>(0, 0, 50, 10));
    EXPECT_EQ(b.getBounds(), juce::Rectangle<int>(50, 0, 51, 10));

    // Weights 1 and 3: the preferred main size lets each get at least its own size.
    Sized c(30, 10), d(30, 10);
    Box weighted(kRow);
    weighted.AddComponent(&c, 1, 0, 0)->AddComponent(&d, 3, 0, 0);
    EXPECT_EQ(weighted.GetPreferredSize(), (L::Size{120, 10}));
}

TEST_F(ToolkitLayout, FixedButtonWithMarginsAndAWeightedEditor)
{
    juce::TextButton button("Browse");
    button.setSize(80, 24);
    juce::TextEditor editor;
    Show(button, editor);
    Box row(kRow);
    row.AddComponent(&editor, 1, L::kLayoutExpand, 0)->AddComponent(&button, 0, L::kLayoutLeftMargin | L::kLayoutRightMargin, 5);
    row.SetBounds(0, 0, 300, 30);
    EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(0, 0, 210, 30));
    EXPECT_EQ(row.GetEntry(1).CachedSize(), (L::Size{90, 24}));
    EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(215, 0, 80, 24));
    EXPECT_EQ(row.GetEntry(1).GetCurrentSize(), (L::Size{90, 24}));
}

TEST_F(ToolkitLayout, DefaultSizesOfTheComponentKinds)
{
    // Label: its text in the label font plus the border; empty and borderless 16 x 16;
    // a height under 10 becomes 13.
    juce::Label empty("empty");
    empty.setBorderSize({});
    juce::Label text("l", "Stage");
    juce::Label tiny("t", "ab");
    tiny.setFont(juce::Font(5.0f));
    tiny.setBorderSize({});
    juce::ComboBox combo("combo");
    juce::TextEditor single("single"), multi("multi");
    multi.setMultiLine(true);
    Sized other(0, 0);
    Show(empty, text, tiny, combo, single, multi);

    const juce::BorderSize<int> border = text.getBorderSize();
    const struct {
        juce::Component* component;
        L::Size size;
        int slack; // glyph boxes start at fractional positions: a text may take a pixel more
    } cases[] = {
        {&empty, {16, 16}, 0},
        {&combo, {152, 26}, 0},
        {&single, {100, 24}, 0},
        {&multi, {500, 24}, 0},
        {&other, {100, 24}, 0},
        {&text, {TextWidth("Stage", 15.0f) + border.getLeftAndRight(), TextHeight(15.0f) + border.getTopAndBottom()}, 1},
        {&tiny, {TextWidth("ab", 5.0f), 13}, 1},
    };
    for (const auto& c : cases) {
        Box box(kColumn);
        box.AddComponent(c.component, 0, 0, 0);
        EXPECT_NEAR(c.component->getWidth(), c.size.width, c.slack) << c.component->getName();
        EXPECT_NEAR(c.component->getHeight(), c.size.height, c.slack) << c.component->getName();
    }

    // A combo box with items: its widest item (at least 20) plus 52; its font follows
    // its height.
    juce::ComboBox withItems;
    withItems.setSize(10, 20);
    withItems.addItem("a", 1);
    EXPECT_EQ(L::ComponentLayout(&withItems).GetDefaultSize(), (L::Size{72, 26}));
    withItems.addItem("A much longer item text", 2);
    const float comboFont = mLaf.getComboBoxFont(withItems).getHeight();
    const L::Size sized = L::ComponentLayout(&withItems).GetDefaultSize();
    EXPECT_NEAR(sized.width, TextWidth("A much longer item text", comboFont) + 52, 1);
    EXPECT_EQ(sized.height, 26);

    juce::TextButton button("Ok");
    juce::ToggleButton toggle("Read only");
    Show(button, toggle);
    Box box(kColumn);
    box.AddComponent(&button, 0, 0, 0)->AddComponent(&toggle, 0, 0, 0);
    EXPECT_EQ(button.getWidth(), mLaf.getTextButtonWidthToFitText(button, 24));
    EXPECT_EQ(button.getHeight(), 24);
    EXPECT_EQ(toggle.getHeight(), 24);
    EXPECT_GT(toggle.getWidth(), TextWidth("Read only", 15.0f));
}

TEST_F(ToolkitLayout, MarginsOnlyOnNonzeroDimensionsAndBoundsNeverNegative)
{
    Sized line(0, 2); // a separator: width 0 until the layout gives it one
    Box column(kColumn);
    column.AddComponent(&line, 0, L::kLayoutMargins | L::kLayoutExpand, 5);
    EXPECT_EQ(column.GetPreferredSize(), (L::Size{0, 12}));
    column.SetBounds(0, 0, 100, 50);
    EXPECT_EQ(line.getBounds(), juce::Rectangle<int>(5, 5, 90, 2));

    Sized small(4, 4);
    Box tight(kColumn);
    tight.AddComponent(&small, 1, L::kLayoutMargins | L::kLayoutExpand, 5);
    tight.SetBounds(0, 0, 6, 6);
    EXPECT_EQ(small.getBounds(), juce::Rectangle<int>(5, 5, 0, 0));
}

TEST_F(ToolkitLayout, FreeSpaceBelowTheFixedTotalMovesTheCursorBack)
{
    Sized fixed(100, 10), weighted(10, 10), after(20, 10);
    Box row(kRow);
    row.AddComponent(&fixed, 0, 0, 0)->AddComponent(&weighted, 1, 0, 0)->AddComponent(&after, 0, 0, 0);
    row.SetBounds(0, 0, 90, 10); // 30 short of the fixed 120
    EXPECT_EQ(fixed.getBounds(), juce::Rectangle<int>(0, 0, 100, 10));
    EXPECT_EQ(weighted.getBounds(), juce::Rectangle<int>(100, 0, 0, 10));
    EXPECT_EQ(after.getX(), 70);
}

TEST_F(ToolkitLayout, CrossPlacementAndKeepAspect)
{
    const struct {
        int32_t orientation, flags;
        juce::Rectangle<int> bounds;
    } cases[] = {
        {kColumn, 0, {0, 0, 40, 20}},
        {kColumn, L::kLayoutAlignRight, {160, 0, 40, 20}},
        {kColumn, L::kLayoutCentreHorizontally, {80, 0, 40, 20}},
        {kColumn, L::kLayoutCentre, {80, 0, 40, 20}},
        {kColumn, L::kLayoutExpand, {0, 0, 200, 20}},
        {kRow, L::kLayoutAlignBottom, {0, 80, 40, 20}},
        {kRow, L::kLayoutCentreVertically, {0, 40, 40, 20}},
        {kRow, L::kLayoutCentre, {0, 40, 40, 20}},
        {kRow, L::kLayoutExpand, {0, 0, 40, 100}},
        // Keep aspect: the 200 x 100 cell of a square content.
        {kColumn, L::kLayoutKeepAspect | L::kLayoutExpand, {0, 0, 100, 100}},
        {kColumn, L::kLayoutKeepAspect | L::kLayoutCentreHorizontally, {50, 0, 100, 100}},
        {kColumn, L::kLayoutKeepAspect | L::kLayoutAlignRight, {100, 0, 100, 100}},
        {kColumn, L::kLayoutKeepAspect | L::kLayoutCentre, {0, 0, 100, 100}},
        // A square content in a 100-wide, 200-high cell is lowered.
        {kRow, L::kLayoutKeepAspect | L::kLayoutCentreVertically, {0, 50, 100, 100}},
        {kRow, L::kLayoutKeepAspect | L::kLayoutAlignBottom, {0, 100, 100, 100}},
    };
    for (const auto& c : cases) {
        const bool aspect = (c.flags & L::kLayoutKeepAspect) != 0;
        Sized item(aspect ? 10 : 40, aspect ? 10 : 20);
        Box box(c.orientation);
        box.AddComponent(&item, aspect ? 1 : 0, c.flags, 0);
        if (aspect && c.orientation == kRow)
            box.SetBounds(0, 0, 100, 200);
        else
            box.SetBounds(0, 0, 200, 100);
        EXPECT_EQ(item.getBounds(), c.bounds) << c.orientation << " " << std::hex << c.flags;
    }
}

TEST_F(ToolkitLayout, TwoButtonSliderKeepsSquareButtons)
{
    juce::Slider slider(juce::Slider::IncDecButtons, juce::Slider::TextBoxLeft);
    Show(slider);
    Box row(kRow);
    row.AddComponent(&slider, 1, L::kLayoutExpand, 0);
    row.SetBounds(0, 0, 120, 22);
    EXPECT_EQ(slider.getTextBoxWidth(), 120 - 2 * 22);
    EXPECT_EQ(slider.getTextBoxHeight(), 22);
    EXPECT_EQ(slider.getTextBoxPosition(), juce::Slider::TextBoxLeft);
}

TEST_F(ToolkitLayout, NestedBoxesAndHiddenEntries)
{
    // A column of a fixed row (label-sized pair) and a weighted editor row.
    Sized a(30, 20), b(50, 10), editor(10, 24), ok(60, 24), hidden(40, 24);
    Box root(kColumn);
    TernLayoutManager* top = root.AddLayout(std::make_unique<Box>(kRow), 0, L::kLayoutMargins | L::kLayoutExpand, 2);
    static_cast<Box*>(top)->AddComponent(&a, 0, 0, 0)->AddComponent(&b, 0, L::kLayoutCentreVertically, 0);
    TernLayoutManager* bottom = root.AddLayout(std::make_unique<Box>(kRow), 1, L::kLayoutExpand, 0);
    static_cast<Box*>(bottom)->AddComponent(&editor, 1, L::kLayoutExpand, 0)
        ->AddComponent(&hidden, 1, 0, 0)
        ->AddComponent(&ok, 0, 0, 0);
    hidden.setVisible(false);

    EXPECT_EQ(root.GetPreferredSize(), (L::Size{84, 48}));
    root.SetBounds(0, 0, 200, 100);
    EXPECT_EQ(a.getBounds(), juce::Rectangle<int>(2, 2, 30, 20));
    EXPECT_EQ(b.getBounds(), juce::Rectangle<int>(32, 7, 50, 10));
    // The hidden entry takes neither space nor weight: the editor gets all of the rest.
    EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(0, 24, 140, 76));
    EXPECT_EQ(ok.getBounds(), juce::Rectangle<int>(140, 24, 60, 24));
    EXPECT_EQ(hidden.getBounds(), juce::Rectangle<int>(0, 0, 40, 24));

    EXPECT_TRUE(root.IsVisible());
    root.SetVisible(false);
    EXPECT_FALSE(root.IsVisible());
    EXPECT_FALSE(ok.isVisible());
}
