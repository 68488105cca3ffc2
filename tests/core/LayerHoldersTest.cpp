// The holders of the annotation and autotag layers on spreads and pages: the
// annotation layer's stored form, save and reopen, undo, and the autotag holders
// loading from their blocks.
#include "annotations/IOvAnnotDataPersist.h"
#include "document/IOvDataPersist.h"
#include "annotations/ITernPageAutotagData.h"
#include "annotations/ITernSpreadAutotagData.h"
#include "annotations/OvAnnotBezier.h"
#include "OvAnnotDataPersist.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/OvAnnotTextShape.h"
#include "TempHome.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagPage.h"
#include "annotations/TernAutotagRegionShape.h"
#include "TernIDs.h"
#include "TestOutput.h"
#include "app/Session.h"
#include "core/DatabaseTransaction.h"
#include "core/UndoBatch.h"
#include "model/Layout.h"

#include "TernCoreInProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

namespace layerholderstest {

using Bytes = std::vector<uint8_t>;

// Fixture around one new document. Each helper fetches the annotation holder of the first spread
// anew, so after Reopen the same calls reach the holder in the reopened database, provided Locate
// has refreshed the refs.
class LayerHoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        terntest::RegisterTernCoreInProcess();
        OpenNew();
    }
    void OpenNew()
    {
        doc = session.NewDocument(host::DocumentSetup());
        ASSERT_FALSE(doc.IsNull());
        Locate();
    }
    // The refs carry the database pointer, so they must be taken again whenever doc changes.
    // OpenNew and Reopen both end with this call.
    void Locate()
    {
        host::Document* d = host::GetDocument(doc.db);
        spread = host::UIDRef(doc.db, d->Spreads().at(0));
        master = host::UIDRef(doc.db, d->MasterSpreads().at(0));
        page = host::UIDRef(doc.db, d->Pages().at(0));
    }
    // Puts the document through a real file: save, close, open, locate. Pointers to shapes or
    // layers taken before the call must not be used after it. A failed ASSERT in here leaves only
    // this helper, and the calling test goes on.
    void Reopen()
    {
        auto file = std::filesystem::path(home.Path().string()) / "layers.indd";
        ASSERT_EQ(session.SaveDocumentAs(doc.db, file), host::kSuccess);
        ASSERT_EQ(session.CloseDocument(doc.db), host::kSuccess);
        doc = session.OpenDocument(file);
        ASSERT_FALSE(doc.IsNull());
        Locate();
    }
    // The static_cast checks nothing at run time. It holds only while the spread's
    // IOvAnnotDataPersist is implemented by OvAnnotDataPersist.
    OvAnnotDataPersist* Persister() const
    {
        host::InterfacePtr<IOvAnnotDataPersist> p(spread);
        return static_cast<OvAnnotDataPersist*>(p.get());
    }
    OvAnnotLayer& Layer() const { return *Persister()->GetLayer(); }
    size_t LiveCount() const
    {
        std::vector<OvAnnotShape*> live;
        Layer().GetShapes(live);
        return live.size();
    }
    // The same ReadWrite serves both directions and the stream decides which: an empty HostStream
    // collects the stored form here, while one built over bytes in Load is read from.
    Bytes Stored() const
    {
        host::HostStream out;
        OvAnnotDataPersist::ReadWrite(Persister(), out, tern::kOvAnnotDataPersistImpl);
        return out.TakeBuffer();
    }
    void Load(const Bytes& bytes) const
    {
        host::HostStream in(bytes.data(), bytes.size());
        OvAnnotDataPersist::ReadWrite(Persister(), in, tern::kOvAnnotDataPersistImpl);
    }

    terntest::TempHome home;
    host::Session session;
    host::UIDRef doc, spread, master, page;
};

TEST_F(LayerHoldersTest, AnnotationLayerIsStoredWithItsHeaderAndSurvivesReopen)
{
    const Bytes empty = Stored();
    // The first eight bytes are the header, two little-endian 32-bit numbers: 1, then 12, the
    // count of bytes that follow. 8 + 12 gives the 20 bytes expected here.
    EXPECT_EQ(empty, (Bytes{1, 0, 0, 0, 12, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    terntest::KeepOutput("core", "annot-empty.bin",
                         std::string_view(reinterpret_cast<const char*>(empty.data()), empty.size()));

    {
        // The braces end the transaction before the modified flag and the stored bytes are looked
        // at.
        host::DatabaseTransaction txn(doc.db);
        auto* note = new OvAnnotTextShape(10, 20, 100, 50);
        Layer().AddShape(note);
        note->SetText(L"Note");
        auto* sketch = new OvAnnotBezier(1, 2);
        sketch->AddPoint(3, 4);
        Layer().AddShape(sketch);
        // DeleteSelected works on the selection, so the sketch must be selected first. It moves to
        // the deleted shapes instead of vanishing: three shapes are added, and two live ones and
        // one deleted one must come back.
        Layer().Select(sketch);
        Layer().DeleteSelected();
        Layer().AddShape(new OvAnnotBezier(5, 6));
    }
    EXPECT_TRUE(doc.db->IsModified());
    // Taken before Reopen, because the layer behind it goes away with the closed document.
    // Comparing the bytes afterwards also covers details not checked one by one, such as the
    // note's text and the sketch's points.
    const Bytes before = Stored();
    Reopen();
    EXPECT_EQ(LiveCount(), 2u);
    std::vector<OvAnnotShape*> deleted;
    Layer().GetDeletedShapes(deleted);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0]->GetKind(), OvAnnotShape::kSketch);
    EXPECT_EQ(Stored(), before);
    EXPECT_FALSE(doc.db->IsModified()); // loading marks nothing changed
}

TEST_F(LayerHoldersTest, AnnotationChangesAreUndone)
{
    // The batch makes the added shape one undoable step. It has to be ended before Undo, which
    // then takes the live count from 1 to 0, and Redo brings it back.
    host::UndoBatch::Begin(host::ClassID(0x7E0A02), "Add note");
    Layer().AddShape(new OvAnnotTextShape(0, 0, 10, 10));
    host::UndoBatch::End();
    ASSERT_EQ(LiveCount(), 1u);
    ASSERT_EQ(doc.db->Undo(), host::kSuccess);
    EXPECT_EQ(LiveCount(), 0u);
    ASSERT_EQ(doc.db->Redo(), host::kSuccess);
    EXPECT_EQ(LiveCount(), 1u);
}

// Stored lengths that the bytes cannot hold load nothing, also over a layer that had
// shapes; a header cut short keeps the layer as it was.
TEST_F(LayerHoldersTest, ImpossibleStoredLengthsLoadAnEmptyLayer)
{
    // The same twelve bytes that an empty layer stores after its header, so only the length in the
    // header is wrong.
    const Bytes record{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // A negative length, the largest one, which would overflow if the header size were added in 32
    // bits, and 13, just one more than the 12 bytes present.
    const int32_t lengths[] = {-1, std::numeric_limits<int32_t>::max(), static_cast<int32_t>(record.size()) + 1};
    for (int32_t length : lengths) {
        SCOPED_TRACE(length);
        // Each round starts with a shape in the layer, so a count of 0 shows that the load emptied
        // it and did not merely add nothing.
        Layer().AddShape(new OvAnnotTextShape(0, 0, 1, 1));
        Bytes stored(8 + record.size());
        const int32_t header[2] = {1, length};
        std::memcpy(stored.data(), header, 8);
        std::copy(record.begin(), record.end(), stored.begin() + 8);
        Load(stored);
        EXPECT_EQ(LiveCount(), 0u);
    }

    Layer().AddShape(new OvAnnotTextShape(0, 0, 1, 1));
    // Seven bytes, one short of the header, so no length can be read and the shape stays. The next
    // load has a whole header with length 0, which does replace the layer.
    Load(Bytes{1, 0, 0, 0, 12, 0, 0});
    EXPECT_EQ(LiveCount(), 1u);
    Load(Bytes{1, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(LiveCount(), 0u);
}

TEST_F(LayerHoldersTest, AutotagHoldersLoadFromTheirBlocks)
{
    // Regions saved through one spread's and one page's record...
    {
        // This block must come before the holders are first asked for, as they load when they are
        // made. Its objects are gone at the closing brace, so the values checked below come from
        // the saved blocks.
        TernAutotagLayer layer(spread);
        auto* region = new TernAutotagRegionShape(1, 2, 3, 4);
        region->SetRegionId(11);
        layer.AddShape(region);
        layer.SetEiIds(21, 22);
        ASSERT_TRUE(layer.SaveToBlackBox());
        TernAutotagLayer masterLayer(master);
        masterLayer.AddShape(new TernAutotagRegionShape(0, 0, 5, 5));
        ASSERT_TRUE(masterLayer.SaveToBlackBox());
        TernAutotagPage record(page);
        record.AddRegionId(11);
        ASSERT_TRUE(record.Save());
    }
    // ...are what the holders show once they are made.
    host::InterfacePtr<ITernSpreadAutotagData> spreadData(spread);
    host::InterfacePtr<ITernSpreadAutotagData> masterData(master);
    host::InterfacePtr<ITernPageAutotagData> pageData(page);
    ASSERT_TRUE(spreadData && masterData && pageData);
    EXPECT_EQ(spreadData->GetLayer()->GetEiId(), 21u);
    EXPECT_EQ(spreadData->GetLayer()->GetSpread(), spread);
    std::vector<TernAutotagShape*> regions;
    spreadData->GetLayer()->GetShapes(regions);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0]->GetRegionId(), 11u);
    // Emptied so that the count below is the master's alone, whether GetShapes appends or
    // replaces.
    regions.clear();
    masterData->GetLayer()->GetShapes(regions);
    EXPECT_EQ(regions.size(), 1u);
    EXPECT_TRUE(pageData->GetPage()->Contains(11));

    ASSERT_TRUE(pageData->GetPage()->ClearAndSave());
    // A new TernAutotagPage reads the stored record, which shows that the clearing reached the
    // document and not just the holder's own copy.
    EXPECT_FALSE(TernAutotagPage(page).Contains(11));
}

} // namespace layerholderstest
