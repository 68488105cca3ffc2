// The filter panel against the demo store: the saved-filters combo, named and hidden saves
// (192), removal (193), stored filters put into the rows by filter key, the search of the
// rows in use (173) and the panel state; the name dialog's own buttons.
#include "FilterManager.h"
#include "OvItemsList.h"
#include "PropertyTestSupport.h"
#include "TernChoiseFilterNameDialog.h"
#include "TernDisplayStatusManager.h"
#include "TernFilterOperators.h"
#include "TernObjectFilterComponent.h"
#include "IconButtonTips.h"
#include "TernObjectPropertyDocument.h"
#include "TernObjectPropertyLibrary.h"
#include "TernPropertyComponent.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace filterpaneltest {

using propertytest::PropertyDesk;
// The user id the expected requests carry and the two object kinds the panel is switched between.
// The tests rely on documents starting with one stored filter, id 11, and on libraries starting
// with none.
constexpr int kUser = 5, kDocuments = 7, kLibraries = 8;

// Runs the message loop for 30 ms. triggerClick() and a combo's setSelectedId() only post their
// effect, so whatever a test checks after them has not happened until the loop has run.
void Pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(30); }

int Count(const std::vector<int>& commands, int command)
{
    return static_cast<int>(std::count(commands.begin(), commands.end(), command));
}

// The combo's items: id and text, in order.
std::vector<std::pair<int, std::string>> ComboItems(juce::ComboBox& combo)
{
    std::vector<std::pair<int, std::string>> items;
    for (int i = 0; i < combo.getNumItems(); ++i)
        items.emplace_back(combo.getItemId(i), combo.getItemText(i).toStdString());
    return items;
}

// The row whose property has the key.
TernPropertyComponent* Row(const TernObjectFilterComponent& panel, const std::string& key)
{
    // Compares the plain key, not the filter key, so an aux-data row is found as "t.AUXDATA"
    // although its filter key is "t.AUXDATA_21". The first match wins.
    for (TernPropertyComponent* row : panel.GetRows())
        if (row->GetProperty().GetKey() == key)
            return row;
    // ADD_FAILURE records the failure and goes on, because the fatal ASSERT macros cannot be used
    // in a function that returns a value. The caller then gets null.
    ADD_FAILURE() << "no row " << key;
    return nullptr;
}

// Reads the demo store directly, past the panel and FilterManager, so a test sees what was stored
// rather than what the panel believes it saved.
std::vector<ternpeers::DemoStore::SavedFilter> Hidden(int kind)
{
    std::vector<ternpeers::DemoStore::SavedFilter> hidden;
    for (const auto& filter : terntest::DeskServer().Demo()->SavedFilters(kUser, kind))
        if (filter.hidden)
            hidden.push_back(filter);
    return hidden;
}

// Keeps the kinds in the order they were told, as bare pointers, so a test can compare them with
// the addresses of the desk's own kinds and also see a double call.
struct Listener : TernObjectFilterComponent::Listener {
    void FilterApplied(TernObjectProperty* kind) override { told.push_back(kind); }
    std::vector<TernObjectProperty*> told;
};

// The demo session with a document and a library kind, a result list and the panel on it.
struct FilterDesk : PropertyDesk {
    // Members are destroyed in reverse order: the panel goes before the list it was built on and
    // before the two kinds whose addresses it is given. The session in the base class goes last.
    TernObjectPropertyDocument documents;
    TernObjectPropertyLibrary libraries;
    OvItemsList list{kDocuments, 0, 0};
    // Held by pointer so that a test can close the panel early with reset(), which is when its
    // state is saved, and open another on the same list.
    std::unique_ptr<TernObjectFilterComponent> panel = std::make_unique<TernObjectFilterComponent>(list);
    terntest::ScriptedDialogBackend& dialogs = demo.desk.dialogs;

    FilterDesk() { panel->setSize(400, 300); }
    // The calls of one kind made to the dialogs so far.
    std::vector<std::string> Shown(const std::string& function) const
    {
        std::vector<std::string> shown;
        for (const auto& call : dialogs.calls)
            if (call.function == function)
                shown.push_back(call.message.toStdString());
        return shown;
    }
};

// The store numbers filters one after another, so with 11 already there the three saves become 12,
// 13 and 14. "Zeta" is saved before "Alpha" to tell order by id from order by name, and the hidden
// 13 leaves a gap that the combo must skip.
TEST(FilterPanel, ComboListsNamedFiltersByAscendingIdAndTheDefault)
{
    FilterDesk desk;
    FilterManager store;
    int32_t defaultId = -1;
    ASSERT_TRUE(store.Load(kUser, kDocuments, &defaultId));
    ASSERT_EQ(store.SaveFilter(kUser, kDocuments, false, L"Zeta", {}), 12);
    ASSERT_EQ(store.SaveHiddenFilter(kUser, kDocuments, L"Document", {}), 13);
    ASSERT_EQ(store.SaveFilter(kUser, kDocuments, false, L"Alpha", {}), 14);
    // Requests() hands out the recorded requests and empties the record, so calling it for nothing
    // drops those of the setup.
    static_cast<void>(terntest::DeskServer().Requests());

    desk.panel->SetObjectProperty(&desk.documents);
    EXPECT_EQ(terntest::UntippedIconButtons(*desk.panel), std::vector<std::string>{}) << "G and D say what they do";
    // Taken once and kept in a variable while the parameters of 191 are read: a second Requests()
    // would no longer contain them.
    const auto requests1 = terntest::DeskServer().Requests();
    const auto load = terntest::LastParams(requests1, 191);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->GetIntAt(0), kUser);
    EXPECT_EQ(load->GetIntAt(1), kDocuments);
    EXPECT_FALSE(load->GetBoolAt(2));
    EXPECT_EQ(ComboItems(desk.panel->GetFiltersCombo()),
              (std::vector<std::pair<int, std::string>>{{11, "Documents not checked out"}, {12, "Zeta"}, {14, "Alpha"}}));
    EXPECT_EQ(desk.panel->GetDefaultFilterId(), 11);
    EXPECT_EQ(desk.panel->getName(), "ObjectFilterComponent(7)");
    EXPECT_EQ(desk.panel->GetFilterManager().GetFilters().size(), 4u); // the hidden one too

    desk.panel->SetObjectProperty(&desk.libraries); // no filters of its own
    // A kind switch replaces the combo's items and sets the default id back to 0, so no document
    // filter is offered for libraries.
    EXPECT_EQ(desk.panel->GetFiltersCombo().getNumItems(), 0);
    EXPECT_EQ(desk.panel->GetDefaultFilterId(), 0);
    EXPECT_EQ(desk.panel->getName(), "ObjectFilterComponent(8)");
}

// The path of a named save: SaveCurrentFilter opens the name dialog, the OnDialog hook plays the
// user, 192 stores the rows, and the combo selects the id the store returned. The combo's change
// is posted, so the search (173) comes only once the message loop runs again.
TEST(FilterPanel, NamedSaveSendsTheRowsThenSelectsAndAppliesTheFilter)
{
    FilterDesk desk;
    desk.panel->SetObjectProperty(&desk.documents);
    TernPropertyComponent* checkedOut = Row(*desk.panel, "CHECKEDOUT");
    ASSERT_NE(checkedOut, nullptr);
    // An operator other than "Unused" puts the row in use. The other rows are left alone, which is
    // why just one condition is expected in the request.
    checkedOut->SetFilterOperator(ternfilter::kEqual);
    checkedOut->SetValueText(L"0", L"");
    Pump();
    // Called while SaveCurrentFilter is still waiting for the dialog. The click is only posted, so
    // the hook has to run the loop itself before it returns. A failing ASSERT_NE leaves the hook
    // alone, not the test.
    desk.dialogs.OnDialog = [](OvJuceDialogComponent& content) {
        auto* dialog = dynamic_cast<TernChoiseFilterNameDialog*>(&content);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetFilterName(), L""); // the combo shows nothing
        dialog->GetNameEditor().setText("Free documents");
        dialog->GetApplyButton().triggerClick();
        Pump();
    };
    static_cast<void>(terntest::DeskServer().Requests());
    desk.panel->SaveCurrentFilter(false);
    ASSERT_FALSE(desk.dialogs.calls.empty());
    EXPECT_EQ(desk.dialogs.calls.back().dialogTitle, L"Enter filter name");
    EXPECT_FALSE(desk.dialogs.calls.back().resizable);

    const auto requests2 = terntest::DeskServer().Requests();
    const auto save = terntest::LastParams(requests2, 192);
    ASSERT_NE(save, nullptr);
    // The filter sits two levels down, as the first element of the first parameter. The outer
    // array is checked before it is used, so a request without it fails the assertion below
    // instead of crashing.
    const ovs__array* filter = save->GetArrayAt(0) ? save->GetArrayAt(0)->GetArrayAt(0) : nullptr;
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetIntAt(0), 0); // the id is not sent
    EXPECT_EQ(filter->GetStringAt(1), L"Free documents");
    EXPECT_EQ(filter->GetIntAt(2), kUser);
    EXPECT_EQ(filter->GetIntAt(3), kDocuments);
    EXPECT_TRUE(filter->GetBoolAt(4));
    EXPECT_FALSE(filter->GetBoolAt(5));
    const ovs__array* conditions = filter->GetArrayAt(6);
    ASSERT_NE(conditions, nullptr);
    ASSERT_EQ(conditions->__size, 1); // the rows in use only
    // From position 2 on, a condition holds operator, key, value and second value; the key is a
    // narrow string, the values are wide. The second value is compared with what the row's
    // property holds, not with the empty text passed in above.
    const ovs__array* condition = conditions->GetArrayAt(0);
    EXPECT_EQ(condition->GetIntAt(2), ternfilter::kEqual);
    EXPECT_EQ(condition->GetCStringAt(3), "CHECKEDOUT");
    EXPECT_EQ(condition->GetStringAt(4), L"0");
    EXPECT_EQ(condition->GetStringAt(5), checkedOut->GetProperty().GetSecondValueText());

    Pump(); // the combo's change arrives: the new filter is put into the rows and applied
    // 11 is the highest id in the store before the save, so the new filter gets 12.
    EXPECT_EQ(desk.panel->GetFiltersCombo().getSelectedId(), 12);
    EXPECT_EQ(desk.panel->GetCurrentFilterId(), 12);
    // The requests up to the save were already taken above, so this holds only what the combo's
    // change caused. A count of one shows that saving and selecting together search once, not
    // twice.
    const std::vector<int> commands = terntest::DeskCommandsReceived();
    EXPECT_EQ(Count(commands, 173), 1);
    EXPECT_TRUE(desk.panel->WasFilterApplied());
    EXPECT_GT(desk.list.GetItemCount(), 0);
}

// The name comes back empty or the dialog is cancelled: nothing is stored; only the empty
// name is told. The dialog's own Apply refuses an empty name and keeps the dialog open.
TEST(FilterPanel, EmptyOrCancelledNameStoresNothing)
{
    // The result is what the scripted dialog answers: 0 for cancel, 1 for accept. Nobody types a
    // name and the combo shows nothing, so an accepted dialog returns an empty name and leads to
    // the message.
    struct Case {
        int32_t result;
        std::vector<std::string> messages;
    };
    const Case cases[] = {{0, {}}, {1, {"You should write the name of the filter to save."}}};
    for (const Case& c : cases) {
        // A new desk for each case, so the recorded dialog calls start empty and the messages of
        // one case are not counted in the next.
        FilterDesk desk;
        desk.panel->SetObjectProperty(&desk.documents);
        desk.dialogs.answers = {c.result};
        static_cast<void>(terntest::DeskCommandsReceived());
        desk.panel->SaveCurrentFilter(false);
        EXPECT_EQ(Count(terntest::DeskCommandsReceived(), 192), 0) << c.result;
        EXPECT_EQ(desk.Shown("ShowMessage"), c.messages) << c.result;
    }

    // The dialog on its own from here on. JUCE has to be up before a component is built and, being
    // declared first, is shut down after the dialog is gone.
    juce::ScopedJuceInitialiser_GUI juce;
    terntest::ScriptedDialogBackend dialogs;
    // Records the results instead of closing anything, so one dialog can be refused, accepted and
    // cancelled in turn.
    struct Manager : OvDialogManager {
        std::vector<int32_t> ended;
        void EndDialog(int32_t result) override { ended.push_back(result); }
    } manager;
    TernChoiseFilterNameDialog dialog(L"Proposed");
    dialog.SetDialogManager(&manager);
    EXPECT_EQ(dialog.GetFilterName(), L"Proposed");
    EXPECT_EQ(dialog.getWidth(), 340);
    EXPECT_EQ(dialog.getHeight(), 100);
    dialog.GetNameEditor().setText("");
    dialog.GetApplyButton().triggerClick();
    Pump();
    // The refused Apply shows its message through the dialog backend and never reaches EndDialog.
    EXPECT_TRUE(manager.ended.empty());
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].icon, 2);
    dialog.GetNameEditor().setText("Mine");
    dialog.GetApplyButton().triggerClick();
    Pump();
    dialog.GetCancelButton().triggerClick();
    Pump();
    // Apply with a name ends with 1 and Cancel with 0; the refused first click added no entry.
    EXPECT_EQ(manager.ended, (std::vector<int32_t>{1, 0}));
    // The dialog only borrows the manager, so it is detached before both go out of scope.
    dialog.SetDialogManager(nullptr);
}

// Three attempts in a row: nothing selected gives a message and no question, a "no" changes
// nothing, and a "yes" removes the filter from the store, the combo and the panel's current id.
TEST(FilterPanel, RemoveAsksFirstAndLeavesNoCurrentFilter)
{
    FilterDesk desk;
    desk.panel->SetObjectProperty(&desk.documents);
    juce::ComboBox& combo = desk.panel->GetFiltersCombo();
    static_cast<void>(terntest::DeskCommandsReceived());

    desk.panel->RemoveSelectedFilter(); // nothing selected
    EXPECT_EQ(desk.Shown("ShowMessage"),
              std::vector<std::string>{"You should at least have a selected filter to remove."});
    EXPECT_TRUE(desk.Shown("AskYesNo").empty());

    combo.setSelectedId(11); // the user picks it: it becomes current and is applied
    Pump();
    ASSERT_EQ(desk.panel->GetCurrentFilterId(), 11);
    // The question is answered 2 for no and, further down, 1 for yes.
    desk.dialogs.answers = {2};
    desk.panel->RemoveSelectedFilter();
    EXPECT_EQ(desk.Shown("AskYesNo"), std::vector<std::string>{"Are you sure you want to delete the selected filter."});
    // This also empties the record, including the search from picking the filter, so the requests
    // taken after the second attempt belong to that attempt alone.
    EXPECT_EQ(Count(terntest::DeskCommandsReceived(), 193), 0);
    EXPECT_EQ(combo.getNumItems(), 1);

    desk.dialogs.answers = {1};
    desk.panel->RemoveSelectedFilter();
    const auto requests3 = terntest::DeskServer().Requests();
    const auto removal = terntest::LastParams(requests3, 193);
    ASSERT_NE(removal, nullptr);
    EXPECT_EQ(removal->GetIntAt(0), 11);
    EXPECT_EQ(combo.getNumItems(), 0);
    // 0 means no current filter. The combo is empty as well, since 11 was the only one stored for
    // documents.
    EXPECT_EQ(desk.panel->GetCurrentFilterId(), 0);
    EXPECT_TRUE(terntest::DeskServer().Demo()->SavedFilters(kUser, kDocuments).empty());
}

// A stored filter fills the rows by filter key (an aux-data row by key and id), leaves
// the others "Unused" and ignores conditions of no row; the search sends the plain keys.
TEST(FilterPanel, StoredFilterFillsRowsByFilterKey)
{
    FilterDesk desk;
    desk.panel->SetObjectProperty(&desk.documents);
    TernPropertyComponent* name = Row(*desk.panel, "t.NAME");
    TernPropertyComponent* checkedOut = Row(*desk.panel, "CHECKEDOUT");
    TernPropertyComponent* archived = Row(*desk.panel, "t.AUXDATA");
    ASSERT_TRUE(name && checkedOut && archived);
    // The filter key of an aux-data row is its key, an underscore and its id, here 21. Stored
    // conditions use this form, while the search sends key and id apart.
    EXPECT_EQ(archived->GetProperty().GetFilterKey(), "t.AUXDATA_21");
    checkedOut->SetFilterOperator(ternfilter::kEqual); // set before: the filter clears it
    checkedOut->SetValueText(L"1", L"");

    FilterManager manager;
    // The aux-data condition is stored before t.NAME, yet the search below lists t.NAME first: its
    // records are built from the rows, not in the order of the stored conditions.
    const int32_t id = manager.SaveFilter(kUser, kDocuments, false, L"Mixed",
                                          {{0, "t.AUXDATA_21", L"0", L"", ternfilter::kEqual},
                                           {0, "t.NAME", L"30", L"", ternfilter::kContain},
                                           {0, "NO.SUCH.ROW", L"x", L"", ternfilter::kEqual}});
    ASSERT_NE(id, 0);
    // This manager is not the panel's and works on the rows alone. It neither selects the filter
    // in the combo nor stands for a search, so ApplyFilter is called separately. It needs no
    // Load() for a filter it has just saved.
    manager.ApplyToForm(id, desk.panel->GetRows());
    Pump();
    EXPECT_EQ(name->GetFilterOperator(), ternfilter::kContain);
    EXPECT_EQ(name->GetProperty().GetValueText(), L"30");
    EXPECT_EQ(checkedOut->GetFilterOperator(), ternfilter::kUnused);
    EXPECT_EQ(archived->GetFilterOperator(), ternfilter::kEqual);
    EXPECT_EQ(archived->GetProperty().GetValueText(), L"0");

    static_cast<void>(terntest::DeskServer().Requests());
    desk.panel->ApplyFilter();
    const auto requests4 = terntest::DeskServer().Requests();
    const auto search = terntest::LastParams(requests4, 173);
    ASSERT_NE(search, nullptr);
    const ovs__array* records = search->GetArrayAt(0);
    // Three conditions were stored, but NO.SUCH.ROW has no row to go to and CHECKEDOUT was set
    // back to "Unused", which leaves two records.
    ASSERT_EQ(records->__size, 2);
    EXPECT_EQ(records->GetArrayAt(0)->GetCStringAt(6), "t.NAME");
    EXPECT_EQ(records->GetArrayAt(1)->GetCStringAt(6), "t.AUXDATA");
    EXPECT_EQ(records->GetArrayAt(1)->GetIntAt(1), 21);
    EXPECT_TRUE(records->GetArrayAt(1)->GetBoolAt(2));
    EXPECT_TRUE(desk.panel->WasFilterApplied());
}

// With no row in use the search is still sent, with an empty list of conditions, and the listeners
// are still told; only WasFilterApplied() stays false.
TEST(FilterPanel, AllUnusedSearchesWithoutConditions)
{
    FilterDesk desk;
    Listener first, second;
    desk.panel->AddListener(&first);
    desk.panel->AddListener(&second);
    // Adding a listener again has no effect, so first.told holds one entry, not two.
    desk.panel->AddListener(&first); // once
    desk.panel->SetObjectProperty(&desk.documents);
    // Without a notification the combo shows 11 but the panel does not react: the rows stay
    // "Unused" and no search is sent, so the click meets exactly this state.
    desk.panel->GetFiltersCombo().setSelectedId(11, juce::dontSendNotification);
    static_cast<void>(terntest::DeskServer().Requests());
    desk.panel->GetApplyButton().triggerClick();
    Pump();
    const auto requests5 = terntest::DeskServer().Requests();
    const auto search = terntest::LastParams(requests5, 173);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->GetArrayAt(0)->__size, 0);
    EXPECT_FALSE(desk.panel->WasFilterApplied());
    EXPECT_EQ(desk.panel->GetFiltersCombo().getSelectedId(), 0); // Apply Filter leaves the stored filter
    EXPECT_EQ(desk.panel->GetCurrentFilterId(), 0);
    EXPECT_EQ(desk.list.GetItemCount(), 3); // the demo store's listed documents
    EXPECT_EQ(first.told, std::vector<TernObjectProperty*>{&desk.documents});
    EXPECT_EQ(second.told, std::vector<TernObjectProperty*>{&desk.documents});
}

// Kind switches and the close save the panel state; without a current filter the rows go
// as the kind's hidden filter, stored only when they changed, so each kind keeps one.
TEST(FilterPanel, HiddenFilterStoredOncePerUserAndKind)
{
    FilterDesk desk;
    // Has to be on before the kinds are switched, since it is what makes the panel save its state
    // when it leaves a kind or closes.
    desk.panel->SetStatusEnabled(true);
    desk.panel->SetObjectProperty(&desk.libraries);
    desk.panel->SetObjectProperty(&desk.documents);
    desk.panel->SetObjectProperty(&desk.libraries);
    // Closing counts as leaving the last kind, so the destructor saves too.
    desk.panel.reset();
    for (int kind : {kLibraries, kDocuments}) {
        const auto hidden = Hidden(kind);
        ASSERT_EQ(hidden.size(), 1u) << kind;
        EXPECT_TRUE(hidden[0].conditions.empty());
        EXPECT_EQ(hidden[0].name, kind == kLibraries ? desk.libraries.GetTitle() : desk.documents.GetTitle());
    }
    // A kind is left three times: libraries, documents, then libraries again at the close. The
    // third time the rows are as stored, so only two saves are sent, even though both hold no
    // conditions.
    EXPECT_EQ(Count(terntest::DeskCommandsReceived(), 192), 2);

    // Changed rows replace the kind's hidden filter.
    desk.panel = std::make_unique<TernObjectFilterComponent>(desk.list);
    desk.panel->SetStatusEnabled(true);
    desk.panel->SetObjectProperty(&desk.libraries);
    TernPropertyComponent* name = Row(*desk.panel, "l.NAME");
    ASSERT_NE(name, nullptr);
    name->SetFilterOperator(ternfilter::kStartsWith);
    name->SetValueText(L"Lib", L"");
    // Read before the close, because the close removes this filter from the store.
    const int32_t older = Hidden(kLibraries)[0].id;
    desk.panel.reset();
    const auto hidden = Hidden(kLibraries);
    ASSERT_EQ(hidden.size(), 1u);
    // A change is stored as a new filter with a new id and the old one is removed with 193, so the
    // kind still has exactly one.
    EXPECT_NE(hidden[0].id, older);
    ASSERT_EQ(hidden[0].conditions.size(), 1u);
    EXPECT_EQ(hidden[0].conditions[0].key, "l.NAME");
    EXPECT_EQ(hidden[0].conditions[0].value, L"Lib");
    const auto requests6 = terntest::DeskServer().Requests();
    const auto removal = terntest::LastParams(requests6, 193);
    ASSERT_NE(removal, nullptr);
    EXPECT_EQ(removal->GetIntAt(0), older);
}

// A state naming a stored filter selects and applies it; one naming a vanished filter
// puts the default filter into the rows, with no search.
TEST(FilterPanel, StateNamesTheCurrentFilter)
{
    struct Case {
        const char* state;
        int selected, current, searches;
    };
    // A missing attribute ends like the unknown id 99: nothing is selected and nothing is
    // searched. Only the stored id 11 leads to a selection, whose change then causes the one
    // search.
    const Case cases[] = {
        {R"(<OBJECTFILTERCOMPONENT currentFilter="11"/>)", 11, 11, 1},
        {R"(<OBJECTFILTERCOMPONENT currentFilter="99"/>)", 0, 0, 0},
        {R"(<OBJECTFILTERCOMPONENT/>)", 0, 0, 0},
    };
    for (const Case& c : cases) {
        FilterDesk desk;
        desk.panel->SetObjectProperty(&desk.documents);
        static_cast<void>(terntest::DeskCommandsReceived());
        // The temporary string lives until the end of this statement, so the pointer stays valid
        // for the whole call.
        desk.panel->RestoreStatus(juce::String(c.state).toWideCharPointer());
        Pump();
        EXPECT_EQ(desk.panel->GetFiltersCombo().getSelectedId(), c.selected) << c.state;
        EXPECT_EQ(desk.panel->GetCurrentFilterId(), c.current) << c.state;
        EXPECT_EQ(Count(terntest::DeskCommandsReceived(), 173), c.searches) << c.state;
        TernPropertyComponent* checkedOut = Row(*desk.panel, "CHECKEDOUT");
        ASSERT_NE(checkedOut, nullptr);
        // The same row and value are right for each case, because 11 is both the filter named in
        // the first state and the default put in for the other two.
        EXPECT_EQ(checkedOut->GetFilterOperator(), ternfilter::kEqual) << c.state; // the default filter's row
        EXPECT_EQ(checkedOut->GetProperty().GetValueText(), L"0") << c.state;
        // A vanished id is not carried along: after 99 the saved state says 0.
        const std::wstring saved = desk.panel->SaveStatus();
        EXPECT_EQ(saved, L"<OBJECTFILTERCOMPONENT currentFilter=\"" + std::to_wstring(c.current) + L"\"/>");
    }
    FilterDesk desk; // not an element of the panel: nothing changes
    desk.panel->SetObjectProperty(&desk.documents);
    desk.panel->RestoreStatus(L"<OBJECTPROPERTYCOMP currentFilter=\"11\"/>");
    EXPECT_EQ(desk.panel->GetCurrentFilterId(), 0);
    // Unlike an empty element of the right name, a foreign element does not even bring in the
    // default filter.
    EXPECT_EQ(Row(*desk.panel, "CHECKEDOUT")->GetFilterOperator(), ternfilter::kUnused);
}

} // namespace filterpaneltest
