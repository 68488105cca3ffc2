// The EI actions on the selection and the opening of exported addresses.
#include "DeskSession.h"
#include "document/ITernInsPointDataAttr.h"
#include "document/ITernTagUtils.h"
#include "LxEiActions.h"
#include "document/LxPageItem.h"
#include "document/OvKdPageData.h"
#include "OvTranslate.h"
#include "TernCEManager.h"
#include "TernUrlOpener.h"

#include "app/LayoutSelection.h"
#include "model/LayoutCmds.h"
#include "model/TextCmds.h"
#include "model/TextSelection.h"
#include "ui/ScriptedAlerts.h"
#include "ui/ToolBox.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace eiactionstest {

namespace fs = boost::filesystem;

// Records the argument vectors the opener would start, for the test's lifetime.
class RecordedSpawns {
public:
    // Installs a function that stores the arguments and starts no program. Returning true makes
    // the opener believe that the start succeeded. The function holds this object's address, so it
    // must be replaced before the object goes away, which the destructor does.
    RecordedSpawns()
    {
        previous_ = TernUrlOpener::SetSpawnFunction([this](const std::vector<std::string>& argv) {
            calls.push_back(argv);
            return true;
        });
    }
    // Puts back the function that was active before, also when an ASSERT leaves the test early.
    // Nested recorders therefore have to end in reverse order of their creation, as scopes do.
    ~RecordedSpawns() { TernUrlOpener::SetSpawnFunction(std::move(previous_)); }
    // One argument vector for each start, in call order, with the program name first.
    std::vector<std::vector<std::string>> calls;

private:
    TernUrlOpener::SpawnFunction previous_;
};

TEST(TernUrlOpener, OpensOnlyWebAddressesAsOneArgument)
{
    const std::pair<const wchar_t*, bool> urls[] = {
        {L"https://example.invalid/a b", true},
        {L"HTTP://127.0.0.1:8080/x?y=1&z=2", true},
        {L"http://user@[::1]:80/", true},
        {L"http://x & touch pwned", false},
        {L"http://x;touch pwned", false},
        {L"file:///etc/passwd", false},
        {L"javascript:alert(1)", false},
        {L"-http://x", false},
        {L"https://", false},
        {L"https:///path", false},
        {L"http://host:8o/", false},
        {L"https://a.example/\n--help", false},
        {L"", false},
    };
    for (auto [url, ok] : urls) {
        // A new recorder for each row, so the counts below concern this address alone.
        RecordedSpawns spawns;
        EXPECT_EQ(TernUrlOpener::Open(url), ok) << fs::path(url).string();
        if (ok) {
            // Must stop the test on failure, because the next line reads the first element.
            ASSERT_EQ(spawns.calls.size(), 1u);
            // The whole address is a single element, so its blank or "&" reaches the program
            // unsplit.
            EXPECT_EQ(spawns.calls[0], (std::vector<std::string>{"xdg-open", fs::path(url).string()}));
        } else {
            EXPECT_TRUE(spawns.calls.empty()) << fs::path(url).string();
        }
    }
}

// Runs without a recorder, so real processes are started. The result has to tell a program that
// could be run from one that does not exist, and an empty argument vector counts as not started.
TEST(TernUrlOpener, DefaultSpawnReportsWhetherTheProgramStarted)
{
    EXPECT_TRUE(TernUrlOpener::SpawnDetached({"true"}));
    EXPECT_FALSE(TernUrlOpener::SpawnDetached({"/nonexistent/xdg-open"}));
    EXPECT_FALSE(TernUrlOpener::SpawnDetached({}));
}

// Gives each test a saved document of kind 1 with the id kDocId. The tests make boxes with Box,
// select them with Select, run an action, and then look at the messages, the item attributes or
// the requests the server received.
class EiActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = desk.NewSavedDocument(desk.home.Path() / "doc" / "doc.indd", 2);
        ASSERT_TRUE(document.IsValid());
        document.SetKind(1);
        ASSERT_TRUE(document.SetDocumentId(kDocId));
        // The current EIs are static state keyed by document id, and all tests here use the same
        // id. An entry left by one test would be taken as the current EI of the next, hence the
        // clearing here and in TearDown.
        LxEiActions::CurrentEis().clear();
    }
    // The selections are reached through global accessors and outlive the test. They are emptied
    // here, while the fixture's document still exists, since its members are destroyed only after
    // TearDown.
    void TearDown() override
    {
        host::TextSelection::Get().Deselect();
        if (host::LayoutSelection* selection = host::LayoutSelection::Get())
            selection->Deselect();
        LxEiActions::CurrentEis().clear();
    }

    // A box on the first page (or on the first master spread) carrying EI `ei` of `type`.
    LxPageItem Box(int32_t ei, int32_t type, bool onMaster = false)
    {
        using namespace host;
        const UIDRef doc = document.GetUIDRef();
        const UID spread =
            onMaster ? GetDocument(doc.db)->MasterSpreads().front() : GetDocument(doc.db)->Spreads().front();
        UID uid = kInvalidUID;
        // EXPECT is used because ASSERT returns without a value and so cannot stand in a function
        // that returns an item.
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(doc.db, spread), kSplineItemBoss, {40, 40, 120, 90},
                                          ItemShape::kRectangle, &uid),
                  kSuccess);
        LxPageItem item(UIDRef(doc.db, uid));
        // With ei 0 the new item is left as created, which gives the tests a box that belongs to
        // no EI.
        if (ei) {
            item.SetEiId(ei);
            item.SetEiType(type);
        }
        return item;
    }
    // Replaces the layout selection with the given items, all taken from the fixture's document.
    // The ASSERT leaves only this helper: after a failure the calling test goes on.
    void Select(std::initializer_list<LxPageItem> items)
    {
        host::UIDList list(document.GetUIDRef().db);
        for (const LxPageItem& item : items)
            list.push_back(item.GetUIDRef().GetUID());
        ASSERT_TRUE(host::LayoutSelection::Get()->Select(list));
    }
    // Gives an empty string when there has been no message, so a comparison fails cleanly instead
    // of reading from an empty list.
    std::wstring LastMessage() const
    {
        const auto messages = desk.Messages();
        return messages.empty() ? std::wstring() : messages.back();
    }

    static constexpr int32_t kDocId = 77;
    // Declared before the document so that it is constructed first and destroyed last; the
    // document is made through it.
    terntest::DeskSession desk;
    LxDocument document;
};

// The selections that do not fit give the table's messages and run nothing.
TEST_F(EiActionsTest, UnfitSelectionsAreReportedAndRunNothing)
{
    const host::UIDRef doc = document.GetUIDRef();
    const std::wstring oneEi = Translate(L"You must select one entity information.");
    // A box of type 1 belongs to a page EI, which the check-out does not count as content.
    // Together with the plain box it makes a selection that is not empty and still has nothing to
    // check out.
    LxPageItem pageBox = Box(900, 1);
    LxPageItem plain = Box(0, 0);
    struct Case {
        const char* name;
        std::vector<LxPageItem> selection;
        std::function<void()> action;
        std::wstring message;
    } cases[] = {
        {"check-out, nothing selected", {}, [&] { LxEiActions::CheckOutSelection(doc, kDocId, true, true); },
         L"You must select some items to checkout."},
        {"check-out, page EI only", {pageBox, plain},
         [&] { LxEiActions::CheckOutSelection(doc, kDocId, true, false); },
         L"Selected items does not belongs to any EI."},
        {"detach, nothing selected", {}, [&] { LxEiActions::DetachEI(doc, kDocId); },
         L"You must select some items to detach."},
        {"select current EI, nothing selected", {}, [&] { LxEiActions::SelectCurrentEI(doc, kDocId); }, oneEi},
        {"insertion point, no current EI", {}, [&] { LxEiActions::CreateInsertionPoint(doc, kDocId); }, oneEi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::UIDList list(doc.db);
        for (const LxPageItem& item : c.selection)
            list.push_back(item.GetUIDRef().GetUID());
        // A case without items must clear the selection explicitly, or the boxes of the case
        // before it would still be selected.
        if (list.empty())
            host::LayoutSelection::Get()->Deselect();
        else
            ASSERT_TRUE(host::LayoutSelection::Get()->Select(list));
        const size_t before = desk.Messages().size();
        c.action();
        // Exactly one message for each action: a second one would mean that the action went on
        // after reporting.
        ASSERT_EQ(desk.Messages().size(), before + 1);
        EXPECT_EQ(LastMessage(), c.message);
        EXPECT_EQ(desk.dialogs.calls.back().icon, kOvIconInformation);
    }
    // Checked once after all the cases: none of them may have sent a command to the server or set
    // a current EI.
    EXPECT_TRUE(terntest::DeskCommandsReceived().empty());
    EXPECT_TRUE(LxEiActions::CurrentEis().empty());
}

TEST_F(EiActionsTest, DetachNeedsEveryBoxOnMasterPagesAndThenResetsTheEisItems)
{
    // masterA and masterB share EI 500, but masterB is never selected, so its state shows whether
    // an action reaches the whole EI or just the selected box.
    LxPageItem masterA = Box(500, 5, true), masterB = Box(500, 5, true), masterPageEi = Box(900, 1, true);
    LxPageItem onPage = Box(600, 5);
    // Box ids other than 0 let the last part of the test see that detaching clears them as well.
    masterA.SetBoxId(41);
    masterB.SetBoxId(42);

    // A box off the master pages after good ones ends the action: nothing detached.
    Select({masterA, onPage});
    LxEiActions::DetachEI(document.GetUIDRef(), kDocId);
    // masterA alone would qualify, yet it keeps its EI, so the whole selection has to be checked
    // before anything is changed.
    EXPECT_EQ(LastMessage(), L"You can only detach EI on master pages.");
    EXPECT_EQ(masterA.GetEiId(), 500);
    EXPECT_EQ(masterB.GetEiId(), 500);

    // Master boxes of page EIs only.
    Select({masterPageEi});
    LxEiActions::DetachEI(document.GetUIDRef(), kDocId);
    EXPECT_EQ(LastMessage(), L"Selected items does not belongs to any EI.");

    // Every master item of the selected box's EI is detached, others are left alone.
    const size_t before = desk.Messages().size();
    // Selecting one box is enough: the EI is taken from it, and masterB follows because it carries
    // the same EI on a master page.
    Select({masterA});
    LxEiActions::DetachEI(document.GetUIDRef(), kDocId);
    // Success is silent, so an unchanged message count is the sign that no refusal was given.
    EXPECT_EQ(desk.Messages().size(), before);
    for (const LxPageItem& item : {masterA, masterB}) {
        EXPECT_EQ(item.GetEiId(), 0);
        EXPECT_EQ(item.GetEiType(), 0);
        EXPECT_EQ(item.GetBoxId(), 0);
    }
    EXPECT_EQ(masterPageEi.GetEiId(), 900);
    EXPECT_EQ(onPage.GetEiId(), 600);
}

TEST_F(EiActionsTest, SelectCurrentEiTakesOneEiAboveType100)
{
    const host::UIDRef doc = document.GetUIDRef();
    // The types lie on both sides of the limit: 101 qualifies and 100 does not. a and a2 carry the
    // same EI, b a different one.
    LxPageItem a = Box(300, 101), a2 = Box(300, 101), b = Box(301, 101), low = Box(302, 100), plain = Box(0, 0);
    const std::wstring oneEi = Translate(L"You must select one entity information.");

    // Two boxes of EI 300 count as one EI, and the box without an EI does not spoil the choice.
    Select({a, a2, plain});
    LxEiActions::SelectCurrentEI(doc, kDocId);
    EXPECT_EQ(LxEiActions::CurrentEi(kDocId), 300);
    EXPECT_TRUE(desk.Messages().empty());

    // The first selection offers two EIs, 300 and 301, and the second none, as type 100 is too
    // low. Both get the same message and leave the earlier choice of 300 in place.
    for (auto selection : {std::initializer_list<LxPageItem>{a, b}, std::initializer_list<LxPageItem>{low}}) {
        const size_t before = desk.Messages().size();
        Select(selection);
        LxEiActions::SelectCurrentEI(doc, kDocId);
        EXPECT_EQ(desk.Messages().size(), before + 1);
        EXPECT_EQ(LastMessage(), oneEi);
        EXPECT_EQ(LxEiActions::CurrentEi(kDocId), 300); // unchanged
    }
}

// Whatever the attempt gives, the current EI is used up: the next attempt asks for one again.
TEST_F(EiActionsTest, CreateInsertionPointErasesTheCurrentEiEvenWhenItFails)
{
    const host::UIDRef doc = document.GetUIDRef();
    host::ToolBox& tools = host::GetToolBox();
    tools.Load();
    // Clears the tool box at the end of the test, also when one of the ASSERTs below returns
    // early.
    struct Unload {
        ~Unload() { host::GetToolBox().Clear(); }
    } unload;
    host::ITool* textTool = tools.QueryTool(host::kTextSelectionSlot);
    ASSERT_NE(textTool, nullptr);

    // The text tool active but no caret in text: the insertion point cannot be made.
    ASSERT_TRUE(tools.SetActiveTool(textTool, host::kTextSelectionSlot));
    // The entry is written directly, without a selection, because the parts of this test are about
    // what uses it up.
    LxEiActions::CurrentEis()[kDocId] = 300;
    LxEiActions::CreateInsertionPoint(doc, kDocId);
    EXPECT_EQ(LastMessage(), Translate(L"Cannot create insertion point."));
    EXPECT_EQ(LxEiActions::CurrentEi(kDocId), 0);
    // Asking again without a new entry gives the other message, which proves that the failed
    // attempt removed the entry and did not just hide it.
    LxEiActions::CreateInsertionPoint(doc, kDocId);
    EXPECT_EQ(LastMessage(), Translate(L"You must select one entity information."));

    // The text tool not active (the host has no other tool to switch to).
    textTool->Deselect();
    ASSERT_FALSE(textTool->IsActive());
    LxEiActions::CurrentEis()[kDocId] = 300;
    LxEiActions::CreateInsertionPoint(doc, kDocId);
    EXPECT_EQ(LastMessage(), Translate(L"The text selection tool must be active."));
    EXPECT_EQ(LxEiActions::CurrentEi(kDocId), 0);
    // The part above left the tool inactive; the successful case needs it active again.
    ASSERT_TRUE(tools.SetActiveTool(textTool, host::kTextSelectionSlot));

    // A caret in text with the text tool active: the insertion point carries the EI.
    using namespace host;
    const UID spread = GetDocument(doc.db)->Spreads().front();
    UID frame = kInvalidUID, story = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(doc.db, spread), kTextFrameBoss, {50, 50, 200, 120},
                                      ItemShape::kRectangle, &frame),
              kSuccess);
    // The order matters: the story is made for the frame, so the frame must exist, and the text
    // needs the story's UID.
    ASSERT_EQ(TextCmds::NewStory(doc.db, &story, frame), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(UIDRef(doc.db, story), 0, L"Hello"), kSuccess);
    // Start and end are equal, so this is a caret and not a range: position 2 in "Hello" lies
    // between "He" and "llo".
    ASSERT_TRUE(TextSelection::Get().Select(UIDRef(doc.db, story), 2, 2));
    LxEiActions::CurrentEis()[kDocId] = 300;
    size_t before = desk.Messages().size();
    LxEiActions::CreateInsertionPoint(doc, kDocId);
    EXPECT_EQ(desk.Messages().size(), before) << LastMessage();
    EXPECT_EQ(LxEiActions::CurrentEi(kDocId), 0);
    InterfacePtr<ITernTagUtils> tags(desk.session.GetWorkspace());
    ASSERT_TRUE(tags);
    // The attribute is looked up at index 2, where the caret stood, and its value must be the EI
    // that was current, 300.
    InterfacePtr<ITernInsPointDataAttr> point = tags->QueryInsPointAttrAt(UIDRef(doc.db, story), 2);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->GetInsPoint(), 300);

    // Documents of another kind: nothing happens, the entry stays.
    document.SetKind(9);
    LxEiActions::CurrentEis()[kDocId] = 300;
    before = desk.Messages().size();
    LxEiActions::CreateInsertionPoint(doc, kDocId);
    EXPECT_EQ(desk.Messages().size(), before);
    EXPECT_EQ(LxEiActions::CurrentEi(kDocId), 300);
}

// Command numbers as they appear in a request's mCommandType; the server's answers are queued
// under the same numbers.
constexpr int kGetCe = 7, kExportGroup = 27, kCheckIn = 50;

// The server's CEs: (id, export group) each.
ternpeers::StandinAnswer CeAnswer(std::vector<std::pair<int, int>> ces)
{
    ternpeers::StandinAnswer answer;
    // The list is captured by value because the function is called later, when the answer is
    // filled, and the parameter of CeAnswer is gone by then.
    answer.fill = [ces](ovs__CResponseData& d) {
        // Allocated with the response's soap context, which owns the object, so nothing is deleted
        // here.
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        // Slot 0 of the data holds the list, and every CE is appended to that list as a record of
        // its own.
        ovs__array* list = d.mData->GetOrCreateArrayAt(0);
        for (auto [id, group] : ces) {
            ovs__array* rec = soap_new_ovs__array(d.soap, -1);
            rec->Resize(16);
            // Gives all 16 slots a value before the three that matter are overwritten. For the
            // pair (5, 33), slot 0 becomes 5, slot 1 "CE" and slot 15 becomes 33, while the others
            // stay 0.
            for (int i = 0; i < 16; ++i)
                rec->SetIntAt(i, 0);
            rec->SetIntAt(0, id);
            rec->SetStringAt(1, L"CE");
            rec->SetIntAt(15, group);
            list->Append(rec);
        }
    };
    return answer;
}

// The export's result parameters: one "URL".
ternpeers::StandinAnswer ExportAnswer(const std::wstring& url)
{
    ternpeers::StandinAnswer answer;
    // Captures the address by value for the same reason as in CeAnswer. The single record holds
    // the name in slot 0, a number in slot 1 and the address in slot 2.
    answer.fill = [url](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        ovs__array* rec = soap_new_ovs__array(d.soap, -1);
        rec->Resize(3);
        rec->SetStringAt(0, L"URL");
        rec->SetIntAt(1, 0);
        rec->SetStringAt(2, url);
        d.mData->GetOrCreateArrayAt(0)->Append(rec);
    };
    return answer;
}



// The content EIs of the selection go to one check-out, ascending, with the parts asked
// for; the server's refusal comes back as a warning.
TEST_F(EiActionsTest, CheckOutSelectionSendsTheSelectedContentEis)
{
    auto& server = terntest::DeskServer();
    ternpeers::StandinAnswer refusal;
    refusal.errorCode = 36;
    refusal.errorText = L"refused by server";
    server.Queue(48, refusal);
    // Covers the filtering in one selection: 302 occurs twice, one box has no EI, and 900 is a
    // page EI. What remains is 302 and 300, which must be sent as 300, 302.
    Select({Box(302, 5), Box(0, 0), Box(900, 1), Box(300, 101), Box(302, 5)});

    LxEiActions::CheckOutSelection(document.GetUIDRef(), kDocId, false, true);

    const auto requests = server.Requests();
    const auto params = terntest::LastParams(requests, 48);
    ASSERT_NE(params, nullptr);
    // The two flags of the call, false and true, arrive in slots 1 and 2 in the same order.
    // Different values make a swap visible.
    EXPECT_FALSE(params->GetBoolAt(1));
    EXPECT_TRUE(params->GetBoolAt(2));
    std::vector<int> eis;
    const ovs__array* list = params->GetArrayAt(4);
    // An absent list leaves eis empty, so the comparison below fails instead of a null pointer
    // being read.
    for (int i = 0; list && i < list->__size; ++i)
        eis.push_back(list->GetIntAt(static_cast<size_t>(i)));
    EXPECT_EQ(eis, (std::vector<int>{300, 302}));
    ASSERT_FALSE(desk.dialogs.calls.empty());
    EXPECT_EQ(desk.dialogs.calls.back().icon, kOvIconWarning);
    // Looks for the server's text inside the message, so the warning may have other words around
    // it.
    EXPECT_NE(LastMessage().find(L"refused by server"), std::wstring::npos) << LastMessage();
}

TEST_F(EiActionsTest, RemoveBoxesConfirmsAndCommitEndsWithTheHostAlert)
{
    // Both boxes carry EI 300, but just one is selected. Unlike DetachEI, which clears the EI's
    // other master items too, this action must leave the unselected box alone.
    LxPageItem box = Box(300, 5), other = Box(300, 5);
    Select({box});
    LxEiActions::RemoveBoxesFromEI(document.GetUIDRef(), false);
    EXPECT_EQ(LastMessage(), Translate(L"The selected boxes have been correctly removed from the information entity."));
    EXPECT_EQ(box.GetEiId(), 0);
    EXPECT_EQ(other.GetEiId(), 300);

    const size_t before = desk.Messages().size();
    host::LayoutSelection::Get()->Deselect();
    LxEiActions::RemoveBoxesFromEI(document.GetUIDRef(), false); // nothing selected: nothing said
    // An invalid document reference is ignored without a message as well.
    LxEiActions::RemoveBoxesFromEI(host::UIDRef(), true);
    EXPECT_EQ(desk.Messages().size(), before);

    // The commit reports through the host's alert and not through the desk's dialogs, so it needs
    // a recorder of its own.
    host::ScriptedAlerts alerts;
    LxEiActions::CommitEI(document.GetUIDRef());
    ASSERT_EQ(alerts.shown.size(), 1u);
    // The expected text is built by passing the string key through MakeShownAlert, so the test
    // does not depend on what the key resolves to.
    host::Alert commit;
    commit.message = L"0x186200kCommitCompletedStringKey";
    EXPECT_EQ(alerts.shown[0].message, host::MakeShownAlert(commit).message);
    EXPECT_EQ(alerts.shown[0].buttons.size(), 1u);
}

// The document is checked in (kept checked out) first; a CE without export group ends
// there; otherwise the export's URL is opened only when it is a web address.
TEST_F(EiActionsTest, ExportAndOpenChecksInThenOpensOnlyAWebAddressAsOneArgument)
{
    constexpr int kEi = 21, kPage = 501, kPubInstance = 61;
    std::vector<LxPage> pages;
    document.GetPages(pages);
    // The page gets the same id that the EI information below names as its page.
    OvKdPageData(pages[0].GetUIDRef()).SetPageId(kPage);
    document.SetEiInfo(kEi, kEi, kPage, true, true);
    document.SetPubInstanceId(kPubInstance);
    Box(kEi, 5);
    ASSERT_TRUE(document.Save());
    // The two places where a file would appear if a shell ran the "touch pwned" part of an
    // address, relative to the working directory or to the home.
    const fs::path pwned = fs::current_path() / "pwned", homePwned = desk.home.Path() / "pwned";

    // CE 4 has export group 0 in the queued list and so ends after the check-in; CE 5 has group 33
    // and goes on to the export. The address then decides whether a program is started.
    struct Case {
        const char* name;
        int ce;
        std::wstring url;
        std::vector<std::vector<std::string>> spawns;
    } cases[] = {
        {"no export group", 4, L"https://example.invalid/x", {}},
        {"shell syntax", 5, L"http://x & touch pwned", {}},
        {"space in path", 5, L"https://example.invalid/a b", {{"xdg-open", "https://example.invalid/a b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& server = terntest::DeskServer();
        // Every case needs a fresh script: the first one does not ask for the export, so the
        // answer queued for it would otherwise be left for the next.
        server.ResetScript();
        TernCEManager::ResetForTesting();
        (void)terntest::DeskCommandsReceived();
        server.Queue(kGetCe, CeAnswer({{4, 0}, {5, 33}}));
        server.Queue(kExportGroup, ExportAnswer(c.url));
        document.SetCeId(c.ce);
        RecordedSpawns spawns;
        const size_t messages = desk.Messages().size();

        LxEiActions::ExportAndOpen(document.GetUIDRef());

        // No message is expected in any case, not even when the exported address is refused.
        EXPECT_EQ(desk.Messages().size(), messages) << LastMessage();
        const auto requests = terntest::DeskServer().Requests();
        std::vector<int> ids, exportParams;
        // Entries without a request are skipped before their command number is read.
        for (const auto& r : requests)
            if (r.request)
                ids.push_back(r.request->mCommandType);
        if (const auto params = terntest::LastParams(requests, kExportGroup))
            exportParams = {params->GetIntAt(0), params->GetIntAt(1), params->GetIntAt(2)};
        const bool exported = std::find(ids.begin(), ids.end(), kExportGroup) != ids.end();
        EXPECT_EQ(exported, c.ce == 5);
        // In the "shell syntax" case the export has taken place, yet the list of starts must be
        // empty; in the last case the address with a space is one argument.
        EXPECT_EQ(spawns.calls, c.spawns);
        if (exported) {
            // 33 is the export group of CE 5 from the queued list, and the third value is the
            // publication instance set on the document above.
            EXPECT_EQ(exportParams, (std::vector<int>{33, 3, kPubInstance}));
        }
        bool inUse = false;
        document.GetEiCheckedOut(kEi, inUse);
        EXPECT_TRUE(inUse); // kept checked out
        // The check-in must have been sent even though the EI is still checked out, and this holds
        // for the case that ends without an export too.
        EXPECT_NE(std::find(ids.begin(), ids.end(), kCheckIn), ids.end());
    }
    EXPECT_FALSE(fs::exists(pwned));
    EXPECT_FALSE(fs::exists(homePwned));
}

} // namespace eiactionstest
