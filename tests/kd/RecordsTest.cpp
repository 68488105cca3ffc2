/*
 * Tests how item, page and math records are stored as binary blocks on model objects and read back
 * across record versions. Fixtures are written as raw bytes, past the record classes, then loaded
 * through a record; a changed record saves itself when it goes out of scope, which is why the
 * tests wrap records in inner blocks before they look at the bytes again. Reopen repeats such
 * checks on a document that was saved, closed and opened, and one test also reads the file from a
 * second process.
 */
#include "FakeByteBlocks.h"
#include "KdFixtures.h"
#include "document/OvBlackBoxSerializer.h"
#include "document/OvItemBlackBoxSerializer.h"
#include "document/OvKdItemData.h"
#include "document/OvKdMathData.h"
#include "document/OvKdPageData.h"
#include "document/OvPageBlackBoxSerializer.h"

#include "app/ItemRecordReader.h"
#include "app/Session.h"
#include "core/DatabaseTransaction.h"
#include "model/LayoutCmds.h"

#include "TempHome.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <tuple>

using namespace host;
using kdtest::Bytes;

namespace {

using kdtest::Hex;

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Blocks are looked up under the current key and the legacy one, but saved under the current key.
constexpr int32_t kItemKey = 0xC1A01, kLegacyItemKey = 0xC1A00, kMathKey = 0xC1A14, kLegacyMathKey = 0xC1A13;
const std::wstring kFixtureUuid = L"0123abcd-4567-89ef-0123-456789abcdef";
const std::array<uint8_t, 16> kFixtureUuidBytes = {0x01, 0x23, 0xab, 0xcd, 0x45, 0x67, 0x89, 0xef,
                                                   0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};

// The values of fields 2 to 28 and 30, common to every item fixture.
auto CommonFields(const OvKdItemData& r)
{
    // make_tuple copies the strings, so the result stays valid when the record was a temporary.
    return std::make_tuple(r.GetType(), r.GetItemId(), r.IsTemplate(), r.GetBoxId(), r.GetEiId(), r.IsAutomaticEi(),
                           r.GetTagObjectType(), r.GetTagObjectId(), r.GetTagIndex(), r.GetTagName(), r.HasPreview(),
                           r.GetPreviewName(), r.IsPreviewPending(), r.GetBinaryId(), r.GetEiType());
}
// The order must match CommonFields exactly, since the tuples are compared position by position.
// The tag name holds a non-ASCII letter, so its encoding is tested too.
const auto kCommon = std::make_tuple(1, 42, true, 10, 17, true, 19, 20, 21, std::wstring(L"T\u00f3"), true,
                                     std::wstring(L"p.jpg"), false, 28, 30);

// A document with one page and one rectangle, saved and reopened on demand.
class KdRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kdtest::RegisterFakeByteBlocks();
        DocumentSetup setup;
        doc = session.NewDocument(setup);
        ASSERT_FALSE(doc.IsNull());
        Document* d = GetDocument(doc.db);
        page = d->Pages()[0];
        ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(doc.db, d->Spreads()[0]), kSplineItemBoss, {10, 10, 100, 100},
                                          ItemShape::kRectangle, &item),
                  kSuccess);
    }

    UIDRef Item() const { return UIDRef(doc.db, item); }
    UIDRef Page() const { return UIDRef(doc.db, page); }
    ModelObject* ItemObject() const { return doc.db->Get<ModelObject>(item); }

    // Stores the bytes as they are, without a record class, so a test can plant old, cut or
    // malformed blocks. It replaces what an earlier call put under the same key.
    void PutItemBlock(int32_t key, const Bytes& b)
    {
        DatabaseTransaction txn(doc.db);
        ItemObject()->WriteBlackBox(key, b.data(), static_cast<int32_t>(b.size()));
    }
    Bytes ItemBlock(int32_t key) const
    {
        Bytes b(ItemObject()->BlackBoxLength(key));
        // Trims the buffer to the number of bytes actually read.
        b.resize(ItemObject()->ReadBlackBox(key, b.data(), static_cast<int32_t>(b.size())));
        return b;
    }
    void PutPageBlock(const Bytes& b)
    {
        InterfacePtr<IOvPageData> data(Page(), IOvPageData::kDefaultIID);
        // A fatal check in a helper leaves the helper and not the test that called it.
        ASSERT_TRUE(data);
        DatabaseTransaction txn(doc.db);
        data->SetData(b.data(), static_cast<int32_t>(b.size()));
    }
    Bytes PageBlock() const
    {
        InterfacePtr<IOvPageData> data(Page(), IOvPageData::kDefaultIID);
        // The length is not asked for first: the buffer is a fixed 4096 bytes, ample for these
        // records, and is cut to what GetData returns. Without the interface the result is empty.
        Bytes b(4096);
        b.resize(data ? data->GetData(b.data(), static_cast<int32_t>(b.size())) : 0);
        return b;
    }

    // Saves, closes and opens the document again; the UIDs stay.
    void Reopen()
    {
        auto file = std::filesystem::path(home.Path().string()) / "records.indd";
        ASSERT_EQ(session.SaveDocumentAs(doc.db, file), kSuccess);
        ASSERT_EQ(session.CloseDocument(doc.db), kSuccess);
        // The new document has a new database, so references and object pointers taken earlier are
        // dead. Item() and Page() build theirs from doc at each call and stay usable.
        doc = session.OpenDocument(file);
        ASSERT_FALSE(doc.IsNull());
    }

    // Declared before the session and so destroyed after it: the session closes while its home
    // still exists.
    terntest::TempHome home;
    Session session;
    UIDRef doc;
    UID page = kInvalidUID, item = kInvalidUID;
};

} // namespace

TEST_F(KdRecordsTest, ItemVersion7RoundTripsByteExact)
{
    const Bytes fixture = Hex("item-v7.hex");
    PutItemBlock(kItemKey, fixture);
    {
        OvKdItemData r(Item());
        EXPECT_EQ(CommonFields(r), kCommon);
        EXPECT_EQ(r.GetUuid(), kFixtureUuid);
        EXPECT_EQ(std::make_tuple(r.GetDocumentId(), r.GetAutotagId(), r.GetVirtualPathId(), r.GetTagRegistration(),
                                  r.IsReplaceTags()),
                  std::make_tuple(31, 32, 33, std::wstring(L"r"), true));
        // Version 7 is the version being written, and loading it changes nothing.
        EXPECT_FALSE(r.IsDirty());
        // Unlike the other setters, SetUuid marks the record as changed even for an equal value.
        // That forces a save, so the comparison below tests the writer and not the untouched
        // fixture.
        r.SetUuid(kFixtureUuidBytes); // same text, still written back
        EXPECT_TRUE(r.IsDirty());
    }
    EXPECT_EQ(ItemBlock(kItemKey), fixture);
    terntest::KeepOutput("kd", "item-v7.bin", Text(ItemBlock(kItemKey)));
    Reopen();
    EXPECT_EQ(ItemBlock(kItemKey), fixture);
    EXPECT_EQ(CommonFields(OvKdItemData(Item())), kCommon);

    // A fresh process reads the saved record back.
    std::string cmd = "TERN_KD_REOPEN=" + doc.db->GetFile().string() + " TERN_KD_ITEM=" + std::to_string(item) + " " +
                      TERN_BINARY_DIR + "/bin/test_kd --gtest_filter=KdReopen.ReadBack 2>&1";
    int status = 0;
    // The variables precede the program on the shell command line, so they are set for the second
    // process alone.
    std::string out = terntest::RunCapture(cmd, &status);
    EXPECT_EQ(status, 0) << out;
    // The exit status is not enough: a skipped test, or a filter that matches nothing, also ends
    // with 0 but does not report one passed test.
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

// Runs only as the second process of the test above.
TEST(KdReopen, ReadBack)
{
    const char* file = std::getenv("TERN_KD_REOPEN");
    if (!file)
        GTEST_SKIP() << "run by ItemVersion7RoundTripsByteExact";
    kdtest::RegisterFakeByteBlocks();
    Session session;
    UIDRef ref = session.OpenDocument(file);
    ASSERT_FALSE(ref.IsNull());
    // TERN_KD_ITEM must be set whenever TERN_KD_REOPEN is; its value goes straight into the number
    // conversion.
    UIDRef itemRef(ref.db, static_cast<UID>(std::stoul(std::getenv("TERN_KD_ITEM"))));
    OvKdItemData r(itemRef);
    EXPECT_EQ(CommonFields(r), kCommon);
    EXPECT_EQ(r.GetUuid(), kFixtureUuid);
    EXPECT_FALSE(r.IsDirty());
}

TEST_F(KdRecordsTest, OlderNewerAndCutItemRecords)
{
    struct Case {
        const char* fixture;
        bool dirtyOnLoad;
        std::function<void(const OvKdItemData&)> check;
    };
    // A version 1 record has no uuid, so loading makes one and marks the record as changed.
    // Version 4 has the uuid but not the last three fields, which take their defaults. Version 8
    // is newer than the writer: its known fields are read and the rest is dropped on saving.
    const Case cases[] = {
        {"item-v1.hex", true,
         [](const OvKdItemData& r) {
             // A fresh version-4 uuid: 8-4-4-4-12 lower-case, version digit 4, variant 8-b.
             const std::wstring& u = r.GetUuid();
             // Fatal because the checks below index up to position 23. It leaves this lambda
             // alone, and the loop goes on.
             ASSERT_EQ(u.size(), 36u);
             EXPECT_NE(u, kFixtureUuid);
             for (size_t i : {8u, 13u, 18u, 23u})
                 EXPECT_EQ(u[i], L'-');
             EXPECT_EQ(u[14], L'4');
             EXPECT_NE(std::wstring(L"89ab").find(u[19]), std::wstring::npos) << u;
             EXPECT_EQ(u.find_first_not_of(L"0123456789abcdef-"), std::wstring::npos) << u;
             EXPECT_EQ(r.GetDocumentId(), 0);
         }},
        {"item-v4.hex", false,
         [](const OvKdItemData& r) {
             EXPECT_EQ(std::make_tuple(r.GetUuid(), r.GetDocumentId(), r.GetAutotagId(), r.GetVirtualPathId(),
                                       r.GetTagRegistration(), r.IsReplaceTags()),
                       std::make_tuple(kFixtureUuid, 31, 32, 0, std::wstring(), false));
         }},
        {"item-v8.hex", false,
         [](const OvKdItemData& r) {
             EXPECT_EQ(std::make_tuple(r.GetVirtualPathId(), r.GetTagRegistration(), r.IsReplaceTags()),
                       std::make_tuple(33, std::wstring(L"r"), true));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        PutItemBlock(kItemKey, Hex(c.fixture));
        // Kept outside the inner block to compare after saving: the uuid made for a version 1
        // record must be the one stored, not a new one at each load.
        std::wstring uuid;
        {
            OvKdItemData r(Item());
            EXPECT_EQ(CommonFields(r), kCommon);
            EXPECT_EQ(r.IsDirty(), c.dirtyOnLoad);
            c.check(r);
            uuid = r.GetUuid();
            r.SetBoxId(10); // unchanged
            EXPECT_EQ(r.IsDirty(), c.dirtyOnLoad);
            // A real change, 28 to 128. Without it the version 4 and 8 records would not be saved
            // at all, and the checks below would see the fixture.
            r.SetBinaryId(128);
        }
        // Saved as version 7 with every field, nothing after field 35.
        const Bytes saved = ItemBlock(kItemKey);
        Bytes v7 = Hex("item-v7.hex");
        // Byte 8 is the first after the 8-byte header and the lowest byte of the record version.
        ASSERT_GE(saved.size(), 12u);
        EXPECT_EQ(saved[8], 7);
        OvKdItemData back(Item());
        EXPECT_EQ(back.GetUuid(), uuid);
        EXPECT_EQ(back.GetBinaryId(), 128);
        // Puts the one changed value back so that the whole tuple can be compared.
        back.SetBinaryId(28);
        EXPECT_EQ(CommonFields(back), kCommon);
        if (std::string(c.fixture) == "item-v8.hex") {
            // The version 8 fixture carries the same fields as version 7 plus more, so equal sizes
            // show that the surplus was not written.
            EXPECT_EQ(saved.size(), v7.size());
        }
    }
}

// The host reads the EI id of item records of every version without the record's class:
// the stored fixtures and a record written here, under the current and the legacy key.
TEST_F(KdRecordsTest, HostReaderFindsTheEiIdOfEveryRecordVersion)
{
    for (const char* fixture : {"item-v1.hex", "item-v4.hex", "item-v7.hex", "item-v8.hex"}) {
        SCOPED_TRACE(fixture);
        PutItemBlock(kItemKey, Hex(fixture));
        EXPECT_EQ(ItemRecordReader::EiId(*ItemObject()), 17);
    }
    {
        // Loads the version 8 block left by the loop, then saves it with another id and texts of
        // other lengths.
        OvKdItemData r(Item());
        r.SetEiId(21);
        r.SetTagName(L"caption");
        r.SetPreviewName(L"p.jpg");
    }
    EXPECT_EQ(ItemRecordReader::EiId(*ItemObject()), 21);
    const Bytes written = ItemBlock(kItemKey);
    {
        DatabaseTransaction txn(doc.db);
        // With the current key gone, the reader can find the id under the legacy key alone. The
        // transaction ends here, before PutItemBlock opens its own.
        ItemObject()->RemoveBlackBox(kItemKey);
    }
    PutItemBlock(kLegacyItemKey, written);
    EXPECT_EQ(ItemRecordReader::EiId(*ItemObject()), 21);
}

TEST_F(KdRecordsTest, ItemBlockCutInsideTagNameKeepsEarlierFieldsAndStaysUnsaved)
{
    const Bytes fixture = Hex("item-cut22.hex");
    PutItemBlock(kItemKey, fixture);
    {
        OvKdItemData r(Item());
        // Fields ahead of the cut keep their values; the tag name and what follows it fall back to
        // defaults.
        EXPECT_EQ(std::make_tuple(r.GetType(), r.GetItemId(), r.GetBoxId(), r.GetEiId(), r.GetTagObjectType(),
                                  r.GetTagObjectId(), r.GetTagIndex()),
                  std::make_tuple(1, 42, 10, 17, 19, 20, 21));
        EXPECT_EQ(r.GetTagName(), L"");
        EXPECT_FALSE(r.HasPreview());
        EXPECT_TRUE(r.IsUuidEmpty());
        EXPECT_EQ(r.GetEiType(), 0);
        // No uuid is made up here, unlike for a version 1 record. A changed record would be saved
        // on leaving the block and would overwrite the damaged data with defaults.
        EXPECT_FALSE(r.IsDirty());
    }
    EXPECT_EQ(ItemBlock(kItemKey), fixture);
}

TEST_F(KdRecordsTest, ItemWithoutRecordHasDefaultsAndStoresNothing)
{
    {
        OvKdItemData r(Item());
        EXPECT_EQ(std::make_tuple(r.GetType(), r.GetItemId(), r.GetTagName(), r.IsUuidEmpty(), r.IsReplaceTags()),
                  std::make_tuple(0, 0, std::wstring(), true, false));
        // No setter given its current value dirties the record.
        r.SetType(0), r.SetItemId(0), r.SetIsTemplate(false), r.SetBoxId(0), r.SetEiId(0), r.SetTagObjectType(0);
        // SetUuid is missing from this list because it marks the record as changed in any case.
        r.SetTagObjectId(0), r.SetTagIndex(0), r.SetTagName(L""), r.SetHasPreview(false), r.SetPreviewName(L"");
        r.SetPreviewPending(false), r.SetBinaryId(0), r.SetEiType(0), r.SetDocumentId(0), r.SetAutotagId(0);
        r.SetVirtualPathId(0), r.SetTagRegistration(L""), r.SetReplaceTags(false);
        EXPECT_FALSE(r.IsDirty());
    }
    EXPECT_FALSE(ItemObject()->HasBlackBox(kItemKey));
}

TEST_F(KdRecordsTest, LegacyKeysAreReadAndEraseRemovesBoth)
{
    const Bytes fixture = Hex("item-v7.hex");
    PutItemBlock(kLegacyItemKey, fixture);
    {
        OvKdItemData r(Item());
        EXPECT_EQ(CommonFields(r), kCommon);
        r.SetEiId(99);
    }
    // Saved under the current key; the legacy entry stays.
    EXPECT_EQ(OvKdItemData(Item()).GetEiId(), 99);
    // Saving does not migrate the old entry: it remains with its former id of 17 while the current
    // key holds 99.
    EXPECT_EQ(ItemBlock(kLegacyItemKey), fixture);
    {
        OvKdItemData r(Item());
        r.Erase();
        r.SetEiId(5); // not saved after Erase
    }
    EXPECT_FALSE(ItemObject()->HasBlackBox(kItemKey));
    // If the legacy entry survived, the next load would fall back to it and bring the erased
    // record back.
    EXPECT_FALSE(ItemObject()->HasBlackBox(kLegacyItemKey));

    // Math: read from 0xC1A13 when 0xC1A14 holds nothing, written under 0xC1A14.
    {
        OvMemSerializer out(nullptr, 0, true);
        // Builds the block by hand, header first and then the fields. && runs from left to right
        // and stops at the first write that fails.
        ASSERT_TRUE(out.WriteInt32(1) && out.WriteInt32(14) && out.WriteUInt32(1) && out.WriteBool(true) &&
                    out.WriteString("x^2"));
        PutItemBlock(kLegacyMathKey, Bytes(out.GetData(), out.GetData() + out.GetSize()));
    }
    {
        OvKdMathData m(Item());
        EXPECT_TRUE(m.IsMath());
        EXPECT_EQ(m.GetMathData(), "x^2");
        m.SetIsMath(true);
        EXPECT_FALSE(m.IsDirty());
        // The explicit length 3 is needed because the middle byte is zero and would end a plain C
        // string. The data must come back byte for byte, including 0xFF, which no valid UTF-8 text
        // contains.
        m.SetMathData(std::string("\xFF\x00y", 3));
    }
    EXPECT_EQ(OvKdMathData(Item()).GetMathData(), std::string("\xFF\x00y", 3));
    EXPECT_TRUE(ItemObject()->HasBlackBox(kMathKey));
    terntest::KeepOutput("kd", "math-v1.bin", Text(ItemBlock(kMathKey)));
    Reopen();
    EXPECT_EQ(OvKdMathData(Item()).GetMathData(), std::string("\xFF\x00y", 3));
}

TEST_F(KdRecordsTest, PageRecordVersionsEraseAndReopen)
{
    PutPageBlock(Hex("page-v1.hex"));
    {
        OvKdPageData p(Page());
        EXPECT_EQ(std::make_tuple(p.GetPageId(), p.GetOrder(), p.GetExtraEiId(), p.GetValue6(), p.GetValue7()),
                  std::make_tuple(500, 2, 77, 0, 1));
        // An older page record is not marked as changed by loading; it takes the order set next to
        // have it saved as version 2.
        EXPECT_FALSE(p.IsDirty());
        p.SetOrder(4);
    }
    const Bytes saved = PageBlock();
    // An 8-byte header and 28 bytes of record; the size is checked before byte 8 is read.
    ASSERT_EQ(saved.size(), 8u + 28u);
    EXPECT_EQ(saved[8], 2);
    terntest::KeepOutput("kd", "page-v2.bin", Text(saved));
    Reopen();
    EXPECT_EQ(PageBlock(), saved);
    {
        OvKdPageData p(Page());
        EXPECT_EQ(std::make_tuple(p.GetPageId(), p.GetOrder(), p.GetValue6(), p.GetValue7()),
                  std::make_tuple(500, 4, 0, 1));
        p.Erase();
        p.SetPageId(1); // not saved after Erase
    }
    // An erased page keeps a bare header, whereas erasing an item removes its block. Readers treat
    // that header as no record, so the page id below is 0 again.
    EXPECT_EQ(PageBlock(), Bytes({1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(OvPageBlackBoxSerializer(Page(), false).IsValid());
    EXPECT_EQ(OvKdPageData(Page()).GetPageId(), 0);
}

TEST_F(KdRecordsTest, EmptyHeadersReadAsMissingAndWritersWithoutWritesStoreThem)
{
    // A header with nothing behind it. The writers below are temporaries that end within their own
    // statement, and that is when this header is stored.
    const Bytes empty = {1, 0, 0, 0, 0, 0, 0, 0};
    { OvItemBlackBoxSerializer(Item(), true); }
    EXPECT_EQ(ItemBlock(kItemKey), empty);
    EXPECT_FALSE(OvItemBlackBoxSerializer(Item(), false).IsValid());
    { OvPageBlackBoxSerializer(Page(), true); }
    EXPECT_EQ(PageBlock(), empty);
    EXPECT_FALSE(OvPageBlackBoxSerializer(Page(), false).IsValid());

    // A persistence block by interface ID; the marker is not checked on reading.
    {
        OvBlackBoxSerializer out(doc, true, tern::IID_ITERNTEXTMODELBLACKBOX);
        ASSERT_TRUE(out.WriteInt32(5));
    }
    Reopen();
    {
        OvBlackBoxSerializer in(doc, false, tern::IID_ITERNTEXTMODELBLACKBOX);
        int32_t v = 0;
        ASSERT_TRUE(in.IsValid());
        EXPECT_TRUE(in.ReadInt32(v));
        EXPECT_EQ(v, 5);
        // The block holds a single number, so a second read must report failure.
        EXPECT_FALSE(in.ReadInt32(v));
    }
    Bytes odd = Hex("item-v7.hex");
    // Alters the first byte of the header and nothing else; the record behind it must still load.
    odd[0] = 9;
    PutItemBlock(kItemKey, odd);
    EXPECT_EQ(OvKdItemData(Item()).GetItemId(), 42);
    // A block shorter than its header is missing, whatever it announces.
    PutItemBlock(kItemKey, {1, 0, 0, 0});
    EXPECT_FALSE(OvItemBlackBoxSerializer(Item(), false).IsValid());
}
