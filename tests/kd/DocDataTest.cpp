/*
 * Checks how OvKdDocData keeps a document's record in a binary block on the document's root
 * object. Acquire hands out one shared, counted record per document, setters mark it dirty, and
 * Save or the last Release writes the block; a record constructed directly on the document reads
 * the stored block and serves as an independent check. The fixture can also write, read and remove
 * the block behind the record's back, which lets the tests load older versions and see whether a
 * write took place. One test starts the test program again to read the saved document in a fresh
 * process.
 */
#include "FakeByteBlocks.h"
#include "FakeModelUtils.h"
#include "KdFixtures.h"
#include "document/OvKdDocData.h"

#include "app/Session.h"
#include "core/DatabaseTransaction.h"
#include "model/Layout.h"

#include "TempHome.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <tuple>

namespace docdatatest {

using namespace host;
using kdtest::Bytes;
using kdtest::Hex;

// The key of the record's block among the root object's black boxes. The helpers below use it to
// reach the bytes without going through OvKdDocData.
constexpr int32_t kDocKey = 0xC1A00;

// The fields every document fixture shares (EI table, cell counter, previews and server
// flag aside).
auto SharedFields(const OvKdDocData& r)
{
    // Compared with kShared position by position. Numbers and flags convert to each other
    // silently, so a changed order here must be repeated there or the wrong fields are compared.
    return std::make_tuple(r.GetDocumentId(), r.GetKind(), r.IsReadOnly(), r.GetLastBoxId(), r.GetFlag(1),
                           r.GetFlag(2), r.GetFlag(3), r.GetFlag(4), r.GetDocumentVersion(), r.GetStylesValue1(),
                           r.GetStylesValue2(), r.GetText(), r.GetServerRef());
}
const auto kShared = std::make_tuple(1234, 1, false, 7, true, false, true, false, 3, 21, 22, std::wstring(L"s"), 25);

// EI 10 as the fixtures hold it (names are never read back).
OvDocEiInfo FixtureEi10()
{
    OvDocEiInfo ei(10);
    ei.SetServerFlag(true);
    ei.SetLayoutCheckedOut(true);
    ei.SetPageId(500);
    ei.SetStatus(2);
    ei.SetInLayout(true);
    ei.SetOriginalId(10);
    return ei;
}

OvDocTablePreviewInfo Preview(int32_t id, const std::wstring& file, int32_t objectId, int32_t objectType)
{
    // The id is also the key of the previews map, so the expected maps pass the same number twice.
    OvDocTablePreviewInfo p;
    p.SetId(id);
    p.SetFileName(file);
    p.SetObjectId(objectId);
    p.SetObjectType(objectType);
    return p;
}

// Checks the record of the v6 fixture.
void ExpectVersion6Fields(const OvKdDocData& r)
{
    EXPECT_EQ(SharedFields(r), kShared);
    OvDocEiInfo ei11(11);
    ei11.SetContentCheckedOut(true);
    ei11.SetPageId(501);
    ei11.SetStatus(1);
    ei11.SetOriginalId(10);
    ei11.SetDetached(true);
    EXPECT_EQ(r.GetEiTable(), (OvKdDocData::EiTable{{10, FixtureEi10()}, {11, ei11}}));
    // A failing ASSERT leaves only this helper; the calling test goes on after it.
    ASSERT_NE(r.FindEiByOriginalId(10), nullptr);
    EXPECT_EQ(r.FindEiByOriginalId(10)->GetEiId(), 10); // the smaller of the two carrying it
    EXPECT_EQ(r.GetNextCellNumber(), 5);
    EXPECT_EQ(r.GetTablePreviews(), (OvKdDocData::TablePreviews{{77, Preview(77, L"t.png", 10, 2)}}));
    EXPECT_EQ(r.GetServerFlag(), 1);
}

// A document whose record is reached through the fake model utilities.
class KdDocDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        doc = session.NewDocument(DocumentSetup());
        ASSERT_FALSE(doc.IsNull());
    }

    kdtest::FakeModelUtils& Utils() { return *kdtest::SessionModelUtils(session); }
    ModelObject* Root() const { return doc.db->Get<ModelObject>(doc.uid); }
    // Writes the bytes as given, without a check. A record that is already held does not notice,
    // so a test puts the block before it calls Acquire.
    void PutBlock(const Bytes& b)
    {
        DatabaseTransaction txn(doc.db);
        Root()->WriteBlackBox(kDocKey, b.data(), static_cast<int32_t>(b.size()));
    }
    void RemoveBlock()
    {
        DatabaseTransaction txn(doc.db);
        Root()->RemoveBlackBox(kDocKey);
    }
    Bytes Block() const
    {
        // The buffer takes the reported length and is then cut to what was really read, so a short
        // read shows up as a difference in the comparison.
        Bytes b(Root()->BlackBoxLength(kDocKey));
        b.resize(Root()->ReadBlackBox(kDocKey, b.data(), static_cast<int32_t>(b.size())));
        return b;
    }
    // Closing ends the old database, so records must be released first, and `doc` is replaced by
    // the reopened document's reference. References taken before the call are no longer usable.
    void Reopen()
    {
        auto file = std::filesystem::path(home.Path().string()) / "docdata.indd";
        ASSERT_EQ(session.SaveDocumentAs(doc.db, file), kSuccess);
        ASSERT_EQ(session.CloseDocument(doc.db), kSuccess);
        doc = session.OpenDocument(file);
        ASSERT_FALSE(doc.IsNull());
    }

    // Members are destroyed in reverse order, so the session with its open document goes before
    // the home directory that holds the file.
    terntest::TempHome home;
    Session session;
    UIDRef doc;
};

TEST_F(KdDocDataTest, Version6RoundTripsByteExactThroughReopen)
{
    const Bytes fixture = Hex("doc-v6.hex");
    PutBlock(fixture);
    OvKdDocData* r = OvKdDocData::Acquire(doc);
    ASSERT_NE(r, nullptr);
    ExpectVersion6Fields(*r);
    EXPECT_FALSE(r->IsDirty());
    // Rebuilt through the editing operations, the record writes the same bytes.
    r->RemoveTablePreview(77);
    // The preview is keyed by the UID in the reference, here 77, which restores the entry just
    // removed.
    r->SetTablePreview(UIDRef(doc.db, 77), L"t.png", 10, 2);
    OvDocEiInfo ei10 = FixtureEi10();
    ei10.SetName(L"dropped on reading");
    r->ClearEiTable();
    r->StoreEi(ei10);
    // The held record's table was just cleared, so EI 11 is fetched from a second record that
    // reads the still unchanged block. That temporary lives until the end of the statement, long
    // enough for StoreEi to use the pointer into it.
    r->StoreEi(*OvKdDocData(doc).FindEi(11));
    r->Save();
    EXPECT_FALSE(r->IsDirty());
    // The name is emptied in place through the pointer. The setter below then marks the record
    // dirty even with an equal value, so Release writes the block again, now without the name.
    r->FindEi(10)->SetName(L"");
    r->SetServerRef(25); // unchanged, still dirty
    EXPECT_TRUE(r->IsDirty());
    r->Release();
    EXPECT_TRUE(Utils().cache.empty());
    EXPECT_EQ(Block(), fixture);

    Reopen();
    EXPECT_EQ(Block(), fixture);
    // The path travels in an environment variable, and the filter picks the one test that reads
    // it. A new process shares no cached record with this one, so it sees only what is in the
    // file.
    const std::string cmd = "TERN_KD_DOC_REOPEN=" + doc.db->GetFile().string() + " " + TERN_BINARY_DIR +
                            "/bin/test_kd --gtest_filter=KdDocReopen.ReadBack 2>&1";
    int status = 0;
    const std::string out = terntest::RunCapture(cmd, &status);
    EXPECT_EQ(status, 0) << out;
    // A skipped test or a filter that matches nothing also exits with status 0, so the output must
    // show that one test really passed.
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

// The block of a record made through the operations, as stored (with TERN_OUTPUT_DIR set,
// also kept as kd/docdata-v6.bin).
TEST_F(KdDocDataTest, RecordMadeThroughTheOperationsIsStoredAsVersion6)
{
    OvKdDocData* r = OvKdDocData::Acquire(doc);
    ASSERT_NE(r, nullptr);
    r->SetDocumentId(301);
    r->SetKind(1);
    // Box ids count up from 1, so seven calls leave 7 as the last id.
    for (int i = 0; i < 7; ++i)
        (void)r->NextBoxId();
    OvDocEiInfo lead(21);
    lead.SetPageId(11);
    lead.SetName(L"Lead");
    r->StoreEi(lead);
    r->Save();
    r->Release();
    const Bytes block = Block();
    // Marker, payload length and version take 4 bytes each; the ranges below would run past the
    // end of a shorter block.
    ASSERT_GE(block.size(), 12u);
    EXPECT_EQ((Bytes{block.begin(), block.begin() + 4}), (Bytes{1, 0, 0, 0}));      // marker
    // The length is little-endian and leaves out the 8 bytes of marker and length. Bytes 44 and 1
    // would mean 44 + 256 = 300, for a block of 308. Only the two low bytes are read, enough for
    // payloads below 65536.
    EXPECT_EQ(static_cast<size_t>(block[4] | block[5] << 8) + 8, block.size());   // payload length
    EXPECT_EQ((Bytes{block.begin() + 8, block.begin() + 12}), (Bytes{6, 0, 0, 0})); // version
    terntest::KeepOutput("kd", "docdata-v6.bin",
                         std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));

    OvKdDocData loaded(doc);
    EXPECT_EQ(std::make_tuple(loaded.GetDocumentId(), loaded.GetKind(), loaded.GetLastBoxId()),
              std::make_tuple(301, 1, 7));
    ASSERT_NE(loaded.FindEi(21), nullptr);
    EXPECT_EQ(loaded.FindEi(21)->GetPageId(), 11);
    EXPECT_EQ(loaded.FindEi(21)->GetName(), L""); // names are not kept on reading
}

// Runs only as the second process of the test above.
TEST(KdDocReopen, ReadBack)
{
    // The variable is unset in an ordinary run, and the test is then skipped.
    const char* file = std::getenv("TERN_KD_DOC_REOPEN");
    if (!file)
        GTEST_SKIP() << "run by Version6RoundTripsByteExactThroughReopen";
    kdtest::RegisterFakeModelUtils();
    kdtest::RegisterFakeByteBlocks();
    Session session;
    UIDRef ref = session.OpenDocument(file);
    ASSERT_FALSE(ref.IsNull());
    OvKdDocData* r = OvKdDocData::Acquire(ref);
    ASSERT_NE(r, nullptr);
    ExpectVersion6Fields(*r);
    EXPECT_FALSE(r->IsDirty());
    r->Release();
}

TEST_F(KdDocDataTest, OlderVersionsLoadWhatTheyHoldAndAreSavedAsVersion6)
{
    struct Case {
        const char* fixture;
        size_t eiCount;
        int32_t nextCell;
        OvKdDocData::TablePreviews previews;
    };
    // Version 1 yields no EIs, cell counter or previews, version 3 adds an EI and the counter, and
    // version 5 also has previews. What a version lacks must load as empty or 0.
    const Case cases[] = {
        {"doc-v1.hex", 0, 0, {}},
        {"doc-v3.hex", 1, 9, {}},
        {"doc-v5.hex", 1, 9, {{77, Preview(77, L"t.png", 10, 2)}, {80, Preview(80, L"u.png", 12, 3)}}},
    };
    int created = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        PutBlock(Hex(c.fixture));
        // The first pass reads the old block and the second reads what the first one saved, so the
        // same expectations prove that the upgrade to version 6 loses nothing.
        for (bool reloaded : {false, true}) {
            OvKdDocData* r = OvKdDocData::Acquire(doc);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(Utils().created, ++created); // the last Release dropped the record
            EXPECT_EQ(SharedFields(*r), kShared);
            ASSERT_EQ(r->GetEiTable().size(), c.eiCount);
            if (c.eiCount) {
                EXPECT_EQ(*r->FindEi(10), FixtureEi10()); // the v5 name "ab" is skipped
            }
            EXPECT_EQ(r->GetNextCellNumber(), c.nextCell);
            EXPECT_EQ(r->GetTablePreviews(), c.previews);
            EXPECT_EQ(r->GetServerFlag(), 0);
            EXPECT_EQ(r->IsDirty(), false);
            // The value stays 0, but this setter marks the record dirty in any case, which makes
            // Release write the block in the current version.
            if (!reloaded)
                r->SetServerFlag(0);
            r->Release();
        }
        // Offset 8 is the low byte of the version, after the marker and the length.
        EXPECT_EQ(Block().at(8), 6);
    }
}

TEST_F(KdDocDataTest, EiTableOperations)
{
    OvKdDocData* r = OvKdDocData::Acquire(doc);
    ASSERT_NE(r, nullptr);
    // id, status, page, layout checked out, content checked out, original id
    const std::tuple<int32_t, int32_t, int32_t, bool, bool, int32_t> rows[] = {
        {5, 0, 100, true, false, 40}, {3, 1, 100, false, true, 41},  {9, 2, 200, false, false, 40},
        {7, -1, 300, true, true, 40}, {4, 2, 100, false, false, 42},
    };
    for (auto [id, status, page, layout, content, original] : rows) {
        OvDocEiInfo ei(id);
        ei.SetStatus(status), ei.SetPageId(page), ei.SetLayoutCheckedOut(layout), ei.SetContentCheckedOut(content);
        ei.SetOriginalId(original), ei.SetInLayout(true), ei.SetName(L"n" + std::to_wstring(id));
        r->StoreEi(ei);
    }
    EXPECT_TRUE(r->IsDirty());
    // 5, 7 and 9 share original id 40, and the smallest id wins. As 5 moves to 43 and 7 is removed
    // below, the answer goes from 5 to 7 to 9.
    EXPECT_EQ(r->FindEiByOriginalId(40)->GetEiId(), 5);
    EXPECT_EQ(r->FindEiByOriginalId(43), nullptr);
    // The lookup follows stores that change an original id and removals.
    OvDocEiInfo moved = *r->FindEi(5);
    moved.SetOriginalId(43);
    r->StoreEi(moved);
    EXPECT_EQ(r->FindEiByOriginalId(40)->GetEiId(), 7);
    EXPECT_EQ(r->FindEiByOriginalId(43)->GetEiId(), 5);
    r->RemoveEi(7);
    EXPECT_EQ(r->FindEiByOriginalId(40)->GetEiId(), 9);
    r->StoreEi(*r->FindEi(9)); // unchanged
    EXPECT_EQ(r->FindEiByOriginalId(40)->GetEiId(), 9);
    moved.SetOriginalId(40);
    r->StoreEi(moved);
    // Puts row 7 back as it was, because the collections below expect all five rows.
    OvDocEiInfo back(7);
    back.SetStatus(-1), back.SetPageId(300), back.SetLayoutCheckedOut(true), back.SetContentCheckedOut(true);
    back.SetOriginalId(40), back.SetInLayout(true), back.SetName(L"n7");
    r->StoreEi(back);
    EXPECT_EQ(r->FindEiByOriginalId(40)->GetEiId(), 5);
    EXPECT_EQ(r->FindEiByOriginalId(43), nullptr);
    EXPECT_TRUE(r->HasEi(9));
    EXPECT_EQ(r->FindEi(8), nullptr);

    using Ids = std::set<int32_t>;
    auto collect = [r](void (OvKdDocData::*fn)(Ids&) const) {
        Ids out{99}; // adds to what the set holds
        (r->*fn)(out);
        return out;
    };
    // The 99 put in beforehand must still be there, which shows that the collectors add to the set
    // and do not replace it.
    EXPECT_EQ(collect(&OvKdDocData::CollectEiIds), (Ids{3, 4, 5, 7, 9, 99}));
    EXPECT_EQ(collect(&OvKdDocData::CollectContentCheckedOutEiIds), (Ids{3, 7, 99}));
    EXPECT_EQ(collect(&OvKdDocData::CollectLayoutCheckedOutEiIds), (Ids{5, 7, 99}));
    EXPECT_EQ(r->CountEisInUse(), 3);
    Ids onPages;
    r->CollectEisOnPages({100, 300}, onPages, false);
    // 3, 4 and 5 lie on page 100 and 7 on page 300; 9 is on page 200 and stays out. With the last
    // argument true, 4 drops out as well: it has status 2 and is not checked out.
    EXPECT_EQ(onPages, (Ids{3, 4, 5, 7}));
    onPages.clear();
    r->CollectEisOnPages({100, 300}, onPages, true);
    EXPECT_EQ(onPages, (Ids{3, 5, 7}));

    // StoreEi on an existing id replaces every field, the name included.
    OvDocEiInfo other(9);
    other.SetName(L"other");
    r->StoreEi(other);
    EXPECT_EQ(*r->FindEi(9), other);

    // Only statuses 0 and 1 keep their page; nothing stays in layout.
    r->ResetEiLayoutState();
    // 5 (status 0) and 3 (status 1) keep page 100, while 7 (status -1) loses page 300 and 4
    // (status 2) loses page 100.
    for (auto [id, page] : {std::pair{5, 100}, {3, 100}, {9, 0}, {7, 0}, {4, 0}}) {
        EXPECT_EQ(r->FindEi(id)->GetPageId(), page) << id;
        EXPECT_FALSE(r->FindEi(id)->IsInLayout()) << id;
    }

    // Names are not read back; every other field is.
    r->Save();
    OvKdDocData::EiTable expected = r->GetEiTable();
    for (auto& [id, ei] : expected)
        ei.SetName(L"");
    {
        OvKdDocData loaded(doc);
        EXPECT_EQ(loaded.GetEiTable(), expected);
    }

    r->RemoveEi(8); // absent: nothing changes
    EXPECT_FALSE(r->IsDirty());
    r->RemoveEi(9);
    EXPECT_FALSE(r->HasEi(9));
    EXPECT_TRUE(r->IsDirty());
    r->ClearEiTable();
    EXPECT_TRUE(r->GetEiTable().empty());
    r->Release();
    // The last Release wrote the cleared table, so a freshly read record finds no EIs.
    EXPECT_TRUE(OvKdDocData(doc).GetEiTable().empty());
}

TEST_F(KdDocDataTest, SettersMarkDirtyByTheirRules)
{
    struct Case {
        const char* name;
        std::function<void(OvKdDocData&)> change;
        bool dirty;
    };
    // Some setters compare first and leave the record clean when the value is equal; others mark
    // it dirty regardless, and callers can use them to force a write. SetReadOnly(true) leaves it
    // clean, so the flag alone never causes a save.
    const Case cases[] = {
        {"same document id", [](OvKdDocData& r) { r.SetDocumentId(0); }, false},
        {"same kind", [](OvKdDocData& r) { r.SetKind(0); }, false},
        {"same version", [](OvKdDocData& r) { r.SetDocumentVersion(0); }, false},
        {"same next cell", [](OvKdDocData& r) { r.SetNextCellNumber(0); }, false},
        {"read-only", [](OvKdDocData& r) { r.SetReadOnly(true); }, false},
        {"new document id", [](OvKdDocData& r) { r.SetDocumentId(4); }, true},
        {"same server ref", [](OvKdDocData& r) { r.SetServerRef(0); }, true},
        {"same styles value 1", [](OvKdDocData& r) { r.SetStylesValue1(0); }, true},
        {"same styles value 2", [](OvKdDocData& r) { r.SetStylesValue2(0); }, true},
        {"same styles text", [](OvKdDocData& r) { r.SetText(L""); }, true},
        {"same server flag", [](OvKdDocData& r) { r.SetServerFlag(0); }, true},
        {"box id", [](OvKdDocData& r) { EXPECT_EQ(r.NextBoxId(), 1); }, true},
        {"cell number", [](OvKdDocData& r) { EXPECT_EQ(r.NextCellNumber(), 1); }, true},
        {"remove preview", [](OvKdDocData& r) { r.RemoveTablePreview(3); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OvKdDocData* r = OvKdDocData::Acquire(doc);
        ASSERT_NE(r, nullptr);
        c.change(*r);
        EXPECT_EQ(r->IsDirty(), c.dirty);
        r->Release();
        // Ties the dirty state to its effect: Release writes a block for a dirty record and none
        // for a clean one.
        EXPECT_EQ(Root()->HasBlackBox(kDocKey), c.dirty);
        // Without this the next case would load the values of the last one, and its "same" value
        // might count as a change.
        RemoveBlock();
    }
}

TEST_F(KdDocDataTest, SavesOnceAndTheLastReleaseDropsTheRecord)
{
    OvKdDocData* a = OvKdDocData::Acquire(doc);
    OvKdDocData* b = OvKdDocData::Acquire(doc);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetReferenceCount(), 2);
    a->SetKind(3);
    a->Save();
    ASSERT_TRUE(Root()->HasBlackBox(kDocKey));
    // The block is removed behind the record's back so that a second write would be visible.
    RemoveBlock();
    a->Save(); // clean: nothing written
    EXPECT_FALSE(Root()->HasBlackBox(kDocKey));

    a->SetDocumentId(8);
    // The record is dirty, but `b` still holds it, so it stays cached and unwritten. The release
    // through `b` writes it and drops it.
    a->Release();
    EXPECT_EQ(Utils().cache.size(), 1u);
    EXPECT_FALSE(Root()->HasBlackBox(kDocKey));
    b->Release();
    EXPECT_TRUE(Utils().cache.empty());

    OvKdDocData* c = OvKdDocData::Acquire(doc);
    EXPECT_EQ(Utils().created, 2);
    // Kind 3 is back although its block was removed above, because the last release writes the
    // whole record and not just the changed id.
    EXPECT_EQ(std::make_tuple(c->GetKind(), c->GetDocumentId()), std::make_tuple(3, 8));

    // Discarded: the stored record goes and the last release writes nothing; an
    // explicit Save still writes.
    OvKdDocData* d = OvKdDocData::Acquire(doc);
    c->Discard();
    EXPECT_FALSE(Root()->HasBlackBox(kDocKey));
    d->SetKind(5);
    c->Release();
    // This Acquire adds a reference to the one `d` has, hence the two releases below.
    EXPECT_EQ(OvKdDocData::Acquire(doc), d); // held elsewhere: the same object
    d->Release();
    d->Release();
    // Kind 5 was set after the discard and is lost: the mark stays on the shared record until its
    // last release, whichever holder discarded it.
    EXPECT_FALSE(Root()->HasBlackBox(kDocKey));
    OvKdDocData* e = OvKdDocData::Acquire(doc);
    // With no stored block a new record starts from its defaults.
    EXPECT_EQ(e->GetKind(), 0);
    e->Discard();
    e->SetKind(6);
    e->Save();
    e->Release();
    EXPECT_EQ(OvKdDocData(doc).GetKind(), 6);

    EXPECT_EQ(OvKdDocData::Acquire(UIDRef::gNull), nullptr);
}

} // namespace docdatatest
