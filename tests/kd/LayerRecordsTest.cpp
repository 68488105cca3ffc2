// Records of the annotation and autotag layers, their shapes, and the autotag page
// record, through memory and through the blocks of a document's spreads and pages.
#include "FakeAutotagBlocks.h"
#include "annotations/IOvAnnotDataPersist.h"
#include "KdFixtures.h"
#include "annotations/OvAnnotBezier.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/OvAnnotTextShape.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagPage.h"
#include "annotations/TernAutotagRegionShape.h"
#include "OvPasswordVerifier.h"

#include "TestOutput.h"
#include "app/Session.h"
#include "core/DatabaseTransaction.h"
#include "model/Layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

namespace layerrecordstest {

using kdtest::Bytes;
using kdtest::Hex;

// The record is not const because writing may change it: an annotation layer replaces a clear
// password by its verifier. The bytes are copied out before the serializer and its buffer go away.
template <class R>
Bytes RecordBytes(R& record)
{
    OvMemSerializer out(nullptr, 0, true);
    EXPECT_TRUE(record.Write(out));
    return Bytes(out.GetData(), out.GetData() + out.GetSize());
}

// Takes the bytes by value because the serializer wants a writable pointer. The copy ends with the
// call. After a false result the record may still hold what was read up to that point, which the
// tests for damaged records look at.
template <class R>
bool ReadRecord(R& record, Bytes bytes)
{
    OvMemSerializer in(bytes.data(), bytes.size(), false);
    return record.Read(in);
}

// Refers to the bytes of `b` without copying them, so `b` must outlive the view.
std::string_view View(const Bytes& b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

// The block a holder stores: marker 1, the record's length, the record.
Bytes WithHeader(const Bytes& record)
{
    // The header is two 32-bit numbers, so a 12-byte record makes a block of 20 bytes.
    Bytes block(8 + record.size());
    const int32_t header[2] = {1, static_cast<int32_t>(record.size())};
    std::memcpy(block.data(), header, 8);
    std::copy(record.begin(), record.end(), block.begin() + 8);
    return block;
}

// An owner that counts the layer's change notices.
class CountingOwner : public IOvAnnotDataPersist {
public:
    // The reference counting does nothing because the owner lives on the test's stack. It has to
    // be declared before the layer that points to it, so that it is destroyed later.
    host::IPMUnknown* QueryInterface(host::InterfaceID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    host::HostObject* GetBoss() const override { return nullptr; }
    OvAnnotLayer* GetLayer() override { return nullptr; }
    void Dirty() override { ++dirty; }
    int dirty = 0;
};

TEST(LayerRecords, EmptyLayersWriteTheirFixedRecords)
{
    OvAnnotLayer annot;
    const Bytes annotRecord = RecordBytes(annot);
    EXPECT_EQ(annotRecord, Hex("annot-layer-empty.hex"));
    // Twelve bytes are three 32-bit numbers: the version, the live count and the deleted count.
    // The autotag layer stores two EI numbers as well, which makes 20.
    EXPECT_EQ(annotRecord.size(), 12u);
    EXPECT_EQ(WithHeader(annotRecord).size(), 20u);

    TernAutotagLayer autotag;
    EXPECT_EQ(RecordBytes(autotag), Hex("autotag-layer-empty.hex"));
    EXPECT_EQ(RecordBytes(autotag).size(), 20u);
}

TEST(LayerRecords, AnnotationLayerReadsLiveAndDeletedShapesBackEqual)
{
    const Bytes fixture = Hex("annot-layer-2-live-1-deleted.hex");
    CountingOwner owner;
    OvAnnotLayer layer(&owner);
    ASSERT_TRUE(ReadRecord(layer, fixture));
    std::vector<OvAnnotShape*> live, deleted;
    layer.GetShapes(live);
    layer.GetDeletedShapes(deleted);
    ASSERT_EQ(live.size(), 2u);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(owner.dirty, 2); // once per live shape

    // The live shapes keep the order of the record, so the note is at index 0 and the sketch at
    // index 1.
    auto* note = dynamic_cast<OvAnnotTextShape*>(live[0]);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetLayer(), &layer);
    EXPECT_EQ(std::make_tuple(note->GetSpreadUID(), note->GetOwnerId(), note->GetCreatedBy(), note->GetCreated(),
                              note->GetModified(), note->GetX(), note->GetY(), note->GetLineWidth()),
              std::make_tuple(5u, 7u, std::wstring(L"An"), int64_t{1000000000}, int64_t{1000000060}, 10.0, 20.0, 1.0));
    EXPECT_EQ(std::make_tuple(note->GetWidth(), note->GetHeight(), note->GetFontSize(), note->GetText()),
              std::make_tuple(100.0, 50.0, 12.0, std::wstring(L"Hi")));
    EXPECT_EQ(note->GetBackgroundColour(), (OvAnnotColour{1, 1, 1, 1}));
    EXPECT_EQ(note->GetTextColour(), (OvAnnotColour{0, 0, 0, 1}));

    auto* sketch = dynamic_cast<OvAnnotBezier*>(live[1]);
    ASSERT_NE(sketch, nullptr);
    EXPECT_EQ(sketch->GetLocalPassword(), L"pw");
    EXPECT_EQ(sketch->GetLineColour(), (OvAnnotColour{1, 0, 0, 1}));
    EXPECT_EQ(sketch->GetPoints(), (std::vector<OvAnnotPoint>{{1, 2}, {3, 4}}));

    auto* gone = dynamic_cast<OvAnnotTextShape*>(deleted[0]);
    ASSERT_NE(gone, nullptr);
    // The layer keeps a deleted shape in its list, but the shape no longer points back to the
    // layer.
    EXPECT_EQ(gone->GetLayer(), nullptr);
    EXPECT_TRUE(gone->GetText().empty());
    EXPECT_TRUE(gone->GetLocalPassword().empty());

    // Written back the same, except the sketch's clear password, which becomes a verifier.
    const Bytes written = RecordBytes(layer);
    // Writing also changed the sketch in memory: its password was "pw" before RecordBytes and is a
    // verifier now.
    EXPECT_TRUE(OvPasswordVerifier::IsVerifier(sketch->GetLocalPassword()));
    EXPECT_TRUE(OvPasswordVerifier::Matches(sketch->GetLocalPassword(), L"pw"));
    // The password field ("pw", 8 bytes) is followed by 244 bytes: the sketch's points,
    // the deleted count and the empty note.
    const auto before = static_cast<std::ptrdiff_t>(fixture.size() - 244 - 8);
    // The two parts around the password are compared separately. The tail is counted from the end
    // because the verifier need not be as long as the 8-byte field it replaces.
    EXPECT_EQ(Bytes(written.begin(), written.begin() + before), Bytes(fixture.begin(), fixture.begin() + before));
    EXPECT_EQ(Bytes(written.end() - 244, written.end()), Bytes(fixture.end() - 244, fixture.end()));
    // A second write gives the same bytes, so a password that is already a verifier is not
    // converted again.
    EXPECT_EQ(RecordBytes(layer), written);
}

TEST(LayerRecords, AnnotationVersion1TimesWidenAndLaterFieldsStillRead)
{
    // The start point (9, 9) must vanish: after reading, the point list holds just the stored (5,
    // 6).
    OvAnnotBezier sketch(9, 9);
    ASSERT_TRUE(ReadRecord(sketch, Hex("annot-sketch-v1.hex")));
    EXPECT_EQ(sketch.GetCreated(), 1000000000);
    EXPECT_EQ(sketch.GetModified(), 1000000060);
    EXPECT_EQ(sketch.GetLocalPassword(), L"pw");
    EXPECT_EQ(sketch.GetPoints(), (std::vector<OvAnnotPoint>{{5, 6}}));
    // Written again as version 2 with 64-bit times.
    OvAnnotBezier again(0, 0);
    const Bytes v2 = RecordBytes(sketch);
    // A shape record begins with its 32-bit kind, so byte 4 is the low byte of the version that
    // follows.
    EXPECT_EQ(v2[4], 2);
    ASSERT_TRUE(ReadRecord(again, v2));
    // The new record is compared with its own rewrite and not with the fixture, because the
    // version, the width of the times and the password have all changed.
    EXPECT_EQ(RecordBytes(again), v2);
    EXPECT_EQ(again.GetCreated(), 1000000000);
}

TEST(LayerRecords, AutotagLayerReadsLiveAndDeletedRegionsBackEqual)
{
    const Bytes fixture = Hex("autotag-layer-2-live-1-deleted.hex");
    TernAutotagLayer layer;
    ASSERT_TRUE(ReadRecord(layer, fixture));
    EXPECT_EQ(layer.GetEiId(), 21u);
    EXPECT_EQ(layer.GetEiValue(), 22u);
    std::vector<TernAutotagShape*> live, deleted;
    layer.GetShapes(live);
    layer.GetDeletedShapes(deleted);
    ASSERT_EQ(live.size(), 2u);
    ASSERT_EQ(deleted.size(), 1u);
    auto* first = dynamic_cast<TernAutotagRegionShape*>(live[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::make_tuple(first->GetRegionId(), first->GetSpreadId(), first->GetX(), first->GetY(),
                              first->GetWidth(), first->GetHeight(), first->IsVertical(), first->GetCellCount(),
                              first->GetOrder()),
              std::make_tuple(3u, 5u, 10.0, 20.0, 100.0, 50.0, true, 3u, 2));
    EXPECT_EQ(first->GetColour(), (OvAnnotColour{0, 1, 0, 0.1}));
    EXPECT_EQ(deleted[0]->GetRegionId(), 9u);
    // A region has no password to convert, so the whole layer is written back byte for byte,
    // unlike the annotation layer.
    EXPECT_EQ(RecordBytes(layer), fixture);

    // A clone carries every stored field; a new region has its defaults (97-byte record).
    std::unique_ptr<TernAutotagShape> clone(first->Clone());
    // Comparing records covers the stored fields without naming them. The clone belongs to the
    // caller, whereas shapes returned by GetShapes stay with their layer.
    EXPECT_EQ(RecordBytes(*clone), RecordBytes(*first));
    TernAutotagRegionShape fresh(0, 0, 1, 1);
    // The 97 bytes are the 88-byte base record, one byte for "vertical", four for the cell count
    // and four for the order. Offsets into layers further down build on this size.
    EXPECT_EQ(RecordBytes(fresh).size(), 97u);
    EXPECT_EQ(std::make_tuple(fresh.GetCellCount(), fresh.GetOrder(), fresh.IsVertical()),
              std::make_tuple(1u, 1, false));
}

// Records that end early or name an unknown kind: reading fails, what came before stays.
TEST(LayerRecords, DamagedLayersKeepWhatWasReadBefore)
{
    // Two live annotation shapes, the second of kind 9 (or cut short).
    OvAnnotLayer source;
    source.AddShape(new OvAnnotTextShape(1, 2, 3, 4));
    // A note made with the same arguments as the one in `source` has a record of the same length,
    // which is needed to find where the second shape starts.
    const Bytes one = RecordBytes(*std::make_unique<OvAnnotTextShape>(1, 2, 3, 4));
    // The constructor already stores (0, 0) as the first point, so the sketch ends up with two
    // points: (0, 0) and (1, 1). `source` takes the sketch over below but stays alive, so the
    // pointer can still be used later.
    auto* sketch = new OvAnnotBezier(0, 0);
    sketch->AddPoint(1, 1);
    sketch->AddPoint(1, 1); // a repeat is not stored
    EXPECT_EQ(sketch->GetPoints().size(), 2u);
    source.AddShape(sketch);
    Bytes good = RecordBytes(source);
    // The version and the live count take 8 bytes, then comes the first shape. The second shape
    // starts right after it, with its kind in front.
    const size_t secondKind = 8 + one.size();
    Bytes unknownKind = good;
    unknownKind[secondKind] = 9;
    Bytes cutPoints = good;
    cutPoints.resize(good.size() - 4 - 20); // inside the sketch's last point

    for (const Bytes& damaged : {unknownKind, cutPoints}) {
        OvAnnotLayer layer;
        EXPECT_FALSE(ReadRecord(layer, damaged));
        std::vector<OvAnnotShape*> live;
        layer.GetShapes(live);
        // The layer fails as a whole, yet the note read before the damage stays in it. This is an
        // ASSERT because the next line reads element 0.
        ASSERT_EQ(live.size(), 1u);
        EXPECT_EQ(live[0]->GetKind(), OvAnnotShape::kTextNote);
    }

    // A sketch whose point count runs past the data keeps its points.
    OvAnnotBezier kept(7, 8);
    Bytes hugeCount = RecordBytes(*sketch);
    const uint32_t count = 0x7fffffff;
    // The record ends with a 4-byte count and two points of 16 bytes, so the count sits 36 bytes
    // before the end. 0x7fffffff points would need far more data than there is.
    std::memcpy(hugeCount.data() + hugeCount.size() - 2 * 16 - 4, &count, 4);
    EXPECT_FALSE(ReadRecord(kept, hugeCount));
    // The constructor's point (7, 8) is still there, so the points are not replaced before the
    // count has proved readable.
    EXPECT_EQ(kept.GetPoints(), (std::vector<OvAnnotPoint>{{7, 8}}));

    // The autotag layer: the second live region of kind 2.
    Bytes autotag = Hex("autotag-layer-2-live-1-deleted.hex");
    // Four 32-bit numbers (16 bytes) and the first region (97 bytes) come before the second
    // region, so offset 113 is the low byte of its kind.
    autotag[16 + 97] = 2;
    TernAutotagLayer layer;
    EXPECT_FALSE(ReadRecord(layer, autotag));
    std::vector<TernAutotagShape*> regions;
    layer.GetShapes(regions);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0]->GetRegionId(), 3u);
}

// Regions whose rectangle or colour is not a finite number, lies beyond any pasteboard, or
// that claim more cells than the bound are refused when read: a layer keeps the regions
// before them; the bound itself still reads.
TEST(LayerRecords, AutotagRegionsWithHostileValuesAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    constexpr size_t kCellCountAt = 89; // after the 88-byte base record and "vertical"
    // The constructor and SetColour accept these values as they are, so Write can produce records
    // that a read has to refuse.
    auto region = [](double x, double y, double w, double h, double alpha) {
        TernAutotagRegionShape shape(x, y, w, h);
        shape.SetColour(0, 1, 0, alpha);
        return RecordBytes(shape);
    };
    // The count is patched into the bytes because SetCellCount would limit it to the bound, and
    // the record would then never hold a larger number.
    auto withCells = [&](uint32_t cells) {
        Bytes bytes = region(1, 2, 30, 40, 0.1);
        std::memcpy(bytes.data() + kCellCountAt, &cells, 4);
        return bytes;
    };
    // `read` is the result expected both for the region alone and for a layer that holds it.
    // Negative sizes are finite and within range, so they are accepted.
    struct Case {
        const char* what;
        Bytes record;
        bool read;
    } cases[] = {
        {"x NaN", region(nan, 2, 30, 40, 0.1), false},
        {"width infinite", region(1, 2, inf, 40, 0.1), false},
        {"height -infinite", region(1, 2, 30, -inf, 0.1), false},
        {"y beyond the pasteboard", region(1, 1e300, 30, 40, 0.1), false},
        {"alpha NaN", region(1, 2, 30, 40, nan), false},
        {"4,294,967,295 cells", withCells(0xFFFFFFFFu), false},
        {"one cell over the bound", withCells(TernAutotagRegionShape::kMaxCellCount + 1), false},
        {"cells at the bound", withCells(TernAutotagRegionShape::kMaxCellCount), true},
        {"negative size", region(100, 200, -30, -40, 0.1), true},
    };
    // Its x of 5 identifies this region in the layer check, since the other records have a
    // different x.
    const Bytes good = region(5, 6, 7, 8, 0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TernAutotagRegionShape shape(0, 0, 0, 0);
        EXPECT_EQ(ReadRecord(shape, c.record), c.read);

        // A layer of a good region then this one: the good one stays either way.
        OvMemSerializer out(nullptr, 0, true);
        // The layer header is written by hand: the version, two EI numbers and a live count of 2.
        // The regions are appended as raw bytes, so the refused values get into the layer
        // unchanged.
        ASSERT_TRUE(out.WriteUInt32(TernAutotagLayer::kVersion) && out.WriteUInt32(1) && out.WriteUInt32(2) &&
                    out.WriteUInt32(2));
        Bytes layerBytes(out.GetData(), out.GetData() + out.GetSize());
        layerBytes.insert(layerBytes.end(), good.begin(), good.end());
        layerBytes.insert(layerBytes.end(), c.record.begin(), c.record.end());
        // The deleted count closes the record. Without it even the layers with two good regions
        // would end early and fail.
        const uint32_t noDeleted = 0;
        layerBytes.insert(layerBytes.end(), reinterpret_cast<const uint8_t*>(&noDeleted),
                          reinterpret_cast<const uint8_t*>(&noDeleted) + 4);
        TernAutotagLayer layer;
        EXPECT_EQ(ReadRecord(layer, layerBytes), c.read);
        std::vector<TernAutotagShape*> regions;
        layer.GetShapes(regions);
        // A refused region is not added, so one region remains; an accepted one makes two.
        ASSERT_EQ(regions.size(), c.read ? 2u : 1u);
        EXPECT_EQ(regions[0]->GetX(), 5.0);
    }

    // Cell counts set in memory keep to the bound too.
    TernAutotagRegionShape set(0, 0, 10, 10);
    set.SetCellCount(0xFFFFFFFFu);
    // A count above the bound is cut down to it, not ignored: the default would have been 1.
    EXPECT_EQ(set.GetCellCount(), TernAutotagRegionShape::kMaxCellCount);
}

TEST(LayerRecords, AnnotationLayerTellsItsOwnerOfStoredChangesOnly)
{
    CountingOwner owner;
    OvAnnotLayer layer(&owner);
    auto make = [](uint32_t ownerId) {
        auto* s = new OvAnnotTextShape(0, 0, 10, 10);
        // The owner is set before the shape joins a layer, so this change sends no notice and the
        // three AddShape calls account for the count of 3.
        s->SetOwner(ownerId, L"u", L"");
        return s;
    };
    OvAnnotTextShape* mine = make(7);
    OvAnnotTextShape* shared = make(0);
    OvAnnotTextShape* other = make(8);
    for (OvAnnotShape* s : {mine, shared, other})
        layer.AddShape(s);
    EXPECT_EQ(owner.dirty, 3);

    layer.Select(other);
    // Selecting the same shape twice adds it once, so the selection has two members after three
    // calls.
    layer.Select(other);
    layer.Select(mine);
    EXPECT_EQ(layer.GetSelection().size(), 2u);
    EXPECT_EQ(owner.dirty, 3); // the selection is not stored

    mine->SetText(L"x");
    EXPECT_EQ(owner.dirty, 4);

    // Keeps the shapes of owner 7 and those of owner 0, which belong to nobody in particular. The
    // shape of owner 8 leaves the live list and the selection without entering the deleted list,
    // so `other` must not be used from here on.
    layer.RemoveOtherUsersShapes(7);
    std::vector<OvAnnotShape*> live;
    layer.GetShapes(live);
    EXPECT_EQ(live, (std::vector<OvAnnotShape*>{mine, shared}));
    EXPECT_EQ(layer.GetSelection(), (std::vector<OvAnnotShape*>{mine}));

    // Moves the selected shape to the deleted list, where the layer goes on owning it, so `mine`
    // can still be read below.
    layer.DeleteSelected();
    live.clear();
    layer.GetShapes(live);
    std::vector<OvAnnotShape*> deleted;
    layer.GetDeletedShapes(deleted);
    EXPECT_EQ(live, (std::vector<OvAnnotShape*>{shared}));
    EXPECT_EQ(deleted, (std::vector<OvAnnotShape*>{mine}));
    EXPECT_FALSE(mine->IsSelected());
    EXPECT_TRUE(layer.GetSelection().empty());
    // Three additions, one text change, one removal of other users' shapes and one deletion make
    // 6. The last two count once per call here, with one shape affected by each.
    EXPECT_EQ(owner.dirty, 6);
}

// The layer and page records in the blocks of a document's spread and page.
class LayerBlocksTest : public ::testing::Test {
protected:
    // The fake blocks are registered before the document is made, because the tests reach them
    // through its first spread and page.
    void SetUp() override
    {
        kdtest::RegisterFakeAutotagBlocks();
        doc = session.NewDocument(host::DocumentSetup());
        ASSERT_FALSE(doc.IsNull());
        host::Document* d = host::GetDocument(doc.db);
        spread = host::UIDRef(doc.db, d->Spreads().at(0));
        page = host::UIDRef(doc.db, d->Pages().at(0));
    }

    // GetData returns the number of bytes it delivered, and the buffer is cut to that. The 1024
    // bytes are ample for the blocks read here; a test with larger blocks needs a larger buffer.
    static Bytes BlockOf(const host::UIDRef& ref, host::InterfaceID iid)
    {
        host::InterfacePtr<IOvDataPersist> block(ref, iid);
        Bytes b(1024);
        b.resize(static_cast<size_t>(block->GetData(b.data(), static_cast<int32_t>(b.size()))));
        return b;
    }
    static void PutBlock(const host::UIDRef& ref, host::InterfaceID iid, const Bytes& b)
    {
        host::InterfacePtr<IOvDataPersist> block(ref, iid);
        // The transaction is open before SetData and lasts until the function returns.
        host::DatabaseTransaction txn(ref.db);
        block->SetData(b.data(), static_cast<int32_t>(b.size()));
    }

    host::Session session;
    host::UIDRef doc, spread, page;
};

TEST_F(LayerBlocksTest, PageIdsLoadAsASetAndWriteBackAscending)
{
    // The page fixtures hold the complete block with its header, so WithHeader is not applied here
    // as it is for the layer fixtures.
    PutBlock(page, tern::IID_ITERNAUTOTAGPAGEBLACKBOX, Hex("autotag-page-7-3-7.hex"));
    TernAutotagPage record(page);
    // The stored ids are 7, 3 and 7. Loading them into a set drops the repeat and sorts them,
    // which is why the block saved below differs from the one put in.
    EXPECT_EQ(record.GetRegionIds(), (std::set<uint32_t>{3, 7}));
    EXPECT_TRUE(record.Contains(7));
    EXPECT_FALSE(record.Contains(5));
    ASSERT_TRUE(record.Save());
    const Bytes stored = BlockOf(page, tern::IID_ITERNAUTOTAGPAGEBLACKBOX);
    EXPECT_EQ(stored, Hex("autotag-page-3-7.hex"));
    terntest::KeepOutput("kd", "autotag-page-3-7.bin", View(stored));

    ASSERT_TRUE(record.ClearAndSave());
    EXPECT_TRUE(record.GetRegionIds().empty());
    const Bytes cleared = BlockOf(page, tern::IID_ITERNAUTOTAGPAGEBLACKBOX);
    // The header says marker 1 and length 8; the record is the version 1 and a count of 0, each in
    // four bytes with the lowest first.
    EXPECT_EQ(cleared, (Bytes{1, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    // A new object reads the block again, which shows that the ids were cleared in storage and not
    // just in `record`.
    EXPECT_TRUE(TernAutotagPage(page).GetRegionIds().empty());
}

TEST_F(LayerBlocksTest, AutotagLayerLoadsFromAndSavesToItsSpread)
{
    // A spread without a block loads an empty layer; saving it stores the empty record.
    TernAutotagLayer empty(spread);
    std::vector<TernAutotagShape*> none;
    empty.GetShapes(none);
    EXPECT_TRUE(none.empty());
    ASSERT_TRUE(empty.SaveToBlackBox());
    const Bytes emptyBlock = BlockOf(spread, tern::IID_ITERNAUTOTAGLAYERBLACKBOX);
    // The stored block has 28 bytes: the 8-byte header and the empty record of 20.
    EXPECT_EQ(emptyBlock, WithHeader(Hex("autotag-layer-empty.hex")));
    terntest::KeepOutput("kd", "autotag-layer-empty.bin", View(emptyBlock));

    const Bytes fixture = Hex("autotag-layer-2-live-1-deleted.hex");
    PutBlock(spread, tern::IID_ITERNAUTOTAGLAYERBLACKBOX, WithHeader(fixture));
    TernAutotagLayer layer(spread);
    EXPECT_EQ(layer.GetEiId(), 21u);
    std::vector<TernAutotagShape*> live;
    layer.GetShapes(live);
    ASSERT_EQ(live.size(), 2u);
    // The second region moves to the deleted list and a new one takes its place, so the saved
    // layer has two live and two deleted regions. The layer takes ownership of the new shape.
    layer.DeleteShapes({live[1]});
    layer.AddShape(new TernAutotagRegionShape(1, 2, 3, 4));
    ASSERT_TRUE(layer.SaveToBlackBox());
    TernAutotagLayer reloaded(spread);
    // Comparing the written records covers the deleted regions and the EI numbers too, not just
    // the live shapes.
    EXPECT_EQ(RecordBytes(reloaded), RecordBytes(layer));

    // Objects without the block store nothing.
    EXPECT_FALSE(TernAutotagLayer(doc).SaveToBlackBox());
    // The page record belongs in a block of a page. A spread does not have that block, so Save
    // reports false.
    EXPECT_FALSE(TernAutotagPage(spread).Save());
}

} // namespace layerrecordstest
