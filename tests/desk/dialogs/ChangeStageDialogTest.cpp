// The change-stage dialog against the demo store with document 301 checked out (page 11,
// EIs 21 and 22): which rows the privileges keep, what the stage combos offer, the maps of
// changed stages, and the document check-in that shows it.
#include "DemoDeskSession.h"
#include "ITernLoginData.h"
#include "LxDocumentOperations.h"
#include "LxORetirarPagina.h"
#include "SCObjectCommands.h"
#include "SoapData.h"
#include "TernCEManager.h"
#include "TernChangeStageDialog.h"
#include "TernPrivileges.h"
#include "TernServerCall.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace changestagetest {

constexpr int kDocument = 301;
constexpr int kStageColumn = 2;
using Offer = std::vector<std::pair<int32_t, std::wstring>>;
using Model = TernChangeStageDialog::StageTableListBoxModel;

ternpeers::StandinAnswer Refusal()
{
    ternpeers::StandinAnswer answer;
    answer.errorCode = 36;
    answer.errorText = L"refused";
    return answer;
}

// The page stages of 145 as (id, name, order) records.
ternpeers::StandinAnswer PageStages(std::vector<std::tuple<int, std::wstring, int>> stages)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [stages](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(2);
        ovs__array* list = d.mData->GetOrCreateArrayAt(0);
        for (const auto& [id, name, order] : stages) {
            ovs__array* record = soap_new_ovs__array(d.soap, -1);
            record->Resize(4);
            record->SetIntAt(0, id);
            record->SetStringAt(1, name);
            record->SetIntAt(2, 0);
            record->SetIntAt(3, order);
            list->Append(record);
        }
        d.mData->SetIntAt(1, 0);
    };
    return answer;
}

// A privilege granted in group 1 (configuration 1), at the listed stages only when any.
struct Grant {
    int privilege;
    std::vector<int> stages;
};

// The privileges answer (44) of `grants`. TernCore asks as the user its own login data
// names, which the in-process session does not bind, so the tests answer for the store.
ternpeers::StandinAnswer PrivilegesAnswer(std::vector<Grant> grants)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [grants](ovs__CResponseData& d) {
        SoapData group(3, d.soap);
        group.SetInt(1, 1);
        for (const Grant& g : grants) {
            SoapData entry(8, d.soap);
            entry.SetInt(0, g.privilege);
            entry.SetInt(3, 1);
            entry.SetInt(6, g.stages.empty() ? 0 : 1);
            for (int stage : g.stages) {
                SoapData at(2, d.soap);
                at.SetInt(0, stage);
                at.SetInt(1, 1);
                entry.GetOrCreateList(7)->Append(at.GetArray());
            }
            group.GetOrCreateList(2)->Append(entry.GetArray());
        }
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(2);
        d.mData->SetArrayAt(0, soap_new_ovs__array(d.soap));
        d.mData->GetArrayAt(0)->Append(group.GetArray());
        d.mData->SetArrayAt(1, soap_new_ovs__array(d.soap));
    };
    return answer;
}

// The demo user's: 104 at the page stages, 1100 at the EI stages.
const std::vector<Grant> kDemoGrants = {{104, {2, 3}}, {1100, {4, 5}}};

// Document 301 checked out of a fresh demo store (page 11, EIs 21 and 22, layout and
// content) with TernCore started and the user's privileges loaded. The configurations'
// cache is empty at its start and end.
struct CheckedOut {
    // `wholePage`: page 11 with all its EIs, as the object browser checks a document out;
    // else with EIs 21 and 22 only.
    explicit CheckedOut(const std::vector<Grant>& grants = kDemoGrants, bool wholePage = false)
    {
        TernCEManager::ResetForTesting();
        demo = std::make_unique<terntest::DemoDeskSession>();
        EXPECT_TRUE(demo->loggedIn);
        host::InterfacePtr<ITernLoginData>(demo->desk.session.GetWorkspace())->SetModelStarted(true);
        terntest::DeskServer().Queue(44, PrivilegesAnswer(grants));
        TernPrivileges::Instance().Open();
        TernPrivileges::Instance().Load();
        LxORetirarPagina order(false);
        order.SetCheckoutLayout(true);
        order.SetCheckoutContent(true);
        order.AddPage(11);
        if (wholePage) {
            order.SetAllEis(true);
        } else {
            order.AddEi(21);
            order.AddEi(22);
        }
        order.Ejecutar();
        EXPECT_FALSE(order.HasError()) << juce::String(order.GetResultText().c_str());
        EXPECT_TRUE(LxDocument::ByDocumentId(kDocument, 1).IsValid());
        (void)terntest::DeskCommandsReceived();
    }
    ~CheckedOut()
    {
        TernPrivileges::Instance().Close();
        demo.reset();
        TernCEManager::ResetForTesting();
    }
    CheckedOut(const CheckedOut&) = delete;
    CheckedOut& operator=(const CheckedOut&) = delete;

    std::unique_ptr<terntest::DemoDeskSession> demo;
};

Model& ModelOf(TernChangeStageDialog& dialog, const char* table)
{
    auto* list = terntest::FindChild<juce::TableListBox>(dialog, table);
    EXPECT_NE(list, nullptr) << table;
    return *dynamic_cast<Model*>(list->getModel());
}

// The row's stage combo, refilled as the table does.
std::unique_ptr<TernChangeStageDialog::StageComboBox> ComboOf(TernChangeStageDialog& dialog, const char* table, int row)
{
    juce::Component* cell = ModelOf(dialog, table).refreshComponentForCell(row, kStageColumn, false, nullptr);
    auto* combo = dynamic_cast<TernChangeStageDialog::StageComboBox*>(cell);
    EXPECT_NE(combo, nullptr);
    return std::unique_ptr<TernChangeStageDialog::StageComboBox>(combo);
}

// Picks `stage` in the row's stage combo as the user does.
void Pick(TernChangeStageDialog& dialog, const char* table, int row, int stage)
{
    ComboOf(dialog, table, row)->GetCombo().setSelectedId(stage, juce::sendNotificationSync);
}

// The offered stages and the one selected.
std::pair<Offer, int> Offered(TernChangeStageDialog& dialog, const char* table, int row)
{
    const auto combo = ComboOf(dialog, table, row);
    Offer offer;
    for (int i = 0; i < combo->GetCombo().getNumItems(); ++i)
        offer.emplace_back(combo->GetCombo().getItemId(i), combo->GetCombo().getItemText(i).toWideCharPointer());
    return {offer, combo->GetCombo().getSelectedId()};
}

std::vector<std::wstring> RowTexts(TernChangeStageDialog& dialog, const char* table, std::vector<int> columns)
{
    Model& model = ModelOf(dialog, table);
    std::vector<std::wstring> texts;
    for (int row = 0; row < model.getNumRows(); ++row)
        for (int column : columns)
            texts.push_back(model.GetCellText(row, column));
    return texts;
}

// The rows a user keeps: 104 at the pages' stage and 1100 at the EIs' keep both pages and
// both EIs; at other stages nothing; 104 alone only the pages, 1100 alone only the EIs.
TEST(ChangeStage, PrivilegesKeepTheRows)
{
    const struct {
        const char* name;
        std::vector<Grant> grants;
        int pages, eis;
    } cases[] = {
        {"at their stages", kDemoGrants, 2, 2},
        {"at other stages", {{104, {3}}, {1100, {5}}}, 0, 0},
        {"104 at any stage", {{104, {}}}, 2, 0},
        {"1100 at any stage", {{1100, {}}}, 0, 2},
        {"neither", {{12, {}}}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CheckedOut session(c.grants);
        TernChangeStageDialog dialog(kDocument, {11, 12}, {21, 22});
        EXPECT_EQ(ModelOf(dialog, "Pages Table").getNumRows(), c.pages);
        EXPECT_EQ(ModelOf(dialog, "EIs Table").getNumRows(), c.eis);
        EXPECT_EQ(dialog.HasRows(), c.pages + c.eis > 0);
    }
}

// The window, the cell texts, and the stages offered from where a row stands (the stage
// itself and the configuration's moves from it: pages 2 -> 3, EIs 4 -> 5), that stage
// selected; indexes outside the rows answer 0 and empty texts.
TEST(ChangeStage, RowsAndTheStagesTheyMayTake)
{
    CheckedOut session;
    TernChangeStageDialog dialog(kDocument, {11, 12}, {21, 22});
    EXPECT_EQ(dialog.getBounds(), juce::Rectangle<int>(0, 0, 550, 340));
    EXPECT_EQ(RowTexts(dialog, "Pages Table", {1, 2}), (std::vector<std::wstring>{L"1", L"Layout", L"2", L"Layout"}));
    EXPECT_EQ(RowTexts(dialog, "EIs Table", {1, 3, 2}),
              (std::vector<std::wstring>{L"21", L"Lead story", L"Writing", L"22", L"Weather", L"Writing"}));
    EXPECT_EQ(Offered(dialog, "Pages Table", 0), std::pair(Offer{{2, L"Layout"}, {3, L"Closed"}}, 2));
    EXPECT_EQ(Offered(dialog, "EIs Table", 1), std::pair(Offer{{4, L"Writing"}, {5, L"Ready"}}, 4));
    EXPECT_EQ(ModelOf(dialog, "EIs Table").refreshComponentForCell(0, 1, false, nullptr), nullptr);
    for (int outside : {-1, 2}) {
        EXPECT_EQ(dialog.GetEIRowStage(outside), 0);
        EXPECT_EQ(dialog.GetPageRowStage(outside), 0);
        EXPECT_EQ(ModelOf(dialog, "EIs Table").GetCellText(outside, 3), L"");
    }

    // From "Ready" no move is listed: the refreshed combo offers it alone.
    Pick(dialog, "EIs Table", 1, 5);
    EXPECT_EQ(dialog.GetEIRowStage(1), 5);
    EXPECT_EQ(Offered(dialog, "EIs Table", 1), std::pair(Offer{{5, L"Ready"}}, 5));
    EXPECT_EQ(RowTexts(dialog, "EIs Table", {2}), (std::vector<std::wstring>{L"Writing", L"Ready"}));
}

// Changed rows go into the maps, a row changed and changed back does not; an id already in
// the caller's map keeps its value; a combo left with nothing selected changes no row. A
// header click marks its column sorted and moves no row.
TEST(ChangeStage, ChosenStagesAndHeaderClicks)
{
    CheckedOut session;
    TernChangeStageDialog dialog(kDocument, {11, 12}, {21, 22});
    {
        const auto combo = ComboOf(dialog, "EIs Table", 0); // the same combo: "Writing" stays offered
        combo->GetCombo().setSelectedId(5, juce::sendNotificationSync);
        combo->GetCombo().setSelectedId(4, juce::sendNotificationSync);
    }
    Pick(dialog, "EIs Table", 1, 5);
    Pick(dialog, "EIs Table", 1, 4); // not offered from "Ready": nothing selected, the row keeps 5
    EXPECT_EQ(dialog.GetEIRowStage(1), 5);
    Pick(dialog, "Pages Table", 1, 3);
    std::map<int32_t, int32_t> pages, eis{{21, 9}, {22, 9}};
    dialog.GetChosenPageStages(pages);
    dialog.GetChosenEIStages(eis);
    EXPECT_EQ(pages, (std::map<int32_t, int32_t>{{12, 3}}));
    EXPECT_EQ(eis, (std::map<int32_t, int32_t>{{21, 9}, {22, 9}}));
    eis.clear();
    dialog.GetChosenEIStages(eis);
    EXPECT_EQ(eis, (std::map<int32_t, int32_t>{{22, 5}}));

    auto* table = terntest::FindChild<juce::TableListBox>(dialog, "EIs Table");
    ASSERT_NE(table, nullptr);
    table->getHeader().setSortColumnId(3, false);
    EXPECT_EQ(table->getHeader().getSortColumnId(), 3);
    EXPECT_EQ(RowTexts(dialog, "EIs Table", {1}), (std::vector<std::wstring>{L"21", L"22"}));
}

// What leaves the tables empty: a document not open and no ids (neither sends anything),
// a refused 121. Without the valid moves (a refused 276) the EI combos offer nothing and
// show no stage, and the rows keep theirs.
TEST(ChangeStage, FailuresLeaveNoRowsOrNoChoice)
{
    CheckedOut session;
    for (const auto& [document, pages, eis] : {std::tuple{999, std::set<int32_t>{11}, std::set<int32_t>{21}},
                                               std::tuple{kDocument, std::set<int32_t>{}, std::set<int32_t>{}}})
        EXPECT_FALSE(TernChangeStageDialog(document, pages, eis).HasRows());
    EXPECT_TRUE(terntest::DeskCommandsReceived().empty());
    terntest::DeskServer().Queue(121, Refusal());
    EXPECT_FALSE(TernChangeStageDialog(kDocument, {11}, {21}).HasRows());

    terntest::DeskServer().Queue(276, Refusal());
    TernChangeStageDialog dialog(kDocument, {11}, {22});
    ASSERT_TRUE(dialog.HasRows());
    EXPECT_EQ(Offered(dialog, "EIs Table", 0), std::pair(Offer{}, 0));
    EXPECT_EQ(dialog.GetEIRowStage(0), 4);
    std::map<int32_t, int32_t> eis;
    dialog.GetChosenEIStages(eis);
    EXPECT_TRUE(eis.empty());
}

// The page stages by order: with stages 2 (order 5), 3 (order 1) and 4 (order 3) and the
// moves 2 -> 3 and 2 -> 4, a page at 2 is offered 3, 4, 2.
TEST(ChangeStage, PageStagesAreOfferedByOrder)
{
    CheckedOut session;
    terntest::DeskServer().Queue(145, PageStages({{2, L"Layout", 5}, {3, L"Closed", 1}, {4, L"Late", 3}}));
    ternpeers::StandinAnswer moves;
    moves.fill = [](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        ovs__array* list = d.mData->GetOrCreateArrayAt(0);
        for (int to : {3, 4}) {
            ovs__array* record = soap_new_ovs__array(d.soap, -1);
            record->Resize(3);
            record->SetIntAt(0, 1);
            record->SetIntAt(1, 2);
            record->SetIntAt(2, to);
            list->Append(record);
        }
    };
    terntest::DeskServer().Queue(275, moves);
    TernChangeStageDialog dialog(kDocument, {11}, {});
    EXPECT_EQ(Offered(dialog, "Pages Table", 0), std::pair(Offer{{3, L"Closed"}, {4, L"Late"}, {2, L"Layout"}}, 2));
}

// The stage of an EI as the store's 121 answers it.
int StoreStage(int eiId)
{
    SCGetObjectStageInfo command;
    SDObjectStageInfo info(eiId, 6);
    command.AddObject(info);
    TernServerCall call;
    SDObjectStageInfo answer(0, 0);
    return call.Execute(command, nullptr, ShowErrors::No) && command.GetInfo(0, answer) ? answer.GetStageId() : -1;
}

// The document check-in shows the dialog with the EIs in use; "Ok" after picking "Ready"
// for EI 22 sends that stage with the synchronisation (53) and the store's 121 answers it
// after the check-in (50); closing the dialog checks in with no stage change; kept checked
// out, or before TernCore has started, it is not shown.
TEST(ChangeStage, DocumentCheckInShowsTheDialog)
{
    const struct {
        const char* name;
        bool keep, started, pick;
        size_t dialogs;
        std::vector<int> sentStages; // 53's EI stages: id, stage
        int stageAfter;
    } cases[] = {
        {"kept checked out", true, true, true, 0, {}, 4},
        {"TernCore not started", false, false, true, 0, {}, 4},
        {"closed", false, true, false, 1, {}, 4},
        {"Ready, then Ok", false, true, true, 1, {22, 5}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CheckedOut session;
        terntest::DeskSession& desk = session.demo->desk;
        host::InterfacePtr<ITernLoginData>(desk.session.GetWorkspace())->SetModelStarted(c.started);
        desk.dialogs.OnDialog = [&](OvJuceDialogComponent& content) {
            auto* dialog = dynamic_cast<TernChangeStageDialog*>(&content);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(RowTexts(*dialog, "EIs Table", {1}), (std::vector<std::wstring>{L"21", L"22"}));
            if (!c.pick)
                return; // closed: 0
            Pick(*dialog, "EIs Table", 1, 5);
            dialog->buttonClicked(terntest::FindChild<juce::TextButton>(content, "btOk"));
        };
        const LxOrderResult result = CheckInDocument(LxDocument::ByDocumentId(kDocument, 1), c.keep, true, true);
        EXPECT_EQ(result.code, 0) << juce::String(result.text.c_str());
        ASSERT_EQ(desk.dialogs.calls.size(), c.dialogs);
        if (c.dialogs) {
            EXPECT_EQ(desk.dialogs.calls[0].dialogTitle, L"");
            EXPECT_FALSE(desk.dialogs.calls[0].resizable);
        }
        const auto requests = terntest::DeskServer().Requests();
        const auto sync = terntest::LastParams(requests, 53);
        ASSERT_NE(sync, nullptr);
        std::vector<int> sent;
        const ovs__array* stages = sync->GetArrayAt(6);
        for (int i = 0; stages && i < stages->__size; ++i)
            for (size_t field : {0u, 1u})
                sent.push_back(stages->GetArrayAt(static_cast<size_t>(i))->GetIntAt(field));
        EXPECT_EQ(sent, c.sentStages);
        EXPECT_NE(terntest::LastParams(requests, 50), nullptr);
        EXPECT_EQ(StoreStage(22), c.stageAfter);
        EXPECT_EQ(StoreStage(21), 4);
        desk.dialogs.OnDialog = nullptr;
    }
}

// With all its EIs checked out (the store gives them for the whole document), a page's own
// EI (the store's EIs 41 and 42, status 1) is in use: the document check-in offers both
// pages with the story EIs, not the pages' own EIs.
TEST(ChangeStage, DocumentCheckInOfAWholeDocumentOffersItsPages)
{
    CheckedOut session(kDemoGrants, true);
    terntest::DeskSession& desk = session.demo->desk;
    std::vector<std::wstring> pages, eis;
    desk.dialogs.OnDialog = [&](OvJuceDialogComponent& content) {
        auto* dialog = dynamic_cast<TernChangeStageDialog*>(&content);
        ASSERT_NE(dialog, nullptr);
        pages = RowTexts(*dialog, "Pages Table", {1});
        eis = RowTexts(*dialog, "EIs Table", {1});
        dialog->buttonClicked(terntest::FindChild<juce::TextButton>(content, "btOk"));
    };
    const LxOrderResult result = CheckInDocument(LxDocument::ByDocumentId(kDocument, 1), false, true, true);
    desk.dialogs.OnDialog = nullptr;
    EXPECT_EQ(result.code, 0) << juce::String(result.text.c_str());
    EXPECT_EQ(pages, (std::vector<std::wstring>{L"1", L"2"}));
    EXPECT_EQ(eis, (std::vector<std::wstring>{L"21", L"22", L"23"}));
    const auto requests = terntest::DeskServer().Requests();
    EXPECT_NE(terntest::LastParams(requests, 50), nullptr);
}

} // namespace changestagetest
