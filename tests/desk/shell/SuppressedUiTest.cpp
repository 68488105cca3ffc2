// TernDesk's suppressed-UI service as the host finds it: actions, menu paths, widgets and
// drags suppressed from the front document's state, the user's privileges, the selection
// flags and the offline state.
#include "DeskSession.h"
#include "ITernLoginData.h"
#include "document/LxPageItem.h"
#include "document/OvKdPageData.h"
#include "TernSelectionContext.h"
#include "PrivilegesAnswer.h"
#include "SoapData.h"
#include "SuppUISuppressedUI.h"
#include "TernIDs.h"
#include "TernPrivileges.h"

#include "core/InterfacePtr.h"
#include "model/LayoutCmds.h"
#include "model/TextCmds.h"
#include "model/TextSelection.h"
#include "ui/ControlView.h"
#include "ui/DialogController.h"
#include "ui/SuppressedUI.h"
#include "ui/SuppressedUIServices.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Puts yes-or-no questions about numbered actions, widgets, menu paths and drags to the
// suppressed-UI service and compares the answers with expected ones. NewFront builds the front
// document, Grant loads privileges, and Widget with Unknown makes controls to ask about. The
// service is created once per test but answers from the current state, so a test can change a
// privilege or flag and ask again. Privileges and selection flags belong to the process, not to
// the fixture, so they are reset before and after a test.
constexpr int kCe = 5;
constexpr int kStage = 7;
constexpr int kDocumentId = 301;

// Grants privileges through the stand-in's privileges answer: each (privilege, group
// key) in the group list; a CE's privileges under its CE id, the plain ones under 0.
void Grant(const std::vector<std::pair<int, int>>& grants)
{
    // The answer must be queued before Load, which asks the scripted server for the privileges. A
    // grant under kCe counts for documents with that CE id.
    terntest::DeskServer().Queue(44, terntest::PrivilegesAnswer(grants));
    TernPrivileges::Instance().Load();
}

// Lacking and Granted build the same document and differ in the loaded privileges alone. Unmanaged
// still has a document id, a kind and two pages; it merely keeps CE and stage unset.
enum class Front { None, Lacking, Granted, ReadOnly, Unmanaged };

const char* Name(Front f)
{
    switch (f) {
    case Front::None: return "no front document";
    case Front::Lacking: return "managed, no privileges";
    case Front::Granted: return "managed, privileges 54-56";
    case Front::ReadOnly: return "read-only";
    case Front::Unmanaged: return "no CE and stage";
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets the
    // compiler warn when a new enumerator has no name here.
    return "";
}

class SuppressedUiTest : public ::testing::Test {
public: // the table rows ask through a reference to the fixture
    void SetUp() override
    {
        // Drops answers that an earlier test queued and did not use, so the next privileges load
        // cannot pick up a stale one.
        terntest::DeskServer().ResetScript();
        TernPrivileges::Instance().Open();
        TernSelectionContext::SetFrontDocEditable(false);
        TernSelectionContext::SetSelectionHasForeignEi(false);
        boss = host::GetObjectModel().CreateObject(tern::kSuppUISuppressedUIBoss);
        service = host::InterfacePtr<host::ISuppressedUI>(boss.get(), host::IID_ISUPPRESSEDUI);
        ASSERT_TRUE(service);
    }
    void TearDown() override
    {
        SetOffline(false);
        TernSelectionContext::SetFrontDocEditable(false);
        TernSelectionContext::SetSelectionHasForeignEi(false);
        TernPrivileges::Instance().Close();
    }

    void SetOffline(bool offline)
    {
        host::InterfacePtr<ITernLoginData> data(env.session.GetWorkspace());
        ASSERT_TRUE(data);
        data->SetOffline(offline);
    }

    // A server document of kind 1 and two pages in front: its EI 21 (page 1's EI) is both
    // locked and checked out, EI 22 (page 2's EI) only as `ei22Ready` says.
    LxDocument NewFront(Front kind, bool ei22Ready = false)
    {
        // Two pages are needed so that one EI can be ready while the other is not.
        host::DocumentSetup setup;
        setup.pages = 2;
        LxDocument doc(env.session.NewDocument(setup));
        EXPECT_TRUE(doc.SetDocumentId(kDocumentId));
        doc.SetKind(1);
        // Skipping both calls leaves the CE id at 0, which the table test asserts before it relies
        // on this state.
        if (kind != Front::Unmanaged) {
            doc.SetCeId(kCe);
            doc.SetStageId(kStage);
        }
        doc.SetReadOnly(kind == Front::ReadOnly);
        std::vector<LxPage> pages;
        doc.GetPages(pages);
        EXPECT_EQ(pages.size(), 2u);
        // The page index gives the id: index 0 gets EI 21 and index 1 gets EI 22, matching the two
        // SetEiInfo calls below.
        for (size_t i = 0; i < pages.size(); ++i) OvKdPageData(pages[i].GetUIDRef()).SetExtraEiId(21 + static_cast<int>(i));
        doc.SetEiInfo(21, 21, 0, true, true);
        // With the default `ei22Ready` of false, one EI is left not ready, which is enough to make
        // the EI state rules suppress.
        doc.SetEiInfo(22, 22, 0, ei22Ready, ei22Ready);
        if (kind == Front::Granted) Grant({{54, kCe}, {55, kCe}, {56, kCe}});
        return doc;
    }

    bool Disabled(uint32_t action) { return service->IsActionDisabled(host::ActionID(action)); }
    bool Hidden(uint32_t action) { return service->IsActionHidden(host::ActionID(action)); }

    // A widget with its ID; with `inner`, a panel that holds a widget of that ID first.
    host::ObjRef<host::HostObject> Widget(uint32_t id, uint32_t inner = 0)
    {
        // A non-zero `inner` asks for a panel, since a plain control view is not used here to hold
        // children.
        host::ObjRef<host::HostObject> w =
            host::GetObjectModel().CreateObject(inner ? host::kPalettePanelBoss : host::kControlViewBoss);
        host::InterfacePtr<host::IControlView> view(w.get(), host::IID_ICONTROLVIEW);
        view->SetWidgetID(host::WidgetID(id));
        if (inner) {
            host::InterfacePtr<host::IPanelControlData> panel(w.get(), host::IID_IPANELCONTROLDATA);
            host::ObjRef<host::HostObject> child = host::GetObjectModel().CreateObject(host::kControlViewBoss);
            // The child gets its ID through this call alone; SetWidgetID is called just for the
            // outer widget.
            panel->AddWidget(child.get(), host::WidgetID(inner));
        }
        return w;
    }
    host::IPMUnknown* Unknown(const host::ObjRef<host::HostObject>& w)
    {
        // Keeps the interface pointer until the test ends, because callers often pass a temporary
        // widget that is gone after the statement. Growth of the vector does no harm: the returned
        // address is that of the interface, not of the vector's element.
        held.emplace_back(w.get(), host::IID_ICONTROLVIEW);
        return held.back().get();
    }

    // Declared first and therefore destroyed last, after the held widgets, the service and its
    // object have been released.
    terntest::DeskSession env;
    host::ObjRef<host::HostObject> boss;
    host::InterfacePtr<host::ISuppressedUI> service;
    std::vector<host::InterfacePtr<host::IControlView>> held;
};

// One table over the front document's states: each row asks one rule through one of its
// actions, menu paths or widgets.
TEST_F(SuppressedUiTest, AnswersFollowTheFrontDocument)
{
    using F = Front;
    struct Row {
        const char* what;
        // Takes the fixture as an argument, so the helper lambdas below need not capture `this`.
        std::function<bool(SuppressedUiTest&)> ask;
        std::map<Front, bool> expected;
    };
    // The id is captured by value because the returned lambda is called long after this one has
    // ended.
    auto action = [](uint32_t id) { return [id](SuppressedUiTest& t) { return t.Disabled(id); }; };
    auto widget = [](uint32_t id) {
        return [id](SuppressedUiTest& t) { return t.service->IsWidgetDisabled(t.Unknown(t.Widget(id))); };
    };
    // The arguments follow the order of Front. For action 268, all(false, true, false, false,
    // false) means suppressed for Lacking and for no other state.
    auto all = [](bool none, bool lacking, bool granted, bool readOnly, bool unmanaged) {
        return std::map<Front, bool>{{F::None, none}, {F::Lacking, lacking}, {F::Granted, granted},
                                     {F::ReadOnly, readOnly}, {F::Unmanaged, unmanaged}};
    };
    // Rows that look alike differ in one column: 39938 and 42258 part only without a document, as
    // do 6147 and 6164. The EI rows are true for the writable documents because NewFront leaves EI
    // 22 not ready by default. 8452 and 8451 show that an action can be hidden or merely disabled.
    const std::vector<Row> rows = {
        {"action 261 (document id)", action(261), all(false, true, true, true, true)},
        {"action 268 (54)", action(268), all(false, true, false, false, false)},
        {"action 119617 (54)", action(119617), all(false, true, false, false, false)},
        {"action 2566 (56)", action(2566), all(false, true, false, false, false)},
        {"action 8482 (55)", action(8482), all(false, true, false, false, false)},
        {"hidden 8452 (55)", [](SuppressedUiTest& t) { return t.Hidden(8452); }, all(false, true, false, false, false)},
        {"hidden 8451 (disabled only)", [](SuppressedUiTest& t) { return t.Hidden(8451); }, all(false, false, false, false, false)},
        {"action 39938 (writable)", action(39938), all(false, true, true, false, true)},
        {"action 42258 (writable or none)", action(42258), all(true, true, true, false, true)},
        {"action 1598012 (always)", action(1598012), all(true, true, true, true, true)},
        {"action 6147 (EI state)", action(6147), all(false, true, true, false, true)},
        {"action 6164 (pages' EIs)", action(6164), all(true, true, true, false, true)},
        {"action 6163 (none)", action(6163), all(false, false, false, false, false)},
        {"widget 42315", widget(42315), all(true, true, true, false, true)},
        {"widget 26901 (54)", widget(26901), all(false, true, false, false, false)},
        {"widget 16396 (56)", widget(16396), all(false, true, false, false, false)},
        {"widget 8491 (55)", widget(8491), all(false, true, false, false, false)},
        {"widget 6203 (EI state)", widget(6203), all(false, true, true, false, true)},
        {"widget 42316 (none)", widget(42316), all(false, false, false, false, false)},
        {"menu Main:&Type:&Font", [](SuppressedUiTest& t) { return t.service->IsMenuPathDisabled(L"Main:&Type:&Font"); },
         all(false, true, false, false, false)},
    };
    // Lacking has to come before Granted: nothing in this loop takes the grants back, so a later
    // Lacking pass would run with privileges 54 to 56 loaded.
    for (Front front : {F::None, F::Lacking, F::Granted, F::ReadOnly, F::Unmanaged}) {
        SCOPED_TRACE(Name(front));
        // Stays invalid for Front::None, which is why Close is guarded below.
        LxDocument doc;
        if (front != F::None) {
            doc = NewFront(front);
            ASSERT_EQ(doc.GetCeId(), front == F::Unmanaged ? 0 : kCe);
        }
        // EXPECT lets the remaining rows run after a mismatch, and `what` names the row that
        // failed. The at() call throws if a row lacks the state.
        for (const Row& row : rows) EXPECT_EQ(row.ask(*this), row.expected.at(front)) << row.what;
        if (doc.IsValid()) doc.Close();
    }
}

// Menu paths: the four font and size paths in exactly that case, and any path holding
// "CharPanelPopup"; both questions answer alike. The host asks every leading part.
TEST_F(SuppressedUiTest, MenuPathsOfFontsAndSizes)
{
    LxDocument doc = NewFront(Front::Lacking);
    // The near misses mark the limits: a change of case or a further part such as ":Arial" breaks
    // the exact match, while "CharPanelPopupMenu" matches because the popup name may stand
    // anywhere in a path.
    const std::pair<const wchar_t*, bool> paths[] = {
        {L"Main:&Type:&Font", true},           {L"Main:&Type:Size", true},
        {L"RtMouseText:&Font", true},          {L"RtMouseText:Size", true},
        {L"Main:&type:&font", false},          {L"Main:&Type:&Font:Arial", false},
        {L"Main:&Type", false},                {L"Panel:CharPanelPopup:Bold", true},
        {L"CharPanelPopupMenu", true},         {L"Main:&Type:charpanelpopup", false},
    };
    for (const auto& [path, suppressed] : paths) {
        // Copying wide characters into a narrow string one by one works for the message because
        // these paths are plain ASCII.
        EXPECT_EQ(service->IsMenuPathDisabled(path), suppressed) << std::string(path, path + wcslen(path));
        EXPECT_EQ(service->IsMenuPathHidden(path), suppressed) << std::string(path, path + wcslen(path));
    }
    // The service by itself answers false for this path, as the table shows. The host's answer is
    // true because it also asks about the leading part "Main:&Type:&Font".
    EXPECT_TRUE(host::SuppressedUIServices().IsMenuPathDisabled(L"Main:&Type:&Font:Arial"));

    Grant({{54, kCe}});
    EXPECT_FALSE(service->IsMenuPathDisabled(L"Main:&Type:&Font"));
    EXPECT_FALSE(service->IsMenuPathHidden(L"Panel:CharPanelPopup"));
}

// The widgets 1538 and 1540 go by their inner widget, for both widget questions.
TEST_F(SuppressedUiTest, PanelWidgetsGoByTheirInnerWidget)
{
    LxDocument doc = NewFront(Front::Lacking);
    // Disabled and hidden are separate lists: inner widget 16534 is only disabled, 16404 only
    // hidden, and 8455 neither. Outer widget 1539 shows that other panels are not looked into, and
    // the last row that 8513 on its own is not suppressed.
    const struct {
        uint32_t id, inner;
        bool disabled, hidden;
    } rows[] = {
        {1538, 8513, true, true},   {1540, 23506, true, true},  {1538, 23514, true, true},
        {1540, 16534, true, false}, {1538, 16404, false, true}, {1540, 8455, false, false},
        {1539, 8513, false, false}, {8513, 0, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.id) + "/" + std::to_string(r.inner));
        host::IPMUnknown* w = Unknown(Widget(r.id, r.inner));
        EXPECT_EQ(service->IsWidgetDisabled(w), r.disabled);
        EXPECT_EQ(service->IsWidgetHidden(w), r.hidden);
    }
    // Both privileges are loaded together, so these two checks do not show which one frees which
    // widget.
    Grant({{55, kCe}, {56, kCe}});
    EXPECT_FALSE(service->IsWidgetDisabled(Unknown(Widget(1538, 8513))));
    EXPECT_FALSE(service->IsWidgetHidden(Unknown(Widget(1540, 16404))));
}

// Drags: 6197 (the widget or its inner widget) by the EI state test, the text-format
// widgets without privilege 55.
TEST_F(SuppressedUiTest, DragsOfEiWidgetFollowTheEiState)
{
    struct Case {
        const char* what;
        Front front;
        bool ei22Ready;
        std::vector<std::pair<int, int>> grants;
        int kind;
        bool eiDrag;
    };
    // In `eiDrag`, true means the drag is refused. Two ready EIs allow it, yet privilege 1124
    // refuses it even then; kind 2 and read-only allow it although EI 22 is not ready. The case
    // without 1124 precedes the one granting it, because no grant is taken back between cases.
    const Case cases[] = {
        {"an EI not checked out", Front::Lacking, false, {}, 1, true},
        {"every EI locked and checked out", Front::Lacking, true, {}, 1, false},
        {"privilege 1124", Front::Lacking, true, {{1124, kCe}}, 1, true},
        {"kind 2", Front::Lacking, false, {}, 2, false},
        {"read-only", Front::ReadOnly, false, {}, 1, false},
        {"no CE and stage", Front::Unmanaged, false, {}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LxDocument doc = NewFront(c.front, c.ei22Ready);
        // Replaces the kind 1 that NewFront has just set.
        doc.SetKind(c.kind);
        if (!c.grants.empty()) Grant(c.grants);
        EXPECT_EQ(service->IsDragDropDisabled(Unknown(Widget(6197))), c.eiDrag);
        // The same widget inside panel 1538 must give the same answer as on its own.
        EXPECT_EQ(service->IsDragDropDisabled(Unknown(Widget(1538, 6197))), c.eiDrag);
        // No case grants privilege 55, so this follows the kind of front document alone and
        // ignores the EI state.
        EXPECT_EQ(service->IsDragDropDisabled(Unknown(Widget(8470))), c.front == Front::Lacking);
        EXPECT_FALSE(service->IsDragDropDisabled(Unknown(Widget(8472))));
        doc.Close();
    }
    // The last document is closed by now, so without a front document the drag is allowed; a null
    // widget is accepted and allowed too.
    EXPECT_FALSE(service->IsDragDropDisabled(Unknown(Widget(6197))));
    EXPECT_FALSE(service->IsDragDropDisabled(nullptr));
}

// 6164 waits until every page's EI is locked and checked out.
TEST_F(SuppressedUiTest, PageActionWaitsForEveryPagesEi)
{
    LxDocument doc = NewFront(Front::Unmanaged, false);
    EXPECT_TRUE(Disabled(6164));
    // The action's answer is the opposite of this function's: not ready means disabled.
    EXPECT_FALSE(SuppUISuppressedUI::PagesEisReady());
    // EI 21 was ready from the start, so changing EI 22 alone completes the condition. The missing
    // CE and stage play no part.
    doc.SetEiInfo(22, 22, 0, true, true);
    EXPECT_TRUE(SuppUISuppressedUI::PagesEisReady());
    EXPECT_FALSE(Disabled(6164));
}

// 271: only a selected frame of an EI with privilege 1121 on a managed document.
TEST_F(SuppressedUiTest, SelectedEiAction)
{
    LxDocument doc = NewFront(Front::Lacking);
    const host::UIDRef ref = doc.GetUIDRef();
    host::UID frame = host::kInvalidUID, story = host::kInvalidUID;
    const host::UID spread = host::GetDocument(ref.db)->Spreads().front();
    ASSERT_EQ(host::LayoutCmds::NewPageItem(host::UIDRef(ref.db, spread), host::kTextFrameBoss, {50, 50, 200, 120},
                                            host::ItemShape::kRectangle, &frame),
              host::kSuccess);
    // The story is created in the frame made above, so selecting its text is what selects the
    // frame for the rule.
    ASSERT_EQ(host::TextCmds::NewStory(ref.db, &story, frame), host::kSuccess);
    ASSERT_EQ(host::TextCmds::InsertText(host::UIDRef(ref.db, story), 0, L"Hello"), host::kSuccess);
    ASSERT_TRUE(host::TextSelection::Get().Select(host::UIDRef(ref.db, story), 0, 3));

    // Conditions are added one at a time. Here privilege 1121 leads to suppression instead of
    // lifting it: the privilege alone is not enough, privilege plus EI 21 on the frame disables
    // the action, and read-only enables it again.
    EXPECT_FALSE(Disabled(271)) << "frame without EI, no privilege";
    Grant({{1121, kCe}});
    EXPECT_FALSE(Disabled(271)) << "frame without EI";
    LxPageItem(host::UIDRef(ref.db, frame)).SetEiId(21);
    EXPECT_TRUE(Disabled(271));
    doc.SetReadOnly(true);
    EXPECT_FALSE(Disabled(271)) << "read-only";
}

// TernDesk's own actions: offline, or without their privilege; the selection flags.
TEST_F(SuppressedUiTest, OwnActionsAndSelectionFlags)
{
    SetOffline(false); // the session starts offline until a server login
    // These are plain privileges, so they are granted under key 0 and need no document in front.
    Grant({{1114, 0}, {1087, 0}});
    EXPECT_FALSE(Disabled(1597991));
    EXPECT_TRUE(Disabled(1597993)) << "no privilege 1084";
    EXPECT_FALSE(Disabled(1598057));
    EXPECT_FALSE(Disabled(1598050));
    SetOffline(true);
    // The three actions that were enabled a moment ago are now refused as well, so being offline
    // outweighs a granted privilege.
    for (uint32_t a : {1597991u, 1597993u, 1598057u, 1598050u, 1598058u, 1598059u, 1598071u}) EXPECT_TRUE(Disabled(a)) << a;
    EXPECT_FALSE(Disabled(1598060));
    SetOffline(false);

    // These follow the foreign-EI flag: enabled while it is clear, disabled once it is set. The
    // neighbouring number 11279 stays enabled, so the rule goes by single ids and not by a range.
    const uint32_t unlockedEiActions[] = {11266, 11278, 11305, 44289, 67870, 95490};
    for (uint32_t a : unlockedEiActions) EXPECT_FALSE(Disabled(a)) << a;
    EXPECT_FALSE(Disabled(11395));
    EXPECT_FALSE(service->IsWidgetDisabled(Unknown(Widget(18446))));
    TernSelectionContext::SetSelectionHasForeignEi(true);
    for (uint32_t a : unlockedEiActions) EXPECT_TRUE(Disabled(a)) << a;
    EXPECT_FALSE(Disabled(11279));
    // The foreign-EI flag is still set here, so the checks below run with both flags on.
    TernSelectionContext::SetFrontDocEditable(true);
    EXPECT_TRUE(Disabled(11395));
    EXPECT_TRUE(Disabled(18438));
    EXPECT_TRUE(service->IsWidgetDisabled(Unknown(Widget(18446))));
    // The tool stays enabled even with both selection flags set.
    EXPECT_FALSE(service->IsToolDisabled(host::ClassID(0x1D010)));
}

} // namespace
