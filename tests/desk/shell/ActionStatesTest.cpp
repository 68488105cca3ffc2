// The action component's states, its toggles and the action filter.
#include "DeskSession.h"
#include "DocWchResponder.h"
#include "document/IOvTransDocData.h"
#include "document/IOvLxPreferences.h"
#include "ITernLoginData.h"
#include "document/ITernTagUtils.h"
#include "LxActionComponent.h"
#include "OvLocalLoginUtils.h"
#include "TernActionFilter.h"
#include "TernIDs.h"
#include "ui/ActionTable.h"
#include "ui/HostActionComponent.h"
#include "ui/LayoutView.h"
#include "ui/ScriptedAlerts.h"
#include "output/Place.h"
#include "model/TextAttrClasses.h"
#include "model/TextCmds.h"
#include "model/Style.h"
#include "model/TextModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace actionstatestest {

namespace fs = boost::filesystem;

constexpr int U = 5; // the state the list starts with: "unchanged" when it stays

host::ActionID Action(int n) { return host::ActionID(tern::kTernDeskPrefix + static_cast<uint32_t>(n)); }

// The front document of the session in the column's state: kind, EIs in use, version.
struct Column {
    const char* name;
    int kind;          // -1: no document
    bool offline = false;
    bool killed = false;
};

// A document of `kind` whose EI 7 is locked (layout) and EI 12 checked out (content).
LxDocument MakeDocument(terntest::DeskSession& desk, int kind, bool layout = true, bool content = true,
                        int version = 1, bool readOnly = false)
{
    LxDocument document = desk.NewSavedDocument(fs::path(desk.Repository().GetPagesPath(42)) / "Pages.indd");
    EXPECT_TRUE(document.IsValid());
    EXPECT_TRUE(document.SetDocumentId(42));
    document.SetKind(kind);
    document.SetDocumentVersion(version);
    document.SetReadOnly(readOnly);
    document.SetEiInfo(7, 7, 0, false, layout);
    document.SetEiInfo(12, 12, 0, content, false);
    return document;
}

std::vector<int> States(const LxDocument& document, const std::vector<int>& numbers, bool offline, bool killed)
{
    host::ActionStateList list;
    for (int n : numbers)
        list.Add(Action(n), U);
    const host::ActionContext context(document.IsValid() ? document.GetUIDRef() : host::UIDRef(), host::UIDRef());
    LxActionComponent::UpdateStates(context, &list, offline, killed);
    std::vector<int> states;
    for (int i = 0; i < list.Length(); ++i)
        states.push_back(list.GetNthActionState(i));
    return states;
}


// One row per action: its state for a document of kind 0, 1, 3 and 9, and for the kind-1
// document offline and with the user killed.
TEST(ActionStates, TableOverKindsOfflineAndKill)
{
    const std::vector<int> numbers = {12, 13, 14, 15, 16, 17, 19, 21, 63, 99, 110, 116, 49, 57, 70, 102};
    const std::map<int, std::vector<int>> expected = {
        //     K=0 K=1 K=3 K=9 OFF KILL
        {12,  {U,  1,  U,  U,  0,  0}},
        {13,  {U,  1,  U,  U,  0,  0}},
        {14,  {U,  1,  U,  1,  0,  0}},
        {15,  {U,  1,  U,  U,  0,  0}},
        {16,  {U,  1,  U,  U,  0,  0}},
        {17,  {U,  1,  U,  1,  0,  0}},
        {19,  {U,  1,  U,  1,  0,  0}},
        {21,  {1,  1,  1,  1,  0,  0}},
        {63,  {3,  3,  3,  3,  3,  3}},
        {99,  {1,  1,  1,  1,  1,  1}},
        {110, {0,  1,  0,  0,  1,  0}},
        {116, {0,  1,  0,  0,  0,  0}},
        {49,  {U,  1,  1,  U,  0,  0}},
        {57,  {0,  1,  0,  0,  1,  0}},
        {70,  {0,  0,  0,  0,  0,  0}},
        {102, {0,  1,  0,  0,  0,  0}},
    };
    const Column columns[] = {{"K=0", 0}, {"K=1", 1}, {"K=3", 3}, {"K=9", 9},
                              {"OFF", 1, true, false}, {"KILL", 1, false, true}};
    for (size_t c = 0; c < std::size(columns); ++c) {
        SCOPED_TRACE(columns[c].name);
        terntest::DeskSession desk;
        ASSERT_EQ(LxActionComponent::SetShowAnnotLayer(true), 0);
        ASSERT_EQ(LxActionComponent::SetShowAutotagLayer(false), 0);
        const LxDocument document = MakeDocument(desk, columns[c].kind);
        const std::vector<int> states = States(document, numbers, columns[c].offline, columns[c].killed);
        for (size_t i = 0; i < numbers.size(); ++i)
            EXPECT_EQ(states[i], expected.at(numbers[i])[c]) << "n=" << numbers[i];
    }
}

// The check-in, undo, check-in-all and DAM-images rules follow the EI sets, the version
// and the read-only flag of a pages document.
TEST(ActionStates, CheckOutSetsDecideTheDocumentActions)
{
    struct Case {
        const char* name;
        bool layout, content;
        int version;
        bool readOnly;
        std::vector<int> states; // n = 12, 13, 14, 19, 116, 49
    };
    const Case cases[] = {
        {"layout only", true, false, 1, false, {1, 0, 0, 1, 1, 0}},
        {"content only", false, true, 1, false, {0, 1, 0, 1, 1, 1}},
        {"nothing in use", false, false, 1, false, {0, 0, 0, 0, 0, 0}},
        {"version 0", true, true, 0, false, {1, 1, 1, 0, 1, 1}},
        {"read-only", true, true, 1, true, {1, 1, 1, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        terntest::DeskSession desk;
        const LxDocument document = MakeDocument(desk, 1, c.layout, c.content, c.version, c.readOnly);
        EXPECT_EQ(States(document, {12, 13, 14, 19, 116, 49}, false, false), c.states);
    }
    terntest::DeskSession desk; // no document at all
    EXPECT_EQ(States(LxDocument(), {12, 14, 19, 25, 116}, false, false), (std::vector<int>{U, U, U, 0, 0}));
}

// Local login and logout are offered only offline, never both, and not to a killed user;
// logout ends the local login.
// The autotag run (0x186266) is off while login preference 52 keeps the engine out of
// the check-in.
TEST(ActionStates, AutotagRunOffWithPreference52)
{
    terntest::DeskSession desk;
    const LxDocument document = MakeDocument(desk, 1);
    host::InterfacePtr<ITernLoginData> login(desk.session.GetWorkspace());
    ASSERT_TRUE(login);
    for (const bool pref : {false, true}) {
        login->SetPref20(pref);
        EXPECT_EQ(States(document, {102}, false, false), std::vector<int>{pref ? 0 : 1}) << pref;
    }
    login->SetPref20(false);
}

TEST(ActionStates, LocalLoginAndLogoutOnlyOffline)
{
    terntest::DeskSession desk;
    const LxDocument document = MakeDocument(desk, 1);
    host::InterfacePtr<ITernLoginData> login(desk.session.GetWorkspace());
    ASSERT_TRUE(login);
    OvLocalLoginUtils& local = OvLocalLoginUtils::GetInstance();
    for (bool offline : {false, true})
        for (bool loggedIn : {false, true})
            for (bool killed : {false, true}) {
                SCOPED_TRACE(::testing::Message() << offline << loggedIn << killed);
                login->SetOffline(offline);
                local.SetLoggedIn(loggedIn);
                const bool open = offline && !killed;
                EXPECT_EQ(States(document, {71, 72}, offline, killed),
                          (std::vector<int>{open && !loggedIn, open && loggedIn}));
            }

    login->SetOffline(true);
    local.SetLoggedIn(true);
    host::ObjRef<host::HostObject> boss = host::GetObjectModel().CreateObject(tern::kTernActionComponentBoss);
    const auto component = host::QueryAs<host::IActionComponent>(boss.get());
    ASSERT_TRUE(component);
    component->DoAction(host::ActionContext(document.GetUIDRef(), host::UIDRef()), Action(72), {}, nullptr);
    EXPECT_FALSE(local.IsLoggedIn());
    EXPECT_EQ(States(document, {71, 72}, true, false), (std::vector<int>{1, 0}));
    login->SetOffline(false);
}

// The toggles flip TernCore's preferences through its commands (one undo step each), and
// the tag-marks entry names what choosing it will do.
TEST(ActionStates, TogglesFlipThePreferencesThroughCommands)
{
    terntest::DeskSession desk;
    const LxDocument document = MakeDocument(desk, 1);
    const auto prefs = QuerySessionPreferences();
    ASSERT_TRUE(prefs);
    host::Database* db = desk.session.GetSessionDatabase();
    const host::ActionContext context(document.GetUIDRef(), host::UIDRef());
    host::ObjRef<host::HostObject> boss = host::GetObjectModel().CreateObject(tern::kTernActionComponentBoss);
    const auto actions = host::QueryAs<host::IActionComponent>(boss.get());
    ASSERT_TRUE(actions);
    host::IActionComponent& component = *actions.get();
    // The document's view: every toggle of what it draws has it drawn again whole.
    host::LayoutView view(document.GetUIDRef().db, {0, 0, 400, 300});

    const struct {
        int n;
        bool (IOvLxPreferences::*get)() const;
    } toggles[] = {{58, &IOvLxPreferences::GetShowRedPage},
                   {63, &IOvLxPreferences::GetShowAnnotLayer},
                   {93, &IOvLxPreferences::GetShowInsertionPoints},
                   {99, &IOvLxPreferences::GetShowAutotagLayer}};
    for (const auto& t : toggles) {
        SCOPED_TRACE(t.n);
        const bool before = (prefs.get()->*t.get)();
        const int steps = db->CountUndoSteps();
        view.ClearInvalidRects();
        component.DoAction(context, Action(t.n), {}, nullptr);
        EXPECT_EQ((prefs.get()->*t.get)(), !before);
        EXPECT_EQ(view.InvalidRects(), (std::vector<host::PMRect>{view.GetBounds()}));
        EXPECT_EQ(db->CountUndoSteps(), steps + 1);
        EXPECT_EQ(States(document, {t.n}, false, false), (std::vector<int>{!before ? 3 : 1}));
    }

    const auto tags = host::QueryAs<ITernTagUtils>(desk.session.GetWorkspace());
    ASSERT_TRUE(tags);
    for (bool on : {false, true}) {
        ASSERT_EQ(tags->SetTagHilited(on), 0);
        host::ActionStateList list;
        list.Add(Action(21), U);
        LxActionComponent::UpdateStates(context, &list, false, false);
        ASSERT_TRUE(list.HasNthActionName(0));
        EXPECT_EQ(list.GetNthActionName(0).Text(), on ? L"0x186200kOvLx4IDCSDisableTagMarksMenuItemKey"
                                                         : L"0x186200kOvLx4IDCSEnableTagMarksMenuItemKey");
        view.ClearInvalidRects();
        component.DoAction(context, Action(21), {}, nullptr);
        EXPECT_EQ(tags->GetTagHilited(), !on);
        EXPECT_EQ(view.InvalidRects(), (std::vector<host::PMRect>{view.GetBounds()}));
    }
    for (const auto& [n, get] : {std::pair{34, &ITernTagUtils::GetContinueTag},
                                 std::pair{35, &ITernTagUtils::GetShowUntaggedText}}) {
        const bool before = (tags.get()->*get)();
        view.ClearInvalidRects();
        component.DoAction(context, Action(n), {}, nullptr);
        EXPECT_EQ((tags.get()->*get)(), !before) << n;
        // Untagged text's band is drawn; tagging on typing is not.
        EXPECT_EQ(view.InvalidRects().empty(), n == 34) << n;
        EXPECT_EQ(States(document, {n}, false, false), (std::vector<int>{!before ? 3 : 1})) << n;
    }
}

// The filter routes host action 0x1814 to TernDesk's component class and leaves others.
TEST(ActionStates, FilterRoutesTheHostActionToTernDesk)
{
    terntest::DeskSession desk;
    host::ObjRef<host::HostObject> boss = host::GetObjectModel().CreateObject(tern::kTernActionFilterBoss);
    const auto found = host::QueryAs<host::IActionFilter>(boss.get());
    ASSERT_TRUE(found);
    host::IActionFilter& filter = *found.get();
    host::ClassID component(0x180A);
    filter.FilterAction(&component, host::ActionID(0x1814), nullptr, nullptr);
    EXPECT_EQ(component, host::ClassID(0x186204));
    host::ClassID other(0x180A);
    filter.FilterAction(&other, host::ActionID(0x1815), nullptr, nullptr);
    EXPECT_EQ(other, host::ClassID(0x180A));

    host::RegisterHostActionComponent();
    const host::ActionTable::Entry* entry = host::ActionTable::Current().Find(host::kOverrideAllMasterItemsAction);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->def.component, tern::kTernActionComponentBoss);
}

// The component reads the offline mode from TernCore; the host action is answered and run
// by the host's own component; the about entries show the host alert.
TEST(ActionStates, ComponentReadsTernCoreAndHandsTheHostActionOn)
{
    terntest::DeskSession desk;
    const LxDocument document = MakeDocument(desk, 1);
    host::ObjRef<host::HostObject> boss = host::GetObjectModel().CreateObject(tern::kTernActionComponentBoss);
    const auto component = host::QueryAs<host::IActionComponent>(boss.get());
    ASSERT_TRUE(component);
    const host::ActionContext context(document.GetUIDRef(), host::UIDRef());

    host::InterfacePtr<ITernLoginData> login(desk.session.GetWorkspace());
    ASSERT_TRUE(login);
    for (bool offline : {true, false}) {
        login->SetOffline(offline);
        host::ActionStateList list;
        list.Add(Action(12), U);
        component->UpdateActionStates(context, &list, {}, nullptr);
        EXPECT_EQ(list.GetNthActionState(0), offline ? 0 : 1) << offline;
    }

    host::RegisterHostActionComponent(); // as the host does at start
    host::ObjRef<host::HostObject> hostBoss = host::GetObjectModel().CreateObject(host::kHostActionComponentBoss);
    const auto hostComponent = host::QueryAs<host::IActionComponent>(hostBoss.get());
    ASSERT_TRUE(hostComponent);
    host::ActionStateList ours, hosts;
    ours.Add(host::kOverrideAllMasterItemsAction, U);
    hosts.Add(host::kOverrideAllMasterItemsAction, U);
    component->UpdateActionStates(context, &ours, {}, nullptr);
    hostComponent->UpdateActionStates(context, &hosts, {}, nullptr);
    EXPECT_NE(ours.GetNthActionState(0), U);
    EXPECT_EQ(ours.GetNthActionState(0), hosts.GetNthActionState(0));

    host::ScriptedAlerts alerts;
    component->DoAction(context, Action(2), {}, nullptr);
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].buttons, std::vector<std::wstring>{L"OK"});
}

// "Save own copy" writes the copy the host's save-a-copy proposes with the document's copy
// flag raised, so the document responder remembers it as the user's own; the flag is
// lowered again.
TEST(ActionStates, SaveOwnCopyWritesTheCopyAsTheUsersOwn)
{
    terntest::DeskSession desk;
    desk.session.RegisterServices(host::PluginID(tern::kTernDeskPrefix));
    desk.session.Signal(host::ServiceID(3606), host::UIDRef::gNull); // no copy remembered
    const LxDocument document = MakeDocument(desk, 1);
    host::ObjRef<host::HostObject> boss = host::GetObjectModel().CreateObject(tern::kTernActionComponentBoss);
    const auto actions = host::QueryAs<host::IActionComponent>(boss.get());
    ASSERT_TRUE(actions);
    actions->DoAction(host::ActionContext(document.GetUIDRef(), host::UIDRef()), Action(74), {}, nullptr);

    const fs::path copy = fs::path(desk.Repository().GetPagesPath(42)) / "Pages copy.indd";
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(DocWchResponder::GetOwnCopyURL(), host::LinkUtils::FileToURI(std::filesystem::path(copy.string())));
    EXPECT_TRUE(DocWchResponder::GetPlainCopyURL().empty());
    host::InterfacePtr<IOvTransDocData> transient(document.GetUIDRef(), tern::IID_IOVTRANSDOCDATA);
    ASSERT_TRUE(transient);
    EXPECT_FALSE(transient->GetExtraFlag());
    desk.session.Signal(host::ServiceID(3606), host::UIDRef::gNull);
}

// The styles download's answer for document 42: one record with `master` attached, or
// no record when it is empty.
ternpeers::StandinAnswer DocStylesAnswer(const std::string& master)
{
    ternpeers::StandinAnswer answer;
    answer.fillWithFiles = [master](ovs__CResponseData& d,
                                    const std::function<xsd__anyType*(const std::string&)>& makeFile) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        ovs__array* list = d.mData->GetOrCreateArrayAt(0);
        if (master.empty())
            return;
        ovs__array* record = soap_new_ovs__array(d.soap, -1);
        record->Resize(6);
        record->SetIntAt(0, 42);
        record->SetIntAt(1, 3);
        auto* attached = static_cast<ovs__attachedDataFile*>(makeFile(master));
        attached->SetName(fs::path(master).filename().wstring());
        record->__ptr[2] = attached;
        record->FillEmpty();
        list->Append(record);
    };
    return answer;
}

// "Update document styles" downloads the document's styles master into its folder, takes
// its styles over and compares: "Body" takes the master's attributes (no "!!!" mark),
// "Head" comes in, "Old", which the master lacks, is marked obsolete, and the master file
// is gone. Without a master only the error is shown and the styles stay.
TEST(ActionStates, UpdateDocumentStylesReplacesTheStylesFromTheMaster)
{
    for (const bool withMaster : {true, false}) {
        SCOPED_TRACE(withMaster ? "master" : "no master");
        terntest::DeskSession desk;
        const fs::path masterFile = desk.home.Path() / "staging" / "styles42.indd";
        {
            LxDocument master = desk.NewSavedDocument(masterFile, 1);
            ASSERT_TRUE(master.IsValid());
            for (const auto& [name, size] : {std::pair<const wchar_t*, double>{L"Body", 8.0}, {L"Head", 20.0}})
                ASSERT_EQ(host::TextCmds::NewStyle(master.GetUIDRef().db, true, name,
                                                   {{host::kTextAttrPointSizeBoss, size}}),
                          host::kSuccess);
            ASSERT_TRUE(master.Save());
            master.Close();
        }
        const LxDocument document = MakeDocument(desk, 1);
        host::Database* db = document.GetUIDRef().db;
        for (const auto& [name, size] : {std::pair<const wchar_t*, double>{L"Body", 12.0}, {L"Old", 10.0}})
            ASSERT_EQ(host::TextCmds::NewStyle(db, true, name, {{host::kTextAttrPointSizeBoss, size}}), host::kSuccess);
        terntest::DeskServer().Queue(140, DocStylesAnswer(withMaster ? masterFile.string() : std::string()));

        host::ObjRef<host::HostObject> boss = host::GetObjectModel().CreateObject(tern::kTernActionComponentBoss);
        const auto actions = host::QueryAs<host::IActionComponent>(boss.get());
        ASSERT_TRUE(actions);
        actions->DoAction(host::ActionContext(document.GetUIDRef(), host::UIDRef()), Action(103), {}, nullptr);

        const auto requests = terntest::DeskServer().Requests();
        const auto asked = terntest::LastParams(requests, 140);
        ASSERT_TRUE(asked);
        EXPECT_EQ(terntest::IntList(asked->GetArrayAt(0)), std::vector<int>{42});
        std::vector<std::wstring> names;
        for (host::UID style : host::TextModel::AllStyles(db, true))
            names.push_back(db->Get<host::Style>(style)->GetName());
        auto has = [&names](const wchar_t* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
        EXPECT_TRUE(has(L"Body"));
        EXPECT_EQ(has(L"Head"), withMaster);
        EXPECT_EQ(has(L"***Old"), withMaster);
        EXPECT_EQ(has(L"Old"), !withMaster);
        EXPECT_FALSE(fs::exists(fs::path(desk.Repository().GetPagesPath(42)) / "styles42.indd"));
        EXPECT_EQ(desk.Messages(), std::vector<std::wstring>{withMaster ? L"Document styles succesfully updated"
                                                                        : L"Error: styles document does not exists."});
    }
}

} // namespace actionstatestest
