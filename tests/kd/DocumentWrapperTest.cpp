/*
 * Tests the LxDocument wrapper on host documents: sorting pages into spreads, sharing and storing
 * the document's record, finding open documents, and the EI table. A test makes documents with
 * NewDoc, changes them through wrappers, and checks the spreads, the stored block or the session's
 * list of open documents. Wrappers of the same document share a record that is written when the
 * last one goes, so several tests use a temporary LxDocument to store a value and a named one to
 * keep the record alive. The checkout test also reopens its saved file in a second process.
 */
#include "FakeByteBlocks.h"
#include "FakeModelUtils.h"
#include "FakeTransDocData.h"
#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "OvException.h"
#include "document/OvKdDocData.h"

#include "app/Session.h"
#include "core/HostConstants.h"
#include "model/Change.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

namespace docwrappertest {

using namespace host;
namespace fs = std::filesystem;

// Key of the block that holds the stored record on the document object; HasBlock takes a length
// above 0 as proof that it was written.
constexpr int32_t kDocKey = 0xC1A00;

// Counts changes of one object of a database.
struct ChangeCounter : CPMUnknown<IDatabaseObserver> {
    ChangeCounter(HostObject* boss, UID watched) : CPMUnknown(boss), uid(watched) {}
    void Changing(Database*, UID u, ClassID, ImplementationID) override { count += u == uid; }
    void Created(Database*, UID, ClassID, ImplementationID) override {}
    void Deleting(Database*, UID, ClassID, ImplementationID) override {}
    UID uid;
    int count = 0;
};

// Refuses the move-page command numbered `refuse` (1-based) by emptying its item list
// before it runs.
struct MoveRefuser : CPMUnknown<IObserver> {
    using CPMUnknown::CPMUnknown;
    // A command is counted in its kNotDone state, before it runs, so later notices about the same
    // command do not raise the number.
    void Update(ClassID change, Subject*, InterfaceID, void* changedBy) override
    {
        auto* cmd = static_cast<ICommand*>(changedBy);
        if (change != kMovePageCmdBoss || !cmd || cmd->GetCommandState() != ICommand::kNotDone)
            return;
        // The counter rises before the comparison, so refuse = 2 hits the second move and the
        // default 0 hits none. The replacement list is empty but keeps the command's database.
        if (++moves == refuse)
            cmd->SetItemList(UIDList(cmd->GetItemList().GetDataBase()));
    }
    void LazyUpdate(Subject*, InterfaceID, const LazyNotificationData*) override {}
    void AutoAttach() override {}
    void AutoDetach() override {}
    void SetEnabled(bool) override {}
    bool IsEnabled() const override { return true; }
    void SetAttachIID(InterfaceID) override {}
    InterfaceID GetAttachIID() const override { return InterfaceID(); }
    int moves = 0, refuse = 0;
};

class DocumentWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        kdtest::RegisterFakeTransDocData();
        boss.AddRef();
    }

    UIDRef NewDoc(int32_t pages = 1)
    {
        DocumentSetup setup;
        setup.pages = pages;
        UIDRef doc = session.NewDocument(setup);
        EXPECT_FALSE(doc.IsNull());
        return doc;
    }
    // Saves the document under the test's home.
    fs::path SaveAs(const UIDRef& doc, const std::string& name)
    {
        fs::path file = Home() / name;
        fs::create_directories(file.parent_path());
        EXPECT_EQ(session.SaveDocumentAs(doc.db, file), kSuccess);
        return file;
    }
    bool IsOpen(Database* db) const
    {
        // Compares pointers and never dereferences db, so it can be asked about a database that
        // has already been closed.
        auto docs = session.Documents();
        return std::find(docs.begin(), docs.end(), db) != docs.end();
    }
    bool HasBlock(const UIDRef& doc) const
    {
        return doc.db->Get<ModelObject>(doc.uid)->BlackBoxLength(kDocKey) > 0;
    }
    kdtest::FakeTransDocData* Trans(const UIDRef& doc)
    {
        // The cast relies on SetUp having registered the fake as the implementation behind this
        // interface.
        InterfacePtr<IOvTransDocData> t(doc);
        return static_cast<kdtest::FakeTransDocData*>(t.get());
    }
    // The page orders of each spread, in spread and page order.
    static std::vector<std::vector<int32_t>> SpreadOrders(Database* db)
    {
        std::vector<std::vector<int32_t>> out;
        for (UID s : GetDocument(db)->Spreads()) {
            out.emplace_back();
            for (UID p : db->Get<Spread>(s)->Pages())
                out.back().push_back(LxPage(UIDRef(db, p)).GetOrder());
        }
        return out;
    }
    // A document whose pages carry `orders`, in page-list order.
    UIDRef DocWithOrders(const std::vector<int32_t>& orders)
    {
        UIDRef doc = NewDoc(static_cast<int32_t>(orders.size()));
        std::vector<UID> pages = GetDocument(doc.db)->Pages();
        for (size_t i = 0; i < orders.size(); ++i)
            LxPage(UIDRef(doc.db, pages[i])).SetOrder(orders[i]);
        return doc;
    }

    fs::path Home() const { return fs::path(home.Path().string()); }

    terntest::TempHome home;
    Session session;
    HostObject boss{ClassID(1)};
};

// ---- page order

TEST_F(DocumentWrapperTest, SortPagesBuildsSpreadsInPageOrder)
{
    // In these cases the pages end up in ascending order, an even order opens a spread and an odd
    // one joins the spread before it. For {5, 4, 1, 3, 2}, page 1 opens the first spread, 2 opens
    // the next and takes 3, and 4 opens the last and takes 5.
    struct Case {
        std::vector<int32_t> orders;
        std::vector<std::vector<int32_t>> spreads;
    };
    const Case cases[] = {
        {{3, 1, 2}, {{1}, {2, 3}}},
        {{1, 2, 4}, {{1}, {2}, {4}}}, // even after even starts a spread
        {{2, 3}, {{2, 3}}},           // the first page always opens one
        {{5, 4, 1, 3, 2}, {{1}, {2, 3}, {4, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.orders));
        UIDRef doc = DocWithOrders(c.orders);
        LxDocument(doc).SortPages();
        EXPECT_EQ(SpreadOrders(doc.db), c.spreads);
        EXPECT_EQ(GetDocument(doc.db)->PageCount(), static_cast<int32_t>(c.orders.size())); // helper pages gone
    }
}

// A host document always keeps a page: the wrapper without document stands for "no pages".
TEST_F(DocumentWrapperTest, SortPagesWithoutPagesDoesNothing)
{
    EXPECT_NO_THROW(LxDocument().SortPages());
}

TEST_F(DocumentWrapperTest, RefusedMoveThrowsAndKeepsEarlierMoves)
{
    UIDRef doc = DocWithOrders({3, 2, 1});
    MoveRefuser refuser(&boss);
    // Sorting takes the pages by order, so the first move is for page 1 and the second, refused
    // one is for page 2.
    refuser.refuse = 2;
    Subject* subject = doc.db->Get<ModelObject>(doc.uid)->GetSubject();
    subject->AttachObserver(&refuser, IID_IDOCUMENT_COMMANDS, IID_IOBSERVER);
    try {
        LxDocument(doc).SortPages();
        ADD_FAILURE() << "no exception";
    } catch (const OvSoapException& e) {
        const SCErrorTypes* code = boost::get_error_info<TernSCErrorCode>(e);
        const std::string* text = boost::get_error_info<TernExcInfo>(e);
        ASSERT_TRUE(code && text);
        EXPECT_EQ(*code, kSCErrorInternal);
        EXPECT_EQ(*text, "Can't move page");
    }
    subject->DetachObserver(&refuser, IID_IDOCUMENT_COMMANDS, IID_IOBSERVER);
    // Page 1 was moved to a spread of its own at the end; page 2's spread was made but the
    // move refused, so its helper page stays.
    std::vector<std::vector<int32_t>> spreads = SpreadOrders(doc.db);
    // Stops here with fewer than two spreads, because size() - 2 is unsigned and would wrap
    // around.
    ASSERT_GE(spreads.size(), 2u);
    EXPECT_EQ(spreads[spreads.size() - 2], (std::vector<int32_t>{1}));
    EXPECT_EQ(spreads.back(), (std::vector<int32_t>{0}));
}

// ---- wrapper

TEST_F(DocumentWrapperTest, WrappersShareOneRecordWrittenOnce)
{
    // Last release and SaveData have to write the record into the document; Close takes the
    // document away while another wrapper still holds the record.
    enum class Via { kLastRelease, kSaveData, kClose };
    for (Via via : {Via::kLastRelease, Via::kSaveData, Via::kClose}) {
        SCOPED_TRACE(static_cast<int>(via));
        UIDRef doc = NewDoc();
        ChangeCounter changes(&boss, doc.uid);
        doc.db->AddObserver(&changes);
        auto a = std::make_unique<LxDocument>(doc);
        auto b = std::make_unique<LxDocument>(doc);
        LxDocument c(*a);
        EXPECT_TRUE(a->SetDocumentId(77));
        EXPECT_EQ(b->GetDocumentId(), 77);
        EXPECT_EQ(c.GetDocumentId(), 77);
        a.reset();
        // b and c still hold the record, so dropping a is not the last release and must not write.
        EXPECT_EQ(changes.count, 0);
        if (via == Via::kSaveData) {
            b->SaveData();
        } else if (via == Via::kClose) {
            b->Close();
            EXPECT_FALSE(IsOpen(doc.db));
            // c outlives the document: the record is held in memory and still answers 77 after the
            // close.
            EXPECT_EQ(c.GetDocumentId(), 77);
            continue; // the document (and its observers) went with the close
        }
        b.reset();
        // Assigning an empty wrapper drops c's hold, the last one; in the kLastRelease round this
        // is the step that writes.
        c = LxDocument();
        EXPECT_EQ(c.GetDocumentId(), 0);
        EXPECT_GT(changes.count, 0);
        const int written = changes.count;
        EXPECT_EQ(LxDocument(doc).GetDocumentId(), 77); // read back from the block
        // Reading alone leaves the record unchanged, so releasing the temporary wrapper adds no
        // write.
        EXPECT_EQ(changes.count, written);
        doc.db->RemoveObserver(&changes);
    }
}

TEST_F(DocumentWrapperTest, CloseAndDeleteFileDuringACloseDoesNotCloseAgain)
{
    for (bool closing : {false, true}) {
        SCOPED_TRACE(closing);
        UIDRef doc = NewDoc();
        LxDocument wrapper(doc);
        kdtest::FakeTransDocData* trans = Trans(doc);
        ASSERT_NE(trans, nullptr);
        // The fake's flag stands for a close already under way. The wrapper then just notes
        // deleteFile for that close and leaves the document open; otherwise it closes the document
        // itself.
        trans->closing = closing;
        wrapper.CloseAndDeleteFile();
        EXPECT_EQ(IsOpen(doc.db), closing);
        if (closing) {
            EXPECT_TRUE(trans->deleteFile);
            ASSERT_EQ(session.CloseDocument(doc.db), kSuccess);
        }
    }
}

TEST_F(DocumentWrapperTest, ResetDocumentDataWithAndWithoutAnotherHolder)
{
    for (bool otherHolder : {false, true}) {
        SCOPED_TRACE(otherHolder);
        UIDRef doc = NewDoc();
        {
            // The inner scope releases a and b before the final check, since that release decides
            // whether a block is written again.
            LxDocument a(doc);
            EXPECT_TRUE(a.SetDocumentId(5));
            a.SaveData();
            ASSERT_TRUE(HasBlock(doc));
            std::unique_ptr<LxDocument> b;
            if (otherHolder)
                b = std::make_unique<LxDocument>(doc);
            a.ResetDocumentData();
            EXPECT_FALSE(HasBlock(doc));
            // Without another holder a fresh, empty record; with one the same (erased) record.
            EXPECT_EQ(a.GetDocumentId(), otherHolder ? 5 : 0);
            // Changes the record so that there is something to write on release: the fresh record
            // brings the block back, the erased one does not.
            a.SetKind(1);
        }
        EXPECT_EQ(HasBlock(doc), !otherHolder); // an erased record is not written back
    }
}

TEST_F(DocumentWrapperTest, PathConstructorComparesFilesNotTexts)
{
    UIDRef untitled = NewDoc(); // no file: skipped
    UIDRef gone = NewDoc();
    const fs::path goneFile = SaveAs(gone, "x/gone.indd");
    fs::remove(goneFile); // cannot be compared any more: no match, no exception
    UIDRef doc = NewDoc();
    const fs::path file = SaveAs(doc, "a/doc.indd");
    fs::create_directories(Home() / "b");
    fs::create_symlink(file, Home() / "link.indd");
    // The temporary wrapper stores kind 1 when it goes. A match that reports 1 below has therefore
    // loaded the record, while a failed match gives kind 0.
    LxDocument(doc).SetKind(1);

    struct Case {
        fs::path path;
        bool matches;
    };
    const Case cases[] = {
        {file, true},
        {Home() / "b" / ".." / "a" / "doc.indd", true},
        {Home() / "a" / "." / "doc.indd", true},
        {Home() / "link.indd", true},
        {Home() / "a" / "missing.indd", false},
        {goneFile, false},
        {L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::unique_ptr<LxDocument> found;
        ASSERT_NO_THROW(found = std::make_unique<LxDocument>(c.path.wstring()));
        EXPECT_EQ(found->GetUIDRef(), c.matches ? doc : UIDRef());
        EXPECT_EQ(found->GetKind(), c.matches ? 1 : 0); // the record is held
    }
    (void)untitled;
}

TEST_F(DocumentWrapperTest, ByDocumentIdSkipsReadOnlyDocuments)
{
    UIDRef readOnly = NewDoc(), writable = NewDoc(), plain = NewDoc();
    // Both documents get the same id and kind, so the read-only flag is what separates them in the
    // lookups.
    for (const UIDRef& d : {readOnly, writable}) {
        LxDocument w(d);
        EXPECT_TRUE(w.SetDocumentId(42));
        w.SetKind(1);
    }
    LxDocument keep(readOnly); // the read-only flag is not saved: keep the record alive
    keep.SetReadOnly(true);

    EXPECT_EQ(LxDocument::ByDocumentId(42, 1).GetUIDRef(), writable);
    EXPECT_EQ(LxDocument::ByDocumentId(42, 9).GetUIDRef(), UIDRef());
    // Id 0 with kind 0 fits a document that was given neither, so this finds the plain one.
    EXPECT_EQ(LxDocument::ByDocumentId(0, 0).GetUIDRef(), plain);

    LxDocument(writable).SetEiInfo(12, 12, 0, true, false);
    LxDocument(readOnly).SetEiInfo(12, 12, 0, true, false);
    EXPECT_EQ(LxDocument::ByEiId(12, 1).GetUIDRef(), writable);
    EXPECT_EQ(LxDocument::ByEiId(13, 1).GetUIDRef(), UIDRef());
}

TEST_F(DocumentWrapperTest, CloseServerDocumentsKeepsDocumentsWithoutServerId)
{
    UIDRef local = NewDoc(), server = NewDoc();
    // The temporary wrapper is gone by the next line, so CloseServerDocuments has to learn id 9
    // from the stored block.
    EXPECT_TRUE(LxDocument(server).SetDocumentId(9));
    LxDocument::CloseServerDocuments();
    EXPECT_TRUE(IsOpen(local.db));
    EXPECT_FALSE(IsOpen(server.db));
}

TEST_F(DocumentWrapperTest, EmptyWrapperAnswersDefaults)
{
    LxDocument empty;
    EXPECT_FALSE(empty.SetDocumentId(3));
    EXPECT_EQ(empty.GetDocumentId(), 0);
    EXPECT_EQ(empty.NextBoxId(), 0);
    EXPECT_EQ(empty.GetEiOriginalId(8), 8);
    EXPECT_EQ(empty.GetEiIdFromOriginalId(8), 8);
    EXPECT_EQ(empty.GetCeId(), 0);
    EXPECT_FALSE(empty.IsEiInUse(8));
}

// ---- EI table

TEST_F(DocumentWrapperTest, OriginalIdRenumbersTheEntryThatCarriesIt)
{
    // When EI 12 is given the original id 500 that entry 7 carries, entry 7 becomes entry 12 and
    // its status 2 comes along. Original id 0 never matches, and 600 matches nothing here, so
    // those cases add a new entry 12 with status 0 beside 7.
    struct Case {
        const char* name;
        int32_t originalOf7; // entry 7's original id before
        int32_t newOriginal; // set for EI 12
        std::set<int32_t> keys;
        int32_t statusOf12; // entry 7's fields when it moved
    };
    const Case cases[] = {
        {"moves", 500, 500, {12}, 2},
        {"zero never renumbers", 0, 0, {7, 12}, 0},
        {"other id", 500, 600, {7, 12}, 0},
    };
    for (bool viaSetEiInfo : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (viaSetEiInfo ? " SetEiInfo" : " SetEiOriginalId"));
            UIDRef doc = NewDoc();
            LxDocument d(doc);
            d.SetEiOriginalId(7, c.originalOf7);
            d.SetEiStatus(7, 2);
            d.SetEiName(7, L"seven");
            d.SetEiLayoutFlags(7, true, true);
            if (viaSetEiInfo)
                d.SetEiInfo(12, c.newOriginal, 31, false, true);
            else
                d.SetEiOriginalId(12, c.newOriginal);
            std::set<int32_t> keys;
            d.GetEiIds(keys);
            EXPECT_EQ(keys, c.keys);
            EXPECT_EQ(d.GetEiStatus(12), c.statusOf12);
            EXPECT_EQ(d.GetEiOriginalId(12), c.newOriginal == 0 ? 0 : c.newOriginal);
            EXPECT_EQ(d.GetEiIdFromOriginalId(c.newOriginal), c.newOriginal == 0 ? 0 : 12);
            if (viaSetEiInfo) {
                EXPECT_EQ(d.GetEiPageId(12), 31);
            }
            // SetEiInfo puts EI 12 in use by its own flags. SetEiOriginalId sets none, so 12 is in
            // use just when it took over those of entry 7, which leaves a single key.
            EXPECT_EQ(d.IsEiInUse(12), viaSetEiInfo || c.keys.size() == 1);
        }
    }
}

TEST_F(DocumentWrapperTest, LookupsOfZeroGiveZero)
{
    UIDRef doc = NewDoc();
    LxDocument d(doc);
    d.SetEiOriginalId(7, 0); // an entry whose original id is 0
    d.SetEiOriginalId(9, 300);
    // Entry 7 has original id 0, yet the answer is 0 and not 7, because zero means no id. An
    // unknown id other than 0 comes back unchanged, as 301 does below.
    EXPECT_EQ(d.GetEiIdFromOriginalId(0), 0);
    EXPECT_EQ(d.GetEiOriginalId(0), 0);
    EXPECT_EQ(d.GetEiIdFromOriginalId(300), 9);
    EXPECT_EQ(d.GetEiIdFromOriginalId(301), 301);
    EXPECT_EQ(d.GetEiOriginalId(9), 300);
    EXPECT_EQ(d.GetEiOriginalId(10), 10);
    // FindEiOriginalId is static and picks its document by kind, so the kind must be set before
    // the call.
    d.SetKind(1);
    EXPECT_EQ(LxDocument::FindEiOriginalId(9, 1), 300);
    EXPECT_EQ(LxDocument::FindEiOriginalId(10, 1), 10);
}

TEST_F(DocumentWrapperTest, AssignNewBoxIdGivesConsecutiveIds)
{
    UIDRef doc = NewDoc();
    UID spread = GetDocument(doc.db)->Spreads()[0];
    UID a = kInvalidUID, b = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(doc.db, spread), kSplineItemBoss, {0, 0, 10, 10}, ItemShape::kRectangle, &a),
              kSuccess);
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(doc.db, spread), kSplineItemBoss, {0, 0, 10, 10}, ItemShape::kRectangle, &b),
              kSuccess);
    LxPageItem first(UIDRef(doc.db, a)), second(UIDRef(doc.db, b));
    first.AssignNewBoxId();
    second.AssignNewBoxId();
    EXPECT_EQ(first.GetBoxId(), 1);
    EXPECT_EQ(second.GetBoxId(), 2);
    EXPECT_EQ(LxDocument(doc).GetLastBoxId(), 2);

    // The item's EI id through the table: 0 stays 0; a stored original id maps to its EI.
    EXPECT_EQ(first.GetEiId(), 0);
    first.SetEiId(500);
    EXPECT_EQ(first.GetEiId(), 500);
    LxDocument(doc).SetEiOriginalId(12, 500);
    // The item still stores 500; the answer changes because the table now has entry 12 with that
    // original id.
    EXPECT_EQ(first.GetEiId(), 12);
}

// The document of SaveClearingCheckouts, checked in a second process.
const char* const kReopenVar = "TERN_KD_CHECKOUTS_REOPEN";

TEST_F(DocumentWrapperTest, SaveClearingCheckoutsKeepsThemOnlyInMemory)
{
    UIDRef doc = NewDoc();
    const fs::path file = SaveAs(doc, "checkouts.indd");
    LxDocument d(doc);
    // EI 3 is checked out for layout, EI 4 for content and EI 5 for both, which gives the two sets
    // expected below.
    d.SetEiLayoutFlags(3, true, true);
    d.SetEiFlags(4, true, true);
    d.SetEiInfo(5, 5, 0, true, true);
    d.SetEiFlags(6, true, false); // not checked out: untouched
    d.SaveData();
    EXPECT_TRUE(d.SaveClearingCheckouts());

    std::set<int32_t> layout, content;
    d.GetLayoutCheckedOutEiIds(layout);
    d.GetCheckedOutEiIds(content);
    EXPECT_EQ(layout, (std::set<int32_t>{3, 5}));
    EXPECT_EQ(content, (std::set<int32_t>{4, 5}));
    EXPECT_EQ(d.CountInUseEis(), 3);
    // The record in the document holds them too (a fresh record reads the block).
    OvKdDocData stored(doc);
    EXPECT_EQ(stored.CountEisInUse(), 3);
    // The checked-out EIs end without the server flag, while EI 6, which the clearing skips, keeps
    // it.
    for (int32_t id : {3, 4, 5})
        EXPECT_FALSE(stored.FindEi(id)->GetServerFlag()) << id;
    EXPECT_TRUE(stored.FindEi(6)->GetServerFlag());

    // Another process has to read the file because the document stays open here with its checkouts
    // in memory. The variable set in front of the command hands over the path.
    const std::string cmd = std::string(kReopenVar) + "=" + file.string() + " " + TERN_BINARY_DIR +
                            "/bin/test_kd --gtest_filter=DocumentWrapperReopen.NoCheckouts 2>&1";
    int status = 0;
    const std::string out = terntest::RunCapture(cmd, &status);
    EXPECT_EQ(status, 0) << out;
    // A skipped test or a filter that matches nothing also exits with 0, so the output must show
    // that one test really passed.
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

// Runs only as the second process of the test above.
TEST(DocumentWrapperReopen, NoCheckouts)
{
    const char* file = std::getenv(kReopenVar);
    if (!file)
        GTEST_SKIP() << "run by SaveClearingCheckoutsKeepsThemOnlyInMemory";
    // A plain TEST has no fixture SetUp, so the fakes are registered here before the document is
    // opened.
    kdtest::RegisterFakeModelUtils();
    kdtest::RegisterFakeByteBlocks();
    Session session;
    UIDRef ref = session.OpenDocument(file);
    ASSERT_FALSE(ref.IsNull());
    LxDocument d(ref);
    std::set<int32_t> ids;
    d.GetEiIds(ids);
    // The entries themselves survive in the file; what was cleared is their checkout state, so
    // none counts as in use.
    EXPECT_EQ(ids, (std::set<int32_t>{3, 4, 5, 6}));
    EXPECT_EQ(d.CountInUseEis(), 0);
}

} // namespace docwrappertest
