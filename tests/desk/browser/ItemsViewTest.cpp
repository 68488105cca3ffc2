// The items view against the demo store: tabs by kind and configuration, the empty tab
// of a query without results, the context id, the panel state around a second query
// (its keys and round trips), tab changes, and server changes.
#include "BrowserTestSupport.h"
#include "TernDisplayStatusManager.h"
#include "TernGlobalData.h"
#include "TernItemsView.h"
#include "TernLoginData.h"
#include "queries/QueryTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace itemsviewtest {

using querytest::Row;

// Stored query ids of the demo store. The view takes its name from the query it shows, so the
// tests below spell the same numbers inside TernItemsView60, 65 and 66; change both together.
constexpr int kEisOfEveryConfiguration = 65, kDocumentsNeverMade = 66, kAllDocuments = 60;

// The stand-in's 95 and 96 since the last call: the key of each, in order.
struct PrefTraffic {
    std::vector<std::string> sequence; // "95 <key>", "96 <key>" and the other command ids
    // Appends one entry per readable request to whatever sequence already holds, in the order the
    // requests were received. Call it right after the step under test, or later traffic is mixed
    // in.
    void Take()
    {
        for (const auto& r : terntest::DeskServer().Requests()) {
            if (!r.request)
                continue;
            const int command = r.request->mCommandType;
            const ovs__array* params = r.request->mParams;
            // The record list is parameter 1 of a 95 but parameter 0 of a 96. Each lookup passes a
            // null on, so a request without parameters ends as a bare command number instead of a
            // crash.
            const ovs__array* list = params ? params->GetArrayAt(command == 95 ? 1 : 0) : nullptr;
            const ovs__array* record = list ? list->GetArrayAt(0) : nullptr;
            // The key sits in field 3 of a 95 record and in field 10 of a 96 record. Other
            // commands keep only their number, which lets a test find the 267 between the saves
            // and the loads.
            if ((command == 95 || command == 96) && record)
                sequence.push_back(std::to_string(command) + " " +
                                   juce::String(record->GetStringAt(command == 95 ? 3 : 10).c_str()).toStdString());
            else
                sequence.push_back(std::to_string(command));
        }
    }
    // Counts the entries that begin with the prefix. Pass "96 " with its blank: a 96 without a
    // record is stored as plain "96" and is then left out.
    size_t Count(const std::string& prefix) const
    {
        size_t n = 0;
        for (const std::string& s : sequence)
            n += s.rfind(prefix, 0) == 0;
        return n;
    }
};

// A 267 answer of EIs 21 and 22 (configuration 1), EI 25 (configuration 2) and function
// objects 501 and 502 (type 1): three tabs.
ternpeers::StandinAnswer ThreeTabs()
{
    ternpeers::StandinAnswer answer;
    answer.fill = [](ovs__CResponseData& d) {
        d.mData = querytest::NewArray(d.soap, 3);
        std::vector<Row> found, eis, functions;
        for (const auto& [id, ce] : std::vector<std::pair<int, int>>{{21, 1}, {22, 1}, {25, 2}}) {
            found.push_back({"i:" + std::to_string(id), "i:6"});
            // Field 0 is the kind, 1 the id, 8 the name and 11 the configuration. EIs 21 and 22
            // share configuration 1 and so one tab, while 25 gets its own.
            eis.push_back({"i:6", "i:" + std::to_string(id), "-", "i:2", "i:1", "-", "-", "-",
                           "s:ei" + std::to_string(id), "-", "-", "i:" + std::to_string(ce)});
        }
        querytest::AddRecords(d.mData, 0, 4, found);
        querytest::AddRecords(d.mData, 2, 38, eis);
        // The function objects are given as records only and do not appear in the found list, yet
        // they still get a tab.
        for (int id : {501, 502})
            functions.push_back({"i:4", "i:" + std::to_string(id), "-", "i:1", "-", "-", "-", "-",
                                 "s:f" + std::to_string(id), "-", "-", "-", "i:1"});
        querytest::AddRecords(d.mData, 2, 35, functions);
        d.mData->SetIntAt(1, 5);
        d.mData->FillEmpty();
    };
    return answer;
}

// The fixture shared by the tests: a desk with the view on it, with the start-up traffic already
// dropped so that a test sees only what it causes itself.
struct ViewDesk {
    ViewDesk()
    {
        // The manager is one instance for the whole process, so a disabled flag left by another
        // test would otherwise carry over.
        TernDisplayStatusManager::GetInstance().SetDisabled(false);
        view.setSize(400, 300);
        static_cast<void>(terntest::DeskCommandsReceived());
    }
    // The pointers belong to the view. The next RunQuery replaces its tabs, so fetch them again
    // after it.
    std::vector<OvItemsList*> Tabs() const
    {
        std::vector<OvItemsList*> tabs;
        for (int i = 0; i < view.getNumTabs(); ++i)
            tabs.push_back(view.GetTabList(i));
        return tabs;
    }
    // Declared before the view, so it is built first and destroyed last; the view needs the desk
    // for its whole life.
    querytest::QueryDesk env;
    TernItemsView view;
};

// Writes a null selection down as 0, so that "nothing selected" can be checked like an id.
struct Selections : TernItemsView::TernItemsViewListener {
    void ItemSelected(TernItem* item) override { ids.push_back(item ? item->GetId() : 0); }
    std::vector<int> ids;
};

TEST(ItemsView, AQueryWithoutResultsShowsOneEmptyTabOfItsKind)
{
    ViewDesk desk;
    ASSERT_TRUE(desk.env.demo.loggedIn);
    EXPECT_EQ(desk.view.getName(), "ItemsView");
    // Starts at -1 so that the 0 checked below must have been written by RunQuery.
    int32_t total = -1;
    desk.view.RunQuery(kDocumentsNeverMade, L"", -1, false, &total);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(desk.view.getName(), "TernItemsView66");
    ASSERT_EQ(desk.view.getNumTabs(), 1);
    EXPECT_EQ(desk.view.GetTabList(0)->GetKind(), 7);
    EXPECT_EQ(desk.view.GetTabList(0)->GetItemCount(), 0);
    EXPECT_EQ(desk.view.getTabNames()[0], juce::String(TernItem::GetKindName(7).c_str()));
    EXPECT_TRUE(desk.view.GetItemsOfKind(7, 0).empty());
    EXPECT_EQ(desk.view.GetSelectedItem(), nullptr);
}

// Both tabs have kind 6, so only the extra id, here the configuration, tells them apart in names
// and lookups.
TEST(ItemsView, OneKindInTwoConfigurationsGivesTwoTabsNamedByConfiguration)
{
    ViewDesk desk;
    ASSERT_TRUE(desk.env.demo.loggedIn);
    Selections selections;
    desk.view.AddListener(&selections);
    desk.view.RunQuery(kEisOfEveryConfiguration, L"", -1, false);
    const std::vector<OvItemsList*> tabs = desk.Tabs();
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0]->GetKind(), 6);
    EXPECT_EQ(tabs[1]->GetKind(), 6);
    EXPECT_NE(tabs[0]->GetExtraId(), tabs[1]->GetExtraId());
    // The kind's name, each with its configuration: "Daily CE" (1) by name; 2, which the
    // store does not describe, by number.
    const juce::String kindName(TernItem::GetKindName(6).c_str());
    const juce::String names[] = {desk.view.getTabNames()[0], desk.view.getTabNames()[1]};
    EXPECT_NE(names[0], names[1]);
    for (const juce::String& name : names) EXPECT_TRUE(name.startsWith(kindName + " (")) << name;
    // Accepts either order of the two tabs, since only the presence of the named configuration
    // matters here.
    EXPECT_TRUE(names[0] == kindName + " (Daily CE)" || names[1] == kindName + " (Daily CE)") << names[0] << " / " << names[1];
    EXPECT_EQ(tabs[1]->GetItemCount(), 1);
    // Only the first tab of the kind is returned, not the items of both: the single item of
    // tabs[1] is missing from the expected ids.
    EXPECT_EQ(browsertest::Ids(desk.view.GetItemsOfKind(6, 0)), browsertest::Ids(tabs[0]->GetItems()));
    EXPECT_TRUE(desk.view.GetItemsOfKind(4, 0).empty()); // tabs of other kinds exist
    EXPECT_EQ(desk.view.FindTab(6, 0, tabs[1]->GetExtraId()), tabs[1]);
    EXPECT_EQ(desk.view.FindTab(6, 0, 999), nullptr);

    desk.view.SelectItem(6, 0, tabs[0]->GetExtraId(), 22, false);
    ASSERT_NE(desk.view.GetSelectedItem(), nullptr);
    EXPECT_EQ(desk.view.GetSelectedItem()->GetId(), 22);
    EXPECT_EQ(selections.ids.back(), 22); // the list's selection reached the view's listener
    desk.view.ClearSelection();
    EXPECT_EQ(desk.view.GetSelectedItem(), nullptr);
    // Emptied first, so that front() below is the first notice sent by the second query and not an
    // earlier selection.
    selections.ids.clear();
    desk.view.RunQuery(kDocumentsNeverMade, L"", -1, false);
    EXPECT_EQ(selections.ids.front(), 0); // the tabs went: nothing selected
    // The listener is declared after the desk and so destroyed before it; left registered, the
    // view would keep a pointer to a dead object.
    desk.view.RemoveListener(&selections);
}

TEST(ItemsView, ContextIdIsTheUsersIdForQueryOneElseTheFirstValue)
{
    ViewDesk desk;
    ASSERT_TRUE(desk.env.demo.loggedIn);
    // Only the first value counts: "abc,7" gives 0 and the 7 is not tried. Blanks around a number
    // are ignored, so " 9 " gives 9.
    const struct {
        const wchar_t* values;
        int32_t context;
    } cases[] = {{L"42,abc", 42}, {L"abc,7", 0}, {L"", 0}, {L" 9 ", 9}};
    for (const auto& c : cases) {
        // RunQuery returns the values text as it was given, blanks included.
        EXPECT_EQ(desk.view.RunQuery(kEisOfEveryConfiguration, c.values, -1, false), c.values);
        for (OvItemsList* tab : desk.Tabs())
            EXPECT_EQ(tab->GetContextId(), c.context) << juce::String(c.values);
    }
    // Query 1 runs on two queued answers, its definition (154) and its result (267). Both must be
    // in place before RunQuery.
    terntest::DeskServer().Queue(154, querytest::DefinitionAnswer(0, {{"i:6", "i:0", "i:1", "s:", "s:"}}));
    terntest::DeskServer().Queue(267, ThreeTabs());
    // The value 42 would be the context id for another query, as in the cases above, so a match
    // with the user's id shows that it was passed over.
    desk.view.RunQuery(1, L"42", -1, false);
    ASSERT_EQ(desk.view.getNumTabs(), 3);
    for (OvItemsList* tab : desk.Tabs())
        EXPECT_EQ(tab->GetContextId(), TernLoginData::Instance().GetUserId());
}

// Layouts are filed under the view's name, which changes with the query. The order save, query,
// load is therefore what keeps one query's layouts from landing under another's name.
TEST(ItemsView, ASecondQuerySavesTheFirstsLayoutsBeforeRenamingAndLoadsItsOwnAfter)
{
    ViewDesk desk;
    ASSERT_TRUE(desk.env.demo.loggedIn);
    desk.view.SetStatusEnabled(true);
    EXPECT_TRUE(TernDisplayStatusManager::GetInstance().IsRegistered(&desk.view));
    // One answer for each of the two queries. Both give the same three tabs, so the saved and
    // loaded keys differ only in the view's name.
    terntest::DeskServer().Queue(267, ThreeTabs());
    terntest::DeskServer().Queue(267, ThreeTabs());
    desk.view.RunQuery(kEisOfEveryConfiguration, L"", -1, false);
    ASSERT_EQ(desk.view.getNumTabs(), 3);
    // The function objects carry no kind text: their tab takes the type's name.
    EXPECT_EQ(desk.view.GetTabList(2)->GetKind(), 4);
    // When the store has no name for function type 1, the tab falls back to the kind's number, 4.
    EXPECT_EQ(desk.view.getTabNames()[2],
              juce::String(TernGlobalData::Instance().GetObjFuncTypeName(1).c_str()).isEmpty()
                  ? juce::String(4)
                  : juce::String(TernGlobalData::Instance().GetObjFuncTypeName(1).c_str()));
    EXPECT_TRUE(TernDisplayStatusManager::GetInstance().IsRegistered(desk.view.GetTabList(2)));
    static_cast<void>(terntest::DeskCommandsReceived());

    PrefTraffic traffic;
    desk.view.RunQuery(kAllDocuments, L"", -1, false);
    traffic.Take();
    ASSERT_EQ(desk.view.getNumTabs(), 3);
    // Four is one entry for each of the three tabs plus one for the view itself; the same holds
    // for the loads.
    EXPECT_EQ(traffic.Count("96 "), 4u);
    EXPECT_EQ(traffic.Count("95 "), 4u);
    const auto query = std::find(traffic.sequence.begin(), traffic.sequence.end(), "267");
    ASSERT_NE(query, traffic.sequence.end());
    for (auto it = traffic.sequence.begin(); it != traffic.sequence.end(); ++it) {
        if (it->rfind("96 ", 0) == 0) {
            EXPECT_LT(it, query);
            // Fails if the view takes its new name before saving, because the key would then hold
            // TernItemsView60.
            EXPECT_NE(it->find("TernItemsView65"), std::string::npos) << *it;
        }
        if (it->rfind("95 ", 0) == 0) {
            EXPECT_GT(it, query);
            EXPECT_NE(it->find("TernItemsView60"), std::string::npos) << *it;
        }
    }
    EXPECT_EQ(traffic.sequence.back(), "95 TernItemsView60"); // the view's own state last
    EXPECT_NE(std::find(traffic.sequence.begin(), traffic.sequence.end(), "96 TernItemsView65/TernItemsList(4)(1)(1)"),
              traffic.sequence.end());
    desk.view.SetStatusEnabled(false);
    EXPECT_FALSE(TernDisplayStatusManager::GetInstance().IsRegistered(&desk.view));
}

// Each part first drops the commands gathered so far, so that the next check sees just the one tab
// change or restore before it.
TEST(ItemsView, TabChangesSaveTheViewsStateOnlyWithStatusOn)
{
    ViewDesk desk;
    ASSERT_TRUE(desk.env.demo.loggedIn);
    desk.view.RunQuery(kEisOfEveryConfiguration, L"", -1, false);
    ASSERT_EQ(desk.view.getNumTabs(), 2);
    static_cast<void>(terntest::DeskCommandsReceived());
    desk.view.setCurrentTabIndex(1);
    EXPECT_TRUE(terntest::DeskCommandsReceived().empty());
    desk.view.SetStatusEnabled(true);
    desk.view.setCurrentTabIndex(0);
    EXPECT_EQ(terntest::DeskCommandsReceived(), std::vector<int>{96});
    // The state holds kind and function type but no configuration. Both tabs here have kind 6, so
    // the text cannot tell them apart and a restore lands on the first.
    EXPECT_EQ(desk.view.SaveStatus(), L"<ITEMSVIEW ActiveItemType=\"6\" ActiveObjFuncType=\"0\"/>");

    // A stored state picks the first tab of its kind and type, without saving again.
    desk.view.setCurrentTabIndex(1);
    static_cast<void>(terntest::DeskCommandsReceived());
    desk.view.RestoreStatus(L"<ITEMSVIEW ActiveItemType=\"6\"/>");
    EXPECT_EQ(desk.view.getCurrentTabIndex(), 0);
    desk.view.setCurrentTabIndex(1);
    static_cast<void>(terntest::DeskCommandsReceived());
    // A kind without a tab, a foreign root element and an empty text each leave tab 1 current and
    // send nothing.
    for (const wchar_t* other : {L"<ITEMSVIEW ActiveItemType=\"7\"/>", L"<OTHER/>", L""})
        desk.view.RestoreStatus(other);
    EXPECT_EQ(desk.view.getCurrentTabIndex(), 1);
    EXPECT_TRUE(terntest::DeskCommandsReceived().empty());
    desk.view.SetStatusEnabled(false);
}

TEST(ItemsView, DeletedItemsLeaveTheirTabsAndNewOnesWaitForTheNextQuery)
{
    ViewDesk desk;
    ASSERT_TRUE(desk.env.demo.loggedIn);
    desk.view.RunQuery(kEisOfEveryConfiguration, L"", -1, false);
    OvItemsList* first = desk.view.GetTabList(0);
    ASSERT_NE(first, nullptr);
    // Holds a reference of its own, so the item can still be broadcast while its tab lets go of
    // it.
    TernItemRef ei21 = TernItemRef::Keep(first->GetItems().front());
    ASSERT_EQ(ei21->GetId(), 21);
    const size_t before = first->GetItems().size();
    static_cast<void>(terntest::DeskCommandsReceived());

    TernItemRef fresh = browsertest::MakeItem(6, 777, L"new");
    TernItemContainer::BroadcastAdded({fresh.Get()});
    TernItemContainer::BroadcastModified({ei21.Get()});
    // 777 was never listed, so deleting it must cost no row: only 21 goes, and the count falls by
    // exactly one.
    TernItemContainer::BroadcastDeleted({ei21.Get(), fresh.Get()});
    // Messages are pumped before the checks, so that they also cover work the broadcasts put off.
    browsertest::Pump(30);
    EXPECT_EQ(first->GetItems().size(), before - 1);
    EXPECT_FALSE(first->ItemListed(21));
    EXPECT_FALSE(first->ItemListed(777));
    EXPECT_TRUE(terntest::DeskCommandsReceived().empty()); // no query
}

} // namespace itemsviewtest
