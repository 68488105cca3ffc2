// The typed editors: value texts, choices and their item ids, the several-choices text
// and dialog, modified tests, the path revert's later notification, the operator combo
// of filter rows and the date row's empty value.
#include "PropertyTestSupport.h"
#include "ScriptedDialogBackend.h"
#include "TernBooleanPropertyComponent.h"
#include "TernCheckListBoxModel.h"
#include "TernColourPropertyComponent.h"
#include "TernDatePropertyComponent.h"
#include "TernDecimalPropertyComponent.h"
#include "TernListPropertyComponent.h"
#include "TernMultiListPropertyComponent.h"
#include "TernNumericPropertyComponent.h"
#include "TernOperatorFilterComponent.h"
#include "TernPathPropertyComponent.h"
#include "TernTabbedComponent.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace propertyeditorstest {

using namespace propertytest;

// Counts the notifications a row sends and ignores which row sent them, so each test gives every
// row it watches a Counter of its own. The tests compare exact numbers, because a second
// notification for one change is as wrong as a missing one.
struct Counter : TernPropertyComponent::TernPropListener {
    int calls = 0;
    void PropertyChanged(TernPropertyComponent*) override { ++calls; }
};

// Runs the message loop for the given time even when nothing is waiting. Work that a row posts for
// later is delivered in here, so a state read before pumping is still the old one.
void Pump(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

// Runs the message loop until `done`; false when it never came.
bool PumpUntil(const std::function<bool()>& done)
{
    // Each round dispatches messages for 5 ms before it asks, so the condition is read after
    // posted work had a chance to run. The ten seconds are an upper limit; a condition that comes
    // true early ends the wait early.
    return terntest::WaitUntil(
        [&] {
            Pump(5);
            return done();
        },
        std::chrono::seconds(10));
}

// Gives the row as its concrete editor class. The cast is to a reference, so a row of another
// class throws std::bad_cast and fails the test at this place. The row must not be null, and the
// result lives only as long as the row.
template <class Editor> Editor& As(const std::unique_ptr<TernPropertyComponent>& row)
{
    return dynamic_cast<Editor&>(*row);
}

// Builds an editable record property with an integer value. Tests of several-choices rows leave
// that value at 0 and set a text afterwards, since their value is a list of ids such as "3,7".
TernProperty Typed(int32_t type, int32_t value = 0, int32_t choiceList = 0)
{
    // An aux-data record carries a choice-list id; its value is set afterwards.
    TernProperty property(5, type, L"Field", "Ei.AuxData5", choiceList, true, nullptr, true, false);
    property.SetIntValue(value);
    return property;
}

class PropertyEditors : public ::testing::Test {
protected:
    // The GUI parts of JUCE must be up before a component or the message loop is used. As a
    // fixture member it is made anew for each test and outlives the locals of the test body, so
    // rows and dialogs are gone before JUCE shuts down.
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F(PropertyEditors, BooleanReadsOnlyZeroAndOne)
{
    struct Case {
        const wchar_t* text;
        bool start, toggle;
    };
    // Each text comes with the state before it and the state expected after it. L"true" runs from
    // both states and keeps each, which shows that an unreadable text leaves the toggle alone and
    // does not set a fixed value. L"2" is unreadable too, blanks around a digit are ignored, and
    // the empty text means false.
    const Case cases[] = {
        {L"true", true, true}, {L"true", false, false}, {L"2", true, true}, {L"1", false, true},
        {L" 1 ", false, true},  {L"0", true, false},     {L"", true, false},
    };
    for (const Case& c : cases) {
        TernProperty property(TernProperty::kBoolean, L"Flag", "Ei.Flag", true, c.start, true, false);
        std::unique_ptr<TernPropertyComponent> row = property.CreateComponent(false);
        row->SetValueText(c.text, L"");
        auto& editor = As<TernBooleanPropertyComponent>(row);
        EXPECT_EQ(editor.GetWrapper().GetToggle().getToggleState(), c.toggle) << c.text;
        EXPECT_EQ(row->GetProperty().GetBoolValue(), c.toggle) << c.text;
        // Setting a value by text also moves the value that modification is measured against, so
        // even a toggle that has just flipped counts as unmodified.
        EXPECT_FALSE(row->IsModified()) << c.text;
    }
}

TEST_F(PropertyEditors, OwnChoicesAreOffsetByThree)
{
    // The item id is the value plus 3: None (0) becomes item 3 and Yes (1) item 4. The value -3
    // would give item id 0, which a juce::ComboBox keeps for "nothing selected", so that choice is
    // left out. The choice with an empty text is left out as well, and two of the four remain.
    const TernProperty property({{0, L"None"}, {1, L"Yes"}, {-3, L"Never shown"}, {2, L""}}, TernProperty::kChoice,
                                L"Odd", "Ad.OddEven", true, 1, true, false);
    std::unique_ptr<TernPropertyComponent> row = property.CreateComponent(false);
    auto& list = As<TernListPropertyComponent>(row).GetWrapper();
    juce::ComboBox& combo = list.GetCombo();
    ASSERT_EQ(combo.getNumItems(), 2);
    EXPECT_EQ(combo.getItemId(0), 3);
    EXPECT_EQ(combo.getItemId(1), 4);
    EXPECT_EQ(combo.getSelectedId(), 4);
    EXPECT_EQ(list.GetChoiceValue(), 1);

    Counter counter;
    row->AddListener(&counter);
    // The combo changes silently and its handler is then called by hand. The one counted
    // notification therefore comes from the handler, with no second one from the combo itself.
    combo.setSelectedId(3, juce::dontSendNotification);
    list.comboBoxChanged(&combo); // the user's choice
    EXPECT_EQ(row->GetProperty().GetIntValue(), 0);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_TRUE(row->IsModified());
    row->RevertValue();
    EXPECT_EQ(combo.getSelectedId(), 4);

    row->SetValueText(L"", L"");
    EXPECT_EQ(combo.getSelectedId(), 0);
    // With nothing selected the value reads 0, the same as for the choice None. Only the selected
    // item id tells the two apart: 0 here, 3 after the text "0" below.
    EXPECT_EQ(list.GetChoiceValue(), 0);
    row->SetValueText(L"0", L"");
    EXPECT_EQ(combo.getSelectedId(), 3);
    row->SetValueText(L"x", L""); // unreadable: kept
    EXPECT_EQ(combo.getSelectedId(), 3);
    row->SetValueText(L"9", L""); // no item: nothing selected
    EXPECT_EQ(list.GetChoiceValue(), 0);
}

TEST_F(PropertyEditors, ChoicesAndSeveralChoicesFromTheServerValueList)
{
    PropertyDesk desk;
    // The scripted list holds the ids 3, 5 and 7, where 5 has an empty text. It must be queued
    // before the first row is created, because creating the row fills its combo. The
    // several-choices row further down expects the same entries.
    terntest::DeskServer().Queue(155, ListAnswer(2, {{"i:3", "s:Three"}, {"i:5", "s:"}, {"i:7", "s:Seven"}}));

    std::unique_ptr<TernPropertyComponent> choice = Typed(TernProperty::kChoice, 7, 40).CreateComponent(false);
    juce::ComboBox& combo = As<TernListPropertyComponent>(choice).GetWrapper().GetCombo();
    ASSERT_EQ(combo.getNumItems(), 2); // the empty text left out
    // Choices from a value list use their own ids as item ids, without the offset of 3 that a
    // property's own choices get. Value 7 is therefore item 7, not item 10.
    EXPECT_EQ(combo.getItemId(0), 3);
    EXPECT_EQ(combo.getSelectedId(), 7);

    TernProperty several = Typed(TernProperty::kChoices, 0, 40);
    // The empty entry and the x name no choice and are skipped in the displayed text. Storing the
    // row without opening its dialog must still give back the text exactly as it was, odd entries
    // included.
    several.SetTextValue(L"3,,x,7");
    std::unique_ptr<TernPropertyComponent> row = several.CreateComponent(false);
    auto& multi = As<TernMultiListPropertyComponent>(row);
    EXPECT_EQ(multi.GetWrapper().GetText().getText(), "Three,Seven");
    row->StoreValue();
    EXPECT_EQ(row->GetProperty().GetTextValue(), L"3,,x,7");
    // The texts follow the order of the ids in the value, not the order of the list: 7 gives
    // Seven, 9 is unknown and skipped, 3 gives Three.
    EXPECT_EQ(TernMultiListPropertyComponent::GetDisplayText(40, L"7,9,3"), L"Seven,Three");
    row->SetValueText(L"5", L"");
    EXPECT_EQ(multi.GetWrapper().GetText().getText(), ""); // an entry with an empty text
    EXPECT_FALSE(row->IsModified());
}

TEST_F(PropertyEditors, SeveralChoicesDialogGivesTheCheckedIds)
{
    PropertyDesk desk;
    terntest::DeskServer().Queue(155, ListAnswer(2, {{"i:3", "s:Three"}, {"i:7", "s:Seven"}, {"i:9", "s:Nine"}}));
    terntest::ScriptedDialogBackend dialogs;

    // The ids in the text decide which list rows start checked, whatever their order: 3 checks row
    // 0, 7 is missing so row 1 stays unchecked, and x is skipped.
    TernMultiListPropertyComponent::InternalMultiListDialog dialog(40, L"9,x,3");
    EXPECT_EQ(dialog.getWidth(), 395);
    EXPECT_EQ(dialog.getHeight(), 285);
    ASSERT_EQ(dialog.GetModel().getNumRows(), 3);
    EXPECT_TRUE(dialog.GetModel().IsItemChecked(0));
    EXPECT_FALSE(dialog.GetModel().IsItemChecked(1));
    dialog.buttonClicked(&dialog.GetButton("btOk")); // no dialog running: nothing
    EXPECT_EQ(dialog.GetResultText(), L"");

    // Through the row: Ok with nothing checked gives "", which becomes the value.
    TernProperty several = Typed(TernProperty::kChoices, 0, 40);
    several.SetTextValue(L"3,7");
    std::unique_ptr<TernPropertyComponent> row = several.CreateComponent(false);
    Counter counter;
    row->AddListener(&counter);
    std::vector<std::wstring> results;
    // Stands in for the user: the backend calls this with the dialog's content when the row opens
    // its dialog, and the buttons are pressed in here while the dialog counts as running. That is
    // why Ok gives a result here, unlike the direct press above.
    dialogs.OnDialog = [&](OvJuceDialogComponent& content) {
        auto& shown = dynamic_cast<TernMultiListPropertyComponent::InternalMultiListDialog&>(content);
        shown.buttonClicked(&shown.GetButton("btDeselectAll"));
        shown.buttonClicked(&shown.GetButton("btOk"));
        results.push_back(shown.GetResultText());
    };
    auto& wrapper = As<TernMultiListPropertyComponent>(row).GetWrapper();
    wrapper.buttonClicked(&wrapper.GetButton());
    // A result text is also empty before Ok is pressed, so comparing the text alone would prove
    // little. The list with exactly one entry shows that the dialog was opened once.
    EXPECT_EQ(results, std::vector<std::wstring>({L""}));
    EXPECT_EQ(row->GetProperty().GetTextValue(), L"");
    EXPECT_EQ(wrapper.GetText().getText(), "");
    EXPECT_EQ(counter.calls, 1);
    EXPECT_TRUE(row->IsModified());
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].dialogTitle, L"Field");
    EXPECT_FALSE(dialogs.calls[0].resizable);

    // Select All, then Ok: every id in list order; Cancel keeps the value.
    dialogs.OnDialog = [&](OvJuceDialogComponent& content) {
        auto& shown = dynamic_cast<TernMultiListPropertyComponent::InternalMultiListDialog&>(content);
        shown.buttonClicked(&shown.GetButton("btSelectAll"));
        shown.buttonClicked(&shown.GetButton("btOk"));
    };
    wrapper.buttonClicked(&wrapper.GetButton());
    EXPECT_EQ(row->GetProperty().GetTextValue(), L"3,7,9");
    dialogs.OnDialog = [&](OvJuceDialogComponent& content) {
        auto& shown = dynamic_cast<TernMultiListPropertyComponent::InternalMultiListDialog&>(content);
        shown.buttonClicked(&shown.GetButton("btCancel"));
    };
    wrapper.buttonClicked(&wrapper.GetButton());
    EXPECT_EQ(row->GetProperty().GetTextValue(), L"3,7,9");
    // The count stands at 1 after Deselect All with Ok and goes to 2 after Select All with Ok.
    // Cancel adds nothing.
    EXPECT_EQ(counter.calls, 2);
}

TEST_F(PropertyEditors, NumbersCompareTheirTextAndStoreTheLeadingNumber)
{
    const TernProperty decimal(TernProperty::kDecimal, L"Price", "Pub.Price", true, 2.5, true, false);
    std::unique_ptr<TernPropertyComponent> row = decimal.CreateComponent(false);
    auto& number = As<TernDecimalPropertyComponent>(row).GetWrapper();
    EXPECT_EQ(number.GetEditor().getText(), "2.5");
    // 2.50 and 2.5 are the same number, but the row compares texts and so counts as modified.
    // Return then notifies although the stored number stays 2.5, and the revert brings back the
    // original spelling.
    number.GetEditor().setText("2.50", juce::dontSendNotification);
    EXPECT_TRUE(row->IsModified());
    Counter counter;
    row->AddListener(&counter);
    number.textEditorReturnKeyPressed(number.GetEditor());
    EXPECT_EQ(counter.calls, 1);
    EXPECT_DOUBLE_EQ(row->GetProperty().GetDoubleValue(), 2.5);
    row->RevertValue();
    EXPECT_EQ(number.GetEditor().getText(), "2.5");
    EXPECT_FALSE(row->IsModified());

    const TernProperty integer(TernProperty::kInteger, L"Copies", "Ig.Copies", true, 12, true, false);
    // Created as a filter row, the editor has a second number field, and SetValueText fills both:
    // the first text goes to the first value, the second text to the second value.
    std::unique_ptr<TernPropertyComponent> filter = integer.CreateComponent(true);
    filter->SetValueText(L"3", L"8");
    EXPECT_EQ(filter->GetProperty().GetIntValue(), 3);
    EXPECT_EQ(filter->GetProperty().GetSecondIntValue(), 8);
    auto& wrapper = As<TernNumericPropertyComponent>(filter).GetWrapper();
    wrapper.GetSecondEditor()->setText("9", juce::dontSendNotification);
    Counter filterCounter;
    filter->AddListener(&filterCounter);
    // The field was changed silently, so losing the focus is what stores the 9 in the property.
    wrapper.textEditorFocusLost(*wrapper.GetSecondEditor());
    EXPECT_EQ(filter->GetProperty().GetSecondIntValue(), 9);
    EXPECT_EQ(filterCounter.calls, 0); // the second field tells nobody
}

TEST_F(PropertyEditors, PathRevertNotifiesOnceLater)
{
    // The temporary directory and its parent give two different absolute paths without the test
    // having to create files.
    const juce::File start = juce::File::getSpecialLocation(juce::File::tempDirectory);
    const TernProperty property(TernProperty::kPath, L"Folder", "X.Folder", true,
                                std::wstring(start.getFullPathName().toWideCharPointer()), true, false);
    std::unique_ptr<TernPropertyComponent> row = property.CreateComponent(false);
    auto& path = As<TernPathPropertyComponent>(row).GetWrapper();
    EXPECT_EQ(path.GetPathText(), start.getFullPathName());
    Counter counter;
    row->AddListener(&counter);
    path.GetChooser().setCurrentFile(start.getParentDirectory(), false, juce::dontSendNotification);
    EXPECT_TRUE(row->IsModified());
    // The path and the unmodified state are back at once, but the notification waits for the
    // message loop. The count is therefore still 0 directly after the revert and rises only while
    // pumping.
    row->RevertValue();
    EXPECT_EQ(path.GetPathText(), start.getFullPathName());
    EXPECT_FALSE(row->IsModified());
    EXPECT_EQ(counter.calls, 0);
    EXPECT_TRUE(PumpUntil([&] { return counter.calls > 0; }));
    // PumpUntil stops at the first notification. The further 50 ms give a second one time to
    // arrive, so that the count of 1 below means once and not merely "at least once".
    Pump(50);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(row->GetProperty().GetTextValue(), std::wstring(start.getFullPathName().toWideCharPointer()));

    row->SetValueText(L"relative/folder", L""); // names no file
    EXPECT_EQ(path.GetPathText(), "");
}

TEST_F(PropertyEditors, BetweenGivesNumbersASecondFieldAndDatesAndColoursNone)
{
    struct Case {
        int32_t type;
        bool second;
    };
    // Types 2 and 3 are the number rows, 4 the date row and 8 the colour row. The flag tells
    // whether operator 10 brings up a second field.
    for (const Case& c : {Case{2, true}, Case{3, true}, Case{4, false}, Case{8, false}}) {
        TernProperty property(c.type, L"Field", "K.Field", true, 0, true, false);
        std::unique_ptr<TernPropertyComponent> row = property.CreateComponent(true);
        row->setSize(400, 22);
        EXPECT_EQ(row->GetFilterOperator(), 19);
        // Relies on the order of the children: the row's second child holds the operator combo and
        // the fields, and the first child in it is a value field. It starts disabled, because a
        // new filter row has operator 19, which takes no value.
        juce::Component* holder = row->getChildComponent(1);
        EXPECT_FALSE(holder->getChildComponent(0)->isEnabled()) << c.type;
        // The operator itself reads 10 at once, while enabling and showing the fields waits for
        // the message loop. Checks on the fields therefore go through PumpUntil first.
        row->SetFilterOperator(10); // as a stored filter gives it: the fields follow later
        EXPECT_EQ(row->GetFilterOperator(), 10);
        ASSERT_TRUE(PumpUntil([&] { return holder->getChildComponent(0)->isEnabled(); })) << c.type;
        int visible = 0;
        for (juce::Component* child : holder->getChildren())
            visible += child->isVisible() ? 1 : 0;
        EXPECT_EQ(visible, c.second ? 3 : 2) << c.type; // combo, field(s)
        if (c.type == 2 || c.type == 3) {
            auto& wrapper = dynamic_cast<TernNumberPropertyComponent&>(*row).GetWrapper();
            EXPECT_TRUE(wrapper.GetEditor().isEnabled());
            EXPECT_TRUE(wrapper.GetSecondEditor()->isEnabled());
            // Leaving operator 10 has to undo its effect: 6 hides the second field but keeps the
            // first enabled, and 19 disables the first one too.
            row->SetFilterOperator(6);
            ASSERT_TRUE(PumpUntil([&] { return !wrapper.GetSecondEditor()->isVisible(); }));
            EXPECT_TRUE(wrapper.GetEditor().isEnabled());
            row->SetFilterOperator(19);
            ASSERT_TRUE(PumpUntil([&] { return !wrapper.GetEditor().isEnabled(); }));
        }
        if (c.type == 4) {
            EXPECT_EQ(row->GetProperty().GetSecondDateValue(), "");
            EXPECT_TRUE(As<TernDatePropertyComponent>(row).GetWrapper().GetDateField().isEnabled());
        }
        if (c.type == 8) {
            EXPECT_EQ(row->GetProperty().GetSecondIntValue(), 0);
        }
    }
}

// The operator and choice combos are drawn flat on the light rows, but their lists open
// in the popup colours every other list of the palettes has.
TEST_F(PropertyEditors, OperatorListsOpenInThePalettesPopupColours)
{
    TernProperty property(2, L"Field", "K.Field", true, 0, true, false);
    std::unique_ptr<TernPropertyComponent> row = property.CreateComponent(true);
    // Searches the component tree depth first and gives the first combo found, or null. It is a
    // std::function because a lambda held in an auto variable cannot name itself in order to
    // recurse.
    std::function<juce::ComboBox*(juce::Component&)> firstCombo = [&](juce::Component& c) -> juce::ComboBox* {
        if (auto* combo = dynamic_cast<juce::ComboBox*>(&c)) return combo;
        for (juce::Component* child : c.getChildren())
            if (juce::ComboBox* combo = firstCombo(*child)) return combo;
        return nullptr;
    };
    juce::ComboBox* operators = firstCombo(*row);
    ASSERT_NE(operators, nullptr);
    juce::LookAndFeel& palettes = juce::LookAndFeel::getDefaultLookAndFeel();
    // Guards the comparison below: if both were the same look-and-feel object, its colours would
    // be compared with themselves and the loop would prove nothing.
    ASSERT_NE(&operators->getLookAndFeel(), &palettes); // the rows' own look
    for (int id : {juce::PopupMenu::backgroundColourId, juce::PopupMenu::textColourId,
                   juce::PopupMenu::highlightedBackgroundColourId, juce::PopupMenu::highlightedTextColourId})
        EXPECT_EQ(operators->getLookAndFeel().findColour(id), palettes.findColour(id)) << std::hex << id;
}

TEST_F(PropertyEditors, EmptyDateFieldGivesAnEmptyDateText)
{
    TernProperty property(TernProperty::kDate, L"Closing", "Pi.Closing", true, std::string("2026-12-01"), true, false);
    std::unique_ptr<TernPropertyComponent> row = property.CreateComponent(false);
    auto& date = As<TernDatePropertyComponent>(row).GetWrapper();
    EXPECT_EQ(date.GetDateText(), "2026-12-01");
    EXPECT_FALSE(row->IsModified());

    row->ClearValue();
    // The date field uses time 0 as its mark for "no date", and the row must turn that into an
    // empty text and not into a day in 1970.
    EXPECT_EQ(date.GetDateField().GetDate().toMilliseconds(), 0);
    EXPECT_EQ(row->GetProperty().GetDateValue(), ""); // not the date of time 0
    EXPECT_FALSE(row->IsModified());

    row->SetValueText(L"2026-02-03", L"");
    EXPECT_EQ(row->GetProperty().GetDateValue(), "2026-02-03");
    // A default juce::Time is time 0, so this empties the field the way a user would. Unlike
    // ClearValue it leaves the row modified, and the property changes only with StoreValue.
    date.GetDateField().SetDate(juce::Time());
    EXPECT_TRUE(row->IsModified());
    row->StoreValue();
    EXPECT_EQ(row->GetProperty().GetDateValue(), "");
    // StoreValue wrote the empty text to the property but did not move the value to go back to.
    // The revert therefore returns to 2026-02-03, the last value set by SetValueText.
    row->RevertValue();
    EXPECT_EQ(date.GetDateText(), "2026-02-03");

    TernProperty none(TernProperty::kDate, L"Closing", "Pi.Closing", true, std::string("not a date"), true, false);
    std::unique_ptr<TernPropertyComponent> unreadable = none.CreateComponent(false);
    EXPECT_EQ(As<TernDatePropertyComponent>(unreadable).GetWrapper().GetDateText(), "");
}

TEST_F(PropertyEditors, ColourRowKeepsRgbAndReadsItsText)
{
    TernProperty property(TernProperty::kColour, L"Colour", "Of.Colour", true, 0x12345678, true, false);
    std::unique_ptr<TernPropertyComponent> row = property.CreateComponent(false);
    auto& swatch = As<TernColourPropertyComponent>(row).GetWrapper().GetSwatch();
    // Only the low 24 bits are kept: 0x12345678 becomes 0x345678.
    EXPECT_EQ(swatch.GetValue(), 0x345678);
    // The text is a decimal number; 16711680 is 0xFF0000. An empty text gives 0 further down,
    // whereas an unreadable one keeps the colour.
    row->SetValueText(L"16711680", L"");
    EXPECT_EQ(row->GetProperty().GetIntValue(), 0xFF0000);
    row->SetValueText(L"red", L""); // unreadable: kept
    EXPECT_EQ(swatch.GetValue(), 0xFF0000);
    row->SetValueText(L"", L"");
    EXPECT_EQ(swatch.GetValue(), 0);

    // A colour picked in the selector is stored and told; its alpha is dropped.
    Counter counter;
    row->AddListener(&counter);
    As<TernColourPropertyComponent>(row).GetWrapper().ColourSelected(0xFF102030u);
    EXPECT_EQ(row->GetProperty().GetIntValue(), 0x102030);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_TRUE(row->IsModified());
    // Goes back to 0, which the last SetValueText left, and not to the colour the property was
    // created with.
    row->RevertValue();
    EXPECT_EQ(row->GetProperty().GetIntValue(), 0);
}

TEST_F(PropertyEditors, TabsTellTheirListenersLastAddedFirst)
{
    // Writes its name and the tab index into a log shared by the listeners, so one list shows both
    // who was told and in which order.
    struct Tabs : TernTabbedComponent::Listener {
        std::vector<std::string>* log;
        std::string name;
        void TabChanged(int index) override { log->push_back(name + std::to_string(index)); }
    };
    std::vector<std::string> log;
    Tabs a, b;
    a.log = b.log = &log;
    a.name = "a";
    b.name = "b";
    TernTabbedComponent tabs;
    tabs.AddListener(&a);
    tabs.AddListener(&b);
    // Adding a again and adding null must change nothing. The expected log has a single a1, and it
    // comes after b1, so the repeated listener keeps its first place and does not move to the end.
    tabs.AddListener(&a);
    tabs.AddListener(nullptr);
    // The last argument hands the new component to the tab component, which deletes it with the
    // tab.
    tabs.addTab("Filter", juce::Colours::white, new juce::Component(), true);
    tabs.addTab("Properties", juce::Colours::white, new juce::Component(), true);
    // The first tab added becomes the current one, which may already tell the listeners. Clearing
    // the log leaves only the changes made below.
    log.clear();
    tabs.setCurrentTabIndex(1);
    EXPECT_EQ(log, std::vector<std::string>({"b1", "a1"}));
    tabs.RemoveListener(&b);
    tabs.setCurrentTabIndex(0);
    EXPECT_EQ(log, std::vector<std::string>({"b1", "a1", "a0"}));
}

} // namespace propertyeditorstest
