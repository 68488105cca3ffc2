// Actions: the table (plug-in and host registrations, filters), state updates through
// two components and a suppressed-UI service, running actions, the menu bar model, and
// the host action that overrides master items (routed through a filter as a plug-in
// would take it over).
#include "app/FrontLayout.h"
#include "app/Session.h"
#include "core/Database.h"
#include "model/LayoutCmds.h"
#include "ui/ActionFilter.h"
#include "ui/ActionManager.h"
#include "ui/ActionMenuBar.h"
#include "ui/ActionTable.h"
#include "ui/StringTables.h"
#include "ui/SuppressedUIServices.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

using namespace host;

// A named namespace: the test files share unity batches.
namespace actionstest {

constexpr PluginID kPlugA{0xE100}, kPlugB{0xE200}, kPlugFilter{0xE300}, kPlugSuppress{0xE400};
constexpr ClassID kComponentA{0xE110}, kComponentB{0xE210}, kNoComponent{0xE2FF}, kFilterClass{0xE310},
    kSuppressClass{0xE410}, kWidgetClass{0xE420};
constexpr ActionID kCheckIn{0xE1A0}, kToggle{0xE1A1}, kFontItem{0xE1A2}, kStartsOff{0xE1A3}, kChecked{0xE2B0},
    kDisabledBySvc{0xE2B1}, kHiddenBySvc{0xE2B2}, kOrphan{0xE2B3};

std::vector<std::string> gCalls;
bool gToggleOn = false;

std::string Hex(ActionID a)
{
    char b[16];
    std::snprintf(b, sizeof b, "%X", a.Get());
    return b;
}

// Plug-in A's component: check-in needs a document, the toggle checks and renames its
// entry; it also takes over the host's 0x1814 when a filter routes it here, and hands it
// on to the host's component.
class ComponentA : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void UpdateActionStates(const ActionContext& ac, ActionStateList* list, PMPoint p, IPMUnknown* w) override
    {
        gCalls.push_back("A:update:" + std::to_string(list->Length()));
        for (int32_t i = 0; i < list->Length(); ++i) {
            ActionID a = list->GetNthAction(i);
            if (a == kCheckIn) list->SetNthActionState(i, ac.GetContextDocument().IsNull() ? kActionDisabled : kActionEnabled);
            if (a == kToggle) {
                list->SetNthActionState(i, gToggleOn ? kActionEnabledChecked : kActionEnabled);
                list->SetNthActionName(i, gToggleOn ? L"kHideMarks" : L"kShowMarks");
            }
            if (a == kOverrideAllMasterItemsAction) HostComponent()->UpdateActionStates(ac, list, p, w);
        }
    }
    void DoAction(const ActionContext& ac, ActionID a, PMPoint p, IPMUnknown* w) override
    {
        gCalls.push_back("A:do:" + Hex(a));
        if (a == kToggle) gToggleOn = !gToggleOn;
        if (a == kOverrideAllMasterItemsAction) HostComponent()->DoAction(ac, a, p, w);
    }

private:
    static InterfacePtr<IActionComponent> HostComponent()
    {
        ObjRef<HostObject> obj = GetObjectModel().CreateObject(kHostActionComponentBoss);
        return InterfacePtr<IActionComponent>(obj.get());
    }
};

class ComponentB : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void UpdateActionStates(const ActionContext&, ActionStateList* list, PMPoint, IPMUnknown*) override
    {
        gCalls.push_back("B:update:" + std::to_string(list->Length()));
        for (int32_t i = 0; i < list->Length(); ++i)
            if (list->GetNthAction(i) == kChecked) list->SetNthActionState(i, kActionEnabledChecked);
    }
    void DoAction(const ActionContext&, ActionID a, PMPoint, IPMUnknown*) override { gCalls.push_back("B:do:" + Hex(a)); }
};

class RouteHostAction : public CPMUnknown<IActionFilter> {
public:
    using CPMUnknown::CPMUnknown;
    void FilterAction(ClassID* component, ActionID action, PMString*, std::wstring*) override
    {
        if (action == kOverrideAllMasterItemsAction) *component = kComponentA;
    }
};

class Suppress : public CSuppressedUI {
public:
    using CSuppressedUI::CSuppressedUI;
    bool IsActionDisabled(ActionID a) override { return a == kDisabledBySvc; }
    bool IsActionHidden(ActionID a) override { return a == kHiddenBySvc; }
    bool IsMenuPathDisabled(const std::wstring& p) override { return p == L"Main:&Type:&Font"; }
    bool IsMenuPathHidden(const std::wstring& p) override { return p.find(L"More") != std::wstring::npos; }
    bool IsWidgetDisabled(IPMUnknown* w) override { return IsTestWidget(w); }
    bool IsWidgetHidden(IPMUnknown* w) override { return IsTestWidget(w); }
    bool IsDragDropDisabled(IPMUnknown* w) override { return IsTestWidget(w); }
    bool IsToolDisabled(ClassID tool) override { return tool == kWidgetClass; }

private:
    static bool IsTestWidget(IPMUnknown* w) { return w && w->GetBoss()->GetClass() == kWidgetClass; }
};

class Marker : public CPMUnknown<IPMUnknown> {
public:
    using CPMUnknown::CPMUnknown;
};

template <class T, class I>
ImplementationEntry Entry(uint32_t id, PluginID owner)
{
    return {ImplementationID(id), [](HostObject* b) -> IPMUnknown* { return static_cast<I*>(new T(b)); },
            [](IPMUnknown* p) { delete static_cast<T*>(static_cast<I*>(p)); }, []() -> int32_t { return sizeof(T); },
            nullptr, owner};
}

void Expect(const std::string& error) { EXPECT_EQ(error, ""); }

class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        gCalls.clear();
        gToggleOn = false;
        ObjectModel& om = GetObjectModel();
        Expect(om.RegisterImplementation(Entry<ComponentA, IActionComponent>(0xE101, kPlugA)));
        Expect(om.RegisterClass({kComponentA, ClassID(), {{IID_IACTIONCOMPONENT, ImplementationID(0xE101)}}}, kPlugA));
        Expect(om.RegisterImplementation(Entry<ComponentB, IActionComponent>(0xE201, kPlugB)));
        Expect(om.RegisterClass({kComponentB, ClassID(), {{IID_IACTIONCOMPONENT, ImplementationID(0xE201)}}}, kPlugB));
        Expect(om.RegisterClass({kNoComponent, ClassID(), {}}, kPlugB));
        // A line above the first entry of a menu is not drawn; the one above the toggle is.
        Expect(RegisterAction(kPlugA, {kCheckIn, L"Main:&Tern", L"kCheckIn", kComponentA, 1, kActionEnabled, {}, true}));
        Expect(RegisterAction(kPlugA, {kToggle, L"Main:&Tern", L"kShowMarks", kComponentA, 2, kActionEnabled, {}, true}));
        Expect(RegisterAction(kPlugA, {kFontItem, L"Main:&Type:&Font", L"Font Item", kComponentA, 1}));
        Expect(RegisterAction(kPlugA, {kStartsOff, L"", L"Starts Off", kComponentA, 0, kActionDisabled}));
        Expect(RegisterAction(kPlugB, {kChecked, L"Main:&Tern:More", L"Checked", kComponentB, 3}));
        Expect(RegisterAction(kPlugB, {kDisabledBySvc, L"Main:&Tern", L"Disabled", kComponentB, 4}));
        Expect(RegisterAction(kPlugB, {kHiddenBySvc, L"Main:&Edit", L"Hidden", kComponentB, 1}));
        Expect(RegisterAction(kPlugB, {kOrphan, L"Main:&Edit", L"Orphan", kNoComponent, 2}));
        RegisterStringTable(kPlugA, UILanguage::kEnglish,
                            {{L"kCheckIn", L"Check In"}, {L"kShowMarks", L"Show Marks"}, {L"kHideMarks", L"Hide Marks"}});
    }
    void TearDown() override
    {
        for (PluginID p : {kPlugA, kPlugB, kPlugFilter, kPlugSuppress}) {
            UnregisterActions(p);
            UnregisterStringTables(p);
            GetObjectModel().UnregisterPlugin(p);
        }
        session.reset();
        home.reset();
    }
    void AddSuppressedUIService()
    {
        ObjectModel& om = GetObjectModel();
        Expect(om.RegisterImplementation(Entry<Suppress, ISuppressedUI>(0xE401, kPlugSuppress)));
        Expect(om.RegisterClass({kSuppressClass, ClassID(), {{IID_ISUPPRESSEDUI, ImplementationID(0xE401)}}}, kPlugSuppress));
        Expect(om.RegisterImplementation(Entry<Marker, IPMUnknown>(0xE402, kPlugSuppress)));
        Expect(om.RegisterClass({kWidgetClass, ClassID(), {{InterfaceID(0xE4FF), ImplementationID(0xE402)}}}, kPlugSuppress));
    }
    void AddFilter()
    {
        ObjectModel& om = GetObjectModel();
        Expect(om.RegisterImplementation(Entry<RouteHostAction, IActionFilter>(0xE301, kPlugFilter)));
        Expect(om.RegisterClass({kFilterClass, ClassID(), {{IID_IACTIONFILTER, ImplementationID(0xE301)}}}, kPlugFilter));
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
};

struct Expected {
    ActionID action;
    int32_t state;
    bool hidden;
    const wchar_t* text;
};

void ExpectStates(const std::vector<Expected>& table, const char* label)
{
    std::vector<ActionID> ids;
    for (const Expected& e : table) ids.push_back(e.action);
    std::vector<ActionStatus> got = ActionManager::UpdateActionStates(ids);
    ASSERT_EQ(got.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(std::string(label) + " action " + Hex(table[i].action));
        EXPECT_EQ(got[i].action, table[i].action);
        EXPECT_TRUE(got[i].known);
        EXPECT_EQ(got[i].state, table[i].state);
        EXPECT_EQ(got[i].hidden, table[i].hidden);
        EXPECT_EQ(got[i].text, table[i].text);
    }
}

// Each component is asked once per update about its own actions, which start from their
// default state; a suppressed-UI service disables and hides actions and menu paths (the
// paths under a suppressed one too); a class without a component disables its actions.
TEST_F(ActionsTest, StatesFromTwoComponentsAndASuppressedUIService)
{
    const std::vector<Expected> plain = {
        {kCheckIn, kActionDisabled, false, L"Check In"}, // no front document
        {kToggle, kActionEnabled, false, L"Show Marks"},
        {kFontItem, kActionEnabled, false, L"Font Item"}, // left unchanged
        {kStartsOff, kActionDisabled, false, L"Starts Off"},
        {kChecked, kActionEnabledChecked, false, L"Checked"},
        {kDisabledBySvc, kActionEnabled, false, L"Disabled"},
        {kHiddenBySvc, kActionEnabled, false, L"Hidden"},
        {kOrphan, kActionDisabled, false, L"Orphan"},
        {kOverrideAllMasterItemsAction, kActionDisabled, false, L"Override All Master Page Items"},
    };
    ExpectStates(plain, "no service");
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A:update:4", "B:update:3"}));

    AddSuppressedUIService();
    std::vector<Expected> suppressed = plain;
    suppressed[2].state = kActionDisabled; // its menu path
    suppressed[4].hidden = true;           // under "Main:&Tern:More"
    suppressed[5].state = kActionDisabled;
    suppressed[6].hidden = true;
    ExpectStates(suppressed, "one service");

    // A front document enables check-in and the host action (its pages have a master).
    ASSERT_FALSE(session->NewDocument().IsNull());
    EXPECT_EQ(ActionManager::ActionState(kCheckIn).state, kActionEnabled);
    EXPECT_TRUE(ActionManager::ActionState(kOverrideAllMasterItemsAction).IsEnabled());
    ActionStatus unknown = ActionManager::ActionState(ActionID(0xE9999));
    EXPECT_FALSE(unknown.known);
    EXPECT_FALSE(unknown.IsEnabled());
}

// Only enabled, visible actions run; a component's DoAction changes what the next update shows.
TEST_F(ActionsTest, InvokeRunsEnabledActionsOnly)
{
    AddSuppressedUIService();
    EXPECT_FALSE(ActionManager::InvokeAction(kCheckIn));       // no document
    EXPECT_FALSE(ActionManager::InvokeAction(kDisabledBySvc)); // suppressed
    EXPECT_FALSE(ActionManager::InvokeAction(kHiddenBySvc));   // hidden
    EXPECT_FALSE(ActionManager::InvokeAction(kOrphan));        // no component
    EXPECT_FALSE(ActionManager::InvokeAction(ActionID(0xE9999)));
    for (const std::string& c : gCalls) EXPECT_EQ(c.find(":do:"), std::string::npos) << c;

    ASSERT_FALSE(session->NewDocument().IsNull());
    EXPECT_TRUE(ActionManager::InvokeAction(kCheckIn));
    EXPECT_TRUE(ActionManager::InvokeAction(kToggle));
    EXPECT_EQ(gCalls.back(), "A:do:E1A1");
    ActionStatus toggle = ActionManager::ActionState(kToggle);
    EXPECT_TRUE(toggle.IsChecked());
    EXPECT_EQ(toggle.text, L"Hide Marks");
}

// Registrations: IDs are unique across plug-ins and the host's own actions; a plug-in's go
// when it unregisters.
TEST_F(ActionsTest, RegistrationsAreRefusedOrDropped)
{
    EXPECT_NE(RegisterAction(kPlugB, {kCheckIn, L"Main:&X", L"Twice", kComponentB}), "");
    EXPECT_NE(RegisterAction(kPlugB, {kOverrideAllMasterItemsAction, L"Main:&X", L"Host's", kComponentB}), "");
    EXPECT_NE(RegisterAction(kPlugB, {ActionID(), L"Main:&X", L"Zero", kComponentB}), "");
    EXPECT_NE(RegisterAction(kPlugB, {ActionID(0xE2C0), L"Main:&X", L"No class", ClassID()}), "");
    EXPECT_EQ(ActionTable::Current().Find(kCheckIn)->owner, kPlugA);
    UnregisterActions(kPlugA);
    EXPECT_EQ(ActionTable::Current().Find(kCheckIn), nullptr);
    EXPECT_NE(ActionTable::Current().Find(kChecked), nullptr);
    EXPECT_EQ(ActionTable::Current().Find(kOverrideAllMasterItemsAction)->owner, PluginID());
}

// Widget, drag and tool questions go to every service; with none nothing is suppressed.
TEST_F(ActionsTest, WidgetDragAndToolQuestions)
{
    {
        SuppressedUIServices none;
        EXPECT_TRUE(none.empty());
        EXPECT_FALSE(none.IsMenuPathDisabled(L"Main:&Type:&Font"));
    }
    AddSuppressedUIService();
    ObjRef<HostObject> widget = GetObjectModel().CreateObject(kWidgetClass);
    ObjRef<HostObject> other = GetObjectModel().CreateObject(kComponentB);
    InterfacePtr<IPMUnknown> w(widget.get(), InterfaceID(0xE4FF));
    InterfacePtr<IActionComponent> o(other.get());
    ASSERT_TRUE(w && o);
    SuppressedUIServices services;
    EXPECT_TRUE(services.IsWidgetDisabled(w.get()));
    EXPECT_TRUE(services.IsWidgetHidden(w.get()));
    EXPECT_TRUE(services.IsDragDropDisabled(w.get()));
    EXPECT_FALSE(services.IsWidgetDisabled(o.get()));
    EXPECT_FALSE(services.IsDragDropDisabled(nullptr));
    EXPECT_TRUE(services.IsToolDisabled(kWidgetClass));
    EXPECT_FALSE(services.IsToolDisabled(kComponentB));
    EXPECT_TRUE(services.IsMenuPathDisabled(L"Main:&Type:&Font:Bold")); // under a disabled menu
    EXPECT_FALSE(services.IsMenuPathDisabled(L"Main:&Type:&font"));
}

// The menu bar: menus by the second part of "Main:" paths, entries in position order with
// their states and the lines asked for, submenus, hidden entries left out; a choice runs
// the action.
TEST_F(ActionsTest, MenuBarModelShowsStatesAndRunsChoices)
{
    AddSuppressedUIService();
    ActionMenuBar bar;
    juce::StringArray names = bar.getMenuBarNames();
    // The host's File and Edit menus come first.
    ASSERT_EQ(names, juce::StringArray({"File", "Edit", "Layout", "Tern", "Type"}));

    struct Item {
        std::string text;
        bool enabled, ticked, submenu;
    };
    auto items = [&](int index) {
        std::vector<Item> out;
        juce::PopupMenu menu = bar.getMenuForIndex(index, names[index]);
        for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();) {
            const auto& m = it.getItem();
            out.push_back({m.isSeparator ? "---" : m.text.toStdString(), m.isEnabled, m.isTicked, m.subMenu != nullptr});
        }
        return out;
    };
    std::vector<Item> tern = items(3);
    ASSERT_EQ(tern.size(), 4u); // "More" is hidden with its entry
    EXPECT_EQ(tern[0].text, "Check In");
    EXPECT_FALSE(tern[0].enabled);
    EXPECT_EQ(tern[1].text, "---");
    EXPECT_EQ(tern[2].text, "Show Marks");
    EXPECT_TRUE(tern[2].enabled);
    EXPECT_EQ(tern[3].text, "Disabled");
    EXPECT_FALSE(tern[3].enabled);
    std::vector<Item> type = items(4);
    ASSERT_EQ(type.size(), 2u); // the submenu "Font" and its entry
    EXPECT_TRUE(type[0].submenu);
    EXPECT_EQ(type[0].text, "Font");
    EXPECT_FALSE(type[1].enabled);
    // The host's entries show their shortcuts.
    std::vector<std::string> shortcuts;
    juce::PopupMenu edit = bar.getMenuForIndex(1, names[1]);
    for (juce::PopupMenu::MenuItemIterator it(edit, true); it.next();)
        shortcuts.push_back((it.getItem().text + "=" + it.getItem().shortcutKeyDescription).toStdString());
    EXPECT_EQ(shortcuts, (std::vector<std::string>{"Undo=Ctrl+Z", "Redo=Ctrl+Shift+Z", "Cut=Ctrl+X", "Copy=Ctrl+C",
                                                   "Paste=Ctrl+V", "Select All=Ctrl+A", "Orphan="}));

    bar.menuItemSelected(static_cast<int>(kToggle.Get()), 1);
    EXPECT_EQ(gCalls.back(), "A:do:E1A1");
    tern = items(3);
    EXPECT_EQ(tern[2].text, "Hide Marks");
    EXPECT_TRUE(tern[2].ticked);
}

// 0x1814, routed by a plug-in's filter to its component, which hands it on to the host's
// component: the master items of the current spread's pages are copied onto them, placed
// as on their master page, once.
TEST_F(ActionsTest, OverrideMasterItemsThroughAFilter)
{
    DocumentSetup setup;
    setup.pages = 3;
    setup.facingPages = true;
    UIDRef doc = session->NewDocument(setup);
    ASSERT_FALSE(doc.IsNull());
    Database* db = doc.db;
    Document* d = GetDocument(db);
    auto* master = db->Get<Spread>(d->MasterSpreads().front());
    ASSERT_EQ(master->PageCount(), 2);
    // One item on each master page, 10 points in from its page's top left.
    for (UID mp : master->Pages()) {
        PMRect b = Geometry::SpreadBounds(db, mp);
        ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, master->GetUID()), kSplineItemBoss,
                                          {b.left + 10, b.top + 10, b.left + 60, b.top + 40}),
                  kSuccess);
    }
    auto* spread = db->Get<Spread>(d->Spreads()[1]);
    ASSERT_EQ(spread->PageCount(), 2);
    ASSERT_TRUE(FrontLayout::SetCurrentPage(UIDRef(db, spread->Pages()[0])));

    AddFilter();
    EXPECT_EQ(ActionTable::Current().Find(kOverrideAllMasterItemsAction)->def.component, kComponentA);
    gCalls.clear();
    ASSERT_TRUE(ActionManager::InvokeAction(kOverrideAllMasterItemsAction));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A:update:1", "A:do:1814"}));
    for (UID page : spread->Pages()) {
        std::vector<UID> on = LayoutOps::ItemsOnPage(db, page);
        ASSERT_EQ(on.size(), 1u);
        PMRect pb = Geometry::SpreadBounds(db, page), ib = Geometry::SpreadBounds(db, on[0]);
        EXPECT_NEAR(ib.left - pb.left, 10, 1e-6);
        EXPECT_NEAR(ib.top - pb.top, 10, 1e-6);
        EXPECT_NEAR(ib.Width(), 50, 1e-6);
    }
    EXPECT_TRUE(LayoutOps::ItemsOnPage(db, db->Get<Spread>(d->Spreads()[0])->Pages()[0]).empty()); // not the current spread

    ASSERT_TRUE(ActionManager::InvokeAction(kOverrideAllMasterItemsAction)); // nothing more to copy
    for (UID page : spread->Pages()) EXPECT_EQ(LayoutOps::ItemsOnPage(db, page).size(), 1u);

    // Without masters on the current spread the action is disabled.
    for (UID page : spread->Pages()) ASSERT_EQ(LayoutCmds::SetMaster(UIDRef(db, page), kInvalidUID), kSuccess);
    EXPECT_FALSE(ActionManager::ActionState(kOverrideAllMasterItemsAction).IsEnabled());
}

// A real plug-in (the UI test plug-in, loaded with dlopen) registers an action and its
// component; the host updates and runs it through the plug-in's code.
TEST_F(ActionsTest, PlugInActionRunsInThePlugIn)
{
    const std::string log = (home->Path() / "plugin.log").string();
    ::setenv("TERN_HOST_TEST_LOG", log.c_str(), 1);
    std::string error;
    ASSERT_TRUE(session->LoadPlugIn(std::string(TERN_TEST_PLUGINS) + "/ui/HostTestUI.so", error)) << error;
    const ActionID action(0xD062);
    ActionStatus status = ActionManager::ActionState(action);
    EXPECT_TRUE(status.IsEnabled());
    EXPECT_TRUE(status.IsChecked());
    EXPECT_EQ(status.text, L"Test Action");
    EXPECT_EQ(status.menuPath, L"Main:&Test");
    EXPECT_TRUE(ActionManager::InvokeAction(action));
    session->Finish();
    UnregisterActions(PluginID(0xD000));
    ::unsetenv("TERN_HOST_TEST_LOG");
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    EXPECT_NE(text.str().find("ui:action:" + std::to_string(action.Get()) + "\n"), std::string::npos) << text.str();
}

} // namespace actionstest
