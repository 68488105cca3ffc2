// The numeric input filters, the list models (items, listeners, finding their list box,
// row painting) and the check list's toggles.
#include "JuceDecimalFilter.h"
#include "JuceIntegerFilter.h"
#include "TernCheckListBoxModel.h"
#include "TernListBox.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Drives the number filters with prepared text editors, and the list models both directly and
// through real list boxes in a component tree. Listener calls go into one log shared by the
// recorders, so the log shows the order across listeners as well as what was sent. A model is
// given its owner component and finds its list box by searching below it, so the tests add boxes
// to that tree before asking. Painting is checked on a snapshot and the toggles through the row
// components, without a window or mouse events.
TEST(ToolkitFilters, InsertOnlyWhatKeepsTheFieldANumber)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // The outcome depends on the whole text after the insertion, with the highlighted part
    // replaced. In "3" with nothing highlighted, "-" at 0 gives "-3" and passes; with the 3
    // highlighted, "a" would leave just "a" and is refused. "4 2" plus "1" gives "4 21", refused
    // for the space inside.
    const struct {
        const char* text;
        int selStart, selEnd; // the highlighted range, caret at its end
        const char* input;
        bool decimal, integer; // inserted by each filter
    } cases[] = {
        {"", 0, 0, "-", false, false},
        {"", 0, 0, ".", false, false},
        {"3", 0, 0, "-", true, true},
        {"3", 0, 1, "a", false, false},
        {"3", 0, 1, "7", true, true},
        {"12", 2, 2, ".5", true, false},
        {"1.5", 3, 3, "e3", true, false},
        {"214748364", 9, 9, "7", true, true},
        {"214748364", 9, 9, "8", true, false}, // 2147483648 overflows int32
        {"-214748364", 10, 10, "9", true, false},
        {"  42", 4, 4, " ", true, true}, // white space around is allowed
        {"4 2", 3, 3, "1", false, false},
        {"", 0, 0, "0x1F", false, false},
    };
    for (const auto& c : cases) {
        juce::TextEditor editor;
        editor.setText(c.text, false);
        editor.setHighlightedRegion({c.selStart, c.selEnd});
        JuceDecimalFilter decimal;
        JuceIntegerFilter integer;
        const juce::String in(c.input);
        // A filter answers the input unchanged or an empty string, which inserts nothing.
        EXPECT_EQ(decimal.filterNewText(editor, in), c.decimal ? in : juce::String()) << c.text << " + " << c.input;
        EXPECT_EQ(integer.filterNewText(editor, in), c.integer ? in : juce::String()) << c.text << " + " << c.input;
    }
}

namespace {

// Records every call as a line "<name>:<what>".
struct Recorder : OvSimpleListBoxModelListener {
    Recorder(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
    void SelectedRowsChanged(int row, OvSimpleListBoxModel*) override
    {
        log.push_back(name + ":sel" + std::to_string(row));
        // Runs after the line is logged, so a listener that removes itself in the callback still
        // shows up. An empty std::function would throw when called, hence the test.
        if (onSelect) onSelect();
    }
    void ItemClicked(int row, const juce::MouseEvent&, OvSimpleListBoxModel*) override
    {
        log.push_back(name + ":click" + std::to_string(row));
    }
    void ItemDoubleClicked(int row, const juce::MouseEvent&, OvSimpleListBoxModel*) override
    {
        log.push_back(name + ":double" + std::to_string(row));
    }
    void ItemCheckChanged(int row, bool checked, OvSimpleListBoxModel*) override
    {
        log.push_back(name + ":check" + std::to_string(row) + (checked ? "on" : "off"));
    }
    std::string name;
    // A reference to the test's vector, which must outlive the recorder.
    std::vector<std::string>& log;
    std::function<void()> onSelect;
};

} // namespace

TEST(ToolkitListModels, ItemsAndChecks)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::Component owner;
    TernCheckListBoxModel model(&owner);
    model.AddItem(L"Portada", 10, 1, false);
    model.AddItem(L"ignored", 0, 1, true);
    model.AddItem(L"", 11, 1, true);
    model.AddItem(L"Deportes", 12, 2, true);
    model.AddItem(L"Deportes", 12, 3, false);
    // Five calls leave three rows: the item with id 0 and the one with empty text are dropped,
    // while the second "Deportes" stays although its text and id repeat.
    ASSERT_EQ(model.getNumRows(), 3);
    EXPECT_EQ(model.GetItemText(1), L"Deportes");
    EXPECT_EQ(model.GetItemText(3), L"");
    EXPECT_EQ(model.GetItem(-1), nullptr);

    // A marker value: the failed lookups must leave the caller's variable as it was.
    int32_t id = 77;
    EXPECT_FALSE(model.IsItemChecked(-1, &id));
    EXPECT_FALSE(model.IsItemChecked(3, &id));
    EXPECT_EQ(id, 77);
    EXPECT_TRUE(model.IsItemChecked(1, &id));
    EXPECT_EQ(id, 12);

    model.SetCheckedById(true, 12, 3); // id and sub id both match: only the third item
    EXPECT_TRUE(model.IsItemChecked(2));
    // Id 10 exists, but with sub id 1, so the first item stays unchecked.
    model.SetCheckedById(true, 10, 2); // no match
    EXPECT_FALSE(model.IsItemChecked(0));
    model.SetItemChecked(5, true); // out of range: ignored
    model.SetItemChecked(0, true);
    EXPECT_TRUE(model.GetItem(0)->checked);
}

TEST(ToolkitListModels, ListenersLastToFirstOneRemovedMidWalk)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::Component owner;
    OvSimpleListBoxModel model(&owner, false, true);
    std::vector<std::string> log;
    Recorder a("a", log), b("b", log), c("c", log);
    model.AddListener(&a);
    model.AddListener(&b);
    // The repeated b and the null add nothing: the log below has b just once.
    model.AddListener(&b);
    model.AddListener(nullptr);
    model.AddListener(&c);
    model.selectedRowsChanged(2);
    EXPECT_EQ(log, (std::vector<std::string>{"c:sel2", "b:sel2", "a:sel2"}));

    // c removes b and itself: the walk goes on with a.
    log.clear();
    // The walk runs from last to first, so c is called while b and a are still due. The list then
    // shrinks from three to one, and the walk must neither call the removed b nor miss a.
    c.onSelect = [&] {
        model.RemoveListener(&b);
        model.RemoveListener(&c);
    };
    model.selectedRowsChanged(4);
    EXPECT_EQ(log, (std::vector<std::string>{"c:sel4", "a:sel4"}));
}

TEST(ToolkitListModels, FindsItsListBoxInTheOwnersTree)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::Component owner, panel;
    owner.addAndMakeVisible(panel);
    // Two models share one owner, so a search must match the box's model and not take just any
    // list box it meets.
    OvSimpleListBoxModel model(&owner, false, false), other(&owner, false, false);
    EXPECT_EQ(model.GetListBox(), nullptr); // not cached: found once it exists

    auto first = std::make_unique<TernListBox>("first", &other);
    auto second = std::make_unique<TernListBox>("second", &model);
    auto third = std::make_unique<TernListBox>("third", &model);
    panel.addAndMakeVisible(*first);
    panel.addAndMakeVisible(*second);
    panel.addAndMakeVisible(*third);
    EXPECT_EQ(model.GetListBox(), third.get()); // searched from the last child
    EXPECT_EQ(other.GetListBox(), first.get());

    // A deleted list box is looked up again, never used.
    third.reset();
    EXPECT_EQ(model.GetListBox(), second.get());
    second.reset();
    // The first box is still in the panel, but it shows the other model.
    EXPECT_EQ(model.GetListBox(), nullptr);
    auto again = std::make_unique<TernListBox>("again", &model);
    // This box sits directly in the owner, not in the panel, so the search has to cover both
    // levels.
    owner.addAndMakeVisible(*again);
    EXPECT_EQ(model.GetListBox(), again.get());
}

namespace {

// The leftmost column of row `row` (rows of 20 pixels) with a dark pixel, or -1.
int FirstDarkColumn(const juce::Image& image, int row, int from, int to)
{
    // Columns are the outer loop, so the first hit is the leftmost one. Two pixels at the top and
    // bottom of the row are left out; row 1 is read from y 22 to 37.
    for (int x = from; x < to; ++x)
        for (int y = row * 20 + 2; y < row * 20 + 18; ++y)
            if (image.getPixelAt(x, y).getBrightness() < 0.4f) return x;
    return -1;
}

} // namespace

TEST(ToolkitListModels, RowsPaintTextTickAndSelection)
{
    juce::ScopedJuceInitialiser_GUI juce;
    for (const bool checks : {true, false}) {
        juce::Component owner;
        OvSimpleListBoxModel model(&owner, checks, true);
        model.AddItem(L"Checked", 1, 0, true);
        model.AddItem(L"Plain", 2, 0, false);
        TernListBox box("box", &model);
        box.setRowHeight(20);
        box.setColour(juce::ListBox::backgroundColourId, juce::Colours::white);
        // Room for three rows of 20 pixels, of which the two items fill the upper two.
        owner.setSize(200, 60);
        box.setBounds(owner.getLocalBounds());
        owner.addAndMakeVisible(box);
        box.updateContent();
        box.selectRow(1);
        const juce::Image image = box.createComponentSnapshot(box.getLocalBounds());

        // The text starts one row height in when there is a tick column, else a quarter of it: 20
        // or 5.
        const int textX = checks ? 20 : 20 / 4;
        for (int row : {0, 1}) {
            const int dark = FirstDarkColumn(image, row, checks ? 2 : 0, 60);
            if (checks && row == 0) {
                // The search began at column 2, so this fails only for -1, when no dark pixel was
                // found.
                EXPECT_GE(dark, 2); // the tick, left of the text
                EXPECT_LT(dark, textX - 2);
            } else {
                EXPECT_GE(dark, textX) << checks << " row " << row;
                // The first letter must begin within four pixels of the text's start: columns 20
                // to 23 with ticks, 5 to 8 without. For the unchecked row this also shows that no
                // tick was painted.
                EXPECT_LT(dark, textX + 4) << checks << " row " << row;
            }
        }
        // The selected row has the light grey background (no keyboard focus here).
        EXPECT_EQ(image.getPixelAt(190, 30).getARGB(), OvSimpleListBoxModel::kUnfocusedSelection);
        // Column 190 is well right of the text; y 10 lies in row 0 and y 30 in row 1.
        EXPECT_EQ(image.getPixelAt(190, 10), juce::Colours::white);
    }
}

TEST(ToolkitListModels, CheckListRowsAndTheirToggles)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::Component owner;
    TernCheckListBoxModel model(&owner);
    model.AddItem(L"Portada", 10, 0, false);
    model.AddItem(L"Deportes", 11, 0, true);
    // Declared after the model, so it is destroyed first and does not outlive the model it points
    // to.
    TernListBox box("lbMultiList", &model);
    owner.setSize(200, 100);
    box.setBounds(owner.getLocalBounds());
    owner.addAndMakeVisible(box);
    box.updateContent();
    std::vector<std::string> log;
    Recorder first("a", log), last("b", log);
    model.AddListener(&first);
    model.AddListener(&last);

    auto* row = dynamic_cast<TernCheckListBoxModel::InternalCheckWrapper*>(box.getComponentForRowNumber(1));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->GetToggle().getToggleState());
    EXPECT_FALSE(row->GetToggle().getWantsKeyboardFocus());
    // One pixel is left free above and below the toggle within the row.
    EXPECT_EQ(row->GetToggle().getBounds(), juce::Rectangle<int>(2, 1, 22, box.getRowHeight() - 2));

    // The synchronous notification calls the listeners before it returns, so the checks below need
    // no message loop.
    row->GetToggle().setToggleState(false, juce::sendNotificationSync); // as a click does
    EXPECT_FALSE(model.IsItemChecked(1));
    EXPECT_EQ(log, (std::vector<std::string>{"b:check1off", "a:check1off"}));

    // A refresh reuses the row component and shows the model's flag.
    model.SetItemChecked(1, true);
    box.updateContent();
    box.repaintRow(1);
    EXPECT_EQ(box.getComponentForRowNumber(1), row);
    // JUCE hands the existing component over to this call, so the model must give it back or
    // delete it; here it gives back the same one.
    EXPECT_EQ(model.refreshComponentForRow(1, false, row), row);
    EXPECT_TRUE(row->GetToggle().getToggleState());
}
