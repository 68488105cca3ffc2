// The document's command data store and the new-EI-from-library command's lazy
// notification.
#include "CoreUtilityFixture.h"
#include "ITernIDCommandsDataManager.h"
#include "document/ITernTagUtils.h"
#include "document/LxPageItem.h"
#include "NewEiFromLibraryCmdData.h"
#include "TempHome.h"
#include "TernIDCommandDataLazy.h"

#include "model/Change.h"
#include "model/LayoutCmds.h"

#include <gtest/gtest.h>

#include <vector>

using namespace host;

namespace commanddatatest {

// Records the index and stored state of each lazy delivery.
class LazyRecorder : public CObserver {
public:
    explicit LazyRecorder(const UIDRef& doc) : CObserver(nullptr), mDoc(doc) {}
    // The state is read from the store at delivery time, not when the command ran, so a test must
    // deliver after each step to see that step's state. Data of another type gives index -1, and
    // an index without an entry gives state -1.
    void LazyUpdate(Subject*, InterfaceID, const LazyNotificationData* data) override
    {
        auto* lazy = dynamic_cast<const TernIDCommandDataLazy*>(data);
        InterfacePtr<ITernIDCommandsDataManager> store(mDoc);
        TernIDCommandData* entry = lazy && store ? store->Get(lazy->GetIndex()) : nullptr;
        deliveries.push_back({lazy ? lazy->GetIndex() : -1, entry ? entry->state : -1});
    }
    std::vector<std::pair<int32_t, int32_t>> deliveries; // (index, state)

private:
    UIDRef mDoc;
};

struct PlacedHeard : ITernTagUtils::Listener {
    int placed = 0;
    void SuppressItemsAddedReport() override { ++placed; }
};

class CoreCommandDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coreutiltest::EnsureUtilities();
        doc = session.NewDocument(DocumentSetup{});
        ASSERT_FALSE(doc.IsNull());
        store = InterfacePtr<ITernIDCommandsDataManager>(doc);
        ASSERT_TRUE(store);
    }
    // Runs the command on the items with the document's database as target. If the command cannot
    // be created, the failure is recorded and kFailure returned, because gtest's ASSERT macros do
    // not work in a function that returns a value.
    ErrorCode Place(const UIDList& items)
    {
        InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(tern::kNewEiFromLibraryCmdBoss);
        EXPECT_TRUE(cmd);
        if (!cmd)
            return kFailure;
        cmd->SetItemList(items);
        cmd->SetTarget(doc.db);
        return CmdUtils::ProcessCommand(cmd.get());
    }

    // Members are destroyed in reverse order: the store's interface pointer goes before the
    // session, and the session before the temporary home.
    terntest::TempHome home;
    Session session;
    UIDRef doc;
    InterfacePtr<ITernIDCommandsDataManager> store;
};

} // namespace commanddatatest
using commanddatatest::CoreCommandDataTest;

TEST_F(CoreCommandDataTest, StoreHandsOutIndexesFromOne)
{
    EXPECT_EQ(store->Add(std::make_unique<TernIDCommandData>()), 1);
    EXPECT_EQ(store->Add(std::make_unique<TernIDCommandData>()), 2);
    EXPECT_NE(store->Get(1), nullptr);
    // Two entries were added, so 3 is the first index not yet handed out; 0 lies below the first
    // one.
    EXPECT_EQ(store->Get(3), nullptr);
    EXPECT_EQ(store->Get(0), nullptr);
}

TEST_F(CoreCommandDataTest, PlacedLibraryItemIsDeliveredAgainOnUndoAndRedo)
{
    UID item = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(doc.db, GetDocument(doc.db)->Spreads()[0]), kSplineItemBoss,
                                      {10, 10, 100, 100}, ItemShape::kRectangle, &item),
              kSuccess);
    LxPageItem placed(UIDRef(doc.db, item));
    placed.SetEiId(21);
    placed.SetEiType(120);

    commanddatatest::LazyRecorder recorder(doc);
    Subject* subject = doc.db->Instantiate(doc.uid)->GetSubject();
    ASSERT_NE(subject, nullptr);
    // The recorder is a local object, so it is detached at the end of the test, with the same
    // protocol, interface and kind as here.
    subject->AttachObserver(&recorder, tern::IID_ITERNIDCOMMANDSNOTIFY, IID_IOBSERVER, AttachKind::kLazy);
    commanddatatest::PlacedHeard heard;
    InterfacePtr<ITernTagUtils> tags(session.GetWorkspace());
    tags->AddListener(&heard);

    ASSERT_EQ(Place(UIDList(UIDRef(doc.db, item))), kSuccess);
    ChangeManager::DeliverLazyNotifications();
    // The document is new, so the command's entry has index 1. The ids set on the page item above
    // must have reached it.
    auto* data = dynamic_cast<NewEiFromLibraryCmdData*>(store->Get(1));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetEiId(), 21);
    EXPECT_EQ(data->GetEiType(), 120);
    EXPECT_EQ(data->GetThirdValue(), 0);
    EXPECT_EQ(data->GetDocument(), doc);
    EXPECT_EQ(heard.placed, 1);

    ASSERT_EQ(doc.db->Undo(), kSuccess);
    ChangeManager::DeliverLazyNotifications();
    ASSERT_EQ(doc.db->Redo(), kSuccess);
    ChangeManager::DeliverLazyNotifications();
    // All three deliveries name entry 1: its state is 1 after placing, 2 after undo and 3 after
    // redo, so undo and redo update the stored entry rather than add another.
    EXPECT_EQ(recorder.deliveries, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {1, 2}, {1, 3}}));

    // An empty item list stores and broadcasts nothing.
    recorder.deliveries.clear();
    // This list names a database but holds no items. The command still succeeds, and the check of
    // index 2 below shows that no entry was added.
    ASSERT_EQ(Place(UIDList(doc.db)), kSuccess);
    ChangeManager::DeliverLazyNotifications();
    EXPECT_TRUE(recorder.deliveries.empty());
    EXPECT_EQ(store->Get(2), nullptr);

    tags->RemoveListener(&heard);
    subject->DetachObserver(&recorder, tern::IID_ITERNIDCOMMANDSNOTIFY, IID_IOBSERVER, AttachKind::kLazy);
}

TEST_F(CoreCommandDataTest, CommandDataKeepsAContentAsXml)
{
    auto* content = new LxXMLContent(6, 21);
    const std::string xml = "<ei lastid='4'><p nodeid='3'>x</p></ei>";
    ASSERT_TRUE(content->LoadXml(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
    NewEiFromLibraryCmdData data(doc, 21, 120, 0);
    // A separate content that loads no XML itself, so node 3 can only reach it through data.
    auto* copy = new LxXMLContent(6, 21);
    EXPECT_FALSE(data.LoadContent(*copy)) << "nothing kept yet";
    ASSERT_TRUE(data.StoreContent(*content));
    ASSERT_TRUE(data.LoadContent(*copy));
    ASSERT_NE(copy->FindNode(3), nullptr);
    // The 4 in the XML is only the lastid value; no element has nodeid 4.
    EXPECT_EQ(copy->FindNode(4), nullptr);
    content->Release();
    copy->Release();
}
