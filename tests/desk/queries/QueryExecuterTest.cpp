// Running stored queries against the demo store: what 267 carries, the parameter values
// remembered or asked, the items handed over, and the queries combo.
#include "QueryTestSupport.h"
#include "ScopedGroupingLocale.h"
#include "TernCurrentSelection.h"
#include "TernItem.h"
#include "TernQueryExecuter.h"
#include "TernQueryObjectManager.h"
#include "TernQueryPramsDlg.h"
#include "document/OvKdPageData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace queryexecutertest {

namespace fs = boost::filesystem;
using querytest::QueryDesk;
using querytest::RequestLog;

// Items as the object browser holds them: made from server records.
TernItemRef MakeItem(int id, int kind)
{
    SOBase record(kind, nullptr, 38);
    record.SetInt(1, id);
    return TernItemRef(record.GetItem());
}

// Keeps the items beyond the callback that hands them over and counts QueryFinished calls, so a
// test can tell a run with no matches (finished 1) from a cancelled or failed one (finished 0).
struct Collector : TernQueryExecuterListener {
    std::vector<TernItemRef> items;
    int finished = 0;
    void ItemFound(TernItem* item) override
    {
        // TernItemRef takes over a reference without adding one, so the item has to be retained
        // first; otherwise destroying the collector would release a reference it does not own.
        item->Retain();
        items.emplace_back(item);
    }
    void QueryFinished() override { ++finished; }
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const auto& item : items)
            ids.push_back(item->GetId());
        return ids;
    }
};

// The demo session with a query limit of 10, which shows up as i:10 in slot 7 of a 267.
struct ExecuterDesk : QueryDesk {
    ExecuterDesk()
    {
        host::InterfacePtr<ITernLoginData> login(desk.session.GetWorkspace());
        login->SetQueryLimit(10);
    }
    // TernCurrentSelection is shared by the whole process, so it is emptied here; otherwise the
    // next test would start with this test's items selected.
    ~ExecuterDesk() { TernCurrentSelection::Instance().SetSelection({}); }
    // The slots 1-7 of the last 267 of `log`, as written.
    static std::vector<std::string> Slots(const RequestLog& log)
    {
        const auto lines = log.Lines();
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->get<int>("command") == 267) {
                auto params = querytest::Params(*it);
                // The range is half open, so it takes indices 1 to 7 and skips 0; result[0] is
                // therefore slot 1. The line must hold at least eight parameters.
                return std::vector<std::string>(params.begin() + 1, params.begin() + 8);
            }
        ADD_FAILURE() << "no 267";
        return {};
    }
    TernQueryObjectManager catalogue;
};

TEST(QueryExecuter, ContextSlotsAsSent)
{
    ExecuterDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    TernItemRef a = MakeItem(42, 6), b = MakeItem(7, 4), big = MakeItem(12345, 6);
    // One selected id is written bare (42), several in parentheses in selection order (42,7). Slot
    // 4 stays 6 for two objects although the second was made with kind 4.
    const struct {
        const char* what;
        std::vector<TernItem*> selection;
        std::vector<std::string> slots; // 1 to 7
    } cases[] = {
        {"nothing", {}, {"s:0", "s:0", "null", "null", "null", "i:-1", "i:10"}},
        {"one object", {a.Get()}, {"s:0", "s:0", "s:42", "i:6", "null", "i:-1", "i:10"}},
        {"two objects", {a.Get(), b.Get()}, {"s:0", "s:0", "s:(42,7)", "i:6", "null", "i:-1", "i:10"}},
    };
    TernQueryExecuter executer(5, &env.catalogue);
    executer.SetParameterValues(L"any,4"); // query 24 lists every EI whatever its values
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TernCurrentSelection::Instance().SetSelection(c.selection);
        // The log starts at the current end of requests.jsonl. Making it afresh before each
        // Execute keeps a case that sent nothing from being judged by the previous case's 267.
        RequestLog log;
        EXPECT_EQ(executer.Execute(24, nullptr, -1, false), 5);
        EXPECT_EQ(ExecuterDesk::Slots(log), c.slots);
    }
    // Given items replace the selection; numbers are written without grouping whatever
    // the process's locale.
    const terntest::ScopedGroupingLocale grouping;
    TernSelectionContext::SetFrontDocumentId(12345);
    TernSelectionContext::SetFrontPubInstanceId(40);
    RequestLog log;
    // The selection still holds 42 and 7 from the last case, so 12345 in slot 3 shows that the
    // given list wins.
    const std::vector<TernItem*> given{big.Get()};
    // The third argument goes out in slot 6 and the fourth at index 8. The result is still 5 with
    // a start row of 2, so it counts the matches and not the rows of the page.
    EXPECT_EQ(executer.Execute(24, nullptr, 2, true, &given), 5);
    EXPECT_EQ(ExecuterDesk::Slots(log),
              (std::vector<std::string>{"s:12345", "s:40", "s:12345", "i:6", "null", "i:2", "i:10"}));
    const auto params = querytest::Params(log.Lines().back());
    EXPECT_EQ(params[8], "b:true");
    EXPECT_EQ(params[9], "b:false");
}

TEST(QueryExecuter, PagesOfAReadOnlyFrontDocument)
{
    ExecuterDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    LxDocument document = env.desk.NewSavedDocument(env.desk.home.Path() / "docs" / "p.indd", 2);
    ASSERT_TRUE(document.IsValid());
    ASSERT_TRUE(document.SetDocumentId(301));
    std::vector<LxPage> pages;
    document.GetPages(pages);
    ASSERT_EQ(pages.size(), 2u);
    OvKdPageData(pages[0].GetUIDRef()).SetPageId(101);
    OvKdPageData(pages[0].GetUIDRef()).SetExtraEiId(21);
    OvKdPageData(pages[1].GetUIDRef()).SetPageId(102);
    document.SetEiInfo(21, 21, 101, true, false);
    document.SetReadOnly(true);
    LxDocument front;
    ASSERT_TRUE(front.AttachToFrontDocument());
    ASSERT_EQ(front.GetDocumentId(), 301);

    TernQueryExecuter executer(5, &env.catalogue);
    TernItemRef a = MakeItem(42, 6);
    TernCurrentSelection::Instance().SetSelection({a.Get()});
    RequestLog log;
    // The item that gave 6 in slot 4 under query 24 gives 5 here, so slot 4 is not simply the
    // item's kind. Page 101 stands twice in slot 5: duplicates are not merged.
    EXPECT_EQ(executer.Execute(13, nullptr, -1, false), 5); // slot 1 is 0: every EI
    EXPECT_EQ(ExecuterDesk::Slots(log),
              (std::vector<std::string>{"s:0", "s:0", "s:42", "i:5", "s:(101,101,102)", "i:-1", "i:10"}));

    document.SetReadOnly(false);
    RequestLog second;
    EXPECT_EQ(executer.Execute(13, nullptr, -1, false), 5);
    // Index 4 is slot 5, since Slots starts at slot 1. A single page id keeps its parentheses
    // here, unlike a single object id in slot 3.
    EXPECT_EQ(ExecuterDesk::Slots(second)[4], "s:(101)");
}

TEST(QueryExecuter, RememberedValuesOrTheDialog)
{
    ExecuterDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    auto& dialogs = env.desk.dialogs;
    // Query 23: ?1 the name (text), ?2 and ?3 two dates.
    TernQueryExecuter executer(5, &env.catalogue);
    // The text holds Harbour\,x: the escaped comma belongs to the name, so this splits into three
    // values and not four.
    executer.SetParameterValues(L"Harbour\\,x,1774785600,1774785600");
    RequestLog log;
    Collector found;
    EXPECT_EQ(executer.Execute(23, &found, -1, false), 0);
    EXPECT_TRUE(dialogs.calls.empty());
    // The dates go out exactly as remembered; without an editor they are not moved to midnight.
    // The value 5 comes ahead of the query's three parameters.
    EXPECT_EQ(querytest::QueryValues(log.Lines().back()),
              (std::vector<std::string>{"s:5", "s:Harbour,x", "s:1774785600", "s:1774785600"}));
    EXPECT_EQ(executer.GetParameters().size(), 3u);
    EXPECT_EQ(found.finished, 1);

    // An empty text asks, on every run; Ok remembers what was typed.
    dialogs.OnDialog = [](OvJuceDialogComponent& content) {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20); // the table settles
        auto* editor = dynamic_cast<juce::TextEditor*>(
            dynamic_cast<TernQueryPramsDlg&>(content).GetTable().getCellComponent(2, 0));
        ASSERT_NE(editor, nullptr);
        editor->setText("Sport", true);
        // setText posts its change message, so ending the dialog before the loop has run would
        // leave the parameter without the typed text.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20); // the editor tells its listeners
        content.GetDialogManager()->EndDialog(1);
    };
    // Ok stores what was typed, so the text is emptied before the second run as well; otherwise
    // that run would use the stored values and not ask.
    for (int run = 0; run < 2; ++run) {
        executer.SetParameterValues(L"");
        Collector items;
        EXPECT_EQ(executer.Execute(23, &items, -1, false), 1);
        EXPECT_EQ(items.Ids(), std::vector<int>{23});
        EXPECT_EQ(executer.GetParameterValues().rfind(L"Sport,", 0), 0u) << juce::String(executer.GetParameterValues().c_str());
    }
    EXPECT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[0].dialogTitle, L"Query parameters");
    EXPECT_FALSE(dialogs.calls[0].resizable);

    // Cancel: nothing sent, nothing remembered.
    dialogs.OnDialog = [](OvJuceDialogComponent& content) { content.GetDialogManager()->EndDialog(0); };
    executer.SetParameterValues(L"");
    RequestLog cancelled;
    Collector none;
    EXPECT_EQ(executer.Execute(23, &none, -1, false), 0);
    // Request 154 goes out before the dialog is answered, so it is logged even though no 267
    // follows.
    EXPECT_EQ(cancelled.Commands(), std::vector<int>{154});
    EXPECT_EQ(executer.GetParameterValues(), L"");
    EXPECT_EQ(none.finished, 0);
}

TEST(QueryExecuter, ItemsPagingAndFailures)
{
    ExecuterDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    TernQueryExecuter executer(5, &env.catalogue);
    // Query 20 on stage 5: EIs 24 and 25, one page of one row from row 1.
    host::InterfacePtr<ITernLoginData>(env.desk.session.GetWorkspace())->SetQueryLimit(1);
    executer.SetParameterValues(L"5");
    Collector paged;
    // Rows count from 0: row 0 is EI 24 and row 1 is EI 25. The result 2 is the number of matches,
    // while the listener and GetMatchingIds get just the page's one row.
    EXPECT_EQ(executer.Execute(20, &paged, 1, false), 2);
    EXPECT_EQ(paged.Ids(), std::vector<int>{25});
    EXPECT_EQ(executer.GetMatchingIds(), std::set<int32_t>{25});

    // Every item handed over is released again: the listener holds the only references.
    host::InterfacePtr<ITernLoginData>(env.desk.session.GetWorkspace())->SetQueryLimit(10);
    Collector all;
    EXPECT_EQ(executer.Execute(40, &all, -1, false), 2);
    ASSERT_EQ(all.Ids(), (std::vector<int>{501, 502}));
    for (const auto& item : all.items)
        EXPECT_EQ(item->GetRefCount(), 1);
    EXPECT_EQ(all.items[0]->GetName(), L"Front page");
    EXPECT_EQ(all.finished, 1);

    // Query 21 names its user in the first line.
    executer.SetParameterValues(L"13");
    Collector byUser;
    EXPECT_EQ(executer.Execute(21, &byUser, -1, false), 2);
    EXPECT_EQ(byUser.Ids(), (std::vector<int>{23, 25}));
    EXPECT_EQ(executer.GetChosenUserId(), 13);
    executer.SetParameterValues(L"x,13");
    // The query is not run again, so the answer follows the remembered text as it stands: its
    // first value, x, is no number and gives 0.
    EXPECT_EQ(executer.GetChosenUserId(), 0);

    // A failed run tells the listener nothing.
    terntest::DeskServer().Queue(267, querytest::ErrorAnswer());
    Collector failed;
    EXPECT_EQ(executer.Execute(24, &failed, -1, false), 0);
    EXPECT_TRUE(failed.items.empty());
    EXPECT_EQ(failed.finished, 0);
}

TEST(QueryExecuter, QueriesComboSortedByNameKeepingTheSelection)
{
    ExecuterDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    struct Counter : juce::ComboBox::Listener {
        int changes = 0;
        void comboBoxChanged(juce::ComboBox*) override { ++changes; }
    } counter;
    juce::ComboBox combo;
    combo.addListener(&counter);
    TernQueryExecuter executer(5, &env.catalogue);
    terntest::DeskServer().Queue(6, querytest::ListAnswer(10, {{"i:1", "s:beta"},
                                                               {"i:2", "s:Alpha"},
                                                               {"i:3", "s:alpha"},
                                                               {"i:4", "s:Al"},
                                                               {"i:5", "s:Beta"}}));
    std::map<int32_t, TernQueryDefinition> definitions;
    executer.FillQueriesCombo(combo, {6}, &definitions);
    std::vector<int> order;
    for (int i = 0; i < combo.getNumItems(); ++i)
        order.push_back(combo.getItemId(i));
    // Case is ignored in the comparison: Al, then Alpha and alpha (2 before 3), then beta and Beta
    // (1 before 5).
    EXPECT_EQ(order, (std::vector<int>{4, 2, 3, 1, 5})); // equal names keep their order
    EXPECT_EQ(definitions.size(), 5u);
    EXPECT_EQ(definitions[2].name, L"Alpha");

    // The demo user's EI queries; the selection survives the refill, unannounced.
    executer.FillQueriesCombo(combo, {6});
    combo.setSelectedId(23, juce::dontSendNotification);
    RequestLog log;
    executer.FillQueriesCombo(combo, {6});
    EXPECT_EQ(combo.getNumItems(), 7);
    EXPECT_EQ(combo.getItemText(0), "Document EIs");
    EXPECT_EQ(combo.getSelectedId(), 23);
    // JUCE can deliver combo box changes as posted messages; running the loop gives a late one the
    // chance to reach the counter before it is checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(counter.changes, 0);
    const auto params = querytest::Params(log.Lines().back());
    EXPECT_EQ(params[0], "i:5");
    EXPECT_EQ(params[1], "b:false");

    terntest::DeskServer().Queue(6, querytest::ErrorAnswer());
    // One refusal empties the whole combo even though two kinds are asked for; the old entries and
    // the selected 23 are gone.
    executer.FillQueriesCombo(combo, {6, 4});
    EXPECT_EQ(combo.getNumItems(), 0);
    EXPECT_EQ(combo.getSelectedId(), 0);
    combo.removeListener(&counter);
}

} // namespace queryexecutertest
