// Property rows and the property panel without a server: the editor factory, the text
// row's values and notifications, label widths, sections and the merge of further items.
#include "TernBooleanPropertyComponent.h"
#include "TernColourPropertyComponent.h"
#include "TernDatePropertyComponent.h"
#include "TernDecimalPropertyComponent.h"
#include "TernListPropertyComponent.h"
#include "TernMultiListPropertyComponent.h"
#include "TernNumericPropertyComponent.h"
#include "TernPathPropertyComponent.h"
#include "TernPropertyPanel.h"
#include "TernTextPropertyComponent.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace propertyrowstest {

// Counts notifications whatever row sent them, so a listener registered twice would show up as a
// doubled count.
struct Counter : TernPropertyComponent::TernPropListener {
    int calls = 0;
    void PropertyChanged(TernPropertyComponent*) override { ++calls; }
};

struct PanelCounter : TernPropertyPanel::Listener {
    std::vector<std::wstring> values;
    // The text is copied during the call, so the list keeps the value as it was at each
    // notification, in the order they came.
    void PropertyChanged(const TernProperty& property) override { values.push_back(property.GetValueText()); }
};

// Every record made here has the same key, so the rows can be told apart only by label. Passing
// false for singleLine gives a row with its label above the editor.
TernProperty Text(const std::wstring& label, const std::wstring& value, bool singleLine = true)
{
    return TernProperty(TernProperty::kText, label, "Ei.Text", true, value, singleLine, false);
}

// The cast to a reference throws when the row has another class, so a wrong editor ends the test
// instead of passing on a null pointer.
TernTextPropertyComponent& AsText(TernPropertyComponent* row) { return dynamic_cast<TernTextPropertyComponent&>(*row); }

class PropertyRows : public ::testing::Test {
protected:
    // JUCE components need the GUI system running. As a fixture member it starts before the test
    // body and ends after the body's local rows and panels are destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F(PropertyRows, FactoryPicksTheEditorByTypeCode)
{
    struct Case {
        int32_t type;
        const std::type_info* editor; // null: no row
    };
    // Codes 1 to 10 each have an editor, with 9 sharing the text editor of 1. The values just
    // outside, 0 and 11, and a negative one must give no row.
    const Case cases[] = {
        {-1, nullptr},
        {0, nullptr},
        {11, nullptr},
        {1, &typeid(TernTextPropertyComponent)},
        {2, &typeid(TernNumericPropertyComponent)},
        {3, &typeid(TernDecimalPropertyComponent)},
        {4, &typeid(TernDatePropertyComponent)},
        {5, &typeid(TernBooleanPropertyComponent)},
        {6, &typeid(TernPathPropertyComponent)},
        {7, &typeid(TernListPropertyComponent)},
        {8, &typeid(TernColourPropertyComponent)},
        {9, &typeid(TernTextPropertyComponent)},
        {10, &typeid(TernMultiListPropertyComponent)},
    };
    for (const Case& c : cases) {
        // One choice and the number 1 are given to all types, so only the type code can decide the
        // editor.
        const TernProperty property(std::vector<TernPropertyChoice>{{1, L"One"}}, c.type, L"Label", "K.Key", true, 1,
                                    true, false);
        for (bool filterMode : {false, true}) {
            std::unique_ptr<TernPropertyComponent> row = property.CreateComponent(filterMode);
            if (!c.editor) {
                EXPECT_EQ(row, nullptr) << c.type;
                // There is no row to look at, and the checks below would dereference null.
                continue;
            }
            ASSERT_NE(row, nullptr) << c.type;
            EXPECT_EQ(typeid(*row), *c.editor) << c.type;
            EXPECT_EQ(row->GetPreferredHeight(), 22);
            // Filter mode changes only the starting operator here; the class, the height and the
            // unmodified state are the same in both modes.
            EXPECT_EQ(row->GetFilterOperator(), filterMode ? 19 : 0) << c.type;
            EXPECT_FALSE(row->IsModified()) << c.type;
        }
    }
}

TEST_F(PropertyRows, Utf8TextShowsOneCharacterAndLeavingStoresTheSameBytes)
{
    // Two bytes that form a single character in UTF-8. Reading them byte by byte would show two
    // characters.
    const std::string eAcute = "\xC3\xA9";
    const TernProperty property(TernProperty::kUtf8Text, L"Title", "Ei.Title", true, eAcute, true, false);
    std::unique_ptr<TernPropertyComponent> row = property.CreateComponent(false);
    Counter counter;
    row->AddListener(&counter);
    row->AddListener(&counter); // once only
    row->AddListener(nullptr);
    auto& text = AsText(row.get());
    EXPECT_EQ(text.GetWrapper().GetEditor().getText().length(), 1);
    EXPECT_EQ(text.GetWrapper().GetEditor().getText(), juce::String(juce::CharPointer_UTF8(eAcute.c_str())));

    // The stored bytes are changed behind the editor's back. Only if leaving the field writes the
    // editor's text back can the next check find the original bytes. The UTF-8 type keeps them in
    // the date value.
    text.GetProperty().SetDateValue("other");
    // The handler is called directly, so the test needs no window or real keyboard focus.
    text.GetWrapper().textEditorFocusLost(text.GetWrapper().GetEditor());
    EXPECT_EQ(row->GetProperty().GetDateValue(), eAcute);
    EXPECT_EQ(counter.calls, 1); // told although nothing changed
    EXPECT_FALSE(row->IsModified());
}

TEST_F(PropertyRows, TextRowModifiedAcceptedRevertedAndCleared)
{
    std::unique_ptr<TernPropertyComponent> row = Text(L"Name", L"Front").CreateComponent(false);
    auto& text = AsText(row.get());
    juce::TextEditor& editor = text.GetWrapper().GetEditor();
    Counter counter;
    row->AddListener(&counter);

    // The editor's listeners are not told of this change, yet IsModified must see it.
    editor.setText("Back", juce::dontSendNotification);
    EXPECT_TRUE(row->IsModified());
    editor.setText("Front", juce::dontSendNotification);
    EXPECT_FALSE(row->IsModified()); // exact comparison with the accepted text

    editor.setText("Back", juce::dontSendNotification);
    // Return stores the text and notifies, but the accepted text stays "Front". That is why the
    // row still counts as modified and RevertValue can go back.
    text.GetWrapper().textEditorReturnKeyPressed(editor);
    EXPECT_EQ(row->GetProperty().GetTextValue(), L"Back");
    EXPECT_TRUE(row->IsModified()); // stored, not accepted: the commit accepts
    row->RevertValue();
    EXPECT_EQ(editor.getText(), "Front");
    EXPECT_FALSE(row->IsModified());

    // Clearing empties the editor, the stored value and the accepted text together; otherwise the
    // row would count as modified afterwards.
    row->ClearValue();
    EXPECT_EQ(editor.getText(), "");
    EXPECT_EQ(row->GetProperty().GetTextValue(), L"");
    EXPECT_FALSE(row->IsModified());
    // The one call comes from the return key. Reverting and clearing are silent.
    EXPECT_EQ(counter.calls, 1);

    // ApplyIfModified stores and tells only a modified row.
    row->ApplyIfModified();
    EXPECT_EQ(counter.calls, 1);
    editor.setText("Again", juce::dontSendNotification);
    row->ApplyIfModified();
    EXPECT_EQ(counter.calls, 2);
    EXPECT_EQ(row->GetProperty().GetTextValue(), L"Again");
}

TEST_F(PropertyRows, LabelWidthIsThePanelsOrAThirdUpTo200)
{
    std::unique_ptr<TernPropertyComponent> row = Text(L"Name", L"x").CreateComponent(false);
    // Outside a panel the row uses its own width: a third of 900 is 300, cut to 200, while a third
    // of 300 is 100.
    row->setSize(900, 22);
    EXPECT_EQ(row->GetLabelWidth(), 200);
    row->setSize(300, 22);
    EXPECT_EQ(row->GetLabelWidth(), 100);

    TernPropertyPanel panel;
    panel.setSize(450, 300);
    panel.SetProperties({Text(L"Name", L"x")});
    TernPropertyComponent* inPanel = panel.GetPropertyComponents().at(0);
    // The panel's width counts, not the row's: 450 / 3 is 150, whereas the row is inset by a pixel
    // on each side and would give at most 448 / 3 = 149.
    EXPECT_EQ(inPanel->GetLabelWidth(), 150);
    panel.setSize(900, 300);
    EXPECT_EQ(inPanel->GetLabelWidth(), 200);
    EXPECT_EQ(panel.GetLabelWidth(), 200.0);

    // A width set explicitly replaces the rule of a third, which would give 200 at this size.
    panel.SetLabelWidth(120, true);
    EXPECT_EQ(inPanel->GetLabelWidth(), 120);
    auto& wrapper = AsText(inPanel).GetWrapper();
    EXPECT_EQ(wrapper.getX(), 120); // the editor follows at once
    // The rows go with this call, so inPanel and wrapper must not be used after it.
    panel.Clear();
    EXPECT_EQ(panel.GetLabelWidth(), 120.0); // outlives Clear
}

TEST_F(PropertyRows, PanelStacksSectionsAndShowsTheEmptyMessage)
{
    TernPropertyPanel panel;
    panel.setSize(400, 300);
    EXPECT_TRUE(panel.IsEmpty());
    EXPECT_EQ(panel.GetEmptyMessage(), "(nothing selected)");
    panel.SetProperties({});
    EXPECT_TRUE(panel.IsEmpty());
    EXPECT_TRUE(panel.GetHolder().GetSections().empty());

    // Type 0 has no editor and is skipped without leaving a gap: four properties give three rows,
    // 3 * 22 = 66 high.
    panel.SetProperties({Text(L"A", L"1"), Text(L"B", L"2"),
                         TernProperty(0, L"None", "K.None", true, L"", true, false), Text(L"C", L"3")});
    ASSERT_EQ(panel.GetHolder().GetSections().size(), 1u);
    const auto& first = *panel.GetHolder().GetSections()[0];
    EXPECT_EQ(first.getBounds(), juce::Rectangle<int>(0, 0, panel.GetViewport().getMaximumVisibleWidth(), 66));
    EXPECT_EQ(first.GetRows()[1]->getBounds(), juce::Rectangle<int>(1, 22, first.getWidth() - 2, 22));
    EXPECT_FALSE(panel.IsEmpty());

    std::vector<std::unique_ptr<TernPropertyComponent>> more;
    more.push_back(Text(L"Observations", L"long", false).CreateComponent(false));
    more.push_back(Text(L"D", L"4").CreateComponent(false));
    // The panel takes over the rows, and they form a section of their own below the first instead
    // of joining it.
    panel.AddPropertyComponents(std::move(more));
    ASSERT_EQ(panel.GetHolder().GetSections().size(), 2u);
    const auto& second = *panel.GetHolder().GetSections()[1];
    EXPECT_EQ(second.getY(), 66);
    EXPECT_EQ(second.getHeight(), 88 + 22); // label above: 22 for the label, 66 for the editor
    // The editor starts below the 22 pixel label and ends 2 pixels short of the row: 88 - 22 - 2 =
    // 64. Its width is the section's less 2 for the row's inset and 2 more inside the row.
    EXPECT_EQ(AsText(second.GetRows()[0].get()).GetWrapper().getBounds(),
              juce::Rectangle<int>(1, 22, second.getWidth() - 4, 88 - 22 - 2));
    EXPECT_EQ(panel.GetPropertyComponents().size(), 5u);
    // The holder is as high as its sections together: three rows of 22, then 88 + 22.
    EXPECT_EQ(panel.GetHolder().getHeight(), 66 + 110);

    panel.Clear();
    EXPECT_TRUE(panel.IsEmpty());
    EXPECT_TRUE(panel.GetPropertyComponents().empty());
}

TEST_F(PropertyRows, SplitPanelPutsLabelAboveRowsInTheExtensionArea)
{
    // With true the panel keeps rows with the label above apart from the others: two go to the
    // extension area, and only "A" stays in the section.
    TernPropertyPanel panel(true);
    panel.setSize(400, 300);
    panel.SetProperties({Text(L"A", L"1"), Text(L"Observations", L"x", false), Text(L"Notes", L"y", false)});
    ASSERT_NE(panel.GetExtensionArea(), nullptr);
    EXPECT_EQ(panel.GetExtensionArea()->GetRows().size(), 2u);
    EXPECT_EQ(panel.GetHolder().GetSections().at(0)->GetRows().size(), 1u);
    const int height = panel.GetExtensionArea()->getHeight();
    // The rows of the area share its height equally, so two rows get half each.
    EXPECT_EQ(panel.GetExtensionArea()->GetRows()[1]->getBounds().getHeight(), height / 2);
    panel.Clear();
    // Clear removes the area itself, not just its rows, so a pointer to it must be fetched again
    // and checked for null.
    EXPECT_EQ(panel.GetExtensionArea(), nullptr);
    EXPECT_TRUE(panel.IsEmpty());
}

TEST_F(PropertyRows, MergeClearsAndShadesOnlyDifferingRowsFoundByLabelInAnyCase)
{
    TernPropertyPanel panel;
    panel.setSize(400, 300);
    const TernProperty utf8(TernProperty::kUtf8Text, L"Title", "Ei.Title", true, std::string("same"), true, false);
    // Two rows are called "Name" so that the merge has to choose between them.
    panel.SetProperties({Text(L"Stage", L"Ready"), Text(L"Name", L"Front"), Text(L"Name", L"Second"), utf8});
    const auto rows = panel.GetPropertyComponents();
    const juce::Colour white(0xFFFFFFFF);
    const auto shade = [&](int i) { return rows[i]->findColour(TernPropertyComponent::kBackgroundColourId); };

    // The labels differ in case, and this must not count as a difference, or the row would be
    // cleared.
    panel.MergeProperty(Text(L"stage", L"Ready")); // "stage" against "Stage": compared, equal
    EXPECT_EQ(rows[0]->GetProperty().GetTextValue(), L"Ready");
    EXPECT_EQ(shade(0), white);

    panel.MergeProperty(Text(L"NAME", L"Back")); // the first "Name" only
    EXPECT_EQ(AsText(rows[1]).GetWrapper().GetEditor().getText(), "");
    EXPECT_EQ(rows[1]->GetProperty().GetTextValue(), L"");
    EXPECT_EQ(shade(1), juce::Colour(0xFFD3D3D3));
    // A cleared row counts as unmodified, so a later ApplyModifiedRows leaves it alone and does
    // not report the empty text as an edit.
    EXPECT_FALSE(rows[1]->IsModified());
    EXPECT_EQ(rows[2]->GetProperty().GetTextValue(), L"Second");
    EXPECT_EQ(shade(2), white);

    // The merged record is the very one shown, yet the row is cleared and shaded, because a record
    // of this type differs even from its own copy.
    panel.MergeProperty(utf8); // type 9 always differs
    EXPECT_EQ(rows[3]->GetProperty().GetDateValue(), "");
    EXPECT_EQ(shade(3), juce::Colour(0xFFD3D3D3));

    panel.MergeProperty(Text(L"Unknown", L"x")); // no row: nothing
}

TEST_F(PropertyRows, PanelTellsItsListenersAndAppliesOnlyModifiedRows)
{
    TernPropertyPanel panel;
    panel.setSize(400, 300);
    PanelCounter first, second;
    panel.AddListener(&first);
    panel.AddListener(&second);
    // Adding a listener again has no effect: the edit below must reach it once.
    panel.AddListener(&first);
    panel.SetProperties({Text(L"A", L"1"), Text(L"B", L"2")});
    const auto rows = panel.GetPropertyComponents();

    panel.ApplyModifiedRows();
    EXPECT_TRUE(first.values.empty());

    // Only the second row is edited, so a single value must arrive. The unchanged "1" would show
    // up if all rows were applied.
    AsText(rows[1]).GetWrapper().GetEditor().setText("22", juce::dontSendNotification);
    panel.ApplyModifiedRows();
    EXPECT_EQ(first.values, std::vector<std::wstring>({L"22"}));
    EXPECT_EQ(second.values, std::vector<std::wstring>({L"22"}));

    panel.RemoveListener(&second);
    // Leaving a field notifies even when nothing was edited, unlike ApplyModifiedRows, so the
    // unchanged "1" arrives. The removed listener keeps just its earlier "22".
    AsText(rows[0]).GetWrapper().textEditorFocusLost(AsText(rows[0]).GetWrapper().GetEditor());
    EXPECT_EQ(first.values, std::vector<std::wstring>({L"22", L"1"}));
    EXPECT_EQ(second.values.size(), 1u);
}

} // namespace propertyrowstest
