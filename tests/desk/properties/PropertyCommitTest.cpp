// The item panel against the demo stand-in: what one finished edit sends (171) for the
// selected items, how the answer is applied, a refused write, aux-data records, and the
// rebuild after a reload-flagged property.
#include "OvItemsList.h"
#include "PropertyTestSupport.h"
#include "TernBooleanPropertyComponent.h"
#include "TernObjectPropertyEI.h"
#include "TernObjectPropertyLibrary.h"
#include "TernPropertyItemPanel.h"
#include "TernTextPropertyComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace propertycommittest {

using namespace propertytest;

struct Commits : TernPropertyItemPanel::Listener {
    int calls = 0;
    void PropertiesCommitted() override { ++calls; }
};

// Returns the first row with this key. When a second row has the same key, the test must keep its
// own pointer to it.
TernPropertyComponent* RowOf(const TernPropertyPanel& panel, const std::string& key)
{
    for (TernPropertyComponent* row : panel.GetPropertyComponents())
        if (row->GetProperty().GetKey() == key)
            return row;
    return nullptr;
}

// The row must not be null, and the reference cast throws std::bad_cast for a row that is not a
// text row.
TernTextPropertyComponent::InternalWrapperComponent& TextOf(TernPropertyComponent* row)
{
    return dynamic_cast<TernTextPropertyComponent&>(*row).GetWrapper();
}

// Types `text` into a text row and leaves it.
void Edit(TernPropertyComponent* row, const juce::String& text)
{
    auto& wrapper = TextOf(row);
    // Setting the text tells nobody; only the focus loss below finishes the edit and lets the
    // panel send it. Tests that want a pending edit stop after this step.
    wrapper.GetEditor().setText(text, juce::dontSendNotification);
    wrapper.textEditorFocusLost(wrapper.GetEditor());
}

// The parameter lists belong to the requests, so the caller keeps the vector in a variable for as
// long as it reads them.
std::vector<const ovs__array*> Sent171(const std::vector<ternpeers::StandinRequest>& requests)
{
    std::vector<const ovs__array*> sent;
    for (const auto& request : requests)
        if (request.request && request.request->mCommandType == 171)
            sent.push_back(request.request->mParams);
    return sent;
}

// A null list gives an empty vector, so a missing id list fails the comparison instead of crashing
// the test.
std::vector<int> Ints(const ovs__array* list)
{
    std::vector<int> out;
    for (int i = 0; list && i < list->__size; ++i)
        out.push_back(list->GetIntAt(static_cast<size_t>(i)));
    return out;
}

// The demo session, the user holding `privileges`, and a panel over items the kind's
// search lists.
struct CommitDesk : PropertyDesk {
    explicit CommitDesk(const std::vector<int>& privileges) : PropertyDesk(privileges)
    {
        panel.setSize(400, 600);
        panel.AddListener(&commits);
    }
    // The items come back in the order of ids, not of the list, and an id that is not listed is
    // skipped; callers therefore check the size. The pointers are the list's own items, so the
    // list must outlive their use.
    template <class Kind> std::vector<TernItem*> Search(Kind& kind, OvItemsList& list, const std::vector<int>& ids)
    {
        kind.Search({}, list);
        std::vector<TernItem*> items;
        for (int id : ids)
            for (TernItem* item : list.GetItems())
                if (item->GetId() == id)
                    items.push_back(item);
        // Drains the search's own request, so that the next read holds only what an edit sends.
        static_cast<void>(terntest::DeskServer().Requests());
        return items;
    }
    TernPropertyItemPanel panel;
    Commits commits;
    RecordedErrors errors;
};

TEST(PropertyCommit, NameOfThreeItemsGoesInOneCommandAndRefreshesTheirItems)
{
    CommitDesk desk({1007});
    TernObjectPropertyEI kind;
    OvItemsList list{6, 0, 0};
    // Deliberately not in ascending order: the command must carry the ids in the order in which
    // the items were shown.
    const std::vector<TernItem*> items = desk.Search(kind, list, {22, 21, 23});
    ASSERT_EQ(items.size(), 3u);
    desk.panel.ShowItems(items);
    TernPropertyComponent* name = RowOf(desk.panel, "Ei.ItemName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(TextOf(name).GetEditor().getText(), ""); // the names differ
    // The grey background marks a field whose items hold different values.
    EXPECT_EQ(name->findColour(TernPropertyComponent::kBackgroundColourId), juce::Colour(0xFFD3D3D3));

    Edit(name, "Shared");
    const auto requests = terntest::DeskServer().Requests();
    const auto sent = Sent171(requests);
    // One command for all three items, not one each. Its fields are the kind, the ids, the
    // property key and the new value.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->GetIntAt(0), 6);
    EXPECT_EQ(Ints(sent[0]->GetArrayAt(1)), std::vector<int>({22, 21, 23}));
    EXPECT_EQ(sent[0]->GetCStringAt(2), "Ei.ItemName");
    EXPECT_EQ(sent[0]->GetStringAt(3), L"Shared");
    EXPECT_TRUE(desk.errors.reports.empty());
    // The answer ends the edit: the row counts as unmodified, and the listener hears of one
    // commit, not three.
    EXPECT_FALSE(name->IsModified());
    EXPECT_EQ(desk.commits.calls, 1);
    for (int id : {21, 22, 23})
        EXPECT_EQ(terntest::DeskServer().Demo()->EiName(id), L"Shared");
    for (TernItem* item : list.GetItems()) // the listed items took the answer's records
        if (item->GetId() >= 21 && item->GetId() <= 23) {
            EXPECT_EQ(item->GetName(), L"Shared");
        }

    // Leaving a field unchanged sends nothing.
    TextOf(name).textEditorFocusLost(TextOf(name).GetEditor());
    const auto later = terntest::DeskServer().Requests();
    EXPECT_TRUE(Sent171(later).empty());
    EXPECT_EQ(desk.commits.calls, 1);

    desk.panel.ShowItems({});
    EXPECT_TRUE(desk.panel.IsEmpty());
    EXPECT_TRUE(desk.panel.GetItems().empty());
}

TEST(PropertyCommit, BooleanGoesAsIntAndARefusedWriteRevertsTheRow)
{
    CommitDesk desk({1007, 1093});
    TernObjectPropertyEI kind;
    OvItemsList list{6, 0, 0};
    const std::vector<TernItem*> items = desk.Search(kind, list, {21});
    ASSERT_EQ(items.size(), 1u);
    desk.panel.ShowItem(items[0]);
    TernPropertyComponent* print = RowOf(desk.panel, "Ei.Channel1");
    ASSERT_NE(print, nullptr);
    auto& toggle = dynamic_cast<TernBooleanPropertyComponent&>(*print).GetWrapper();
    ASSERT_FALSE(toggle.GetToggle().getToggleState());

    // The state is set silently and the click handler called by hand, so exactly one edit is
    // finished.
    toggle.GetToggle().setToggleState(true, juce::dontSendNotification);
    toggle.buttonClicked(&toggle.GetToggle());
    const auto requests = terntest::DeskServer().Requests();
    const auto sent = Sent171(requests);
    ASSERT_EQ(sent.size(), 1u);
    // The value travels as an int object, so true must arrive as 1; a boolean type would fail this
    // cast.
    const auto* value = dynamic_cast<const xsd__int_*>(sent[0]->GetAt(3));
    ASSERT_NE(value, nullptr) << "an int, not a boolean";
    EXPECT_EQ(value->__item, 1);
    // The store knows no channel key: the server's text is shown and the row goes back.
    ASSERT_EQ(desk.errors.reports.size(), 1u);
    EXPECT_NE(desk.errors.reports[0].find(L"Unknown property: Ei.Channel1"), std::wstring::npos)
        << desk.errors.reports[0];
    // The toggle, the property behind it and the modified mark all go back; a row left modified
    // would be sent again with the next commit.
    EXPECT_FALSE(toggle.GetToggle().getToggleState());
    EXPECT_FALSE(print->GetProperty().GetBoolValue());
    EXPECT_FALSE(print->IsModified());
    // A refused write does not count as a commit, and the panel must have left its committing
    // state or later edits would be held up.
    EXPECT_EQ(desk.commits.calls, 0);
    EXPECT_FALSE(desk.panel.IsCommitting());
}

TEST(PropertyCommit, AuxDataGoesAsARecordWithoutAValueWhenTheTypeHasNone)
{
    CommitDesk desk({1091});
    TernObjectPropertyLibrary kind;
    OvItemsList list{8, 0, 0};
    const std::vector<TernItem*> items = desk.Search(kind, list, {70});
    ASSERT_EQ(items.size(), 1u);
    desk.panel.ShowItem(items[0]);
    TernPropertyComponent* family = RowOf(desk.panel, "Library.AuxData");
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(TextOf(family).GetEditor().getText(), "News");

    Edit(family, "Features");
    auto requests = terntest::DeskServer().Requests();
    auto sent = Sent171(requests);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->GetIntAt(0), 8);
    EXPECT_EQ(sent[0]->GetCStringAt(2), "Library.AuxData");
    // For aux data the value field holds a record: field 0 is the type, 11 here, and field 1 the
    // text.
    const ovs__array* record = sent[0]->GetArrayAt(3);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetIntAt(0), 11);
    EXPECT_EQ(record->GetStringAt(1), L"Features");
    EXPECT_EQ(desk.commits.calls, 1);
    // Builds the rows anew from the held item, so the text below comes from the item and not from
    // what was typed into the old editor.
    desk.panel.Reload(); // the held item took the answer's record
    EXPECT_EQ(TextOf(RowOf(desk.panel, "Library.AuxData")).GetEditor().getText(), "Features");

    // A type without an aux-data value (9): the record goes without field 1.
    const TernProperty noValue(11, TernProperty::kUtf8Text, L"Family code", "Library.AuxData", 0, true, nullptr, true,
                               false);
    std::vector<std::unique_ptr<TernPropertyComponent>> rows;
    rows.push_back(noValue.CreateComponent(false));
    // Taken before the row is moved into the panel; moving the unique_ptr does not move the row
    // itself, so the pointer stays good.
    TernPropertyComponent* code = rows.back().get();
    // This row does not come from the kind, so the test connects it to the panel by hand; without
    // that its edit would reach nobody.
    code->AddListener(&desk.panel);
    desk.panel.AddPropertyComponents(std::move(rows));
    Edit(code, "N1");
    requests = terntest::DeskServer().Requests();
    sent = Sent171(requests);
    ASSERT_EQ(sent.size(), 1u);
    record = sent[0]->GetArrayAt(3);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetIntAt(0), 11);
    // The record may either end after the type or hold an explicit empty value in field 1.
    EXPECT_TRUE(record->__size < 2 || dynamic_cast<const ovs__empty*>(record->GetAt(1))) << "no value";
    EXPECT_TRUE(desk.errors.reports.empty());
}

TEST(PropertyCommit, ReloadFlaggedRowCommitsTheOtherEditsThenRebuildsTheRows)
{
    CommitDesk desk({1007});
    TernObjectPropertyEI kind;
    OvItemsList list{6, 0, 0};
    const std::vector<TernItem*> items = desk.Search(kind, list, {21});
    ASSERT_EQ(items.size(), 1u);
    desk.panel.ShowItem(items[0]);
    // Counted before the extra row is added, as the measure for the rebuilt panel.
    const size_t kindRows = desk.panel.GetPropertyComponents().size();
    TernPropertyComponent* section = RowOf(desk.panel, "Ei.AuxData1");
    ASSERT_NE(section, nullptr);
    // Without the focus loss this edit stays pending; it is sent only because the other row's
    // commit takes it along.
    TextOf(section).GetEditor().setText("Arts", juce::dontSendNotification); // edited, not left

    // The extra row uses the same key as the kind's own name row, so RowOf would find the other
    // one; the test edits it through its own pointer.
    const TernProperty reloading(TernProperty::kText, L"Name again", "Ei.ItemName", true, L"Front page", true, true);
    std::vector<std::unique_ptr<TernPropertyComponent>> rows;
    rows.push_back(reloading.CreateComponent(false));
    TernPropertyComponent* name = rows.back().get();
    name->AddListener(&desk.panel);
    desk.panel.AddPropertyComponents(std::move(rows));
    // The rebuild replaces the rows during this call, so name and section must not be used
    // afterwards; the checks below look the rows up again.
    Edit(name, "Renamed");

    std::vector<std::string> keys;
    const auto requests = terntest::DeskServer().Requests();
    for (const ovs__array* params : Sent171(requests))
        keys.push_back(params->GetCStringAt(2));
    // The finished edit goes first and the pending one after it, both before the rebuild could
    // discard the typed text.
    EXPECT_EQ(keys, std::vector<std::string>({"Ei.ItemName", "Ei.AuxData1"}));
    EXPECT_EQ(desk.commits.calls, 2);
    EXPECT_EQ(desk.panel.GetHolder().GetSections().size(), 1u); // rebuilt from the kind
    // The extra row is gone, since the rebuild asks the kind for its rows and not the old panel.
    EXPECT_EQ(desk.panel.GetPropertyComponents().size(), kindRows);
    EXPECT_EQ(TextOf(RowOf(desk.panel, "Ei.ItemName")).GetEditor().getText(), "Renamed");
    EXPECT_EQ(TextOf(RowOf(desk.panel, "Ei.AuxData1")).GetEditor().getText(), "Arts");
    EXPECT_TRUE(desk.errors.reports.empty());
}

TEST(PropertyCommit, ShowingOtherItemsCommitsThePendingEditFirst)
{
    CommitDesk desk({1007});
    TernObjectPropertyEI kind;
    OvItemsList list{6, 0, 0};
    const std::vector<TernItem*> items = desk.Search(kind, list, {21, 22});
    ASSERT_EQ(items.size(), 2u);
    desk.panel.ShowItem(items[0]);
    // Typed but not left, so nothing has been sent when the next item is shown.
    TextOf(RowOf(desk.panel, "Ei.ItemName")).GetEditor().setText("Pending", juce::dontSendNotification);
    desk.panel.ShowItem(items[1]);
    const auto requests = terntest::DeskServer().Requests();
    const auto sent = Sent171(requests);
    ASSERT_EQ(sent.size(), 1u);
    // By the time of sending the panel has been asked to show item 22, yet the command must still
    // name 21.
    EXPECT_EQ(Ints(sent[0]->GetArrayAt(1)), std::vector<int>({21})); // for the item it was made on
    EXPECT_EQ(terntest::DeskServer().Demo()->EiName(21), L"Pending");
    // The new row shows the name of item 22 from the store, so the pending text did not carry
    // over.
    EXPECT_EQ(TextOf(RowOf(desk.panel, "Ei.ItemName")).GetEditor().getText(),
              juce::String(terntest::DeskServer().Demo()->EiName(22).c_str()));
    // A copy for the comparison, because the next call passes the panel the very list that it is
    // about to replace.
    const std::vector<TernItem*> held = desk.panel.GetItems();
    desk.panel.ShowItems(desk.panel.GetItems()); // the held list itself: kept alive
    EXPECT_EQ(desk.panel.GetItems(), held);
    EXPECT_FALSE(desk.panel.IsEmpty());
    // A null item empties the panel, just as an empty list does.
    desk.panel.ShowItem(nullptr);
    EXPECT_TRUE(desk.panel.IsEmpty());
}

} // namespace propertycommittest
