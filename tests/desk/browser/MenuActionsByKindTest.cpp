// The popup-menu actions by kind against the demo store and a recording TernOrderCalls:
// entries by privilege and item state, the document check-out, the EI rename and removal,
// and the library check-out, check-in, undo and deletion.
#include "DisplaysTestSupport.h"
#include "LxLibraryCheckout.h"
#include "LxRepositorioLocal.h"
#include "OvPathConv.h"
#include "TernOrderCalls.h"
#include "TernItemKinds.h"
#include "TernMenuAction.h"
#include "TernMenuActionDocument.h"
#include "TernMenuActionEI.h"
#include "TernMenuActionLibrary.h"
#include "TernUserRepositoryPath.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "document/OvKdItemData.h"
#include "document/TernLibrary.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace menuactionsbykindtest {

namespace fs = boost::filesystem;
using displaystest::BrowserDesk;
using displaystest::Entries;
using displaystest::Entry;
using displaystest::MakeItem;

// Binary mode keeps the bytes as stored, with no line-end translation on Windows. A file that
// cannot be opened reads as an empty string, so two missing files compare equal; a caller
// comparing files has to check that one side is not empty.
std::string Bytes(const fs::path& file)
{
    std::ifstream in(file.string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Fills a fresh menu that is never shown and flattens it to tuples of command id, text and enabled
// flag. The new menu per call keeps entries of an earlier call out of the result.
std::vector<Entry> Filled(TernMenuAction& action, const std::vector<TernItem*>& items)
{
    juce::PopupMenu menu;
    action.FillMenu(items, menu);
    return Entries(menu);
}

// Keeps the order of the requests and skips those whose request pointer is null, so an empty
// result means no readable command, not necessarily no traffic.
std::vector<int> CommandIds(const std::vector<ternpeers::StandinRequest>& requests)
{
    std::vector<int> ids;
    for (const auto& r : requests)
        if (r.request)
            ids.push_back(r.request->mCommandType);
    return ids;
}

// Field 8 holds the name: Ei(21) is called "EI 21", the text the rename dialog is later expected
// to offer.
TernItemRef Ei(int id, int ce = 1) { return MakeItem(kObjEi, id, [&](SOBase& r) { r.SetInt(11, ce); r.SetString(8, L"EI " + std::to_wstring(id)); }); }
// The libraries share one name, so tests with several of them tell them apart by id alone.
TernItemRef Library(int id) { return MakeItem(kObjLibrary, id, [&](SOBase& r) { r.SetString(5, L"Library"); }); }
TernItemRef Document(int id) { return MakeItem(kObjDocument, id, [&](SOBase& r) { r.SetString(5, L"Document"); }); }

TEST(MenuActionsByKind, EntriesFollowThePrivileges)
{
    // The action is a factory rather than an object, so each one is built inside the loop, after
    // that case's desk exists and its privileges are granted.
    struct Case {
        std::vector<int> privileges;
        std::function<std::unique_ptr<TernMenuAction>()> action;
        int kind;
        std::vector<Entry> expected;
    };
    // The two document cases mirror each other: privilege 10 enables 1050 and leaves 1051
    // disabled, privilege 13 does the reverse. An entry without its privilege stays in the menu
    // greyed out, so the expected lists have the same length either way.
    const std::vector<Case> cases = {
        {{10}, [] { return std::make_unique<TernMenuActionDocument>(); }, kObjDocument,
         {{1050, "Check out", true}, {1051, "Check out read only", false}}},
        {{13}, [] { return std::make_unique<TernMenuActionDocument>(); }, kObjDocument,
         {{1050, "Check out", false}, {1051, "Check out read only", true}}},
        // Without 1088 "Check out" is still listed, disabled; no library is open.
        {{1089, 1092}, [] { return std::make_unique<TernMenuActionLibrary>(); }, kObjLibrary,
         {{1044, "Check out", false},
          {1045, "Check out read only", true},
          {1048, "Undo check out", false},
          {0, "", true},
          {1046, "Check in", false},
          {1047, "Check in version", false},
          {0, "", true},
          {1049, "Delete", true}}},
        // Without a front document neither EI entry is enabled.
        {{50}, [] { return std::make_unique<TernMenuActionEI>(); }, kObjEi,
         {{1053, "Remove", false}, {1054, "Rename", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        BrowserDesk desk;
        ASSERT_TRUE(desk.demo.loggedIn);
        desk.Grant(c.privileges);
        const TernItemRef item = MakeItem(c.kind, 70);
        std::vector<Entry> entries = Filled(*c.action(), {item.Get()});
        // A separator has id 0 in JUCE menus. Its text and enabled flag are no part of what is
        // tested, so both are set to the values the table uses; its position still counts, because
        // the vectors are compared in order.
        for (Entry& e : entries)
            if (std::get<0>(e) == 0)
                e = Entry{0, "", true};
        EXPECT_EQ(entries, c.expected);
    }
}

TEST(MenuActionsByKind, KindsWithoutCommandsFillNothing)
{
    BrowserDesk desk;
    // Includes the privileges that enable entries in the other tests, so an empty menu below
    // cannot be put down to a missing privilege.
    desk.Grant({10, 13, 35, 50, 1088, 1089, 1092, 1116});
    const TernItemRef page = MakeItem(kObjPage, 11);
    std::vector<std::unique_ptr<TernMenuAction>> actions;
    actions.push_back(std::make_unique<TernMenuActionPublications>());
    actions.push_back(std::make_unique<TernMenuActionGroupInst>());
    actions.push_back(std::make_unique<TernMenuActionInstPub>());
    actions.push_back(std::make_unique<TernMenuActionObjFunc>());
    actions.push_back(std::make_unique<TernMenuActionPage>());
    actions.push_back(std::make_unique<TernMenuActionPublicity>());
    actions.push_back(std::make_unique<TernMenuActionTask>());
    for (auto& action : actions) {
        EXPECT_TRUE(Filled(*action, {page.Get()}).empty());
        action->Execute(1050, {page.Get()}); // no command of these kinds
    }
    // Read once after the loop, so it covers the Execute calls of all the actions together:
    // command 1050, which checks out a document, must send nothing when it reaches an action of
    // another kind.
    EXPECT_TRUE(CommandIds(terntest::DeskServer().Requests()).empty());
}

// The EI entries need a front document whose EI table has every selected EI content and
// layout checked out; "Remove" also privilege 50, "Rename" exactly one EI.
TEST(MenuActionsByKind, EiEntriesFollowTheFrontDocument)
{
    struct Case {
        std::vector<int> privileges;
        std::vector<int> eis; // 11: a page
        bool remove, rename;
    };
    // The cases rest on the table entries made in the loop: 21 and 23 are fully checked out, 22 is
    // only half so, and 24 has no entry. {21, 23} therefore allows "Remove" but not "Rename",
    // which takes one EI, while {21, 22} fails both because a single EI that does not qualify
    // blocks the whole selection.
    const std::vector<Case> cases = {
        {{50}, {21}, true, true},
        {{}, {21}, false, true},
        {{50}, {21, 23}, true, false},
        {{50}, {21, 22}, false, false},
        {{50}, {24}, false, false}, // no entry
        {{50}, {21, 11}, false, false},
        {{50}, {}, false, false},
    };
    // The index serves as the trace, since several cases share the same privileges and could not
    // be told apart by them.
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        BrowserDesk desk; // the privileges of a session only grow
        ASSERT_TRUE(desk.demo.loggedIn);
        // This saved document plays the front document the entries are judged by. It has to exist
        // before FillMenu runs, or both entries would be disabled in each case.
        LxDocument document = desk.desk.NewSavedDocument(desk.desk.home.Path() / "Docs" / "Eis.indd");
        ASSERT_TRUE(document.IsValid());
        document.SetEiInfo(21, 21, 11, true, true);
        document.SetEiInfo(23, 23, 11, true, true);
        document.SetEiInfo(22, 22, 11, true, false); // not locked
        desk.Grant(cases[i].privileges);
        // The refs own the items and the second vector only borrows them, so refs must outlive the
        // Filled call. Growth of refs does no harm: the raw pointers lead to the items, not to the
        // vector's slots.
        std::vector<TernItemRef> refs;
        std::vector<TernItem*> items;
        for (int id : cases[i].eis) {
            refs.push_back(id == 11 ? MakeItem(kObjPage, 11) : Ei(id));
            items.push_back(refs.back().Get());
        }
        TernMenuActionEI action;
        EXPECT_EQ(Filled(action, items),
                  (std::vector<Entry>{{1053, "Remove", cases[i].remove}, {1054, "Rename", cases[i].rename}}));
    }
}

// "Check out" on a document and an EI sends 133 with the document alone and hands its
// pages to the shell; no pages, or a failed order, are shown.
TEST(MenuActionsByKind, DocumentCheckOutHandsTheDocumentsPagesToTheShell)
{
    BrowserDesk desk;
    ASSERT_TRUE(desk.demo.loggedIn);
    // The EI is selected along with the document to show that it is left out of the order: the
    // object list of 133 must come out with one record, not two.
    const TernItemRef doc = Document(301), ei = Ei(21);
    TernMenuActionDocument().Execute(TernMenuActionDocument::kCheckOutReadOnly, {doc.Get(), ei.Get()});
    const auto requests = terntest::DeskServer().Requests();
    EXPECT_EQ(CommandIds(requests), std::vector<int>{133});
    const auto params = terntest::LastParams(requests, 133);
    ASSERT_NE(params, nullptr);
    // Parameter 0 of 133 is a list of records, each with the object's id at 0 and its kind at 1;
    // here the one record is (301, 7).
    const ovs__array* objects = params->GetArrayAt(0);
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->__size, 1);
    EXPECT_EQ(objects->GetArrayAt(0)->GetIntAt(0), 301);
    EXPECT_EQ(objects->GetArrayAt(0)->GetIntAt(1), 7);
    ASSERT_EQ(desk.orders.pageCalls.size(), 1u);
    // The test item carries just an id and a name, so pages 11 and 12 can only have come from the
    // server's answer to 133.
    EXPECT_EQ(desk.orders.pageCalls[0].pages, (std::vector<int32_t>{11, 12}));
    EXPECT_TRUE(desk.orders.pageCalls[0].readOnly);
    EXPECT_TRUE(desk.desk.dialogs.calls.empty());

    // From here the recorder answers each page order with an error. The dialog and order lists are
    // not cleared between the steps, so the sizes checked below are running totals.
    desk.orders.pagesResult = {true, L"Check-out refused"};
    TernMenuActionDocument().Execute(TernMenuActionDocument::kCheckOut, {doc.Get()});
    ASSERT_EQ(desk.desk.dialogs.calls.size(), 1u);
    EXPECT_EQ(desk.desk.dialogs.calls[0].message, "Check-out refused");
    EXPECT_EQ(desk.desk.dialogs.calls[0].icon, 2);

    // The refusal set above is still in force, yet another message is expected: with no pages the
    // action stops before placing an order. The count therefore stays at 2, one for each check-out
    // of document 301.
    const TernItemRef unknown = Document(999);
    TernMenuActionDocument().Execute(TernMenuActionDocument::kCheckOut, {unknown.Get()});
    ASSERT_EQ(desk.desk.dialogs.calls.size(), 2u);
    EXPECT_EQ(desk.desk.dialogs.calls[1].message, "The documents has no pages");
    EXPECT_EQ(desk.orders.pageCalls.size(), 2u) << "no pages, no order";
}

TEST(MenuActionsByKind, RenameSendsTheNewNameAndAppliesTheUpdateGroup)
{
    BrowserDesk desk;
    ASSERT_TRUE(desk.demo.loggedIn);
    const TernItemRef ei = Ei(21);
    // The scripted answer 2 cancels the dialog and 1 confirms it. The cancelled call still counts
    // as a dialog, which is why the confirmed one is looked up at index 1 below.
    desk.desk.dialogs.answers = {2};
    TernMenuActionEI().Execute(TernMenuActionEI::kRename, {ei.Get()});
    EXPECT_TRUE(CommandIds(terntest::DeskServer().Requests()).empty()) << "cancelled";

    desk.desk.dialogs.answers = {1};
    desk.desk.dialogs.typedTexts = {L"Harbour lead"};
    TernMenuActionEI().Execute(TernMenuActionEI::kRename, {ei.Get()});
    ASSERT_EQ(desk.desk.dialogs.calls.size(), 2u);
    EXPECT_EQ(desk.desk.dialogs.calls[1].function, "AskText");
    EXPECT_EQ(desk.desk.dialogs.calls[1].text, L"EI 21");
    EXPECT_EQ(desk.desk.dialogs.calls[1].message, "Enter the new name for the IE:");
    const auto requests = terntest::DeskServer().Requests();
    // The parameters of 171 are 6 at 0, the list of ids at 1, the name of the changed field at 2
    // and its new value at 3.
    const auto params = terntest::LastParams(requests, 171);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->GetIntAt(0), 6);
    EXPECT_EQ(terntest::IntList(params->GetArrayAt(1)), std::vector<int>{21});
    EXPECT_EQ(params->GetCStringAt(2), "Ei.ItemName");
    EXPECT_EQ(params->GetStringAt(3), L"Harbour lead");
    // Two separate effects are checked: the store has taken the new name, and the item the test
    // still holds, created as "EI 21", was changed in place without being loaded again.
    EXPECT_EQ(terntest::DeskServer().Demo()->EiName(21), L"Harbour lead");
    EXPECT_EQ(ei->GetName(), L"Harbour lead") << "the update group refreshed the item";
}

// The EI removal takes the EI out of the front document's layout: its entry detached and
// every item of the EI without EI id, type and preview, as saved and read back.
TEST(MenuActionsByKind, EiRemovalClearsTheItemRecordsOfTheDocument)
{
    BrowserDesk desk;
    ASSERT_TRUE(desk.demo.loggedIn);
    // The order goes through a TernOrderCalls of the test's own instead of the desk's recorder,
    // because the removal needs a real layout open as the front document.
    TernOrderCalls orders;
    const TernOrderCalls::Result result = orders.CheckOutPages({11}, false);
    ASSERT_FALSE(result.error) << result.text;
    LxDocument document;
    ASSERT_TRUE(document.AttachToFrontDocument());
    bool checkedOut = false;
    // The removal is meant for an EI that is checked out, so this is made certain first; otherwise
    // a later failure would point at the wrong step.
    document.GetEiCheckedOut(21, checkedOut);
    ASSERT_TRUE(checkedOut);
    // The path has to be fetched while the document is open, as the file is opened again from it
    // after Close.
    std::wstring path;
    ASSERT_TRUE(document.GetFilePath(path));

    const TernItemRef ei = Ei(21);
    desk.desk.dialogs.answers = {1};
    TernMenuActionEI().Execute(TernMenuActionEI::kRemove, {ei.Get()});
    // Checked in memory here and once more on the reopened file, which separates a removal that
    // did not happen from one that was not saved.
    EXPECT_TRUE(document.IsEiDetached(21));
    ASSERT_TRUE(document.Save());
    document.Close();

    LxDocument reopened;
    ASSERT_TRUE(reopened.Open(path, false));
    std::vector<LxPageItem> items;
    reopened.GetPageItems(items, true, false, false, false);
    // Each comparison adds 1 when true. A record counts as cleared when its EI id and type are 0
    // and its preview name is empty. Frames that never belonged to an EI look the same, so cleared
    // has a lower bound of 3 rather than an exact value.
    int of21 = 0, of22 = 0, cleared = 0;
    for (const LxPageItem& item : items) {
        const OvKdItemData record(item.GetUIDRef());
        of21 += record.GetEiId() == 21;
        of22 += record.GetEiId() == 22;
        cleared += record.GetEiId() == 0 && record.GetEiType() == 0 && record.GetPreviewName().empty();
    }
    EXPECT_EQ(of21, 0);
    EXPECT_EQ(of22, 2) << "the other EI keeps its items";
    EXPECT_GE(cleared, 3) << "EI 21's three frames";
    EXPECT_TRUE(reopened.IsEiDetached(21));
    reopened.Close();
}

TEST(MenuActionsByKind, LibraryCheckOutSendsEachLibraryOnce)
{
    BrowserDesk desk;
    const TernItemRef a = Library(70), b = Library(71), ei = Ei(21);
    // The selection 70, 70, 21, 71 has to become one order with the ids {70, 71}: the duplicate
    // collapses and the EI is dropped. The second call selects nothing but an EI and must not add
    // an order, not even an empty one.
    TernMenuActionLibrary().Execute(TernMenuActionLibrary::kCheckOut, {a.Get(), a.Get(), ei.Get(), b.Get()});
    TernMenuActionLibrary().Execute(TernMenuActionLibrary::kCheckOutReadOnly, {ei.Get()});
    ASSERT_EQ(desk.orders.libraryCalls.size(), 1u) << "no library, no check-out";
    EXPECT_EQ(desk.orders.libraryCalls[0].ids, (std::set<int32_t>{70, 71}));
    EXPECT_FALSE(desk.orders.libraryCalls[0].readOnly);
    EXPECT_TRUE(desk.orders.libraryCalls[0].showErrors);
}

// "Check in" sends the open library's file (copied to Copias/Libraries/<id> first) and
// deletes it; "Check in version" keeps it and opens it again; a library that is not open
// is reported with code 9.
TEST(MenuActionsByKind, LibraryCheckInSendsTheFile)
{
    // Each pass gets its own desk: false runs "Check in", true "Check in version". The flag also
    // serves as the expected value for whether the file and the open library remain.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        BrowserDesk desk;
        ASSERT_TRUE(desk.demo.loggedIn);
        const TernItemRef library = Library(70);
        // Tried before the library is opened: one error is recorded and nothing is sent. That
        // error stays in the list, so the size of 1 checked at the end shows that the successful
        // check-in added none.
        TernMenuActionLibrary().Execute(TernMenuActionLibrary::kCheckIn, {library.Get()});
        EXPECT_EQ(desk.orders.errors, (std::vector<std::pair<int32_t, std::wstring>>{{9, L"Library Id 70"}}));
        EXPECT_TRUE(CommandIds(terntest::DeskServer().Requests()).empty());

        CheckOutLibraries({70}, false, false, true);
        std::wstring path;
        ASSERT_TRUE(TernLibrary(70, false).GetFilePath(path));
        // The content must be read before the check-in, because the plain variant deletes the
        // file. Requiring it to be non-empty also keeps the comparisons below from passing on two
        // unreadable files.
        const std::string sent = Bytes(OvWideToPath(path));
        ASSERT_FALSE(sent.empty());
        // Reading the requests empties the server's list. The commands of the check-out just made
        // are thrown away here so that the next read shows the check-in alone.
        static_cast<void>(terntest::DeskServer().Requests());

        TernMenuActionLibrary().Execute(keep ? TernMenuActionLibrary::kCheckInVersion : TernMenuActionLibrary::kCheckIn,
                                        {library.Get()});
        EXPECT_EQ(CommandIds(terntest::DeskServer().Requests()), std::vector<int>{161});
        // Both passes expect version 2 after one check-in, so neither may see the store as the
        // other left it.
        const ternpeers::DemoStore::Library stored = terntest::DeskServer().Demo()->LibraryState(70);
        EXPECT_EQ(stored.version, 2);
        EXPECT_EQ(Bytes(stored.file), sent) << "the attachment is the library file";
        const fs::path copy = OvWideToPath(LxRepositorioLocal(TernUserRepositoryPath()).GetLibrariesCopyPath(70)) /
                              OvWideToPath(path).filename();
        EXPECT_EQ(Bytes(copy), sent);
        EXPECT_EQ(fs::exists(OvWideToPath(path)), keep);
        // A new TernLibrary on the same id reports the current state; a null database means the
        // library is not open.
        EXPECT_EQ(TernLibrary(70, false).GetUIDRef().GetDataBase() != nullptr, keep);
        EXPECT_EQ(desk.orders.errors.size(), 1u);
        // "Check in version" leaves the library open in the process, so it is closed here to keep
        // it from reaching into later tests.
        if (keep)
            TernLibrary(70, false).Close();
    }
}

TEST(MenuActionsByKind, LibraryUndoAndDeletion)
{
    BrowserDesk desk;
    ASSERT_TRUE(desk.demo.loggedIn);
    // Library 70 is about to be opened, 71 is never opened here, and 72 takes part in the deletion
    // alone, so the undo covers both an open and a closed library.
    const TernItemRef a = Library(70), b = Library(71), c = Library(72);
    CheckOutLibraries({70}, false, false, true);
    ASSERT_NE(TernLibrary(70, false).GetUIDRef().GetDataBase(), nullptr);
    static_cast<void>(terntest::DeskServer().Requests());

    TernMenuActionLibrary().Execute(TernMenuActionLibrary::kUndoCheckOut, {a.Get(), b.Get()});
    auto requests = terntest::DeskServer().Requests();
    // The undo uses 161, the same command as the check-in, and true at parameter 1 tells them
    // apart. One request carries both libraries, hence a list of size 2.
    const auto undo = terntest::LastParams(requests, 161);
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->GetBoolAt(1));
    ASSERT_NE(undo->GetArrayAt(0), nullptr);
    EXPECT_EQ(undo->GetArrayAt(0)->__size, 2);
    EXPECT_EQ(TernLibrary(70, false).GetUIDRef().GetDataBase(), nullptr) << "closed";
    EXPECT_EQ(terntest::DeskServer().Demo()->LibraryState(71).holder, 0) << "freed";

    desk.desk.dialogs.answers = {2};
    TernMenuActionLibrary().Execute(TernMenuActionLibrary::kDelete, {a.Get(), b.Get(), c.Get()});
    EXPECT_TRUE(CommandIds(terntest::DeskServer().Requests()).empty()) << "not confirmed";
    desk.desk.dialogs.answers = {1};
    // Library 71 is selected twice, but is to be deleted once: three requests of 162 with one id
    // each, in selection order 70, 71, 72.
    TernMenuActionLibrary().Execute(TernMenuActionLibrary::kDelete, {a.Get(), b.Get(), c.Get(), b.Get()});
    requests = terntest::DeskServer().Requests();
    EXPECT_EQ(CommandIds(requests), (std::vector<int>{162, 162, 162}));
    std::vector<int> deleted;
    for (const auto& r : requests)
        for (int id : terntest::IntList(r.request->mParams->GetArrayAt(0)))
            deleted.push_back(id);
    EXPECT_EQ(deleted, (std::vector<int>{70, 71, 72}));
    // For a library it no longer has, the store returns a state with id 0.
    for (int id : {70, 71, 72})
        EXPECT_EQ(terntest::DeskServer().Demo()->LibraryState(id).id, 0);
}

} // namespace menuactionsbykindtest
